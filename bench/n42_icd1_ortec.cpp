// The ORTEC ICD1 reader on a file of 3,000 one-second measurements, each a 1,024-channel gamma
// spectrum (counts 0 to 999) and a neutron spectrum (about 12 MB, written once into a private
// temporary folder): (a) detection, open and the read of record 1, as the loader asks them, (b)
// READER_READ of every record.  The rate is bytes of the file per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRecords.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/LoadStores.h"

namespace {

// Generates a survey file as text, writes it once and times the reader on it in two ways. The
// first benchmark repeats detection, open and one read in its loop; the second opens the file
// once, untimed, and hands StepThroughRecords a callback that reads one record. Both set the same
// globals before the open, and the first takes its read position from g_ScanRecordPositions after
// it.
constexpr int kRecords = 3000;
constexpr int kChannels = 1024;

std::string OrtecText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HprdsFile>\n<ThisDataFormat>ICD1/HPRDS</ThisDataFormat>\n"
      "<N42InstrumentData>\n<InstrumentInformation><InstrumentType>RIID</InstrumentType>"
      "<Manufacturer>ORTEC</Manufacturer><InstrumentModel>HX-1</InstrumentModel><InstrumentID>7</InstrumentID>"
      "</InstrumentInformation>\n<Calibration Type=\"Energy\" ID=\"Cal1\"><Equation Model=\"Polynomial\">"
      "<Coefficients>-1.25 2.95 0.00012</Coefficients></Equation></Calibration>\n";
  // Seeded once outside the record loop, so the file is identical on each run while its spectra
  // continue one sequence.
  unsigned state = 12345;
  for (int r = 0; r < kRecords; ++r) {
    text += "<Measurement UUID=\"" + std::to_string(r) + "\">\n<Coordinates Units=\"deg\">35.1 -106.6 1600</Coordinates>\n"
            "<Spectrum Detector=\"gamma\" SpectrumID=\"G\" CalibrationIDs=\"Cal1\">\n"
            "<StartTime>2010-05-04T13:22:10.25Z</StartTime>\n<LiveTime>PT0.98S</LiveTime>\n<RealTime>PT1S</RealTime>\n"
            "<ChannelData Compression=\"None\">\n<Data>\n";
    for (int c = 0; c < kChannels; ++c) {
      state = state * 1103515245u + 12345u;
      // Counts have one to three digits, 2.89 on average if evenly spread, so a spectrum with its
      // separators takes about 4,000 bytes and token lengths vary.
      text += std::to_string((state >> 8) % 1000);
      text += (c % 16 == 15) ? "\n" : " ";
    }
    text += "</Data>\n</ChannelData>\n</Spectrum>\n<Spectrum Detector=\"neutron\">\n<LiveTime>PT0.98S</LiveTime>\n"
            "<ChannelData Compression=\"None\">\n<Data>3</Data>\n</ChannelData>\n</Spectrum>\n</Measurement>\n";
  }
  return text + "</N42InstrumentData>\n</HprdsFile>\n";
}

// The first call builds and writes the file; both benchmarks make it in their size check, before
// timing starts.
const BenchFile& File() {
  static const BenchFile file("survey.n42", OrtecText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadN42Icd1Ortec(ReaderRequest{mode, record, File().path, position, ""});
}

void BM_Icd1OrtecOpenFile(benchmark::State& state) {
  if (File().bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  g_QuietLoad = 1;
  // Set in both benchmarks, so the open runs under the same choice whichever of them runs first or
  // alone.
  g_SurveyChoice = 3;
  for (auto _ : state) {
    // The checks sit inside the loop because each iteration opens the file afresh; a wrong answer
    // ends the benchmark before the read.
    if (Call(READER_DETECT) != 1 || Call(READER_OPEN) != kRecords) {
      state.SkipWithError("the file did not open as 3,000 records");
      return;
    }
    // The position is fetched after the open in the same iteration. DoNotOptimize keeps the unused
    // result from being discarded.
    benchmark::DoNotOptimize(Call(READER_READ, 1, g_ScanRecordPositions.Get(1)));
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_Icd1OrtecOpenFile)->Unit(benchmark::kMillisecond);

void BM_Icd1OrtecStepThroughRecords(benchmark::State& state) {
  g_QuietLoad = 1;
  g_SurveyChoice = 3;
  // The open is called without detection here, and must succeed before the records are stepped
  // through.
  if (File().bytes == 0 || Call(READER_OPEN) != kRecords) {
    state.SkipWithError("the file did not open as 3,000 records");
    return;
  }
  // The callback needs no captures, since Call finds the file itself; it only adds the read mode
  // to the record number and position it is given.
  StepThroughRecords(state, File().bytes, kRecords, kChannels,
                     [](int r, int64_t position) { return Call(READER_READ, r, position); });
}
BENCHMARK(BM_Icd1OrtecStepThroughRecords)->Unit(benchmark::kMillisecond);

}  // namespace
