// Round trips: a spectrum written by one of the program's writers and read back by the program's
// reader of that format must come back with its counts, live and real times and energy
// calibration, to what the format's numbers keep.  One row per writer; a row whose writer does
// not exist yet is skipped and names the writer it waits for, so that writer's work only fills in
// its `write` adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "calibration/EnergyConversion.h"
#include "load/SpectrumDefaults.h"
#include "fuzz/ReaderMemberCall.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/plugin/ReaderClient.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/FixturesDir.h"
#include "support/ReaderFuzzDriver.h"
#include "writers/ChnWriter.h"
#include "writers/IaeaSpeWriter.h"
#include "writers/IdentifinderSpcWriter.h"
#include "writers/N42Writer.h"
#include "writers/PcfWriter.h"
#include "writers/TextSpectrumWriter.h"

namespace {

// What a row writes and expects back.
struct Spectrum {
  std::vector<double> counts;  // channel c (from 0) at element c
  double liveTime = 0.0;       // s
  double realTime = 0.0;       // s
  // x^4, x^3, x^2, gain, offset: the order of the read result's coefficients.
  std::array<double, 5> calibration{};
  // The start as a reader leaves it in the read result (and the main window shows it).
  std::string startDate = "05-Mar-2024";
  std::string startTime = "08:09:10";
};

// What the comparison looks at.
enum Compared : unsigned { kCounts = 1u, kTimes = 2u, kCalibration = 4u, kStart = 8u, kEverything = 15u };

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
  // The start date and time as the format's reader gives them back (kStart).
  const char* startDate = "";
  const char* startTime = "";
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

// The same shape over 1,024 channels, so the range (about 1,500 keV) is one the PCF layout keeps
// in its full-scale form.
Spectrum WidePeakOnBackground() {
  Spectrum s;
  for (int c = 0; c < 1024; ++c) {
    const double peak = 700.0 * std::exp(-0.5 * std::pow((c - 447) / 4.0, 2));
    s.counts.push_back(std::round(350.0 * std::exp(-c / 300.0) + peak));
  }
  s.liveTime = 120.5;
  s.realTime = 122.75;
  s.calibration = {0.0, 0.0, 1.5e-7, 1.46, 2.25};
  return s;
}

// A linear calibration, for the formats whose readers keep only offset and gain.
Spectrum LinearPeakOnBackground() {
  Spectrum s = PeakOnBackground();
  s.calibration = {0.0, 0.0, 0.0, 1.48, -0.75};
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
  g_ReadStartDate = s.startDate;
  g_ReadStartTime = s.startTime;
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
  Controls().SetControlText(kDateBoxId, s.startDate);
  Controls().SetControlText(kTimeBoxId, s.startTime);
  return SaveDisplayedSpeFile(path, false);
}

// An N42 2011 file of one measurement, as the interactive save writes it ("Radionuclide
// Identifier") or as a batch run does ("Spectroscopic Portal Monitor").
bool WriteN42(const Spectrum& s, const std::string& path, int quiet) {
  PutInReadResult(s);
  g_QuietLoad = quiet;
  g_N42NewCalibrationId = 1;
  g_N42CalibrationRef = 1;
  const bool written = WriteN42v2012File({0, 0, path}) == 0 && WriteN42v2012File({1, 1, path}) == 0 &&
                       WriteN42v2012File({2, 0, path}) == 0;
  g_QuietLoad = 0;
  return written;
}
bool WriteN42Interactive(const Spectrum& s, const std::string& path) { return WriteN42(s, path, 0); }
bool WriteN42Batch(const Spectrum& s, const std::string& path) { return WriteN42(s, path, 1); }

bool WritePcfFromReadResult(const Spectrum& s, const std::string& path) {
  PutInReadResult(s);
  return WritePcfFile({1, 0, path}) == 1;
}

bool WriteSpcFromReadResult(const Spectrum& s, const std::string& path) {
  PutInReadResult(s);
  return WriteIdentifinderSpcFile(path, "round trip") == 1;
}

bool WriteTextFromReadResult(const Spectrum& s, const std::string& path) {
  PutInReadResult(s);
  return WriteTextSpectrum({0, 0, path}) == 1;
}

bool WriteCsvFromReadResult(const Spectrum& s, const std::string& path) {
  PutInReadResult(s);
  return WriteCsvSpectrum({0, 0, path}) == 1;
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
    g_ReadStartDate = std::to_string(record.start_year) + "-" + std::to_string(record.start_month) + "-" +
                      std::to_string(record.start_day);
    g_ReadStartTime = std::to_string(record.start_hour) + ":" + std::to_string(record.start_minute) + ":" +
                      std::to_string(static_cast<int>(record.start_second));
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
     .tolerance = 1e-9,
     .startDate = "5-Mar-2024",
     .startTime = "08:09:10"},
    {.name = "IaeaSpeDisplayed",
     .build = PeakOnBackground,
     .write = WriteSpeFromDisplay,
     .waitsFor = "",
     .extension = ".spe",
     .read = ReadBackWith<&SpectrumReader::ReadIaeaSpeFile>,
     .compared = kEverything,
     .tolerance = 1e-9,
     .startDate = "5-Mar-2024",
     .startTime = "08:09:10"},
    // Times in 20 ms steps (301.25 s comes back 301.24 s), the calibration as floats.
    {.name = "OrtecChn",
     .build = PeakOnBackground,
     .write = WriteChnFromReadResult,
     .waitsFor = "",
     .extension = ".chn",
     .read = ReadBackThroughKit,
     .compared = kEverything,
     .tolerance = 1e-4,
     .startDate = "2024-3-5",
     .startTime = "8:9:10"},
    {.name = "N42Handheld",
     .build = PeakOnBackground,
     .write = WriteN42Interactive,
     .waitsFor = "",
     .extension = ".n42",
     .read = ReadBackWith<&SpectrumReader::ReadN42v2011Handheld>,
     .compared = kEverything,
     .tolerance = 1e-5,
     .startDate = "2024-03-05",
     .startTime = "08:09:10"},
    {.name = "N42System",
     .build = PeakOnBackground,
     .write = WriteN42Batch,
     .waitsFor = "",
     .extension = ".n42",
     .read = ReadBackWith<&SpectrumReader::ReadN42v2011System>,
     .compared = kEverything,
     .tolerance = 1e-5,
     .startDate = "2024-03-05",
     .startTime = "08:09:10"},
    {.name = "TalmirPcf",
     .build = WidePeakOnBackground,
     .write = WritePcfFromReadResult,
     .waitsFor = "",
     .extension = ".pcf",
     .read = ReadBackWith<&SpectrumReader::ReadPcfBinary>,
     .compared = kEverything,
     .tolerance = 1e-5,
     // The file holds the day as year-month-day, which leaves its time room for milliseconds.
     .startDate = "2024-03-05",
     .startTime = "08:09:10"},
    {.name = "IdentifinderSpc",
     .build = LinearPeakOnBackground,
     .write = WriteSpcFromReadResult,
     .waitsFor = "",
     .extension = ".spc",
     .read = ReadBackWith<&SpectrumReader::ReadIdentifinderSpc>,
     .compared = kEverything,
     .tolerance = 1e-5,
     .startDate = "05-Mar-2024",
     .startTime = "08:09:10"},
    {.name = "Text",
     .build = PeakOnBackground,
     .write = WriteTextFromReadResult,
     .waitsFor = "",
     .extension = ".txt",
     .read = ReadBackWith<&SpectrumReader::ReadTextType1>,
     .compared = kCounts,
     .tolerance = 1e-9},
    {.name = "Csv",
     .build = PeakOnBackground,
     .write = WriteCsvFromReadResult,
     .waitsFor = "",
     .extension = ".csv",
     .read = ReadBackWith<&SpectrumReader::ReadTextType1>,
     .compared = kCounts,
     .tolerance = 1e-9},
};

bool Near(double got, double want, double tolerance) {
  return std::fabs(got - want) <= tolerance * std::max(1.0, std::fabs(want));
}

// The read result against what was written.
void ExpectReadBack(const Spectrum& written, unsigned compared, double tolerance, const char* startDate = "",
                    const char* startTime = "") {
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
  if (compared & kStart) {
    EXPECT_EQ(g_ReadStartDate, startDate) << "written " << written.startDate;
    EXPECT_EQ(g_ReadStartTime, startTime) << "written " << written.startTime;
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
  ExpectReadBack(written, row.compared, row.tolerance, row.startDate, row.startTime);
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
  ExpectReadBack(s, kCounts | kTimes | kCalibration, 1e-9);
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
  ExpectReadBack(s, kCounts | kTimes | kCalibration, 1e-9);
  EXPECT_EQ(g_ReadRemark, "remark  $DATA:  0 1");
}

// With a calibration in force the text and CSV writers put each channel's energy in the first
// column, and the column reader takes those energies as its per-channel table: the spectrum comes
// back on the energies it was shown with.
TEST(RoundTripTable, TextEnergiesBecomeTheReadersChannelTable) {
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "csv" : "text");
    const Spectrum s = PeakOnBackground();
    PutInReadResult(s);
    std::copy(s.calibration.begin(), s.calibration.end(), g_PrimaryCalibration.coeffs);
    g_StoredCalibrationChoice = 1;
    std::vector<double> shown;
    for (size_t c = 0; c < s.counts.size(); ++c) shown.push_back(ChannelToEnergy(static_cast<double>(c)));
    platform::testing::ScratchFolder folder;
    const std::string path = folder / (csv ? "energies.csv" : "energies.txt");
    ASSERT_EQ(csv ? WriteCsvSpectrum({0, 0, path}) : WriteTextSpectrum({0, 0, path}), 1);
    ASSERT_TRUE(ReadBackWith<&SpectrumReader::ReadTextType1>(path));
    ExpectReadBack(s, kCounts, 1e-9);
    ASSERT_EQ(g_ReadChannelEnergyCount, static_cast<int>(shown.size()));
    for (size_t c = 0; c < shown.size(); ++c) {
      ASSERT_NEAR(g_ReadChannelEnergies[c], shown[c], 1e-3) << "channel " << c;
    }
  }
  ResetAllStores();
}

// The PCF reader takes the gain field as a full energy range only above 800 keV.  A spectrum
// spanning less (256 channels of 1.48 keV, about 379 keV) is written in the per-channel form and
// comes back with its calibration as written, not its full-scale terms read per channel.
TEST(RoundTripTable, PcfBelow800KevKeepsItsCalibration) {
  const Spectrum s = PeakOnBackground();
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "small.pcf";
  ASSERT_TRUE(WritePcfFromReadResult(s, path));
  ASSERT_TRUE(ReadBackWith<&SpectrumReader::ReadPcfBinary>(path));
  ExpectReadBack(s, kCounts | kTimes | kCalibration, 1e-6);
  ResetAllStores();
}

// Every PCF reader takes the four calibration fields in the full-range form: E = c0 + c1 x + c2 x^2
// + c3 x^3 at x = k / n, the lower edge of channel k.  What the writer puts there gives the lower
// edges it meant under that rule, to a tenth of a channel, for a low-energy range as for any
// other, and reads back here as written.
TEST(RoundTripTable, PcfEnergiesFollowTheFullRangeRuleOfEveryReader) {
  struct Row {
    const char* name;
    double offset, gain, quadratic;
    int channels;
  };
  const Row rows[] = {
      {"200 keV over 256 channels", 0.0, 0.78125, 0.0, 256},
      {"379 keV over 256 channels, quadratic", -0.75, 1.48, 2.5e-6, 256},
      {"60 keV over 4,096 channels", 0.5, 60.0 / 4096, 0.0, 4096},
      {"3 keV per channel over 1,024", 0.0, 3.0, 0.0, 1024},
  };
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "rule.pcf";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Spectrum s;
    s.counts.assign(static_cast<size_t>(row.channels), 1.0);
    s.liveTime = s.realTime = 10.0;
    s.calibration = {0.0, 0.0, row.quadratic, row.gain, row.offset};
    ASSERT_TRUE(WritePcfFromReadResult(s, path));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    float c[4] = {};
    for (int k = 0; k < 4; ++k) std::memcpy(&c[k], bytes.data() + 256 + 224 + 4 * k, 4);
    for (const int k : {0, row.channels / 2, row.channels - 1}) {
      const double x = static_cast<double>(k) / row.channels, edge = k - 0.5;
      EXPECT_NEAR(c[0] + x * (c[1] + x * (c[2] + x * c[3])), row.offset + edge * (row.gain + edge * row.quadratic),
                  0.1 * row.gain)
          << "lower edge of channel " << k;
    }
    ASSERT_TRUE(ReadBackWith<&SpectrumReader::ReadPcfBinary>(path));
    ExpectReadBack(s, kCalibration, 1e-6);
  }
  ResetAllStores();
}

// A full-range file of a low-energy detector (2.5 keV and a range of 768 keV over 256 channels)
// opens at its energies: the per-channel reading of its fields would end near 196 MeV.
TEST(RoundTripTable, ALowRangeFullRangePcfOpensAtItsEnergies) {
  ASSERT_TRUE(ReadBackWith<&SpectrumReader::ReadPcfBinary>(std::string(VANTOREL_FIXTURES) + "/fuzz/morvil_pcf/seed.pcf"));
  ASSERT_EQ(g_ReadChannelCount, 256);
  const double lowerEdge = 254.5;  // of channel 255
  const double energy = g_ReadCalibCoeffs[4] + lowerEdge * (g_ReadCalibCoeffs[3] + lowerEdge * g_ReadCalibCoeffs[2]);
  EXPECT_NEAR(energy, 2.5 + 768.0 * 255 / 256, 0.1 * 3.0);
  ResetAllStores();
}

}  // namespace
