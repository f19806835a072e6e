// The ICD1 portal reader on a file of 600 samples, each of 8 gamma detectors of 1,024 channels and
// 4 neutron detectors (about 25 MB, written once into a private temporary folder): (a) detection,
// READER_INFO and the open, as the loader asks them, in bytes of the file per second; (b) the read
// of every record (each sums the eight gamma spectra), in records per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/Stores.h"

namespace {

constexpr int kSamples = 600;
constexpr int kGamma = 8;
constexpr int kNeutron = 4;
constexpr int kChannels = 1024;

std::string PortalText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<N42InstrumentData xmlns:dndo=\"http://dndo\" xmlns:dndons=\"http://dndo/ns\">\n"
      "<Remark>DNDORadiationMeasurement</Remark>\n<Remark>Occupancy Number = 347</Remark>\n"
      "<InstrumentInformation><InstrumentType>Portal</InstrumentType><Manufacturer>Maker</Manufacturer>"
      "<InstrumentModel>Model</InstrumentModel><InstrumentID>P7</InstrumentID><InstrumentVersion>2</InstrumentVersion>"
      "</InstrumentInformation>\n";
  for (int g = 1; g <= kGamma; ++g) text += "<dndons:DetectorStatus Detector=\"Ga" + std::to_string(g) + "\" Operational=\"true\"/>\n";
  for (int n = 1; n <= kNeutron; ++n) text += "<dndons:DetectorStatus Detector=\"DetN" + std::to_string(n) + "\" Operational=\"true\"/>\n";
  text += "<MeasurementLocationName>Gate 4</MeasurementLocationName>\n";
  unsigned state = 12345;
  for (int s = 1; s <= kSamples; ++s) {
    const std::string sample = std::to_string(s);
    text += "<DetectorData>\n<StartTime>2009-06-11T14:05:36Z</StartTime>\n";
    for (int g = 1; g <= kGamma; ++g) {
      text += "<Spectrum Detector=\"Ga" + std::to_string(g) + "\" SampleNumber=\"" + sample +
              "\"><LiveTime>PT0.1S</LiveTime><SourceType>Item</SourceType><ChannelData>";
      for (int c = 0; c < kChannels; ++c) {
        state = state * 1103515245u + 12345u;
        text += std::to_string((state >> 8) % 1000);
        text += (c % 16 == 15) ? "\n" : " ";
      }
      text += "</ChannelData></Spectrum>\n";
    }
    for (int n = 1; n <= kNeutron; ++n) {
      text += "<Spectrum Detector=\"DetN" + std::to_string(n) + "\" SampleNumber=\"" + sample +
              "\"><LiveTime>PT0.1S</LiveTime><SourceType>Item</SourceType><ChannelData>3</ChannelData></Spectrum>\n";
    }
    text += "</DetectorData>\n";
  }
  return text + "</N42InstrumentData>\n";
}

const BenchFile& File() {
  static const BenchFile file("portal.n42", PortalText());
  return file;
}

int Call(int mode, int record = 0) {
  return g_SpectrumReader.ReadN42Icd1Portal(ShortReaderRequest{mode, record, File().path, 0});
}

// Detection, INFO and the open; the record count.
int OpenFile() {
  if (Call(READER_DETECT) != 1) return 0;
  Call(READER_INFO);
  return Call(READER_OPEN);
}

void BM_Icd1PortalOpenFile(benchmark::State& state) {
  if (File().bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  g_QuietLoad = 1;
  for (auto _ : state) {
    if (OpenFile() != kSamples) {
      state.SkipWithError("the file did not open as 600 records");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_Icd1PortalOpenFile)->Unit(benchmark::kMillisecond);

void BM_Icd1PortalReadEveryRecord(benchmark::State& state) {
  g_QuietLoad = 1;
  if (File().bytes == 0 || OpenFile() != kSamples) {
    state.SkipWithError("the file did not open as 600 records");
    return;
  }
  // The positions and the summing scale as the loader keeps them after the open.
  for (int r = 1; r <= kSamples + 1; ++r) g_RecordPositions.Set(r, g_ScanRecordPositions.Get(r));
  g_RecordChannelCounts[1] = g_ReadChannelCount;
  for (auto _ : state) {
    for (int r = 1; r <= kSamples; ++r) benchmark::DoNotOptimize(Call(READER_READ, r));
  }
  SetRate(state, "records", state.iterations() * kSamples);
}
BENCHMARK(BM_Icd1PortalReadEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
