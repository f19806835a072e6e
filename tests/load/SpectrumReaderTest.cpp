/*
 * Checks the contract between a spectrum reader and the code that calls it, using small readers
 * made here that share one body, TestBody. Each call goes through RunReaderCall or
 * RunRecordReaderCall, which accept only the listed modes and hand the body a frame on the file;
 * the body notes what it saw in g_seen and leaves its results in the global read stores. The tests
 * look at those stores, at the progress steps and at the number of open descriptors. Since the
 * stores outlive a test, each test clears or releases what it relied on.
 */
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "app/CProgressBarDlg.h"
#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "support/ReaderFuzzDriver.h"
#include "support/ScriptedHostGuard.h"

namespace {

// Neither request form may turn into the other, or a reader could be bound to the wrong form
// without a compile error.
static_assert(!std::is_convertible_v<ReaderRequest, ShortReaderRequest>);
static_assert(!std::is_convertible_v<ShortReaderRequest, ReaderRequest>);

// The count includes the "." and ".." entries and the descriptor opendir itself holds, so the
// number means something only when compared with another call's. It is 0 when the folder cannot be
// opened.
int OpenDescriptors() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++n;
    closedir(dir);
  }
  return n;
}

// What the test readers saw of their last call.
struct Seen {
  // Stays -1 until the body runs, which is how a test tells a refused call from one that reached
  // the reader.
  int mode = -1;
  std::string devicePath;
  int64_t length = -1;
  bool shortForm = false;
};
Seen g_seen;

// A reader of each form, built for these tests: it claims every file, counts one record per 100
// bytes and steps the progress window at each while opening, and reads a record's first byte as
// the count of its first channel.
int TestBody(ReaderFrame& frame, int64_t position) {
  g_seen.mode = frame.Mode();
  g_seen.length = frame.Length();
  switch (frame.Mode()) {
    case READER_DETECT:
      return 1;
    case READER_OPEN: {
      int records = 0;
      // A 1000-byte file gives records at 0, 100 ... 900, ten in all; 250 bytes give three, at 0,
      // 100 and 200, as a started hundred counts as a record.
      for (int64_t at = 0; at < frame.Length(); at += 100) {
        // The increment comes first, so positions are kept from element 1, matching record numbers
        // that start at 1.
        g_ScanRecordPositions.Set(++records, at);
        frame.StepOpenProgress(at);
      }
      return records;
    }
    default: {
      frame.StepOpenProgress(frame.Length());  // not an opening: the frame ignores it
      ResetReadResult();
      unsigned char byte = 0;
      // A position at or past the end fails here, either in the seek or because no byte is read,
      // and the record is reported as unreadable.
      if (!frame.SeekTo(position) || frame.File().Read(&byte, 1) != 1) return 0;
      g_ReadChannelCount = 3;
      g_ReadCounts[1] = byte;
      return 1;
    }
  }
}

int TestFullReader(ReaderRequest request) {
  // Noted before the call runs, so the path is recorded even when the mode is refused and the body
  // does not run.
  g_seen.devicePath = request.device_path;
  g_seen.shortForm = false;
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ},
                       [&](ReaderFrame& frame) { return TestBody(frame, request.position); });
}

int TestShortReader(ShortReaderRequest request) {
  // This form carries no device path; clearing the field keeps one left by an earlier full call
  // from being taken for this call's.
  g_seen.devicePath.clear();
  g_seen.shortForm = true;
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ},
                       [&](ReaderFrame& frame) { return TestBody(frame, request.position); });
}

// The same reader with its record reads on the kept file.
int TestKeptReader(ReaderRequest request) {
  // Takes the whole request and also lists READER_READ_SECOND, so the reads of the primary and the
  // second spectrum can each keep a file. An opening passes through here too, but gets its own
  // frame.
  return RunRecordReaderCall(request, {READER_DETECT, READER_OPEN, READER_READ, READER_READ_SECOND},
                             [&](ReaderFrame& frame) { return TestBody(frame, request.position); });
}

// Gives each test a fresh 1000-byte file in a scratch folder, ten records to the test readers, and
// a g_seen with nothing noted.
class ReaderProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = scratch_ / "file.bin";
    ASSERT_TRUE(platform::WriteWholeFile(path_, std::string(1000, 'x')));
    g_seen = Seen{};
  }
  platform::testing::ScratchFolder scratch_;
  std::string path_;
};

TEST_F(ReaderProtocol, EachReaderGetsTheFormItDeclares) {
  EXPECT_EQ(TestFullReader(ReaderRequest{READER_DETECT, 0, path_, 0, "XMLGENERIC/NUCSAFE/"}), 1);
  EXPECT_FALSE(g_seen.shortForm);
  EXPECT_EQ(g_seen.devicePath, "XMLGENERIC/NUCSAFE/");
  EXPECT_EQ(g_seen.length, 1000);
  EXPECT_EQ(TestShortReader(ShortReaderRequest{READER_DETECT, 0, path_, 0}), 1);
  EXPECT_TRUE(g_seen.shortForm);
}

TEST_F(ReaderProtocol, AnUnknownModeOrAMissingFileGivesZeroWithNothingLeftOpen) {
  // The baseline is taken before any call, so that a descriptor left open by a refused mode shows
  // as a difference.
  const int before = OpenDescriptors();
  g_CorruptCharCount = 9;
  for (int mode : {int{READER_INFO}, int{READER_READ_FOR_CHART}, int{READER_READ_FOR_WATERFALL},
                   int{READER_OPEN_SECOND}, 77}) {
    EXPECT_EQ(TestFullReader(ReaderRequest{mode, 1, path_, 0, ""}), 0) << "mode " << mode;
    EXPECT_EQ(OpenDescriptors(), before) << "mode " << mode;
  }
  EXPECT_EQ(g_seen.mode, -1) << "the body never ran";
  // The body did not run in these five calls, so the 9 set above can only have been cleared by the
  // wrapper around it.
  EXPECT_EQ(g_CorruptCharCount, 0u) << "every call starts counting afresh";
  EXPECT_EQ(TestShortReader(ShortReaderRequest{READER_DETECT, 0, scratch_ / "missing.bin", 0}), 0);
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(ReaderProtocol, OpeningStepsTheBarOnlyWhenNotQuietAndByMoreThanOnePercent) {
  ScriptedHostGuard host;
  CProgressBarDlg progress;
  // Points at a local object, so it must be null again before the test returns.
  g_ProgressDialog = &progress;
  g_QuietLoad = 0;
  EXPECT_EQ(TestFullReader(ReaderRequest{READER_OPEN, 0, path_, 0, ""}), 10);
  ASSERT_EQ(host->ProgressWindows().size(), 1u);
  // Records at 0, 10, 20 ... 90 percent: each step grows the percent by more than one.
  EXPECT_EQ(host->ProgressWindows()[0]->steps, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}))
      << "0 is where the bar stands already";

  // Records one percent apart: every second one is shown.
  const std::string dense = scratch_ / "dense.bin";
  ASSERT_TRUE(platform::WriteWholeFile(dense, std::string(10000, 'x')));
  // Emptied so that front() below belongs to the second opening. That one begins with the bar at
  // 90, so its 0 is a real move and is shown, unlike in the first opening.
  host->ProgressWindows()[0]->steps.clear();
  EXPECT_EQ(TestFullReader(ReaderRequest{READER_OPEN, 0, dense, 0, ""}), 100);
  const std::vector<int>& steps = host->ProgressWindows()[0]->steps;
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), 0);
  // From 0, a move to 1 grows the percent by only one and is skipped, then 2 is shown; the steps
  // run 0, 2, 4 and so on.
  for (size_t k = 1; k < steps.size(); ++k) EXPECT_EQ(steps[k] - steps[k - 1], 2);

  host->ProgressWindows()[0]->steps.clear();
  // The body asks for a step on a read as well, so an empty list below proves that the frame drops
  // it.
  EXPECT_EQ(TestFullReader(ReaderRequest{READER_READ, 1, path_, 0, ""}), 1);
  g_QuietLoad = 1;
  EXPECT_EQ(TestFullReader(ReaderRequest{READER_OPEN, 0, dense, 0, ""}), 100);
  EXPECT_TRUE(host->ProgressWindows()[0]->steps.empty()) << "reads and quiet loads never step it";
  g_QuietLoad = 0;
  g_ProgressDialog = nullptr;
  g_ScanRecordPositions.Release();
}

TEST_F(ReaderProtocol, AReadForTheSumHandsTheRecordToSlotOne) {
  ResetReadResult();
  g_ReadChannelCount = 3;
  g_ReadCounts[1] = 5;
  g_ReadCounts[2] = 6;
  g_ReadCounts[3] = 7;
  g_ReadLiveTime = 30;
  g_ReadRealTime = 31;
  g_ReadNeutronCounts = 4;
  g_ReadStartDate = "1-Feb-2020";
  EXPECT_TRUE(HandOverReadToSumSlot());
  EXPECT_EQ(g_SumSlotStart[1], 0);
  EXPECT_EQ(g_SumSlotChannels[1], 3);
  // With the slot's start at 0, channel 1 lies at element 2, so the three channels fill elements 2
  // to 4.
  EXPECT_EQ(std::vector<double>(g_SumSlotSpectra + 2, g_SumSlotSpectra + 5), (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(g_SumSlotLiveTime, 30);
  EXPECT_EQ(g_SumSlotRealTime, 31);
  EXPECT_EQ(g_SumSlotNeutronCounts, 4);
  EXPECT_EQ(g_SumStartDate, "1-Feb-2020");
  // As many channels as the slot has elements cannot fit, since channels begin at element 2. The
  // refusal must also drop the earlier count of 3, as the next line checks.
  EXPECT_FALSE(FillSumSlotOne(g_ReadCounts, kSumSlotElements));
  EXPECT_EQ(g_SumSlotChannels[1], 0);
}

TEST_F(ReaderProtocol, TheFuzzDriverRunsAReaderAsTheLoaderDoes) {
  std::string bytes(250, 'x');
  bytes[0] = 11;
  bytes[100] = 22;
  bytes[200] = 33;
  std::vector<std::string> calls;
  int quietDuringCalls = 1;
  // A leftover record number, there to show that the driver sets its own: the calls must start at
  // record 1 and end at 3.
  g_CurrentRecord = 7;
  RunReaderOnInput(
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
      [&](int mode, int record, int64_t position, const std::string& path) {
        calls.push_back(std::to_string(mode) + "/" + std::to_string(record) + "@" + std::to_string(position));
        // The &= keeps a failure: one call that is not quiet turns the flag to 0 for good.
        quietDuringCalls &= (g_QuietLoad == 1 && g_ProgressDialog == nullptr) ? 1 : 0;
        // Set during the READER_INFO call only. The reader does not list that mode and answers 0,
        // yet the driver goes on to open the file.
        if (mode == READER_INFO) g_ReadDevicePath = "TEST/";
        return TestFullReader(ReaderRequest{mode, record, path, position, g_FileDevicePath});
      });
  EXPECT_EQ(calls, (std::vector<std::string>{"0/0@0", "1/0@0", "2/0@0", "3/1@0", "3/2@100", "3/3@200"}));
  EXPECT_EQ(quietDuringCalls, 1);
  EXPECT_EQ(g_seen.devicePath, "TEST/") << "the dialect READER_INFO found reaches the later calls";
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_CurrentRecord, 3);
  EXPECT_EQ(g_PrimaryCounts[1], 33.0) << "the last record read was installed";
  EXPECT_EQ(g_PrimaryChannelCount, 3);

  // A file the reader does not claim stops after the claim; the next input starts from scratch.
  calls.clear();
  RunReaderOnInput(reinterpret_cast<const uint8_t*>(bytes.data()), 10,
                   [&](int mode, int, int64_t, const std::string&) {
                     calls.push_back(std::to_string(mode));
                     // The run before left three records, so a 0 during the claim shows that the
                     // driver clears its state before the first call.
                     EXPECT_EQ(g_RecordCount, 0);
                     return 0;
                   });
  EXPECT_EQ(calls, (std::vector<std::string>{"0"}));
  g_QuietLoad = 0;
  g_ScanRecordPositions.Release();
  g_RecordPositions.Release();
  g_LoadedCounts.Release();
}

// A mark on the kept file's open description (not on the path): it stays while the kept file is
// used again and is gone once the file was opened anew.
void MarkKeptFile(int mode, const std::string& path) {
  // The kept file must exist here, as the pointer is used unchecked. O_NONBLOCK is a status flag
  // of the open description, so opening the path again gives a description without it.
  const int fd = fileno(KeepRecordFileOpen(path, mode).file->Handle());
  ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
}
bool KeptFileMarked(int mode, const std::string& path) {
  // Asking is itself a use of the kept file: if the path now names another file, this call opens
  // it and the answer is false.
  const KeptRecordFile kept = KeepRecordFileOpen(path, mode);
  return kept.file != nullptr && (fcntl(fileno(kept.file->Handle()), F_GETFL) & O_NONBLOCK) != 0;
}

TEST_F(ReaderProtocol, RecordReadsKeepTheFileOpenAndReadItAsItIsNow) {
  // Files kept by earlier tests are closed first, or the baseline below would count them.
  CloseKeptRecordFiles();
  const int before = OpenDescriptors();
  std::string bytes(1000, 'x');
  bytes[0] = 11;
  bytes[100] = 22;
  ASSERT_TRUE(platform::WriteWholeFile(path_, bytes));
  auto read = [&](int64_t position, int mode = READER_READ) {
    // The -1 is planted before each read, so a value left by the last read cannot pass for a new
    // one; a failed read gives -1 as well.
    g_ReadCounts[1] = -1;
    return TestKeptReader(ReaderRequest{mode, 1, path_, position, ""}) == 1 ? g_ReadCounts[1] : -1.0;
  };
  EXPECT_EQ(read(100), 22);
  MarkKeptFile(READER_READ, path_);
  for (int k = 0; k < 20; ++k) ASSERT_EQ(read(0), 11);
  EXPECT_TRUE(KeptFileMarked(READER_READ, path_)) << "one open serves every read";
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(TestKeptReader(ReaderRequest{READER_OPEN, 0, path_, 0, ""}), 10) << "an open has a frame of its own";
  EXPECT_EQ(OpenDescriptors(), before + 1);

  // Bytes changed in place, after the stream had them buffered.
  {
    platform::File same;
    // "r+b" writes into the existing file without emptying or replacing it, so the kept file stays
    // the right one and only its buffered bytes are out of date.
    ASSERT_TRUE(same.Open(path_, "r+b"));
    const char changed = 44;
    ASSERT_EQ(same.Write(&changed, 1), 1u);
    ASSERT_TRUE(same.Close());
  }
  EXPECT_EQ(read(0), 44);
  // Grown: a record past the old end reads; shrunk: one past the new end fails, one before it reads.
  ASSERT_TRUE(platform::AppendWholeFile(path_, std::string(1, 66) + std::string(99, 'x')));
  // The file was 1000 bytes long, so position 1000 is the first appended byte, 66.
  EXPECT_EQ(read(1000), 66);
  // Cuts the same file to 50 bytes: position 100 is now past the end, 50 is exactly the end, and 0
  // still holds a byte.
  ASSERT_EQ(truncate(path_.c_str(), 50), 0);
  EXPECT_EQ(read(100), -1);
  EXPECT_EQ(read(50), -1) << "a record cannot start at the end";
  EXPECT_EQ(read(0), 44);
  EXPECT_TRUE(KeptFileMarked(READER_READ, path_)) << "the same file all along";

  // The second spectrum's reads keep a file of their own.
  const std::string second = scratch_ / "second.bin";
  ASSERT_TRUE(platform::WriteWholeFile(second, std::string(1, 77) + std::string(99, 'x')));
  EXPECT_EQ(TestKeptReader(ReaderRequest{READER_READ_SECOND, 1, second, 0, ""}), 1);
  EXPECT_EQ(g_ReadCounts[1], 77);
  EXPECT_EQ(read(0), 44);
  EXPECT_TRUE(KeptFileMarked(READER_READ, path_)) << "the primary file stays open";
  // One descriptor for the primary file and one for the second, however many reads were made.
  EXPECT_EQ(OpenDescriptors(), before + 2);

  // Replaced under the same name: the new file is read.
  bytes[0] = 55;
  ASSERT_TRUE(platform::WriteWholeFile(path_, bytes));
  EXPECT_EQ(read(0), 55);
  EXPECT_FALSE(KeptFileMarked(READER_READ, path_)) << "opened anew";

  // Deleted: the read fails and the kept file is given back.
  ASSERT_TRUE(platform::DeleteFile(path_));
  EXPECT_EQ(read(0), -1);
  EXPECT_EQ(KeepRecordFileOpen(path_, READER_READ).file, nullptr);
  CloseKeptRecordFiles();
  // Both kept files must be gone, the deleted primary one and the second one.
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
