// Saving the shown spectrum over the file it was read from: the save replaces the file behind the
// path, the screen keeps what it shows, and a later record step reads the new file, never the old
// one a reader keeps open and never a mix of the two.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppUpcalls.h"
#include "load/LoadTestSupport.h"
#include "load/ReadResult.h"
#include "load/RecordNavigation.h"
#include "load/SecondChainRow.h"
#include "platform/Files.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "writers/IaeaSpeWriter.h"
#include "writers/SaveDispatcher.h"
#include "writers/WriterTestSupport.h"

// The N42 2006 reader's row of the second spectrum's chain: the calls with which the second
// spectrum opens its file and reads each record it steps to.
extern const SecondChainRow kN42v2006Second;

namespace {

class SaveOverOpenFile : public LoadFixture {
 protected:
  // A two-record N42 2006 file: record 1 has counts in channel 3, record 2 in channel 5.
  std::string TwoRecordFile() {
    const std::string record = "<Measurement><Spectrum><LiveTime>PT10S</LiveTime><RealTime>PT11S</RealTime>"
                               "<ChannelData>%s</ChannelData></Spectrum></Measurement>\n";
    auto one = [&](const char* counts) {
      std::string text = record;
      return text.replace(text.find("%s"), 2, counts);
    };
    return Write("open.n42", "<?xml version=\"1.0\"?>\n<N42InstrumentData>\n" + one("0 0 0 9 0 0 0 0") +
                                 one("0 0 0 0 0 7 0 0") + "</N42InstrumentData>\n");
  }
};

TEST_F(SaveOverOpenFile, TheNextStepReadsTheSavedFileNotTheOldOne) {
  const std::string path = TwoRecordFile();
  Load(path);
  ASSERT_EQ(g_RecordCount, 2);
  ASSERT_EQ(g_LoadedCounts.Get(3), 9);

  ASSERT_TRUE(SaveDisplayedSpeFile(path, false));
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_EQ(g_LoadedCounts.Get(3), 9) << "the screen keeps its spectrum";

  // The SPE file now behind the path has no second N42 measurement: record 2 shows empty.
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g_LoadedCounts.Get(c), 0) << "channel " << c;
}

// Replaced by another N42 2006 file under the same name, the step shows the new file's record.
TEST_F(SaveOverOpenFile, AReplacedFileIsReadAfresh) {
  const std::string path = TwoRecordFile();
  Load(path);
  ASSERT_EQ(g_RecordCount, 2);
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(path, text));
  text.replace(text.find("0 0 0 0 0 7"), 11, "0 0 0 0 0 4");
  const std::string staged = Write("new.n42", text);
  ASSERT_EQ(std::rename(staged.c_str(), path.c_str()), 0);

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_LoadedCounts.Get(5), 4);
}

// The second spectrum's file is the one saved over: the save replaces it (or refuses the append)
// and leaves both spectra on screen as they were; the second spectrum's next step, which reads
// through the file the reader keeps open, then reads the file now behind the path.
TEST_F(SaveOverOpenFile, SavingOverTheSecondSpectrumsFileThenSteppingIt) {
  struct Case {
    const char* what;
    int answer;          // of the replace-or-append question
    bool keepsOldFile;   // the append is refused: an N42 2006 file cannot take an N42 2011 measurement
  };
  for (const Case& c : {Case{"replace", 1, false}, Case{"append", 2, true}}) {
    Load(Write("shown.spe", MultiRecordSpeText(1)));
    ASSERT_EQ(g_SpectrumLoaded, 1) << c.what;
    const std::string second = TwoRecordFile();
    const std::string before = FileBytes(second);

    // Open the file as the second spectrum does, and read its first record.
    g_SecondReadPath = second;
    kN42v2006Second.call(READER_INFO, 0, 0);
    g_SecondDevicePath = g_ReadDevicePath;
    g_ScanRecordPositions.Clear();
    ASSERT_EQ(kN42v2006Second.call(READER_OPEN_SECOND, 0, 0), 2) << c.what;
    const int64_t positions[3] = {0, g_ScanRecordPositions.Get(1), g_ScanRecordPositions.Get(2)};
    auto step = [&](int record) {
      ResetReadResult();
      g_ReadChannelCount = 0;
      return kN42v2006Second.call(READER_READ_SECOND, record, positions[record]);
    };
    ASSERT_GT(step(1), 0) << c.what;
    ASSERT_EQ(g_ReadCounts[1 + 3], 9) << c.what;
    const double shownChannel = g_PrimaryCounts[1];

    // The save of the displayed spectrum over the second spectrum's file.
    g_StoredCalibrationChoice = 1;
    host_->QueueSaveFile(second);
    AppUpcallTable().runPromptDialog = [answer = c.answer](PromptDialog) {
      g_SpecialMessageAnswer = answer;
      return platform::IDOK;
    };
    SaveSpectrumAs(kSaveN42);
    EXPECT_EQ(g_PrimaryCounts[1], shownChannel) << c.what << ": the display keeps its spectrum";
    const std::string after = FileBytes(second);
    if (c.keepsOldFile) {
      EXPECT_EQ(after, before) << c.what;
      ASSERT_GT(step(2), 0) << c.what;
      EXPECT_EQ(g_ReadCounts[1 + 5], 7) << c.what << ": the old file's second record";
    } else {
      EXPECT_NE(after.find("<RadInstrumentData"), std::string::npos) << c.what;
      // The new file holds no second N42 2006 record: the step reads nothing of the old file.
      const int result = step(2);
      EXPECT_NE(g_ReadCounts[1 + 5], 7) << c.what << ": read " << result;
    }
  }
}

}  // namespace
