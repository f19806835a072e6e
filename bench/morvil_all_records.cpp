// "ALL" over one large multi-record file through the conversion library, as a caller asks for it:
// a synthesised MPT file of 20,000 records (2,265 bytes each, about 45 MB), a PCF file of 20,000
// records of 1,024 channels (about 87 MB), and an N42 file of 20,000 measurements of 1,024
// channels (about 69 MB of text), each converted into one N42 file in one job; and the PCF file
// converted into one PCF file and into one ASC file.
// The time is the whole job's; the job must stay linear in the file's size (under 30 s on one
// core).  Files of 2,000 records show the growth: a linear job takes about a tenth of the large
// one's time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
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
  constexpr size_t kRecord = 17 * 256;  // 1,024 channels
  return output.size() > 256 && (output.size() - 256) % kRecord == 0 ? static_cast<int>((output.size() - 256) / kRecord)
                                                                      : -1;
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
  if (!library.Load(MORVIL_LIBRARY_PATH)) std::abort();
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
  if (answers.find("ErrorMessage=No errors found") == std::string::npos) {
    std::fprintf(stderr, "%s\n", answers.c_str());
    std::abort();
  }
  const std::string output = ReadAll(folder + outputName);
  const int measurements =
      type == "PCF" ? PcfRecords(output) : type == "TalmirAsc" ? AscRecords(output) : N42Records(output);
  if (measurements != records) {
    std::fprintf(stderr, "%d of %d records written\n", measurements, records);
    std::abort();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["input_bytes"] = static_cast<double>(bytes.size());
  state.counters["output_bytes"] = static_cast<double>(output.size());
  std::filesystem::remove_all(folder);
}

// Every job runs once, at a tenth of the large size and at the large size, timed by the wall clock.
void OneJobAtTwoSizes(benchmark::internal::Benchmark* b) {
  b->Arg(2000)->Arg(20000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
}

void BM_ConvertAllRecordsOfMptIntoN42(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAll(state, "vector.mpt", MptFile(records), records);
}
BENCHMARK(BM_ConvertAllRecordsOfMptIntoN42)->Apply(OneJobAtTwoSizes);

void BM_ConvertAllRecordsOfPcfIntoN42(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAll(state, "portal.pcf", PcfRecordsFile(records), records);
}
BENCHMARK(BM_ConvertAllRecordsOfPcfIntoN42)->Apply(OneJobAtTwoSizes);

void BM_ConvertAllRecordsOfN42IntoN42(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAll(state, "survey.n42", N42File(records), records);
}
BENCHMARK(BM_ConvertAllRecordsOfN42IntoN42)->Apply(OneJobAtTwoSizes);

void BM_ConvertAllRecordsOfPcfIntoPcf(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAll(state, "portal.pcf", PcfRecordsFile(records), records, "PCF");
}
BENCHMARK(BM_ConvertAllRecordsOfPcfIntoPcf)->Apply(OneJobAtTwoSizes);

void BM_ConvertAllRecordsOfPcfIntoAsc(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  ConvertAll(state, "portal.pcf", PcfRecordsFile(records), records, "TalmirAsc");
}
BENCHMARK(BM_ConvertAllRecordsOfPcfIntoAsc)->Apply(OneJobAtTwoSizes);

}  // namespace
