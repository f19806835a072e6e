// Saving the shown spectrum over the file it was read from: the save replaces the file behind the
// path, the screen keeps what it shows, and a later record step reads the new file, never the old
// one a reader keeps open and never a mix of the two.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "platform/Files.h"
#include "stores/LoadStores.h"
#include "writers/IaeaSpeWriter.h"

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
  OnNextRecord();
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

  OnNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_LoadedCounts.Get(5), 4);
}

}  // namespace
