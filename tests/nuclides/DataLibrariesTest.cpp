#include "nuclides/DataLibraries.h"

#include <gtest/gtest.h>

#include "app/HotKeys.h"
#include "app/MainState.h"
#include "calibration/CalibrationCheck.h"
#include "platform/EmbeddedFiles.h"
#include "nuclides/NuclidesUpcalls.h"
#include "platform/Files.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "support/NuclidePagesAbsent.h"
#include "support/RecordingUpcalls.h"
#include "support/EndProcessRecorder.h"
#include "app/MainWindowControls.h"
#include "stores/Stores.h"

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
  UpcallLog log;
  LeaveNuclidePagesUnbuilt();
  g_HotKeysRegistered = 0;
  g_ShellDocumentOpen = 1;
  LoadDataLibraries();
  EXPECT_EQ(host->Lines(), (std::vector<std::string>{"CLEAR", "CLEAR"}));
  EXPECT_TRUE(log.Calls().empty());
  // The Add Nuclide list is built from the identification library just read.
  EXPECT_GT(g_AddNuclideCount, 100);
  EXPECT_EQ(g_AddNuclideListType, g_DetectorTypeIndex);
  EXPECT_EQ(g_CalibrationSourceSummary, CalibrationSourceSummaryText());  // built for combo 1012
  EXPECT_EQ(g_HotKeysRegistered, 1);
  EXPECT_EQ(g_ShellDocumentOpen, 0) << "the hot keys registered: the main window is active";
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
  UpcallLog log;
  LoadDataLibraries();
  folder.Write("VT_lib2.bin", "VT_LIB2_01 cut short");
  LoadDataLibraries();
  EXPECT_EQ(folder.Read("VT_lib2.bin"), EmbeddedBytes(504));
  EXPECT_EQ(folder.Read("VT_lib1.bin"), EmbeddedBytes(503));
}

TEST(DataLibraries, ANormalStartFillsTheLibraryTablesAndTheirLists) {
  ResetAllStores();
  ScratchDataFolder folder;
  ScriptedHostGuard host;
  UpcallLog log;
  RecordingControls& controls = DefaultControls();
  g_ShowPeakFit = 1;
  g_ShowLegend = 0;  // no plot box in this test
  g_FirstRunOfVersion = 0;
  LoadDataLibraries();
  EXPECT_TRUE(host->Boxes().empty()) << host->LastText();
  // Page 1's combo: ALL in byte order, "None" in its edit field; page 2's: every VT_lib2 name.
  ASSERT_FALSE(g_OverlayComboItems.empty());
  EXPECT_EQ(g_OverlayComboItems.size(), g_Lib1AllNuclides.nuclides.size());
  EXPECT_TRUE(std::is_sorted(g_OverlayComboItems.begin(), g_OverlayComboItems.end()));
  EXPECT_EQ(g_LineCategory, 6);
  EXPECT_EQ(g_OverlayComboText, "None");
  EXPECT_EQ(g_NuclideDataComboItems.size(), g_Lib2Nuclides.size());
  EXPECT_FALSE(g_Lib3Nuclides.empty());
  EXPECT_GT(g_Lib1CalibLines.libraryCount, 0);
  // Combo 1004: the two fixed items and the 25 slots, item 1 selected; control 1012.
  const RecordingControls::Control& stored = controls.ControlAt(1004);
  ASSERT_EQ(stored.items.size(), 27u);
  EXPECT_EQ(stored.items[0], "Channel/Energy Toggle  (Cntl+K)");
  EXPECT_EQ(stored.items[1], "Use Calibration from Current File ");
  EXPECT_EQ(stored.selection, 1);
  EXPECT_EQ(controls.ControlAt(1012).text, g_CalibrationSourceSummary);
  // The empty main window: second-spectrum commands greyed, peak fit checked, ROI fit defaults.
  EXPECT_FALSE(controls.CommandAt(32788).enabled);
  EXPECT_FALSE(controls.CommandAt(32807).enabled);
  EXPECT_FALSE(controls.ControlAt(1050).enabled);
  EXPECT_TRUE(controls.CommandAt(32832).checked);
  EXPECT_FALSE(controls.CommandAt(32870).enabled);
  EXPECT_EQ(g_RoiTable.gaussians[299], 1);
  EXPECT_EQ(g_RoiTable.background[0], 2);
  EXPECT_EQ(g_RoiTable.iterations[0], -1);
  EXPECT_EQ(g_StartupFinished, 1);
  ResetAllStores();
}

// Page 2 was built before the start-up read its names: the start-up shows the filled list to it.
TEST(DataLibraries, TheDataPageIsShownItsNamesOnceTheyAreRead) {
  ResetAllStores();
  ScratchDataFolder folder;
  ScriptedHostGuard host;
  UpcallLog log;
  g_ShowLegend = 0;
  g_FirstRunOfVersion = 0;
  std::vector<size_t> namesShown;
  NuclidesUpcallTable().refreshDataPage = [&namesShown] { namesShown.push_back(g_NuclideDataComboItems.size()); };
  LoadDataLibraries();
  ASSERT_FALSE(g_NuclideDataComboItems.empty());
  EXPECT_EQ(namesShown, std::vector<size_t>{g_NuclideDataComboItems.size()});
  ResetAllStores();
}

// The version step, by what the settings file said about the last version run.
TEST(DataLibraries, VersionChangeTable) {
  struct Case {
    const char* what;
    int firstRun, useDefaults, newerSeen;
    int answer;  // 0 when no question is expected
    bool goesOn;
    bool defaultsTaken;
  };
  const Case cases[] = {
      {"same version", 0, 0, 0, 0, true, false},
      {"first run after an older version", 1, 1, 0, 0, true, true},
      {"a newer version last time, OK", 1, 0, 1, platform::IDOK, true, false},
      {"a newer version last time, Cancel", 1, 0, 1, platform::IDCANCEL, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllStores();
    ScratchDataFolder folder;
    ScriptedHostGuard host;
    UpcallLog log;
    EndProcessRecorder ended;
    g_ShowLegend = 0;
    g_FirstRunOfVersion = c.firstRun;
    g_UseDefaultDisplaySettings = c.useDefaults;
    g_NewerVersionSeen = c.newerSeen;
    g_PresentationMode = 1;
    g_ThickerLines = 0;
    g_ReachbackSettings.webLabel[1] = "Mine";
    if (c.answer != 0) host->QueueAnswer(c.answer, "older version of Vantorel");
    LoadDataLibraries();
    EXPECT_EQ(host->Boxes().size(), c.answer != 0 ? 1u : 0u);  // never the beta notice
    EXPECT_EQ(g_PresentationMode, c.defaultsTaken ? 0 : 1);
    EXPECT_EQ(g_ThickerLines, c.defaultsTaken ? 1 : 0);
    EXPECT_EQ(g_ReachbackSettings.webLabel[1] != "Mine", c.defaultsTaken);
    EXPECT_EQ(!g_Lib3Nuclides.empty(), c.goesOn);  // Cancel ends before VT_lib3 is read
    EXPECT_EQ(g_StartupFinished, c.goesOn ? 1 : 0);
    EXPECT_EQ(ended.ExitCodes(), c.goesOn ? std::vector<int>{} : std::vector<int>{0});
  }
  ResetAllStores();
}
