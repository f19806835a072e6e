/*
 * Checks the global storage that readers fill and the loader takes over: the fields of a single
 * record, the time series, the record positions, the loaded counts and the calibration slots. The
 * tests fill or spoil this storage, call the function that resets, copies or clears it, and look
 * at what remains. The limit tests write at the last valid index and then one past it, where the
 * write must be refused or cut instead of landing outside the table. All of this state is shared
 * between tests, so those that use the large tables release them at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "load/ReadResult.h"

namespace {

// Every single-record field, as a reader might leave it, and the value ResetReadResult gives it.
struct ResetField {
  const char* name;
  // Must write something other than the reset value; otherwise isReset would hold even if
  // ResetReadResult skipped the field.
  std::function<void()> spoil;
  std::function<bool()> isReset;
};

// Taking the array by reference fixes its length at five, so an array of another size does not
// compile.
bool AllZero(const double (&values)[5]) {
  return std::all_of(values, values + 5, [](double v) { return v == 0.0; });
}

TEST(ResetReadResult, GivesEveryFieldItsResetValue) {
  // Not every reset value is zero. The channel count goes to 2, both times to 0.02, the neutron
  // counts to -1, the alarm level to 1e100 and the start date and time to "NA". A new field that
  // ResetReadResult handles needs a row here to be covered.
  const ResetField fields[] = {
      {"counts 1..3", [] { g_ReadCounts[1] = g_ReadCounts[2] = g_ReadCounts[3] = 7; },
       [] { return g_ReadCounts[1] == 0 && g_ReadCounts[2] == 0 && g_ReadCounts[3] == 0; }},
      {"channel count", [] { g_ReadChannelCount = 1024; }, [] { return g_ReadChannelCount == 2; }},
      {"live time", [] { g_ReadLiveTime = 5; }, [] { return g_ReadLiveTime == 0.02; }},
      {"real time", [] { g_ReadRealTime = 5; }, [] { return g_ReadRealTime == 0.02; }},
      {"calibration", [] { std::fill_n(g_ReadCalibCoeffs, 5, 1.0); },
       [] { return AllZero(g_ReadCalibCoeffs); }},
      {"calibration form", [] { g_ReadCalibForm = 5; }, [] { return g_ReadCalibForm == 0; }},
      {"shape", [] { std::fill_n(g_ReadShapeCoeffs, 5, 1.0); }, [] { return AllZero(g_ReadShapeCoeffs); }},
      {"energy count", [] { g_ReadChannelEnergyCount = 9; }, [] { return g_ReadChannelEnergyCount == 0; }},
      {"boundary energies", [] { g_ReadBoundaryEnergies = 1; }, [] { return g_ReadBoundaryEnergies == 0; }},
      {"explicit energies", [] { g_ReadExplicitEnergies = 1; }, [] { return g_ReadExplicitEnergies == 0; }},
      {"pairs on", [] { g_ReadDeviationPairsOn = 1; }, [] { return g_ReadDeviationPairsOn == 0; }},
      {"pair count", [] { g_ReadDeviationPairCount = 4; }, [] { return g_ReadDeviationPairCount == 0; }},
      {"start date", [] { g_ReadStartDate = "1-Jan-2020"; }, [] { return g_ReadStartDate == "NA"; }},
      {"start time", [] { g_ReadStartTime = "10:00:00"; }, [] { return g_ReadStartTime == "NA"; }},
      {"remark", [] { g_ReadRemark = "x"; }, [] { return g_ReadRemark == "No Description Provided."; }},
      {"analysis", [] { g_ReadAnalysisText = "x"; }, [] { return g_ReadAnalysisText.empty(); }},
      {"nuclides", [] { g_ReadReportedNuclides = "x"; }, [] { return g_ReadReportedNuclides.empty(); }},
      {"source type text", [] { g_ReadSourceTypeText = "Item"; },
       [] { return g_ReadSourceTypeText.empty(); }},
      {"source type", [] { g_ReadSourceType = 3; }, [] { return g_ReadSourceType == 0; }},
      {"device path", [] { g_ReadDevicePath = "A/B/"; }, [] { return g_ReadDevicePath.empty(); }},
      {"location", [] { g_ReadLocationName = "x"; }, [] { return g_ReadLocationName.empty(); }},
      {"instrument", [] { CopyBounded(g_ReadInstrumentInfo, "x"); },
       [] { return g_ReadInstrumentInfo[0] == '\0'; }},
      {"neutron counts", [] { g_ReadNeutronCounts = 3; }, [] { return g_ReadNeutronCounts == -1.0; }},
      {"neutron time", [] { g_ReadNeutronTime = 3; }, [] { return g_ReadNeutronTime == 0; }},
      {"alarm level", [] { g_ReadNeutronAlarmLevel = 3; }, [] { return g_ReadNeutronAlarmLevel == 1e100; }},
      {"ICD type", [] { g_ReadIcdType = 11; }, [] { return g_ReadIcdType == 0; }},
      {"occupancy", [] { g_ReadOccupancy = 2; }, [] { return g_ReadOccupancy == 0; }},
      {"label count", [] { g_ReadPeakLabelCount = 2; }, [] { return g_ReadPeakLabelCount == 0; }},
      {"GPS", [] { g_ReadGpsLatitude = g_ReadGpsLongitude = g_ReadGpsElevation = 1; },
       [] { return g_ReadGpsLatitude == 0 && g_ReadGpsLongitude == 0 && g_ReadGpsElevation == 0; }},
      {"resolution", [] { g_ReadResolution = 3; }, [] { return g_ReadResolution == 0; }},
      {"lost events", [] { g_ReadLostEvents = 3; }, [] { return g_ReadLostEvents == 0; }},
      {"corrupt bytes", [] { g_CorruptCharCount = 3; }, [] { return g_CorruptCharCount == 0; }},
      {"zero records", [] { g_ReadZeroRecordCount = 3; }, [] { return g_ReadZeroRecordCount == 0; }},
      {"file variant", [] { g_ReadFileVariant = 1001; }, [] { return g_ReadFileVariant == 0; }},
      {"status", [] { g_ReadStatusCode = 234; }, [] { return g_ReadStatusCode == 0; }},
      {"one-second survey", [] { g_OneSecondSurveyFound = 123; }, [] { return g_OneSecondSurveyFound == 0; }},
      {"GR-135 serial", [] { g_ReadGr135Serial = 5; }, [] { return g_ReadGr135Serial == 0; }},
      {"GR-135 version", [] { g_ReadGr135SoftwareVersion = 5; },
       [] { return g_ReadGr135SoftwareVersion == 0; }},
      {"detector class", [] { g_ReadDetectorClass = 4; }, [] { return g_ReadDetectorClass == 0; }},
      {"live time replaced", [] { g_ReadLiveTimeReplaced = 1; }, [] { return g_ReadLiveTimeReplaced == 0; }},
  };
  // Everything is spoiled before the single reset, so one call has to restore all the fields
  // together.
  for (const ResetField& f : fields) f.spoil();
  // Only elements 1 to 3 are reset; this one marks the first element that must be left alone.
  g_ReadCounts[4] = 44;
  ResetReadResult();
  for (const ResetField& f : fields) EXPECT_TRUE(f.isReset()) << f.name;
  EXPECT_EQ(g_ReadCounts[4], 44) << "counts beyond element 3 stay for the reader to write";
}

// Every value and time series of both detector kinds, as (kind, detector).
template <typename Fn>
void ForEachDetector(Fn fn) {
  // Detectors are numbered from 1, and the upper limit is included.
  for (int d = 1; d <= kGammaSeriesDetectors; ++d) fn(SeriesKind::Gamma, d);
  for (int d = 1; d <= kNeutronSeriesDetectors; ++d) fn(SeriesKind::Neutron, d);
}

TEST(RecordTables, ElementZeroBecomesTheCopyOfSampleOneExceptPositions) {
  // Element 0 starts with a wrong value, so it must really be replaced by the clear and the copy.
  ForEachDetector([](SeriesKind kind, int d) { g_TimeSeries.SetValue(kind, d, 0, 99.0); });
  ClearRecordTables();
  ForEachDetector([](SeriesKind kind, int d) {
    // The values differ by kind and detector: gamma 2 gets 20.5 and neutron 2 gets 20.25. A copy
    // from the wrong series would therefore show up.
    EXPECT_TRUE(g_TimeSeries.SetValue(kind, d, 1, 10.0 * d + (kind == SeriesKind::Gamma ? 0.5 : 0.25)));
    EXPECT_TRUE(g_TimeSeries.SetTime(kind, d, 1, 2.0 * d));
  });
  for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis)
    g_TimeSeries.SetGps(GpsAxis(axis), 1, 45.0 + axis);
  // Position and text are filled at sample 1 so that there is something to copy by mistake;
  // element 0 must stay at 0 and empty for both.
  g_TimeSeries.SetSampleText(1, "12 km/h");

  CopyFirstRecordToSlotZero();

  ForEachDetector([](SeriesKind kind, int d) {
    EXPECT_EQ(g_TimeSeries.Value(kind, d, 0), g_TimeSeries.Value(kind, d, 1))
        << int(kind) << " detector " << d;
    EXPECT_EQ(g_TimeSeries.Time(kind, d, 0), 2.0 * d) << int(kind) << " detector " << d;
  });
  for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis)
    EXPECT_EQ(g_TimeSeries.Gps(GpsAxis(axis), 0), 0.0);
  EXPECT_EQ(g_TimeSeries.SampleText(0), "");
  // The clear has to reach sample 1 too, not just element 0.
  ClearRecordTables();
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 0.0);
  EXPECT_EQ(g_TimeSeries.SampleText(1), "");
  g_TimeSeries.Release();
}

TEST(RecordTables, WritesBeyondASeriesAreRefused) {
  struct Case {
    SeriesKind kind;
    int detector;
    int lastSample;
  };
  // The series differ in length. Gamma detectors 1 and 4 end at sample 150000, while 5 and 40 end
  // at 100001; neutron detectors 4 and 22 show the same two lengths.
  for (const Case& c : {Case{SeriesKind::Gamma, 1, 150000}, Case{SeriesKind::Gamma, 4, 150000},
                        Case{SeriesKind::Gamma, 5, 100001}, Case{SeriesKind::Gamma, 40, 100001},
                        Case{SeriesKind::Neutron, 4, 150000}, Case{SeriesKind::Neutron, 22, 100001}}) {
    EXPECT_EQ(TimeSeries::LastSample(c.kind, c.detector), c.lastSample);
    EXPECT_TRUE(g_TimeSeries.SetValue(c.kind, c.detector, c.lastSample, 1.0));
    EXPECT_FALSE(g_TimeSeries.SetValue(c.kind, c.detector, c.lastSample + 1, 1.0))
        << "detector " << c.detector;
    EXPECT_FALSE(g_TimeSeries.SetValue(c.kind, c.detector, -1, 1.0));
    // Reading past the end gives 0, so a reader of the series needs no range check of its own.
    EXPECT_EQ(g_TimeSeries.Value(c.kind, c.detector, c.lastSample + 1), 0.0);
  }
  // Detector numbers are checked like samples: 41 and 23 are one past the last of their kind, and
  // 0 is refused because numbering starts at 1.
  EXPECT_FALSE(g_TimeSeries.SetValue(SeriesKind::Gamma, 41, 1, 1.0));
  EXPECT_FALSE(g_TimeSeries.SetValue(SeriesKind::Neutron, 23, 1, 1.0));
  EXPECT_FALSE(g_TimeSeries.SetTime(SeriesKind::Gamma, 0, 1, 1.0));
  EXPECT_TRUE(g_TimeSeries.SetSampleText(150000, "last"));
  EXPECT_FALSE(g_TimeSeries.SetSampleText(150001, "beyond"));
  EXPECT_FALSE(g_TimeSeries.SetGps(kGpsLatitude, 150001, 1.0));
  g_TimeSeries.Release();
}

TEST(RecordPositions, HoldTheRecordAfterTheLastOfTheLargestFile) {
  // The table goes one entry further than the 150000 samples of the longest series, for the
  // position that follows the last record. The value is larger than 32 bits can hold, so a
  // narrower type would fail here.
  EXPECT_TRUE(g_ScanRecordPositions.Set(150001, 1234567890123LL));
  EXPECT_EQ(g_ScanRecordPositions.Get(150001), 1234567890123LL);
  EXPECT_FALSE(g_ScanRecordPositions.Set(150002, 1));
  EXPECT_EQ(g_ScanRecordPositions.Get(7), 0) << "never written reads as 0";
  g_ScanRecordPositions.Release();
}

TEST(LoadedCounts, GrowOnDemandUpToTheirCapacity) {
  // Eleven elements from capacity - 10 would end one past the capacity, so the whole span is
  // refused and not shortened. Ten fit exactly, and tail[9] is then the element at capacity - 1.
  EXPECT_EQ(g_LoadedCounts.Span(kLoadedCountsCapacity - 10, 11), nullptr);
  double* tail = g_LoadedCounts.Span(kLoadedCountsCapacity - 10, 10);
  ASSERT_NE(tail, nullptr);
  tail[9] = 5.0;
  EXPECT_EQ(g_LoadedCounts.Get(kLoadedCountsCapacity - 1), 5.0);
  // Clear sets the values to zero, while Release also gives up the storage, after which the size
  // is 0.
  g_LoadedCounts.Clear();
  EXPECT_EQ(g_LoadedCounts.Get(kLoadedCountsCapacity - 1), 0.0);
  g_LoadedCounts.Release();
  EXPECT_EQ(g_LoadedCounts.Size(), 0);
}

TEST(RecordSlots, CalibrationGoesIntoTheNamedArrays) {
  // The input runs from the highest power down to the constant: index 0 goes to x4 and index 4 to
  // offset. Five different values reveal any swap.
  const double highestFirst[5] = {5e-9, 4e-7, 3e-5, 2.5, -1.0};
  SetRecordCalibration(7, highestFirst);
  EXPECT_EQ(g_RecordCalibCoeffs.offset[7], -1.0);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[7], 2.5);
  EXPECT_EQ(g_RecordCalibCoeffs.x2[7], 3e-5);
  EXPECT_EQ(g_RecordCalibCoeffs.x3[7], 4e-7);
  EXPECT_EQ(g_RecordCalibCoeffs.x4[7], 5e-9);
  SetRecordCalibration(kRecordSlots, highestFirst);  // outside the table: ignored
}

TEST(BoundedReadWriters, KeepWithinTheCountsAndNoteACut) {
  ResetReadResult();
  EXPECT_TRUE(SetReadChannel(0, 4.0));
  // Channel c is stored in element c + 1, so the last channel, capacity - 1, lands in element
  // capacity.
  EXPECT_TRUE(SetReadChannel(kReadChannelCapacity - 1, 5.0));
  EXPECT_EQ(g_ReadCounts[1], 4.0);
  EXPECT_EQ(g_ReadCounts[kReadChannelCapacity], 5.0);
  EXPECT_FALSE(SetReadChannel(-1, 6.0));
  EXPECT_EQ(g_ReadStatusCode, 0) << "a negative channel is refused, not a cut";
  // A negative count becomes 0 and, like a negative channel, does not mark the data as cut.
  EXPECT_EQ(SetReadChannelCount(-3), 0);
  EXPECT_EQ(SetReadChannelCount(kReadChannelCapacity), kReadChannelCapacity);
  EXPECT_EQ(g_ReadStatusCode, 0);

  // This channel would go to element capacity + 1, the spare one. Data is lost here, so the status
  // has to say so.
  EXPECT_FALSE(SetReadChannel(kReadChannelCapacity, 7.0));
  EXPECT_EQ(g_ReadCounts[kReadChannelCapacity + 1], 0.0) << "the spare element stays untouched";
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // Clears the status, so that the mark checked next can only come from SetReadChannelCount.
  ResetReadResult();
  EXPECT_EQ(SetReadChannelCount(kReadChannelCapacity + 1), kReadChannelCapacity);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  ResetReadResult();
}

TEST(CopyBounded, CutsAtTheFieldAndEndsTheText) {
  // The 21 characters are cut to 14, which with the closing null fills the field of 15.
  char field[kRecordDateSize];
  CopyBounded(field, "12-October-2015 10:30");
  EXPECT_STREQ(field, "12-October-201");
  CopyBounded(field, "");
  EXPECT_STREQ(field, "");
}

}  // namespace
