#include "shell/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "load/LoadSpectrumFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ScratchFolder.h"
#include "plot/PlotServices.h"
#include "stores/AppStores.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"
#include "writers/Batch.h"

using platform::testing::ScratchFolder;

namespace {

class CommandLineStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // A small SPE file that the loader reads without a message.
    std::string spectrum = "$SPEC_ID:\nCommand line test\n$MEAS_TIM:\n10 10\n$DATA:\n0 39\n";
    for (int c = 0; c < 40; ++c) spectrum += "1\n";
    spectrum += "$ENER_FIT:\n0 3\n";
    for (const char* name : {"a.spe", "B.SPE", "Mixed Case.Spe "}) {
      ASSERT_TRUE(platform::WriteWholeFile(folder_ / name, spectrum));
    }
    ASSERT_TRUE(platform::CreateFolder(folder_ / "dir"));
    g_LoadMode = 0;
    g_BatchPending = 0;
    g_BatchFileCount = 0;
    g_BatchCancelled = 0;
    g_LoadRequestPath.clear();
    // What the loader and the batch engine were given when they were called.  The loader's first
    // step records the undo step of the display it replaces.
    log_.OnCall([this](const std::string& call) {
      if (call == "RecordUndoStep 26") {
        seen_.push_back("load " + std::to_string(g_LoadMode) + " " + g_LoadRequestPath);
      } else if (call.rfind("RunBatchOperation", 0) == 0) {
        std::string batch = "batch";
        for (int i = 0; i < g_BatchFileCount && i < 3; ++i) batch += " " + g_BatchFiles[i];
        seen_.push_back(batch);
      }
    });
  }
  void TearDown() override {
    g_BatchPending = 0;
    g_BatchCancelled = 0;
  }

  // The program's arguments for names in the scratch folder.
  std::vector<std::string> Arguments(const std::vector<std::string>& names) const {
    std::vector<std::string> arguments{"/usr/bin/vantorel"};
    for (const std::string& name : names) arguments.push_back(folder_ / name);
    return arguments;
  }
  std::string Path(const std::string& name) const { return folder_ / name; }

  ScratchFolder folder_;
  ScriptedHostGuard host_;
  UpcallLog log_;
  std::vector<std::string> seen_;
};

TEST_F(CommandLineStart, OneFileLoadsOneFolderOpensSeveralFilesGoToTheBatch) {
  // The loader draws the spectra it loads.
  RecordingPlotHost plot;
  PlotHostScope scope(plot);
  InitPlotBox(100, 50, 700, 450, 0);
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;
  } cases[] = {
      {{}, {}},
      {{"a.spe"}, {"load 1 " + Path("a.spe")}},
      {{"Mixed Case.Spe "}, {"load 1 " + Path("Mixed Case.Spe ")}},  // bytes as given: no case change, no trim
      {{"dir"}, {"load 2 " + Path("dir")}},
      {{"dir", "a.spe", "B.SPE"}, {"load 2 " + Path("dir")}},           // a folder first is taken alone
      {{"a.spe", "B.SPE", "dir"}, {"batch " + Path("a.spe") + " " + Path("B.SPE")}},
      {{"a.spe", "dir", "B.SPE"}, {"batch " + Path("a.spe") + " " + Path("B.SPE")}},  // later folders skipped
      {{"a.spe", "dir"}, {"load 1 " + Path("a.spe")}},
      {{"a.spe", "gone.spe"}, {"batch " + Path("a.spe") + " " + Path("gone.spe")}},  // the batch reports it
  };
  for (const Case& c : cases) {
    seen_.clear();
    // A folder opens the loader's file dialog there, which the analyst cancels.
    if (!c.names.empty() && c.names[0] == "dir") host_->QueueOpenFiles({});
    EXPECT_TRUE(OpenCommandLineFiles(Arguments(c.names)));
    EXPECT_EQ(seen_, c.expected) << testing::PrintToString(c.names);
    EXPECT_EQ(g_LoadMode, 0);
  }
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(CommandLineStart, AtMostFiveThousandFilesAreTaken) {
  std::vector<std::string> arguments{"vantorel"};
  for (int i = 0; i < 5000; ++i) arguments.push_back("file" + std::to_string(i) + ".spe");
  EXPECT_TRUE(OpenCommandLineFiles(arguments));
  EXPECT_EQ(log_.Calls(), std::vector<std::string>{"RunBatchOperation"});
  EXPECT_EQ(g_BatchFileCount, 5000);
  EXPECT_EQ(g_BatchFiles[4999], platform::GetCurrentFolder() + "/file4999.spe");

  log_.Clear();
  arguments.push_back("one-too-many.spe");
  EXPECT_TRUE(OpenCommandLineFiles(arguments));
  EXPECT_TRUE(log_.Calls().empty());
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Please select no more than 5000 files.");
  EXPECT_EQ(host_->Boxes()[0].caption, "Too Many Files Selected");
  EXPECT_EQ(host_->Boxes()[0].style & platform::MB_ICONMASK,
            static_cast<unsigned>(platform::MB_ICONEXCLAMATION));
}

// The loader reads from the data folder as its working folder: names given relative to the folder
// the program was started in must reach it whole.
TEST_F(CommandLineStart, RelativeNamesAreTakenFromTheStartFolder) {
  RecordingPlotHost plot;
  PlotHostScope scope(plot);
  InitPlotBox(100, 50, 700, 450, 0);
  ScratchFolder dataFolder;
  const std::string savedDataFolder = g_DataFolder;
  g_DataFolder = dataFolder.Path();
  const std::string started = platform::GetCurrentFolder();
  ASSERT_TRUE(platform::SetCurrentFolder(folder_.Path()));

  EXPECT_TRUE(OpenCommandLineFiles({"vantorel", "a.spe"}));
  EXPECT_EQ(seen_, std::vector<std::string>{"load 1 " + Path("a.spe")});
  EXPECT_EQ(std::string(g_CurrentFilePath), Path("a.spe"));
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_TRUE(host_->Boxes().empty());

  seen_.clear();
  EXPECT_TRUE(OpenCommandLineFiles({"vantorel", "./B.SPE", "dir/../a.spe"}));
  EXPECT_EQ(seen_, std::vector<std::string>{"batch " + Path("B.SPE") + " " + Path("dir/../a.spe")});

  seen_.clear();
  EXPECT_FALSE(OpenCommandLineFiles({"vantorel", "gone.spe"}));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "No such file or directory\nFile:  " + Path("gone.spe"));

  EXPECT_TRUE(platform::SetCurrentFolder(started));
  g_DataFolder = savedDataFolder;
}

TEST_F(CommandLineStart, AFileThatCannotBeOpenedIsReportedAndNotLoaded) {
  EXPECT_FALSE(OpenCommandLineFiles(Arguments({"gone.spe"})));
  EXPECT_TRUE(seen_.empty());
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "No such file or directory\nFile:  " + Path("gone.spe"));
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
}

// A FIFO named as the file to open would hold the program until a writer came: it is refused at
// once with a message, and the program goes on.
TEST_F(CommandLineStart, AFifoNamedAsTheFileIsRefusedWithAMessageAndNothingWaits) {
  ASSERT_EQ(mkfifo(Path("pipe.spe").c_str(), 0600), 0);
  EXPECT_FALSE(OpenCommandLineFiles(Arguments({"pipe.spe"})));
  EXPECT_TRUE(seen_.empty());
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text,
            "Not a regular file (a pipe, a device or a socket cannot be opened as a file)\nFile:  " + Path("pipe.spe"));
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Open File");
}

TEST_F(CommandLineStart, TheBatchRunsAfterTheLoaderCollectedAFolder) {
  host_->QueueOpenFiles({Path("first.spe"), Path("second.spe")});  // chosen together in the loader's dialog
  EXPECT_TRUE(OpenCommandLineFiles(Arguments({"dir"})));
  EXPECT_EQ(seen_, (std::vector<std::string>{"load 2 " + Path("dir"),
                                             "batch " + Path("first.spe") + " " + Path("second.spe")}));
}

TEST_F(CommandLineStart, ACancelledBatchRedrawsThePlot) {
  RecordingPlotHost plot;
  PlotHostScope scope(plot);
  InitPlotBox(100, 50, 700, 450, 0);
  log_.OnCall([](const std::string& call) {
    if (call.rfind("RunBatchOperation", 0) == 0) g_BatchCancelled = 1;
  });
  EXPECT_TRUE(OpenCommandLineFiles(Arguments({"a.spe", "B.SPE"})));
  EXPECT_EQ(log_.Calls(), std::vector<std::string>{"RunBatchOperation"});
  EXPECT_EQ(g_BatchFileCount, 2);
  EXPECT_EQ(plot.PresentCount(), 1);  // the plot was drawn and shown again
}

}  // namespace
