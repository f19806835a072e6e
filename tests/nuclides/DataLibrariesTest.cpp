#include "nuclides/DataLibraries.h"

#include <gtest/gtest.h>

#include "app/HotKeys.h"
#include "app/MainState.h"
#include "calibration/CalibrationCheck.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Files.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "support/StandInLog.h"

namespace {

std::string EmbeddedBytes(int id) {
  const platform::EmbeddedFile* file = platform::FindEmbeddedFile(id);
  return file == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size());
}

}  // namespace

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
  // The conversion library, the three nuclide data libraries and the three documents are written
  // with their embedded bytes.
  const std::vector<std::string> written{"ElementNames.RTF", "FissionProductData.RTF", "MorvilDLL.so", "VantorelHelp.RTF",
                                         "VT_lib1.bin",      "VT_lib2.bin",            "VT_lib3.bin"};
  EXPECT_EQ(platform::ListFolder(folder.Path()), written);
  for (const auto& [id, name] : {std::pair{503, "VT_lib1.bin"}, {504, "VT_lib2.bin"}, {507, "VT_lib3.bin"},
                                 {505, "VantorelHelp.RTF"}, {506, "ElementNames.RTF"}, {190, "FissionProductData.RTF"}})
    EXPECT_EQ(folder.Read(name), EmbeddedBytes(id)) << name;
  EXPECT_GT(EmbeddedBytes(504).size(), 18u);
}

TEST(DataLibraries, RewritesADamagedLibraryAtTheNextStart) {
  ScratchDataFolder folder;
  ScriptedHostGuard host;
  StandInLog log;
  LoadDataLibraries();
  folder.Write("VT_lib2.bin", "VT_LIB2_01 cut short");
  LoadDataLibraries();
  EXPECT_EQ(folder.Read("VT_lib2.bin"), EmbeddedBytes(504));
  EXPECT_EQ(folder.Read("VT_lib1.bin"), EmbeddedBytes(503));
}
