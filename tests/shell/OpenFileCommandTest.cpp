// The shell's open-file command: the loader's steps with the reactions above the loader between
// them (the second spectrum, the title, the picture handed to the desktop), and the working folder
// held from the content tests to the end of the opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramInfo.h"
#include "load/LoadTestSupport.h"
#include "platform/Paths.h"
#include "second/SecondTestSupport.h"
#include "shell/OpenFileCommand.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"

namespace {

// A small SPE file (above the 100 bytes of the size test) of 40 channels, counts 10 each, 3 keV
// per channel.
std::string SmallSpe() {
  std::string text = "$SPEC_ID:\nsmall\n$MEAS_TIM:\n100 110\n$DATA:\n0 39\n";
  for (int c = 0; c < 40; ++c) text += "10\n";
  return text + "$ENER_FIT:\n0 3\n";
}

const std::string kJunk(200, 'j');
const std::string kJpegHead = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(189, 'p');

std::string Refusal(const std::string& name) {
  return "Sorry!  Could not read file:  " + name + "\n\nIf this file contains valid spectra, please send copy to " +
         kSupportEmail;
}

// The loads of the loader's fixture, through the open-file command as a recent file opens.
class OpenFileCommand : public LoadFixture {
 protected:
  static void Load(const std::string& path) { OpenFileAt(path); }
  static void LoadQuietly(const std::string& path) {
    g_QuietLoad = 1;
    OpenFileAt(path);
  }
};

TEST_F(OpenFileCommand, ARefusalResetsTheDisplayAndSaysUndoCanRecoverIt) {
  Load(Write("a.spe", SmallSpe()));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  host_->ClearRecords();
  upcalls_.Clear();
  g_LineOverlay.count = 1;
  g_OverlayLines.count = 1;
  g_SecondLoaded = g_PlotSecondLoaded = 1;
  Load(Write("b.xls", kJunk));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Hint: Try exporting the Excel file to a CSV file.\n\nIf you wish to recover "
                                    "displayed spectrum, use Undo (or Cntl-Z).");
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(Text(kRecordBoxId), "0  of  0");
  // The second spectrum and the nuclide lines are gone with the displayed spectrum.
  EXPECT_EQ(g_SecondLoaded, 0);
  EXPECT_EQ(g_PlotSecondLoaded, 0);
  EXPECT_EQ(g_LineOverlay.count, 0);
  EXPECT_EQ(g_OverlayLines.count, 0);

  Load(Write("c.spe", SmallSpe()));
  host_->ClearRecords();
  Load(Write("d.dll", kJunk));
  EXPECT_EQ(host_->LastText(), Refusal("d.dll") +
                                   "\n\nIf you wish to recover previously displayed spectrum, \nuse Undo (or Cntl-Z).");
}

// A file refused by its name or by the conversion library leaves nothing of the file shown before
// on screen: the title names no file and the file's parameter and result windows close.
TEST_F(OpenFileCommand, ARefusedFileLeavesNeitherTheTitleNorTheFileWindowsOfThePreviousFile) {
  for (const auto& [name, content] : {std::pair<std::string, std::string>{"b.pdf", kJunk}, {"c.spe", std::string(101, 'x')}}) {
    Load(Write("a.spe", SmallSpe()));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    g_FileParametersOpen = 1;
    g_DataWindowOpen = 1;
    upcalls_.Clear();
    Load(Write(name, content));
    EXPECT_EQ(g_SpectrumLoaded, 0) << name;
    std::string title = "(none)";
    for (const std::string& call : upcalls_.Calls()) {
      if (call.rfind("UpdateWindowTitle", 0) == 0) title = call;
    }
    EXPECT_EQ(title.find("a.spe"), std::string::npos) << name << ": " << title;
    EXPECT_NE(title, "(none)") << name << ": the title still names a.spe";
    EXPECT_EQ(g_FileParametersOpen, 0) << name;
    EXPECT_EQ(g_DataWindowOpen, 0) << name;
  }
  g_FileParametersOpen = g_DataWindowOpen = 0;
}

// The second spectrum, loaded as the program loads it, and the primary opened through the command.
using OpenFileWithSecond = SecondFixture;

TEST_F(OpenFileWithSecond, AGoodFileTakesTheSecondSpectrumAwayOnlyWhenSetTo) {
  for (int clear : {1, 0}) {
    OpenFileAt(Write("a.spe", SmallSpe()));
    LoadSecond(Write("second.spe", SmallSpe()));
    ASSERT_EQ(g_SecondLoaded, 1) << clear;
    g_ClearSecondOnLoad = clear;
    OpenFileAt(Write("b.spe", SmallSpe()));
    ASSERT_EQ(g_SpectrumLoaded, 1) << clear;
    EXPECT_STREQ(g_DisplayedFileName, "b.spe") << clear;
    EXPECT_EQ(g_SecondLoaded, 1 - clear) << "clear second spectrum on load: " << clear;
    EXPECT_EQ(g_PlotSecondLoaded, 1 - clear) << "clear second spectrum on load: " << clear;
  }
}

TEST_F(OpenFileCommand, AJpegPictureIsOfferedToTheDesktopOnceAskedAndAgainAfterNo) {
  const std::string picture = Write("photo.dat", kJpegHead);
  host_->QueueAnswer(platform::IDNO, "JPEG image file");
  Load(picture);
  EXPECT_EQ(host_->Boxes()[0].caption, " JPEG Image File");
  EXPECT_EQ(host_->Boxes()[0].text,
            "The file appears to be a JPEG image file. \n\nWould you like Windows to try to open it?");
  EXPECT_EQ(host_->LastText(), Refusal("photo.dat")) << "No: the picture goes on to the readers";
  EXPECT_TRUE(host_->Documents().empty());

  host_->ClearRecords();
  host_->QueueAnswer(platform::IDYES, "JPEG image file");
  Load(picture);
  const std::string copy = g_ZipCopyFolder + "PHOTO.DAT(1).JPG";
  EXPECT_EQ(host_->Documents(), std::vector<std::string>{copy});
  EXPECT_TRUE(platform::FileExists(copy));
  EXPECT_EQ(g_ZipCopyMade, 1);
  EXPECT_STREQ(g_CurrentFileName, "PHOTO.DAT");
  EXPECT_EQ(host_->Boxes().size(), 1u) << "nothing but the question";

  host_->ClearRecords();
  Load(Write("x.jpg", kJpegHead));
  EXPECT_TRUE(host_->Boxes().empty()) << "after a Yes the program asks no more";
  EXPECT_EQ(host_->Documents().back(), files_ / "x.jpg") << "a .JPG name needs no copy";
}

TEST_F(OpenFileCommand, AJpegPictureInABatchOrAQuietLoadGoesOnToTheNameTests) {
  g_BatchFileCount = 2;
  Load(Write("x.jpg", kJpegHead));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->LastText(), Refusal("x.jpg"));
  g_BatchFileCount = 0;

  host_->ClearRecords();
  LoadQuietly(files_ / "x.jpg");
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_TRUE(host_->Documents().empty());
}

TEST_F(OpenFileCommand, UndoStepsAndTheWorkingFolderOfTheLoad) {
  std::string folderDuringLoad;
  upcalls_.OnCall([&folderDuringLoad](const std::string& call) {
    if (call.rfind("UpdateWindowTitle", 0) == 0) folderDuringLoad = platform::GetCurrentFolder();
  });
  const std::string before = platform::GetCurrentFolder();
  g_IdentResults.count = 2;
  upcalls_.Clear();
  Load(Write("a.spe", SmallSpe()));
  EXPECT_EQ(upcalls_.Calls()[0], "RecordUndoStep 55");
  EXPECT_EQ(upcalls_.Calls()[1], "RecordUndoStep 26");
  EXPECT_EQ(folderDuringLoad, data_.Path());
  EXPECT_EQ(platform::GetCurrentFolder(), before);

  g_Busy = 1;
  upcalls_.Clear();
  Load(files_ / "a.spe");
  EXPECT_NE(upcalls_.Calls()[0].rfind("RecordUndoStep", 0), 0u) << "no undo step while busy";
}

// The title names the opened file once its record is shown.
TEST_F(OpenFileCommand, TheTitleNamesTheOpenedFile) {
  for (const char* name : {"nai_detector.spe", "1110C NAA cave background May 2017.spe"}) {
    upcalls_.Clear();
    Load(SpeFixture(name));
    ASSERT_EQ(g_LoadedByIaeaSpe, 1) << name;
    std::string title = "(none)";
    for (const std::string& call : upcalls_.Calls()) {
      if (call.rfind("UpdateWindowTitle", 0) == 0) title = call.substr(std::string("UpdateWindowTitle ").size());
    }
    EXPECT_EQ(title, name);
  }
}

// With no spectrum shown, nuclide lines drawn with the marker line on go when a file opens; the
// marker line goes with them, switched off by the command, not by the lines' clear in the loader.
TEST_F(OpenFileCommand, TheMarkerLineThatGoesWithTheNuclideLinesIsTheCommandsToSwitchOff) {
  g_SpectrumLoaded = 0;
  g_OverlayLines.count = 1;
  g_OverlayLines.lines[0].energy = 661.7;
  g_MarkerLineOn = 1;
  upcalls_.Clear();
  Load(SpeFixture("nai_detector.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_MarkerLineOn, 0);
  const std::vector<std::string>& calls = upcalls_.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SwitchOffMarkerLine"), 0);
}

// Several files chosen together in File › Open go to the batch engine, which opens the first.
TEST_F(OpenFileCommand, FileOpenRunsTheBatchOverTheFilesChosenTogether) {
  std::vector<std::string> paths;
  for (const char* name : {"f0.spe", "f1.spe", "f2.spe"}) paths.push_back(Write(name, SmallSpe()));
  host_->QueueOpenFiles(paths);
  upcalls_.Clear();
  OnOpenFile();
  const std::vector<std::string>& calls = upcalls_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenFileAt " + paths[0]), calls.end());
  EXPECT_EQ(g_BatchPending, 0) << "the engine took the list";
}

}  // namespace
