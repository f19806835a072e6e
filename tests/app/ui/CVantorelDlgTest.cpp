#include <gtest/gtest.h>

#include <QListWidget>

#include "app/ShellHelpers.h"
#include "app/ui/CVantorelDlg.h"
#include "platform/HostServices.h"

TEST(CVantorelDlg, InstallsItsHostAndShowsMessagesInThePane) {
  CVantorelDlg dlg;
  EXPECT_EQ(dlg.MessagesList()->count(), 1);
  EXPECT_EQ(dlg.MessagesList()->item(0)->text(), "Welcome to Vantorel");
  PostMessageLine("INFO> File loaded.");
  PostMessageLine("INFO> File loaded.");  // a repeat is dropped
  ASSERT_EQ(dlg.MessagesList()->count(), 2);
  EXPECT_EQ(dlg.MessagesList()->item(1)->text(), "INFO> File loaded.");
}

TEST(CVantorelDlg, TitleKeepsItsTextCentredAcrossResizes) {
  CVantorelDlg dlg;
  dlg.show();  // a hidden window gets its resize events only when shown
  dlg.resize(800, 600);
  UpdateWindowTitle("sample.spe");
  const QString narrow = dlg.windowTitle();
  EXPECT_TRUE(narrow.startsWith("  Vantorel  4.81    "));
  EXPECT_TRUE(narrow.endsWith("sample.spe"));
  dlg.resize(1200, 600);  // the resize composes the title again with the remembered text
  const QString wide = dlg.windowTitle();
  EXPECT_TRUE(wide.endsWith("sample.spe"));
  EXPECT_GT(wide.size(), narrow.size());
  EXPECT_EQ(dlg.Title().CurrentText(), "sample.spe");
}

TEST(CVantorelDlg, RemovesItsHostWhenClosed) {
  {
    CVantorelDlg dlg;
    EXPECT_NE(dynamic_cast<CVantorelDlg*>(&dlg), nullptr);
  }
  // Logic that asks a question after the window is gone must not reach a deleted host.
  EXPECT_EQ(platform::Host().MessageBox("q", "c", platform::MB_YESNO), platform::IDYES);
}

#include <QEventLoop>
#include <QTimer>
#include <sys/stat.h>

#include "app/MainState.h"
#include "app/StartupConfig.h"

TEST(CVantorelDlg, StartUpMakesThePrivateDataFolderAndRunsTheFirstTick) {
  CVantorelDlg dlg;
  struct stat st {};
  ASSERT_EQ(stat(g_DataFolder.c_str(), &st), 0) << g_DataFolder;
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(g_DataFolder.find("/VantorelData/"), std::string::npos);
  QEventLoop loop;
  QTimer::singleShot(600, &loop, &QEventLoop::quit);  // the start-up tick is due after 200 ms
  loop.exec();
  EXPECT_EQ(g_FirstTickDone, 1);
  EXPECT_EQ(g_StartupFinished, 1);
}
