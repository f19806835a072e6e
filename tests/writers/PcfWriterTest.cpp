/*
 * Checks the bytes WritePcfFile puts on disk and the status it returns. The fixture fills the
 * read-result stores, a test adjusts them, calls the writer with mode 1 to create a file or 0 to
 * append, then reads the file back and looks at fixed offsets. A file is a 256-byte header, an
 * optional block of deviation pairs, and spectra of equal length in whole 256-byte records. The
 * tests share global stores, so Fill starts from a reset and TearDown resets them again.
 */
#include "writers/PcfWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

#include "platform/ByteFields.h"
#include "platform/ScratchFolder.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/NoWaitGuard.h"
#include "writers/WriterTestSupport.h"

namespace {

// Reads a little-endian number at a byte offset. A failed read is recorded and gives zero; EXPECT
// is needed here because a gtest ASSERT cannot be used in a function that returns a value.
template <typename T>
T At(const std::string& bytes, int64_t offset) {
  T value{};
  EXPECT_TRUE(platform::ByteFields(bytes).ReadLE(offset, value)) << "offset " << offset;
  return value;
}

class PcfWriter : public ::testing::Test {
 protected:
  void SetUp() override { Fill(1024); }
  void TearDown() override { ResetAllStores(); }

  // n channels of counts 1, 2, 3 ... with 3 keV per channel from 0.
  static void Fill(int n) {
    // The reset comes first because tests call Fill again half way: pairs and counts of an
    // earlier, longer spectrum must not reach the next file.
    ResetAllStores();
    g_ReadChannelCount = n;
    for (int c = 1; c <= n; ++c) g_ReadCounts[c] = c;
    g_ReadLiveTime = 99.5;
    g_ReadRealTime = 100.25;
    g_ReadStartDate = " 12.10.2015 ";
    g_ReadStartTime = "10:11:12";
    g_ReadCalibCoeffs[3] = 3.0;
    g_PcfTitle = "title";
  }

  // Has to stay declared before path_, whose initializer uses it.
  platform::testing::ScratchFolder folder_;
  std::string path_ = folder_ / "out.pcf";
};

TEST_F(PcfWriter, ANewFileOf1024Channels) {
  g_ReadNeutronCounts = 0.2;  // too few to be counts
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  const std::string f = FileBytes(path_);
  ASSERT_EQ(f.size(), 4608u);
  // 0x11 is 17 records per spectrum: one for title, times and calibration, and 16 for 1024 counts
  // of 4 bytes. With the file header that makes 256 + 17 * 256 = 4608 bytes.
  EXPECT_EQ(f.substr(0, 4), std::string("\x11\x00  ", 4));
  EXPECT_EQ(f.substr(256, 6), std::string("title\0", 6));
  // The day as year-month-day: ten characters leave the time room for milliseconds.
  EXPECT_EQ(f.substr(256 + 180, 24), std::string("2015-10-12 10:11:12\0\0\0\0N", 24));
  EXPECT_EQ(g_ReadStartDate, "2015-10-12");
  EXPECT_EQ(At<float>(f, 256 + 204), 99.5f);
  EXPECT_EQ(At<float>(f, 256 + 208), 100.25f);
  EXPECT_EQ(At<float>(f, 256 + 220), 1.0f);
  // The lower edge of the first channel, 0 - 3 / 2 = -1.5 keV, and the whole range, 3 * 1024 =
  // 3072 keV.
  EXPECT_EQ(f.substr(256 + 224, 8), std::string("\x00\x00\xC0\xBF\x00\x00\x40\x45", 8));  // -1.5, 3072
  EXPECT_EQ(At<float>(f, 256 + 248), 0.0f);
  EXPECT_EQ(At<int32_t>(f, 256 + 252), 1024);
  EXPECT_EQ(At<float>(f, 512), 1.0f);
  EXPECT_EQ(At<float>(f, 512 + 4 * 1023), 1024.0f);
}

TEST_F(PcfWriter, WidthsTitlesAndDeviationPairs) {
  Fill(1000);
  g_PcfTitle = std::string(58, 't') + "\r\n" + std::string(10, 'u');
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  std::string f = FileBytes(path_);
  // 1000 counts take 4000 bytes, filled up to 16 whole records, so the size equals that of 1024
  // channels.
  ASSERT_EQ(f.size(), 4608u);
  // Carriage return and line feed become one space each, and the title ends after 60 characters:
  // 58 + 2 leaves no room for the ten u's.
  EXPECT_EQ(f.substr(256, 61), std::string(58, 't') + "  " + std::string(1, '\0'));
  EXPECT_EQ(At<int32_t>(f, 256 + 252), 1000);
  EXPECT_EQ(At<float>(f, 512 + 4 * 999), 1000.0f);
  EXPECT_EQ(At<float>(f, 512 + 4 * 1000), 0.0f);

  Fill(1);
  g_ReadDeviationPairsOn = 1;
  g_ReadDeviationPairCount = 4;
  for (int k = 0; k < 4; ++k) {
    g_ReadDeviationEnergies[k] = 100.0 * (k + 1);
    g_ReadDeviations[k] = k + 0.5;
  }
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  f = FileBytes(path_);
  // The pair block adds 81 records: one that opens with the tag, then 80 that start with the
  // pairs. A single channel still needs 1 + 1 records, hence the 2 in the file header.
  ASSERT_EQ(f.size(), static_cast<size_t>(256 + 81 * 256 + 2 * 256));
  EXPECT_EQ(f[0], 2);
  EXPECT_EQ(f.substr(256, 21), "DeviationPairsInFile ");
  for (int k = 0; k < 4; ++k) {  // every pair, the first and the last included
    EXPECT_EQ(At<float>(f, 512 + 8 * k), 100.0f * (k + 1)) << "pair " << k;
    EXPECT_EQ(At<float>(f, 516 + 8 * k), k + 0.5f) << "pair " << k;
  }
  EXPECT_EQ(At<float>(f, 544), 0.0f);
}

TEST_F(PcfWriter, AppendsOnRecordBoundariesCutToTheFileWidth) {
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  {
    std::string f = FileBytes(path_) + "xyz";  // not a whole record
    ASSERT_TRUE(platform::WriteWholeFile(path_, f));
  }
  Fill(2048);
  // 11 says the spectrum was added but cut. The 4611 bytes are first filled up to 4864, which is
  // 19 records, so that the new spectrum starts on a boundary.
  EXPECT_EQ(WritePcfFile({0, 0, path_}), 11);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  std::string f = FileBytes(path_);
  ASSERT_EQ(f.size(), 4608u + 256 + 4352);
  EXPECT_EQ(f.substr(4608, 4), std::string("xyz\0", 4));
  EXPECT_EQ(At<int32_t>(f, 4608 + 256 + 252), 1024);

  Fill(512);
  EXPECT_EQ(WritePcfFile({0, 0, path_}), 1);
  f = FileBytes(path_);
  ASSERT_EQ(f.size(), 4608u + 256 + 2 * 4352);
  // This spectrum starts at 4864 + 4352 = 9216. It keeps its own count of 512 but takes the file's
  // full 17 records, with zeros after its last channel.
  EXPECT_EQ(At<int32_t>(f, 9216 + 252), 512);
  EXPECT_EQ(At<float>(f, 9216 + 256 + 4 * 511), 512.0f);
  EXPECT_EQ(At<float>(f, 9216 + 256 + 4 * 512), 0.0f);

  Fill(2048);
  g_QuietLoad = 1;  // a batch run: cut without saying so
  EXPECT_EQ(WritePcfFile({0, 0, path_}), 1);
}

// An append killed part way (here by the file size limit) leaves a torn record on the disk; the
// next append cuts it off and pads from the length left, so its record starts on its block.
TEST_F(PcfWriter, AnAppendAfterAKilledOneStartsOnItsBlock) {
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  ASSERT_EQ(WritePcfFile({0, 0, path_}), 1);
  const std::string two = FileBytes(path_);
  ASSERT_EQ(two.size(), 4608u + 4352);
  // Empties the stdio buffers before the fork, so the child holds no copy of pending output that
  // could be written twice.
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // 1000 bytes cover the spectrum header and part of the counts, so the write stops inside the
    // record. The limit is set in the child alone and does not hold back the parent's later
    // append.
    rlimit limit{static_cast<rlim_t>(two.size() + 1000), static_cast<rlim_t>(two.size() + 1000)};
    setrlimit(RLIMIT_FSIZE, &limit);
    WritePcfFile({0, 0, path_});  // SIGXFSZ ends it at the limit
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  Fill(1024);
  g_PcfTitle = "third";
  EXPECT_EQ(WritePcfFile({0, 0, path_}), 1);
  const std::string f = FileBytes(path_);
  ASSERT_EQ(f.size(), two.size() + 4352);
  EXPECT_EQ(f.substr(0, two.size()), two);
  EXPECT_EQ(f.substr(two.size(), 5), "third");
  EXPECT_EQ(At<int32_t>(f, static_cast<int64_t>(two.size()) + 252), 1024);
}

TEST_F(PcfWriter, AddsNothingToFilesThatAreNoPcfFiles) {
  NoWaitGuard waits;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"R = 0", std::string(256, '\0')},
      {"R = 1", std::string("\x01\x00", 2) + std::string(254, ' ')},
      {"100 bytes", std::string("\x11\x00", 2) + std::string(98, ' ')},
  };
  // A record count of 0 or 1 leaves no room for counts after the spectrum header, and 100 bytes
  // are less than the file header.
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::WriteWholeFile(path_, c.bytes));
    EXPECT_EQ(WritePcfFile({0, 0, path_}), 0) << c.what;
    EXPECT_EQ(FileBytes(path_), c.bytes) << c.what;
  }
  EXPECT_EQ(WritePcfFile({0, 0, folder_ / "missing.pcf"}), 0);
  EXPECT_EQ(WritePcfFile({2, 0, path_}), 0);
}

TEST_F(PcfWriter, AFailedWriteLeavesTheFileAsItWas) {
  NoWaitGuard waits;
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  const std::string old = FileBytes(path_);
  for (int mode : {1, 0}) {
    // Half the old size, 2304 bytes, is too little for a new file and lies below the end of the
    // one appended to, so both modes must fail.
    EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) / 2, [&] { return WritePcfFile({mode, 0, path_}); }), 0)
        << "mode " << mode;
    EXPECT_EQ(FileBytes(path_), old) << "mode " << mode;
  }
}

}  // namespace

// The file holds one list of deviation pairs for all its spectra: a spectrum is added only when
// its pairs are that list (as the reader ends a list), else refused with the file unchanged.
TEST_F(PcfWriter, AddsOnlySpectraWhosePairsAreTheFiles) {
  // Sets the pair stores alone and leaves the spectrum from SetUp. Entries past the count keep
  // their old values, so the count decides what belongs to the list.
  auto setPairs = [](std::vector<std::pair<double, double>> pairs) {
    g_ReadDeviationPairsOn = pairs.empty() ? 0 : 1;
    g_ReadDeviationPairCount = static_cast<int>(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
      g_ReadDeviationEnergies[k] = pairs[k].first;
      g_ReadDeviations[k] = pairs[k].second;
    }
  };
  setPairs({{0.0, 0.0}, {661.7, -5.2}});
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  const std::string created = FileBytes(path_);
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> pairs;
  } refused[] = {
      {"other deviations", {{0.0, 0.0}, {661.7, 3.0}}},
      {"no pairs", {}},
      {"a pair more", {{0.0, 0.0}, {661.7, -5.2}, {1460.8, 3.1}}},
  };
  // Each list departs from the file's in one way: a changed deviation, no list at all, or the same
  // start with one pair more.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    setPairs(c.pairs);
    EXPECT_EQ(WritePcfFile({0, 0, path_}), kPcfOtherPairs);
    EXPECT_EQ(FileBytes(path_), created);
  }
  setPairs({{0.0, 0.0}, {661.7, -5.2}});
  EXPECT_EQ(WritePcfFile({0, 0, path_}), 1);
  EXPECT_EQ(FileBytes(path_).size(), created.size() + 4352u);

  // A file without pairs takes spectra without pairs, and the lone pair (0, 0) is none.
  setPairs({});
  ASSERT_EQ(WritePcfFile({1, 0, path_}), 1);
  setPairs({{0.0, 0.0}});
  EXPECT_EQ(WritePcfFile({0, 0, path_}), 1);
  setPairs({{0.0, 0.0}, {661.7, -5.2}});
  EXPECT_EQ(WritePcfFile({0, 0, path_}), kPcfOtherPairs);
}
