// The loader's stores: the read result that every format reader fills for one record, the
// file-level fields of a reader's opening, the summing slots, the record positions, the record-slot
// tables, the displayed spectrum, the per-sample time series, and the state the record installers
// leave for the plot, the detector-class step and the writers.
//
// One reader call fills the read result (the g_Read... fields together: "g_ReadResult"); the
// installers of load/RecordInstall.h copy it into the displayed spectrum and record slot 1.  The
// next reader call overwrites it, so callers take it over at once.
//
// Index conventions every reader and writer keeps:
// - g_ReadCounts and g_PrimaryCounts are 1-based by channel: channel c (from 0) is element c + 1;
//   g_LoadedCounts and the summing slots' channels are 0-based (slots start 2 elements in);
// - record positions and per-sample series are 1-based: element r belongs to record or sample r,
//   and element 0 of a series is a copy of sample 1;
// - detector tables are 1-based: element d belongs to detector d;
// - five calibration coefficients in one array are in the memory order x^4, x^3, x^2, gain,
//   offset; the record-slot tables keep one named array per coefficient instead.
//
// Capacities are limits: the large tables (BoundedTable) take memory as they are written.  Every
// index that comes from a file or a caller is checked against the capacity before a write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "load/BoundedTable.h"
// The displayed spectrum's counts, channel count and loaded flag, the record count and the system
// type are declared below the loader (with the calibration and the plot, which read them).
#include "plot/LaterStores.h"

// Copies at most N - 1 bytes of `text` into a fixed text field and ends it.
template <size_t N>
void CopyBounded(char (&field)[N], std::string_view text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// ---- Capacities ---------------------------------------------------------------------------------

inline constexpr int kReadChannelCapacity = 66000;  // channels a reader may deliver
inline constexpr int kReadCountsElements = kReadChannelCapacity + 2;
inline constexpr int kMaxDisplayedChannels = 32768;    // channels the installers keep
inline constexpr int kLoadedCountsCapacity = 2000000;  // the counts as read or summed
inline constexpr int kReadChannelEnergyCapacity = 33000;
// The entries a reader counts, and the one it extrapolates behind the last.
inline constexpr int kReadChannelEnergyElements = kReadChannelEnergyCapacity + 2;
inline constexpr int kReadDeviationPairCapacity = 100;
inline constexpr int kReadPeakLabelElements = 502;  // the SPE reader takes up to 501 labels
inline constexpr int kInstrumentInfoSize = 1000;    // 999 characters and the NUL

inline constexpr int kDetectorTableElements = 51;  // detectors 1 .. 50
inline constexpr int kSumFlagElements = 52;

// Positions of records 1 .. 150,000 and the one after the last that some readers store.
inline constexpr int kRecordPositionElements = 150002;
inline constexpr int kMaxRecordCount = 99999;  // what the loader keeps of most readers' counts

inline constexpr int kRecordSlots = 500;  // slot 1 = the file's record shown, 2 up = chart sums
inline constexpr int kRecordDescriptionSize = 1000;
inline constexpr int kRecordDateSize = 15;  // 14 characters and the NUL

inline constexpr int kFilePathSize = 1000;

// Summing slots: slot 1 (the running sum, or the record handed over by READER_READ_FOR_SUM)
// starts at element 0 and may take a whole read; slot 2 (the detector being added) starts at
// element 9000 and serves readers whose spectra fit below it.
inline constexpr int kSumSlotElements = kReadChannelCapacity + 2;
inline constexpr int kSumSlotCount = 3;
inline constexpr int kSumSlotCalibSlots = 30;
inline constexpr int kSumSlotTwoStart = 9000;

// ---- The read result: single-record fields (ResetReadResult clears them) ------------------------

extern double g_ReadCounts[kReadCountsElements];  // channel c at element c + 1; 1..3 reset to 0
extern int g_ReadChannelCount;                    // reset 2
extern double g_ReadLiveTime;                     // s; reset 0.02
extern double g_ReadRealTime;                     // s; reset 0.02
// The file's energy calibration in memory order x^4, x^3, x^2, gain, offset.  A reader puts offset
// 0 and a gain of 1, 1.5 or 3 keV per channel when the file gives none.
extern double g_ReadCalibCoeffs[5];
extern int g_ReadCalibForm;           // 5 quartic (x^3 or x^4 non-zero), 3 quadratic; reset 0
extern double g_ReadShapeCoeffs[5];   // peak-shape (FWHM) calibration, memory order c4 .. c0
extern int g_ReadChannelEnergyCount;  // entries in g_ReadChannelEnergies; 0 = none
extern int g_ReadBoundaryEnergies;    // 1: the entries are lower edges; 0: channel centres
extern int g_ReadExplicitEnergies;    // 1: the file listed one energy per channel
extern int g_ReadDeviationPairsOn;    // > 0: the file gave deviation pairs
extern int g_ReadDeviationPairCount;
extern std::string g_ReadStartDate;  // reset "NA"
extern std::string g_ReadStartTime;  // "hh:mm:ss", optional "Z"; reset "NA"
extern std::string g_ReadRemark;     // reset "No Description Provided."
extern std::string g_ReadAnalysisText;
extern std::string g_ReadReportedNuclides;
extern std::string g_ReadSourceTypeText;  // "Item", "Background", "Calibration" ...
extern int g_ReadSourceType;              // 3 item, 1 background, 2 calibration, 0 none given
extern std::string g_ReadDevicePath;      // slash-separated instrument key, "ORTEC/HPRDS/HPGE/"
extern std::string g_ReadLocationName;
extern char g_ReadInstrumentInfo[kInstrumentInfoSize];  // instrument or file-kind line
extern double g_ReadNeutronCounts;                      // gross neutron counts or rate; -1 = no neutron data
extern double g_ReadNeutronTime;                        // s
extern double g_ReadNeutronAlarmLevel;                  // reset 1e100 (no level)
extern int g_ReadIcdType;
extern int g_ReadOccupancy;
extern int g_ReadPeakLabelCount;
extern double g_ReadGpsLatitude;  // 0 = not given
extern double g_ReadGpsLongitude;
extern double g_ReadGpsElevation;
extern double g_ReadResolution;      // FWHM the file gives; kept only above 2 and up to 7
extern uint64_t g_ReadLostEvents;    // events a list-mode instrument lost
extern unsigned g_CorruptCharCount;  // suspicious bytes the XML scanners met
extern int g_ReadZeroRecordCount;    // records with zero live time or zero gamma counts
extern int g_ReadFileVariant;        // file sub-format code left for the probe chain
extern int g_ReadStatusCode;         // status left for the probe chain
extern int g_OneSecondSurveyFound;
extern int g_ReadGr135Serial;
extern int g_ReadGr135SoftwareVersion;
extern int g_ReadDetectorClass;     // 1 HPGe, 2 LaBr3, 4 NaI
extern int g_ReadLiveTimeReplaced;  // 1: the reader put the real time in place of a missing live time

// ---- The read result: tables ResetReadResult leaves alone -----------------------------------------

// Energy of channel k (from 0) while g_ReadChannelEnergyCount > 0; readers stop at 33,000
// entries and extrapolate one more behind the last.
extern float g_ReadChannelEnergies[kReadChannelEnergyElements];
extern double g_ReadDeviationEnergies[kReadDeviationPairCapacity];  // pair k from 0
extern double g_ReadDeviations[kReadDeviationPairCapacity];
extern double g_ReadPeakLabelChannels[kReadPeakLabelElements];  // label k from 0
extern std::string g_ReadPeakLabelTexts[kReadPeakLabelElements];

// ---- File-level fields of READER_INFO and READER_OPEN ------------------------------------------------

extern int g_GammaDetectorCount;
extern int g_NeutronDetectorCount;
extern std::string g_GammaDetectorNames[kDetectorTableElements];  // detector d at element d
extern std::string g_NeutronDetectorNames[kDetectorTableElements];
extern int g_GammaDetectorOn[kDetectorTableElements];  // 1: detector d present and enabled
extern int g_NeutronDetectorOn[kDetectorTableElements];
// 1: detector d is added when a reader sums detectors.  The loader sets 1 .. 50 before probing,
// readers clear absent detectors, the chart and the layouts read and change them.
extern int g_GammaSumFlags[kSumFlagElements];
extern int g_NeutronSumFlags[kSumFlagElements];
extern double g_GammaBkgRate[kDetectorTableElements];  // counts per second of detector d
extern double g_NeutronBkgRate[kDetectorTableElements];

// Where record r starts (element r), as READER_OPEN found it; the loader copies 1 .. count.
extern BoundedTable<int64_t, kRecordPositionElements> g_ScanRecordPositions;

// ---- Summing slots --------------------------------------------------------------------------------

// Slot s's channel c is element g_SumSlotStart[s] + 2 + c.
extern double g_SumSlotSpectra[kSumSlotElements];
extern int g_SumSlotStart[kSumSlotCount];
extern int g_SumSlotChannels[kSumSlotCount];
// Coefficient k (memory order x^4 .. offset) of slot s at [k][s].
extern double g_SumSlotCalibCoeffs[5][kSumSlotCalibSlots];
// Times and neutron values of the record in slot 1.
extern double g_SumSlotLiveTime;
extern double g_SumSlotRealTime;
extern double g_SumSlotNeutronCounts;
extern double g_SumSlotNeutronTime;
// Start of the first record summed (the ICD2 readers also keep the file's first start time here,
// for records without one), the nuclides the summed records reported joined by " + ", and two
// scratch texts of the summing readers.  Empty at start.
extern std::string g_SumStartDate;
extern std::string g_SumStartTime;
extern std::string g_SumScratchText[2];
extern std::string g_SumNuclideList;

// ---- The primary file -----------------------------------------------------------------------------

extern BoundedTable<int64_t, kRecordPositionElements> g_RecordPositions;  // record r at element r
extern int g_CurrentRecord;                                               // the record shown, from 1
extern char g_CurrentFilePath[kFilePathSize];
// The device path of the loaded file: what READER_INFO found, handed to later reader calls.
extern std::string g_FileDevicePath;
// What the count-rate chart offers for the loaded file: a waterfall view, a reload through energy
// windows, and whether the detector layout stays closed with the chart (the main window's
// command sets that one too).
extern int g_WaterfallAvailable;
extern int g_EnergyWindowsAvailable;
extern int g_ProfileChartEnabled;

// ---- Record-slot tables ------------------------------------------------------------------------------

// The slot whose entries the calibration and display code use, and the slots in use.
extern int g_DisplaySlot;
extern int g_DisplaySlotCount;
// Element of g_LoadedCounts at which slot s's counts begin (0 for slot 1).
extern int g_RecordFirstChannel[kRecordSlots];
extern int g_RecordChannelCounts[kRecordSlots];
// One array per coefficient, so that no writer can mix up the order.
struct RecordCalibrationTable {
  double offset[kRecordSlots];
  double gain[kRecordSlots];
  double x2[kRecordSlots];
  double x3[kRecordSlots];
  double x4[kRecordSlots];
};
extern RecordCalibrationTable g_RecordCalibCoeffs;
extern int g_RecordDeviationPairsOn[kRecordSlots];
extern char g_RecordDescriptions[kRecordSlots][kRecordDescriptionSize];
extern char g_RecordDates[kRecordSlots][kRecordDateSize];
extern char g_RecordTimes[kRecordSlots][kRecordDateSize];
extern double g_RecordLiveTimes[kRecordSlots];  // s, as accepted (0 when absent)
extern double g_RecordRealTimes[kRecordSlots];
extern double g_RecordNeutronCounts[kRecordSlots];
extern double g_RecordNeutronTimes[kRecordSlots];

// Slot s's calibration from five coefficients in memory order x^4, x^3, x^2, gain, offset.
void SetRecordCalibration(int slot, const double coeffs[5]);

// ---- The displayed spectrum ------------------------------------------------------------------------
// g_PrimaryCounts (channel c at element c + 1), g_PrimaryChannelCount and g_SpectrumLoaded are
// declared with the plot and the calibration code.

extern BoundedTable<double, kLoadedCountsCapacity> g_LoadedCounts;  // channel c at element c
// g_SpectrumLoaded for a displayed spectrum of `channels`: more than 2 channels and not the 1005
// of the cleared display.
inline constexpr int kClearedDisplayChannels = 1005;
inline int SpectrumLoadedFor(int channels) {
  return channels > 2 && channels != kClearedDisplayChannels ? 1 : 0;
}

// ---- What the installers leave for the rest of the program ----------------------------------------

extern double g_RecordShapeCoeffs[3];  // peak-shape calibration c0, c1, c2 of the displayed record
extern double g_RecordFwhmCoeffs[3];   // the first is the resolution the peak finder takes
extern int g_FileLiveTimeRead;         // 1: the displayed record has a live time
extern int g_FileRealTimeRead;         // 1: ... a real time
extern int g_NoLiveTime;               // 1: its live time is not usable (the load completion warns)
extern int g_NeutronDataPresent;       // 1: its neutron counts are >= 0
extern double g_NeutronAlarmLevel;     // neutron alarm level in force; 1e100 = none
extern int g_FileIcdType;              // ICD type of the loaded file, 0 = none
extern int g_FileOccupancy;            // occupancy number of the displayed portal record
extern int g_NoDescription;            // 1: the record's description is empty or "None"
extern int g_Gr135Loaded;              // 1: the module record came from a GR-135 text file
extern int g_Gr130Loaded;              // ... from a GR-130 text file
extern int g_ShowFileInfoAfterQsr;     // 1: open the file-parameters window after a kit record
extern std::string g_RecordCaption;    // the record's caption, drawn as the plot's status line

// ---- Per-sample time series ----------------------------------------------------------------------

enum class SeriesKind { Gamma, Neutron };
inline constexpr int kGammaSeriesDetectors = 40;
inline constexpr int kNeutronSeriesDetectors = 22;
// Detectors 1 to 4 of each kind have the long series (the chart's g_ChartRates and g_ChartCounts
// rows 4 - d for the values); detectors from 5 up have short float series.
inline constexpr int kLongSeriesDetectors = 4;
inline constexpr int kLongValueElements = 150001;
inline constexpr int kLongTimeElements = 150002;
inline constexpr int kShortSeriesElements = 100002;
inline constexpr int kSampleTextElements = 150001;
// The last sample every series of detectors 1-4 holds, and every series of all detectors.
inline constexpr int kMaxSeriesSamples = kLongValueElements - 1;
inline constexpr int kMaxSamplesAllDetectors = kShortSeriesElements - 1;
enum GpsAxis : int { kGpsLatitude = 0, kGpsLongitude = 1, kGpsElevation = 2 };

// g_TimeSeries: per detector the value (counts per second unless a reader says otherwise) and
// the counting time of every sample, the position of every sample (g_ChartGps) and one text per
// sample.  Element s belongs to sample s; element 0 is the copy of sample 1.  Writes outside a
// series, or for a detector that has none, write nothing and return false: the caller refuses
// the sample.
class TimeSeries {
 public:
  double Value(SeriesKind kind, int detector, int sample) const;
  bool SetValue(SeriesKind kind, int detector, int sample, double value);
  double Time(SeriesKind kind, int detector, int sample) const;
  bool SetTime(SeriesKind kind, int detector, int sample, double seconds);
  // The last sample the value series of a detector holds (-1 for a detector without one).
  static int LastSample(SeriesKind kind, int detector);

  double Gps(GpsAxis axis, int sample) const;
  bool SetGps(GpsAxis axis, int sample, double value);

  const std::string& SampleText(int sample) const;
  bool SetSampleText(int sample, std::string text);

  // Every value back to 0 and every text empty (memory is kept).
  void Clear();
  // Element 0 of every value and time series takes element 1 (not the positions, not the texts).
  void CopyFirstSampleToZero();
  // Gives all memory back.
  void Release();

 private:
  using LongValues = BoundedTable<double, kLongValueElements>;
  using LongTimes = BoundedTable<float, kLongTimeElements>;
  using ShortSeries = BoundedTable<float, kShortSeriesElements>;
  struct Kind {
    LongValues longValues[kLongSeriesDetectors];  // detector d in row kLongSeriesDetectors - d
    LongTimes longTimes[kLongSeriesDetectors];    // detector d in row d - 1
    ShortSeries shortValues[kGammaSeriesDetectors - kLongSeriesDetectors];  // detector d at d - 5
    ShortSeries shortTimes[kGammaSeriesDetectors - kLongSeriesDetectors];
  };
  const Kind& Of(SeriesKind kind) const { return kind == SeriesKind::Gamma ? gamma_ : neutron_; }
  Kind& Of(SeriesKind kind) { return kind == SeriesKind::Gamma ? gamma_ : neutron_; }
  static bool HasDetector(SeriesKind kind, int detector);
  template <typename Fn>
  void ForEachSeries(Fn fn);

  Kind gamma_;
  Kind neutron_;
  BoundedTable<double, kLongValueElements> gps_[3];
  BoundedTable<std::string, kSampleTextElements> sampleTexts_;
};
extern TimeSeries g_TimeSeries;

// Chart state a reader sets when it fills the series itself (the count-rate chart reads it):
// with g_TimeBinChartFlag 1 the chart takes its sample count from g_TimeBinChartCount instead of
// the record count; g_BackgroundSampleIndex 1 says element 1 of the series holds background
// rates (0: none), g_BackgroundLabelCountdown (readers set 2) lets the chart name that sample,
// g_SeriesBackgroundFlag 1 switches the chart's background comparison on.
extern int g_TimeBinChartFlag;
extern int g_TimeBinChartCount;
extern int g_BackgroundSampleIndex;
extern int g_BackgroundLabelCountdown;
extern int g_SeriesBackgroundFlag;
// 1 when the analyst chose the second data set of a file two readers can read, so that probing
// goes on with the later readers; 0 on every other path.
extern int g_UseSecondDataType;

// ---- Operations ---------------------------------------------------------------------------------

// Clears the single-record fields of the read result before a reader fills it.  Counts beyond
// element 3 are left as they were: a reader writes every channel it reports.
void ResetReadResult();
// Clears the per-sample series before a reader of a sampled format fills them.
void ClearRecordTables();
// Makes element 0 of every value and time series the copy of sample 1, once a scan filled it.
void CopyFirstRecordToSlotZero();

// ---- Bounded writers of the read result ---------------------------------------------------------
//
// Readers write the counts and the channel count through these.  Each keeps within the store's
// capacity: what does not fit is left out and the cut is noted in g_ReadStatusCode
// (kReadTruncated), which the probe chain turns into the program's "File size exceeded Vantorel
// memory. Data will be truncated." after any reader's open.  A reader that bounds its tables
// itself notes its own cut with NoteReadTruncated.
inline constexpr int kReadTruncated = 234;
void NoteReadTruncated();
// Channel `channel` (from 0) of the read counts; false for a negative channel, and false with the
// cut noted for one beyond kReadChannelCapacity.
bool SetReadChannel(int channel, double value);
// The channel count of the read, kept within 0 .. kReadChannelCapacity (a larger one is cut and
// noted); returns what was stored.
int SetReadChannelCount(int count);
