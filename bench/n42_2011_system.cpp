// The N42 2011 system reader on a portal file of 1,000 measurements, each of 4 gamma spectra of
// 1,024 channels (counts 10,000 to 99,999) on one calibration and 2 neutron gross counts (about
// 25 MB, written once into a private temporary folder): (a) detection, the open and the read of
// record 1, (b) READER_READ of every record, (c) READER_READ_FOR_CHART of every record.  The rate
// is bytes of the file per second.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchFile.h"
#include "BenchRate.h"
#include "RepeatedPortalFile.h"
#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/Random.h"

namespace {

// Generates a portal file as text, writes it once and times the reader on it, passing a mode, a
// record number and a position with each call. The open and step benchmarks share that file and a
// setup that sets global flags, then detects and opens it. Reads take their positions from
// g_ScanRecordPositions, so they must come after an open. The last benchmark does the same walk
// with its own setup, on a file whose record count is its argument. Flags and positions are
// globals that outlive a benchmark, so each one sets up again before it reads.
constexpr int kRecords = 1000;
constexpr int kGammaDetectors = 4;
constexpr int kChannels = 1024;

std::string PortalText() {
  std::string text = "<?xml version=\"1.0\"?>\n<RadInstrumentData>\n<RadInstrumentInformation id=\"I\">\n"
                     "<RadInstrumentManufacturerName>Acme</RadInstrumentManufacturerName>\n"
                     "<RadInstrumentClassCode>Portal Monitor</RadInstrumentClassCode>\n</RadInstrumentInformation>\n";
  for (int d = 1; d <= kGammaDetectors; ++d) {
    text += "<RadDetectorInformation id=\"G" + std::to_string(d) +
            "\"><RadDetectorCategoryCode>Gamma</RadDetectorCategoryCode></RadDetectorInformation>\n";
  }
  for (int d = 1; d <= 2; ++d) {
    text += "<RadDetectorInformation id=\"N" + std::to_string(d) +
            "\"><RadDetectorCategoryCode>Neutron</RadDetectorCategoryCode></RadDetectorInformation>\n";
  }
  text += "<EnergyCalibration id=\"EC\"><CoefficientValues>-1.5 2.93 0.0001</CoefficientValues></EnergyCalibration>\n";
  // A fixed seed gives the same text on each run, so rates from different runs compare like with
  // like.
  unsigned state = 12345;
  for (int r = 0; r < kRecords; ++r) {
    text += "<RadMeasurement id=\"M" + std::to_string(r) + "\">\n<MeasurementClassCode>" +
            (r == 0 ? "Background" : "Foreground") +
            "</MeasurementClassCode>\n<StartDateTime>2024-01-02T03:04:05.5Z</StartDateTime>\n"
            "<RealTimeDuration>PT1S</RealTimeDuration>\n";
    for (int d = 1; d <= kGammaDetectors; ++d) {
      text += "<Spectrum id=\"S" + std::to_string(d) + "\" radDetectorInformationReference=\"G" + std::to_string(d) +
              "\" energyCalibrationReference=\"EC\">\n<LiveTimeDuration>PT0.98S</LiveTimeDuration>\n<ChannelData>";
      for (int c = 0; c < kChannels; ++c) {
        // Unsigned arithmetic wraps on overflow by definition. The state carries on from one
        // spectrum to the next, so they don't restart the same sequence.
        state = state * 1103515245u + 12345u;
        // The shift drops the low bits, which repeat quickly in a generator of this kind.
        // Remainders 0 to 89,999 become 10,000 to 99,999, five digits each; with its separator a
        // count takes six bytes, so a spectrum takes 6,144 and the 4,000 spectra about 24.6 MB.
        text += std::to_string(10000 + (state >> 8) % 90000);
        text += (c % 16 == 15) ? "\n" : " ";
      }
      text += "</ChannelData>\n</Spectrum>\n";
    }
    for (int d = 1; d <= 2; ++d) {
      text += "<GrossCounts radDetectorInformationReference=\"N" + std::to_string(d) +
              "\"><LiveTimeDuration>PT1S</LiveTimeDuration><CountData>3</CountData></GrossCounts>\n";
    }
    text += "</RadMeasurement>\n";
  }
  return text + "</RadInstrumentData>\n";
}

// Built on the first call and kept until the program ends, so the generation and the write are
// paid once. Opened makes that call before any timed loop starts.
const BenchFile& File() {
  static const BenchFile file("portal.n42", PortalText());
  return file;
}

int Call(int mode, int record = 0, int64_t position = 0) {
  return g_SpectrumReader.ReadN42v2011System(ReaderRequest{mode, record, File().path, position, ""});
}

// Returns false after marking the benchmark as skipped; the caller must then return without
// reading. The size is tested first, so the reader isn't called on a file that was not written.
bool Opened(benchmark::State& state) {
  if (File().bytes == 0) {
    state.SkipWithError("the benchmark file could not be written");
    return false;
  }
  g_QuietLoad = 1;
  // The flags are indexed from 1, matching detectors G1 to G4; slot 0 is left alone.
  for (int d = 1; d <= kGammaDetectors; ++d) g_GammaSumFlags[d] = 1;
  // Detection answers 1 for a claimed file and the open answers the record count. The || keeps
  // them in order and skips the open when detection fails.
  if (Call(READER_DETECT) != 1 || Call(READER_OPEN) != kRecords) {
    state.SkipWithError("the file did not open as 1,000 records");
    return false;
  }
  return true;
}

void BM_N42SystemOpenFile(benchmark::State& state) {
  if (!Opened(state)) return;
  for (auto _ : state) {
    // These two results go unchecked because Opened has already tested the same calls on the same
    // file.
    Call(READER_DETECT);
    Call(READER_OPEN);
    // Reseeding puts the random generator at the same start before each read, so iterations repeat
    // the same work.
    platform::WinSrand(1);
    benchmark::DoNotOptimize(Call(READER_READ, 1, g_ScanRecordPositions.Get(1)));
  }
  state.SetBytesProcessed(state.iterations() * File().bytes);
}
BENCHMARK(BM_N42SystemOpenFile)->Unit(benchmark::kMillisecond);

// Shared body of the read and chart benchmarks; only the mode passed to the reader and the rate
// goal differ.
void StepEveryRecord(benchmark::State& state, int mode) {
  if (!Opened(state)) return;
  g_ChartSumChannelLow = 100;
  g_ChartSumChannelEnd = 900;
  int failed = 0;
  for (auto _ : state) {
    for (int r = 1; r <= kRecords; ++r) {
      platform::WinSrand(1);
      // The comparison binds before the addition, so this adds 1 for each read that does not
      // answer 1. The total is tested after the loop, and one failure in any iteration marks the
      // whole run as failed.
      failed += Call(mode, r, g_ScanRecordPositions.Get(r)) != 1;
    }
  }
  if (failed > 0) state.SkipWithError("a record failed");
  state.SetBytesProcessed(state.iterations() * File().bytes);
  // A whole parse of a portal file elsewhere runs at about 30 MB/s.
  if (mode == READER_READ) SetFileRateGoal(state, File().bytes, 30);
}

void BM_N42SystemReadEveryRecord(benchmark::State& state) { StepEveryRecord(state, READER_READ); }
BENCHMARK(BM_N42SystemReadEveryRecord)->Unit(benchmark::kMillisecond);

void BM_N42SystemChartEveryRecord(benchmark::State& state) { StepEveryRecord(state, READER_READ_FOR_CHART); }
BENCHMARK(BM_N42SystemChartEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_PortalFileReadEveryRecord(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  // The file is fetched before the loop, so making it is not timed.
  const BenchFile* file = &RepeatedPortalFile(records);
  auto call = [&](int mode, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42v2011System(ReaderRequest{mode, record, file->path, position, ""});
  };
  g_QuietLoad = 1;
  // Eight flags are set here, against four for the generated file above.
  for (int d = 1; d <= 8; ++d) g_GammaSumFlags[d] = 1;
  if (file->bytes == 0 || call(READER_DETECT) != 1 || call(READER_OPEN) != records) {
    state.SkipWithError("the repeated portal file did not open with every record");
    return;
  }
  int failed = 0;
  for (auto _ : state) {
    for (int r = 1; r <= records; ++r) {
      platform::WinSrand(1);
      failed += call(READER_READ, r, g_ScanRecordPositions.Get(r)) != 1;
    }
  }
  if (failed > 0) state.SkipWithError("a record failed");
  state.SetBytesProcessed(state.iterations() * file->bytes);
  SetRate(state, "records", state.iterations() * records);
  // A portal file's every record, as its waterfall reads them: a whole parse of such a file elsewhere
  // runs at about 30 MB/s.
  SetFileRateGoal(state, file->bytes, 30);
}
// Rates use wall-clock time instead of CPU time. With about ten times the records in the second
// run, a falling records rate would show a cost per record that grows with file length.
BENCHMARK(BM_PortalFileReadEveryRecord)->Arg(2001)->Arg(20001)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
