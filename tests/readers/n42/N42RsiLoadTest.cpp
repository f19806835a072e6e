// Radiation Solutions N42 files opened through the loader: one measurement through the
// single-measurement reader, several samples handed on to the multi-sample reader, the binning
// question of files with two data sets, and the calibration warning of a file without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42RsiFixture.h"

namespace {

using namespace n42test;

// The gains differ, 3 against 6 keV per channel, so the gain after a read tells which calibration
// was used. Spectra name EnCal unless a case says otherwise.
const std::string kCalibrations = RsiCalibration("EnCal", "0 3") + "\n" + RsiCalibration("CmpEnCal", "0 6");

class RsiLoad : public LoadFixture {};

// Each sample repeats the same detectors: every gamma detector holds 6 counts in 10 s live, and
// one neutron detector holds 7.
std::string Samples(int count, int gammaDetectors) {
  std::vector<std::string> detectors;
  for (int d = 1; d <= gammaDetectors; ++d) detectors.push_back(RsiItem("Det" + std::to_string(d), "1 2 3"));
  detectors.push_back(RsiNeutron("Neut1", "7"));
  std::vector<std::string> body{kCalibrations};
  for (int s = 0; s < count; ++s) body.push_back(RsiSample(detectors));
  return RsiDocument(body);
}

TEST_F(RsiLoad, SeveralSamplesGoOnToTheMultiSampleReader) {
  struct Case {
    int gamma;
    int systemType;
  } cases[] = {{3, 99}, {2, 102}};
  for (const Case& c : cases) {
    Load(Write("samples.n42", Samples(2, c.gamma)));
    // The single-measurement reader must give the file up, so exactly one of the two flags is set.
    EXPECT_EQ(g_LoadedByN42Rsi, 0);
    ASSERT_EQ(g_LoadedByN42RsiMulti, 1);
    EXPECT_EQ(g_RecordCount, 2);
    EXPECT_EQ(g_SystemType, c.systemType);
    EXPECT_EQ(g_ReadNeutronCounts, 7.0);
    // Loaded counts start at index 0, so index 2 is the third channel, summed over the detectors:
    // 9 with three of them, 6 with two.
    EXPECT_EQ(g_LoadedCounts.Get(2), 3.0 * c.gamma);
    // The rate series is kept per detector and is not summed: 6 counts in 10 s give 0.6 whatever
    // the number of detectors. The cast matches the float precision of the store.
    EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), static_cast<float>(0.6));
  }
}

TEST_F(RsiLoad, OneMeasurementGivesARecordPerSpectrum) {
  // One DetectorData keeps this with the single-measurement reader. Two spectra of Det1 and one of
  // Det2 make three records, so record 2 is the second spectrum of Det1, with gain 6.
  const std::string text = RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1", {RsiSpectrum{.counts = "1 2 3"},
                                                                                  RsiSpectrum{.calibration = "CmpEnCal", .counts = "4 5 6"}}),
                                                                   RsiItem("Det2", "7 8 9")})});
  Load(Write("one.n42", text));
  ASSERT_EQ(g_LoadedByN42Rsi, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_FileHasRecordCalibrations, 1);
  EXPECT_TRUE(Posted("INFO> Radiation Solutions File"));
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_LoadedCounts.Get(0), 4.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 6.0);
}

TEST_F(RsiLoad, TwoDataSetsAskWhichToShow) {
  // The second DetectorData makes this a multi-sample file, and the CmpEnCal spectrum gives it a
  // second data set.
  const std::string text = RsiDocument({kCalibrations, RsiSample({RsiGamma("Det1", {RsiSpectrum{.counts = "1 2 3", .sourceType = "Item"},
                                                                                  RsiSpectrum{.calibration = "CmpEnCal", .counts = "4 5 6", .sourceType = "Item"}})}),
                                        RsiSample({RsiItem("Det1", "1 1 1")})});
  int asked = 0;
  // Stands in for the user. The choice must be stored before the dialog returns, since the load
  // goes on with it. Other dialogs are answered with OK too but not counted. The hook holds
  // `asked` by reference, so it must not run after this test.
  AppUpcallTable().runPromptDialog = [&](PromptDialog dialog) {
    if (dialog == PromptDialog::DataSet) {
      ++asked;
      g_DataSetChoice = 2;
    }
    return platform::IDOK;
  };
  Load(Write("cmp.n42", text));
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(g_LoadedByN42RsiMulti, 1);
  EXPECT_EQ(g_DataSetChoice, 2);
  // First channel and gain both belong to the second set; the first set would give 1 and 3.
  EXPECT_EQ(g_LoadedCounts.Get(0), 4.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 6.0);
}

TEST_F(RsiLoad, AFileWithoutCalibrationWarnsUnlessQuiet) {
  // The spectra still name EnCal, but no such calibration is in the file.
  const std::string text = RsiDocument({RsiSample({RsiItem("Det1", "1 2 3")}), RsiSample({RsiItem("Det1", "1 2 3")})});
  const std::string warning = "CALIBRATION WARNING: Automatically setting calibration to 3 keV/Chan";
  Load(Write("plain.n42", text));
  ASSERT_EQ(g_LoadedByN42RsiMulti, 1);
  // One warning for the file, not one for each of its two samples.
  EXPECT_EQ(std::count(prompts_.begin(), prompts_.end(), warning), 1);
  // Emptied so that the next count covers the quiet load alone.
  prompts_.clear();
  LoadQuietly(Write("plain.n42", text));
  EXPECT_EQ(std::count(prompts_.begin(), prompts_.end(), warning), 0);
}

}  // namespace
