// Stores a reader fills: the read-result record, the record slots and tables, and the file-level
// state of each reader family.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/BoundedTable.h"

enum N42CalibForm : int { kN42Polynomial = 0, kN42FullRangeFraction = 1, kN42LowerEdge = 2 };

inline constexpr int kReadChannelCapacity = 66000;  // channels a reader may deliver
inline constexpr int kReadCountsElements = kReadChannelCapacity + 2;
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
// One array per coefficient, so that no writer can mix up the order.
struct RecordCalibrationTable {
  double offset[kRecordSlots];
  double gain[kRecordSlots];
  double x2[kRecordSlots];
  double x3[kRecordSlots];
  double x4[kRecordSlots];
};

inline constexpr int kN42Slots = 3;
inline constexpr int kN42CalibEntries = 4;  // identified calibrations kept per slot
struct N42CalibEntry {
  std::string id;  // upper case
  int form = kN42Polynomial;
  double coeffs[5] = {};  // memory order x^4, x^3, x^2, gain, offset
};

// Entries 1 .. count; entry 0 repeats entry 1.
struct N42CalibTable {
  int count = 0;
  N42CalibEntry entries[kN42CalibEntries + 1];
};

struct N42DefaultCalib {
  double offset = 0.0;
  double gain = 0.0;
  double x2 = 0.0;
};

// The dialect flags an open ran with.
struct N42DialectSet {
  int totemPlus = 0, icx = 0, flir = 0, microDetective2 = 0, icd1Hprds = 0, saicRpm8 = 0, nucsafePredator = 0,
      mirionSpirIdent = 0, rsiSpectrometer = 0, canberra = 0, thermoIcd1 = 0;
};

// 1 when a spectroscopic portal file comes from a straddle-carrier model.
extern int g_StraddleCarrierModel;

// What the SAM940 reader's opens found, for the primary file and the second spectrum's: each record
// read starts from a cleared read result and puts back its file's calibration (memory order x^4 ..
// offset) and nuclide remark.
struct Sam940FileState {
  std::string path;
  double calib[5] = {};
  std::string remark;
};
inline constexpr int kSam940FileSlots = 2;
extern Sam940FileState g_Sam940Files[kSam940FileSlots];
extern int g_Sam940NextFileSlot;  // the slot the next open of another file overwrites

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
// The zone of a start time as an N42 2011 read found it, whole ("Z", "+05:30", "-05:00"; empty when
// the time had none), with the start date and time texts that read handed over: those texts keep
// their cut or marked form ("21:15:00.25+05:", "10:15:30.5 Z"), and this is where the zone survives.
// Only the N42 writer looks at it, and only for a start that is still the one read.  Set by the
// primary read of those readers alone, so other reads (charts, a second spectrum) leave it be.
struct ReadStartZone {
  std::string date, time, zone;
};
extern ReadStartZone g_ReadStartZone;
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
// Column text files: 1 when the open judged the first column to hold rising energies (kept from
// the open to the reads of the same file).
extern int g_TextColumnEnergyIndex;
// Energy of channel k (from 0) while g_ReadChannelEnergyCount > 0; readers stop at 33,000
// entries and extrapolate one more behind the last.
extern float g_ReadChannelEnergies[kReadChannelEnergyElements];

extern double g_ReadDeviationEnergies[kReadDeviationPairCapacity];  // pair k from 0
extern double g_ReadDeviations[kReadDeviationPairCapacity];
extern double g_ReadPeakLabelChannels[kReadPeakLabelElements];  // label k from 0
extern std::string g_ReadPeakLabelTexts[kReadPeakLabelElements];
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
// The detector identifiers of the SpecPortal readers as their open met them (entry k is detector
// k + 1 of the tables above): the MPS Pod files' and the alarm logs' own, kept for the reads.
inline constexpr int kSpecPortalIdCapacity = kDetectorTableElements - 1;
extern std::string g_MpsPodGammaIds[kSpecPortalIdCapacity];
extern std::string g_MpsPodNeutronIds[kSpecPortalIdCapacity];
extern std::string g_SpecPortalGammaIds[kSpecPortalIdCapacity];
extern std::string g_SpecPortalNeutronIds[kSpecPortalIdCapacity];
// Where record r starts (element r), as READER_OPEN found it; the loader copies 1 .. count.
extern BoundedTable<int64_t, kRecordPositionElements> g_ScanRecordPositions;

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
// The slot whose entries the calibration and display code use, and the slots in use.
extern int g_DisplaySlot;

extern int g_DisplaySlotCount;
// Element of g_LoadedCounts at which slot s's counts begin (0 for slot 1).
extern int g_RecordFirstChannel[kRecordSlots];

extern int g_RecordChannelCounts[kRecordSlots];
extern RecordCalibrationTable g_RecordCalibCoeffs;
extern int g_RecordDeviationPairsOn[kRecordSlots];
extern char g_RecordDescriptions[kRecordSlots][kRecordDescriptionSize];
extern char g_RecordDates[kRecordSlots][kRecordDateSize];
extern char g_RecordTimes[kRecordSlots][kRecordDateSize];
extern double g_RecordLiveTimes[kRecordSlots];  // s, as accepted (0 when absent)
extern double g_RecordRealTimes[kRecordSlots];
extern double g_RecordNeutronCounts[kRecordSlots];
extern double g_RecordNeutronTimes[kRecordSlots];
extern BoundedTable<double, kLoadedCountsCapacity> g_LoadedCounts;  // channel c at element c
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
// 1 when the analyst chose the second data set of a file two readers can read, so that probing
// goes on with the later readers; 0 on every other path.
extern int g_UseSecondDataType;

// ---- The ICD1 portal reader's file state ---------------------------------------------------------

inline constexpr int kIcd1CalibEntries = 100;
inline constexpr int kIcd1DeviationPoints = 100;
inline constexpr int kIcd1DeviationDetectors = 52;  // gamma detector d (from 1) at element d, up to 51
// What the opening of an ICD1 portal file found of its calibrations, kept for its record reads:
// the header table (identifier and coefficients in memory order x^4 .. offset), whether spectra
// are calibrated by their reference into it, the equation form (-1 unknown, 0 polynomial,
// 1 full-range fraction, 2 lower edge) and the non-linearity points of each gamma detector.
struct Icd1Calibrations {
  std::string ids[kIcd1CalibEntries];
  double coeffs[kIcd1CalibEntries][5] = {};
  int count = 0;
  int byId = 0;
  int form = 0;
  int deviationCounts[kIcd1DeviationDetectors] = {};
  double deviationEnergies[kIcd1DeviationDetectors][kIcd1DeviationPoints] = {};
  double deviations[kIcd1DeviationDetectors][kIcd1DeviationPoints] = {};
  int deviationsPresent = 0;
};
extern Icd1Calibrations g_Icd1Calibrations;
// The GPS line of the record a portal reader read last ("GPS:  Not Available" without one).
extern std::string g_ReadGpsText;
// 1: the loaded portal file carries lower-edge energy tables.
extern int g_LowerEdgeCalibPresent;
// The lower-edge energy tables of the portal readers' gamma detectors (detector d at element d,
// 1 .. 25): how many energies each holds, and the energies in keV.
inline constexpr int kLowerEdgeDetectorElements = 26;
inline constexpr int kLowerEdgeEntries = 1026;
struct DetectorLowerEdges {
  int counts[kLowerEdgeDetectorElements] = {};
  float energies[kLowerEdgeDetectorElements][kLowerEdgeEntries] = {};
};
extern DetectorLowerEdges g_DetectorLowerEdges;

// ---- The N42 2006 reader's file state ----------------------------------------------------------

// Vendor dialects the N42 2006 reader recognised in the loaded file.
extern int g_DialectTotemPlus;
extern int g_DialectIcx;  // re-derived by every record read from the record's manufacturer
extern int g_DialectFlir;
extern int g_DialectMicroDetective2;
extern int g_DialectIcd1Hprds;
extern int g_DialectSaicRpm8;
extern int g_DialectNucsafePredator;
extern int g_DialectMirionSpirIdent;
extern int g_DialectRsiSpectrometer;
extern int g_DialectCanberra;
extern int g_DialectThermoIcd1;
extern N42CalibTable g_N42CalibTable[kN42Slots];
// The spectroscopic-portal readers' gain choice: the answer a quiet batch keeps for the loads
// that follow (0 none, 1 first gain, 2 second gain), and whether the open file's spectra are taken
// from the second gain's half of each channel list.
extern int g_BatchGainChoice;
extern int g_SecondGainChosen;
// Their non-linearity tables per gamma detector d (1 .. 50): entry 0 and the last entry in use are
// the low and high end entries; `read` is 1 once a list of two or more entries was met.
inline constexpr int kPortalDeviationEntries = 100;
struct PortalDeviationTables {
  double energies[kDetectorTableElements][kPortalDeviationEntries];
  double deviations[kDetectorTableElements][kPortalDeviationEntries];
  int counts[kDetectorTableElements];
  int read;
  int correctedDetectors;  // gamma detectors listed when the last list was closed
  int firstCalibrated;     // the detector whose calibration is the common scale; 0 none
};
extern PortalDeviationTables g_PortalDeviationTables;
// What the Thermo spectroscopic-portal reader's open found of each gamma detector d (1 .. 16),
// kept for its sample reads: the detector's own calibration (offset + gain x + x2 x^2), its table of
// channel lower-edge energies (keV), the calibration of detectors without one of their own, and
// the common scale.
inline constexpr int kThermoGammaDetectors = 16;
inline constexpr int kThermoLowerEdgeEntries = 1026;
struct ThermoCalibrations {
  double offset[kThermoGammaDetectors + 1];
  double gain[kThermoGammaDetectors + 1];
  double x2[kThermoGammaDetectors + 1];
  int lowerEdgeCounts[kThermoGammaDetectors + 1];
  float lowerEdges[kThermoGammaDetectors + 1][kThermoLowerEdgeEntries];
  double defaultOffset;
  double defaultGain;
  // The common scale the detectors are summed on: slot 1's offset and gain, and its channels.
  double scaleOffset;
  double scaleGain;
  int scaleChannels;
  // A calibration term or lower edge of the file is not finite or lies beyond the largest value a
  // file may hold: it is read as 0 for the scale and the windows, and every sample it re-bins is
  // refused.
  bool unreadableTerm;
};
extern ThermoCalibrations g_ThermoCalibrations;
extern N42DefaultCalib g_N42DefaultCalib[kN42Slots];
// Date and time parts of the first start time of the file.
extern std::string g_N42StartDateText[kN42Slots];

extern std::string g_N42StartTimeText[kN42Slots];
// The last calibration Coefficients element of the file and the last Equation model's form.
extern double g_N42FileCalib[kN42Slots][5];

extern int g_N42FileCalibForm[kN42Slots];
// Neutron counts and their counting time from a file-level CountDoseData element; -1 = none.
extern double g_N42FileNeutronCounts[kN42Slots];

extern double g_N42FileNeutronTime[kN42Slots];
// The portal daily log's own record tables (record r at element r): the gamma kind of the line
// (1 GB, 2 GH, 3 GL, 4 GS, 5 GA), the neutron kind in force for it (same numbering for NB .. NA,
// 0 before any) and the occupancy number of a sample (0 for a background record).
inline constexpr int kDailyLogTableElements = 150002;
extern BoundedTable<int, kDailyLogTableElements> g_DailyLogGammaKind;
extern BoundedTable<int, kDailyLogTableElements> g_DailyLogNeutronKind;
extern BoundedTable<int, kDailyLogTableElements> g_DailyLogOccupancy;
// The MPS file's last-modification time (seconds since the epoch): the end of its last record,
// from which the record reads count back one second a record.
extern int64_t g_MpsFileTime;
// The ASP daily file's reader state: what the open learns of the portal and every read of the same
// file uses (detector names, the deviation-pair rows of every gamma detector, the calibration and
// whether the pairs were read).  Detector d at element d - 1; a row holds its two end entries and
// at most 98 pairs between them.
inline constexpr int kAspDetectors = 51;
inline constexpr int kAspRowEntries = 100;
struct AspReaderState {
  std::string gammaNames[kAspDetectors];
  std::string neutronNames[kAspDetectors];
  double deviationEnergies[kAspDetectors][kAspRowEntries] = {};
  double deviations[kAspDetectors][kAspRowEntries] = {};
  int deviationCounts[kAspDetectors] = {};
  double calibration[5] = {0.0, 0.0, 0.0, 1.0, 0.0};  // x^4, x^3, x^2, gain, offset
  int deviationsRead = 0;
};
extern AspReaderState g_AspState;
extern N42DialectSet g_N42SlotDialects[kN42Slots];

// ---- The ICD2 HPRDS reader's file state, per slot (element 1 primary, element 2 second spectrum) ----

struct Icd2HprdsSlot {
  std::string path;         // the file the slot's open scanned; a read takes the slot of its path
  int channelDataSeen = 0;  // 0: the file holds no ChannelData (reads give an empty spectrum)
  double calib[5] = {};     // the file's last energy calibration (memory order x^4 .. offset)
  int calibForm = kN42Polynomial;
  double gps[3] = {};  // latitude, longitude, altitude of a MicroDetective2 file
  std::string startDate, startTime;  // the file's first start time
  N42DialectSet dialects;            // the flags the open ran with
};
extern Icd2HprdsSlot g_Icd2HprdsSlots[kN42Slots];

// ---- The Raytheon ICD2 portal reader's memory, per slot (1 primary, 2 second spectrum) ----------

inline constexpr int kIcd2RaytheonEnergyEntries = 1025;  // a per-channel table, and one closing entry
struct Icd2RaytheonSlot {
  double calib[5] = {};        // the last record's calibration (memory order x^4 .. offset)
  int channelEnergyCount = 0;  // and its per-channel energies
  float channelEnergies[kIcd2RaytheonEnergyEntries + 1] = {};
  int channelCount = 0;  // the channel count of the last record whose channel data were read
  std::string startDate, startTime;  // of the last StartTime read
};
extern Icd2RaytheonSlot g_Icd2RaytheonSlots[kN42Slots];

// ---- The ORTEC ICD1 reader's energy calibrations, per open mode (1 READER_OPEN, 2 the second) ----

inline constexpr int kIcd1OrtecCalibrations = 10;
struct Icd1OrtecCalibration {
  std::string id;
  double coeffs[5] = {};  // memory order x^4 .. offset
};
struct Icd1OrtecCalibTable {
  int count = 0;
  Icd1OrtecCalibration entries[kIcd1OrtecCalibrations];
};
extern Icd1OrtecCalibTable g_Icd1OrtecCalibTables[kN42Slots];
// The RadSeeker ICD1 reader's file position of the first energy calibration, per open mode; 0 none.
extern int64_t g_RadSeekerCalibPositions[kN42Slots];
// The Symetrica ICD2 reader's file position of the first energy calibration, per open mode; 0 none.
extern int64_t g_SymetricaCalibPositions[kN42Slots];

// The ARIS XML reader's records of the open file: for record r (from 1) the ordinal (from 1) of
// its "Record" line in its detector's spectrum block; the position table holds the detector tag.
extern std::string g_ArisRecordPath;
extern std::vector<int> g_ArisRecordOrdinals;

// ---- The N42 2011 system reader's file state (rebuilt by each open, read by the reads) ----------

inline constexpr int kN42SystemDetectors = 50;     // detectors of each kind, elements 1 .. 50 of the tables
inline constexpr int kN42IdCalibrations = 50;  // calibrations with an id
inline constexpr int kN42SystemCalibValues = 28;   // energies or deviations of one calibration
inline constexpr int kN42SystemPairElements = kN42SystemCalibValues + 2;

// One energy calibration of an N42 2011 file, found by its id (the system and hand-held readers).
struct N42IdCalibration {
  std::string id;                 // as written
  double coeffs[5] = {};          // memory order x^4 .. offset; 0 when not given
  int boundaries = 0;             // 1: the calibration gives channel boundary energies
  std::vector<double> boundary;   // those energies, every one the file gives
  int pairCount = 0;              // deviation pairs, the two end markers included; 0 = none
  double energies[kN42SystemPairElements] = {};    // marker, the energies, marker
  double deviations[kN42SystemPairElements] = {};  // first repeated, the deviations, last repeated
};

struct N42SystemScan {
  std::string gammaIds[kN42SystemDetectors];  // detector index i at element i (from 0)
  std::string neutronIds[kN42SystemDetectors];
  std::vector<N42IdCalibration> calibrations;  // at most kN42IdCalibrations
  double defaultCoeffs[5] = {};                    // memory order x^4 .. offset
  int defaultPairCount = 0;                        // 0: the default has no deviation pairs
  double defaultPairEnergies[kN42SystemPairElements] = {};
  double defaultPairDeviations[kN42SystemPairElements] = {};
  // Some measurement gives one detector more than one spectrum (a full and a compressed copy of
  // the same counts): the reads then take each detector's longest spectrum alone.
  bool repeatedSpectra = false;
};
extern N42SystemScan g_N42SystemScan;

// ---- The N42 2011 hand-held reader's file state, per open mode (element 1 primary, 2 second) ----

inline constexpr int kN42HandheldNeutronIds = 51;
struct N42HandheldSlot {
  std::string neutronIds[kN42HandheldNeutronIds];
  int neutronCount = 0;
  std::vector<N42IdCalibration> calibrations;  // at most kN42IdCalibrations
  // Records that start at a later spectrum of a measurement: {record start, measurement start}, in
  // file order, so a read takes the measurement's id, start and real time.
  std::vector<std::pair<int64_t, int64_t>> laterSpectra;
};
extern N42HandheldSlot g_N42HandheldSlots[kN42Slots];

// 1 when the record's peak labels came from a "$PEAKTEXT:" section, whose positions are energies
// in keV; 0 for "$PEAKLABELS:", whose positions are channels.  The load's completion turns
// energies into channels once the calibration is set, and clears it.
extern int g_ReadPeakLabelsByEnergy;

// ---- The Radiation Solutions readers' file state -------------------------------------------------

inline constexpr int kRsiCalibEntries = 50;
struct RsiCalibEntry {
  std::string id;
  double coeffs[5] = {};  // memory order x^4 .. offset
};
// The single-measurement reader's calibration table and start date and time, per slot (1 primary,
// 2 second spectrum): each side's open rebuilds its own, so a second spectrum leaves the primary
// file's records readable.
struct RsiSlot {
  std::vector<RsiCalibEntry> calibs;
  std::string startDate, startTime;
};
extern RsiSlot g_RsiSlots[kN42Slots];
// The multi-sample reader's file state, rebuilt by every open and used by the reads of that file:
// the detector names as met (neutron names with "N" appended), the calibration table and the
// calibration every spectrum is re-binned onto.
inline constexpr int kRsiDetectorNames = 50;
struct RsiMultiState {
  std::vector<std::string> gammaNames, neutronNames;
  std::vector<RsiCalibEntry> calibs;
  double fileCalib[5] = {};  // memory order x^4 .. offset
};
extern RsiMultiState g_RsiMulti;
// The upper-case spectrometer reader's stored calibration per slot (1 primary, 2 second
// spectrum), memory order x^4 .. offset: set by the open, replaced by each full-range-fraction
// record a read converts.
extern double g_RsiSpectrometerCalib[kN42Slots][5];

// Puts every store of this header back to its start value.
void ResetReadResultStores();
