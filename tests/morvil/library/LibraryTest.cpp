// The built MorvilDLL.so, loaded and called as the program and outside callers call it, its SPE
// output read by the program's own SPE reader, and its conversions checked from the files and
// answers a caller gets.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "morvil/SpoiledRecords.h"
#include "platform/DynamicLibrary.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/MorvilXmlFixtures.h"
#include "support/PfpaLayout.h"
#include "support/ReaderFuzzDriver.h"

std::vector<std::string> PcfRecordCounts(const std::string& bytes);

namespace {

std::vector<std::pair<std::string, std::string>> g_HostMessages;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A copy of this program run from another folder is an outside caller without a work folder of
// its own: it runs the job of the work folder the library chooses, prints the messages the library
// showed, one a line, and ends before any test runs.
[[maybe_unused]] const int g_RunAsCaller = [] {
  if (!std::getenv("MORVIL_TEST_CALLER")) return 0;
  void* library = dlopen(MORVIL_LIBRARY_PATH, RTLD_NOW);
  if (!library) _exit(2);
  reinterpret_cast<void (*)()>(dlsym(library, "ReadAnyWriteSpe"))();
  for (const auto& [text, caption] : g_HostMessages) std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  _exit(0);
}();

// The value of `key` in the job file's answers; "(absent)" when the library did not write it.
std::string Answer(const std::string& answers, const std::string& key) {
  const size_t section = answers.find("[Morvil]\r\n");
  if (section == std::string::npos) return "(absent)";
  const size_t at = answers.find("\r\n" + key + "=", section);
  if (at == std::string::npos) return "(absent)";
  const size_t from = at + key.size() + 3;
  return answers.substr(from, answers.find("\r\n", from) - from);
}

// The records of a PCF file: each record's spectrum header and counts, as many bytes as its
// channel count says.
std::vector<std::string> PcfRecords(const std::string& bytes) {
  std::vector<std::string> records;
  if (bytes.size() < 512) return records;
  const size_t size = 256 * static_cast<size_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
  for (size_t at = 256; size > 0 && at + 256 <= bytes.size(); at += size) {
    int32_t channels = 0;
    std::memcpy(&channels, bytes.data() + at + 252, 4);
    records.push_back(bytes.substr(at, 256 + 4 * static_cast<size_t>(channels)));
  }
  return records;
}

// The floats of record `n` (from 0) of a PCF file.
std::vector<float> PcfCounts(const std::string& bytes, size_t n) {
  const std::vector<std::string> records = PcfRecords(bytes);
  std::vector<float> counts;
  if (n >= records.size()) return counts;
  counts.resize((records[n].size() - 256) / 4);
  std::memcpy(counts.data(), records[n].data() + 256, 4 * counts.size());
  return counts;
}

// A TALMIR PCF file of one record of `channels` counts (k % 7), its times and date.
std::string OnePcfRecord(int32_t channels) {
  std::string header(256, ' ');
  const int blocks = (256 + 4 * channels + 255) / 256;
  header[0] = static_cast<char>(blocks & 0xFF);
  header[1] = static_cast<char>(blocks >> 8);
  std::string record(static_cast<size_t>(blocks) * 256, '\0');
  record.replace(0, 180, std::string(180, ' '));
  record.replace(180, 23, "01-Jan-2010 10:00:00.00");
  const float times[2] = {100.0f, 110.0f};
  std::memcpy(record.data() + 204, times, sizeof times);
  std::memcpy(record.data() + 252, &channels, 4);
  for (int k = 0; k < channels; ++k) {
    const float count = static_cast<float>(k % 7);
    std::memcpy(record.data() + 256 + 4 * k, &count, 4);
  }
  return header + record;
}

// Records of 1,024 small counts at offset 10 of 2,265 bytes each, a different shape in each, and
// `extra` bytes more.
std::string MptFile(int records, size_t extra = 0) {
  std::string mpt(static_cast<size_t>(records) * 2265 + extra, '\0');
  for (int r = 0; r < records; ++r) {
    for (int k = 0; k < 1024; ++k) {
      const uint16_t count = static_cast<uint16_t>((k * 13 + r * 7) % 41);
      std::memcpy(mpt.data() + r * 2265 + 10 + 2 * k, &count, 2);
    }
  }
  return mpt;
}

// How many times `path` was opened while `run` ran.
template <typename F>
int OpensDuring(const std::string& path, F run) {
  const int fd = inotify_init1(IN_NONBLOCK);
  // Closes are watched too: identical events in a row would be merged into one.
  if (fd < 0 || inotify_add_watch(fd, path.c_str(), IN_OPEN | IN_CLOSE) < 0) return -1;
  run();
  int opens = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      opens += (event->mask & IN_OPEN) != 0;
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(fd);
  return opens;
}

class MorvilLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.Load(MORVIL_LIBRARY_PATH)) << library.LastError();
    g_HostMessages.clear();
  }
  template <typename F>
  F Get(const char* name) {
    F f = library.Function<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // SetSpecialPath with a 1024-byte buffer, as the program passes it.
  int SetSpecialPath(const std::string& folder) {
    char buffer[1024] = {};
    std::memcpy(buffer, folder.data(), std::min<size_t>(folder.size(), sizeof buffer));
    return Get<int (*)(const char*)>("SetSpecialPath")(buffer);
  }
  // One job through ReadAnyWriteAny in the scratch folder; the job file as the library left it.
  std::string Convert(const std::string& input, const std::string& record, const std::string& output,
                      const std::string& type) {
    EXPECT_EQ(SetSpecialPath(folder.Path()), 1);
    WriteFile(folder / "MorvilDll.ini", "[ReadAnyWriteAny]\r\nOpenFileSpec=" + input + "\r\nRecordNumber=" + record +
                                            "\r\nSaveAsFileSpec=" + output + "\r\nSaveAsFileType=" + type + "\r\n");
    Get<void (*)()>("ReadAnyWriteAny")();
    return ReadFile(folder / "MorvilDll.ini");
  }
  // A copy of a committed fixture in the scratch folder.
  std::string Fixture(const std::string& relative, const std::string& name) {
    const std::string path = folder / name;
    WriteFile(path, ReadFile(std::string(VANTOREL_FIXTURES) + "/" + relative));
    EXPECT_GT(std::filesystem::file_size(path), 0u) << relative;
    return path;
  }
  // Every multi-record text layout of the damage table (the row layouts aside) written good and
  // converted "ALL" into `output`: `visit` gets it, its input, its records as written and each
  // record's last count, and whether that is the file's last.
  template <typename Visit>
  void ForEachRecordsLastCount(const std::string& output, Visit visit) {
    for (const spoiled::Layout& layout : spoiled::Layouts()) {
      if (!layout.text || layout.rows) continue;
      const spoiled::SpannedText good = spoiled::Spanned(layout.text());
      const std::string input = folder / layout.file;
      WriteFile(input, good.text);
      std::filesystem::remove(output);
      ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found") << layout.reader;
      const std::vector<std::string> before = PcfRecordCounts(ReadFile(output));
      for (size_t i = 0; i < good.counts.size(); ++i) {
        const bool last = i + 1 == good.counts.size();
        if (!last && good.counts[i + 1].record == good.counts[i].record) continue;
        visit(layout, good.text, input, before, good.counts[i], last);
      }
    }
  }
  platform::DynamicLibrary library;
  platform::testing::ScratchFolder folder;
};

const char* const kTeeth = "n42/DUMMY_M001_Teeth_Teeth.n42";
const char* const kCave = "chn/1110C NAA cave background May 2017.CHN";
const char* const kCs137 = "n42/VABCD_M001_Cs137.n42";
const char* const kBdf = "cnf/BDF.cnf";

}  // namespace

extern "C" __attribute__((visibility("default"))) int MorvilHostMessage(const char* text, const char* caption) {
  g_HostMessages.emplace_back(text, caption);
  return 1;
}

TEST_F(MorvilLibrary, TheTestExportsCrossTheBoundary) {
  EXPECT_EQ(Get<int (*)(int, int)>("TestAddIntegers")(2147483647, 1), -2147483648);
  EXPECT_EQ(Get<double (*)(double, double)>("TestAddDouble")(1.25, 2.5), 3.75);
  char source[1024] = "abc";
  char destination[1024];
  std::memset(destination, 'x', sizeof destination);
  Get<void (*)(char*, const char*)>("TestCapitalize")(destination, source);
  EXPECT_EQ(std::string(destination, 3), "ABC");
  EXPECT_EQ(std::count(destination + 3, destination + 1024, '\0'), 1021);
  // 1024 letters: all taken, and no terminating NUL.
  std::memset(source, 'q', sizeof source);
  Get<void (*)(char*, const char*)>("TestCapitalize")(destination, source);
  EXPECT_EQ(std::string(destination, 1024), std::string(1024, 'Q'));
  EXPECT_EQ(SetSpecialPath(folder / "missing"), 0);
  EXPECT_EQ(SetSpecialPath(folder / ""), 1);
  EXPECT_EQ(Get<unsigned char (*)()>("ShowMorvilAbout")(), 1);
  ASSERT_EQ(g_HostMessages.size(), 1u);
  EXPECT_EQ(g_HostMessages[0].second, "About Morvil");
  EXPECT_NE(g_HostMessages[0].first.find("for Vantorel"), std::string::npos);
}

TEST_F(MorvilLibrary, UnloadingReallyUnloads) {
  // The once-per-load line shows again after a free and a new load.
  char buffer[1024] = "x";
  char out[1024];
  testing::internal::CaptureStderr();
  Get<void (*)(char*, const char*)>("TestCapitalize")(out, buffer);
  Get<void (*)(char*, const char*)>("TestCapitalize")(out, buffer);
  ASSERT_TRUE(library.Free());
  ASSERT_TRUE(library.Load(MORVIL_LIBRARY_PATH));
  Get<void (*)(char*, const char*)>("TestCapitalize")(out, buffer);
  const std::string err = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = err.find("Morvil for Vantorel"); at != std::string::npos; at = err.find("Morvil for Vantorel", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u);
}

TEST_F(MorvilLibrary, AConversionIsReadByTheProgramsSpeReader) {
  std::string input = "$SPEC_ID:\nfrom the library\n$MEAS_TIM:\n100 120\n$DATE_MEA:\n3/4/2010 10:20:30\n$DATA:\n0 1023\n";
  for (int k = 1; k <= 1024; ++k) input += std::to_string(k % 50) + "\n";
  input += "$MCA_CAL:\n4\n-2.5 1.5 0.0001 2.5E-8\n";
  const std::string in = folder / "input.txt";
  WriteFile(in, input);
  ASSERT_EQ(SetSpecialPath(folder.Path()), 1);
  const std::string out = folder / "RefData.spe";
  WriteFile(folder / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + in + "\r\nRecordNumber=1\r\nSaveAsFileSpec=" +
                                          out + "\r\nSaveAsFileType=IaeaSpe\r\n");
  Get<void (*)()>("ReadAnyWriteSpe")();
  const std::string answers = ReadFile(folder / "MorvilDll.ini");
  EXPECT_NE(answers.find("[Morvil]\r\nErrorMessage=No errors found\r\n"), std::string::npos) << answers;
  ASSERT_TRUE(library.Free());

  ResetLoaderStores();
  ASSERT_EQ(g_SpectrumReader.ReadIaeaSpeFile(ShortReaderRequest{READER_READ, 1, out, 0}), 1);
  // The range "1 1024" is channels 1 to 1024 after an empty channel 0.
  EXPECT_EQ(g_ReadChannelCount, 1025);
  EXPECT_EQ(g_ReadLiveTime, 100);
  EXPECT_EQ(g_ReadRealTime, 120);
  for (int k = 1; k <= 1024; k += 97) EXPECT_EQ(g_ReadCounts[k + 1], k % 50) << k;
  // The cubic term reaches the program: x^4, x^3, x^2, gain, offset.
  EXPECT_EQ(std::vector<double>(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5),
            (std::vector<double>{0, 2.5e-8, 0.0001, 1.5, -2.5}));
}

TEST_F(MorvilLibrary, AllRecordsIntoAPcfKeepEveryRecordInItsOwnPlace) {
  const std::string input = Fixture(kTeeth, "teeth.n42");
  // Each record alone into a new file: the record as the writer stores it.
  std::vector<std::string> alone;
  for (const char* record : {"1", "2"}) {
    const std::string out = folder / ("alone" + std::string(record) + ".pcf");
    ASSERT_EQ(Answer(Convert(input, record, out, "PCF"), "ErrorMessage"), "No errors found");
    const std::vector<std::string> records = PcfRecords(ReadFile(out));
    ASSERT_EQ(records.size(), 1u) << record;
    alone.push_back(records[0]);
  }
  ASSERT_NE(alone[0], alone[1]);

  const std::string all = folder / "all.pcf";
  const std::string answers = Convert(input, "ALL", all, "PCF");
  EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(answers, "TALMIR PCF Record Number for Saving"), "2");
  const std::vector<std::string> records = PcfRecords(ReadFile(all));
  EXPECT_EQ(records.size(), 2u);
  EXPECT_TRUE(records == alone);

  // One record into the existing file takes the place of its number, not a new one at the end.
  std::filesystem::copy_file(folder / "alone1.pcf", folder / "both.pcf");
  ASSERT_EQ(Answer(Convert(input, "2", folder / "both.pcf", "PCF"), "ErrorMessage"), "No errors found");
  ASSERT_EQ(Answer(Convert(input, "1", folder / "both.pcf", "PCF"), "ErrorMessage"), "No errors found");
  const std::vector<std::string> both = PcfRecords(ReadFile(folder / "both.pcf"));
  EXPECT_EQ(both.size(), 2u);
  EXPECT_TRUE(both == alone);
}

// Runs once, inside the program's append, with the file locked and before its bytes are written.
std::function<void(int fd)> g_InsideAppend;
ssize_t WriteAfterInsideAppend(int fd, const void* data, size_t bytes) {
  if (g_InsideAppend) {
    std::exchange(g_InsideAppend, nullptr)(fd);
  }
  return write(fd, data, bytes);
}

// Whether process `pid` waits for a file lock (a "->" line of /proc/locks).
bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  const std::string waiter = " " + std::to_string(pid) + " ";
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The library rewrites a PCF to add a record (it reads the file, rebuilds it and renames the copy
// over it) while the program appends a record to the same file: the library waits for the lock
// the program's append holds, then reads the file again, so both records are kept.
TEST_F(MorvilLibrary, APcfRewriteWaitsForTheProgramsAppendAndKeepsItsRecord) {
  const std::string input = Fixture(kTeeth, "teeth.n42");
  const std::string two = folder / "two.pcf";
  ASSERT_EQ(Answer(Convert(input, "ALL", two, "PCF"), "ErrorMessage"), "No errors found");
  const std::string twoBytes = ReadFile(two);
  const std::vector<std::string> alone = PcfRecords(twoBytes);
  ASSERT_EQ(alone.size(), 2u);
  const size_t slot = (twoBytes.size() - 256) / 2;
  const std::string secondSlot = twoBytes.substr(256 + slot, slot);
  // A three-record input whose third record goes to the end of a file of two.
  const std::string three = folder / "three.pcf";
  WriteFile(three, twoBytes + secondSlot);
  const std::string out = folder / "shared.pcf";
  WriteFile(out, twoBytes.substr(0, 256 + slot));  // record 1 only

  pid_t child = -1;
  g_InsideAppend = [&](int appendFd) {
    child = fork();
    if (child == 0) {
      close(appendFd);  // the lock is the program's, not this copy's
      const std::string answers = Convert(three, "3", out, "PCF");
      _exit(Answer(answers, "ErrorMessage") == "No errors found" ? 0 : 1);
    }
    // The library has either finished (it took no lock) or waits for this one.
    for (;;) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = -status - 1;  // reaped
        return;
      }
      if (WaitsForALock(child)) {
        return;
      }
      sched_yield();
    }
  };
  platform::SetAppendPieceWriter(WriteAfterInsideAppend);
  const bool appended = platform::AppendWholeFile(out, secondSlot);
  platform::SetAppendPieceWriter(nullptr);
  g_InsideAppend = nullptr;
  EXPECT_TRUE(appended);
  int status = 0;
  if (child > 0) {
    ASSERT_EQ(waitpid(child, &status, 0), child);
  } else {
    status = -(child + 1);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<std::string> records = PcfRecords(ReadFile(out));
  ASSERT_EQ(records.size(), 3u) << "a record said saved is missing";
  EXPECT_EQ(records[0], alone[0]);
  EXPECT_EQ(records[1], alone[1]);  // the program's, as it appended it
  EXPECT_EQ(records[2].size(), alone[1].size());
}

TEST_F(MorvilLibrary, APcfOutputPathHoldingAnotherFileIsLeftAlone) {
  const std::string chn = ReadFile(std::string(VANTOREL_FIXTURES) + "/" + kCave);
  std::string oneBlock(64 * 1024, 'A');  // one block per record, and no record whose channel count fits it
  oneBlock[0] = 1;
  oneBlock[1] = 0;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"a CHN file (first word 0xFFFF)", chn},
      {"a first word of 1", oneBlock},
      {"no blocks per record", std::string(2, '\0') + std::string(1022, 'x')},
      {"shorter than a header and a record", std::string("\x05\x00", 2) + std::string(300, ' ')},
      {"a negative channel count", std::string("\x02\x00", 2) + std::string(1022, '\xFF')},
      // One block per record and every record of no channels: 4,095 records that are no spectra.
      {"1 MB of zeros after a first word of 1", std::string("\x01\x00", 2) + std::string(1024 * 1024 - 2, '\0')},
      {"a record of no channels after a real one", OnePcfRecord(100) + std::string(768, '\0')},
  };
  const std::string input = Fixture(kCave, "input.chn");
  for (const Case& c : cases) {
    const std::string out = folder / "exist.pcf";
    WriteFile(out, c.bytes);
    const std::string answers = Convert(input, "1", out, "PCF");
    EXPECT_EQ(Answer(answers, "ErrorMessage"),
              "Could not save to file " + out + ": The file at the output path is not a PCF file")
        << c.name;
    const std::string after = ReadFile(out);
    EXPECT_TRUE(after == c.bytes) << c.name << ": " << after.size() << " bytes now";
  }
  // The library's own PCF stays one, also once a narrow record has taken the place of a wide one.
  const std::string own = folder / "own.pcf";
  const std::string narrow = Fixture(kCs137, "narrow.n42");
  for (const std::string& in : {input, narrow, narrow, input}) {
    EXPECT_EQ(Answer(Convert(in, "1", own, "PCF"), "ErrorMessage"), "No errors found") << in;
  }
  EXPECT_EQ(PcfRecords(ReadFile(own)).size(), 1u);
}

TEST_F(MorvilLibrary, AWorkFolderTheLibraryRefusesIsNeverUsed) {
  // The caller's own folder is refused (others may write in it), and so is the cache's
  // Temp/Morvil: a link to a folder holding a job.
  const std::string program = folder / "program";
  ASSERT_EQ(mkdir(program.c_str(), 0700), 0);
  ASSERT_EQ(chmod(program.c_str(), 0777), 0);
  const std::string caller = program + "/caller";
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  std::error_code linked;
  std::filesystem::create_hard_link(self, caller, linked);
  if (linked) {
    ASSERT_TRUE(std::filesystem::copy_file(self, caller));
  }
  const std::string target = folder / "target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((folder / "cache").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((folder / "cache/Temp").c_str(), 0700), 0);
  ASSERT_EQ(symlink(target.c_str(), (folder / "cache/Temp/Morvil").c_str()), 0);
  const std::string input = Fixture(kCs137, "input.n42");
  const std::string job = "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input + "\r\nRecordNumber=1\r\nSaveAsFileSpec=" +
                          target + "/out.spe\r\nSaveAsFileType=IaeaSpe\r\n";
  WriteFile(target + "/MorvilDll.ini", job);

  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "XDG_CACHE_HOME=", 15) != 0) environment.emplace_back(*e);
  }
  environment.push_back("XDG_CACHE_HOME=" + (folder / "cache"));
  environment.push_back("MORVIL_TEST_CALLER=1");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (folder / "shown.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(caller.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, caller.c_str(), &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // Refused for what it is (a link), not said to be missing.
  EXPECT_EQ(ReadFile(folder / "shown.txt"), "The folder " + (folder / "cache/Temp/Morvil/") +
                                                 " is not a private folder of yours (it is another user's, other users "
                                                 "may write it, or it is a link); no job is read from it\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(target)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"MorvilDll.ini"});
  EXPECT_EQ(ReadFile(target + "/MorvilDll.ini"), job);
  EXPECT_FALSE(std::filesystem::exists(program + "/Scratch3.txt"));
}

TEST_F(MorvilLibrary, NothingOfOneConversionReachesTheNext) {
  // A PCF record whose source text is LEAKSOURCE, converted first; then a CHN file into a PCF.
  std::string pcf(256, ' ');
  pcf[0] = 3;
  pcf[1] = 0;
  std::string record(768, '\0');
  record.replace(0, 180, std::string(180, ' '));
  record.replace(0, 5, "Title");
  record.replace(60, 10, "LEAKSOURCE");
  record.replace(180, 23, "01-Jan-2010 10:00:00.00");
  const float times[2] = {100.0f, 110.0f};
  std::memcpy(record.data() + 204, times, sizeof times);
  const int32_t channels = 128;
  std::memcpy(record.data() + 252, &channels, 4);
  for (int k = 0; k < channels; ++k) {
    const float count = static_cast<float>(k % 7);
    std::memcpy(record.data() + 256 + 4 * k, &count, 4);
  }
  const std::string leak = folder / "leak.pcf";
  WriteFile(leak, pcf + record);
  ASSERT_EQ(Answer(Convert(leak, "1", folder / "first.spe", "SPE"), "ErrorMessage"), "No errors found");

  const std::string out = folder / "second.pcf";
  ASSERT_EQ(Answer(Convert(Fixture(kCave, "cave.chn"), "1", out, "PCF"), "ErrorMessage"), "No errors found");
  const std::string written = ReadFile(out);
  ASSERT_GT(written.size(), 512u);
  EXPECT_EQ(written.find("LEAKSOURCE"), std::string::npos);
}

TEST_F(MorvilLibrary, AnN42FileWithoutASpectrumWritesNothing) {
  const std::string input = folder / "empty.n42";
  // A dose-rate measurement: an instrument, times and a dose rate, and no spectrum.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData xmlns=\"http://physics.nist.gov/"
                    "Divisions/Div846/Gp4/ANSIN4242/2005/ANSIN4242\">\r\n<Measurement>\r\n<InstrumentInformation>\r\n"
                    "<InstrumentType>Radiation Pager</InstrumentType>\r\n<InstrumentModel>Pager 1</InstrumentModel>\r\n"
                    "<InstrumentID>12345</InstrumentID>\r\n</InstrumentInformation>\r\n";
  for (int k = 0; k < 4; ++k) {
    xml += "<CountDoseData DetectorType=\"Gamma\">\r\n<StartTime>2010-03-04T10:2" + std::to_string(k) +
           ":30</StartTime>\r\n<SampleRealTime>PT60S</SampleRealTime>\r\n<DoseRate Units=\"uSv/h\">0.1" +
           std::to_string(k) + "</DoseRate>\r\n</CountDoseData>\r\n";
  }
  xml += "</Measurement>\r\n</N42InstrumentData>\r\n";
  ASSERT_GT(xml.size(), 512u);
  WriteFile(input, xml);
  for (const char* type : {"SPE", "CHN", "N42"}) {
    const std::string out = folder / ("out." + std::string(type));
    const std::string answers = Convert(input, "1", out, type);
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "Could not read Record 1 of " + input) << type;
    EXPECT_EQ(Answer(answers, "Successful read of spectrum"), "(absent)") << type;
    for (const char* extension : {".spe", ".chn", ".n42", ".SPE", ".CHN", ".N42"})
      EXPECT_FALSE(std::filesystem::exists(folder / ("out" + std::string(extension)))) << type << extension;
  }
}

TEST_F(MorvilLibrary, APortalFileOnlyTheOutsideConverterReadsIsAnsweredWhy) {
  for (const char* fixture :
       {"portal/specportal_raytheon_three_samples.n42", "fuzz/n42_specportal_thermo/three_samples.n42",
        "fuzz/n42_icd2_raytheon/three_blocks.n42", "fuzz/n42_icd2_canberra/two_by_two.n42",
        "fuzz/n42_icd1_portal/two_samples.n42"}) {
    const std::string input = Fixture(fixture, "portal.n42");
    for (const char* record : {"1", "ALL"}) {
      const std::string answers = Convert(input, record, folder / "portal-out.spe", "SPE");
      EXPECT_EQ(Answer(answers, "ErrorMessage"),
                "Could not read Record 1 of " + input +
                    ": a DNDO portal N42 file is converted by an outside converter program, which is not part of this "
                    "build")
          << fixture;
      EXPECT_FALSE(std::filesystem::exists(folder / "portal-out.spe")) << fixture;
    }
  }
}

TEST_F(MorvilLibrary, TheLibrarysOwnDetectiveSpcConvertsAgainAndClaimsNoAnalysis) {
  const std::string once = folder / "once.spc";
  ASSERT_EQ(Answer(Convert(Fixture(kCave, "cave.chn"), "1", once, "DetectiveExSpc"), "ErrorMessage"), "No errors found");
  const std::string twice = folder / "twice.spc";
  const std::string answers = Convert(once, "1", twice, "DetectiveExSpc");
  EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(answers, "Neutrons"), "0");
  ASSERT_TRUE(std::filesystem::exists(twice));
  EXPECT_EQ(ReadFile(twice).substr(1155, 45), "Neutron Count Rate = 0 cps\r\nTotal neutron cou");
}

TEST_F(MorvilLibrary, DetectiveSpcOutputHoldsNoExampleAnalysisOrReadings) {
  const std::string out = folder / "out.spc";
  ASSERT_EQ(Answer(Convert(Fixture(kCs137, "cs.n42"), "1", out, "DetectiveExSpc"), "ErrorMessage"), "No errors found");
  const std::string written = ReadFile(out);
  for (const char* claim : {"ID Report", "Neutron source present", "Found", "Suspect", "Top Lines", "Co-60", "Cs-137",
                            "State Of Health", "Gamma Dose Rate", "Battery"}) {
    EXPECT_EQ(written.find(claim), std::string::npos) << claim;
  }
  // The layout stays: the names the reader finds, and the neutron lines at their place.
  EXPECT_EQ(written.substr(256, 11), "DetectiveEX");
  EXPECT_EQ(written.substr(919, 4), "SN: ");
  EXPECT_EQ(written.substr(1155, 21), "Neutron Count Rate = ");
}

TEST_F(MorvilLibrary, ALossTheConversionKeepsIsToldInTheAnswers) {
  const std::string cave = ReadFile(std::string(VANTOREL_FIXTURES) + "/" + kCave);
  WriteFile(folder / "cut.chn", cave.substr(0, 32 + 4 * 10000));
  // A PCF record of 1024 channels holding 400; an SPE whose range names 1024 channels holding
  // 410; an N42 file cut inside its channel data.
  WriteFile(folder / "cut.pcf", OnePcfRecord(1024).substr(0, 512 + 4 * 400));
  std::string spe = "$SPEC_ID:\r\ncut\r\n$MEAS_TIM:\r\n100 120\r\n$DATE_MEA:\r\n03/04/2010 10:20:30\r\n$DATA:\r\n0 1023\r\n";
  for (int k = 0; k < 410; ++k) spe += std::to_string(k % 9) + "\r\n";
  WriteFile(folder / "cut.spe", spe);
  const std::string n42 = ReadFile(std::string(VANTOREL_FIXTURES) + "/" + kCs137);
  WriteFile(folder / "cut.n42", n42.substr(0, n42.find("<ChannelData") + 1500));
  struct Case {
    std::string input;
    const char* record;
    const char* type;
    const char* warning;
    const char* recordRead;
  };
  const Case cases[] = {
      {Fixture(kCave, "cave.chn"), "1", "GR135",
       "The count of channel 1024 (337) was written as 0: a GR-135 DAT file keeps no count there. Only the first 1024 of the spectrum's 16384 channels were written: a GR-135 file holds 1024 channels. The "
       "spectrum has no neutron count: a GR-135 DAT file cannot say so, and the values written in their place are "
       "not readings. The source's title was not written: a GR-135 DAT file has no place for it.",
       "1"},
      {folder / "cut.chn", "1", "SPE", "The file ends early: 6384 of its 16384 channels are missing and were read as 0.",
       "1"},
      {Fixture(kTeeth, "teeth.n42"), "0", "SPE", "There is no record number 0: record 1 was read instead.", "1"},
      {folder / "teeth.n42", "-3", "SPE", "There is no record number -3: record 1 was read instead.", "1"},
      {folder / "cut.pcf", "1", "SPE", "The file ends early: 624 of its 1024 channels are missing and were read as 0.",
       "1"},
      {folder / "cut.spe", "1", "CHN",
       "The file ends early: 614 of its 1024 channels are missing. The count of channel 410 (4) was written as 0: an "
       "ORTEC CHN file keeps no count there.",
       "1"},
      {folder / "cut.n42", "1", "SPE",
       "The file ends early: the spectrum stops after 314 channels, and the rest of it is missing. The spectrum has "
       "no date: an IAEA SPE file cannot say so, and the values written in their place are not readings.",
       "1"},
  };
  for (const Case& c : cases) {
    const std::string answers = Convert(c.input, c.record, folder / "out.dat", c.type);
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << c.warning;
    EXPECT_EQ(Answer(answers, "Warning"), c.warning);
    EXPECT_EQ(Answer(answers, "Record number of this spectrum in the parent file"), c.recordRead) << c.warning;
  }
}

TEST_F(MorvilLibrary, AValueTheOutputCannotHoldIsRefusedByNameAndTheJobStillAnswers) {
  morvil_fixtures::NucSafeFile file;
  file.grossCounts = "99999999999999999999999";
  const std::string input = folder / "huge.xml";
  WriteFile(input, morvil_fixtures::NucSafeXml(file));
  const std::pair<const char*, const char*> cases[] = {
      {"SPE", "the neutron count 1E23"},
      {"DetectiveExSpc", "the neutron count rate 3.33333333333333E21"},  // over 30 s
      {"TalmirAsc", "the neutron count 1E23"},
  };
  for (const auto& [type, named] : cases) {
    const std::string out = folder / "huge.out";
    const std::string answers = Convert(input, "1", out, type);
    const std::string written = Answer(answers, "SaveAsFileSpec");
    EXPECT_EQ(Answer(answers, "ErrorMessage"),
              "Could not save to file " + written + ": " + named + " is more than the file can hold")
        << type;
    // The answer is text: it holds the count whole.
    EXPECT_EQ(Answer(answers, "Neutrons"), "99999999999999991611392") << type;
    EXPECT_EQ(Answer(answers, "Successful read of spectrum"), "Yes") << type;
    EXPECT_FALSE(std::filesystem::exists(written)) << type;
  }
}

// An SPE file of `channels` counts (k % 9 + 1), live and real time and a date, the count of
// channel 11 `value`.
std::string SpeWithCount(int channels, const std::string& value, const std::string& real = "120") {
  std::string spe = "$SPEC_ID:\r\nlimits\r\n$MEAS_TIM:\r\n100 " + real +
                    "\r\n$DATE_MEA:\r\n03/04/2010 10:20:30\r\n$DATA:\r\n0 " + std::to_string(channels - 1) + "\r\n";
  for (int k = 1; k <= channels; ++k) spe += (k == 11 ? value : std::to_string(k % 9 + 1)) + "\r\n";
  return spe;
}

TEST_F(MorvilLibrary, EveryLimitAWriterHoldsAValueToIsNamed) {
  auto clamped = [](const char* range) {
    return "1 channel count(s) outside " + std::string(range) +
           " could not be stored and were written as the nearest limit.";
  };
  const std::string int32 = clamped("-2147483648 to 2147483647"), uint32 = clamped("0 to 4294967295");
  struct Case {
    const char* value;
    const char* type;
    std::string named;
    double written;  // channel 11 as it reads back
  } cases[] = {
      {"3000000000", "AccuspecDat", int32, 2147483647.0},
      {"1e15", "AccuspecDat", int32, 2147483647.0},
      {"-3000000000", "AccuspecDat", int32, -2147483648.0},
      {"3000000000", "DetectiveExSpc", int32, 2147483647.0},
      {"1e15", "CHN", uint32, 4294967295.0},
      {"-5", "CHN", uint32, 0.0},
      {"70000", "GR135", clamped("0 to 65535"), 65535.0},
  };
  for (const Case& c : cases) {
    WriteFile(folder / "limits.spe", SpeWithCount(1024, c.value));
    const std::string answers = Convert(folder / "limits.spe", "1", folder / "out.x", c.type);
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << c.type << " " << c.value;
    EXPECT_NE(Answer(answers, "Warning").find(c.named), std::string::npos) << c.type << " " << c.value << ": "
                                                                            << Answer(answers, "Warning");
    ASSERT_EQ(Answer(Convert(Answer(answers, "SaveAsFileSpec"), "1", folder / "back.pcf", "PCF"), "ErrorMessage"),
              "No errors found")
        << c.type;
    EXPECT_EQ(PcfCounts(ReadFile(folder / "back.pcf"), 0).at(10), static_cast<float>(c.written))
        << c.type << " " << c.value;
  }
  // A real time beyond GR-130's word of seconds.
  WriteFile(folder / "long.spe", SpeWithCount(256, "5", "70000"));
  EXPECT_NE(Answer(Convert(folder / "long.spe", "1", folder / "out.dat", "GR130"), "Warning")
                .find("The real time 70000 s was written as 65535 s: a GR-130 DAT file holds 0 to 65535 s."),
            std::string::npos);
}

TEST_F(MorvilLibrary, WhatAWriterWritesItsReaderReadsOrTheSaveSaysWhyNot) {
  // 89 channels, from a PCF record (its reader takes any number of channels).
  WriteFile(folder / "narrow.pcf", OnePcfRecord(89));
  for (const char* type : {"SPE", "TalmirAsc", "CHN", "ChnTabVal", "ExcelCsv", "AccuspecDat", "DetectiveExSpc",
                           "TessanSp", "PCF", "N42", "GR135"}) {
    const std::string answers = Convert(folder / "narrow.pcf", "1", folder / "narrow-out.x", type);
    const std::string written = Answer(answers, "SaveAsFileSpec");
    if (Answer(answers, "ErrorMessage") == "No errors found") {
      EXPECT_EQ(Answer(Convert(written, "1", folder / "back.pcf", "PCF"), "ErrorMessage"), "No errors found") << type;
      std::filesystem::remove(folder / "back.pcf");
    } else {
      EXPECT_EQ(Answer(answers, "ErrorMessage").rfind(
                    "Could not save to file " + written + ": the spectrum has 89 channels, and the library reads ", 0),
                0u)
          << type << ": " << Answer(answers, "ErrorMessage");
      EXPECT_FALSE(std::filesystem::exists(written)) << type;
    }
  }
  // A count at the largest value a file may hold: its float lies just past it, and what is written of
  // it must read back as that float.
  for (const char* value : {"1e30", "-1e30"}) {
    WriteFile(folder / "largest.spe", SpeWithCount(1024, value));
    for (const char* type : {"SPE", "TalmirAsc", "ChnTabVal", "ExcelCsv", "TessanSp", "N42", "TARGETSPC", "PCF"}) {
      // A fresh output each time: ASC, N42 and PCF outputs take records into a file already there.
      for (const char* extension : {".asc", ".n42", ".pcf"})
        std::filesystem::remove(folder / ("largest-out" + std::string(extension)));
      std::filesystem::remove(folder / "back.pcf");
      const std::string answers = Convert(folder / "largest.spe", "1", folder / "largest-out.x", type);
      ASSERT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << type << " " << value;
      const std::string back = Convert(Answer(answers, "SaveAsFileSpec"), "1", folder / "back.pcf", "PCF");
      ASSERT_EQ(Answer(back, "ErrorMessage"), "No errors found") << type << " " << value;
      EXPECT_EQ(PcfCounts(ReadFile(folder / "back.pcf"), 0).at(10), std::stof(value)) << type;
    }
  }
}

// An output without write permission is refused with the reason and left as it was, one record
// or all of them.
TEST_F(MorvilLibrary, AReadOnlyOutputIsRefusedWithItsReasonAndLeftAsItWas) {
  const std::string input = Fixture(kTeeth, "teeth.n42");
  const struct {
    const char* type;
    const char* record;
    const char* file;
  } cases[] = {{"SPE", "1", "kept.spe"},      {"CHN", "1", "kept.chn"},      {"PCF", "1", "one.pcf"},
               {"PCF", "ALL", "all.pcf"},     {"N42", "ALL", "all.n42"},     {"TalmirAsc", "ALL", "all.asc"}};
  for (const auto& c : cases) {
    const std::string out = folder / c.file;
    WriteFile(out, "kept");
    ASSERT_EQ(chmod(out.c_str(), 0444), 0);
    const std::string error = Answer(Convert(input, c.record, out, c.type), "ErrorMessage");
    EXPECT_EQ(error, "Could not save to file " + out + ": The file is read-only; it was left as it was")
        << c.type << " " << c.record;
    EXPECT_EQ(ReadFile(out), "kept") << c.type << " " << c.record;
  }
}

TEST_F(MorvilLibrary, AFailedSaveIsAnsweredBesideARecordPastTheCount) {
  const std::string out = folder / "missing/out.spe";
  const std::string answers = Convert(Fixture(kTeeth, "teeth.n42"), "3", out, "SPE");
  EXPECT_EQ(Answer(answers, "ErrorMessage"),
            "Could not save to file " + out + ": No such file or directory" +
                ". Requested record number 3 exceeded the number of records 2. Last record was read instead.");
  EXPECT_EQ(Answer(answers, "Record number of this spectrum in the parent file"), "2");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(MorvilLibrary, ARecordWithoutChannelsIsNotReadAndNothingIsWritten) {
  const std::string n42 = ReadFile(std::string(VANTOREL_FIXTURES) + "/" + kCs137);
  const size_t open = n42.find('>', n42.find("<ChannelData")) + 1;
  const size_t close = n42.find("</ChannelData>");
  ASSERT_LT(open, close);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty.n42", n42.substr(0, open) + n42.substr(close)},
      {"words.n42", n42.substr(0, open) + " no counts here " + n42.substr(close)},
      {"none.pcf", OnePcfRecord(0) + std::string(512, '\0')},
  };
  for (const Case& c : cases) {
    const std::string input = folder / c.name;
    WriteFile(input, c.bytes);
    for (const char* type : {"SPE", "CHN", "PCF", "ExcelCsv"}) {
      const std::string answers = Convert(input, "1", folder / "out.x", type);
      EXPECT_EQ(Answer(answers, "ErrorMessage"), "Could not read Record 1 of " + input) << c.name << type;
      EXPECT_EQ(Answer(answers, "Successful read of spectrum"), "(absent)") << c.name << type;
      for (const char* extension : {".spe", ".chn", ".pcf", ".csv"})
        EXPECT_FALSE(std::filesystem::exists(folder / ("out" + std::string(extension)))) << c.name << extension;
    }
  }
}

TEST_F(MorvilLibrary, ARecordReplacedInAPcfIsAnswered) {
  std::string tka = "100.5\r\n110.5\r\n";
  for (int k = 0; k < 1024; ++k) tka += std::to_string(k % 13) + "\r\n";
  WriteFile(folder / "labr.tka", tka);
  const std::string out = folder / "collected.pcf";
  const std::string inputs[] = {Fixture(kCs137, "cs.n42"), Fixture("n42/VABCD_M001_Co60.n42", "co.n42"),
                                folder / "labr.tka"};
  for (size_t k = 0; k < 3; ++k) {
    const std::string answers = Convert(inputs[k], "1", out, "PCF");
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << inputs[k];
    // None of the three is dated or has neutrons: the PCF layout always holds a date and a neutron
    // count, and the answer says so.
    const std::string undated =
        "The spectrum has no date and no neutron count: a TALMIR PCF file cannot say so, and the values written in "
        "their place are not readings.";
    EXPECT_EQ(Answer(answers, "Warning"),
              k == 0 ? undated : "Record 1 already in " + out + " was replaced. " + undated)
        << inputs[k];
  }
  EXPECT_EQ(PcfRecords(ReadFile(out)).size(), 1u);

  // Every record of "ALL" into a file that holds them already: each replacement is told.
  const std::string teeth = Fixture(kTeeth, "teeth.n42");
  const std::string both = folder / "both.pcf";
  const std::string noNeutrons =
      "The spectrum has no neutron count: a TALMIR PCF file cannot say so, and the values written in their place are "
      "not readings.";
  EXPECT_EQ(Answer(Convert(teeth, "ALL", both, "PCF"), "Warning"), noNeutrons + " " + noNeutrons);
  const std::string again = Convert(teeth, "ALL", both, "PCF");
  EXPECT_EQ(Answer(again, "Warning"), "Record 1 already in " + both + " was replaced. " + noNeutrons +
                                          " Record 2 already in " + both + " was replaced. " + noNeutrons);
  EXPECT_EQ(PcfRecords(ReadFile(both)).size(), 2u);
}

TEST_F(MorvilLibrary, ACubicCalibrationTermIsWrittenOrItsLossAnswered) {
  const std::string cs = Fixture(kCs137, "cs.n42");
  auto coefficients = [](const std::string& xml) {
    const size_t open = xml.find("<Coefficients>");
    const std::string text = xml.substr(open + 14, xml.find("</Coefficients>") - open - 14);
    std::vector<double> values;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find(' ', at), text.size());
      if (end > at) values.push_back(std::strtod(text.substr(at, end - at).c_str(), nullptr));
      at = end + 1;
    }
    return values;
  };
  // The N42 coefficient list holds it; a calibration without one is written as before.
  ASSERT_EQ(Answer(Convert(cs, "1", folder / "cs-out.n42", "N42"), "Warning"), "None");
  const std::vector<double> written = coefficients(ReadFile(folder / "cs-out.n42"));
  ASSERT_EQ(written.size(), 4u);
  EXPECT_NEAR(written[3], 1.47518247e-7, 1e-15);
  ASSERT_EQ(Answer(Convert(Fixture(kCave, "cave.chn"), "1", folder / "cave.n42", "N42"), "Warning"), "None");
  EXPECT_EQ(coefficients(ReadFile(folder / "cave.n42")).size(), 3u);

  const std::pair<const char*, const char*> dropping[] = {
      {"CHN", "an ORTEC CHN"},
      {"GR135", "a GR-135 DAT"},
      {"AccuspecDat", "an Accuspec DAT"},
      {"DetectiveExSpc", "a DetectiveEX SPC"},
  };
  for (const auto& [type, format] : dropping) {
    const std::string answers = Convert(cs, "1", folder / "dropped.x", type);
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << type;
    // First (the undated sample's GR-135 file also says it has no date).
    EXPECT_EQ(Answer(answers, "Warning")
                  .rfind("The energy calibration's cubic term 1.47518247E-7 was not written: " + std::string(format) +
                             " file holds only the offset, gain and quadratic terms.",
                         0),
              0u)
        << type << " " << Answer(answers, "Warning");
  }
  // The identiFINDER layout has a place for it.
  const std::string identifinder = Convert(cs, "1", folder / "cs-out.spc", "TARGETSPC");
  ASSERT_EQ(Answer(identifinder, "Warning"), "None") << identifinder;
  EXPECT_NE(ReadFile(folder / "cs-out.spc").find("CalibCoeff   : a=1.475182470E-007 b="), std::string::npos)
      << ReadFile(folder / "cs-out.spc").substr(0, 800);
}

TEST_F(MorvilLibrary, DetectiveSpcOutputCarriesTheSourcesReadingsOnly) {
  // A real instrument's file names its serial number, times and start.
  const std::string cnf = Fixture(kBdf, "bdf.cnf");
  const std::string serial = Answer(Convert(cnf, "1", folder / "source.spe", "SPE"), "SerialNumber");
  ASSERT_EQ(serial, "13000106");
  ASSERT_EQ(Answer(Convert(cnf, "1", folder / "out.spc", "DetectiveExSpc"), "ErrorMessage"), "No errors found");
  const std::string spc = ReadFile(folder / "out.spc");
  EXPECT_EQ(Answer(Convert(folder / "out.spc", "1", folder / "back.spe", "SPE"), "SerialNumber"), serial);
  EXPECT_EQ(spc.substr(919, 4 + serial.size() + 2), "SN: " + serial + "\r\n");
  // Its own times (18,296.71 s live, 18,327.16 s real, whole seconds) and start, 24 July 2009 10:22:46.
  EXPECT_EQ(spc.substr(300, 18), "18297   " + std::string(2, '\0') + "18327   ");
  EXPECT_EQ(spc.substr(348, 36), "24-Jul-09110:22:4624-Jul-09110:22:46");
  EXPECT_EQ(spc.substr(13 * 128 + 118, 8), serial);

  // A source without a serial number, times or date of its own leaves those fields blank.
  std::string plain = "$SPEC_ID:\r\nno readings\r\n$DATA:\r\n0 511\r\n";
  for (int k = 0; k < 512; ++k) plain += std::to_string(k % 9) + "\r\n";
  WriteFile(folder / "plain.spe", plain);
  ASSERT_EQ(Answer(Convert(folder / "plain.spe", "1", folder / "plain.spc", "DetectiveExSpc"), "ErrorMessage"),
            "No errors found");
  const std::string blank = ReadFile(folder / "plain.spc");
  EXPECT_EQ(Answer(Convert(folder / "plain.spc", "1", folder / "plain-back.spe", "SPE"), "SerialNumber"),
            "not available");
  EXPECT_EQ(blank.substr(919, 6), "SN: \r\n");
  EXPECT_EQ(blank.substr(300, 18), std::string(8, ' ') + std::string(2, '\0') + std::string(8, ' '));
  EXPECT_EQ(blank.substr(348, 36), std::string(36, ' '));
  EXPECT_EQ(blank.substr(13 * 128 + 118, 8), std::string(8, ' '));
  for (const char* reading : {"502", "959", "1013", "25-JAN-08", "DETC-302", "SMART", "Normal"}) {
    EXPECT_EQ(blank.find(reading), std::string::npos) << reading;
  }
}

TEST_F(MorvilLibrary, AnAccuspecTimeRoundedToNothingIsAnsweredAndReadsBack) {
  std::string plain = "$SPEC_ID:\r\nno times\r\n$DATA:\r\n0 511\r\n";
  for (int k = 0; k < 512; ++k) plain += std::to_string(k % 9) + "\r\n";
  WriteFile(folder / "plain.spe", plain);
  const std::string answers = Convert(folder / "plain.spe", "1", folder / "short.dat", "AccuspecDat");
  EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(answers, "Warning"),
            "The live time of 0.02 s was written as 0 s: an Accuspec DAT file holds whole seconds. The real time of "
            "0.02 s was written as 0 s: an Accuspec DAT file holds whole seconds.");
  const std::string back = Convert(folder / "short.dat", "1", folder / "back.spe", "SPE");
  EXPECT_EQ(Answer(back, "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(back, "Successful read of spectrum"), "Yes");
  EXPECT_EQ(Answer(back, "Live time read successfully from the original file"),
            "No (a default value is provided instead)");
  EXPECT_NE(ReadFile(folder / "back.spe").find("$DATA:\r\n1 512\r\n"), std::string::npos);
}

TEST_F(MorvilLibrary, AllRecordsOfAWholeFileSpectrumAreReadOnceAndWrittenAsOneByOne) {
  // Three MPT records and 5 bytes more: the reader warns of the size each time it reads the file.
  const std::string input = folder / "vector.mpt";
  WriteFile(input, MptFile(3, 5));
  const std::string one = folder / "one.n42";
  for (const char* record : {"1", "2", "3"}) {
    ASSERT_EQ(Answer(Convert(input, record, one, "N42"), "ErrorMessage"), "No errors found") << record;
  }
  g_HostMessages.clear();
  const std::string all = folder / "all.n42";
  const std::string answers = Convert(input, "ALL", all, "N42");
  EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(answers, "Record number of this spectrum in the parent file"), "3");
  ASSERT_EQ(g_HostMessages.size(), 1u);
  EXPECT_EQ(g_HostMessages[0].first, "Invalid file size for MPT");
  const std::string written = ReadFile(all);
  EXPECT_TRUE(written == ReadFile(one)) << written.size() << " bytes against " << ReadFile(one).size();

  // Into a file that cannot be saved: the answer says so, and nothing is left behind.
  const std::string unsaved = folder / "missing/all.n42";
  EXPECT_EQ(Answer(Convert(input, "ALL", unsaved, "N42"), "ErrorMessage"),
            "Could not save to file " + unsaved + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(unsaved));
}

TEST_F(MorvilLibrary, AllRecordsOfEveryMultiRecordLayoutComeFromOneReadOfTheInput) {
  struct Case {
    const char* fixture;  // under morvil/multi, or "" for a file made here
    const char* name;
    int records;
  } cases[] = {
      {"", "vector.mpt", 3},
      {"three.pcf", "portal.pcf", 3},
      {"", "teeth.n42", 2},
      {"three.dat", "survey.dat", 3},
      {"three-aram.xml", "portal.xml", 4},
      {"three.asc", "records.asc", 3},
      {"three.pcc", "records.pcc", 3},
      {"three-tk2.txt", "tk2.txt", 3},
      {"three-identifinder.spc", "identifinder.spc", 3},
      {"three-columns.csv", "columns.csv", 3},
      {"three-exploranium.txt", "exploranium.txt", 3},
      {"three-pagerx.txt", "pagerx.txt", 3},
      {"three-pfpa.bin", "portal.bin", 3},
      {"three-ranger.txt", "ranger.txt", 3},
      {"three-gr460.spc", "survey.spc", 3},
  };
  for (const Case& c : cases) {
    std::string input = folder / c.name;
    if (std::string(c.name) == "vector.mpt") WriteFile(input, MptFile(3));
    if (std::string(c.name) == "teeth.n42") input = Fixture(kTeeth, c.name);
    if (*c.fixture) input = Fixture(std::string("morvil/multi/") + c.fixture, c.name);
    const std::string output = folder / "all.pcf";
    std::filesystem::remove(output);
    std::string answers;
    const int opens = OpensDuring(input, [&] { answers = Convert(input, "ALL", output, "PCF"); });
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << c.name;
    EXPECT_EQ(Answer(answers, "Number of spectral records in the parent file"), std::to_string(c.records)) << c.name;
    EXPECT_EQ(PcfRecords(ReadFile(output)).size(), static_cast<size_t>(c.records)) << c.name;
    // The job reads the file once and takes every record from what it read.
    EXPECT_EQ(opens, 1) << c.name;
  }
}

// An SPE file of `channels` counts (k % 9) and nothing else, or with a calibration.
std::string PlainSpe(int channels, const std::string& calibration = "") {
  std::string spe = "$SPEC_ID:\r\nno readings\r\n$DATA:\r\n0 " + std::to_string(channels - 1) + "\r\n";
  for (int k = 0; k < channels; ++k) spe += std::to_string(k % 9) + "\r\n";
  if (!calibration.empty()) spe += "$MCA_CAL:\r\n3\r\n" + calibration + "\r\n";
  return spe;
}

TEST_F(MorvilLibrary, AnOutputCarriesNoReadingTheSourceLacked) {
  struct Case {
    const char* type;
    const char* name;
    int channels;
  } cases[] = {
      {"GR130", "out.dat", 256},         {"GR135", "out.dat", 1024},        {"DetectiveExSpc", "out.spc", 1024},
      {"TARGETSPC", "out.spc", 1024},    {"AccuspecDat", "out.dat", 1024},
  };
  for (const Case& c : cases) {
    // Without a serial number, a date or a calibration: none of them reads back as real.
    WriteFile(folder / "plain.spe", PlainSpe(c.channels));
    const std::string written = Convert(folder / "plain.spe", "1", folder / c.name, c.type);
    ASSERT_EQ(Answer(written, "ErrorMessage"), "No errors found") << c.type;
    const std::string back = Convert(folder / c.name, "1", folder / "back.spe", "SPE");
    EXPECT_EQ(Answer(back, "SerialNumber"), "not available") << c.type;
    // No date, or (a layout that cannot say so) the write's warning naming it.
    EXPECT_TRUE(Answer(back, "Date and time of acquisition read successfully from the original file") ==
                    "No (a default value is provided instead)" ||
                Answer(written, "Warning").find("The spectrum has no date: a GR-13") != std::string::npos)
        << c.type << " " << Answer(written, "Warning");
    // No calibration, or the reader's default with its warning.
    const bool calibrated = ReadFile(folder / "back.spe").find("$MCA_CAL:") != std::string::npos;
    EXPECT_TRUE(!calibrated || Answer(back, "Warning").find("Default GR") != std::string::npos)
        << c.type << " " << Answer(back, "Warning");

    // With a calibration: the source's, not a template's.
    WriteFile(folder / "calibrated.spe", PlainSpe(c.channels, "-4.5 2.75 0.0002"));
    ASSERT_EQ(Answer(Convert(folder / "calibrated.spe", "1", folder / c.name, c.type), "ErrorMessage"),
              "No errors found")
        << c.type;
    Convert(folder / c.name, "1", folder / "back.spe", "SPE");
    EXPECT_NE(ReadFile(folder / "back.spe").find("$MCA_CAL:\r\n3\r\n-4.5"), std::string::npos) << c.type;
  }
  // A real serial goes into the GR layouts' word when it fits, and its loss is answered when not.
  const std::string cnf = Fixture(kBdf, "bdf.cnf");
  const std::string written = Convert(cnf, "1", folder / "bdf.dat", "GR135");
  EXPECT_NE(Answer(written, "Warning").find("The serial number 13000106 was not written: a GR-135 file holds"),
            std::string::npos)
      << Answer(written, "Warning");
  EXPECT_EQ(Answer(Convert(folder / "bdf.dat", "1", folder / "back.spe", "SPE"), "SerialNumber"), "not available");
}

TEST_F(MorvilLibrary, WhatALayoutCannotHoldIsNamedAndWhatItCanIsKept) {
  // A real instrument's file: serial number, calibration, times, date and title, no neutrons; its
  // times are not whole hundredths, and its last channel holds counts.
  const std::string cnf = Fixture(kBdf, "bdf.cnf");
  const std::string everything = "serial number, energy calibration, live and real times, date and time and title";
  const std::string times = "The live and real times 18296.7109375 s and 18327.16015625 s were not written exactly: ";
  const std::string noNeutrons = "The spectrum has no neutron count: a TALMIR ";
  const std::pair<const char*, std::string> cases[] = {
      {"CHN", times + "an ORTEC CHN file holds times in steps of 0.02 s. The count of channel 1024 (2) was written as "
                      "0: an ORTEC CHN file keeps no count there. The source's serial number was not written: an "
                      "ORTEC CHN file has no place for it."},
      {"N42", "The source's serial number was not written: an N42 XML file has no place for it."},
      {"TalmirAsc", noNeutrons + "ASC file cannot say so, and the values written in their place are not readings. "
                                 "The source's serial number and energy calibration were not written: a TALMIR ASC "
                                 "file has no place for them."},
      {"ChnTabVal", "The source's " + everything + " were not written: a Channel-tab-value file has no place for them."},
      {"ExcelCsv", "The source's " + everything + " were not written: an Excel CSV file has no place for them."},
      {"TessanSp", "The source's " + everything + " were not written: a Tessan SP file has no place for them."},
      {"AccuspecDat", times + "an Accuspec DAT file holds times in steps of 1 s. The source's serial number was not "
                              "written: an Accuspec DAT file has no place for it."},
      {"TARGETSPC", times + "an IdentiFinder SPC file holds times in steps of 0.001 s. The source's serial number was "
                            "not written: an IdentiFinder SPC file has no place for it."},
      {"PCF", noNeutrons + "PCF file cannot say so, and the values written in their place are not readings."},
      {"DetectiveExSpc",
       "The count of channel 1024 (2) was written as 0: a DetectiveEX SPC file keeps no count there. The spectrum has "
       "no neutron count: a DetectiveEX SPC file cannot say so, and the values written in their place are not "
       "readings."},
  };
  for (const auto& [type, warning] : cases) {
    std::filesystem::remove(folder / "out.x");
    const std::string answers = Convert(cnf, "1", folder / "out.x", type);
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << type;
    EXPECT_EQ(Answer(answers, "Warning"), warning) << type;
  }
  // The PCF layout keeps the serial number, and its reader reads it back.
  Convert(cnf, "1", folder / "serial.pcf", "PCF");
  EXPECT_EQ(Answer(Convert(folder / "serial.pcf", "1", folder / "back.spe", "SPE"), "SerialNumber"), "13000106");
  // A date or times the source lacked, which a layout writes all the same, are answered.
  WriteFile(folder / "undated.spe", PlainSpe(1024));
  for (const char* type : {"CHN", "SPE", "PCF", "TalmirAsc"}) {
    EXPECT_NE(Answer(Convert(folder / "undated.spe", "1", folder / "written.x", type), "Warning")
                  .find("The spectrum has no date" + std::string(type[0] == 'P' || type[0] == 'T' ? ", " : " and ") +
                        "no live and real times"),
              std::string::npos)
        << type << " " << Answer(Convert(folder / "undated.spe", "1", folder / "written.x", type), "Warning");
  }
  EXPECT_EQ(Answer(Convert(folder / "undated.spe", "1", folder / "written.x", "N42"), "Warning"), "None");

  // A lost field of its own is named in the plural where it is one.
  const std::string tka = folder / "plain.tka";
  std::string counts = "100\r\n120\r\n";
  for (int k = 3; k <= 256; ++k) counts += std::to_string(k % 9 + 1) + "\r\n";
  WriteFile(tka, counts);
  EXPECT_EQ(Answer(Convert(tka, "1", folder / "out.x", "ExcelCsv"), "Warning"),
            "The source's live and real times were not written: an Excel CSV file has no place for them.");

  // A neutron count (1e12) the layouts without a place for it name, and GR-135 cannot hold whole.
  WriteFile(folder / "neutrons.spe", PlainSpe(1024) + "$MORVIL:\r\nNeutrons: 1000000000000\r\n");
  for (const char* type : {"N42", "CHN", "ExcelCsv", "TessanSp", "AccuspecDat"}) {
    const std::string answers = Convert(folder / "neutrons.spe", "1", folder / "out.x", type);
    EXPECT_NE(Answer(answers, "Warning").find("neutron counts"), std::string::npos) << type << Answer(answers, "Warning");
  }
  EXPECT_NE(Answer(Convert(folder / "neutrons.spe", "1", folder / "n.dat", "GR135"), "Warning")
                .find("The neutron count 1000000000000 was written as 32767: a GR-135 file holds 0 to 32767."),
            std::string::npos);
  // Channels GR-135 holds beyond a shorter spectrum's, and a title longer than CHN holds, are named.
  WriteFile(folder / "short.spe", PlainSpe(512));
  const std::string padded = Answer(Convert(folder / "short.spe", "1", folder / "short.dat", "GR135"), "Warning");
  EXPECT_NE(padded.find("The spectrum's 512 channels were written as 1024, channels 513 to 1024 as 0: a GR-135 file "
                        "holds 1024 channels."),
            std::string::npos)
      << padded;
  // Channel 512 is kept, and reads back; only channel 2 is written as 0.
  EXPECT_NE(padded.find("The count of channel 2 (1) was written as 0: a GR-135 DAT file keeps no count there."),
            std::string::npos)
      << padded;
  std::string titled = PlainSpe(1024);
  titled.replace(titled.find("no readings"), 11, std::string(70, 't'));
  WriteFile(folder / "titled.spe", titled);
  const std::string cutTitle = Answer(Convert(folder / "titled.spe", "1", folder / "titled.chn", "CHN"), "Warning");
  EXPECT_NE(cutTitle.find("The title was cut from 70 to its first 63 characters: a CHN file holds 63."), std::string::npos)
      << cutTitle;

  // The identiFINDER layout's cubic term is read back.
  const std::string cs = Fixture(kCs137, "cs.n42");
  Convert(cs, "1", folder / "cs.spc", "TARGETSPC");
  Convert(folder / "cs.spc", "1", folder / "cs-back.spe", "SPE");
  EXPECT_NE(ReadFile(folder / "cs-back.spe").find("$MCA_CAL:\r\n4\r\n"), std::string::npos);

  // A CNF file cut short says so.
  const std::string whole = ReadFile(Fixture("cnf/BeGe.CNF", "bege.cnf"));
  WriteFile(folder / "cut.cnf", whole.substr(0, whole.size() * 6 / 10));
  const std::string cut = Convert(folder / "cut.cnf", "1", folder / "cut.spe", "SPE");
  EXPECT_NE(Answer(cut, "Warning").find("The file ends early: "), std::string::npos) << Answer(cut, "Warning");

  // An ASC output is added to an ASC file only.
  const std::string chn = Fixture(kCave, "cave.asc");
  const std::string before = ReadFile(chn);
  EXPECT_EQ(Answer(Convert(cnf, "1", chn, "TalmirAsc"), "ErrorMessage"),
            "Could not save to file " + chn + ": The file at the output path is not an ASC file");
  EXPECT_TRUE(ReadFile(chn) == before);
  Convert(cnf, "1", folder / "two.asc", "TalmirAsc");
  ASSERT_EQ(Answer(Convert(cnf, "1", folder / "two.asc", "TalmirAsc"), "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(Convert(folder / "two.asc", "1", folder / "back.spe", "SPE"), "Number of spectral records in the parent file"),
            "2");
}

TEST_F(MorvilLibrary, AllRecordsOfAFileOfMoreThan99999RecordsAreConverted) {
  // 100,005 PCF records of one channel each.
  constexpr int kRecords = 100005;
  std::string pcf = OnePcfRecord(1);
  const std::string record = pcf.substr(256);
  pcf.reserve(256 + record.size() * kRecords);
  for (int r = 1; r < kRecords; ++r) pcf += record;
  WriteFile(folder / "many.pcf", pcf);
  const std::string answers = Convert(folder / "many.pcf", "ALL", folder / "all.pcf", "PCF");
  EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(answers, "Record number of this spectrum in the parent file"), "100005");
  EXPECT_EQ(PcfRecords(ReadFile(folder / "all.pcf")).size(), static_cast<size_t>(kRecords));
}

TEST_F(MorvilLibrary, AnN42StartKeepsItsFractionAndWritesItsZoneAsADateTime) {
  const std::pair<const char*, const char*> cases[] = {
      {"2009-07-24T10:22:46.25-0400", "2009-07-24T10:22:46.25-04:00"},
      {"2009-07-24T10:22:46+05:30", "2009-07-24T10:22:46+05:30"},
      {"2009-07-24T10:22:46.5Z", "2009-07-24T10:22:46.5+00:00"},
  };
  for (const auto& [start, written] : cases) {
    std::string n42 =
        "<?xml version=\"1.0\"?>\r\n<N42InstrumentData>\r\n<Measurement>\r\n<Spectrum Type=\"PHA\">\r\n<StartTime>" +
        std::string(start) + "</StartTime>\r\n<LiveTime>PT100S</LiveTime>\r\n<ChannelData>\r\n";
    for (int k = 0; k < 256; ++k) n42 += std::to_string(k % 7) + " ";
    n42 += "\r\n</ChannelData>\r\n</Spectrum>\r\n</Measurement>\r\n</N42InstrumentData>\r\n";
    WriteFile(folder / "zoned.n42", n42);
    std::filesystem::remove(folder / "out.n42");
    ASSERT_EQ(Answer(Convert(folder / "zoned.n42", "1", folder / "out.n42", "N42"), "ErrorMessage"), "No errors found")
        << start;
    EXPECT_NE(ReadFile(folder / "out.n42").find(std::string("<StartTime>") + written + "</StartTime>"), std::string::npos)
        << start << "\n" << ReadFile(folder / "out.n42").substr(0, 900);
  }
}

TEST_F(MorvilLibrary, ACountOrCalibrationTermNoSpectrumCanHoldRefusesTheRecord) {
  std::string n42 = "<?xml version=\"1.0\"?>\r\n<N42InstrumentData>\r\n<Measurement>\r\n<Spectrum Type=\"PHA\">\r\n"
                    "<LiveTime>PT100S</LiveTime>\r\n<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\">"
                    "<Coefficients>1.5 3 0</Coefficients></Equation></Calibration>\r\n<ChannelData>\r\n5 ";
  for (int k = 1; k < 256; ++k) n42 += std::to_string(k % 7 + 1) + " ";
  n42 += "\r\n</ChannelData>\r\n</Spectrum>\r\n</Measurement>\r\n</N42InstrumentData>\r\n";
  std::string tka = "100\r\n120\r\n";
  for (int k = 3; k <= 256; ++k) tka += std::to_string(k % 9 + 1) + "\r\n";
  const std::string spe = PlainSpe(1024);
  auto multi = [](const char* name) { return ReadFile(std::string(VANTOREL_FIXTURES) + "/morvil/multi/" + name); };
  struct Case {
    const char* what;
    const char* name;
    std::string text;
    std::string field;  // the text where the value is tried
    std::string tried;  // the same with the count or term as "V"
  } cases[] = {
      {"SPE count", "counts.spe", spe, "\r\n0\r\n1\r\n2\r\n", "\r\n0\r\nV\r\n2\r\n"},
      {"SPE calibration term", "term.spe", PlainSpe(1024, "-4.5 2.75 0.0002"), "-4.5 2.75", "-4.5 V"},
      {"N42 count", "counts.n42", n42, "<ChannelData>\r\n5 ", "<ChannelData>\r\nV "},
      {"N42 calibration term", "term.n42", n42, "<Coefficients>1.5 3", "<Coefficients>1.5 V"},
      {"TKA count", "counts.tka", tka, "120\r\n4\r\n", "120\r\nV\r\n"},
      {"ASC count", "counts.asc", multi("three.asc"), "0 0 0 0 0 0 0 0 0 7\r\n13, ", "0 0 0 0 0 0 0 0 0 7\r\nV, "},
      {"identiFINDER count", "counts.spc", multi("three-identifinder.spc"), "SpectrumText : 0\r\n13,",
       "SpectrumText : 0\r\nV,"},
      {"identiFINDER calibration term", "term.spc", multi("three-identifinder.spc"), "c=2.876045000E+000", "c=V"},
      {"CSV count", "counts.csv", multi("three-columns.csv"), "\r\n1,13,", "\r\n1,V,"},
      {"Pager-X count", "counts.txt", multi("three-pagerx.txt"), "SRC LT=300\r\n13,26,", "SRC LT=300\r\n13,V,"},
      {"Ranger count", "ranger.txt", multi("three-ranger.txt"), "ADC COUNTS =\r\n1 13 ", "ADC COUNTS =\r\n1 V "},
  };
  auto with = [](const std::string& text, const std::string& field, std::string tried, const std::string& value) {
    const size_t at = text.find(field);
    EXPECT_NE(at, std::string::npos) << field;
    tried.replace(tried.find('V'), 1, value);
    return text.substr(0, at) + tried + text.substr(at + field.size());
  };
  for (const Case& c : cases) {
    const std::string path = folder / c.name;
    // The same file with an ordinary value reads.
    WriteFile(path, with(c.text, c.field, c.tried, "7"));
    EXPECT_EQ(Answer(Convert(path, "1", folder / "out.spe", "SPE"), "ErrorMessage"), "No errors found") << c.what;
    for (const char* value : {"nan", "inf", "-inf", "1e308", "-2e31"}) {
      WriteFile(path, with(c.text, c.field, c.tried, value));
      EXPECT_EQ(Answer(Convert(path, "1", folder / "out.spe", "SPE"), "ErrorMessage"), "Could not read Record 1 of " + path)
          << c.what << " " << value;
    }
  }
}

TEST_F(MorvilLibrary, ATinyCountComesBackFromN42AsItself) {
  std::string spe = "$SPEC_ID:\r\ntiny\r\n$MEAS_TIM:\r\n100 120\r\n$DATE_MEA:\r\n03/04/2010 10:20:30\r\n$DATA:\r\n0 1023\r\n";
  std::vector<float> expected;
  for (int k = 0; k < 1024; ++k) {
    const std::string count = k == 3 ? "0.0004" : k == 5 ? "-0.0003" : k == 7 ? "12.125" : std::to_string(k % 9);
    spe += count + "\r\n";
    expected.push_back(std::stof(count));
  }
  WriteFile(folder / "tiny.spe", spe);
  EXPECT_EQ(Answer(Convert(folder / "tiny.spe", "1", folder / "tiny.n42", "N42"), "ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer(Convert(folder / "tiny.n42", "1", folder / "back.pcf", "PCF"), "ErrorMessage"), "No errors found");
  EXPECT_EQ(PcfCounts(ReadFile(folder / "back.pcf"), 0), expected);
}

TEST_F(MorvilLibrary, AnN42_2011FileAtTheOutputPathIsRefusedAndLeftAsItWas) {
  const std::string target = Fixture("n42-2011/SRPM.xml", "SRPM.n42");
  const std::string before = ReadFile(target);
  for (const char* record : {"1", "ALL"}) {
    const std::string answers = Convert(Fixture(kCs137, "cs137.n42"), record, target, "N42");
    EXPECT_EQ(Answer(answers, "ErrorMessage"),
              "Could not save to file " + target +
                  ": it is an N42 2011 file, to which N42 2006 records cannot be added; it was left as it was")
        << record;
    EXPECT_EQ(ReadFile(target), before) << record;
  }
}

// Within ALL, the reader of record 1 reads every record; a record it cannot read (a line of it that
// is not what it must be) ends the job naming the record, and the records before it are kept.
TEST_F(MorvilLibrary, ABadRecordEndsAllRecordsByItsNumberAndKeepsTheOnesBefore) {
  auto bertholdRecord = [](int r, bool energy, const char* badCount) {
    std::string text = "# 0" + std::to_string(r) + ".03.2008 10:20:30\r\n" +
                       (energy ? "Energy: 3000 keV\r\n" : "") + "Real Time: 120 s  Live Time: 100 s\r\n";
    for (int k = 1; k <= 1024; ++k) text += (k == 5 && badCount ? std::string(badCount) : std::to_string(k * r % 97)) + ",\r\n";
    return text;
  };
  const std::string berthold = "Berthold LB-125 spectrum export\r\n" + bertholdRecord(1, true, nullptr) +
                               bertholdRecord(2, false, nullptr) + bertholdRecord(3, false, nullptr);
  const std::string bertholdBadLine = "Berthold LB-125 spectrum export\r\n" + bertholdRecord(1, true, nullptr) +
                                      bertholdRecord(2, true, "x5") + bertholdRecord(3, true, nullptr);
  std::string ranger = ReadFile(std::string(VANTOREL_FIXTURES) + "/morvil/multi/three-ranger.txt");
  ranger += ranger.substr(ranger.find("FILE# 2"));  // five records
  const size_t third = ranger.find("FILE# 3");
  ranger.replace(ranger.find("\n1 ", third) + 1, 1, "x");
  std::string exploranium = ReadFile(std::string(VANTOREL_FIXTURES) + "/morvil/multi/three-exploranium.txt");
  exploranium.replace(exploranium.find(",27\r\n"), 5, ",nan\r\n");
  std::string tk3 = "TK-3 survey\r\nPEAK INDEX COUNTS\r\nRESULTS none\r\n";
  for (int r = 1; r <= 2; ++r) {
    tk3 += "RUN = 1" + std::to_string(r) + " 03/04 23:00:00\r\nTEMPERATURE = 25\r\nREALTIME = 120\r\nDEADTIME = -20\r\n"
           "OFFSET: 1.5\r\nSLOPE: 2.9\r\nCURVATURE: 0.0001\r\nINDEX ENERGY COUNTS\r\n";
    for (int k = 1; k <= 512; ++k) tk3 += std::to_string(k) + "\t" + std::to_string(k * 3) + ", " + (r == 2 && k == 1 ? "?" : std::to_string(k * r)) + "\r\n";
    tk3 += "RESULTS\r\n";
  }
  struct Case {
    const char* name;
    std::string text;
    int bad;       // the record the job ends at
    int channels;  // of every record before it
  } cases[] = {
      {"berthold.txt", berthold, 2, 1024},
      {"berthold-line.txt", bertholdBadLine, 2, 1024},
      {"ranger.txt", ranger, 3, 256},
      {"exploranium.txt", exploranium, 3, 0},
      {"tk3.txt", tk3, 2, 512},
  };
  for (const Case& c : cases) {
    const std::string input = folder / c.name;
    WriteFile(input, c.text);
    std::filesystem::remove(folder / "all.pcf");
    const std::string answers = Convert(input, "ALL", folder / "all.pcf", "PCF");
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "Could not read Record " + std::to_string(c.bad) + " of " + input)
        << c.name;
    const std::vector<std::string> records = PcfRecords(ReadFile(folder / "all.pcf"));
    ASSERT_EQ(records.size(), static_cast<size_t>(c.bad - 1)) << c.name;
    if (c.channels > 0) {
      EXPECT_EQ(PcfCounts(ReadFile(folder / "all.pcf"), 0).size(), static_cast<size_t>(c.channels)) << c.name;
    }
  }
  // The Berthold file's first record is its own, count for count.
  Convert(folder / "berthold.txt", "ALL", folder / "all.pcf", "PCF");
  const std::vector<float> first = PcfCounts(ReadFile(folder / "all.pcf"), 0);
  ASSERT_EQ(first.size(), 1024u);
  for (int k = 1; k <= 1024; ++k) EXPECT_EQ(first[static_cast<size_t>(k) - 1], static_cast<float>(k % 97)) << k;
}

TEST_F(MorvilLibrary, AnUndatedGrOutputReadsBackWithoutADate) {
  WriteFile(folder / "plain.spe", PlainSpe(1024));
  for (const char* type : {"GR135", "GR130"}) {
    const int channels = std::string(type) == "GR130" ? 256 : 1024;
    WriteFile(folder / "plain.spe", PlainSpe(channels));
    const std::string written = Answer(Convert(folder / "plain.spe", "1", folder / "gr.dat", type), "SaveAsFileSpec");
    const std::string answers = Convert(written, "1", folder / "back.spe", "SPE");
    EXPECT_EQ(Answer(answers, "Date and time of acquisition read successfully from the original file"),
              "No (a default value is provided instead)")
        << type;
  }
}

// The <ChannelData> elements of an N42 output, in order.
std::vector<std::string> N42ChannelData(const std::string& text) {
  std::vector<std::string> data;
  for (size_t at = text.find("<ChannelData"); at != std::string::npos; at = text.find("<ChannelData", at + 1))
    data.push_back(text.substr(at, text.find("</ChannelData>", at) - at));
  return data;
}

// The counts of each record of a PCF file, as stored.
std::vector<std::string> PcfRecordCounts(const std::string& bytes) {
  std::vector<std::string> counts = PcfRecords(bytes);
  for (std::string& record : counts) record.erase(0, 256);
  return counts;
}

// The files in a folder.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Every multi-record layout, its third of five records spoiled by each kind of bad token: all
// records into PCF and N42 keep records 1 and 2 as the good file gives them, count for count, end
// naming the record the token is in, and write nothing else; record 3 alone writes nothing.
TEST_F(MorvilLibrary, ABadTokenOfAnyKindEndsItsRecordInEveryMultiRecordLayout) {
  struct Output {
    const char* type;
    const char* name;
    std::vector<std::string> (*records)(const std::string&);
  };
  const Output outputs[] = {{"PCF", "all.pcf", PcfRecordCounts}, {"N42", "all.n42", N42ChannelData}};
  for (const spoiled::Layout& layout : spoiled::Layouts()) {
    const std::string input = folder / layout.file;
    WriteFile(input, spoiled::Input(layout, spoiled::Spoil::kNone));
    std::vector<std::string> good[2];
    for (int o = 0; o < 2; ++o) {
      const std::string output = folder / outputs[o].name;
      std::filesystem::remove(output);
      EXPECT_EQ(Answer(Convert(input, "ALL", output, outputs[o].type), "ErrorMessage"), "No errors found") << layout.reader;
      good[o] = outputs[o].records(ReadFile(output));
      ASSERT_EQ(good[o].size(), static_cast<size_t>(spoiled::kRecords)) << layout.reader << " " << outputs[o].type;
      std::filesystem::remove(output);
    }
    // What a job may leave in its work folder besides its output.
    const std::set<std::string> before = FilesIn(folder.Path());
    for (const spoiled::Kind& kind : spoiled::kKinds) {
      bool without = false;
      for (const auto& [spoil, why] : layout.without) without = without || spoil == kind.spoil;
      if (without) continue;
      const std::string what = std::string(layout.reader) + " with " + kind.name;
      WriteFile(input, spoiled::Input(layout, kind.spoil));
      const int bad = spoiled::EndedRecord(layout, kind.spoil);
      for (int o = 0; o < 2; ++o) {
        const std::string output = folder / outputs[o].name;
        const std::string answers = Convert(input, "ALL", output, outputs[o].type);
        EXPECT_EQ(Answer(answers, "ErrorMessage"), "Could not read Record " + std::to_string(bad) + " of " + input)
            << what << " into " << outputs[o].type;
        const std::vector<std::string> kept = outputs[o].records(ReadFile(output));
        EXPECT_TRUE(kept == std::vector<std::string>(good[o].begin(), good[o].begin() + bad - 1))
            << what << " into " << outputs[o].type << ": " << kept.size() << " records";
        std::set<std::string> left = FilesIn(folder.Path());
        if (bad > 1) left.erase(outputs[o].name);
        EXPECT_EQ(left, before) << what << " into " << outputs[o].type;
        std::filesystem::remove(output);
        // The spoiled record alone: nothing written, its number answered.
        EXPECT_EQ(Answer(Convert(input, std::to_string(spoiled::kSpoiled), output, outputs[o].type), "ErrorMessage"),
                  "Could not read Record " + std::to_string(spoiled::kSpoiled) + " of " + input)
            << what << " record " << spoiled::kSpoiled << " into " << outputs[o].type;
        EXPECT_EQ(FilesIn(folder.Path()), before) << what << " record " << spoiled::kSpoiled << " into " << outputs[o].type;
      }
    }
  }
}

// A record its reader finds but cannot read (a header line lost or damaged) is a bad record of the
// file: no other reader gives the file as it, alone or after the records before it.
TEST_F(MorvilLibrary, ARecordItsReaderCannotReadIsNotTakenByAnotherReader) {
  struct Case {
    const char* reader;
    const char* anchor;  // the third record's header, up to
    const char* from;    // what is damaged right after it
    const char* to;
  } cases[] = {
      {"ReadBertholdText", "# 03.03.2008", "Real Time: 120 s  Live Time: 100 s\r\n", ""},
      {"ReadRangerTxt", "FILE# 3", "COLLECT TIME  300.0 PLEASE WAIT\r\n", ""},
      {"ReadPagerXText", "03=STE", "2006Jan15", "2006Xyz15"},
      {"ReadTk2Text", "RUN NUMBER 3", "COLLECT TIME 300\r\n", ""},
      {"ReadExploraniumAscii", "12:34:53 counts Live time (s) ", "100.5", "0"},
      {"ReadYugoCsv", "Real Time:,120 s,120 s,", "120 s", "no s"},
  };
  for (const Case& c : cases) {
    const auto layout = std::find_if(spoiled::Layouts().begin(), spoiled::Layouts().end(),
                                     [&c](const spoiled::Layout& l) { return std::string(l.reader) == c.reader; });
    ASSERT_NE(layout, spoiled::Layouts().end()) << c.reader;
    std::string text = spoiled::Spoilt(layout->text(), spoiled::Spoil::kNone);
    const size_t at = text.find(c.from, text.find(c.anchor) + std::string(c.anchor).size());
    ASSERT_NE(at, std::string::npos) << c.reader;
    text.replace(at, std::string(c.from).size(), c.to);
    const std::string input = folder / layout->file;
    WriteFile(input, text);
    const std::string output = folder / "all.pcf";
    std::filesystem::remove(output);
    EXPECT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "Could not read Record 3 of " + input)
        << c.reader;
    EXPECT_EQ(PcfRecords(ReadFile(output)).size(), 2u) << c.reader;
    std::filesystem::remove(output);
    EXPECT_EQ(Answer(Convert(input, "3", output, "PCF"), "ErrorMessage"), "Could not read Record 3 of " + input)
        << c.reader;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.reader;
  }
}

namespace {

// One damage of a file's text, drawn from a grammar over its counts: a count replaced by any
// string, split by a separator, joined with the next, a count or a line inserted or deleted, a line
// end changed, the text cut short, bytes of NUL or 0xFF after its end (an unfinished copy's).
// Over the whole file: a byte order mark before it, the file as UTF-16, a line holding no count (a
// header, key or record marker line) garbled, deleted or doubled, a line of 1 MB, a record doubled
// or two records swapped.
enum class Damage {
  kReplace, kSplit, kJoin, kInsertCount, kDeleteCount, kInsertLine, kDeleteLine, kLineEnd, kTruncate, kPadEnd,
  kByteOrderMark, kUtf16, kHeaderLine, kLongLine, kDuplicateRecord, kSwapRecords
};
const char* const kDamageNames[] = {"replace a count", "split a count", "join two counts", "insert a count",
                                    "delete a count", "insert a line", "delete a line", "change a line end",
                                    "cut the file", "pad the end", "a byte order mark", "UTF-16",
                                    "a header line damaged", "a long line", "a record doubled", "two records swapped"};

// A valid input of one reader, where its counts lie, and the damages it cannot tell from data.
struct DamageSource {
  std::string reader;
  std::string name;
  spoiled::SpannedText good;
  int records;
  // Counts separated by white space of any kind: a blank, tab or line end inside a count is two
  // counts, and an emptied count none.
  bool whiteSpace = false;
  // An emptied count is none: a comma may end a line of counts.
  bool emptiedIsNone = false;
  std::vector<std::pair<Damage, const char*>> without;
  // One count a line and no announced count: a line end inside a count is two counts.
  bool countALine = false;
  // A count may be written with thousands separators ("1,234").
  bool thousands = false;
  // A count is the text before its line's comma: what follows the comma is no count.
  bool beforeComma = false;
  // Records are columns of rows: a header line holds a cell of every record.
  bool rows = false;
  bool Allows(Damage d) const {
    return std::none_of(without.begin(), without.end(), [d](const auto& w) { return w.first == d; });
  }
};

struct DamagedText {
  std::string text;
  Damage kind;
  int record;  // the record the damage is in
  int channel;
  bool number = false;  // the count was replaced by a number: the record may read it
  float value = 0.0f;
  std::string what;
};

bool IsSeparatorText(const std::string& text) {
  return !text.empty() && text.find_first_not_of(" \t,\r\n") == std::string::npos;
}

// The replacement's number when it is one (separators around it aside, a row's empty cell after it
// too): a reader may take it as the count.
bool ReplacementNumber(std::string text, float& value) {
  const size_t first = text.find_first_not_of(" \t\r\n,");
  if (first == std::string::npos) return false;
  text = text.substr(first, text.find_last_not_of(" \t\r\n,") - first + 1);
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  double parsed = 0.0;
  const auto result = std::from_chars(begin, text.data() + text.size(), parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed) ||
      std::fabs(parsed) > 1e30)
    return false;
  value = static_cast<float>(parsed);
  return true;
}

// A count written with thousands separators ("1,234", blanks around it) without them.
std::string Ungrouped(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return text;
  const std::string number = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (!std::regex_match(number, std::regex("-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?"))) return text;
  return std::regex_replace(number, std::regex(","), "");
}

// A string of the pieces a damaged count may hold: digits, signs, separators, letters, exponents,
// a NUL, line ends and digits of other scripts.
rc::Gen<std::string> Replacement(bool whiteSpace, bool emptiedIsNone) {
  std::vector<std::string> pieces = {"0", "1", "5", "9", "-", "+", ".", ",", "e", "E5", "e-3", "x", "a", "nan",
                                     "inf", "1e31", std::string(1, '\0'), "\xd9\xa3", "\xef\xbc\x95", "\xc2\xa0"};
  if (!whiteSpace) pieces.insert(pieces.end(), {" ", "\t", "\r", "\n", "\r\n"});
  return rc::gen::map(rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(pieces)),
                      [whiteSpace, emptiedIsNone](const std::vector<std::string>& parts) {
                        std::string text;
                        for (const std::string& p : parts) text += p;
                        // An emptied count among white space is no count at all.
                        return (whiteSpace || emptiedIsNone) && text.empty() ? std::string("x") : text;
                      });
}

// Two or more numbers, each on a line of its own (blank lines between them aside).
bool LinesOfNumbers(const std::string& text) {
  int numbers = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    float value = 0.0f;
    if (end > at && !ReplacementNumber(text.substr(at, end - at), value)) return false;
    numbers += end > at ? 1 : 0;
    at = end + 1;
  }
  return numbers >= 2;
}

// The record of the first count at or after `at` (the last record after the last count).
int RecordAt(const std::vector<spoiled::CountSpan>& counts, size_t at) {
  const auto next = std::find_if(counts.begin(), counts.end(), [at](const spoiled::CountSpan& c) { return c.at >= at; });
  return next == counts.end() ? counts.back().record : next->record;
}

// Where record `r` (from 2) starts: at the line after the last count of the record before; the
// file's end past the last record.
size_t RecordStart(const spoiled::SpannedText& good, int r) {
  size_t end = std::string::npos;
  for (const spoiled::CountSpan& c : good.counts) {
    if (c.record == r - 1) end = c.at + c.size;
  }
  if (end == std::string::npos) return good.text.size();
  end = std::min(good.text.find_first_of("\r\n", end), good.text.size());
  if (good.text.compare(end, 2, "\r\n") == 0) return end + 2;
  return std::min(end + 1, good.text.size());
}

// The lines holding no count (header, key and marker lines): where each starts and where the next
// starts.
std::vector<std::pair<size_t, size_t>> LinesWithoutCounts(const spoiled::SpannedText& good) {
  std::vector<std::pair<size_t, size_t>> lines;
  const std::string& t = good.text;
  auto count = good.counts.begin();
  for (size_t at = 0; at < t.size();) {
    size_t end = std::min(t.find_first_of("\r\n", at), t.size());
    const size_t next = t.compare(end, 2, "\r\n") == 0 ? end + 2 : std::min(end + 1, t.size());
    while (count != good.counts.end() && count->at < at) ++count;
    const bool holds = count != good.counts.end() && count->at < end;
    if (!holds && end > at && t.find_first_not_of(" \t", at) < end) lines.emplace_back(at, next);
    at = next;
  }
  return lines;
}

DamagedText Draw(const DamageSource& source) {
  const std::vector<spoiled::CountSpan>& counts = source.good.counts;
  std::vector<Damage> kinds;
  for (int d = 0; d <= static_cast<int>(Damage::kSwapRecords); ++d) {
    if (source.Allows(static_cast<Damage>(d))) kinds.push_back(static_cast<Damage>(d));
  }
  const size_t i = *rc::gen::inRange<size_t>(0, counts.size());
  const spoiled::CountSpan& c = counts[i];
  DamagedText d{source.good.text, *rc::gen::elementOf(kinds), c.record, c.channel, false, 0.0f, {}};
  std::string& t = d.text;
  const size_t end = c.at + c.size;
  const size_t lineEnd = std::min(t.find_first_of("\r\n", end), t.size());
  const size_t lineStart = c.at == 0 ? 0 : t.find_last_of("\r\n", c.at - 1) + 1;
  const bool next = i + 1 < counts.size() && counts[i + 1].record == c.record;
  const std::string between = next ? t.substr(end, counts[i + 1].at - end) : std::string();
  switch (d.kind) {
    case Damage::kReplace: {
      const std::string by = *Replacement(source.whiteSpace, source.emptiedIsNone);
      // Numbers on lines of their own are count lines inserted, which a layout of one count a line
      // and no announced count cannot tell from data (it leaves out "insert a line").
      if (source.countALine) RC_PRE(!LinesOfNumbers(by));
      const size_t comma = source.beforeComma ? by.find_first_of(",\r\n") : std::string::npos;
      const std::string counted = comma != std::string::npos && by[comma] == ',' ? by.substr(0, comma) : by;
      d.number = ReplacementNumber(source.thousands ? Ungrouped(counted) : counted, d.value);
      t.replace(c.at, c.size, by);
      d.what = "'" + by + "'";
      break;
    }
    case Damage::kSplit: {
      std::vector<std::string> separators{" ", "\t", ",", ", "};
      if (!source.countALine) separators.push_back("\r\n");
      const std::string by = *rc::gen::elementOf(separators);
      const size_t split = *rc::gen::inRange<size_t>(0, c.size + 1);
      // Split by a comma, the count is its digits before it.
      if (source.beforeComma && by.find(',') != std::string::npos)
        d.number = ReplacementNumber(t.substr(c.at, split), d.value);
      t.insert(c.at + split, by);
      break;
    }
    case Damage::kJoin:
      // Only counts that nothing but separators parts.
      RC_PRE(IsSeparatorText(between));
      t.erase(end, between.size());
      break;
    case Damage::kInsertCount:
      t.insert(end, *rc::gen::elementOf(std::vector<std::string>{" ", "\t", ",", ", "}) + "7");
      break;
    case Damage::kDeleteCount: {
      size_t after = end;
      while (after < t.size() && (t[after] == ' ' || t[after] == '\t' || t[after] == ',')) ++after;
      t.erase(c.at, after - c.at);
      break;
    }
    case Damage::kInsertLine: {
      const std::string copy = *rc::gen::arbitrary<bool>() ? t.substr(lineStart, lineEnd - lineStart) : std::string();
      t.insert(lineEnd, "\r\n" + copy);
      break;
    }
    case Damage::kDeleteLine: {
      size_t after = lineEnd;
      if (after < t.size() && t[after] == '\r') ++after;
      if (after < t.size() && t[after] == '\n') ++after;
      t.erase(lineStart, after - lineStart);
      break;
    }
    case Damage::kLineEnd: {
      RC_PRE(lineEnd < t.size());
      const size_t size = t.compare(lineEnd, 2, "\r\n") == 0 ? 2 : 1;
      const std::string was = t.substr(lineEnd, size);
      std::vector<std::string> others;
      for (const char* e : {"\r", "\n", "\r\n"}) {
        if (was != e) others.push_back(e);
      }
      t.replace(lineEnd, size, *rc::gen::elementOf(others));
      break;
    }
    case Damage::kTruncate:
      // Inside a count, or at any byte.
      if (*rc::gen::arbitrary<bool>()) {
        t.resize(c.at + *rc::gen::inRange<size_t>(0, c.size + 1));
      } else {
        t.resize(*rc::gen::inRange<size_t>(0, t.size()));
        d.record = RecordAt(counts, t.size());
      }
      break;
    case Damage::kByteOrderMark:
      t.insert(0, "\xEF\xBB\xBF");
      break;
    case Damage::kUtf16: {
      RC_PRE(std::all_of(t.begin(), t.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
      std::string wide = "\xFF\xFE";
      for (char ch : t) wide += std::string{ch, '\0'};
      t.swap(wide);
      break;
    }
    case Damage::kHeaderLine: {
      const std::vector<std::pair<size_t, size_t>> lines = LinesWithoutCounts(source.good);
      RC_PRE(!lines.empty());
      const auto [from, to] = *rc::gen::elementOf(lines);
      const std::string line = t.substr(from, to - from);
      d.record = source.rows ? source.records : RecordAt(counts, from);
      // A line deleted or doubled where the layout cannot tell a line more or less is that damage's.
      std::vector<int> hows = {0};
      if (source.Allows(Damage::kDeleteLine)) hows.push_back(1);
      if (source.Allows(Damage::kInsertLine)) hows.push_back(2);
      switch (*rc::gen::elementOf(hows)) {
        case 0: {
          const size_t text = std::min(line.find_first_of("\r\n"), line.size());
          RC_PRE(text > 0);
          t[from + *rc::gen::inRange<size_t>(0, text)] = '#';
          d.what = "garbled";
          break;
        }
        case 1:
          t.erase(from, to - from);
          d.what = "deleted";
          break;
        default:
          t.insert(from, line);
          d.what = "doubled";
      }
      d.what += " '" + line.substr(0, std::min(line.find_first_of("\r\n"), size_t{40})) + "'";
      break;
    }
    case Damage::kLongLine: {
      const size_t at = lineStart;
      // 1 MB now and then; 16 kB otherwise, to keep the run short.
      const size_t size = *rc::gen::inRange(0, 6) == 0 ? size_t{1} << 20 : size_t{1} << 14;
      t.insert(at, std::string(size, *rc::gen::elementOf(std::string("x7 ,"))) + "\r\n");
      d.record = RecordAt(counts, at);
      break;
    }
    case Damage::kDuplicateRecord:
    case Damage::kSwapRecords: {
      const bool swap = d.kind == Damage::kSwapRecords;
      RC_PRE(source.records >= 4);
      d.record = *rc::gen::inRange(2, source.records - (swap ? 1 : 0));
      const size_t from = RecordStart(source.good, d.record), middle = RecordStart(source.good, d.record + 1);
      const std::string first = t.substr(from, middle - from);
      if (swap) {
        const size_t end = RecordStart(source.good, d.record + 2);
        t.replace(from, end - from, t.substr(middle, end - middle) + first);
      } else {
        t.insert(middle, first);
      }
      break;
    }
    case Damage::kPadEnd: {
      const size_t n = *rc::gen::inRange<size_t>(1, 1025);
      for (size_t k = 0; k < n; ++k) t += *rc::gen::elementOf(std::vector<char>{'\0', '\xFF'});
      break;
    }
  }
  // What the damaged text holds around the place, its control characters shown.
  std::string near;
  for (char ch : t.substr(std::min(t.size(), c.at < 20 ? 0 : c.at - 20), 50)) {
    near += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : ch == '\t' ? std::string("\\t")
          : ch == '\0' ? std::string("\\0") : std::string(1, ch);
  }
  d.what = std::string(kDamageNames[static_cast<int>(d.kind)]) + " " + d.what + " at record " +
           std::to_string(d.record) + " channel " + std::to_string(d.channel) + ": ..." + near + "...";
  return d;
}

// The good file's records (counts as a PCF output stores them), and record `d.record` as it reads
// when it takes the number that replaced its count.
bool SameOrTakesTheNumber(const std::string& got, const std::string& good, const DamagedText& d) {
  if (got == good) return true;
  if (!d.number || got.size() != good.size() || 4 * static_cast<size_t>(d.channel) > good.size()) return false;
  std::string changed = good;
  std::memcpy(changed.data() + 4 * (d.channel - 1), &d.value, 4);
  if (got == changed) return true;
  // "-0" is the count 0, which a reader of whole counts stores without its sign.
  const float zero = 0.0f;
  std::memcpy(changed.data() + 4 * (d.channel - 1), &zero, 4);
  return d.value == 0.0f && got == changed;
}

}  // namespace

// What a damaged file gives is the undamaged file's own result or an answer naming the record the
// damage ends: "ALL" writes the records before it count for count and answers "Could not read
// Record k", or every record exactly; the damaged record alone is written exactly or not at all; a
// cut file may instead name its loss ("The file ends early").  Every reader of the dispatch has a
// source of damaged files here, or the reason it has none.
TEST_F(MorvilLibrary, ADamageOfAnyShapeEndsItsRecordOrChangesNothing) {
  using D = Damage;
  const char* const kNoCount = "the layout announces no channel count: a count or line more or less is another spectrum";
  const char* const kRowsAreChannels = "a row is a channel of every record: a row more or less is every spectrum's";
  const char* const kSpace = "counts between tags are separated by white space of any kind";
  std::vector<DamageSource> sources;
  for (const spoiled::Layout& layout : spoiled::Layouts()) {
    if (!layout.text) continue;
    DamageSource source{layout.reader, layout.file, spoiled::Spanned(layout.text()), spoiled::kRecords, false, false, {}};
    const std::string reader = layout.reader;
    if (reader == "ReadN42File" || reader == "ReadAramXml") {
      source.whiteSpace = true;
      // A cut file names its cut: a spectrum without its closing tag is the one the file ends in.
      for (D d : {D::kSplit, D::kJoin, D::kInsertCount, D::kDeleteCount, D::kInsertLine, D::kDeleteLine})
        source.without.emplace_back(d, kSpace);
    } else if (reader == "ReadBertholdText" || reader == "ReadPagerXText") {
      for (D d : {D::kJoin, D::kDeleteCount, D::kInsertLine, D::kDeleteLine, D::kTruncate}) source.without.emplace_back(d, kNoCount);
      // A Pager-X line may end with a comma: the last count of a line emptied is that count deleted.
      source.emptiedIsNone = reader == "ReadPagerXText";
      source.beforeComma = reader == "ReadBertholdText";
    } else if (layout.rows) {
      source.rows = true;
      for (D d : {D::kInsertLine, D::kDeleteLine, D::kTruncate}) source.without.emplace_back(d, kRowsAreChannels);
      // Its records are columns: a row doubled or swapped is a channel's (a test of its own).
      for (D d : {D::kDuplicateRecord, D::kSwapRecords}) source.without.emplace_back(d, "a record is a column of every row");
    }
    sources.push_back(std::move(source));
  }
  // Single-record layouts: the shared SPE sample, and the library's own SPE, channel-tab, CSV and
  // Tessan SP files of it.
  const std::string spe = Fixture("spe/sim_spec.spe", "sim_spec.spe");
  auto lines = [](const std::string& text, size_t first, char separator, const char* stop) {
    spoiled::SpannedText out{text, {}};
    size_t at = 0;
    for (size_t line = 0; at < text.size(); ++line) {
      const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
      if (line >= first && *stop && text.compare(at, std::strlen(stop), stop) == 0) break;
      if (line >= first && end > at) {
        const size_t from = separator ? text.find(separator, at) + 1 : text.find_first_not_of(' ', at);
        out.counts.push_back({from, end - from, 1, static_cast<int>(out.counts.size()) + 1});
      }
      at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
  };
  // The lines after "$DATA:" and its range line, up to the next section.
  auto afterData = [&lines](const std::string& text) {
    const auto data = static_cast<std::ptrdiff_t>(text.find("$DATA:"));
    return lines(text, static_cast<size_t>(std::count(text.begin(), text.begin() + data, '\n')) + 2, 0, "$");
  };
  const char* const kNoCountSingle = "the layout announces no channel count: a line fewer at the end is a shorter spectrum";
  sources.push_back({"ReadIaeaSpe", "sample.spe", afterData(ReadFile(spe)), 1, false, false, {}});
  struct Written {
    const char* type;
    const char* name;
    const char* reader;
  } written[] = {{"SPE", "own.spe", "ReadIaeaSpe"},
                 {"ChnTabVal", "own.txt", "ReadUnknownText"},
                 {"ExcelCsv", "own.csv", "ReadUnknownText"},
                 {"TessanSp", "own.sp", "ReadTessanSp"}};
  for (const Written& w : written) {
    const std::string path = folder / (std::string("made-") + w.name);
    ASSERT_EQ(Answer(Convert(spe, "1", path, w.type), "ErrorMessage"), "No errors found") << w.type;
    const std::string text = ReadFile(path);
    std::filesystem::remove(path);
    const std::string type = w.type;
    DamageSource source{w.reader, w.name,
                        type == "SPE"         ? afterData(text)
                        : type == "TessanSp"  ? lines(text, 5, 0, "")
                                              : lines(text, 0, type == "ChnTabVal" ? '\t' : ',', ""),
                        1, false, false, {}};
    if (type == "ChnTabVal" || type == "ExcelCsv") {
      for (D d : {D::kDeleteLine, D::kTruncate}) source.without.emplace_back(d, kNoCountSingle);
    }
    sources.push_back(std::move(source));
  }

  // Single-record text layouts of other makers, each a small file of tests/fixtures: its
  // counts are the fields of the lines after the first holding `begin` (and `skipLines` more) up
  // to the next starting with `end`, each line's first `skip` fields left out (a channel label).
  struct Single {
    const char* reader;
    const char* fixture;
    const char* begin;
    int skipLines;
    const char* end;
    int skip;
    bool noCount;  // the layout announces no channel count
    int before = 0;  // channels before the first count (TKA's two time lines are channels 1 and 2)
    bool pairs = false;  // fields are "channel:count" pairs
    bool whiteSpace = false;  // counts between tags, separated by white space of any kind
    bool thousands = false;   // a count may be written "1,234"
  } singles[] = {
      {"ReadAmptekMca", "fuzz/morvil_amptek/amptek.mca", "<<DATA>>", 0, "<<END>>", 0, true},
      {"ReadToolkitTka", "fuzz/morvil_tka/a.tka", "120.25", 0, "", 0, true, 2},
      {"ReadPgtAsc", "fuzz/morvil_pgt/pgt.asc", "Channel", 0, "", 1, true},
      {"ReadPhdText", "fuzz/morvil_phd/phd.txt", "#g_Spectrum", 1, "STOP", 1, false},
      {"ReadDavidsonText", "fuzz/morvil_davidson/davidson.txt", "STABILIZER", 0, "", 2, true},
      {"ReadAtasText", "morvil/single/atas.txt", "SPECTR =", 0, "", 0, false},
      {"ReadPolarisText", "morvil/single/polaris.txt", "BEGIN", 0, "END", 0, true},
      {"ReadPalmCztText", "morvil/single/palm.txt", "Spectrum", 0, "", 0, false},
      {"ReadBtiText", "fuzz/morvil_bti/bti.txt", "gain (keV/ch)", 0, "", 0, true, 0, true},
      {"ReadMiniradiacXml", "fuzz/morvil_miniradiac/mini.xml", "<liveTime>", 0, "</spectra>", 0, true, 0, false, true},
      {"ReadMiniMca166Spe", "morvil/single/minimca.spe", "$DATA:", 1, "$", 0, false},
      {"ReadTracsDat", "fuzz/morvil_tracs_dat/type1.dat", "300.0", 0, "", 1, true},
      {"ReadIcs4000Csv", "fuzz/morvil_ics4000/ics.csv", "Rate:", 0, "", 1, true, 0, false, false, true},
      {"ReadNanoSpecCsv", "fuzz/morvil_nanospec/nano.csv", "Channel,Counts", 0, "", 1, true},
      {"ReadNucSafeXml", "morvil/single/nucsafe.xml", "<SpectrumData", 0, "</SpectrumMeasurement>", 0, true, 0, false, true},
  };
  for (const Single& single : singles) {
    const std::string name = std::filesystem::path(single.fixture).filename();
    const std::string text = ReadFile(std::string(VANTOREL_FIXTURES) + "/" + single.fixture);
    spoiled::SpannedText spanned{text, {}};
    size_t at = text.find('\n', text.find(single.begin)) + 1;
    for (int k = 0; k < single.skipLines; ++k) at = text.find('\n', at) + 1;
    while (at < text.size()) {
      const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
      if (*single.end && text.compare(at, std::strlen(single.end), single.end) == 0) break;
      int field = 0;
      for (size_t from = at; from < end;) {
        from = text.find_first_not_of(" \t,:", from);
        if (from >= end) break;
        // A tag before the counts.
        if (text[from] == '<') {
          from = text.find('>', from) + 1;
          continue;
        }
        const size_t to = std::min(text.find_first_of(" \t,:", from), end);
        if (field++ >= single.skip && (!single.pairs || field % 2 == 0))
          spanned.counts.push_back({from, to - from, 1, single.before + static_cast<int>(spanned.counts.size()) + 1});
        from = to;
      }
      at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    DamageSource source{single.reader, name, spanned, 1, single.whiteSpace, false, {}};
    source.thousands = single.thousands;
    if (single.whiteSpace) {
      for (D d : {D::kSplit, D::kJoin, D::kInsertCount, D::kDeleteCount, D::kInsertLine, D::kDeleteLine, D::kTruncate})
        source.without.emplace_back(d, d == D::kTruncate ? kNoCountSingle : kSpace);
    } else if (single.noCount) {
      source.countALine = single.skip == 0;
      for (D d : {D::kJoin, D::kDeleteCount, D::kInsertLine, D::kDeleteLine, D::kTruncate})
        source.without.emplace_back(d, kNoCountSingle);
    }
    sources.push_back(std::move(source));
  }

  // Layouts known by one header line alone: that line changed, no reader knows the file for its
  // own, and the reader of unknown text takes it as a title line before a table of numbers.
  const char* const kSignature =
      "the layout is known by one header line: changed, the file is a text of a title and a table to every reader";
  for (DamageSource& source : sources) {
    if (source.reader == "ReadYugoCsv" || source.reader == "ReadRadSmartCsv" || source.reader == "ReadIcs4000Csv" ||
        source.reader == "ReadNanoSpecCsv" || source.reader == "ReadNucSafeXml")
      source.without.emplace_back(D::kHeaderLine, kSignature);
  }

  // Every reader the dispatch holds has a source here or a reason for none (tests/morvil checks).
  for (const DamageSource& s : sources) EXPECT_EQ(spoiled::DamageSourceReaders().count(s.reader), 1u) << s.reader;

  const std::string output = folder / "damaged.pcf";
  for (const DamageSource& source : sources) {
    const std::string input = folder / source.name;
    WriteFile(input, source.good.text);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found") << source.name;
    const std::vector<std::string> good = PcfRecordCounts(ReadFile(output));
    ASSERT_EQ(good.size(), static_cast<size_t>(source.records)) << source.name;
    ASSERT_FALSE(source.good.counts.empty()) << source.name;
    const bool held = rc::check(source.reader + " (" + source.name + ")", [&] {
      const DamagedText d = Draw(source);
      RC_TAG(kDamageNames[static_cast<int>(d.kind)]);
      WriteFile(input, d.text);
      std::filesystem::remove(output);
      const std::string answers = Convert(input, source.records > 1 ? "ALL" : "1", output, "PCF");
      const std::string error = Answer(answers, "ErrorMessage");
      const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
      const bool named = Answer(answers, "Warning").find("The file ends early") != std::string::npos;
      RC_LOG() << d.what << "\n  " << error << ", " << got.size() << " records written" << std::endl;
      for (size_t r = 0; r < got.size() && r < good.size(); ++r) {
        if (got[r] != good[r]) RC_LOG() << "  record " << r + 1 << " differs from the good file's" << std::endl;
      }
      if (d.kind == D::kDuplicateRecord || d.kind == D::kSwapRecords) {
        // Records whose layout holds no order of them: the file's records as they now stand, or
        // ended at the damage with those before it exact.
        std::vector<std::string> expected = good;
        const size_t r = static_cast<size_t>(d.record) - 1;
        if (d.kind == D::kSwapRecords) {
          std::swap(expected[r], expected[r + 1]);
        } else {
          expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(r) + 1, good[r]);
        }
        if (error == "No errors found") {
          RC_ASSERT(got == expected);
        } else {
          const std::string prefix = "Could not read Record ";
          RC_ASSERT(error.rfind(prefix, 0) == 0);
          const int ended = std::atoi(error.c_str() + prefix.size());
          RC_ASSERT(ended >= 1 && ended <= d.record + 1);
          RC_ASSERT(got == std::vector<std::string>(expected.begin(), expected.begin() + ended - 1));
        }
        return;
      }
      if (error == "No errors found") {
        // A cut file gives the records it still holds whole, or names its loss; so may a
        // single-record file whose counts end before its announced count.
        const bool cut = d.kind == D::kTruncate || (source.records == 1 && named);
        RC_ASSERT(got.size() == good.size() || (cut && got.size() >= static_cast<size_t>(d.record - 1)));
        for (size_t r = 0; r < got.size(); ++r) {
          const bool damaged = static_cast<int>(r) + 1 == d.record;
          RC_ASSERT((damaged && (SameOrTakesTheNumber(got[r], good[r], d) || (cut && named))) || got[r] == good[r]);
        }
        // A line end changes no value, and no damage may leave a record another length unnamed.
      } else {
        // Padding after the end, a line end, a byte order mark and UTF-16 change nothing.
        RC_ASSERT(d.kind != D::kLineEnd && d.kind != D::kPadEnd && d.kind != D::kByteOrderMark && d.kind != D::kUtf16);
        const std::string prefix = "Could not read Record ";
        RC_ASSERT(error.rfind(prefix, 0) == 0);
        const int ended = std::atoi(error.c_str() + prefix.size());
        RC_ASSERT(error == prefix + std::to_string(ended) + " of " + input);
        RC_ASSERT(ended >= 1 && ended <= d.record);
        RC_ASSERT(got == std::vector<std::string>(good.begin(), good.begin() + ended - 1));
      }
      if (source.records == 1) return;
      // The damaged record alone.
      std::filesystem::remove(output);
      const std::string alone = Answer(Convert(input, std::to_string(d.record), output, "PCF"), "ErrorMessage");
      const std::vector<std::string> one = PcfRecordCounts(ReadFile(output));
      RC_LOG() << "record " << d.record << " alone: " << alone << std::endl;
      if (alone == "No errors found") {
        RC_ASSERT(one.size() == 1u);
        RC_ASSERT(SameOrTakesTheNumber(one[0], good[static_cast<size_t>(d.record) - 1], d) || d.kind == D::kTruncate);
      } else if (d.kind == D::kTruncate && alone.rfind("Requested record number ", 0) == 0) {
        // The cut took the record's start: the file's last record is read instead, and said so.
        RC_ASSERT(one.size() <= 1u);
      } else if (d.kind == D::kHeaderLine) {
        // A marker lost: the record may now be past the file's count, its records ended before it.
        const std::string prefix = "Could not read Record ";
        RC_ASSERT(alone.rfind(prefix, 0) == 0);
        const int ended = std::atoi(alone.c_str() + prefix.size());
        RC_ASSERT(alone == prefix + std::to_string(ended) + " of " + input);
        RC_ASSERT(ended >= 1 && ended <= d.record);
        RC_ASSERT(one.empty());
      } else {
        RC_ASSERT(alone == "Could not read Record " + std::to_string(d.record) + " of " + input);
        RC_ASSERT(one.empty());
      }
    });
    EXPECT_TRUE(held) << source.reader << " (" << source.name << ")";
  }
}

// The damaged files filed against the library, each refused with nothing written or read exactly:
// one count line of the shared SPE sample, or of the library's own single-record text files of it,
// made a word, empty or two numbers; a CR alone ending a line of N42 counts; a NUL inside a count
// of record 3 of an ASC file asked for alone.
TEST_F(MorvilLibrary, EachFiledDamageIsRefusedOrChangesNothing) {
  const std::string spe = Fixture("spe/1110C NAA cave background May 2017.spe", "cave.spe");
  std::vector<std::pair<std::string, std::string>> single = {{"cave.spe", ReadFile(spe)}};
  for (const auto& [type, name] : {std::pair{"ChnTabVal", "cave.txt"}, {"ExcelCsv", "cave.csv"}, {"TessanSp", "cave.sp"}}) {
    ASSERT_EQ(Answer(Convert(spe, "1", folder / name, type), "ErrorMessage"), "No errors found") << type;
    single.emplace_back(name, ReadFile(folder / name));
  }
  const std::string output = folder / "out.pcf";
  for (const auto& [name, text] : single) {
    // The line of channel `k`: the SPE's and Tessan SP's after their headers, the others' by number.
    const size_t header = name == "cave.spe" ? 12 : name == "cave.sp" ? 5 : 0;
    for (int k : {50, 300}) {
      size_t at = 0;
      for (size_t line = 0; line < header + static_cast<size_t>(k) - 1; ++line) at = text.find('\n', at) + 1;
      const size_t end = text.find_first_of("\r\n", at);
      const size_t keep = name == "cave.txt" || name == "cave.csv" ? text.find_first_of("\t,", at) + 1 : at;
      for (const char* damage : {"xyz", "", "1,5", "1 5"}) {
        std::string damaged = text;
        damaged.replace(keep, end - keep, damage);
        const std::string input = folder / ("damaged-" + name);
        WriteFile(input, damaged);
        std::filesystem::remove(output);
        EXPECT_EQ(Answer(Convert(input, "1", output, "PCF"), "ErrorMessage"), "Could not read Record 1 of " + input)
            << name << " channel " << k << " '" << damage << "'";
        EXPECT_FALSE(std::filesystem::exists(output)) << name << " channel " << k << " '" << damage << "'";
      }
    }
  }

  // A CR alone between two counts of an N42 file of CR LF or LF line ends separates them.
  const spoiled::Layout& n42 = *std::find_if(spoiled::Layouts().begin(), spoiled::Layouts().end(),
                                             [](const spoiled::Layout& l) { return std::string(l.reader) == "ReadN42File"; });
  for (const bool lf : {false, true}) {
    std::string text = spoiled::Spoilt(n42.text(), spoiled::Spoil::kNone);
    if (lf) text = std::regex_replace(text, std::regex("\r\n"), "\n");
    const std::string input = folder / "cr.n42";
    WriteFile(input, text);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found");
    const std::vector<std::string> good = PcfRecordCounts(ReadFile(output));
    const size_t third = text.find("<ChannelData>", text.find("2010-03-03"));
    const size_t lineEnd = text.find(lf ? "\n" : "\r\n", text.find_first_of("\r\n", third) + 2);
    text.replace(lineEnd, lf ? 1 : 2, "\r");
    WriteFile(input, text);
    for (const char* record : {"ALL", "3"}) {
      std::filesystem::remove(output);
      EXPECT_EQ(Answer(Convert(input, record, output, "PCF"), "ErrorMessage"), "No errors found") << record;
      const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
      EXPECT_TRUE(std::string(record) == "ALL" ? got == good : got == std::vector<std::string>{good[2]})
          << (lf ? "LF" : "CR LF") << " record " << record;
    }
  }

  // A NUL in record 3 of the ASC file the library writes: that record is refused, alone or after
  // the two before it.
  const spoiled::Layout& asc = *std::find_if(spoiled::Layouts().begin(), spoiled::Layouts().end(),
                                             [](const spoiled::Layout& l) { return std::string(l.reader) == "ReadTalmirAsc"; });
  std::string text = spoiled::Spoilt(asc.text(), spoiled::Spoil::kNone);
  std::smatch count;
  std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(text.find("Record #3") + 200), text.cend(), count,
                    std::regex(" [0-9][0-9],"));
  text.insert(static_cast<size_t>(count[0].first - text.cbegin()) + 2, std::string(1, '\0'));
  const std::string input = folder / "nul.asc";
  WriteFile(input, text);
  std::filesystem::remove(output);
  EXPECT_EQ(Answer(Convert(input, "3", output, "PCF"), "ErrorMessage"), "Could not read Record 3 of " + input);
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "Could not read Record 3 of " + input);
  EXPECT_EQ(PcfRecords(ReadFile(output)).size(), 2u);
}

// The edges filed: a spectrum of 125 to 136 channels of small counts (an ASC or Tessan SP file of
// fewer than 512 bytes) or of 65,536 channels reads back from every writer's file, or the save
// says why not; a 124-channel SPE with an "$ENER_FIT:" line is refused, not read as another
// layout's numbers; a calibration of 0 + 1 x channel that the N42 and CHN readers take for none,
// and a 64-character title Accuspec DAT cuts, are named.
TEST_F(MorvilLibrary, WhatAWriterWritesAtTheEdgesReadsBackOrIsNamed) {
  for (const int channels : {125, 136, 65536}) {
    WriteFile(folder / "edge.pcf", OnePcfRecord(channels));
    for (const char* type : {"SPE", "TalmirAsc", "CHN", "ChnTabVal", "ExcelCsv", "AccuspecDat", "DetectiveExSpc",
                             "TessanSp", "N42", "PCF"}) {
      for (const char* extension : {".spe", ".asc", ".chn", ".txt", ".csv", ".dat", ".spc", ".sp", ".n42", ".pcf"})
        std::filesystem::remove(folder / ("edge-out" + std::string(extension)));
      const std::string answers = Convert(folder / "edge.pcf", "1", folder / "edge-out.x", type);
      const std::string written = Answer(answers, "SaveAsFileSpec");
      const std::string what = std::string(type) + " of " + std::to_string(channels) + " channels";
      if (Answer(answers, "ErrorMessage") != "No errors found") {
        EXPECT_EQ(Answer(answers, "ErrorMessage").rfind("Could not save to file " + written + ": the spectrum has ", 0), 0u)
            << what << ": " << Answer(answers, "ErrorMessage");
        EXPECT_FALSE(std::filesystem::exists(written)) << what;
        continue;
      }
      std::filesystem::remove(folder / "back.pcf");
      EXPECT_EQ(Answer(Convert(written, "1", folder / "back.pcf", "PCF"), "ErrorMessage"), "No errors found") << what;
      EXPECT_EQ(PcfCounts(ReadFile(folder / "back.pcf"), 0).size(), static_cast<size_t>(channels)) << what;
    }
  }

  std::string small = "$SPEC_ID:\r\nsmall\r\n$MEAS_TIM:\r\n100 120\r\n$DATA:\r\n0 123\r\n";
  for (int k = 0; k < 124; ++k) small += std::to_string(1000 + k) + "\r\n";
  WriteFile(folder / "small.spe", small + "$ENER_FIT:\r\n0 1.5\r\n");
  std::filesystem::remove(folder / "small.pcf");
  EXPECT_EQ(Answer(Convert(folder / "small.spe", "1", folder / "small.pcf", "PCF"), "ErrorMessage"),
            "Could not read Record 1 of " + (folder / "small.spe"));
  EXPECT_FALSE(std::filesystem::exists(folder / "small.pcf"));

  WriteFile(folder / "identity.spe", PlainSpe(1024, "0 1 0"));
  for (const char* type : {"N42", "CHN"}) {
    EXPECT_NE(Answer(Convert(folder / "identity.spe", "1", folder / "identity-out.x", type), "Warning")
                  .find("The energy calibration 0 + 1 x channel was written, and reads back as none"),
              std::string::npos)
        << type;
  }
  std::string titled = PlainSpe(1024);
  titled.replace(titled.find("no readings"), 11, std::string(64, 't'));
  WriteFile(folder / "titled.spe", titled);
  EXPECT_NE(Answer(Convert(folder / "titled.spe", "1", folder / "titled.dat", "AccuspecDat"), "Warning")
                .find("The title was cut from 64 to its first 63 characters: an Accuspec DAT file holds 63."),
            std::string::npos);
}

// Damages the property drew that the library got wrong, shrunk and kept: each is refused with the
// record it ends named ("ALL" and that record alone), or changes nothing.
TEST_F(MorvilLibrary, DamagesTheDrawFoundAreEndedOrChangeNothing) {
  struct Case {
    const char* reader;
    std::string from, to;  // the first `from` of the good file made `to`
    int all;               // the record "ALL" ends at; 0 when every record is written as before
    int alone;             // the damaged record, asked for alone
  } cases[] = {
      // A count row broken in two: a reader tried before (RadSMART counts the records of the tenth
      // line) limited the record asked for, and record 3 was answered as record 2.
      {"ReadYugoCsv", "\r\n1,20,27,34,0,7\r\n", "\r\n1,20,27,\r\n34,0,7\r\n", 1, 3},
      // A NUL beside a count was trimmed as a blank.
      {"ReadExploraniumAscii", "\r\n20,27,34,0,7\r\n", std::string("\r\n") + '\0' + "9,27,34,0,7\r\n", 1, 1},
      // A row's last count broken by a line end, separators filling out the rest into a row of its
      // own: every record read one channel more.
      {"ReadExploraniumAscii", "\r\n38,4,11,18,25\r\n", "\r\n38,4,11,18,\n0\t\t\t,\r\n", 1, 5},
      {"ReadRadSmartCsv", "\r\n92,14,21,28,35,1\r\n", std::string("\r\n92,14,21,28,35,9,") + '\0' + "\r\n", 1, 5},
      // A record's last count line starting with a separator or a letter ended the counts unseen.
      {"ReadPagerXText", "\r\n31,3,16,29,1,14,27,40,12,25,38,10,23,36,8,21\r\n", "\r\n, 31,3,16,29,1,14,27,40,12,25,38,10,23,36,8,21\r\n", 2, 2},
      {"ReadPagerXText", "\r\n31,3,16,29,1,14,27,40,12,25,38,10,23,36,8,21\r\n", "\r\ne-3,3,16,29,1,14,27,40,12,25,38,10,23,36,8,21\r\n", 2, 2},
      // A count split over two lines read as two channels.
      {"ReadBertholdText", "\r\n17,\r\n", "\r\n1\r\n7,\r\n", 3, 3},
      // A record's last count split by a line end: one count more, the last line shorter.
      {"ReadPagerXText", ",28\r\n04=STE", ",2\r\n8\r\n04=STE", 3, 3},
      // A record's last count broken by a line end before the next header: the rest was taken for
      // a text line after the counts.
      {"ReadPagerXText", ",8,21\r\n03=STE", ",8,1\r\ninf\r\n03=STE", 2, 2},
      // The count line broken inside its first count: the longer rest was read as the count line.
      {"ReadTk2Text", "DATA DD.: 20 33 ", "DATA DD.: 2\r\n0 33 ", 1, 1},
      // A table's last count broken by a line end: the line after the table was taken for what
      // follows a table.
      {"ReadTk3Text", "512\t1536, 28\r\nRESULTS\r\nRUN = 13", "512\t1536, 9\ne\r\nRESULTS\r\nRUN = 13", 2, 2},
      {"ReadTk3Text", "512\t1536, 28\r\nRESULTS\r\nRUN = 13", "512\t1536, 9\n\re\r\nRESULTS\r\nRUN = 13", 2, 2},
  };
  const std::string output = folder / "found.pcf";
  for (const Case& c : cases) {
    const spoiled::Layout& layout = *std::find_if(spoiled::Layouts().begin(), spoiled::Layouts().end(),
                                                  [&c](const spoiled::Layout& l) { return std::string(l.reader) == c.reader; });
    std::string text = spoiled::Spoilt(layout.text(), spoiled::Spoil::kNone);
    const std::string input = folder / layout.file;
    WriteFile(input, text);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found") << c.reader;
    const std::vector<std::string> good = PcfRecordCounts(ReadFile(output));
    // Berthold's record 3 channel 5: the line of the spoiled record's count.
    const size_t at = std::string(c.reader) == "ReadBertholdText" ? text.find(c.from, text.find("# 03.03.2008")) : text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.reader << " " << c.from;
    text.replace(at, c.from.size(), c.to);
    WriteFile(input, text);
    std::filesystem::remove(output);
    const std::string all = Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage");
    const std::vector<std::string> kept = PcfRecordCounts(ReadFile(output));
    if (c.all == 0) {
      EXPECT_EQ(all, "No errors found") << c.reader << " " << c.from;
      EXPECT_TRUE(kept == good) << c.reader << " " << c.from;
    } else {
      EXPECT_EQ(all, "Could not read Record " + std::to_string(c.all) + " of " + input) << c.reader << " " << c.from;
      EXPECT_TRUE(kept == std::vector<std::string>(good.begin(), good.begin() + c.all - 1)) << c.reader << " " << c.from;
    }
    std::filesystem::remove(output);
    EXPECT_EQ(Answer(Convert(input, std::to_string(c.alone), output, "PCF"), "ErrorMessage"),
              "Could not read Record " + std::to_string(c.alone) + " of " + input)
        << c.reader << " " << c.from << " alone";
    EXPECT_FALSE(std::filesystem::exists(output)) << c.reader << " " << c.from;
  }
}

// A text cut inside the last count of a record reads that count short unless it says so: every
// text layout of the damage property, the file cut after the first digit of a record's last count
// (of two digits or more), gives the records before as they were and the cut one refused or
// exact, or names the cut.
TEST_F(MorvilLibrary, AFileCutInsideARecordsLastCountSaysSoOrEndsThatRecord) {
  const std::string output = folder / "cut.pcf";
  ForEachRecordsLastCount(output, [&](const spoiled::Layout& layout, const std::string& good, const std::string& input,
                                      const std::vector<std::string>& before, const spoiled::CountSpan& c, bool) {
    if (c.size < 2) return;
    WriteFile(input, good.substr(0, c.at + 1));
    std::filesystem::remove(output);
    const std::string answers = Convert(input, "ALL", output, "PCF");
    const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
    const auto cut = static_cast<size_t>(c.record);
    const std::string what = std::string(layout.reader) + " record " + std::to_string(cut);
    ASSERT_TRUE(got.size() == cut || got.size() == cut - 1) << what << ": " << got.size() << " records";
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(cut - 1), before.begin())) << what;
    if (got.size() == cut && got.back() != before[cut - 1]) {
      EXPECT_NE(Answer(answers, "Warning").find("The file ends early"), std::string::npos) << what;
    }
  });
}

// A record's last count broken by a line end, the rest a word ("9", a line end, "e"): in every
// multi-record text layout the records before stay as they were and that record is refused, the
// line after its counts being none the layout puts there, or every record is written as before.
// In the last record of a layout where a text line may follow the last record (an export's note),
// the word is that note instead: the records before stay as they were, and the answer names it.
TEST_F(MorvilLibrary, ALastCountBrokenByALineEndEndsItsRecord) {
  const std::string output = folder / "broken.pcf";
  const std::set<std::string> noted = {"ReadPagerXText", "ReadTalmirAsc", "ReadRangerTxt", "ReadBertholdText"};
  ForEachRecordsLastCount(output, [&](const spoiled::Layout& layout, const std::string& good, const std::string& input,
                                      const std::vector<std::string>& before, const spoiled::CountSpan& c, bool last) {
    for (const char* rest : {"\ne", "\r\ninf", "\n\rx"}) {
      std::string text = good;
      text.replace(c.at, c.size, std::string("9") + rest);
      WriteFile(input, text);
      std::filesystem::remove(output);
      const std::string answers = Convert(input, "ALL", output, "PCF");
      const std::string answer = Answer(answers, "ErrorMessage");
      const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
      const auto broken = static_cast<size_t>(c.record);
      const std::string what = std::string(layout.reader) + " record " + std::to_string(broken) + " " + rest;
      if (last && noted.count(layout.reader) && answer == "No errors found") {
        EXPECT_NE(Answer(answers, "Warning").find("after the last record"), std::string::npos) << what;
        EXPECT_TRUE(got.size() == before.size() &&
                    std::equal(before.begin(), before.end() - 1, got.begin()))
            << what;
        continue;
      }
      // TK-2 keeps no last count (its channel 256 is cleared): its records are written as before.
      const bool unchanged = answer == "No errors found" && got == before;
      EXPECT_TRUE(unchanged || answer == "Could not read Record " + std::to_string(broken) + " of " + input) << what << answer;
      EXPECT_TRUE(unchanged ||
                  got == std::vector<std::string>(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(broken - 1)))
          << what;
    }
  });
}

// Damages the property drew in single-record files of other makers, shrunk and kept: each file is
// refused with nothing written (they were read short, shifted or as another reader's spectrum).
TEST_F(MorvilLibrary, DamagesTheDrawFoundInSingleRecordFilesAreRefused) {
  const std::string kCut = "(cut)";
  struct Case {
    const char* fixture;
    std::string from, to;  // the `occurrence`-th `from` made `to`; the text cut there when `to` is kCut
    int occurrence = 1;
  } cases[] = {
      {"fuzz/morvil_amptek/amptek.mca", "<<DATA>>\r\n1\r\n2\r\n3\r\n4\r\n", "<<DATA>>\r\n1\r\n2\r\n3\r\n1e31\r\n"},
      {"fuzz/morvil_amptek/amptek.mca", "<<DATA>>\r\n1\r\n", "<<DATA>>\r\nx\r\n"},
      // Characters of another script made the small file binary, and the ANS reader took it.
      {"fuzz/morvil_amptek/amptek.mca", "\r\n4\r\n", "\r\n\xef\xbc\x95\xc2\xa0\xef\xbc\x95\xc2\xa0\xc2\xa0\xef\xbc\x95\r\n"},
      {"fuzz/morvil_tka/a.tka", "120.25\n0\n", "120.25\n\n"},
      {"fuzz/morvil_pgt/pgt.asc", "\r\n1  5\r\n", "\r\n1  \r\n"},
      {"fuzz/morvil_phd/phd.txt", "\r\n1 1 2 3 4 5\r\n", "\r\n1  2 3 4 5\r\n"},
      {"fuzz/morvil_davidson/davidson.txt", "CH 0: 1 2", "CH 0:  2"},
      {"fuzz/morvil_bti/bti.txt", " 1:3 ", " 1:x "},
      {"fuzz/morvil_tracs_dat/type1.dat", "\r\n0 0\r\n", "\r\n0 \r\n"},
      {"morvil/single/atas.txt", "SPECTR = 256\r\n7\r\n", "SPECTR = 256\r\nx\r\n"},
      {"fuzz/morvil_ics4000/ics.csv", "\r\n5,5\r\n", "\r\n5,\r\n"},
      {"fuzz/morvil_ics4000/ics.csv", "\r\n5,5\r\n", "\r\n5,1,5\r\n"},
      {"fuzz/morvil_nanospec/nano.csv", "\r\n4,4\r\n", "\r\n4,x\r\n"},
      {"fuzz/morvil_nanospec/nano.csv", "\r\n4,4\r\n", "\r\n4,4\r\n4,4\r\n"},
      {"morvil/single/palm.txt", "Spectrum\r\n5\r\n", "Spectrum\r\nx\r\n"},
      // A NUL beside a count was trimmed as a blank.
      {"morvil/single/minimca.spe", "\r\n0 255\r\n0\r\n17\r\n", std::string("\r\n0 255\r\n0\r\n17\0\r\n", 17)},
      {"morvil/single/palm.txt", "Spectrum\r\n5\r\n", std::string("Spectrum\r\n5\0\r\n", 14)},
      {"fuzz/morvil_ics4000/ics.csv", "\r\n2,2\r\n", std::string("\r\n2,\0" "2\r\n", 8)},
      {"fuzz/morvil_nanospec/nano.csv", "\r\n2,2\r\n", std::string("\r\n2,\0" "2\r\n", 8)},
      // A count inserted into the last line, which no label follows.
      {"fuzz/morvil_davidson/davidson.txt", "CH 120: 121 122", "CH 120: 121\t7 122"},
      // Cut after 121 of its 256 channels: fewer than the readers take, and the last-try reader read
      // its header's numbers as counts.
      {"morvil/single/minimca.spe", "\r\n26\r\n", kCut, 3},
      {"fuzz/morvil_tracs_dat/type1.dat", "\r\n0 0\r\n", "\r\n0 \r\n0\r\n"},
  };
  const std::string output = folder / "found.pcf";
  for (const Case& c : cases) {
    std::string text = ReadFile(std::string(VANTOREL_FIXTURES) + "/" + c.fixture);
    size_t at = text.find(c.from);
    for (int n = 1; n < c.occurrence && at != std::string::npos; ++n) at = text.find(c.from, at + 1);
    ASSERT_NE(at, std::string::npos) << c.fixture << " " << c.from;
    if (c.to == kCut) {
      text.resize(at);
    } else {
      text.replace(at, c.from.size(), c.to);
    }
    const std::string input = folder / std::filesystem::path(c.fixture).filename();
    WriteFile(input, text);
    std::filesystem::remove(output);
    EXPECT_EQ(Answer(Convert(input, "1", output, "PCF"), "ErrorMessage"), "Could not read Record 1 of " + input)
        << c.fixture << " " << c.to;
    EXPECT_FALSE(std::filesystem::exists(output)) << c.fixture << " " << c.to;
  }
}

// Bytes of 0 or 0xFF after the end of a text, as a pre-allocated or interrupted copy leaves them:
// every record converts as it does without them, and the answer names them.
TEST_F(MorvilLibrary, PaddingAfterTheEndOfATextIsLeftOutAndNamed) {
  std::vector<std::string> fixtures;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/n42")) {
    const std::string name = entry.path().filename();
    if (name.rfind("VABCD_", 0) == 0) fixtures.push_back("n42/" + name);
  }
  for (const char* f : {"morvil/single/nucsafe.xml", "fuzz/morvil_amptek/amptek.mca", "fuzz/morvil_miniradiac/mini.xml",
                        "morvil/single/palm.txt", "fuzz/morvil_nanospec/nano.csv", "morvil/single/polaris.txt", kTeeth})
    fixtures.push_back(f);
  ASSERT_GE(fixtures.size(), 16u);
  std::filesystem::create_directory(folder / "padded");
  for (const std::string& f : fixtures) {
    const std::string name = std::filesystem::path(f).filename();
    const std::string good = Fixture(f, name);
    const std::string goodOutput = folder / "good.pcf";
    std::filesystem::remove(goodOutput);
    ASSERT_EQ(Answer(Convert(good, "ALL", goodOutput, "PCF"), "ErrorMessage"), "No errors found") << f;
    const std::vector<std::string> expected = PcfRecords(ReadFile(goodOutput));
    ASSERT_FALSE(expected.empty()) << f;
    for (const char pad : {'\0', '\xFF'}) {
      for (const size_t n : {1u, 512u}) {
        const std::string why = f + " and " + std::to_string(n) + (pad ? " bytes of 0xFF" : " NUL bytes");
        // The same name in another folder: the title the output keeps is the file's name.
        const std::string padded = folder / ("padded/" + name);
        WriteFile(padded, ReadFile(good) + std::string(n, pad));
        // A file without a date of its own is dated by its modification time.
        std::filesystem::last_write_time(padded, std::filesystem::last_write_time(good));
        const std::string output = folder / "padded.pcf";
        std::filesystem::remove(output);
        const std::string answers = Convert(padded, "ALL", output, "PCF");
        EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << why;
        const std::vector<std::string> got = PcfRecords(ReadFile(output));
        EXPECT_TRUE(got == expected) << why << ": " << got.size() << " records, "
                                     << (got.empty() ? 0 : got[0].size() / 4 - 64) << " channels in the first";
        EXPECT_NE(Answer(answers, "Warning").find("after the end of its text"), std::string::npos)
            << why << ": " << Answer(answers, "Warning");
      }
    }
  }
}

// Every calibration the library writes counts from the record's first value at 0, as its readers
// keep a file's own calibration: a PCF record's first value, at the centre of its first channel
// (the fraction 0.5 / N of the full scale), keeps that energy in an SPE, and an N42 record written
// into a PCF puts its first value at the N42 file's energy of it.  Both ends of the spectrum.
TEST_F(MorvilLibrary, ACalibrationCountsFromTheRecordsFirstValueInEveryDirection) {
  const auto polynomial = [](const std::vector<double>& c, double x) {
    double e = 0.0;
    for (size_t i = c.size(); i-- > 0;) e = e * x + c[i];
    return e;
  };
  const std::string pcfBytes = ReadFile(std::string(VANTOREL_FIXTURES) + "/morvil/multi/three.pcf");
  float scale[4];
  std::memcpy(scale, pcfBytes.data() + 256 + 224, sizeof scale);
  const std::vector<double> fullScale(scale, scale + 4);
  const int n = 1024;
  const std::string pcf = Fixture("morvil/multi/three.pcf", "three.pcf");
  for (const char* record : {"1", "3"}) {
    const std::string answers = Convert(pcf, record, folder / "three.spe", "SPE");
    ASSERT_EQ(Answer(answers, "ErrorMessage"), "No errors found");
    const std::string spe = ReadFile(folder / "three.spe");
    const size_t fit = spe.find("\r\n", spe.find("$ENER_FIT:")) + 2;
    std::istringstream terms(spe.substr(fit, spe.find("\r\n", fit) - fit));
    std::vector<double> written;
    for (double t; terms >> t;) written.push_back(t);
    ASSERT_GE(written.size(), 2u) << spe.substr(fit, 80);
    for (const int value : {1, n}) {
      EXPECT_NEAR(polynomial(written, value - 1), polynomial(fullScale, (value - 0.5) / n), 1e-3)
          << "record " << record << " value " << value;
    }
  }

  // The damage table's N42 layout: "1.5 3 0", the energy of its channel c (from 0) 1.5 + 3c.
  const spoiled::Layout& n42 = spoiled::LayoutOf("ReadN42File");
  const std::string input = folder / "calibrated.n42";
  WriteFile(input, spoiled::Input(n42, spoiled::Spoil::kNone));
  const std::string output = folder / "calibrated.pcf";
  std::filesystem::remove(output);
  ASSERT_EQ(Answer(Convert(input, "1", output, "PCF"), "ErrorMessage"), "No errors found");
  const std::string written = ReadFile(output);
  ASSERT_GE(written.size(), 512u);
  std::memcpy(scale, written.data() + 256 + 224, sizeof scale);
  for (const int value : {1, 256})
    EXPECT_NEAR(polynomial(std::vector<double>(scale, scale + 4), (value - 0.5) / 256), 1.5 + 3.0 * (value - 1), 1e-3)
        << "value " << value;
}

// A line of text after the last record of a multi-record layout (a note an export tool or a person
// added) is no part of that record: every record converts as in the file without it, alone or all
// together, and where the last record's lines reach to the file's end the answer names the text
// left out.  (In a layout of rows, each a channel of every record, a line after the rows is a row
// without its cells, which ends record 1.)
TEST_F(MorvilLibrary, TextAfterTheLastRecordLeavesItWholeAndIsNamed) {
  const std::string output = folder / "trailing.pcf";
  // TK-3 aside: after a record's table come its results lines, which the layout does not bound.
  const std::set<std::string> named = {"ReadTalmirAsc",  "ReadRangerTxt", "ReadBertholdText",        "ReadPagerXText",
                                       "ReadTk2Text",    "ReadN42File",   "ReadIdentiFinderSpcText", "ReadAramXml"};
  for (const spoiled::Layout& layout : spoiled::Layouts()) {
    if (!layout.text || layout.rows) continue;
    const std::string input = folder / layout.file;
    const std::string good = spoiled::Input(layout, spoiled::Spoil::kNone);
    WriteFile(input, good);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found") << layout.reader;
    const std::vector<std::string> expected = PcfRecordCounts(ReadFile(output));
    for (const char* trailing : {"Exported by the survey tool\r\n", "\r\nEnd of file\r\nOperator: J. Doe\r\n"}) {
      WriteFile(input, good + trailing);
      for (const char* record : {"ALL", "5"}) {
        const std::string why = std::string(layout.reader) + " record " + record + " before '" + trailing + "'";
        std::filesystem::remove(output);
        const std::string answers = Convert(input, record, output, "PCF");
        EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << why;
        const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
        EXPECT_TRUE(std::string(record) == "ALL" ? got == expected : got == std::vector<std::string>{expected.back()})
            << why << ": " << got.size() << " records";
        if (named.count(layout.reader)) {
          EXPECT_NE(Answer(answers, "Warning").find("after the last record"), std::string::npos)
              << why << ": " << Answer(answers, "Warning");
        }
      }
    }
  }
}

// An N42 2011 document, of few measurements or of many (the shared portal file's repeated), is
// of a layout the library does not read: it is refused at once, saying so, and nothing is written
// (a last-try reader took the numbers of its markup for one spectrum).
TEST_F(MorvilLibrary, AnN42_2011DocumentIsRefusedAtOnceSayingWhy) {
  const std::string shared = ReadFile(std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml");
  const size_t first = shared.find("<RadMeasurement ");
  const size_t end = shared.rfind("</RadMeasurement>") + std::strlen("</RadMeasurement>");
  ASSERT_NE(first, std::string::npos);
  const std::string measurements = shared.substr(first, end - first);
  const std::string input = folder / "portal.n42", output = folder / "portal.pcf";
  for (const int copies : {1, 10, 100}) {
    std::string many = shared.substr(0, first);
    for (int i = 0; i < copies; ++i) many += measurements + "\r\n";
    many += shared.substr(end);
    WriteFile(input, many);
    for (const char* record : {"1", "ALL"}) {
      std::filesystem::remove(output);
      EXPECT_EQ(Answer(Convert(input, record, output, "PCF"), "ErrorMessage"),
                "Could not read Record 1 of " + input +
                    ": it is an N42 2011 document (RadInstrumentData), a layout the conversion library does not read")
          << copies << " copies, record " << record;
      EXPECT_FALSE(std::filesystem::exists(output)) << copies << " copies, record " << record;
    }
  }
}

// What the library tells the host's message function about the file it read is in that read's
// answer too: a CSV whose announced conversion gain its rows do not fill, and an MPT file whose
// size is not a whole number of records.
TEST_F(MorvilLibrary, WhatTheHostIsToldOfAReadIsInItsAnswer) {
  const spoiled::Layout& columns = spoiled::LayoutOf("ReadYugoCsv");
  std::string csv = spoiled::Input(columns, spoiled::Spoil::kNone);
  csv.replace(csv.find("Conversion Gain:,256"), 20, "Conversion Gain:,1024");
  WriteFile(folder / "gain.csv", csv);
  WriteFile(folder / "cut.mpt", MptFile(3, 100));
  const struct {
    const char* name;
    const char* record;
    const char* told;
  } cases[] = {{"gain.csv", "2", "Conversion gain was 1024 but only 256 were read"},
               {"gain.csv", "ALL", "Conversion gain was 1024 but only 256 were read"},
               {"cut.mpt", "1", "Invalid file size for MPT"}};
  for (const auto& c : cases) {
    g_HostMessages.clear();
    const std::string answers = Convert(folder / c.name, c.record, folder / "told.pcf", "PCF");
    EXPECT_EQ(Answer(answers, "ErrorMessage"), "No errors found") << c.name;
    const bool hostTold = std::any_of(g_HostMessages.begin(), g_HostMessages.end(),
                                      [&](const auto& m) { return m.first.find(c.told) != std::string::npos; });
    EXPECT_TRUE(hostTold) << c.name;
    EXPECT_NE(Answer(answers, "Warning").find(c.told), std::string::npos) << c.name << " " << c.record << ": "
                                                                          << Answer(answers, "Warning");
  }
}

// A binary file cut at any byte of its last record (an interrupted copy): the records before it
// convert as in the whole file, and the last is refused or written with the cut named; never a
// record whose missing counts pass for zeros.
TEST_F(MorvilLibrary, ABinaryFileCutInsideItsLastRecordNamesTheCutOrEndsTheRecord) {
  const std::string output = folder / "cut.pcf";
  // Three PFPA records, plain, coded and plain.
  std::vector<PfpaRecord> pfpa(3);
  for (size_t r = 0; r < 3; ++r) {
    for (int k = 1; k <= 1024; ++k) pfpa[r].counts.push_back(static_cast<uint16_t>((k * 7 + static_cast<int>(r) * 5) % 97));
    pfpa[r].coded = r == 1;
  }
  const std::string pfpaFile = BuildPfpa(pfpa);
  const size_t pfpaLast = BuildPfpa({pfpa[0], pfpa[1]}).size();
  // Each file and where its last record starts.
  for (const auto& [fixture, last] : {std::pair{"morvil/multi/three.dat", size_t{2 * 2124}},
                                      std::pair{"morvil/multi/three.pcc", size_t{32 + 2 * 2112}},
                                      std::pair{"three.bin", pfpaLast}}) {
    const std::string name = std::filesystem::path(fixture).filename();
    const std::string whole =
        name == "three.bin" ? pfpaFile : ReadFile(std::string(VANTOREL_FIXTURES) + "/" + fixture);
    const std::string input = folder / name;
    WriteFile(input, whole);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found") << fixture;
    const std::vector<std::string> good = PcfRecordCounts(ReadFile(output));
    ASSERT_EQ(good.size(), 3u) << fixture;
    // Every 37th byte of the last record, and the file's last byte.  (A PCC file ends in one byte
    // after its last record: a cut leaving one byte of a record cannot be told from it.)
    std::vector<size_t> cuts = {whole.size() - 1};
    for (size_t cut = last + 2; cut < whole.size(); cut += 37) cuts.push_back(cut);
    for (const size_t cut : cuts) {
      WriteFile(input, whole.substr(0, cut));
      std::filesystem::remove(output);
      const std::string answers = Convert(input, "ALL", output, "PCF");
      const std::string error = Answer(answers, "ErrorMessage");
      const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
      const std::string why = std::string(fixture) + " cut at " + std::to_string(cut) + " of " + std::to_string(whole.size());
      ASSERT_GE(got.size(), 2u) << why << ": " << error;
      EXPECT_TRUE(got[0] == good[0] && got[1] == good[1]) << why;
      // Written short, or with a record fewer: the answer names the cut, or ends record 3.
      if (error == "No errors found") {
        if (got.size() == 2 || got[2] != good[2]) {
          EXPECT_NE(Answer(answers, "Warning").find("The file ends early"), std::string::npos)
              << why << ": " << Answer(answers, "Warning");
        }
      } else {
        EXPECT_EQ(error, "Could not read Record 3 of " + input) << why;
        EXPECT_EQ(got.size(), 2u) << why;
      }
    }
  }
}

// Rows that carry their channel number (Yugo and RadSMART CSV): a row doubled, lost or two rows
// swapped is every record's damage and ends record 1, nothing written; the rows as written read.
TEST_F(MorvilLibrary, ARowOutOfItsChannelsPlaceEndsTheRecords) {
  const std::string output = folder / "rows.pcf";
  for (const char* reader : {"ReadYugoCsv", "ReadRadSmartCsv"}) {
    const spoiled::Layout& layout = spoiled::LayoutOf(reader);
    const std::string good = spoiled::Input(layout, spoiled::Spoil::kNone);
    const std::string input = folder / layout.file;
    // The line of channel k's row and its end.
    const auto row = [&good](int k) {
      const size_t at = good.find("\r\n" + std::to_string(k) + ",") + 2;
      return std::pair{at, good.find("\r\n", at) + 2};
    };
    const auto [at50, end50] = row(50);
    const auto [at51, end51] = row(51);
    const std::string line50 = good.substr(at50, end50 - at50), line51 = good.substr(at51, end51 - at51);
    const std::pair<const char*, std::string> damages[] = {
        {"row 50 doubled", good.substr(0, end50) + line50 + good.substr(end50)},
        {"row 50 lost", good.substr(0, at50) + good.substr(end50)},
        {"rows 50 and 51 swapped", good.substr(0, at50) + line51 + line50 + good.substr(end51)},
    };
    for (const auto& [what, text] : damages) {
      WriteFile(input, text);
      for (const char* record : {"ALL", "2"}) {
        std::filesystem::remove(output);
        const std::string error = Answer(Convert(input, record, output, "PCF"), "ErrorMessage");
        EXPECT_EQ(error, std::string("Could not read Record ") + (std::string(record) == "ALL" ? "1" : record) + " of " + input)
            << reader << ", " << what << ", record " << record;
        EXPECT_FALSE(std::filesystem::exists(output)) << reader << ", " << what;
      }
    }
  }
}

// A record marker line lost, doubled or changed (identiFINDER's "<Record>" and "</Record>", TK-2's
// "RUN NUMBER", TK-3's "TEMPERATURE", Ranger's "FILE#", Pager-X's numbered "=STE" header) ends the records at the damage: no record read, "ALL" or
// alone, is another record's spectrum or two records' lines taken as one.
TEST_F(MorvilLibrary, ARecordMarkerLostDoubledOrChangedEndsTheRecords) {
  struct Marker {
    const char* reader;
    const char* line;  // the marker line's text, of record 3
    int nth;           // the marker's occurrence that starts or ends record 3
  } markers[] = {{"ReadIdentiFinderSpcText", "<Record>", 3},
                 {"ReadIdentiFinderSpcText", "</Record>", 3},
                 {"ReadTk2Text", "RUN NUMBER", 3},
                 {"ReadTk3Text", "TEMPERATURE", 3},
                 {"ReadRangerTxt", "FILE#", 3},
                 {"ReadPagerXText", "=STE", 3}};
  const std::string output = folder / "markers.pcf";
  for (const Marker& m : markers) {
    const spoiled::Layout& layout = spoiled::LayoutOf(m.reader);
    const std::string input = folder / layout.file;
    const std::string good = spoiled::Input(layout, spoiled::Spoil::kNone);
    WriteFile(input, good);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage"), "No errors found") << m.reader;
    const std::vector<std::string> records = PcfRecordCounts(ReadFile(output));
    ASSERT_EQ(records.size(), 5u) << m.reader;
    size_t at = 0;
    for (int n = 0; n < m.nth; ++n) at = good.find(m.line, n == 0 ? 0 : at + 1);
    const size_t start = good.rfind('\n', at) + 1, end = good.find('\n', at) + 1;
    const std::string line = good.substr(start, end - start);
    std::string garbled = line;
    garbled[at - start + 1] = '#';
    for (const auto& [how, by] : {std::pair{"lost", std::string()}, {"doubled", line + line}, {"changed", garbled}}) {
      const std::string what = std::string(m.reader) + " with record 3's '" + m.line + "' " + how;
      WriteFile(input, good.substr(0, start) + by + good.substr(end));
      std::filesystem::remove(output);
      const std::string error = Answer(Convert(input, "ALL", output, "PCF"), "ErrorMessage");
      const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
      const std::string prefix = "Could not read Record ";
      EXPECT_EQ(error.rfind(prefix, 0), 0u) << what << ": " << error;
      const int ended = error.rfind(prefix, 0) == 0 ? std::atoi(error.c_str() + prefix.size()) : 0;
      EXPECT_TRUE(ended >= 1 && ended <= 3) << what << ": " << error;
      EXPECT_TRUE(got == std::vector<std::string>(records.begin(), records.begin() + std::max(ended - 1, 0)))
          << what << ": " << got.size() << " records";
      for (int r = 1; r <= 5; ++r) {
        std::filesystem::remove(output);
        const std::string alone = Answer(Convert(input, std::to_string(r), output, "PCF"), "ErrorMessage");
        const std::vector<std::string> one = PcfRecordCounts(ReadFile(output));
        if (alone == "No errors found") {
          EXPECT_TRUE(one.size() == 1u && one[0] == records[static_cast<size_t>(r) - 1])
              << what << ": record " << r << " alone reads as another";
        } else {
          EXPECT_TRUE(one.empty()) << what << ": record " << r << " alone";
        }
      }
    }
  }
}

// A header line damaged, lost or added where the file's own reader knows its layout, or a byte
// order mark an editor put before it, never hands the file to the reader of unknown text, which
// took the header's numbers for counts or every count a channel low: the file reads as it was, or
// it is refused with nothing written.
TEST_F(MorvilLibrary, AHeaderLineDamagedOrAByteOrderMarkNeverGivesAnotherSpectrum) {
  const std::string spe = Fixture("spe/1110C NAA cave background May 2017.spe", "cave.spe");
  const std::string speText = ReadFile(spe);
  const std::string output = folder / "header.pcf";
  auto lineAt = [](const std::string& text, size_t n) {  // where line n (from 0) starts
    size_t at = 0;
    for (size_t k = 0; k < n; ++k) at = text.find('\n', at) + 1;
    return at;
  };
  auto withoutLine = [&lineAt](const std::string& text, size_t n) {
    return text.substr(0, lineAt(text, n)) + text.substr(lineAt(text, n + 1));
  };
  auto utf16 = [](const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += std::string{c, '\0'};
    return out;
  };
  const size_t data = static_cast<size_t>(std::count(speText.begin(), speText.begin() + static_cast<std::ptrdiff_t>(speText.find("$DATA:")), '\n'));
  std::string badData = speText;
  badData.replace(badData.find("$DATA:"), 6, "$DAT#:");
  const std::string radsmart = spoiled::Input(spoiled::LayoutOf("ReadRadSmartCsv"), spoiled::Spoil::kNone);
  const std::string tka = ReadFile(std::string(VANTOREL_FIXTURES) + "/fuzz/morvil_tka/a.tka");
  const std::string ics = ReadFile(std::string(VANTOREL_FIXTURES) + "/fuzz/morvil_ics4000/ics.csv");
  std::string badRate = ics;
  badRate.replace(badRate.find("Rate:"), 5, "Ra#e:");
  struct Source {
    std::string name, good;
    const char* record;
  };
  std::vector<Source> sources = {{"cave.spe", speText, "1"}, {"radsmart.csv", radsmart, "ALL"}, {"a.tka", tka, "1"},
                                 {"ics.csv", ics, "1"}};
  for (const auto& [type, name] : {std::pair{"ChnTabVal", "cave.txt"}, {"ExcelCsv", "cave.csv"}}) {
    ASSERT_EQ(Answer(Convert(spe, "1", folder / name, type), "ErrorMessage"), "No errors found") << type;
    sources.push_back({name, ReadFile(folder / name), "1"});
  }
  struct Case {
    size_t source;
    const char* what;
    std::string text;
    bool exact;  // reads as the good file; else it may be refused
  } cases[] = {
      {0, "$DATA: damaged", badData, false},
      {0, "a line added at line 2", speText.substr(0, lineAt(speText, 1)) + "extra\r\n" + speText.substr(lineAt(speText, 1)), false},
      {0, "its range line lost", withoutLine(speText, data + 1), false},
      {0, "a UTF-8 byte order mark", "\xEF\xBB\xBF" + speText, true},
      {1, "a line added after the first", radsmart.substr(0, lineAt(radsmart, 1)) + "extra\r\n" + radsmart.substr(lineAt(radsmart, 1)), false},
      {2, "a UTF-8 byte order mark", "\xEF\xBB\xBF" + tka, true},
      {2, "its real time damaged", tka.substr(0, lineAt(tka, 1)) + "12x.25" + tka.substr(lineAt(tka, 2) - 1), false},
      {3, "its Rate: line damaged", badRate, false},
      {3, "cut at 31 bytes", ics.substr(0, 31), false},
      {4, "a UTF-8 byte order mark", "\xEF\xBB\xBF" + sources[4].good, true},
      {4, "UTF-16", utf16(sources[4].good), true},
      {4, "its first line lost", withoutLine(sources[4].good, 0), false},
      {5, "a UTF-8 byte order mark", "\xEF\xBB\xBF" + sources[5].good, true},
      {5, "its first line lost", withoutLine(sources[5].good, 0), false},
  };
  for (const Case& c : cases) {
    const Source& source = sources[c.source];
    const std::string input = folder / ("in-" + source.name);
    WriteFile(input, source.good);
    std::filesystem::remove(output);
    ASSERT_EQ(Answer(Convert(input, source.record, output, "PCF"), "ErrorMessage"), "No errors found") << source.name;
    const std::vector<std::string> good = PcfRecordCounts(ReadFile(output));
    WriteFile(input, c.text);
    std::filesystem::remove(output);
    const std::string error = Answer(Convert(input, source.record, output, "PCF"), "ErrorMessage");
    const std::vector<std::string> got = PcfRecordCounts(ReadFile(output));
    const std::string what = source.name + " with " + c.what;
    if (c.exact) {
      EXPECT_EQ(error, "No errors found") << what;
    }
    if (error == "No errors found") {
      EXPECT_TRUE(got == good) << what << ": " << got.size() << " records, " << (got.empty() ? 0 : got[0].size() / 4)
                               << " channels in the first, against " << (good.empty() ? 0 : good[0].size() / 4);
    } else {
      EXPECT_EQ(error.rfind("Could not read Record 1 of ", 0), 0u) << what << ": " << error;
      EXPECT_TRUE(got.empty()) << what << ": " << got.size() << " records written";
    }
  }
}
