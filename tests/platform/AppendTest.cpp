// Appends that two running copies make to one file at once, and appends killed half way: the three
// ways the program adds to a file (a text record added at the end, a binary record added after a
// read of the file's head, an XML document rewritten before its closing tag) each keep every record
// whole and lose none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "platform/Files.h"

namespace platform {
namespace append_test {

using testing::ScratchFolder;

std::string Get(const std::string& path) { return testing::FileText(path); }
void Put(const std::string& path, const std::string& bytes) { testing::MakeFile(path, bytes); }

// A record that names its writer and number and whose body follows from both, so a record torn or
// overwritten by another does not match itself.
std::string Body(int copy, int number, int lines) {
  std::string text;
  for (int k = 0; k < lines; ++k) text += std::to_string((copy * 7919 + number * 104729 + k * 31) % 100000) + "\r\n";
  return text;
}

std::string TextRecord(int copy, int number, int lines = 64) {
  return "$SPEC_ID:\r\ncopy " + std::to_string(copy) + " record " + std::to_string(number) + "\r\n$DATA:\r\n" +
         Body(copy, number, lines) + "$END:\r\n";
}

constexpr const char* kXmlHead = "<?xml version=\"1.0\"?>\n<RadInstrumentData>\n";
constexpr const char* kXmlClose = "</RadInstrumentData>\n";

std::string XmlRecord(int copy, int number) {
  return "<RadMeasurement>copy " + std::to_string(copy) + " record " + std::to_string(number) + "\n" +
         Body(copy, number, 8) + "</RadMeasurement>\n";
}

constexpr size_t kBlock = 256;
std::string BinaryRecord(int copy, int number) {
  std::string record = "copy " + std::to_string(copy) + " record " + std::to_string(number) + "\n" + Body(copy, number, 40);
  record.resize(2 * kBlock, '\0');
  return record;
}

// The text form: the record added at the end.
bool AppendText(const std::string& path, int copy, int number) {
  return AppendWholeFile(path, TextRecord(copy, number), AppendFlush::kLater);
}

// The binary form: the head read first, the record padded to the file's blocks from the length read.
bool AppendBinary(const std::string& path, int copy, int number) {
  File file;
  if (!file.Open(path, "rb")) return false;
  const int64_t length = file.Size();
  std::string head(kBlock, '\0');
  if (file.Read(head.data(), head.size()) != head.size() || head.compare(0, 4, "HEAD") != 0) return false;
  file.Close();
  std::string out(length % kBlock == 0 ? 0 : kBlock - length % kBlock, '\0');
  return AppendWholeFile(path, out + BinaryRecord(copy, number), AppendFlush::kLater);
}

// The XML form: a staged copy of the whole file, cut before its closing tag, the record and the tag
// added, put in place.
bool AppendXml(const std::string& path, int copy, int number) {
  StagedFile staged;
  if (!staged.Begin(path, -1)) return false;
  File file;
  if (!staged.OpenForReading(file)) return false;
  std::string bytes(static_cast<size_t>(staged.Size()), '\0');
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return false;
  file.Close();
  const size_t close = bytes.rfind(kXmlClose);
  if (close == std::string::npos) return false;
  return staged.CutTo(static_cast<int64_t>(close)) && staged.Append(XmlRecord(copy, number) + kXmlClose) &&
         staged.Commit();
}

// Runs two processes that each add `count` records with `append`, started together; each exits with
// the number of its appends that failed.
void RaceTwoCopies(const std::string& path, int count, bool (*append)(const std::string&, int, int)) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t copies[2];
  for (int copy = 0; copy < 2; ++copy) {
    copies[copy] = fork();
    ASSERT_GE(copies[copy], 0);
    if (copies[copy] == 0) {
      close(gate[1]);
      char c;
      [[maybe_unused]] const ssize_t n = read(gate[0], &c, 1);  // the gate opens when the parent closes it
      SetFlushBeforeReplace(false);
      int failed = 0;
      for (int number = 0; number < count; ++number) {
        if (append(path, copy, number)) continue;
        ++failed;
        std::fprintf(stderr, "copy %d, record %d: %s\n", copy, number, SystemErrorText(errno).c_str());
      }
      _exit(std::min(failed, 255));
    }
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t copy : copies) {
    int status = 0;
    ASSERT_EQ(waitpid(copy, &status, 0), copy);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "appends that failed in one copy";
  }
}

// Splits `bytes` at each `start` and checks that every piece is a whole record of `make` and that
// each of 2 x count records is there once.
void ExpectEveryRecordOnce(const std::string& bytes, const std::string& start, int count,
                           const std::function<std::string(int, int)>& make) {
  std::set<std::pair<int, int>> seen;
  size_t at = 0;
  int torn = 0;
  while (at < bytes.size()) {
    const size_t next = bytes.find(start, at + 1);
    const std::string piece = bytes.substr(at, next == std::string::npos ? std::string::npos : next - at);
    int copy = -1;
    int number = -1;
    const size_t named = piece.find("copy ");
    if (named == std::string::npos || std::sscanf(piece.c_str() + named, "copy %d record %d", &copy, &number) != 2 ||
        make(copy, number) != piece || !seen.insert({copy, number}).second) {
      ++torn;
    }
    if (next == std::string::npos) break;
    at = next;
  }
  EXPECT_EQ(torn, 0) << "records torn, overwritten or twice";
  EXPECT_EQ(seen.size(), static_cast<size_t>(2 * count)) << "records lost";
}

TEST(AppendRaceTest, TwoCopiesAppendingKeepEveryRecordWhole) {
  constexpr int kCount = 300;
  ScratchFolder scratch;
  {
    SCOPED_TRACE("text records added at the end");
    const std::string path = scratch / "records.spe";
    Put(path, "");
    RaceTwoCopies(path, kCount, AppendText);
    ExpectEveryRecordOnce(Get(path), "$SPEC_ID:", kCount, [](int c, int n) { return TextRecord(c, n); });
  }
  {
    SCOPED_TRACE("binary records added after the head is read");
    const std::string path = scratch / "records.pcf";
    std::string head = "HEAD";
    head.resize(kBlock, '\0');
    Put(path, head);
    RaceTwoCopies(path, kCount, AppendBinary);
    const std::string bytes = Get(path);
    ASSERT_EQ(bytes.size(), kBlock + 2 * kCount * 2 * kBlock);
    std::set<std::pair<int, int>> seen;
    for (size_t at = kBlock; at < bytes.size(); at += 2 * kBlock) {
      int copy = -1;
      int number = -1;
      ASSERT_EQ(std::sscanf(bytes.c_str() + at, "copy %d record %d", &copy, &number), 2) << "at " << at;
      EXPECT_EQ(bytes.substr(at, 2 * kBlock), BinaryRecord(copy, number)) << "at " << at;
      EXPECT_TRUE(seen.insert({copy, number}).second) << "twice: " << copy << " " << number;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(2 * kCount));
  }
  {
    SCOPED_TRACE("an XML document rewritten before its closing tag");
    const std::string path = scratch / "records.n42";
    Put(path, std::string(kXmlHead) + kXmlClose);
    RaceTwoCopies(path, kCount, AppendXml);
    const std::string bytes = Get(path);
    ASSERT_EQ(bytes.compare(0, std::strlen(kXmlHead), kXmlHead), 0);
    ASSERT_GE(bytes.size(), std::strlen(kXmlHead) + std::strlen(kXmlClose));
    const size_t end = bytes.size() - std::strlen(kXmlClose);
    ASSERT_EQ(bytes.substr(end), kXmlClose);
    ExpectEveryRecordOnce(bytes.substr(std::strlen(kXmlHead), end - std::strlen(kXmlHead)), "<RadMeasurement", kCount,
                          [](int c, int n) { return XmlRecord(c, n); });
  }
}

// The write of an append that a kill stops after `s_killAfter` bytes, as the kernel stops a write
// when the process is killed.
size_t s_killAfter = 0;
ssize_t WriteThenDie(int fd, const void* data, size_t bytes) {
  const size_t now = std::min(bytes, s_killAfter);
  if (now > 0 && write(fd, data, now) != static_cast<ssize_t>(now)) _exit(3);
  s_killAfter -= now;
  if (s_killAfter == 0) raise(SIGKILL);
  return static_cast<ssize_t>(now);
}

// Appends `bytes` to `path` in a child killed after `killAfter` of them.
void AppendKilled(const std::string& path, const std::string& bytes, size_t killAfter) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    s_killAfter = killAfter;
    SetAppendPieceWriter(WriteThenDie);
    AppendWholeFile(path, bytes);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// An append killed at any point is no record: the next append, and a rewrite that keeps the file's
// bytes, find the old file whole.  A record of 65,536 channels, killed at points drawn with a fixed
// seed, on a file system that keeps the mark and on one that does not (a staged copy replaces the
// file whole, so the kill leaves the old file as it was).
TEST(AppendKillTest, AnAppendKilledHalfWayLeavesTheOldFileWhole) {
  const std::string old = TextRecord(0, 0);
  const std::string record = TextRecord(1, 1, 65536);
  const std::string next = TextRecord(2, 2);
  std::mt19937 draw(20261217);
  for (bool marks : {true, false}) {
    SCOPED_TRACE(marks ? "the file keeps a mark" : "no mark: a staged copy");
    SetAppendMarks(marks);
    for (int trial = 0; trial < 12; ++trial) {
      const size_t killAfter = 1 + draw() % (record.size() - 1);
      SCOPED_TRACE("killed after " + std::to_string(killAfter) + " of " + std::to_string(record.size()) + " bytes");
      ScratchFolder scratch;
      const std::string path = scratch / "target.spe";
      Put(path, old);
      AppendKilled(path, record, killAfter);
      if (!marks) {
        EXPECT_EQ(Get(path), old);
      }
      {
        StagedFile staged;
        ASSERT_TRUE(staged.Begin(path, -1));
        EXPECT_EQ(staged.Size(), static_cast<int64_t>(old.size())) << "a rewrite keeps only whole records";
      }
      ASSERT_TRUE(AppendWholeFile(path, next));
      EXPECT_EQ(Get(path), old + next);
    }
  }
  SetAppendMarks(true);
}

// Past PATH_MAX the kernel takes no path whole; a save walks its folders.  The question whether a
// file is there is asked the same way, so the second save appends instead of replacing, and a
// question that cannot be answered is refused with its reason, not answered "no file".
TEST(AppendPathTest, APathPastPathMaxIsAskedAboutAndAppendedToAsAnyOther) {
  ScratchFolder scratch;
  testing::DeepFolder deep(scratch.Path());
  const std::string path = deep / "records.spe";
  ASSERT_GT(path.size(), 4096u);
  bool exists = true;
  ASSERT_TRUE(EntryAtName(path, exists));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(AppendWholeFile(path, TextRecord(0, 0)));
  ASSERT_TRUE(EntryAtName(path, exists));
  EXPECT_TRUE(exists);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(FileSize(path), static_cast<int64_t>(TextRecord(0, 0).size()));
  ASSERT_TRUE(AppendWholeFile(path, TextRecord(0, 1)));
  std::string bytes;
  ASSERT_TRUE(ReadUserFile(path, bytes));
  EXPECT_EQ(bytes, TextRecord(0, 0) + TextRecord(0, 1));

  struct Unanswerable {
    std::string path;
    int error;
  };
  const Unanswerable rows[] = {
      {path + "/under-a-file.spe", ENOTDIR},
      {deep / std::string(300, 'n'), ENAMETOOLONG},  // one name longer than a folder takes
      {scratch / std::string(300, 'n'), ENAMETOOLONG},
  };
  for (const Unanswerable& row : rows) {
    errno = 0;
    EXPECT_FALSE(EntryAtName(row.path, exists)) << row.path.size();
    EXPECT_EQ(errno, row.error);
  }
  EXPECT_TRUE(EntryAtName(scratch / "no-folder/name.spe", exists));  // the save meets a missing folder itself
  EXPECT_FALSE(exists);
}

}  // namespace append_test
}  // namespace platform
