/*
 * Checks what the count-rate chart exports: text tables of rates and positions, and copies of the
 * displayed records in the loaded file's own layout. The fixture fills the shared time series, and
 * a test then selects detectors or sets the first and last shown sample, which the formatters and
 * commands use. Commands ask the scripted host for a target path or an answer while they run, so a
 * test queues the reply before the call and reads the written file back from the scratch folder.
 * The system type, the RSV flag and the chart file path steer which layout is copied.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartCommands.h"
#include "charts/ChartExport.h"
#include "charts/ChartExportCommands.h"
#include "charts/ChartWindow.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace chart_ids;

// Samples 0 .. 60: gamma detector d at s + d / 10 cps, neutron detector d at d / 100 cps, and
// positions along a line.
class ChartExportTest : public ChartTest {
 protected:
  // The base class resets every store, so it has to run before anything is filled in here.
  void SetUp() override {
    ChartTest::SetUp();
    members.series.hasGammas = members.series.hasNeutrons = 1;
    ChartsUpcallTable().chartWindow = &window;
    for (int s = 0; s <= 60; ++s) {
      // Sample and detector can both be read off a value: detector 2 at sample 5 gives 5 + 2 / 10
      // = 5.2. Going up to 34 leaves detectors beyond 32 for the GPS table test.
      for (int d = 1; d <= 34; ++d) g_TimeSeries.SetValue(SeriesKind::Gamma, d, s, s + d / 10.0);
      for (int d = 1; d <= 2; ++d) g_TimeSeries.SetValue(SeriesKind::Neutron, d, s, d / 100.0);
      g_TimeSeries.SetGps(kGpsLatitude, s, 38.5 + s / 1000.0);
      g_TimeSeries.SetGps(kGpsLongitude, s, -77.25);
      g_TimeSeries.SetGps(kGpsElevation, s, 12.5);
    }
    for (int d = 1; d <= 34; ++d) g_GammaDetectorNames[d] = "Gam Det#" + std::to_string(d);
    g_NeutronDetectorNames[1] = "Neu Det#1";
    g_NeutronDetectorNames[2] = "Neu Det#2";
    g_SaveFolder = folder.Path() + "/";
    g_SystemType = 1;
  }
  // The registered pointer leads to a member of this fixture, so it is cleared before the fixture
  // is destroyed.
  void TearDown() override {
    ChartsUpcallTable().chartWindow = nullptr;
    ChartTest::TearDown();
  }
  // Counts line feeds, so a CR LF pair is one line and a table's heading line is counted too.
  static int LinesOf(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

  RecordingChartWindow window;
  // Refers into the registered window, so flags set through it are that window's own.
  ChartMembers& members = window.members;
  ScriptedHostGuard host;
  ScratchDataFolder folder;
};

TEST_F(ChartExportTest, CountRateTableOfOneGammaDetectorHasNoSumColumn) {
  g_ChartGammaSelected[1] = 1;
  members.series.hasNeutrons = 0;
  g_ChartNeutronSelected[1] = 1;  // selected, but the series has no neutrons
  EXPECT_EQ(FormatCountRateTable({3, 4, true, false}),
            "Sample     m Det#1 \r\n"  // the name's last 7 characters
            "     3         3.1\r\n"
            "     4         4.1\r\n");
}

TEST_F(ChartExportTest, CountRateTableSumsSeveralDetectorsAndNotesRebinnedSystems) {
  g_ChartGammaSelected[1] = g_ChartGammaSelected[2] = 1;
  g_ChartNeutronSelected[1] = g_ChartNeutronSelected[2] = 1;
  // A name shorter than the column is right-aligned instead of cut, as the heading below shows.
  g_GammaDetectorNames[2] = "G2";
  // The sums are taken over the selected detectors: 5.1 + 5.2 = 10.3 for gammas and 0.01 + 0.02 =
  // 0.03 for neutrons.
  EXPECT_EQ(FormatCountRateTable({5, 5, true, true}),
            "Sample     m Det#1      G2   GamSum    eu Det#1 eu Det#2  NeutSum\r\n"
            "     5         5.1     5.2     10.3        0.01     0.02     0.03 \r\n");
  // Types 7, 9, 18 and 99 get the note with the calibration pairs off. Type 1 gets it with the
  // pairs on; the exact comparison above, also for type 1, ends without it.
  for (int type : {7, 9, 18, 99, 1}) {
    g_SystemType = type;
    g_PrimaryCalibration.pairs.on = type == 1 ? 1 : 0;
    EXPECT_NE(FormatCountRateTable({5, 5, true, true}).find("\r\n\r\nNOTE: These count rates may vary"),
              std::string::npos)
        << type;
  }
}

TEST_F(ChartExportTest, SavedTableFromSampleTwoHoldsSampleOneAndMovesTheChart) {
  g_ChartGammaSelected[1] = 1;
  g_ChartFirstShown = 2;
  g_ChartLastShown = 50;
  host->QueueSaveFile(folder / "rates.txt");
  EXPECT_TRUE(OnChartMenuCommand(kSaveCountRates));
  const std::string text = folder.Read("rates.txt");
  // Samples 1 to 50 and the heading make 51 lines; starting at the displayed sample 2 would give
  // 50.
  EXPECT_EQ(LinesOf(text), 51);
  EXPECT_NE(text.find("\r\n     1         1.1\r\n"), std::string::npos);
  // The command writes the earlier start back, so the chart then shows the range that was saved.
  EXPECT_EQ(g_ChartFirstShown, 1);
  EXPECT_EQ(host->Lines().back(), "INFO> Chart Data saved to: rates.txt");
  EXPECT_EQ(host->LastSaveRequest().title, "Save as Text Format");
}

TEST_F(ChartExportTest, GpsTableSumsSelectedDetectorsUpTo32) {
  // Detector 33 holds 6.3 at sample 3. The row below shows 3.1, detector 1 alone, and not 9.4, so
  // 33 is left out even though it is selected.
  g_ChartGammaSelected[1] = g_ChartGammaSelected[33] = 1;
  g_ChartNeutronSelected[2] = 1;
  g_TimeSeries.SetGps(kGpsLatitude, 4, 0.0);
  g_TimeSeries.SetGps(kGpsLongitude, 4, 0.0);
  g_TimeSeries.SetGps(kGpsElevation, 4, 0.0);
  EXPECT_EQ(FormatGpsTable({3, 4, true, true}),
            "Sample,      Latitude,     Longitude,     Elevation,     Gamma_CPS,    Neut_CPS\r\n"
            "     3,     38.503000,    -77.250000,      12.50000,        3.1000,     0.02000\r\n"
            "     4,      0.000000,      0.000000,       0.00000,        4.1000,     0.02000\r\n");
  // With both flags off the selected detectors add nothing, but the columns remain and hold zeros.
  EXPECT_NE(FormatGpsTable({3, 3, false, false}).find("        0.0000,     0.00000\r\n"), std::string::npos);
}

TEST_F(ChartExportTest, GpsExportIsRefusedWithoutPositions) {
  struct Case {
    int systemType;
    int dailyLog;
    double firstLatitude;
    const char* refusal;
  } cases[] = {
      {1, 0, 38.5, ""},
      {1, 0, 0.0, "GPS data is unavialable or does not vary!"},
      {3, 0, 0.0, ""},
      {104, 0, 0.0, ""},
      {1, 1, 38.5, "GPS data is unavialable!"},
  };
  for (const Case& c : cases) {
    g_SystemType = c.systemType;
    g_LoadedByPortalDailyLog = c.dailyLog;
    g_FileDevicePath = c.dailyLog == 1 ? "RPMLOG/VER1/" : "";
    // Samples 1 to 60 keep their varying latitudes, so the second case is refused because of
    // sample 0 alone. Types 3 and 104 are accepted with the same zero.
    g_TimeSeries.SetGps(kGpsLatitude, 0, c.firstLatitude);
    EXPECT_EQ(GpsExportRefusal().text, c.refusal) << c.systemType;
  }
}

TEST_F(ChartExportTest, LargeExportsAskFirst) {
  g_ChartFirstShown = 1;
  // Exactly 10000 records are still written without a question. Samples past 60 were never filled
  // but get rows all the same, so with the heading the file has 10001 lines.
  g_ChartLastShown = 10000;
  host->QueueSaveFile(folder / "gps.csv");
  OnSaveGpsData();
  EXPECT_TRUE(host->Boxes().empty());
  EXPECT_EQ(LinesOf(folder.Read("gps.csv")), 10001);

  g_ChartLastShown = 10001;
  // No save path is queued for the two cancelled exports: the question comes first and cancelling
  // ends the command.
  host->QueueAnswer(platform::IDCANCEL, "Saving 10001 records in *.CSV format");
  OnSaveGpsData();
  host->QueueAnswer(platform::IDCANCEL, "Saving 10001 records in *.txt format");
  OnSaveCountRateData();
  EXPECT_EQ(host->Boxes().back().caption, "WARNING");
}

// ---- copies in the file's own layout ----------------------------------------------------------

std::string Filled(int64_t bytes, char c) { return std::string(size_t(bytes), c); }

TEST_F(ChartExportTest, MpsCopyHoldsTheDisplayedRecordsOnly) {
  std::string mps;
  for (char r = '1'; r <= '4'; ++r) mps += Filled(kMpsRecordBytes, r);
  folder.Write("survey.mps", mps);
  g_ChartFilePath = folder / "survey.mps";
  g_SystemType = 3;
  g_ChartFirstShown = 2;
  g_ChartLastShown = 3;
  host->QueueSaveFile(folder / "out.mps");
  EXPECT_TRUE(OnChartMenuCommand(kExportDisplay));
  // Sample numbers start at 1, so samples 2 and 3 are the bytes from one record length up to three
  // record lengths.
  EXPECT_EQ(folder.Read("out.mps"), Filled(kMpsRecordBytes, '2') + Filled(kMpsRecordBytes, '3'));
  // Pins the record length: 21194 / 2 = 10597 bytes.
  EXPECT_EQ(folder.Read("out.mps").size(), 21194u);
  EXPECT_EQ(host->LastSaveRequest().filters.front().patterns, "*.MPS");

  // Records past the file's end: nothing written, the message says so.
  g_ChartLastShown = 5;
  host->QueueSaveFile(folder / "short.mps");
  OnExportSimilarFormat();
  EXPECT_EQ(host->LastText(), "Error T124:  Error reading in data!");
  // The file ends after four records, at byte 42388, while record 5 would end at 52985. Record 2
  // to 4 could be read, yet no partial copy is left.
  EXPECT_FALSE(std::filesystem::exists(folder / "short.mps"));
}

TEST_F(ChartExportTest, RsvCopyIsTheHeaderAndTheRecordsOfTheRange) {
  std::string rsv = Filled(kRsvHeaderBytes, 'h');
  // Bytes 4 and 5 give the record kind, here 2, which goes with the record length used below.
  rsv[4] = 2;
  rsv[5] = 0;
  for (int r = 1; r <= 10; ++r) {
    // Stored before the record is appended, so the position is that of the record's first byte.
    g_RecordPositions.Set(r, int64_t(rsv.size()));
    rsv += Filled(kRsvRecordBytesKind2, char('a' + r));
  }
  folder.Write("system.rsv", rsv);
  g_ChartFilePath = folder / "system.rsv";
  g_LoadedByRsvBinary = 1;
  g_ChartFirstShown = 5;
  g_ChartLastShown = 9;
  host->QueueSaveFile(folder / "out.rsv");
  OnExportSimilarFormat();
  const std::string out = folder.Read("out.rsv");
  // Samples 5 to 9 are five records. This is an assertion because the lines below index into the
  // copy.
  ASSERT_EQ(out.size(), size_t(kRsvHeaderBytes + 5 * kRsvRecordBytesKind2));
  EXPECT_EQ(out.substr(0, size_t(kRsvHeaderBytes)), rsv.substr(0, size_t(kRsvHeaderBytes)));
  // Record r is filled with 'a' + r, so record 5 holds 'f' and record 9 holds 'j'.
  EXPECT_EQ(out[size_t(kRsvHeaderBytes)], 'f');
  EXPECT_EQ(out.back(), 'j');
  EXPECT_EQ(host->Lines().back(), "RSV Data Exported.");
}

TEST_F(ChartExportTest, Gr660HeaderAndRecordLengthsAreCheckedAndCopiedWhole) {
  struct Case {
    const char* lengths;
    bool copied;
  } cases[] = {{"50000\n200\n", true}, {"0\n200\n", false}, {"50000\n-2\n", false}, {"90000\n200\n", false}};
  g_SystemType = 104;
  g_ChartFirstShown = 2;
  g_ChartLastShown = 3;
  // The two text lines at the start are the header length and the record length. Zero and negative
  // lengths are refused, and so is a header of 90000 bytes in a file of 50000 + 3 * 200 = 50600.
  for (const Case& c : cases) {
    std::string file = c.lengths;
    // The header length includes the two text lines, so the filling only makes up the rest of the
    // 50000 bytes.
    file += Filled(50000 - int64_t(file.size()), 'h');
    for (char r = '1'; r <= '3'; ++r) file += Filled(200, r);
    folder.Write("gr.spc", file);
    g_ChartFilePath = folder / "gr.spc";
    // Without this a refused case would find the copy made by the first case.
    std::filesystem::remove(folder / "out.spc");
    host->QueueSaveFile(folder / "out.spc");
    OnExportSimilarFormat();
    const std::string out = folder.Read("out.spc");
    if (c.copied) {
      EXPECT_EQ(out, file.substr(0, 50000) + Filled(200, '2') + Filled(200, '3'));
    } else {
      EXPECT_TRUE(out.empty()) << c.lengths;
      EXPECT_EQ(host->LastText(), "Error T124:  Error reading in data!") << c.lengths;
    }
  }
}

TEST_F(ChartExportTest, PfpaCopyTakesTheSampleOffsets) {
  folder.Write("portal.bin", "0123456789abcdef");
  g_ChartFilePath = folder / "portal.bin";
  // The offsets are 0, 4, 8, 12 and 16. Samples 2 to 3 run from offset 4 up to sample 4's offset
  // 12, which is why an entry after the last displayed sample is needed.
  for (int s = 1; s <= 5; ++s) g_ChartSampleOffsets.Set(s, (s - 1) * 4);
  g_ChartFirstShown = 2;
  g_ChartLastShown = 3;
  host->QueueSaveFile(folder / "out.bin");
  OnExportSimilarFormat();
  EXPECT_EQ(folder.Read("out.bin"), "456789ab");
}

TEST_F(ChartExportTest, TheLoadedFileUnderAnotherSpellingIsNeverATarget) {
  std::string mps = Filled(2 * kMpsRecordBytes, 'm');
  folder.Write("survey.mps", mps);
  std::filesystem::create_symlink(folder / "survey.mps", folder / "link.mps");
  g_ChartFilePath = folder / "survey.mps";
  g_SystemType = 3;
  g_ChartFirstShown = g_ChartLastShown = 2;
  // Neither spelling equals the loaded path as text; one is a symbolic link and the other has
  // redundant separators. The comparison therefore has to be about the file itself.
  for (const std::string& spelling : {folder / "link.mps", folder.Path() + "//./survey.mps"}) {
    host->QueueSaveFile(spelling);
    OnExportSimilarFormat();
    EXPECT_EQ(host->LastText(), "Output and Input file cannot be the same.\n") << spelling;
    host->QueueSaveFile(spelling);
    OnSaveGpsData();
    EXPECT_EQ(host->LastText(), "Output and Input file cannot be the same.\n") << spelling;
  }
  EXPECT_EQ(folder.Read("survey.mps"), mps);
}

}  // namespace
