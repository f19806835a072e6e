#include "nuclides/DataLibraries.h"

#include <gtest/gtest.h>

#include "app/HotKeys.h"
#include "app/MainState.h"
#include "calibration/CalibrationCheck.h"
#include "platform/Files.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "support/StandInLog.h"

TEST(DataLibraries, UnpacksThenClearsMessagesAndFinishesTheStartUp) {
  ScratchDataFolder folder;
  g_StartupFinished = 0;
  ScriptedHostGuard host;
  StandInLog log;
  g_HotKeysRegistered = 0;
  LoadDataLibraries();
  EXPECT_EQ(host->Lines(), std::vector<std::string>{"CLEAR"});
  const std::vector<std::string> expected{"UpdateReachbackMenuTexts"};
  EXPECT_EQ(log.Calls(), expected);
  EXPECT_EQ(g_CalibrationSourceSummary, CalibrationSourceSummaryText());  // built for combo 1012
  EXPECT_EQ(g_HotKeysRegistered, 1);
  EXPECT_EQ(g_StartupFinished, 1);
  // Of the embedded files only the conversion library is built so far.
  EXPECT_EQ(platform::ListFolder(folder.Path()), std::vector<std::string>{"MorvilDLL.so"});
}
