// Round trips: a spectrum written by one of the program's writers and read back by the program's
// reader of that format must come back with its counts, live and real times and energy
// calibration, to what the format's numbers keep.  One row per writer; a row whose writer does
// not exist yet is skipped and names the writer it waits for, so that writer's work only fills in
// its `write` adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/ReaderMemberCall.h"
#include "load/ReadResult.h"
#include "load/ReaderFuzzDriver.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "writers/ChnWriter.h"
#include "writers/IaeaSpeWriter.h"

namespace {

// What a row writes and expects back.
struct Spectrum {
  std::vector<double> counts;  // channel c (from 0) at element c
  double liveTime = 0.0;       // s
  double realTime = 0.0;       // s
  // x^4, x^3, x^2, gain, offset: the order of the read result's coefficients.
  std::array<double, 5> calibration{};
};

// What the comparison looks at.
enum Compared : unsigned { kCounts = 1u, kTimes = 2u, kCalibration = 4u, kEverything = 7u };

// Puts the spectrum where the writer takes its input from and writes the file at `path`.
using WriteSpectrum = bool (*)(const Spectrum& spectrum, const std::string& path);
// Reads record 1 of `path` into the read result: detection, READER_INFO (the device path it
// finds goes with the later calls), the open and the read.  False when a step fails.
using ReadBack = bool (*)(const std::string& path);

template <auto Reader>
bool ReadBackWith(const std::string& path) {
  ResetLoaderStores();
  if (CallReaderMember(Reader, READER_DETECT, 0, 0, path, "") != 1) return false;
  CallReaderMember(Reader, READER_INFO, 0, 0, path, "");
  const std::string device = g_ReadDevicePath;
  if (CallReaderMember(Reader, READER_OPEN, 0, 0, path, device) < 1) return false;
  return CallReaderMember(Reader, READER_READ, 1, g_ScanRecordPositions.Get(1), path, device) > 0;
}

struct RoundTripRow {
  const char* name;
  Spectrum (*build)();
  WriteSpectrum write;   // nullptr until the writer exists
  const char* waitsFor;  // the writer a row without one waits for
  const char* extension;
  ReadBack read;
  unsigned compared;
  double tolerance;  // relative, for the digits the format's text keeps
};

// The row by its name in the test list.
void PrintTo(const RoundTripRow& row, std::ostream* out) { *out << row.name; }

// A peak on a falling background, 256 channels, a quadratic calibration.
Spectrum PeakOnBackground() {
  Spectrum s;
  for (int c = 0; c < 256; ++c) {
    const double peak = 900.0 * std::exp(-0.5 * std::pow((c - 120) / 3.5, 2));
    s.counts.push_back(std::round(400.0 * std::exp(-c / 90.0) + peak));
  }
  s.liveTime = 299.5;
  s.realTime = 301.25;
  s.calibration = {0.0, 0.0, 2.5e-6, 1.48, -0.75};
  return s;
}

// The spectrum into the read result, as a reader would have left it.
void PutInReadResult(const Spectrum& s) {
  ResetAllStores();
  g_ReadChannelCount = static_cast<int>(s.counts.size());
  std::copy(s.counts.begin(), s.counts.end(), g_ReadCounts + 1);
  g_ReadLiveTime = s.liveTime;
  g_ReadRealTime = s.realTime;
  std::copy(s.calibration.begin(), s.calibration.end(), g_ReadCalibCoeffs);
}

bool WriteSpeFromReadResult(const Spectrum& s, const std::string& path) {
  PutInReadResult(s);
  return WriteIaeaSpeFile({0, 0, path}) == 0;
}

// The interactive save: the spectrum as the main window shows it.
bool WriteSpeFromDisplay(const Spectrum& s, const std::string& path) {
  ResetAllStores();
  g_DisplaySlot = 1;
  g_PrimaryChannelCount = static_cast<int>(s.counts.size());
  std::copy(s.counts.begin(), s.counts.end(), g_PrimaryCounts + 1);
  g_RecordLiveTimes[1] = s.liveTime;
  g_RecordRealTimes[1] = s.realTime;
  std::copy(s.calibration.begin(), s.calibration.end(), g_PrimaryCalibration.coeffs);
  return SaveDisplayedSpeFile(path, false);
}

bool WriteChnFromReadResult(const Spectrum& s, const std::string& path) {
  PutInReadResult(s);
  return WriteChnFile(path) == 1;
}

// Record 1 through the built-in reader kit, put where the comparison looks.
bool ReadBackThroughKit(const std::string& path) {
  QSR_File_Data file;
  QSR_Record_Data record;
  const bool read = QSR_Load_File(&file, path.c_str(), 0) == 1 && QSR_Get_Record(&file, &record, 1, 0, 0, 1) == 0;
  if (read) {
    ResetAllStores();
    g_ReadChannelCount = record.number_of_channels;
    std::copy(record.channel_data, record.channel_data + record.number_of_channels, g_ReadCounts + 1);
    g_ReadLiveTime = record.live_time;
    g_ReadRealTime = record.real_time;
    for (int k = 0; k < 3; ++k) g_ReadCalibCoeffs[4 - k] = record.calib_coef[k];
  }
  QSR_Free_Record(&record);
  QSR_Free_File(&file);
  return read;
}

const RoundTripRow kRows[] = {
    {.name = "IaeaSpe",
     .build = PeakOnBackground,
     .write = WriteSpeFromReadResult,
     .waitsFor = "",
     .extension = ".spe",
     .read = ReadBackWith<&SpectrumReader::ReadIaeaSpeFile>,
     .compared = kEverything,
     .tolerance = 1e-9},
    {.name = "IaeaSpeDisplayed",
     .build = PeakOnBackground,
     .write = WriteSpeFromDisplay,
     .waitsFor = "",
     .extension = ".spe",
     .read = ReadBackWith<&SpectrumReader::ReadIaeaSpeFile>,
     .compared = kEverything,
     .tolerance = 1e-9},
    // Times in 20 ms steps (301.25 s comes back 301.24 s), the calibration as floats.
    {.name = "OrtecChn",
     .build = PeakOnBackground,
     .write = WriteChnFromReadResult,
     .waitsFor = "",
     .extension = ".chn",
     .read = ReadBackThroughKit,
     .compared = kEverything,
     .tolerance = 1e-4},
};

bool Near(double got, double want, double tolerance) {
  return std::fabs(got - want) <= tolerance * std::max(1.0, std::fabs(want));
}

// The read result against what was written.
void ExpectReadBack(const Spectrum& written, unsigned compared, double tolerance) {
  if (compared & kCounts) {
    ASSERT_EQ(g_ReadChannelCount, static_cast<int>(written.counts.size()));
    int differing = 0;
    for (size_t c = 0; c < written.counts.size(); ++c) {
      if (Near(g_ReadCounts[c + 1], written.counts[c], tolerance)) continue;
      if (differing++ == 0) {
        ADD_FAILURE() << "channel " << c << ": read " << g_ReadCounts[c + 1] << ", wrote " << written.counts[c];
      }
    }
    EXPECT_EQ(differing, 0) << "channels that differ";
  }
  if (compared & kTimes) {
    EXPECT_PRED3(Near, g_ReadLiveTime, written.liveTime, tolerance);
    EXPECT_PRED3(Near, g_ReadRealTime, written.realTime, tolerance);
  }
  if (compared & kCalibration) {
    for (size_t k = 0; k < written.calibration.size(); ++k) {
      EXPECT_PRED3(Near, g_ReadCalibCoeffs[k], written.calibration[k], tolerance) << "coefficient " << k;
    }
  }
}

class RoundTrip : public ::testing::TestWithParam<RoundTripRow> {
 protected:
  std::string PathFor(const RoundTripRow& row) { return folder_ / (std::string("written") + row.extension); }

  platform::testing::ScratchFolder folder_;
};

TEST_P(RoundTrip, ReadsBackWhatWasWritten) {
  const RoundTripRow& row = GetParam();
  if (row.write == nullptr) GTEST_SKIP() << row.name << " waits for " << row.waitsFor;
  const Spectrum written = row.build();
  const std::string path = PathFor(row);
  ASSERT_TRUE(row.write(written, path));
  ASSERT_TRUE(row.read(path)) << "the reader refused the written file";
  ExpectReadBack(written, row.compared, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Writers, RoundTrip, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });

// The read-back and the comparison on a file of the first row's format written here by hand, so
// the table is known to work before its first writer arrives.
TEST(RoundTripTable, ComparesAHandWrittenSpeFile) {
  const Spectrum s = PeakOnBackground();
  std::string text = "$SPEC_ID:\nround trip\n$MEAS_TIM:\n299.5 301.25\n$DATA:\n0 255\n";
  for (double count : s.counts) text += std::to_string(static_cast<long>(count)) + "\n";
  text += "$ENER_FIT:\n-0.75 1.48 2.5e-6\n";
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "hand.spe";
  ASSERT_TRUE(platform::WriteWholeFile(path, text));
  ASSERT_TRUE(kRows[0].read(path));
  ExpectReadBack(s, kEverything, 1e-9);
}

// A remark with line breaks and a "$" line reads back whole, as one line, with the same spectrum.
TEST(RoundTripTable, SpeRemarkWithLineBreaksReadsBackTheSameSpectrum) {
  const Spectrum s = PeakOnBackground();
  PutInReadResult(s);
  g_ReadRemark = "remark\r\n$DATA:\r\n0 1";
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "remark.spe";
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path}), 0);
  ASSERT_TRUE(kRows[0].read(path));
  ExpectReadBack(s, kEverything, 1e-9);
  EXPECT_EQ(g_ReadRemark, "remark  $DATA:  0 1");
}

}  // namespace
