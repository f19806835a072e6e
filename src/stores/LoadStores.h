// Stores of the loader: the displayed spectrum, the file being loaded, the probe chain's per-file
// flags, records and navigation.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <cstdint>
#include <string>

#include "stores/CalibrationStores.h"
#include "stores/ReadResultStores.h"

// The main window's top and right screen edges, stored before either window is placed.
struct WindowAnchor {
  int top = 0;
  int right = 0;
};

// Per sample (1-based): the reader's occupancy / alarm code and the reported neutron background
// in thousandths of counts per second (daily logs).
inline constexpr int kSampleStateElements = 150001;

// The readers whose sample codes the data window can name.  Each code means what its reader
// says; a reader not in the table shows every sample as "No".
enum class SampleCodeReader { None, PortalIcd1, PortalRpm, SpecPortal, Icd2Portal, PortalDailyLog };

// Most files the batch engine takes in one run, and the longest path a batch entry may hold.
inline constexpr int kBatchFileCapacity = 5000;

inline constexpr int kOccupancyCapacity = 1000;
// The kind of file a converted record came from (the GR-135 reader sets its entry too).
struct ConvertedTypeFlags {
  int gr135 = 0;
  int ortecChn = 0;
  int interceptor = 0;
  int gr130 = 0;
};

// Information texts readers leave about the file (elements 1 .. 500).
inline constexpr int kInfoStringElements = 501;

// The version a client file record carries.
inline constexpr uint32_t QSR_HEADER_VERSION = 18;

// Detectors of each kind a client file record describes.
inline constexpr int MAX_NUMBER_DETECTORS = 50;

struct Reader_File_Data;
struct Reader_Record_Data;

struct QSR_File_Data {
  uint32_t header_version = QSR_HEADER_VERSION;
  char error_message[100] = {};
  int32_t num_of_records = 0;
  int32_t num_of_gamma_dets = 0;
  int32_t num_of_neut_dets = 0;
  uint8_t gamma_det_flag[MAX_NUMBER_DETECTORS] = {};
  uint8_t neut_det_flag[MAX_NUMBER_DETECTORS] = {};
  char gamma_det_string[MAX_NUMBER_DETECTORS][30] = {};
  char neut_det_string[MAX_NUMBER_DETECTORS][30] = {};
  char instrument_serial[100] = {};
  char instrument_manufacturer[100] = {};
  char instrument_description[200] = {};
  char file_analysis_summary[5000] = {};
  char file_reader_string[100] = {};  // device-path tag such as "ORTEC/CHN/"
  char file_path[1001] = {};
  int64_t file_size = 0;
  int32_t reader_id = 0;
  int32_t dialog_centre_x = 0;
  int32_t dialog_centre_y = 0;
  void* plugin_module = nullptr;  // always null: every reader is built in
  uint32_t valid_marker = 0;
  Reader_File_Data* reader_file_data = nullptr;
};

struct QSR_Record_Data {
  char error_message[100] = {};
  int32_t number_of_channels = 0;
  double* channel_data = nullptr;  // channel 0 first; borrowed from the reader
  double live_time = 0.0;          // s; -1 when the file gives none
  double real_time = 0.0;
  double neutron_counts = 0.0;  // -1 when the file has none
  double neutron_count_time = 0.0;
  char record_analysis_results[500] = {};
  int32_t background_flag = 0;
  char record_description[500] = {};
  char alarm_text[100] = {};
  int32_t channel_units_code = 0;
  char channel_units_string[100] = {};
  int32_t energy_calib_type = 0;
  int32_t energy_units_code = 0;  // 1 keV, 2 MeV, 4 seconds
  char energy_units_string[100] = {};
  int32_t calib_num_of_coef = 0;
  double calib_coef[10] = {};         // offset, gain, x^2, x^3, x^4, then 0
  float* channel_energies = nullptr;  // for the energy-list kinds 4 and 5; borrowed from the reader
  int32_t deviation_count = 0;        // at most kQsrMaxDeviationPairs
  float deviation_energy[100] = {};
  float deviation_value[100] = {};
  int32_t calib_flag = 0;
  int32_t fwhm_flag = 0;
  int32_t fwhm_num_of_coef = 0;
  double fwhm_coef[10] = {};  // offset first
  int32_t start_year = 0;     // four digits
  int32_t start_month = 0;    // 1 to 12
  int32_t start_day = 0;
  int32_t start_hour = 0;
  int32_t start_minute = 0;
  double start_second = 0.0;
  uint8_t time_zone_flag = 0;
  int32_t time_zone_hours = 0;
  double gps_latitude = 0.0;
  double gps_longitude = 0.0;
  double gps_elevation = 0.0;
  int32_t gps_valid = 0;
  char gps_elevation_units[10] = {};
  int32_t reader_id = 0;
  void* plugin_module = nullptr;
  uint32_t valid_marker = 0;
  Reader_Record_Data* reader_record_data = nullptr;
};

inline constexpr int kRebinChannelCapacity = 33000;
inline constexpr int kRebinPairCapacity = 100;
struct RebinStage {
  int source_form = 0;  // 5 quartic, 3 quadratic; recomputed by AddRebinnedSpectrum
  int sum_form = 0;
  double source_deviations[kRebinPairCapacity] = {};          // keV, pair k
  double source_deviation_energies[kRebinPairCapacity] = {};  // keV, pair k
  int source_deviation_count = 0;
  int source_deviations_on = 0;  // pairs applied when above 0
  double source_coeffs[5] = {};  // x^4, x^3, x^2, gain, offset
  double sum_deviations[kRebinPairCapacity] = {};
  double sum_deviation_energies[kRebinPairCapacity] = {};
  int sum_deviation_count = 0;
  int sum_deviations_on = 0;
  double sum_coeffs[5] = {};
  int source_channels = 0;
  int sum_channels = 0;
  double source_counts[kRebinChannelCapacity] = {};  // source channel j at element j
  double sum_counts[kRebinChannelCapacity] = {};     // sum channel i at element i; grows
};

// One event of the walk along both scales, in source-channel units.  The other re-binning
// routines use the same table as scratch.
struct RebinEdge {
  double position = 0.0;    // source-channel units
  double sumChannel = 0.0;  // the sum channel the following stretch lies in
  double kind = 0.0;        // kSourceEdge or kSumEdge
};

inline constexpr int kRebinEdgeRows = 2 * kRebinChannelCapacity + 3;
inline constexpr int kXmlWindowSize = 300;
// The longest text ReadXmlText returns: later characters overwrite the last place.
inline constexpr int kXmlTextCapacity = 200000;

struct XmlScanWindow {
  char bytes[kXmlWindowSize] = {};
  int index = 0;      // the byte examined last; -1 before the first
  int count = 0;      // bytes the last read brought in
  int64_t start = 0;  // file position of bytes[0]
};

inline constexpr int kPrimaryCountsCapacity = 34002;
// Channels of the displayed (primary) spectrum, at most 32768.
extern int g_PrimaryChannelCount;

// Default gain (keV per channel) of the loaded file, which record navigation gives records
// without a calibration.
extern double g_FileDefaultGain;

// 1: the loaded file's default is 3 keV per channel.
extern int g_FileDefault3keV;

// Times the displayed spectrum was double binned since the load.
extern int g_DoubleBinCount;

// 1: the RPM file holds a second data type (the identifier's), named by g_IdentifierModelText.
extern int g_RpmHasIdentifier;

// The run starts of the RPM portal file they were found in (element r: the tag that begins run r,
// 1 to 9), with that file's path and length: a file that is not this one finds its own again.
struct RpmRunTable {
  std::string path;
  int64_t length = -1;
  int64_t positions[10] = {};
};
extern RpmRunTable g_RpmRunTable;

// 1: the ARAM file holds independent count-rate profile data.
extern int g_ProfilePresent;

// (g_UseSecondDataType, load/ReadResult.h: 1 when the analyst chose the second data type of an
// RPM file, which a later row then loads.)
// The spectra of a one-second survey file to load: 1 "Significant Spectra", 2 "One Second
// Spectra", 3 "Both"; the memory holds an answer ticked to stand for the program's run (0 none).
extern int g_SurveyChoice;

extern int g_SurveyChoiceMemory;
// 1 while a drop that was refused may be retried; timer 0x31A6 clears it 800 ms after the drop.
extern int g_DropRetryArmed;

// 1 when the last drop landed at the left end of the title bar (left of x 20, above y -20 in client
// coordinates); the list-mode reader then writes its diagnostic event dump.  Any other drop
// clears it.
extern int g_ListModeDumpRequested;

// The texts the offset and gain edits held when they last got the keyboard focus; Enter compares
// against them instead, while their flags are 1.
extern std::string g_OffsetFocusText;

extern int g_OffsetFocusTextSaved;
extern std::string g_GainFocusText;
extern int g_GainFocusTextSaved;
// 1 while the file parameters window exists.
extern int g_FileParametersOpen;

// 1 asks the next OnFileParameters to close the window instead of refreshing it
// (only ShowFileInfoWindows sets it).
extern int g_FileParamsToggle;

// 1 while the file data window exists.
extern int g_DataWindowOpen;

// 1 when the loaded file's data window shows analysis results (it is re-opened on refresh).
extern int g_DataWindowWanted;

// 1 while the parameters window holds its own Ctrl+F (it follows the window's activation).
extern int g_FileParamsHotKeyOn;

extern WindowAnchor g_DataWindowAnchor;
// Screen y of the parameters window's bottom edge; the data window's top goes there.
extern int g_FileParamsBottom;

// Gross gamma counts of the displayed daily-log record; read only while g_LoadedByPortalDailyLog
// is 1.
extern double g_ReadGammaGrossCounts;

// Where the portal file was measured.
extern std::string g_MeasurementLocation;

extern int g_SampleOccupied[kSampleStateElements];
extern int g_RecordNeutronBackgroundMcps[kSampleStateElements];
// Set by the reader that filled g_SampleOccupied.
extern SampleCodeReader g_SampleCodeReader;

// 1 when a quiet drop load wants the record it steps to shown.
extern int g_DropShowsRecord;

// The detector line posted to the Messages pane for the loaded file.
extern std::string g_DetectorInfoLine;

// Channel count of the previous load (-1 before the first).
extern int g_LastLoadChannelCount;

// 1 when the resolution class of the loaded detector is HPGe.
extern int g_HpgeDetector;

// The path a caller hands to the loader instead of the file dialog; with g_LoadMode 2, a folder.
extern std::string g_LoadRequestPath;

// 1: load g_LoadRequestPath; 2: open the file dialog in the folder g_LoadRequestPath; 0: the
// plain file dialog.  Callers set it around one opening (shell/OpenFileCommand.h) and put 0 back after it.
extern int g_LoadMode;

// 1 when the loader collected several files into g_BatchFiles instead of loading one; the caller
// then runs the batch engine, which clears it.
extern int g_BatchPending;

// The files chosen for the batch engine: the first g_BatchFileCount entries count (that count
// lives with the plot's stores, since the batch progress line shows it).
extern std::string g_BatchFiles[kBatchFileCapacity];

// Above 0 while a file loads without dialogs (batch runs, drop checks): readers step no progress
// window and ask nothing.  A quiet load that fails sets it to -1; 2 or more also leaves out the
// detector-class step and the calibration read-outs of the load's completion.
extern int g_QuietLoad;

// 1 while the batch engine wants the ROI table kept across loads.
extern int g_KeepRoisOnLoad;

// The name part of g_CurrentFilePath (after its last '/' or '\\').
extern char g_CurrentFileName[kFilePathSize];

// Path and name of the displayed file, which the save commands, undo and copy-to-second use.
extern char g_DisplayedFilePath[kFilePathSize];

extern char g_DisplayedFileName[kFilePathSize];
// The last temporary copy the loader made (of a file in a zip viewer's folder, or of a picture).
extern char g_TempCopyPath[kFilePathSize];

// 1 (the reference library, with no spectrum shown): load g_CurrentFilePath as it stands.  Used
// once and cleared; honoured only in a load that is not quiet.
extern int g_DirectLoadPending;

// 1: the open dialog is titled for the Batch Processor and every choice goes to the batch list.
extern int g_BatchSelectMode;

// 1 once the open dialog returned a choice (0 at the start of every load).
extern int g_FileChosen;

// 1: the file came from the recent-files menu, which then stays as it is.
extern int g_FromRecentList;

// 1: "  Please Wait, Loading File . . . " stands on the plot while the file loads.
extern int g_ShowLoadingText;

// 1 while the ROIv and CALv importers and the found-peak clearing run for the loader: the
// importers take g_CurrentFilePath instead of asking for a file.
extern int g_UseLoaderPath;

// 1 until the analyst agreed once to have a JPEG picture opened by the desktop.
extern int g_JpegAskFirst;

// The filter the open dialog was left with (the second-spectrum dialog starts with it).
extern int g_OpenFilterIndex;

// 1 once this copy of the program made a temporary copy; those copies are removed at exit.
extern int g_ZipCopyMade;

extern int g_OccupancyCount;
// First sample of interval k (from 0), and the sample after its last one (g_RecordCount + 1
// while the interval is still open at the end of the file).
extern int g_OccupancyStart[kOccupancyCapacity];

extern int g_OccupancyEnd[kOccupancyCapacity];
// The state code that opened interval k (ASP daily files only).
extern int g_OccupancyState[kOccupancyCapacity];

// 2 once an interval was found.
extern int g_OccupancyFound;

// 1 while the peak-label button and its menu command are live (shown and enabled).
extern int g_PeakLabelsShown;

extern int g_LoadedByRslPsText;
extern int g_LoadedByN42Icd1RadSeeker;
extern int g_LoadedByN42Icd2Symetrica;
extern int g_LoadedByProtectUs;
extern int g_LoadedByPagerXText;
extern int g_LoadedByIaeaSpe;
extern int g_LoadedByTextType3;
extern int g_LoadedByTextType2;
extern int g_LoadedByTextType1;
extern int g_LoadedByN42Ardims;
extern int g_LoadedBySmithsCsv;
extern int g_LoadedByGr460Binary;
extern int g_LoadedByArisText;
extern int g_LoadedByArisXml;
extern int g_LoadedByN42MpsPod;
extern int g_LoadedBySpecPortalCsv;
extern int g_LoadedByTracsType1;
extern int g_LoadedByTracsType2;
extern int g_LoadedByN42Sam940;
extern int g_LoadedByPccBinary;
extern int g_LoadedByN42Icd2Raytheon;
extern int g_LoadedByAramXml;
extern int g_LoadedByMptBinary;
extern int g_LoadedByN42Icd1Portal;
extern int g_LoadedByN42PortalRpm;
extern int g_LoadedByN42Icd2Hprds;
extern int g_LoadedByN42Rsi;
extern int g_LoadedByN42RsiMulti;
extern int g_LoadedByN42RsiSpectrometer;
extern int g_LoadedByN42v2011System;
extern int g_LoadedByN42v2011Handheld;
extern int g_LoadedByN42RiidEye;
extern int g_LoadedByN42Icd1Ortec;
extern int g_LoadedByN42v2006;
extern int g_LoadedByRadware1d;
extern int g_LoadedBySpalaxFile;
extern int g_LoadedByPcfBinary;
extern int g_LoadedByRaiderShortXml;
extern int g_LoadedByRaiderSpc;
extern int g_LoadedByP3tFile;
extern int g_LoadedByMcaBinary;
extern int g_LoadedByTextType5;
extern int g_LoadedByCanberraTka;
extern int g_LoadedBySpkBinary;
extern int g_LoadedByPpcztData;
extern int g_LoadedByNeutron2ALog;
extern int g_LoadedByFissionMeterLog;
extern int g_LoadedByListModeLmx;
extern int g_LoadedByQmtList;
extern int g_LoadedByQeltData;
extern int g_LoadedByAspDailyFile;
extern int g_LoadedByBacchusFile;
extern int g_LoadedBySpawarLog;
extern int g_LoadedByPortalDailyLog;
extern int g_LoadedByN42AnalysisOnly;
extern int g_LoadedByAspectMkc;
extern int g_LoadedByCsvReport;
extern int g_LoadedBySimpleCsv;
extern int g_LoadedByCanberraAva;
extern int g_LoadedByFlexSpecMobile;
extern int g_LoadedByRsvBinary;
extern int g_LoadedByRadAssistText;
// The loaders beside the chain: the plug-in kit and the multi-record instrument module.
extern int g_LoadedByQsrReader;
// The built-in reader kit's client records of the displayed file and of the second spectrum; the
// kit attaches its reader data to them, and the main window's close frees both pairs.
extern QSR_File_Data g_QsrFile;
extern QSR_Record_Data g_QsrRecord;
extern QSR_File_Data g_SecondQsrFile;
extern QSR_Record_Data g_SecondQsrRecord;

extern int g_ModuleFileLoaded;
// 1 when the records of the loaded file can be read again by number (0: the conversion library
// delivered too few records to read them again).
extern int g_RecordRereadAllowed;
extern ConvertedTypeFlags g_ConvertedTypeFlags;
// The conversion library's side in the program.  1 once a load of the library was tried (also
// when it failed: it is not tried again while it stays set); the output name given to it
// ("RefData.spe", then "RefData%d.spe" after record errors, counted up to 10); the last path it
// could not read (not sent again); 1 when the converted file's kind names an XML format.
extern int g_MorvilLoaded;
extern std::string g_MorvilOutputPath;
extern int g_MorvilOutputCounter;
extern std::string g_MorvilFailedPath;
extern int g_ConvertedFromXml;
// How this run's unpack of the library ended (a FileManager::UnpackResult; -1 before any unpack):
// the library is loaded only from a copy this run kept or wrote.
extern int g_MorvilUnpackResult;
// Record-kind switches: the completion names the record by its description ("  Background",
// "  Item", "  Stabilization", "  Calibration", or the description itself).
extern int g_RecordKindLabelBackground;

extern int g_RecordKindLabelItem;
extern int g_RecordKindLabelStabilization;
extern int g_RecordKindLabelCalibration;
extern int g_RecordKindLabelDescription;
// 1: the neutron counts may be shown as a rate; 1: the neutron read-out says "See File".
extern int g_NeutronCountsValid;

extern int g_NeutronCountsSeeFile;
// 1: no warnings about missing times; 1: record steps post no message line.
extern int g_NoTimeWarnings;

extern int g_QuietRecordStep;
// The file's sub-format code, copied from g_ReadFileVariant by the claims that have one.
extern int g_FileVariant;

// 1 from the start of a load until a built-in reader claims the file.
extern int g_DisplayCleared;

// 1 after a successful READER_OPEN: the completion shows record 1.
extern int g_StartAtFirstRecord;

// 0; 1 or 2 when an ICD2 reader found analysis results but no spectrum.
extern int g_Icd2NoSpectrumState;

// 1: the file's samples are a count-rate profile (the chart opens after the load).
extern int g_CountRateProfile;

extern int g_FullCountRateProfile;
// 1: the IAEA SPE file is the program's own library spectrum file.
extern int g_LibraryFileLoaded;

// 1: the SPE file brought peak labels of its own.
extern int g_FileHasPeakLabels;

// 1 while the open of a long portal read runs; the plot ignores the mouse meanwhile.
extern int g_ReadInProgress;

// Portal and reader variants the claims record.
extern int g_PortalVariantL;

extern int g_PortalOdr;
extern int g_Icd1SbrvsFile;
extern int g_Icd1St20File;
extern int g_Icd1RmdsFile;
extern int g_Icd1RdscFile;
// Canberra ICD2 portal files: 1 when a channel list starts one channel on (instrument versions
// before 3), 0 from version 3.
extern int g_Icd2ChannelShift;
extern int g_Icd1TotemPlusFile;
extern int g_Rpm8Layout;
extern int g_SpecPortalState;
extern int g_FileHasRecordCalibrations;
extern int g_FileGr135Serial;
extern int g_FileGr135SoftwareVersion;
// 1 when a portal reader already applied a 3000 keV range to the record.
extern int g_PortalReaderState;

// Texts of the claimed file (its instrument line, g_FileInstrumentInfo, is declared with the
// no-file display): its analysis results (file and record), location, instrument ID, and the
// summary the list-mode readers write.
extern std::string g_FileAnalysisText;

extern std::string g_RecordAnalysisText;
extern std::string g_FileLocationName;
extern std::string g_FileInstrumentId;
extern std::string g_ListModeSummaryText;
extern std::string g_InfoStrings[kInfoStringElements];
// 0 none, 1 Detective, 2 DetectiveEX, 3 DetectiveEX100 (set by the converted-record path).
extern int g_DetectiveKind;

// 1: the record is an instrument's internal factory background spectrum.
extern int g_FactoryBackground;

// 1: a reader met unusable calibration coefficients in the file.
extern int g_FileCalibrationError;

// Factor by which a reader multiplied the counts (1 = none).
extern double g_SpectrumMultiplier;

// 1 while the progress window shows a record text beside its bar.
extern int g_ProgressShowRecordText;

// The binning answer that stands through a series of quiet loads.
extern int g_BatchBinningChoice;

// Samples of a list-mode file (the LMX and QMT readers): their positions are copied.
extern int g_ListModeSampleCount;

extern RebinStage g_RebinStage;
extern RebinEdge g_RebinEdges[kRebinEdgeRows];
// Neutron counts and counting time (s) of the displayed record; counts -1 = none.
extern double g_FileNeutronCounts;

extern double g_FileNeutronTime;
// 1 for one call: SelectDetectorClass keeps the X window as it is.
extern int g_KeepXWindow;

// 1 from the start of a follow-up to its end (calibration and plot code read it).
extern int g_RefreshInProgress;

// The second number of the record box (the main window's record total): the file's records plus
// the summed spectra the count-rate chart appended.  The load sets it to the file's count.
extern int g_ShownRecordCount;

// 1 while the chart, the drop loader, undo or the load completion step records themselves: the
// next-record path posts no message line and keeps the double-binning warning to itself.
extern int g_ProgrammaticRecordStep;

// 1 around the count-rate chart's call of OnNextRecord (that call clears it): no focus change,
// no undo step, no found-peak clearing.
extern int g_ChartRecordStep;

// 1 when the chart asks that the plot's pop-up window stay open across its record step.
extern int g_KeepPopupOnRecordStep;

// Per-file state of the loader that the no-file display resets.
// 1 when the displayed spectrum has few energy bins of their own widths (drawn as bars).
extern int g_FewBinSpectrum;

// The instrument line of the loaded file (at most 999 characters).
extern char g_FileInstrumentInfo[kInstrumentInfoSize];

// 1 while a second spectrum may be loaded beside the primary (button 1050 "Any File").
extern int g_SecondSpectrumAllowed;

extern XmlScanWindow g_XmlWindow;
// File position of the "<" of the tag ReadXmlTag returned last (readers record it as the start
// of a record).
extern int64_t g_XmlTagStart;

// The buffer both scanners build their result in.
extern char g_XmlText[kXmlTextCapacity + 1];

// Counts of the displayed spectrum: channel c (0-based) at element c + 1.
extern double g_PrimaryCounts[kPrimaryCountsCapacity];

// 1 when a real spectrum is shown (not the empty default display).
extern int g_SpectrumLoaded;

// 1 when the loaded file is a neutron multiplicity or list-mode file: drawn as histogram steps.
extern int g_NeutronFileLoaded;

// 1 when the displayed spectrum's channels are energy windows drawn as flat bars.
extern int g_PrimaryBarDisplay;

// Instrument layout code of the loaded file (88: a channel axis for an identity calibration).
extern int g_SystemType;

// 1 when the displayed record's channels are time bins (its X values are seconds); the record
// installers set it.
extern int g_McsData;

// MCA and segment numbers a CHN file is written with: 1 and 1, or the header words of the CHN
// file the built-in reader kit loaded.
extern uint16_t g_ChnMcaSegment[2];

// Records in the primary file.
extern int g_RecordCount;

// Files chosen for the batch engine (g_BatchFiles of the load front end); the batch progress
// line shows it.
extern int g_BatchFileCount;

// Puts every store of this header back to its start value.
void ResetLoadStores();
