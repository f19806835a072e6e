// "ALL" over one large multi-record file through the conversion library, as a caller asks for it:
// every multi-record input the library reads (MPT, PCF, N42, GR-135 DAT, ARAM XML, TALMIR ASC and
// PCC, hand-held text, identiFINDER text, column CSV, Exploranium ASCII, PagerX text, Pfpa, Ranger
// text and GR-460), synthesised with 20,000 records (1,024 channels each where the layout lets a
// file choose), each converted into one PCF file and into one N42 file in one job; and the PCF
// file converted into one ASC file.
// The time is the whole job's; the job must stay linear in the file's size (under 30 s on one
// core).  Files of 2,000 records show the growth: a linear job takes about a tenth of the large
// one's time.  With VANTOREL_BENCH_SMOKE=1 only the files of 2,000 records are converted.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// One job: "ALL" of `bytes`, saved as `name`, into one file of `type` ("N42", "PCF" or "TalmirAsc").
void ConvertAll(benchmark::State& state, const std::string& name, const std::string& bytes, int records,
                const std::string& type = "N42") {
  const std::string outputName = type == "PCF" ? "all.pcf" : type == "TalmirAsc" ? "all.asc" : "all.n42";
  char pattern[] = "/tmp/morvil-bench-all-XXXXXX";
  const std::string folder = std::string(mkdtemp(pattern)) + "/";
  const std::string input = folder + name;
  std::ofstream(input, std::ios::binary) << bytes;
  platform::DynamicLibrary library;
  if (!library.Load(MORVIL_LIBRARY_PATH)) {
    std::filesystem::remove_all(folder);
    state.SkipWithError("the conversion library could not be loaded");
    return;
  }
  char buffer[1024] = {};
  std::memcpy(buffer, folder.data(), folder.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(folder + outputName);
    state.ResumeTiming();
    library.Function<int (*)(const char*)>("SetSpecialPath")(buffer);
    std::ofstream(folder + "MorvilDll.ini", std::ios::binary | std::ios::trunc)
        << "[ReadAnyWriteAny]\r\nOpenFileSpec=" << input << "\r\nRecordNumber=ALL\r\nSaveAsFileSpec=" << folder
        << outputName << "\r\nSaveAsFileType=" << type << "\r\n";
    library.Function<void (*)()>("ReadAnyWriteAny")();
  }
  // The job answered success, and every record is in the output.
  const std::string answers = ReadAll(folder + "MorvilDll.ini");
  const std::string output = ReadAll(folder + outputName);
  const int measurements =
      type == "PCF" ? PcfRecords(output) : type == "TalmirAsc" ? AscRecords(output) : N42Records(output);
  std::filesystem::remove_all(folder);
  if (answers.find("ErrorMessage=No errors found") == std::string::npos) {
    const size_t at = answers.find("ErrorMessage=");
    state.SkipWithError(("the job answered " + answers.substr(at == std::string::npos ? 0 : at, 200)).c_str());
    return;
  }
  if (measurements != records) {
    state.SkipWithError((std::to_string(measurements) + " of " + std::to_string(records) + " records written").c_str());
    return;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["input_bytes"] = static_cast<double>(bytes.size());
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
};

const Input kInputs[] = {
    {"Mpt", "vector.mpt", MptFile},
    {"Pcf", "portal.pcf", PcfRecordsFile},
    {"N42", "survey.n42", N42File},
    {"Gr135Dat", "survey.dat", [](int records) { return morvil_bench::Gr135DatFile(records, Gr135Record()); }},
    {"AramXml", "portal.xml", morvil_bench::AramXmlFile},
    {"TalmirAsc", "records.asc", morvil_bench::TalmirAscFile},
    {"TalmirPcc", "records.pcc", morvil_bench::TalmirPccFile},
    {"HandheldText", "survey.txt", morvil_bench::Tk2TextFile},
    {"IdentiFinderText", "records.spc", morvil_bench::IdentiFinderTextFile},
    {"Csv", "columns.csv", morvil_bench::ColumnCsvFile},
    {"ExploraniumAscii", "survey.txt", morvil_bench::ExploraniumAsciiFile},
    {"PagerXText", "pagerx.txt", morvil_bench::PagerXTextFile},
    {"Pfpa", "portal.bin", morvil_bench::PfpaFile},
    {"RangerText", "ranger.txt", morvil_bench::RangerTextFile},
    {"Gr460", "survey.spc", morvil_bench::Gr460File},
};

// "BM_ConvertAllRecordsOf<input>Into<output>", for every input into PCF and into N42, and the
// PCF input into ASC.
[[maybe_unused]] const bool g_Registered = [] {
  auto add = [](const Input& input, const std::string& type, const std::string& caption) {
    benchmark::RegisterBenchmark(("BM_ConvertAllRecordsOf" + std::string(input.name) + "Into" + caption).c_str(),
                                 [input, type](benchmark::State& state) {
                                   const int records = static_cast<int>(state.range(0));
                                   ConvertAll(state, input.file, input.make(records), records, type);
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
