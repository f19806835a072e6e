// The load front end: where the path comes from, the files it hands elsewhere or refuses, the
// per-file reset and the SPE row of the probe chain.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/CProgressBarDlg.h"
#include "load/LoadUpcalls.h"
#include "app/ProgramInfo.h"
#include "readers/spe/IaeaSpeReader.h"
#include "load/LoadTestSupport.h"
#include "load/SpectrumDefaults.h"
#include "platform/Paths.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/PlotStores.h"

namespace {

// A small SPE file (above the 100 bytes of the size test) of `channels` channels, counts 10 each,
// 3 keV per channel.
std::string SmallSpe(int channels = 40) {
  std::string text = "$SPEC_ID:\nsmall\n$MEAS_TIM:\n100 110\n$DATA:\n0 " + std::to_string(channels - 1) + "\n";
  for (int c = 0; c < channels; ++c) text += "10\n";
  return text + "$ENER_FIT:\n0 3\n";
}

const std::string kJunk(200, 'j');
const std::string kJpegHead = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(189, 'p');

std::string Refusal(const std::string& name) {
  return "Sorry!  Could not read file:  " + name + "\n\nIf this file contains valid spectra, please send copy to " +
         kSupportEmail;
}

class LoadFrontEnd : public LoadFixture {};

TEST_F(LoadFrontEnd, FilesTooSmallAndNamesOfOtherKindsAreRefused) {
  struct Case {
    std::string name;
    std::string content;
    std::string text;
    std::string caption;
  } cases[] = {
      {"zero.spe", "", "File has 0 (zero) bytes.\nNo Spectra Found.", " Invalid File Warning"},
      {"hundred.spe", std::string(100, 'x'), "File only has only 100 bytes.\nNo Spectra Found.",
       " Invalid File Warning"},
      {"more.spe", std::string(101, 'x'), Refusal("more.spe"), "File Load Error"},
      {"REPORT.XLSX", kJunk, "Hint: Try exporting the Excel file to a CSV file.", "Excel (*.xls) File Detected"},
      {"DATA.ZIP", kJunk, "This file may be zipped or encrypted.\nPlease unzip/decrypt before loading into Vantorel.",
       "File Open Error"},
      {"SETUP.EXE", kJunk, Refusal("SETUP.EXE"), "File Open Error"},
      {"qa2.txt", kJunk, Refusal("qa2.txt"), "File Open Error"},
      {"x.jpeg", kJunk, Refusal("x.jpeg"), "File Open Error"},
  };
  const std::string folder = platform::GetCurrentFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.content);
    host_->ClearRecords();
    g_LoadFilePath = "/somewhere/else/";
    Load(path);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, c.text);
    EXPECT_EQ(host_->Boxes()[0].caption, c.caption);
    EXPECT_EQ(host_->Boxes()[0].style & platform::MB_ICONMASK, unsigned{platform::MB_ICONEXCLAMATION});
    EXPECT_EQ(g_LoadFilePath, c.name == "DATA.ZIP" ? "/somewhere/else/" : files_.Path() + "/");
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(platform::GetCurrentFolder(), folder);

    host_->ClearRecords();
    LoadQuietly(path);
    EXPECT_TRUE(host_->Boxes().empty());
    EXPECT_EQ(g_QuietLoad, -1);
    g_QuietLoad = 0;
  }
}

// A found peak, a user line, a calibration line, another user line and another calibration line.
void FillFoundPeaks() {
  const int kinds[] = {kFoundPeakKindFound, kFoundPeakKindUserLine, kFoundPeakKindCalibrationLine,
                       kFoundPeakKindUserLine, kFoundPeakKindCalibrationLine};
  for (int i = 0; i < 5; ++i) g_FoundPeaks[i] = FoundPeak{10.0 + i, 100.0 * i, kinds[i], i, 7, 3.0, 20.0};
  g_FoundPeakCount = 5;
}

TEST_F(LoadFrontEnd, AnotherFileClearsFoundPeaksAndUserLinesButKeepsCalibrationLinesOnTheCalibrationPage) {
  const std::string path = Write("a.spe", SmallSpe());
  Load(path);  // the same channel count again below: the list is not dropped for a new count
  ASSERT_EQ(g_SpectrumLoaded, 1);

  FillFoundPeaks();
  g_ActiveMainTab = 0;
  Load(path);
  EXPECT_EQ(g_FoundPeakCount, 0);
  EXPECT_EQ(g_LineMarkerCount, 0);

  FillFoundPeaks();
  g_ActiveMainTab = 3;
  Load(path);
  ASSERT_EQ(g_FoundPeakCount, 2);
  for (int i = 0; i < 2; ++i) {
    const FoundPeak& kept = g_FoundPeaks[i];
    EXPECT_EQ(kept.position, 12.0 + 2 * i);
    EXPECT_EQ(kept.strength, 200.0 + 200 * i);
    EXPECT_EQ(kept.kind, kFoundPeakKindCalibrationLine);
    EXPECT_EQ(kept.source, -1);
    EXPECT_EQ(kept.region, -1);
    EXPECT_EQ(kept.roiLow, -1.0);
    EXPECT_EQ(kept.roiHigh, 0.0);
  }
  EXPECT_EQ(g_UseLoaderPath, 0);

  // A refused file leaves no line at all, whichever page is shown.
  FillFoundPeaks();
  Load(Write("b.dll", kJunk));
  EXPECT_EQ(g_FoundPeakCount, 0);
}

TEST_F(LoadFrontEnd, RoiFilesGoToTheirImporterAndCalibrationFilesBackToTheCaller) {
  CopyBounded(g_CurrentFilePath, "/before");
  CopyBounded(g_CurrentFileName, "before");
  const std::string roi = Write("x.roiv", "#Vantorel ROIv File Ver: 4.00\n" + kJunk);
  const std::string marked = Write("y.ROIV", "Highlighted Peak Data:\n" + kJunk);
  const std::string calibration = Write("z.CALv ", kJunk);
  g_SpectrumLoaded = 1;
  g_PlotXFullMax = 1000;
  for (const std::string& path : {roi, marked}) Load(path);
  // The calibration import is the shell's: the opening names the file to it, then puts the file
  // shown before back.
  {
    struct NamedFile : LoaderOnlyReactions {
      void ImportCalibrationFile() override { named = g_CurrentFilePath; }
      std::string named;
    } reactions;
    g_LoadMode = 1;
    g_LoadRequestPath = calibration;
    ASSERT_EQ(RunOpening(reactions).start, OpenStart::CalibrationFile);
    g_LoadMode = 0;
    EXPECT_EQ(reactions.named, calibration);
  }
  EXPECT_EQ(Load(calibration).start, OpenStart::CalibrationFile);
  g_SpectrumLoaded = 0;
  // Both ROI files were read (the junk holds no ROI); the second, old one set the report path.
  EXPECT_EQ(host_->Lines(), std::vector<std::string>(2, "WARNING> No ROI Data Loaded."));
  EXPECT_EQ(g_ReportPaths[1], marked);
  EXPECT_STREQ(g_CurrentFilePath, "/before");
  EXPECT_STREQ(g_CurrentFileName, "before");
  EXPECT_EQ(g_UseLoaderPath, 0);
  EXPECT_TRUE(host_->Boxes().empty());

  // Without a ROI header, a name that begins ".roiv", and any quiet load: an ordinary file.
  for (const std::string& path : {Write("plain.roiv", kJunk), Write(".roiv", "#Vantorel ROIv\n" + kJunk)}) {
    host_->ClearRecords();
    Load(path);
    EXPECT_EQ(host_->LastText(), Refusal(platform::FileNameOf(path)));
  }
  LoadQuietly(roi);
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_EQ(LoadQuietly(calibration).start, OpenStart::Reading);
}

TEST_F(LoadFrontEnd, AFileInAZipViewersFolderIsReadFromACopy) {
  ASSERT_TRUE(platform::CreateFolder(files_ / "Temp"));
  ASSERT_TRUE(platform::CreateFolder(files_ / "Temp/wz1234"));
  const std::string path = Write("Temp/wz1234/spectrum.spe", SmallSpe());
  Load(path);
  EXPECT_EQ(g_LoadedByIaeaSpe, 1);
  EXPECT_STREQ(g_CurrentFileName, "spectrum.spe");
  const std::string copy = g_CurrentFilePath;
  EXPECT_EQ(copy.rfind(g_ZipCopyFolder, 0), 0u);
  EXPECT_EQ(copy.substr(copy.size() - 7), "(1).spe");
  EXPECT_EQ(g_ZipCopyMade, 1);
  EXPECT_EQ(g_RecentFiles[1], copy);

  // "temp" is not "Temp", and the parent must begin with "wz".
  ASSERT_TRUE(platform::CreateFolder(files_ / "temp"));
  ASSERT_TRUE(platform::CreateFolder(files_ / "temp/wz1"));
  for (const std::string& other : {Write("temp/wz1/a.spe", SmallSpe()), Write("Temp/a.spe", SmallSpe())}) {
    Load(other);
    EXPECT_EQ(std::string(g_CurrentFilePath), other);
  }
}

// The scripted host, with the requests of the open dialogs kept.
class DialogHost : public platform::ScriptedHost {
 public:
  platform::FileDialogResult OpenFileDialog(const platform::FileDialogRequest& request) override {
    requests.push_back(request);
    return ScriptedHost::OpenFileDialog(request);
  }
  std::vector<platform::FileDialogRequest> requests;
};

class OpenDialog : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    dialogs_.SetUnexpectedHandler([](const std::string& what) { ADD_FAILURE() << what; });
    previous_ = platform::SetHost(&dialogs_);
  }
  void TearDown() override {
    EXPECT_EQ(dialogs_.PendingAnswers(), 0u);
    platform::SetHost(previous_);
    LoadFixture::TearDown();
  }
  std::vector<std::string> Names(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back(files_ / ("f" + std::to_string(i) + ".spe"));
    return paths;
  }

  DialogHost dialogs_;
  platform::HostServices* previous_ = nullptr;
};

TEST_F(OpenDialog, TheDialogStartsInTheLoadFolderWithItsFilters) {
  g_LoadFilePath = "/data/spectra/";
  dialogs_.QueueOpenFiles({});
  LoadSpectrumFile();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  const platform::FileDialogRequest& request = dialogs_.requests[0];
  EXPECT_EQ(request.title, "Open File / Load Spectra");
  EXPECT_EQ(request.initialFolder, "/data/spectra");
  EXPECT_TRUE(request.multiSelect);
  EXPECT_EQ(request.filterIndex, 1);
  std::vector<std::string> filters;
  for (const auto& f : request.filters) filters.push_back(f.description + " " + f.patterns);
  EXPECT_EQ(filters, (std::vector<std::string>{"All Files (*.*) *.*", "DAT Files (*.DAT) *.DAT",
                                               "CHN Files (*.CHN) *.CHN", "IAEA Files (*.SPE) *.SPE",
                                               "Text Files (*.TXT) *.TXT"}));
  EXPECT_EQ(g_FileChosen, 0) << "cancelled";
  EXPECT_EQ(g_BatchPending, 0);

  g_LoadMode = 2;
  g_LoadRequestPath = "/command/line/folder";
  dialogs_.QueueOpenFiles({});
  LoadSpectrumFile();
  g_LoadMode = 0;
  EXPECT_EQ(dialogs_.requests.back().initialFolder, "/command/line/folder");
}

// File › Open hands the batch list to the batch engine: tests/shell/OpenFileCommandTest.cpp.
TEST_F(OpenDialog, SeveralFilesGoToTheBatchListAtMostFiveThousand) {
  dialogs_.QueueOpenFiles(Names(3), 4);
  LoadSpectrumFile();
  EXPECT_EQ(g_BatchPending, 1);
  EXPECT_EQ(g_BatchFileCount, 3);
  EXPECT_EQ(g_BatchFiles[2], files_ / "f2.spe");
  EXPECT_EQ(g_LoadedByIaeaSpe, 0) << "nothing loaded";

  g_BatchPending = 0;
  dialogs_.QueueOpenFiles(Names(5000));
  LoadSpectrumFile();
  EXPECT_EQ(g_BatchFileCount, 5000);
  EXPECT_EQ(g_BatchFiles[4999], files_ / "f4999.spe");

  g_BatchPending = 0;
  g_BatchFileCount = 7;
  dialogs_.QueueOpenFiles(Names(5001));
  LoadSpectrumFile();
  ASSERT_EQ(dialogs_.Boxes().size(), 1u);
  EXPECT_EQ(dialogs_.Boxes()[0].text, "Please select no more than 5000 files.");
  EXPECT_EQ(dialogs_.Boxes()[0].caption, "Too Many Files Selected");
  EXPECT_EQ(g_BatchPending, 0);
  EXPECT_EQ(g_BatchFileCount, 7);

  // A path longer than a batch entry holds is refused rather than cut.
  dialogs_.ClearRecords();
  dialogs_.QueueOpenFiles({files_ / "a.spe", "/" + std::string(kBatchPathLength, 'p')});
  LoadSpectrumFile();
  ASSERT_EQ(dialogs_.Boxes().size(), 1u);
  EXPECT_EQ(dialogs_.Boxes()[0].caption, "File Open Error");
  EXPECT_EQ(g_BatchPending, 0);
}

TEST_F(OpenDialog, TheBatchProcessorsChoiceOfOneFileLoadsNothing) {
  g_BatchSelectMode = 1;
  CopyBounded(g_CurrentFileName, "last.spe");
  const std::string path = Write("one.spe", SmallSpe());
  dialogs_.QueueOpenFiles({path}, 3);
  LoadSpectrumFile();
  g_BatchSelectMode = 0;
  EXPECT_EQ(dialogs_.requests[0].title, "Batch Processor:  Select Multiple Files.");
  EXPECT_EQ(dialogs_.requests[0].initialName, "last.spe");
  EXPECT_EQ(g_BatchFileCount, 1);
  EXPECT_EQ(g_BatchPending, 0);
  EXPECT_EQ(std::string(g_CurrentFilePath), path);
  EXPECT_EQ(g_OpenFilterIndex, 3);
  EXPECT_EQ(g_FileChosen, 1);
  EXPECT_EQ(g_LoadedByIaeaSpe, 0);
}

TEST_F(LoadFrontEnd, APathTooLongForTheLoaderIsRefusedWhole) {
  const std::string path = "/" + std::string(kFilePathSize, 'p');
  Load(path);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Open Error");
  EXPECT_NE(host_->LastText().find(path), std::string::npos);
  LoadQuietly(path);
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_EQ(host_->Boxes().size(), 1u);
}

TEST_F(LoadFrontEnd, TheRecentFilesListAndTheFolders) {
  g_RecentFiles[1] = "/r/one.spe";
  g_RecentFiles[2] = "/r/two.spe";
  const std::string path = Write("new.spe", SmallSpe());
  g_RecentFiles[3] = path;
  g_RecentFiles[4] = "/r/four.spe";
  g_LoadFilePath = "/elsewhere/";
  Load(path);
  EXPECT_EQ(std::vector<std::string>(g_RecentFiles + 1, g_RecentFiles + 5),
            (std::vector<std::string>{path, "/r/one.spe", "/r/two.spe", "/r/four.spe"}));
  EXPECT_EQ(g_LoadFilePath, files_.Path() + "/");
  EXPECT_EQ(g_SaveFolder, files_.Path() + "/");

  // A file absent from the list pushes the ninth out; one from the recent-files menu changes nothing.
  for (int i = 1; i < kRecentFileSlots; ++i) g_RecentFiles[i] = "/r/" + std::to_string(i);
  Load(path);
  EXPECT_EQ(g_RecentFiles[1], path);
  EXPECT_EQ(g_RecentFiles[9], "/r/8");
  for (int i = 1; i < kRecentFileSlots; ++i) g_RecentFiles[i] = "/r/" + std::to_string(i);
  g_FromRecentList = 1;
  Load(path);
  g_FromRecentList = 0;
  EXPECT_EQ(g_RecentFiles[1], "/r/1");

  ASSERT_TRUE(platform::CreateFolder(files_ / "VantorelLib(2.6)"));
  ASSERT_TRUE(platform::CreateFolder(files_ / "VantorelLib(2.6)/NaI"));
  Load(Write("VantorelLib(2.6)/NaI/cs.spe", SmallSpe()));
  EXPECT_EQ(g_LibraryFolder, files_ / "VantorelLib(2.6)");
}

TEST_F(LoadFrontEnd, TheReferenceLibraryLoadsItsFileAsItStands) {
  const std::string path = Write("lib.spe", SmallSpe());
  CopyBounded(g_CurrentFilePath, path);
  CopyBounded(g_CurrentFileName, "lib.spe");
  g_LoadFilePath = "/kept/";
  g_DirectLoadPending = 1;
  LoadSpectrumFile();
  EXPECT_EQ(g_DirectLoadPending, 0);
  EXPECT_EQ(g_LoadedByIaeaSpe, 1);
  EXPECT_EQ(g_LoadFilePath, "/kept/") << "no folder bookkeeping";
}

// ---- The SPE row of the probe chain -------------------------------------------------------------

TEST_F(LoadFrontEnd, SpeLabelsByEnergyAreHeldToTheSpectrumOnceTurnedIntoChannels) {
  Load(Write("far.spe", SmallSpe() + "$PEAKTEXT:\n1e999,\"far\"\n3e9,\"farther\"\n60,\"Am-241\"\n"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_PeakLabelCount, 3);
  EXPECT_EQ(g_PeakLabels[0].position, 40.0);
  EXPECT_EQ(g_PeakLabels[1].position, 40.0);
  EXPECT_DOUBLE_EQ(g_PeakLabels[2].position, 20.0);  // 3 keV per channel
}

TEST_F(LoadFrontEnd, TheSpeClaimCutsLabelsAndChannelsWithItsMessages) {
  std::string labels = SmallSpe() + "$PEAKLABELS:\n";
  for (int k = 1; k <= 501; ++k) labels += std::to_string(k) + ",\"x\"\n";
  Load(Write("labels.spe", labels));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of PeakLabels may not exceed 500!");
  EXPECT_EQ(host_->Boxes()[0].caption, "SPE File Read Error");
  EXPECT_EQ(g_PeakLabelCount, 500);
  EXPECT_EQ(g_FileHasPeakLabels, 1);

  host_->ClearRecords();
  std::string wide = "$SPEC_ID:\nwide\n$DATA:\n0 32899\n";
  for (int c = 0; c < 32900; ++c) wide += "1\n";
  const std::string widePath = Write("wide.spe", wide);
  Load(widePath);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of channels will be truncated to 32768.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Channel Limit (32k)");
  EXPECT_EQ(g_PrimaryChannelCount, 32768);

  host_->ClearRecords();
  LoadQuietly(widePath);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_PrimaryChannelCount, 32768);
  EXPECT_EQ(g_QuietLoad, 1) << "a quiet load that succeeded";
}

TEST_F(LoadFrontEnd, TheSpeClaimLeavesItsStateForTheRestOfTheProgram) {
  Load(Write("lib.spe", "$SPEC_ID:\nx\nVantorel Library File: NaI 2x2\n\n$MEAS_TIM:\n10 12\n$NEUTRONS:\n4\n"
                        "$DATA:\n0 3\n1\n2\n3\n4\n$ENDRECORD:\n$SPEC_ID:\nsecond\n$DATA:\n0 1\n5\n6\n"));
  EXPECT_EQ(g_LoadedByIaeaSpe, 1);
  EXPECT_EQ(g_LibraryFileLoaded, 1);
  EXPECT_EQ(g_RecordKindLabelDescription, 1);
  EXPECT_EQ(g_NeutronCountsValid, 1);
  EXPECT_EQ(g_DisplayCleared, 0);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  2");
  EXPECT_EQ(g_FileDevicePath, "NAI/");
  EXPECT_STREQ(g_FileInstrumentInfo, "Vantorel Library File: NaI 2x2");
  EXPECT_EQ(g_StatusText, "x\r\nVantorel Library File: NaI 2x2") << "the description follows the library line";
  EXPECT_TRUE(Posted("   Vantorel Library File: NaI 2x2"));
  EXPECT_EQ(Text(kNeutronBoxId), "4.0 cps") << "48 counts over the 12 s real time";
  EXPECT_EQ(host_->Lines().front(), "CLEAR");
  EXPECT_EQ(g_ProgressDialog, nullptr);
}

// Numbers a file spells as overflowing or undefined are not values: a time or a neutron count
// loads as 0 (counts and calibration terms make the file malformed: NonFiniteValuesTest).
TEST_F(LoadFrontEnd, NonFiniteNumbersLoadAsTheValuesTheFileLeftOut) {
  struct Case {
    std::string lines, same;
  } cases[] = {
      {"$MEAS_TIM:\nnan inf\n", "$MEAS_TIM:\n0 0\n"},
      {"$MEAS_TIM:\n100 inf\n", "$MEAS_TIM:\n100 0\n"},
      {"$MEAS_TIM:\n100 110\n$NEUTRONS:\ninf\n", "$MEAS_TIM:\n100 110\n$NEUTRONS:\n0\n"},
      {"$MEAS_TIM:\n100 110\n$NEUTRONS:\n-inf TOTAL\n", "$MEAS_TIM:\n100 110\n$NEUTRONS:\n0 TOTAL\n"},
  };
  // What the analyst sees of a load: boxes, prompts, read-outs and the calibration in use.
  const auto seen = [this](const std::string& name, const std::string& lines) {
    std::string spectrum = "$SPEC_ID:\nfinite\n" + lines + "$DATA:\n0 39\n";
    for (int c = 0; c < 40; ++c) spectrum += "10\n";
    host_->ClearRecords();
    prompts_.clear();
    Load(Write(name, spectrum));
    std::vector<std::string> out = prompts_;
    for (const auto& box : host_->Boxes()) out.push_back(box.caption + ": " + box.text);
    for (int id : {kLiveTimeBoxId, kDeadTimeBoxId, kNeutronBoxId, kOffsetEditId, kGainEditId}) out.push_back(Text(id));
    for (double term : g_PrimaryCalibration.coeffs) out.push_back(platform::FormatPrintf("%g", term));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::vector<std::string> expected = seen("same.spe", c.same);
    EXPECT_EQ(seen("nonfinite.spe", c.lines), expected);
    EXPECT_EQ(g_LoadedByIaeaSpe, 1);
    for (const std::string& text : expected) {
      EXPECT_FALSE(platform::ContainsNoCase(text, "inf") || platform::ContainsNoCase(text, "nan")) << text;
    }
  }
}

TEST_F(LoadFrontEnd, AFailedSpeReadGoesOnToTheEndOfTheChain) {
  Load(Write("failed.spe", "$SPEC_ID:\n" + std::string(100, 'x') + "\n$DATA:\n0 3\n$ENDRECORD:\n"));
  EXPECT_EQ(g_LoadedByIaeaSpe, 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Load Error");
  // The refusal says what the SPE reader found wrong with the file it declined.
  EXPECT_EQ(host_->Boxes()[0].text, Refusal("failed.spe") + "\n\nRecord 1 holds no counts where its range names 4.");
  EXPECT_EQ(g_ProgressDialog, nullptr);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(Text(kRecordBoxId), "0  of  0");
}

TEST_F(LoadFrontEnd, AFileWithoutSpectrumDataWarnsOrFailsTheBatch) {
  const std::string path = Write("empty.spe", "$SPEC_ID:\nx\n$DATA:\n0 3\n" + std::string(100, ' ') + "\n");
  Load(path);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Read Warning");
  EXPECT_EQ(host_->Boxes()[0].text, std::string("No spectra data found in this file!\n\nIf this file contains valid "
                                                "spectra, \nplease send copy to ") +
                                        kSupportEmail);
  EXPECT_TRUE(prompts_.empty()) << "no calibration warning for an empty spectrum";
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(g_Busy, 0);

  host_->ClearRecords();
  LoadQuietly(path);
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(LoadFrontEnd, AnEmptyRecordWithANegativeOffsetShowsOneBoxOnly) {
  // Offset -10 keV puts the end of the two empty channels below zero energy.
  Load(Write("empty.spe", "$SPEC_ID:\nx\n$DATA:\n0 3\n" + std::string(100, ' ') + "\n$ENER_FIT:\n-10 1\n"));
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"File Read Warning"});
  EXPECT_EQ(g_SpectrumLoaded, 0);
}

TEST_F(LoadFrontEnd, AFewBinSpectrumDropsItsRoisAndLabels) {
  g_RoiCount = 3;
  Load(Write("few.spe", SmallSpe() + "$ICD_TYPE:\n11\n$PEAKLABELS:\n2,\"a\"\n"));
  EXPECT_EQ(g_FewBinSpectrum, 1);
  EXPECT_EQ(g_RoiCount, 0);
  EXPECT_EQ(g_PeakLabelCount, 0);
  EXPECT_TRUE(Posted("INFO> Detector: SAIC PVT")) << "an SPE file with an ICD type is not named by the SPE row";
}

}  // namespace
