// A whole load without a window: a scripted host, recording controls, a recording plot host, a
// private data folder, the calibration warning and the other prompt dialogs answered by a fake
// that notes them, and every store the load touches put back to its start state.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/WindowPositions.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationStore.h"
#include "load/CalibrationChoice.h"
#include "load/FakeMorvilLibrary.h"
#include "load/LoadUpcalls.h"
#include "load/LoadCompletion.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ProbeChain.h"
#include "load/RecordDisplay.h"
#include "nuclides/IdentificationPage.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"
#include "plot/PlotServices.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"
#include "support/ReleaseKitFiles.h"
#include "support/LoadByPath.h"

// The copy of a real SPE file in tests/fixtures/spe.
inline std::string SpeFixture(const std::string& name) { return std::string(VANTOREL_FIXTURES) + "/spe/" + name; }

// An SPE file of `count` records of 64 channels: record r has all counts r * 10, live time
// r * 10 s, real time r * 10 + 1 s, the description "record r" and a gain of 3 keV per channel.
inline std::string MultiRecordSpeText(int count) {
  std::string content;
  for (int r = 1; r <= count; ++r) {
    content += "$SPEC_ID:\nrecord " + std::to_string(r) + "\n$MEAS_TIM:\n" + std::to_string(r * 10) + " " +
               std::to_string(r * 10 + 1) + "\n$ENER_FIT:\n0 3\n$DATA:\n0 63\n";
    for (int c = 0; c < 64; ++c) content += std::to_string(r * 10) + "\n";
    content += "$ENDRECORD:\n";
  }
  return content;
}

class LoadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseKitFiles();
    ResetAllStores();
    data_.PointDataFolderHere();
    morvil_.Install();
    ResetLoaderStores();
    ResetReaderFileState();
    ResetRecordDisplayMemory();
    SetOptionDefaults();
    for (int* flag : {&g_QuietLoad, &g_Busy, &g_LoadMode, &g_BatchPending, &g_BatchFileCount, &g_BatchSelectMode,
                      &g_DirectLoadPending, &g_FromRecentList, &g_ShowLoadingText, &g_KeepCalibration,
                      &g_SpectrumLoaded, &g_NeutronFileLoaded, &g_SystemType, &g_UndoReloading, &g_KeepRoisOnLoad,
                      &g_KeepLabelsOnLoad, &g_BatchRoiMode, &g_RoiInfoBoxShown, &g_HighlightedRoi, &g_ActiveMainTab,
                      &g_IdentResults.count, &g_IdentResultsShown, &g_PlotSecondLoaded, &g_NoCalibChangeQuestion,
                      &g_ZipCopyMade, &g_ChartOpen, &g_FileParametersOpen, &g_DoubleBinCount, &g_FileDefault3keV,
                      &g_CalibrationButtonsWanted, &g_SecondPeakLabelCount, &g_PeakLabelsShown, &g_NoLiveTime,
                      &g_NeutronDataPresent, &g_FileLiveTimeRead, &g_FileRealTimeRead}) {
      *flag = 0;
    }
    g_JpegAskFirst = 1;
    g_AnimateChanges = 1;
    g_LastLoadChannelCount = -1;
    g_StoredCalibrationChoice = 1;
    g_KeepCalibrationAnswer = 1;
    g_DetectorResolutionMask = 4;
    g_InstanceNumber = 1;
    g_LoadRequestPath.clear();
    g_CurrentFileName[0] = '\0';
    g_LoadFilePath = files_.Path() + "/";
    g_SaveFolder.clear();
    g_LibraryFolder.clear();
    for (std::string& recent : g_RecentFiles) recent.clear();
    g_ZipCopyFolder = files_ / "VTzipfiles.tmp/";
    g_PrimaryCalibration = EnergyCalibration{};
    g_FileCalibration = FileCalibrationCopy{};
    g_SecondChannelCount = 0;
    g_StatusText.clear();
    g_StatusTextShown = 0;
    g_MarkerLineOn = 0;
    g_MarkerEnergy = 0.0;
    g_NeutronAlarmLevel = 1e100;

    InitPlotBox(100, 50, 700, 450, 0);
    SetPlotXRange(0, 3000);
    SetPlotYRange(0, 1000, 0);

    AppUpcallTable().runPromptDialog = [this](PromptDialog dialog) {
      if (dialog == PromptDialog::NoCalibration) {
        prompts_.push_back("CALIBRATION WARNING: " + g_CalibrationWarningText);
      } else {
        prompts_.push_back("other dialog");
      }
      return platform::IDOK;
    };
  }
  void TearDown() override {
    ReleaseKitFiles();
    g_QuietLoad = 0;
    g_Busy = 0;
    g_LoadedCounts.Release();
  }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = files_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, content));
    return path;
  }
  // Loads `path` as a recent-files item or the command line does, with the loader alone (the
  // shell's open-file command adds the reactions above it: tests/shell/OpenFileCommandTest.cpp).
  static LoadRun Load(const std::string& path) { return LoadFileByPath(path); }
  // Loads `path` as the batch engine does.
  static LoadRun LoadQuietly(const std::string& path) {
    g_LoadRequestPath = path;
    g_QuietLoad = 1;
    return LoadSpectrumFile();
  }
  std::string Text(int id) { return controls_->ControlText(id); }
  std::vector<std::string> BoxCaptions() {
    std::vector<std::string> captions;
    for (const auto& box : host_->Boxes()) captions.push_back(box.caption);
    return captions;
  }
  // Whether `line` was posted, and when `kind` is given, posted with that kind.
  bool Posted(const std::string& line, int kind = -1) {
    const std::vector<std::string>& lines = host_->Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == line && (kind < 0 || host_->LineKinds()[i] == kind)) return true;
    }
    return false;
  }

  platform::testing::ScratchFolder files_;
  ScratchDataFolder data_;
  // The conversion library, the last fallback, answers that it cannot read the file unless a
  // test scripts it otherwise.
  FakeMorvilGuard morvil_;
  // Declared before the host so that it outlives the guard's check.
  std::vector<std::string> prompts_;
  ScriptedHostGuard host_;
  ControlsScope controls_;
  RecordingPlotHost plot_;
  PlotHostScope plotScope_{plot_};
  UpcallLog upcalls_;
};

// The built-in kit as the program wires it.
class KitChnLoad : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    LoadUpcalls& up = LoadUpcallTable();
    up.kitRead = [](QSR_File_Data* f, QSR_Record_Data* r, int n) { return QSR_Get_Record(f, r, n, 0, 0, 1); };
    up.kitLoad = [](QSR_File_Data* f, const char* path, int flags) { return QSR_Load_File(f, path, flags); };
    up.kitFreeFile = [](QSR_File_Data* f) { return QSR_Free_File(f); };
    up.kitFreeRecord = [](QSR_Record_Data* r) { return QSR_Free_Record(r); };
    up.kitFile = &g_QsrFile;
    up.kitRecord = &g_QsrRecord;
  }
};
