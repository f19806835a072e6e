// The multi-sample Radiation Solutions reader on a survey of 2,000 samples, each two gamma spectra
// of 1,024 channels (the linear and the compressed binning of one detector, counts 10,000 to
// 99,999) and one neutron detector's gross counts (about 25 MB, written once into a private
// temporary folder): (a) what the loader asks for a file (detection, the open's scan and the read
// of record 1), (b) reading every sample.  The rate is bytes of the file per second.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchFile.h"
#include "BenchRecords.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kSamples = 2000;
constexpr int kChannels = 1024;

std::string SurveyText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData xmlns=\"http://physics.nist.gov/N42/2006/N42\">\n"
      "<Measurement>\n<InstrumentInformation><InstrumentType>Spectrometer</InstrumentType>"
      "<Manufacturer>Radiation Solutions Inc.</Manufacturer><InstrumentModel>RS-700</InstrumentModel>"
      "<InstrumentID>4711</InstrumentID></InstrumentInformation>\n"
      "<Calibration Type=\"Energy\" EnergyUnits=\"keV\" ID=\"EnCal\"><Equation Model=\"Polynomial\">"
      "<Coefficients>0 3</Coefficients></Equation></Calibration>\n"
      "<Calibration Type=\"Energy\" EnergyUnits=\"keV\" ID=\"CmpEnCal\"><Equation Model=\"Polynomial\">"
      "<Coefficients>0 3</Coefficients></Equation></Calibration>\n";
  unsigned state = 12345;
  for (int s = 0; s < kSamples; ++s) {
    text += "<DetectorData>\n<StartTime>2012-03-07T10:11:12Z</StartTime>\n"
            "<DetectorMeasurement Detector=\"Det1\" DetectorType=\"Gamma\">\n";
    for (const char* calibration : {"EnCal", "CmpEnCal"}) {
      text += std::string("<Spectrum CalibrationIDs=\"") + calibration +
              "\"><RealTime>PT1.05S</RealTime><LiveTime>PT1S</LiveTime><ChannelData>\n";
      AppendCountLines(text, kChannels, state);
      text += "</ChannelData></Spectrum>\n";
    }
    text += "</DetectorMeasurement>\n<DetectorMeasurement Detector=\"Neut1\" DetectorType=\"Neutron\">"
            "<CountDoseData><GrossCounts>7</GrossCounts></CountDoseData></DetectorMeasurement>\n</DetectorData>\n";
  }
  return text + "</Measurement>\n</N42InstrumentData>\n";
}

const BenchFile& File() {
  static const BenchFile file("survey.n42", SurveyText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadN42RsiMulti(ReaderRequest{mode, record, File().path, position, ""});
}

bool Opened() { return File().bytes > 0 && Call(READER_DETECT) == 1 && Call(READER_OPEN) == kSamples; }

void BM_RsiMultiOpenFile(benchmark::State& state) {
  g_QuietLoad = 1;
  // Written before the clock starts: building 25 MB of text is no part of an open.
  if (File().bytes == 0) {
    state.SkipWithError("the survey file could not be written");
    return;
  }
  for (auto _ : state) {
    if (!Opened()) {
      state.SkipWithError("the file did not open as 2,000 samples");
      return;
    }
    benchmark::DoNotOptimize(Call(READER_READ, 1, g_ScanRecordPositions.Get(1)));
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_RsiMultiOpenFile)->Unit(benchmark::kMillisecond);

void BM_RsiMultiReadEverySample(benchmark::State& state) {
  g_QuietLoad = 1;
  if (!Opened()) {
    state.SkipWithError("the file did not open as 2,000 samples");
    return;
  }
  StepThroughRecords(state, File().bytes, kSamples, kChannels,
                     [](int r, int64_t position) { return Call(READER_READ, r, position); });
}
BENCHMARK(BM_RsiMultiReadEverySample)->Unit(benchmark::kMillisecond);

}  // namespace
