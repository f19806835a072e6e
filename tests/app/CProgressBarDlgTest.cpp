#include <gtest/gtest.h>

#include "app/CProgressBarDlg.h"
#include "support/ScriptedHostGuard.h"

using namespace platform;

TEST(CProgressBarDlg, StepsOnlyWhenThePositionChanges) {
  ScriptedHostGuard host;
  CProgressBarDlg dlg;
  ASSERT_EQ(host->ProgressWindows().size(), 1u);
  const ScriptedHost::Progress& p = *host->ProgressWindows()[0];
  EXPECT_TRUE(p.shown);
  EXPECT_TRUE(p.hidden);
  dlg.SetProgress(0);  // the last position is already 0
  dlg.SetProgress(10);
  dlg.SetProgress(10);
  dlg.SetProgress(150);  // passed on; the bar clamps
  EXPECT_EQ(p.steps, (std::vector<int>{10, 150}));
  EXPECT_EQ(CProgressBarDlg::LastPosition(), 150);
  CProgressBarDlg second;  // a new window starts from 0 again
  EXPECT_EQ(CProgressBarDlg::LastPosition(), 0);
}

TEST(CProgressBarDlg, LayoutAndPlacement) {
  ScriptedHostGuard host;
  host->SetMainWindowRect(Rect{100, 50, 1100, 850});
  struct Case {
    Point pos;
    Point expectedTopLeft;
  } cases[] = {
      // Template 236 x 84 shrinks to 236 x 74 and is centred on the main window.
      {{0, 0}, {100 + (1000 - 236) / 2, 50 + (800 - 74) / 2}},
      {{0, 400}, {100 + (1000 - 236) / 2, 50 + (800 - 74) / 2}},
      // Near a point: client 230 x 48 -> x - 115 - 40, y + 24 + 30.
      {{500, 300}, {500 - 115 - 40, 300 + 24 + 30}},
  };
  for (const Case& c : cases) {
    g_ProgressPos = c.pos;
    host->ClearRecords();
    CProgressBarDlg dlg;
    const ScriptedHost::Progress& p = *host->ProgressWindows()[0];
    EXPECT_EQ(p.window.left, c.expectedTopLeft.x);
    EXPECT_EQ(p.window.top, c.expectedTopLeft.y);
    EXPECT_EQ(p.window.Width(), 236);
    EXPECT_EQ(p.window.Height(), 74);
    EXPECT_EQ(p.bar.top, 19);  // the bar moved up by the 10 pixels of the hidden text
    EXPECT_EQ(p.bar.Height(), 20);
  }
  g_ProgressPos = Point{};
}
