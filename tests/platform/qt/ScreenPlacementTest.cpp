#include "platform/qt/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWidget>
#include <vector>

#include "ModalTestSupport.h"

namespace {

using platform::Rect;
using platform::qt::ClearOf;

struct ClearOfCase {
  const char* what;
  Rect window;
  std::vector<Rect> others;
  Rect expected;
};

TEST(ClearOfTest, MovesTheLeastDistanceToAFreePlaceOrStays) {
  const Rect area{0, 0, 1280, 800};
  const ClearOfCase cases[] = {
      {"clear already", {10, 10, 110, 110}, {{200, 200, 300, 300}}, {10, 10, 110, 110}},
      {"touching edges do not overlap", {0, 0, 100, 100}, {{100, 0, 200, 100}}, {0, 0, 100, 100}},
      // A chart across the screen's foot and a results window over its right end: the results go up.
      {"nearest free place", {924, 381, 1280, 697}, {{317, 450, 1280, 800}}, {924, 134, 1280, 450}},
      {"no room: stays", {0, 0, 1280, 500}, {{0, 400, 1280, 800}}, {0, 0, 1280, 500}},
      {"between two windows", {300, 0, 500, 100}, {{0, 0, 350, 100}, {600, 0, 1280, 100}}, {350, 0, 550, 100}},
  };
  for (const ClearOfCase& c : cases) {
    const Rect r = ClearOf(c.window, c.others, area);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.Width(), c.window.Width()) << c.what;
    EXPECT_EQ(r.Height(), c.window.Height()) << c.what;
  }
}

// Where no place is clear of everything, a window keeps off the kept parts (the main window's
// column of controls, its pages) and covers as little of the other windows as it can.
TEST(LeastCoveringTest, KeepsOffTheKeptPartsAndCoversTheLeastOfTheOthers) {
  const Rect area{0, 0, 1000, 600};
  const std::vector<Rect> kept{{0, 0, 200, 600}, {300, 400, 1000, 600}};
  const std::vector<Rect> others{{200, 100, 500, 300}, {500, 150, 800, 350}};
  // Only the strip above the pages right of the column has room; at its top right the window
  // covers 100 x 100 of the second window, anywhere else more.
  const std::optional<Rect> r = platform::qt::LeastCovering({200, 300, 500, 550}, kept, others, area);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->left, 700);
  EXPECT_EQ(r->top, 0);
  EXPECT_EQ(r->Width(), 300);
  EXPECT_EQ(r->Height(), 250);
  // Clear of everything already: it stays.
  const std::optional<Rect> same = platform::qt::LeastCovering({850, 0, 950, 100}, kept, others, area);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->left, 850);
  EXPECT_EQ(same->top, 0);
  // Wider than the room beside the column: no place.
  EXPECT_FALSE(platform::qt::LeastCovering({0, 0, 900, 80}, kept, others, area).has_value());
}

// A window opened over the main window's pages moves off them where the screen has room; a shown
// window is resized at once where no window manager frames it later.
TEST(KeepOnScreenTest, AWindowKeepsOffTheMainWindowsPagesAndIsResizedWhereNothingFramesIt) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1280, 800});
  QWidget main;
  main.setGeometry(0, 0, 1000, 700);
  auto* pages = new QWidget(&main);
  pages->setGeometry(100, 500, 800, 200);
  platform::qt::KeepWindowsOff(pages);
  main.show();
  QDialog dialog(&main);
  dialog.setGeometry(200, 450, 300, 200);
  dialog.show();
  platform::qt::KeepOnScreen(&dialog);
  const QRect pagesOnScreen(pages->mapToGlobal(QPoint(0, 0)), pages->size());
  EXPECT_FALSE(dialog.frameGeometry().intersects(pagesOnScreen)) << dialog.frameGeometry().y();
  EXPECT_LE(dialog.frameGeometry().bottom(), pagesOnScreen.top());  // moved up: the least distance
  platform::qt::ResizeOnScreen(&dialog, 360, 200);
  EXPECT_EQ(dialog.width(), 360);
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A shown main window with a column of controls and pages that the program's other windows keep
// off (rectangles in the window).
struct MainWithParts {
  MainWithParts(const QRect& geometry, const QRect& columnRect, const QRect& pagesRect) {
    window.setGeometry(geometry);
    column->setGeometry(columnRect);
    pages->setGeometry(pagesRect);
    platform::qt::KeepWindowsOffControl(column);
    platform::qt::KeepWindowsOff(pages);
    window.show();
  }
  QWidget window;
  QWidget* column = new QWidget(&window);
  QWidget* pages = new QWidget(&window);
};

// Where a window goes does not hang on which window the window manager frames first: placed
// again (as when its frame comes) after a later window opened over it, it stays where it was, and
// the later window keeps off it.  A window over a control of the main window moves off it where the
// screen has room; where no place is clear of both the pages and the controls, it keeps off the pages.
TEST(KeepOnScreenTest, APlaceHangsOnTheOrderWindowsOpenedInNotOnTheirFramesAndKeepsOffControls) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1000, 600});
  MainWithParts parts(QRect(0, 0, 1000, 600), QRect(0, 0, 200, 600), QRect(300, 400, 700, 200));
  QWidget& main = parts.window;
  const QWidget* pages = parts.pages;
  const QWidget* column = parts.column;

  QDialog first(&main);
  first.setGeometry(100, 100, 300, 200);  // over the column: room to its right
  first.show();
  platform::qt::KeepOnScreen(&first);
  const QRect columnOnScreen(column->mapToGlobal(QPoint(0, 0)), column->size());
  EXPECT_FALSE(first.frameGeometry().intersects(columnOnScreen));
  const QPoint firstPlace = first.frameGeometry().topLeft();

  QDialog second(&main);
  second.setGeometry(250, 150, 300, 200);  // over the first window
  second.show();
  platform::qt::KeepOnScreen(&second);
  platform::qt::KeepOnScreen(&first);  // its frame came late
  EXPECT_EQ(first.frameGeometry().topLeft(), firstPlace);
  EXPECT_FALSE(second.frameGeometry().intersects(first.frameGeometry()));

  // Right of the 200-pixel column the screen has the room for a window framed as the main
  // window is, and not a pixel more.
  const int room = 1000 - (main.geometry().x() + 200) - (main.frameGeometry().width() - main.width());
  EXPECT_TRUE(platform::qt::FitsBesideControls(&main, room)) << room;
  EXPECT_FALSE(platform::qt::FitsBesideControls(&main, room + 1)) << room;

  // 900 wide: no place clears both the column and the pages; the pages win.
  QDialog wide(&main);
  wide.setGeometry(0, 350, 900, 80);
  wide.show();
  platform::qt::KeepOnScreen(&wide);
  const QRect pagesOnScreen(pages->mapToGlobal(QPoint(0, 0)), pages->size());
  EXPECT_FALSE(wide.frameGeometry().intersects(pagesOnScreen)) << wide.frameGeometry().y();
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A window the user has open stays where it is when a modal dialog comes over it: the dialog,
// with no free place, covers as little of it as it can.  The plot and the toolbar are kept off
// where the screen has room beside the main window, and are no obstacle where it has none.
// (Offscreen windows get a frame 2 px wide all round: the places below are of frames.)
TEST(KeepOnScreenTest, AModalDialogMovesNoOpenWindowAndWindowsKeepOffThePlotWhereThereIsRoom) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1600, 1000});
  // Its frame 0..1004, its client from 2,2.
  MainWithParts parts(QRect(2, 2, 1000, 1000), QRect(0, 0, 200, 1000), QRect(200, 700, 600, 300));
  QWidget& main = parts.window;
  platform::qt::KeepWindowsOffWhereRoom(&main, [] { return Rect{200, 0, 1000, 700}; });
  const auto margin = [](const QWidget& w) { return w.geometry().topLeft() - w.frameGeometry().topLeft(); };

  QDialog parameters(&main);  // beside the main window, clear of everything
  parameters.setGeometry(1006, 22, 350, 300);
  parameters.show();
  platform::qt::KeepOnScreen(&parameters);
  const QPoint kept = parameters.frameGeometry().topLeft();
  ASSERT_EQ(kept, QPoint(1004, 20)) << margin(parameters).x();

  // Opened over the plot with room beside the main window: it goes there, below the parameters.
  QDialog calculator(&main);
  calculator.setGeometry(400, 100, 300, 200);
  calculator.show();
  platform::qt::KeepOnScreen(&calculator);
  EXPECT_EQ(calculator.frameGeometry().topLeft(), QPoint(1002, 324));
  calculator.hide();

  // A 704 x 754 frame: no place is clear of the parameters, the column and the pages.  It covers
  // the least of the parameters (78 rows, the nearest such place); the parameters stay.
  QDialog modal(&main);
  modal.setModal(true);
  modal.setGeometry(300, 100, 700, 750);
  modal.show();
  platform::qt::KeepOnScreen(&modal);
  EXPECT_EQ(parameters.frameGeometry().topLeft(), kept);
  EXPECT_EQ(modal.frameGeometry().topLeft(), QPoint(802, 246));
  modal.hide();

  // Too tall for the room beside the main window: it stays over the plot, clear of the rest.
  QDialog tall(&main);
  tall.setGeometry(300, 2, 560, 690);
  tall.show();
  platform::qt::KeepOnScreen(&tall);
  EXPECT_EQ(tall.frameGeometry().topLeft(), QPoint(298, 0));
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

// A dialog placed where Qt puts it (over its parent) steps the least distance off the main
// window's controls where the screen has room.
TEST(KeepEveryWindowOnScreenTest, ADialogOverTheMainWindowStepsOffItsControls) {
  platform::qt::SetAvailableScreenAreaForTests(Rect{0, 0, 1280, 800});
  platform::qt::KeepEveryWindowOnScreen();
  // The column's frame on the screen: 2..202.
  MainWithParts parts(QRect(2, 2, 1000, 700), QRect(0, 0, 200, 700), QRect(200, 500, 800, 200));
  QDialog dialog(&parts.window);
  dialog.setGeometry(150, 100, 300, 200);  // its frame from 148, over the column
  dialog.show();
  ASSERT_TRUE(vantorel_test::SpinUntil([&dialog] { return dialog.property(platform::qt::kPlacedProperty).toBool(); }));
  EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(202, 98));
  platform::qt::SetAvailableScreenAreaForTests(std::nullopt);
}

}  // namespace
