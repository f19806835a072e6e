// "ALL" over one large multi-record file through the conversion library, as a caller asks for it:
// every multi-record input the library reads (MPT, PCF, N42, GR-135 DAT, ARAM XML with and without
// its calibration tags and with every spectrum in one event, TALMIR ASC and PCC, hand-held text
// (TK-2, TK-3, Berthold), identiFINDER text, column CSV, RadSMART CSV, Exploranium ASCII, PagerX
// text, Pfpa, Ranger text and GR-460; ASC also as the library writes it, its channel count on a
// first line of its own), synthesised with 20,000 records (1,024 channels each where
// the layout lets a file choose), each converted into one PCF file and into one N42 file in one job;
// and the PCF file converted into one ASC file.
// Each job runs in a process of its own, started for it, as a host program runs one: the time is
// the whole job's, the process's CPU time is reported ("cpu_s"), and its peak resident memory is
// reported ("peak_mb") and held to at most three times the input's size plus 100 MB.  The job
// must stay linear in the file's size (under 30 s on one core); files of 2,000 records show the
// growth: a linear job takes about a tenth of the large one's time.  Record n of every PCF and N42
// output is checked against record n of the input, count for count.  With VANTOREL_BENCH_SMOKE=1
// only the files of 2,000 records are converted.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchRate.h"
#include "MorvilBenchFiles.h"
#include "platform/ByteFields.h"
#include "platform/DynamicLibrary.h"

namespace {

constexpr int64_t kMptRecordBytes = 2265;
constexpr int kMptChannels = 1024;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records of 1,024 small counts at offset 10, a different shape in each record.
std::string MptFile(int records) {
  platform::ByteWriter w;
  w.Resize(static_cast<size_t>(records * kMptRecordBytes));
  for (int r = 0; r < records; ++r) {
    const int64_t at = r * kMptRecordBytes + 10;
    for (int k = 0; k < kMptChannels; ++k)
      w.Put<uint16_t>(at + 2 * k, platform::ByteOrder::Little, static_cast<uint16_t>((k * 13 + r * 7) % 41));
  }
  return w.Take();
}

// Measurements of 1,024 channels each, with a title, times and a calibration, in the form the
// library writes (CR LF line ends, counted zeroes).
std::string N42File(int records) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<N42InstrumentData xmlns=\"http://physics.nist.gov/Divisions/"
      "Div846/Gp4/ANSIN4242/2005/ANSIN4242\">\r\n";
  for (int r = 0; r < records; ++r) {
    text += "  <Measurement>\r\n    <Spectrum Type=\"PHA\">\r\n      <Remark>bench record " + std::to_string(r + 1) +
            "</Remark>\r\n      <StartTime>2008-01-12T10:20:30</StartTime>\r\n      <LiveTime>PT100S</LiveTime>\r\n"
            "      <RealTime>PT120S</RealTime>\r\n      <Calibration Type=\"Energy\" EnergyUnits=\"keV\">\r\n"
            "        <Equation Model=\"Polynomial\" Units=\"keV\">\r\n          <Coefficients>0 3 0</Coefficients>\r\n"
            "        </Equation>\r\n      </Calibration>\r\n      <ChannelData Compression=\"CountedZeroes\">\r\n";
    for (int k = 0; k < kMptChannels; ++k)
      text += std::to_string((k * 13 + r * 7) % 41 + 1) + ((k + 1) % 12 == 0 || k + 1 == kMptChannels ? "\r\n" : " ");
    text += "      </ChannelData>\r\n    </Spectrum>\r\n  </Measurement>\r\n";
  }
  return text + "</N42InstrumentData>\r\n";
}

// How many records a converted output holds.
int N42Records(const std::string& output) {
  int measurements = 0;
  for (size_t at = output.find("<Measurement>"); at != std::string::npos; at = output.find("<Measurement>", at + 1))
    ++measurements;
  return measurements;
}
int AscRecords(const std::string& output) {
  int records = 0;
  for (size_t at = output.find("!      Record #"); at != std::string::npos; at = output.find("!      Record #", at + 1))
    ++records;
  return records;
}
int PcfRecords(const std::string& output) {
  if (output.size() <= 256) return -1;
  const size_t record = 256 * (static_cast<uint8_t>(output[0]) | static_cast<size_t>(static_cast<uint8_t>(output[1])) << 8);
  return record > 0 && (output.size() - 256) % record == 0 ? static_cast<int>((output.size() - 256) / record) : -1;
}

// The counts of record `n` (from 0) of a PCF output; empty when it has no such record.
std::vector<float> PcfRecordCounts(const std::string& output, int n) {
  const int records = PcfRecords(output);
  if (records < 0 || n >= records) return {};
  const size_t size = (output.size() - 256) / static_cast<size_t>(records);
  const size_t at = 256 + size * static_cast<size_t>(n);
  int32_t channels = 0;
  std::memcpy(&channels, output.data() + at + 252, 4);
  if (channels < 0 || 256 + 4 * static_cast<size_t>(channels) > size) return {};
  std::vector<float> counts(static_cast<size_t>(channels));
  std::memcpy(counts.data(), output.data() + at + 256, 4 * counts.size());
  return counts;
}

// The counts of every record of an N42 output, its counted zeroes expanded.
std::vector<std::vector<float>> N42RecordCounts(const std::string& output) {
  std::vector<std::vector<float>> records;
  for (size_t at = output.find("<ChannelData"); at != std::string::npos; at = output.find("<ChannelData", at + 1)) {
    const size_t from = output.find('>', at) + 1;
    const size_t to = output.find('<', from);
    std::vector<float> counts;
    const char* p = output.c_str() + from;
    const char* end = output.c_str() + to;
    bool afterZero = false;
    while (p < end) {
      char* next = nullptr;
      const float value = std::strtof(p, &next);
      if (next == p) {
        ++p;
        continue;
      }
      p = next;
      if (afterZero) {
        counts.insert(counts.end(), static_cast<size_t>(value), 0.0f);
        afterZero = false;
      } else if (value == 0.0f) {
        afterZero = true;
      } else {
        counts.push_back(value);
      }
    }
    records.push_back(std::move(counts));
  }
  return records;
}

// A copy of this program started for one job: it runs the job of the folder it is given and ends
// before any benchmark runs, so that its peak memory is the job's alone.
[[maybe_unused]] const int g_RunOneJob = [] {
  const char* folder = std::getenv("MORVIL_BENCH_JOB_FOLDER");
  if (!folder) return 0;
  platform::DynamicLibrary library;
  if (!library.Load(MORVIL_LIBRARY_PATH)) _exit(2);
  char buffer[1024] = {};
  std::strncpy(buffer, folder, sizeof buffer - 1);
  library.Function<int (*)(const char*)>("SetSpecialPath")(buffer);
  library.Function<void (*)()>("ReadAnyWriteAny")();
  // The high-water mark of this process's own memory since it started (a fork's maximum would
  // still hold the benchmark's): left beside the job file.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) std::ofstream(std::string(folder) + "peak_kb") << std::atoll(line.c_str() + 6);
  }
  _exit(0);
}();

// Runs the job of `folder` in a new process; its peak resident memory in bytes, -1 when it failed,
// and its CPU time (user and system) in seconds.
int64_t RunJobProcess(const std::string& folder, double& cpuSeconds) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("MORVIL_BENCH_JOB_FOLDER", folder.c_str(), 1);
    execl("/proc/self/exe", "morvil-job", static_cast<char*>(nullptr));
    _exit(3);
  }
  if (child < 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const std::string kb = ReadAll(folder + "peak_kb");
  return kb.empty() ? -1 : std::atoll(kb.c_str()) * 1024;
}

// Count k (from 1) of record r (from 0) as an output must hold it; `channels` is how many it has.
using Expected = float (*)(int r, int k, int channels);

float SameAsBench(int r, int k, int) { return static_cast<float>(morvil_bench::Count(r, k)); }

// Which record of the output differs from the input's (1-based), with what; "" when none does.
std::string FirstWrongRecord(const std::vector<std::vector<float>>& records, Expected expected) {
  for (size_t r = 0; r < records.size(); ++r) {
    const std::vector<float>& counts = records[r];
    for (size_t k = 1; k <= counts.size(); ++k) {
      const float want = expected ? expected(static_cast<int>(r), static_cast<int>(k), static_cast<int>(counts.size()))
                                  : records[0].size() >= k ? records[0][k - 1] : -1.0f;
      if (counts[k - 1] == want) continue;
      return "record " + std::to_string(r + 1) + " channel " + std::to_string(k) + " holds " +
             std::to_string(counts[k - 1]) + " for " + std::to_string(want);
    }
  }
  return {};
}

// One job: "ALL" of `bytes`, saved as `name`, into one file of `type` ("N42", "PCF" or "TalmirAsc").
void ConvertAll(benchmark::State& state, const std::string& name, const std::string& bytes, int records,
                const std::string& type, Expected expected) {
  const std::string outputName = type == "PCF" ? "all.pcf" : type == "TalmirAsc" ? "all.asc" : "all.n42";
  char pattern[] = "/tmp/morvil-bench-all-XXXXXX";
  const std::string folder = std::string(mkdtemp(pattern)) + "/";
  const std::string input = folder + name;
  std::ofstream(input, std::ios::binary) << bytes;
  const double inputBytes = static_cast<double>(bytes.size());
  int64_t peak = 0;
  double cpuSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(folder + outputName);
    std::ofstream(folder + "MorvilDll.ini", std::ios::binary | std::ios::trunc)
        << "[ReadAnyWriteAny]\r\nOpenFileSpec=" << input << "\r\nRecordNumber=ALL\r\nSaveAsFileSpec=" << folder
        << outputName << "\r\nSaveAsFileType=" << type << "\r\n";
    state.ResumeTiming();
    peak = RunJobProcess(folder, cpuSeconds);
  }
  // The job answered success, and every record is in the output, each the input's own.
  const std::string answers = ReadAll(folder + "MorvilDll.ini");
  const std::string output = ReadAll(folder + outputName);
  std::filesystem::remove_all(folder);
  if (peak < 0) {
    state.SkipWithError("the job's process failed");
    return;
  }
  if (answers.find("ErrorMessage=No errors found") == std::string::npos) {
    const size_t at = answers.find("ErrorMessage=");
    state.SkipWithError(("the job answered " + answers.substr(at == std::string::npos ? 0 : at, 200)).c_str());
    return;
  }
  const int measurements =
      type == "PCF" ? PcfRecords(output) : type == "TalmirAsc" ? AscRecords(output) : N42Records(output);
  if (measurements != records) {
    state.SkipWithError((std::to_string(measurements) + " of " + std::to_string(records) + " records written").c_str());
    return;
  }
  std::vector<std::vector<float>> counts;
  if (type == "PCF") {
    for (int r = 0; r < records; ++r) counts.push_back(PcfRecordCounts(output, r));
  } else if (type == "N42") {
    counts = N42RecordCounts(output);
  }
  const std::string wrong = FirstWrongRecord(counts, expected);
  if (!wrong.empty()) {
    state.SkipWithError(("the output's " + wrong).c_str());
    return;
  }
  state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
  state.counters["cpu_s"] = cpuSeconds;
  const double allowed = 3.0 * inputBytes + 100e6;
  if (static_cast<double>(peak) > allowed) {
    state.SkipWithError(("peak memory " + std::to_string(peak / 1000000) + " MB, more than 3 x the input + 100 MB = " +
                         std::to_string(static_cast<int64_t>(allowed / 1e6)) + " MB")
                            .c_str());
    return;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  SetRate(state, "records", state.iterations() * records);
  state.counters["input_bytes"] = inputBytes;
  state.counters["output_bytes"] = static_cast<double>(output.size());
}

// Every job runs once, at a tenth of the large size and at the large size, timed by the wall clock;
// the smoke run converts only the smaller file.
void OneJobAtTwoSizes(benchmark::internal::Benchmark* b) {
  const char* smoke = std::getenv("VANTOREL_BENCH_SMOKE");
  b->Arg(2000);
  if (!smoke || std::string(smoke) != "1") b->Arg(20000);
  b->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
}

// The record of the committed GR-135 fixture.
std::string Gr135Record() {
  static const std::string record = ReadAll(std::string(VANTOREL_FIXTURES) + "/fuzz/morvil_gr_dat/gr135.dat");
  return record;
}

struct Input {
  const char* name;  // in the benchmark's name
  const char* file;  // the input's file name: some layouts are known by their extension
  std::string (*make)(int records);
  Expected expected;  // nullptr: every record is the same as the first
};

const Input kInputs[] = {
    // The MPT reader's spectrum is the whole file's, whichever record is asked for.
    {"Mpt", "vector.mpt", MptFile, nullptr},
    {"Pcf", "portal.pcf", PcfRecordsFile, [](int r, int k, int) { return static_cast<float>(((k - 1) * 7 + r) % 997); }},
    {"N42", "survey.n42", N42File, [](int r, int k, int) { return static_cast<float>(((k - 1) * 13 + r * 7) % 41 + 1); }},
    {"Gr135Dat", "survey.dat", [](int records) { return morvil_bench::Gr135DatFile(records, Gr135Record()); }, nullptr},
    {"AramXml", "portal.xml", [](int records) { return morvil_bench::AramXmlFile(records); }, SameAsBench},
    {"AramXmlWithoutTag", "portal.xml", [](int records) { return morvil_bench::AramXmlFile(records, false); },
     SameAsBench},
    {"AramXmlOneEvent", "portal.xml", morvil_bench::AramOneEventFile, SameAsBench},
    {"TalmirAsc", "records.asc", [](int records) { return morvil_bench::TalmirAscFile(records); }, SameAsBench},
    {"TalmirAscAsWritten", "records.asc", [](int records) { return morvil_bench::TalmirAscFile(records, true); },
     SameAsBench},
    {"TalmirPcc", "records.pcc", morvil_bench::TalmirPccFile, SameAsBench},
    {"HandheldText", "survey.txt", morvil_bench::Tk2TextFile,
     [](int r, int k, int channels) { return k == channels ? 0.0f : static_cast<float>(morvil_bench::Count(r, k)); }},
    {"Tk3Text", "survey.txt", morvil_bench::Tk3TextFile, SameAsBench},
    {"BertholdText", "survey.txt", morvil_bench::BertholdTextFile, SameAsBench},
    {"IdentiFinderText", "records.spc", morvil_bench::IdentiFinderTextFile, SameAsBench},
    {"Csv", "columns.csv", morvil_bench::ColumnCsvFile, SameAsBench},
    // The last channel of a RadSMART record is read as 0.
    {"RadSmartCsv", "radsmart.csv", morvil_bench::RadSmartCsvFile,
     [](int r, int k, int channels) { return k == channels ? 0.0f : static_cast<float>(morvil_bench::Count(r, k)); }},
    {"ExploraniumAscii", "survey.txt", morvil_bench::ExploraniumAsciiFile,
     [](int r, int k, int channels) { return k >= channels - 1 ? 0.0f : static_cast<float>(morvil_bench::Count(r, k)); }},
    {"PagerXText", "pagerx.txt", morvil_bench::PagerXTextFile, SameAsBench},
    {"Pfpa", "portal.bin", morvil_bench::PfpaFile, SameAsBench},
    {"RangerText", "ranger.txt", morvil_bench::RangerTextFile, SameAsBench},
    {"Gr460", "survey.spc", morvil_bench::Gr460File,
     [](int r, int k, int) { return k < 3 || k > 1021 ? 0.0f : static_cast<float>(morvil_bench::Count(r, k)); }},
};

// "BM_ConvertAllRecordsOf<input>Into<output>", for every input into PCF and into N42, and the
// PCF input into ASC.
[[maybe_unused]] const bool g_Registered = [] {
  auto add = [](const Input& input, const std::string& type, const std::string& caption) {
    benchmark::RegisterBenchmark(("BM_ConvertAllRecordsOf" + std::string(input.name) + "Into" + caption).c_str(),
                                 [input, type](benchmark::State& state) {
                                   const int records = static_cast<int>(state.range(0));
                                   ConvertAll(state, input.file, input.make(records), records, type, input.expected);
                                 })
        ->Apply(OneJobAtTwoSizes);
  };
  for (const Input& input : kInputs) {
    add(input, "PCF", "Pcf");
    add(input, "N42", "N42");
  }
  add(kInputs[1], "TalmirAsc", "Asc");
  return true;
}();

}  // namespace
