/*
 * Lines added through the page are followed into the pane's model, its scroll bar and the rendered
 * pixels, first with few enough to fit and then with enough to scroll.
 */
#include "nuclides/ui/MessagePaneWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QScrollBar>

#include "nuclides/ui/CMainTab1Dlg.h"

// The page's pane: the model takes every line, the bar follows it, and painting draws the
// coloured bands.
TEST(MessagePaneWidget, PaintsTheShownLinesAndKeepsTheBarInStep) {
  QWidget window;
  CMainTab1Dlg page(&window);
  page.resize(400, 220);
  page.layout()->activate();  // the pane gets its width before the first line is wrapped
  page.AddMessageLine("CLEAR");
  page.AddMessageLine("WARNING> High dead time!");
  page.AddMessageLine("WARNING> Neutrons Detected!", nuclides::kMessageAlert);
  MessagePaneWidget* pane = page.MessagesPane();
  EXPECT_EQ(pane->Pane().Count(), 3);
  EXPECT_EQ(pane->Pane().KindOf(1), nuclides::kMessageWarning);
  EXPECT_FALSE(pane->ScrollBar()->isEnabled());

  QImage image(page.size(), QImage::Format_RGB32);
  page.render(&image);
  bool yellow = false, red = false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // Only the exact colour counts, so blended edges of the text cannot pass for a band.
      yellow |= c == qRgb(255, 255, 0);
      red |= c == qRgb(255, 0, 0);
    }
  }
  EXPECT_TRUE(yellow);
  EXPECT_TRUE(red);

  for (int i = 0; i < 17; ++i) page.AddMessageLine("INFO> line " + std::to_string(i));
  EXPECT_EQ(pane->Pane().Count(), 20);
  EXPECT_TRUE(pane->ScrollBar()->isEnabled());
  EXPECT_EQ(pane->ScrollBar()->pageStep(), 50);
  EXPECT_EQ(pane->ScrollBar()->value(), 50);
  pane->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(pane->Pane().FirstShown(), 9);
  EXPECT_EQ(pane->ScrollBar()->value(), 50 * 9 / 10);
}
