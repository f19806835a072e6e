// The probe chain: the format readers asked in a fixed order whether a file is theirs, and the
// claim of the first that says yes (its record count, its first record installed in record slot
// 1, and the state it leaves for record navigation, the charts and the load's completion).
//
// The chain is a table with one row per reader.  Every reader has its loaded-by flag here, set
// by its claim and cleared by every new load; record navigation and the other capabilities find
// the reader of the loaded file by it (and by g_SystemType).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderEntry.h"
#include "load/SpectrumDefaults.h"
#include "load/SpectrumReader.h"

// ---- Loaded-by flags: 1 for the reader that claimed the loaded file ---------------------------------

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
extern int g_ModuleFileLoaded;

// The kind of file a converted record came from (the GR-135 reader sets its entry too).
struct ConvertedTypeFlags {
  int gr135 = 0;
  int ortecChn = 0;
  int interceptor = 0;
  int gr130 = 0;
};
extern ConvertedTypeFlags g_ConvertedTypeFlags;

// ---- What a claim leaves for the rest of the load and for record navigation ------------------------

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
// Information texts readers leave about the file (elements 1 .. 500).
inline constexpr int kInfoStringElements = 501;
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

// ---- The chain -------------------------------------------------------------------------------------
//
// The rows, their claim steps and the entries of the built readers: load/ReaderEntry.h.

enum class ProbeOutcome {
  Claimed,     // a reader claimed and read the file: the completion follows
  NoClaimant,  // no reader took the file: the fallback loaders follow
  Ended,       // the chain ended the load (failure, refusal or a closed question)
};

// Asks the readers in the chain's order and runs the claim of the first that takes the file.
ProbeOutcome RunProbeChain();

// The chain's order (load/ProbeRows.cpp): all 70 rows, built or not.
std::span<const ProbeRow> ProbeOrder();
// The rows of the built readers, in the chain's order (every one has its binding).
std::span<const ProbeRow> BuiltProbeRows();
// The rows the chain asks (the chain's order unless a test installed its own); returns the
// previous ones.  Rows without a binding are passed, keeping only their marks of the order.
std::span<const ProbeRow> ProbeRows();
std::span<const ProbeRow> SetProbeRows(std::span<const ProbeRow> rows);

// The end of a load that the chain stops: the progress window closes, the display goes back to no
// file, g_Busy becomes 0 and a quiet load is marked failed (-1).
void EndLoadWithoutFile();

// The failure message of `message` for the file `fileName`, support address included.
std::string FailureMessageText(FailureMessage message, const std::string& fileName);

// Every loaded-by flag and every switch above back to its state before any file (g_DisplayCleared
// becomes 1, g_SpectrumMultiplier 1).
void ResetReaderFileState();
