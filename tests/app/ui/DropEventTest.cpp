#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/ui/CVantorelDlg.h"
#include "load/DropFiles.h"

// The window hands the local paths of a drop to the drop handler: a missing file is passed over
// once and arms the retry window, as a drop straight on the handler does.
TEST(CVantorelDlgDrop, HandsDroppedPathsToTheDropHandler) {
  CVantorelDlg dlg;
  dlg.show();
  g_DropRetryArmed = 0;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/nonexistent/dropped.spe")});
  // Qt delivers a drop only to the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(600, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &drop);
  EXPECT_EQ(g_DropRetryArmed, 1);
  g_DropRetryArmed = 0;
}
