// Files no reader claims, opened through the built conversion library as the program opens them:
// the library copied into the data folder as this run's unpack, its boxes arriving through the
// exported MorvilHostMessage.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/MorvilBridge.h"
#include "load/RecordNavigation.h"
#include "morvil/SpoiledRecords.h"
#include "platform/Files.h"
#include "support/AptecLayout.h"
#include "support/CnfLayout.h"
#include "support/MpsSpmLayout.h"
#include "support/QccLayout.h"

namespace {

class MorvilEndToEnd : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    ASSERT_TRUE(UseBuiltMorvilLibrary(MORVIL_LIBRARY_PATH, fake_));
  }
  void TearDown() override {
    PutBackMorvilBinding(std::move(fake_));
    LoadFixture::TearDown();
  }
  int BoxesStartingWith(const std::string& start) {
    int n = 0;
    for (const auto& box : host_->Boxes()) n += box.text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }
  std::unique_ptr<MorvilBinding> fake_;
};

TEST_F(MorvilEndToEnd, TheSampleCnfLoadsWithItsOneLibraryBox) {
  Load(std::string(VANTOREL_FIXTURES) + "/cnf/2025-11-11_17-43-19-121196.cnf");
  EXPECT_EQ(BoxesStartingWith("Reverting to old search system for DT, LT, and RT."), 1);
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 4096);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_FileLiveTimeRead, 0);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 0.5);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.offset[1], 0.0);
  double sum = 0.0;
  for (int c = 0; c < 4096; ++c) sum += g_LoadedCounts.Get(c);
  EXPECT_EQ(sum, 31320.0);
  EXPECT_FALSE(platform::FileExists(MorvilWorkPath(kMorvilJobFileName)));
  EXPECT_EQ(g_MorvilLoaded, 1) << "kept for the next file";
}

TEST_F(MorvilEndToEnd, ASynthesisedCnfKeepsItsTimesAndCalibration) {
  CnfLayout cnf;
  cnf.realSeconds = 300.0;
  cnf.liveSeconds = 250.5;
  cnf.offset = -5.0f;
  cnf.gain = 3.125f;
  cnf.quadratic = 0.0f;
  Load(Write("made.cnf", cnf.Build()));
  EXPECT_TRUE(host_->Boxes().empty()) << host_->Boxes()[0].text;
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 250.5);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 300.0);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.offset[1], -5.0);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 3.125);
  EXPECT_STREQ(g_RecordDates[1], "6-Jul-2009");
  // The file's first stored count is its channel 0.
  EXPECT_EQ(g_LoadedCounts.Get(3), static_cast<double>(cnf.Count(4)));
}

// A peak at a known channel and counts in the last channel: both land where the file has them,
// and nothing is dropped (the library clears the first two channels itself).
TEST_F(MorvilEndToEnd, ACnfPeakAndItsLastChannelKeepTheirChannels) {
  CnfLayout cnf;
  cnf.channels = 1024;
  cnf.offset = 0.0f;
  cnf.gain = 3.0f;
  cnf.counts.assign(1024, 5);
  cnf.counts[661] = 900;
  cnf.counts[1023] = 2;
  Load(Write("peak.cnf", cnf.Build()));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(g_LoadedCounts.Get(661), 900.0);
  EXPECT_EQ(g_LoadedCounts.Get(660), 5.0);
  EXPECT_EQ(g_LoadedCounts.Get(662), 5.0);
  EXPECT_EQ(g_LoadedCounts.Get(1023), 2.0);
  double sum = 0.0;
  for (int c = 0; c < 1024; ++c) sum += g_LoadedCounts.Get(c);
  EXPECT_EQ(sum, 5.0 * 1020 + 900.0 + 2.0);
}

// The binary layouts that only the library reads, through File > Open: each value sits in the
// channel its format gives it, and the record keeps the file's channel count.
TEST_F(MorvilEndToEnd, LibraryOnlyFormatsKeepTheirChannelNumbers) {
  struct Case {
    const char* name;
    std::string bytes;
    int channels;
    std::vector<std::pair<int, double>> expected;  // channel, count
  };
  CnfLayout cnf;
  cnf.channels = 512;
  for (uint32_t k = 0; k < 512; ++k) cnf.counts.push_back(k + 1000);
  AptecLayout aptec;  // channel k (from 1) holds k + 100; the value before channel 1 is no channel
  aptec.channels = 512;
  // An ANS file leaves out channels 1 to F and N - F + 1 to N: its channels count from 1.  With
  // none left out, stored value i is channel i + 1 and holds 3 (i + 1).
  QccLayout qcc;
  qcc.kind = 1;
  qcc.channels = 512;
  SpmLayout spm;  // a plain array of counts: the value stored k-th (from 1) is channel k - 1 and holds 2k
  spm.channels = 512;
  const Case cases[] = {
      {"made.cnf", cnf.Build(), 512, {{2, 1002}, {300, 1300}, {511, 1511}}},
      // Numbered 1 to N, they keep channel N too: N + 1 channels, channel 0 empty.
      {"made.apt", aptec.Build().Data(), 513, {{0, 0}, {1, 101}, {300, 400}, {511, 611}, {512, 612}}},
      {"made.ans", qcc.Build().Data(), 513, {{0, 0}, {1, 3}, {300, 900}, {511, 1533}, {512, 1536}}},
      {"made.spm", spm.Build().Data(), 512, {{1, 4}, {300, 602}, {511, 1024}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Write(c.name, c.bytes));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    EXPECT_EQ(g_PrimaryChannelCount, c.channels);
    for (const auto& [channel, count] : c.expected) EXPECT_EQ(g_LoadedCounts.Get(channel), count) << "channel " << channel;
    FreeMorvilLibrary();
  }
}

// The multi-record files of tests/fixtures/morvil/multi that no reader of the program claims,
// opened and stepped to their second record as the ">" button does, with the program started
// from a folder of its own: the library's output is read where it was written, no box shows, and
// nothing is left outside the data folder.
TEST_F(MorvilEndToEnd, EveryMultiRecordFileTheLibraryReadsStepsToItsSecondRecord) {
  const char* const samples[] = {"three-aram.xml",      "three-columns.csv",    "three-exploranium.txt",
                                 "three-gr460.spc",     "three-identifinder.spc", "three-pagerx.txt",
                                 "three-pfpa.bin",      "three-ranger.txt",     "three-tk2.txt",
                                 "three.asc",           "three.dat",            "three.pcc",
                                 "three.pcf"};
  platform::testing::ScratchFolder startedIn;
  const std::string dataFolder = g_DataFolder;
  std::vector<std::string> converted;
  for (const char* name : samples) {
    SCOPED_TRACE(name);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/morvil/multi/" + name, bytes));
    const std::string path = Write(name, bytes);
    platform::WorkingFolderScope folder(startedIn.Path());
    Load(path);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    if (g_DisplayCleared != 1) continue;  // a reader of the program's own claimed it
    converted.push_back(name);
    ASSERT_GE(g_RecordCount, 3);
    const size_t boxes = host_->Boxes().size();
    ReadNextRecord();
    EXPECT_EQ(host_->Boxes().size(), boxes) << host_->Boxes().back().text;
    EXPECT_EQ(g_CurrentRecord, 2);
    EXPECT_EQ(platform::GetCurrentFolder(), startedIn.Path());
    EXPECT_TRUE(std::filesystem::is_empty(startedIn.Path())) << std::filesystem::directory_iterator(startedIn.Path())->path();
    EXPECT_FALSE(platform::FileExists(dataFolder + kMorvilJobFileName));
    FreeMorvilLibrary();
  }
  // Those no reader of the program claims, none skipped.
  EXPECT_EQ(converted, (std::vector<std::string>{"three-aram.xml", "three-columns.csv", "three-exploranium.txt",
                                                 "three-identifinder.spc", "three-pfpa.bin", "three-ranger.txt",
                                                 "three-tk2.txt", "three.asc"}));
}

// A record of the library's ASC file shows every one of its counts, from channel 0 as the same
// spectra read from the PCF file show them: numbered from 1, each record lost its last count
// (record 1's total was 20,472 of 20,500).
TEST_F(MorvilEndToEnd, AnAscRecordShowsEveryCount) {
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/morvil/multi/three.asc", bytes));
  Load(Write("three.asc", bytes));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  const auto total = [] {
    double sum = 0.0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) sum += g_LoadedCounts.Get(c);
    return sum;
  };
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(total(), 20500.0);
  EXPECT_EQ(g_LoadedCounts.Get(0), 13.0);
  EXPECT_EQ(g_LoadedCounts.Get(1023), 28.0);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(total(), 20493.0);
  EXPECT_EQ(g_LoadedCounts.Get(1023), 35.0);
  FreeMorvilLibrary();
}

// What the library itself writes for a record of a file: its values, numbered from 1, and its
// calibration.
struct LibraryRecord {
  std::vector<double> values;
  std::array<double, 5> coeffs{};
};

// The library's output for record `record` of `path`, as it writes it.
std::string LibraryOutput(const std::string& path, int record) {
  bool missing = false;
  const MorvilConvertExport run = BindMorvilLibrary(missing);
  const std::string output = "oracle.spe";
  if (run == nullptr ||
      WriteJobFile(MorvilWorkPath(kMorvilJobFileName), "ReadAnyWriteSpe",
                   {{"OpenFileSpec", path}, {"RecordNumber", std::to_string(record)}, {"SaveAsFileSpec", output},
                    {"SaveAsFileType", "IaeaSpe"}}) != JobWrite::Written)
    return {};
  run();
  std::string text;
  platform::ReadWholeFile(MorvilWorkPath(output), text);
  std::remove(MorvilWorkPath(output).c_str());
  std::remove(MorvilWorkPath(kMorvilJobFileName).c_str());
  return text;
}

LibraryRecord WrittenByTheLibrary(const std::string& path, int record) {
  LibraryRecord written;
  std::istringstream lines(LibraryOutput(path, record));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("$DATA:", 0) == 0) {
      long first = 0, last = 0;
      std::getline(lines, line);
      std::istringstream(line) >> first >> last;
      for (long k = first; k <= last && std::getline(lines, line); ++k) written.values.push_back(std::stod(line));
    } else if (line.rfind("$ENER_FIT:", 0) == 0) {
      std::getline(lines, line);
      std::istringstream terms(line);
      for (double& c : written.coeffs) terms >> c;
    }
  }
  return written;
}

// Every kind the library reads for the program, each from a file or record it writes "$DATA: 1 N"
// for: the record shows all N values from channel 0, the last one kept, the total the library's,
// and the file's calibration, where it has one, puts the peak at the energy it gives the peak's
// channel (numbered from 0, as these formats number theirs).  Numbered from 1, each record lost
// its last value and showed every count one channel up, at another energy.  The kinds whose value
// k is the file's channel k (ORTEC, Aptec, ANS, AN/PDR-78) keep those numbers:
// LibraryOnlyFormatsKeepTheirChannelNumbers and ARealChnKeepsItsChannelNumbersAndEnergies.
TEST_F(MorvilEndToEnd, EveryLibraryReadKindShowsEveryValueAtItsEnergy) {
  const std::string fixtures = std::string(VANTOREL_FIXTURES) + "/";
  SpmLayout spm;
  spm.channels = 512;
  struct Case {
    std::string name;
    std::string bytes;
    int records;        // records stepped through
    bool mayBeClaimed;  // a reader of the program's own may take it (it is then left out)
  };
  std::vector<Case> cases = {{"made.spm", spm.Build().Data(), 1, false}};
  // The multi-record layouts of the library's damage table, as the library is given them.
  for (const spoiled::Layout& layout : spoiled::Layouts()) {
    cases.push_back({layout.file, spoiled::Input(layout, spoiled::Spoil::kNone), 2, true});
  }
  for (const char* name : {"cnf/BeGe.CNF", "morvil/multi/three-aram.xml", "morvil/multi/three-columns.csv",
                           "morvil/multi/three-exploranium.txt", "morvil/multi/three-identifinder.spc",
                           "morvil/multi/three-pfpa.bin", "morvil/multi/three-ranger.txt", "morvil/multi/three-tk2.txt",
                           "morvil/multi/three.asc", "morvil/single/atas.txt", "morvil/single/polaris.txt",
                           "morvil/single/palm.txt", "morvil/single/nucsafe.xml"}) {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(fixtures + name, bytes)) << name;
    const std::string file = std::filesystem::path(name).filename();
    cases.push_back({file, bytes, std::string(name).find("/multi/") != std::string::npos ? 2 : 1, false});
  }
  std::vector<std::string> converted;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    Load(path);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    if (c.mayBeClaimed && g_DisplayCleared != 1) continue;
    ASSERT_EQ(g_DisplayCleared, 1) << "a reader of the program's own claimed it";
    converted.push_back(c.name);
    for (int record = 1; record <= c.records; ++record) {
      SCOPED_TRACE("record " + std::to_string(record));
      if (record > 1) ReadNextRecord();
      ASSERT_EQ(g_CurrentRecord, record);
      std::vector<double> shown(static_cast<size_t>(g_PrimaryChannelCount));
      for (int k = 0; k < g_PrimaryChannelCount; ++k) shown[static_cast<size_t>(k)] = g_LoadedCounts.Get(k);
      const LibraryRecord written = WrittenByTheLibrary(path, record);
      ASSERT_GE(written.values.size(), 2u);
      EXPECT_EQ(std::accumulate(shown.begin(), shown.end(), 0.0),
                std::accumulate(written.values.begin(), written.values.end(), 0.0));
      EXPECT_EQ(shown, written.values);
      const size_t peak = static_cast<size_t>(std::max_element(written.values.begin(), written.values.end()) -
                                              written.values.begin());
      const auto energy = [](const std::array<double, 5>& c, double x) {
        return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4])));
      };
      const size_t shownPeak = static_cast<size_t>(std::max_element(shown.begin(), shown.end()) - shown.begin());
      EXPECT_EQ(shownPeak, peak);
      // A PFPA file takes the program's fixed calibration; without one the program gives its own.
      if (c.name == "three-pfpa.bin" || written.coeffs == std::array<double, 5>{}) continue;
      const std::array<double, 5> coeffs = {g_RecordCalibCoeffs.offset[1], g_RecordCalibCoeffs.gain[1], g_RecordCalibCoeffs.x2[1],
                                            g_RecordCalibCoeffs.x3[1], g_RecordCalibCoeffs.x4[1]};
      EXPECT_DOUBLE_EQ(energy(coeffs, static_cast<double>(shownPeak)), energy(written.coeffs, static_cast<double>(peak)))
          << "peak " << peak << " shown at " << shownPeak;
    }
    FreeMorvilLibrary();
  }
  // The fixtures and the nine layouts of the damage table no reader of the program claims.
  EXPECT_EQ(converted.size(), 14u + 9u) << testing::PrintToString(converted);
}

// A real CHN file, converted by the library: its value k is the file's channel k (channels 0 and 1,
// the MCA's counts out of range, cleared), so the record keeps the file's channel numbers and
// calibration, and each channel holds what the same measurement's SPE export holds there.
TEST_F(MorvilEndToEnd, ARealChnKeepsItsChannelNumbersAndEnergies) {
  const auto fixture = [](const std::string& folder, const std::string& extension) {
    return std::string(VANTOREL_FIXTURES) + "/" + folder + "/1110C NAA cave background May 2017." + extension;
  };
  std::string chn, spe;
  ASSERT_TRUE(platform::ReadWholeFile(fixture("chn", "CHN"), chn));
  ASSERT_TRUE(platform::ReadWholeFile(fixture("spe", "spe"), spe));
  const std::string output = Write("converted.spe", LibraryOutput(Write("cave.chn", chn), 1));
  g_FileInstrumentInfo[0] = '\0';
  g_ConvertedTypeFlags = ConvertedTypeFlags{};
  ConvertedRecord record;
  long first = 0;
  ASSERT_EQ(ParseConvertedSpe(output, SpeParseRules{}, record, first), SpeParse::Parsed);
  EXPECT_NE(record.parentType.find("ORTEC CHN"), std::string::npos) << record.parentType;
  std::istringstream lines(spe.substr(spe.find("$DATA:")));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  ASSERT_EQ(line.rfind("0 16383", 0), 0u) << line;
  ASSERT_EQ(record.count, 16384);
  int differ = 0;
  for (size_t k = 0; k < 16384 && std::getline(lines, line); ++k) differ += k >= 2 && record.counts[k] != std::stod(line);
  EXPECT_EQ(differ, 0);
  // The export's calibration: -0.035087 + 0.182804 x; a channel is 0.18 keV wide.
  const auto& c = record.coeffs;
  for (const double x : {1000.0, 8000.0}) EXPECT_NEAR(c[0] + x * (c[1] + x * c[2]), -0.035087 + 0.182804 * x, 0.06) << x;
}

// Two running copies of the program converting library-read files at once through one data folder:
// each opens its own file over and over and must be shown its own spectrum every time, and no open
// may fail.  The job file and the outputs are each copy's own.
TEST_F(MorvilEndToEnd, TwoCopiesConvertingAtOnceEachSeeTheirOwnSpectrum) {
  constexpr int kOpensPerCopy = 500;
  std::string paths[2];
  double expected[2] = {};
  const auto weighted = [] {
    double sum = 0.0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) sum += g_LoadedCounts.Get(c) * (c + 1);
    return sum;
  };
  for (int copy = 0; copy < 2; ++copy) {
    CnfLayout cnf;
    cnf.channels = 1024;
    cnf.counts.assign(1024, 0);
    for (int k = 0; k < 1024; ++k) cnf.counts[static_cast<size_t>(k)] = static_cast<uint32_t>((k * (copy + 3)) % 97);
    paths[copy] = Write("copy" + std::to_string(copy) + ".cnf", cnf.Build());
    Load(paths[copy]);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    expected[copy] = weighted();
  }
  ASSERT_NE(expected[0], expected[1]);
  std::fflush(nullptr);
  pid_t children[2];
  for (int copy = 0; copy < 2; ++copy) {
    children[copy] = fork();
    ASSERT_GE(children[copy], 0);
    if (children[copy] != 0) continue;
    int wrong = 0, failed = 0;
    for (int open = 0; open < kOpensPerCopy; ++open) {
      Load(paths[copy]);
      if (g_SpectrumLoaded != 1) {
        ++failed;
      } else if (weighted() != expected[copy]) {
        ++wrong;
      }
    }
    std::fprintf(stderr, "copy %d: %d wrong spectra, %d failed opens of %d\n", copy, wrong, failed, kOpensPerCopy);
    _exit(wrong == 0 && failed == 0 ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy saw another's spectrum or failed an open";
  }
}

// A cut file the library reads with a warning opens with that warning in the Messages pane, after
// the pane is cleared for the file, its values as the library read them.
TEST_F(MorvilEndToEnd, TheLibrarysWarningOfACutFileIsAMessagesLine) {
  // The lines the opening of `path` leaves in the pane: those after its last "CLEAR".
  const auto shownLines = [this](const std::string& path) {
    const size_t before = host_->Lines().size();
    Load(path);
    std::vector<std::string> lines(host_->Lines().begin() + static_cast<long>(before), host_->Lines().end());
    const auto clear = std::find(lines.rbegin(), lines.rend(), std::string("CLEAR"));
    lines.erase(lines.begin(), clear.base());
    return lines;
  };
  const auto endsEarly = [](const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("WARNING> The file ends early: ", 0) == 0;
    });
  };
  struct Case {
    std::string fixture;
    double kept;  // the share of the file's bytes left
  };
  for (const Case& c : {Case{"/cnf/BeGe.CNF", 0.5}, Case{"/chn/1110C NAA cave background May 2017.CHN", 0.35}}) {
    SCOPED_TRACE(c.fixture);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + c.fixture, bytes));
    const std::string cut = Write("cut" + c.fixture.substr(c.fixture.rfind('.')),
                                  bytes.substr(0, static_cast<size_t>(static_cast<double>(bytes.size()) * c.kept)));
    EXPECT_EQ(endsEarly(shownLines(cut)), 1);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    EXPECT_EQ(g_PrimaryChannelCount, 16384);
    EXPECT_EQ(endsEarly(shownLines(std::string(VANTOREL_FIXTURES) + c.fixture)), 0) << "the whole file";
  }
}
// Every copy of a real CNF, CHN or PCF file cut at any byte, or with NULs appended, opens (through
// the library, or the program's own PCF reader) as the whole file, refused, or with a Messages
// line or box that names the damage.
TEST_F(MorvilEndToEnd, EveryDamagedCopyOpensWholeRefusedOrNamed) {
  for (const std::string fixture :
       {"/cnf/BeGe.CNF", "/chn/1110C NAA cave background May 2017.CHN", "/morvil/multi/three.pcf"}) {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + fixture, bytes));
    const std::string extension = fixture.substr(fixture.rfind('.'));
    const auto shown = [] {
      std::vector<double> counts;
      if (g_SpectrumLoaded == 1) {
        for (int c = 0; c < g_PrimaryChannelCount; ++c) counts.push_back(g_LoadedCounts.Get(c));
      }
      return counts;
    };
    Load(Write("whole" + extension, bytes));
    const std::vector<double> whole = shown();
    ASSERT_FALSE(whole.empty()) << fixture;
    const bool held = rc::check(fixture, [&] {
      std::string damaged = bytes;
      if (*rc::gen::inRange(0, 4) > 0) {
        damaged.resize(*rc::gen::inRange<size_t>(0, bytes.size()));
        RC_TAG("cut");
      } else {
        damaged += std::string(4096, '\0');
        RC_TAG("NULs appended");
      }
      const size_t lines = host_->Lines().size();
      const size_t boxes = host_->Boxes().size();
      Load(Write("damaged" + extension, damaged));
      const bool named = host_->Boxes().size() > boxes ||
                         std::any_of(host_->Lines().begin() + static_cast<long>(lines), host_->Lines().end(),
                                     [](const std::string& line) { return line.rfind("WARNING> ", 0) == 0; });
      RC_ASSERT(g_SpectrumLoaded == 0 || shown() == whole || named);
    });
    EXPECT_TRUE(held) << fixture;
  }
}

// A file the library failed on is tried again when the user opens it again.
TEST_F(MorvilEndToEnd, AFileThatFailedIsTriedAgainWhenOpenedAgain) {
  CnfLayout cnf;
  const std::string path = Write("later.cnf", "not yet a spectrum");
  Load(path);
  ASSERT_EQ(g_SpectrumLoaded, 0);
  std::string bytes = cnf.Build();
  ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
  Load(path);
  EXPECT_EQ(g_SpectrumLoaded, 1) << (host_->Boxes().empty() ? "" : host_->Boxes().back().text);
}

TEST_F(MorvilEndToEnd, AFileNoFallbackTakesEndsWithTheRefusal) {
  Load(Write("nothing.bin", std::string(400, 'z')));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Load Error");
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Sorry!  Could not read file:  nothing.bin", 0), 0u);
  EXPECT_FALSE(platform::FileExists(MorvilWorkPath(kMorvilJobFileName)));
}

}  // namespace
