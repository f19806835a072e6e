// What a file read leaves in the read result's stores (stores/ReadResultStores.h) belongs to that
// file alone: each opening puts every one of them back to its start before the first reader is
// asked, so that what the program shows of a file does not depend on the file opened before it.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

// Every per-file read store back to its start, then the few the opening starts elsewhere.
void ResetFileReadStores();

// Whether the reset puts a store back as zero bytes: a store of numbers, or of plain structs that
// value-initialisation fills with zeros.  The others are destroyed and made again element by
// element.
template <class Store, class Element = std::remove_all_extents_t<Store>>
inline constexpr bool kStoreClearedAsBytes =
    std::is_arithmetic_v<Element> || (std::is_trivially_default_constructible_v<Element> &&
                                      std::is_trivially_destructible_v<Element> &&
                                      std::is_trivially_copy_assignable_v<Element>);

// The readers write the stores of the file shown, whichever file they read.  While the second
// spectrum's file is read, a PrimaryFileHold keeps what they may write of the shown file (every
// store the opening resets, the per-file flags, the per-sample positions and texts, the file's
// calibration with its table and pairs) and puts all of it back when it goes, on every exit: the
// second spectrum, loaded or refused, changes nothing of the primary.
class PrimaryFileHold {
 public:
  PrimaryFileHold();
  ~PrimaryFileHold();
  PrimaryFileHold(const PrimaryFileHold&) = delete;
  PrimaryFileHold& operator=(const PrimaryFileHold&) = delete;

 private:
  std::vector<std::function<void()>> putBack_;
};

// Calls visit(name, store) for every store ResetFileReadStores starts again: the one list of them.
// A global store of any header that a reader or a load step (src/readers, src/load) writes, member
// by member, is either put back by the opening (this list, ResetFileReadStores,
// ResetReaderFileState, ResetCalibrationForNewFile, the opening's own reset steps) or named here
// with why it outlives its file; scripts/check-read-reset fails otherwise.  The stores of the other
// folders that outlive a file are named in load/KeptAcrossFiles.h.
//
// Kept across files:
//   g_CurrentFilePath: the file being opened, named before the opening resets anything.
//   g_GammaSumFlags, g_NeutronSumFlags: the opening switches every detector into the sum as it
//     starts, before this reset; readers then switch off what the file lacks.
//   g_BatchGainChoice: the gain a quiet batch run chose once for all its files; each run starts
//     it again (StartBatchRun, shell/BatchProcessorCommand.h) and asks afresh.
//   g_Sam940Files, g_Sam940NextFileSlot: the SAM 940 reader pairs a file with the one opened
//     before it.
//   The second spectrum's slot (element 2) of the stores ForEachPrimarySlotReadStore lists: it
//     stays with the second spectrum, which may stay while a file opens.
//   Named by the opening before it resets anything, or the user's folders and lists:
//     g_CurrentFileName, g_DisplayedFileName, g_DisplayedFilePath, g_LoadFilePath,
//     g_LoadRequestPath, g_FileChosen, g_TempCopyPath, g_ZipCopyMade, g_DirectLoadPending,
//     g_RecentFiles, g_OpenFilterIndex, g_SaveFolder, g_LibraryFolder, g_ReportPaths.
//   The program's run, not a file's (busy and quiet loads, batches, progress, the library's
//   binding and its output names in this copy's own work folder):
//     g_Busy, g_QuietLoad, g_LoadMode, g_ProgressDialog, g_BatchFiles, g_BatchFileCount,
//     g_BatchPending, g_DropRetryArmed, g_ListModeDumpRequested, g_ProgrammaticRecordStep,
//     g_RefreshInProgress, g_CalibrationPageLoading, g_MorvilLoaded, g_MorvilOutputCounter,
//     g_MorvilOutputPath, g_JpegAskFirst.
//   The user's choices and remembered answers, kept on purpose:
//     g_KeepCalibration, g_StoredCalibrationChoice, g_SurveyChoice, g_SurveyChoiceMemory,
//     g_SpecialMessageAnswer, g_SpecialMessageKind, g_SpecialMessagePos, g_SpecialMessageRemember,
//     g_SpecialMessageText, g_SpecialMessageTitle, g_DataSetChoice, g_DataSetDialogMode,
//     g_SelectedRun, g_DetectorResolutionMask, g_HistogramMode, g_PreviousDetectorType,
//     g_HpgeDetector.
//   Windows, the plot's view and the analysis tools, which the opening closes, clears or sets for
//   the new file in its own steps (ResetFileState, FinishReset and the completion):
//     g_DataWindowAnchor, g_DataWindowOpen, g_FileParametersOpen, g_FileParamsBottom,
//     g_FileParamsHotKeyOn, g_FileParamsToggle, g_AnimateChanges, g_AnimateRoiBounds,
//     g_KeepXWindow, g_PlotXMax, g_PlotYMax, g_MarkerLineOn, g_MarkerEnergy, g_SigmaShown,
//     g_CalibLinesShown, g_CalibrationButtonsWanted, g_CalibrationJustLoaded,
//     g_CalibPageSavedPeakCount, g_FirstAnalysisRun, g_SecondAnalysisRun, g_ChartRecordStep,
//     g_ChartEnergyWindows, g_ChartGammaSelected, g_ChartNeutronSelected, g_NuclideTextPending,
//     g_ClearRoisKeepLabels, g_RoiCount, g_FoundPeakCount, g_DoubleBinCount, g_PeakLabels, g_PeakLabelsShown, g_ReadoutFilePairsMark,
//     g_ReadoutFileTableMark, g_LastLoadChannelCount, g_DetectorInfoLine, g_CalibrationWarningText.
//   The displayed spectrum, its calibration and record count, which every load writes whole from
//   the record it installs: g_PrimaryCounts, g_PrimaryChannelCount, g_SpectrumLoaded, g_RecordCount, g_ShownRecordCount,
//   g_SecondSpectrumAllowed, g_ConvertedFromXml, g_McsData.
//   The installed record's calibration, g_PrimaryCalibration and g_FileCalibration: every record
//   installs its coefficients, table and pairs; ResetCalibrationForNewFile puts back the form and
//   the counts and flags that say which of them a file has.
//   The second spectrum's own, which stays while a file opens: g_SecondCalibration,
//   g_SecondChannelCount, g_SecondCounts, g_SecondDevicePath, g_SecondExactEnergies,
//   g_SecondFileExtension, g_SecondFileKind, g_SecondFileName, g_SecondFilePath,
//   g_SecondHistogramDrawn, g_SecondHistogramStyle, g_SecondIsLibraryFile, g_SecondLabelsShown,
//   g_SecondLiveTime, g_SecondLoaded, g_SecondLogShift, g_SecondMultiplier,
//   g_SecondMultiplierLog10, g_SecondNeutronCounts, g_SecondNeutronTime, g_SecondNormalizable,
//   g_SecondOffset, g_SecondPairsSwitchedOff, g_SecondPeakLabelCount, g_SecondPeakLabels,
//   g_SecondRealTime, g_SecondRecordCount, g_SecondRecordNumber, g_SecondTableSwitchedOff,
//   g_PlotSecondLoaded.
//   A reader's own working state, filled at its file's open and read by its own family alone, or
//   a scan's scratch written before each read: g_ArisIsotopeFound, g_ArisModelFound,
//   g_ArisModelText, g_ArisShortList, g_FissionMeterFile, g_FlexSpecFileCalib,
//   g_Gr135DatMarkerOffset, g_Icd2ChannelShift, g_ListModeEndFlagSeen, g_ListModeMaskedEvents,
//   g_ListModeUnknownFlag, g_LmxFile, g_ModuleCounts, g_ModuleDeviationEnergies,
//   g_ModuleDeviations, g_ModuleGammaRecordCounts, g_ModuleGammaRecordTimes, g_ModuleLineBuffer,
//   g_ModuleNeutronRecordCounts, g_ModuleNeutronRecordTimes, g_ModuleResult, g_ModuleSlots,
//   g_QeltFile, g_QeltFileKind, g_QmtFile, g_QmtParityOn, g_RpmRunTable, g_TwoALogFile,
//   g_XmlText, g_XmlTagStart, g_XmlWindow, g_RebinStage, g_RebinEdges.
template <class Visit>
void ForEachFileReadStore(Visit&& visit) {
  visit("g_StraddleCarrierModel", g_StraddleCarrierModel);
  visit("g_ReadCounts", g_ReadCounts);
  visit("g_ReadChannelCount", g_ReadChannelCount);
  visit("g_ReadLiveTime", g_ReadLiveTime);
  visit("g_ReadRealTime", g_ReadRealTime);
  visit("g_ReadCalibCoeffs", g_ReadCalibCoeffs);
  visit("g_ReadCalibForm", g_ReadCalibForm);
  visit("g_ReadShapeCoeffs", g_ReadShapeCoeffs);
  visit("g_ReadChannelEnergyCount", g_ReadChannelEnergyCount);
  visit("g_ReadBoundaryEnergies", g_ReadBoundaryEnergies);
  visit("g_ReadExplicitEnergies", g_ReadExplicitEnergies);
  visit("g_ReadDeviationPairsOn", g_ReadDeviationPairsOn);
  visit("g_ReadDeviationPairCount", g_ReadDeviationPairCount);
  visit("g_ReadStartDate", g_ReadStartDate);
  visit("g_ReadStartTime", g_ReadStartTime);
  visit("g_ReadStartZone", g_ReadStartZone);
  visit("g_ReadRemark", g_ReadRemark);
  visit("g_ReadAnalysisText", g_ReadAnalysisText);
  visit("g_ReadReportedNuclides", g_ReadReportedNuclides);
  visit("g_ReadSourceTypeText", g_ReadSourceTypeText);
  visit("g_ReadSourceType", g_ReadSourceType);
  visit("g_ReadDevicePath", g_ReadDevicePath);
  visit("g_ReadLocationName", g_ReadLocationName);
  visit("g_ReadInstrumentInfo", g_ReadInstrumentInfo);
  visit("g_ReadNeutronCounts", g_ReadNeutronCounts);
  visit("g_ReadNeutronTime", g_ReadNeutronTime);
  visit("g_ReadNeutronAlarmLevel", g_ReadNeutronAlarmLevel);
  visit("g_ReadIcdType", g_ReadIcdType);
  visit("g_ReadOccupancy", g_ReadOccupancy);
  visit("g_ReadPeakLabelCount", g_ReadPeakLabelCount);
  visit("g_ReadGpsLatitude", g_ReadGpsLatitude);
  visit("g_ReadGpsLongitude", g_ReadGpsLongitude);
  visit("g_ReadGpsElevation", g_ReadGpsElevation);
  visit("g_ReadResolution", g_ReadResolution);
  visit("g_ReadLostEvents", g_ReadLostEvents);
  visit("g_CorruptCharCount", g_CorruptCharCount);
  visit("g_ReadZeroRecordCount", g_ReadZeroRecordCount);
  visit("g_ReadFileVariant", g_ReadFileVariant);
  visit("g_ReadStatusCode", g_ReadStatusCode);
  visit("g_OneSecondSurveyFound", g_OneSecondSurveyFound);
  visit("g_ReadGr135Serial", g_ReadGr135Serial);
  visit("g_ReadGr135SoftwareVersion", g_ReadGr135SoftwareVersion);
  visit("g_ReadDetectorClass", g_ReadDetectorClass);
  visit("g_ReadLiveTimeReplaced", g_ReadLiveTimeReplaced);
  visit("g_TextColumnEnergyIndex", g_TextColumnEnergyIndex);
  visit("g_ReadChannelEnergies", g_ReadChannelEnergies);
  visit("g_ReadDeviationEnergies", g_ReadDeviationEnergies);
  visit("g_ReadDeviations", g_ReadDeviations);
  visit("g_ReadPeakLabelChannels", g_ReadPeakLabelChannels);
  visit("g_ReadPeakLabelTexts", g_ReadPeakLabelTexts);
  visit("g_GammaDetectorCount", g_GammaDetectorCount);
  visit("g_NeutronDetectorCount", g_NeutronDetectorCount);
  visit("g_GammaDetectorNames", g_GammaDetectorNames);
  visit("g_NeutronDetectorNames", g_NeutronDetectorNames);
  visit("g_GammaDetectorOn", g_GammaDetectorOn);
  visit("g_NeutronDetectorOn", g_NeutronDetectorOn);
  visit("g_GammaBkgRate", g_GammaBkgRate);
  visit("g_NeutronBkgRate", g_NeutronBkgRate);
  visit("g_MpsPodGammaIds", g_MpsPodGammaIds);
  visit("g_MpsPodNeutronIds", g_MpsPodNeutronIds);
  visit("g_SpecPortalGammaIds", g_SpecPortalGammaIds);
  visit("g_SpecPortalNeutronIds", g_SpecPortalNeutronIds);
  visit("g_ScanRecordPositions", g_ScanRecordPositions);
  visit("g_SumSlotSpectra", g_SumSlotSpectra);
  visit("g_SumSlotStart", g_SumSlotStart);
  visit("g_SumSlotChannels", g_SumSlotChannels);
  visit("g_SumSlotCalibCoeffs", g_SumSlotCalibCoeffs);
  visit("g_SumSlotLiveTime", g_SumSlotLiveTime);
  visit("g_SumSlotRealTime", g_SumSlotRealTime);
  visit("g_SumSlotNeutronCounts", g_SumSlotNeutronCounts);
  visit("g_SumSlotNeutronTime", g_SumSlotNeutronTime);
  visit("g_SumStartDate", g_SumStartDate);
  visit("g_SumStartTime", g_SumStartTime);
  visit("g_SumScratchText", g_SumScratchText);
  visit("g_SumNuclideList", g_SumNuclideList);
  visit("g_RecordPositions", g_RecordPositions);
  visit("g_CurrentRecord", g_CurrentRecord);
  visit("g_FileDevicePath", g_FileDevicePath);
  visit("g_WaterfallAvailable", g_WaterfallAvailable);
  visit("g_EnergyWindowsAvailable", g_EnergyWindowsAvailable);
  visit("g_ProfileChartEnabled", g_ProfileChartEnabled);
  visit("g_DisplaySlot", g_DisplaySlot);
  visit("g_DisplaySlotCount", g_DisplaySlotCount);
  visit("g_RecordFirstChannel", g_RecordFirstChannel);
  visit("g_RecordChannelCounts", g_RecordChannelCounts);
  visit("g_RecordCalibCoeffs", g_RecordCalibCoeffs);
  visit("g_RecordDeviationPairsOn", g_RecordDeviationPairsOn);
  visit("g_RecordDescriptions", g_RecordDescriptions);
  visit("g_RecordDates", g_RecordDates);
  visit("g_RecordTimes", g_RecordTimes);
  visit("g_RecordLiveTimes", g_RecordLiveTimes);
  visit("g_RecordRealTimes", g_RecordRealTimes);
  visit("g_RecordNeutronCounts", g_RecordNeutronCounts);
  visit("g_RecordNeutronTimes", g_RecordNeutronTimes);
  visit("g_LoadedCounts", g_LoadedCounts);
  visit("g_RecordShapeCoeffs", g_RecordShapeCoeffs);
  visit("g_RecordFwhmCoeffs", g_RecordFwhmCoeffs);
  visit("g_FileLiveTimeRead", g_FileLiveTimeRead);
  visit("g_FileRealTimeRead", g_FileRealTimeRead);
  visit("g_NoLiveTime", g_NoLiveTime);
  visit("g_NeutronDataPresent", g_NeutronDataPresent);
  visit("g_NeutronAlarmLevel", g_NeutronAlarmLevel);
  visit("g_FileIcdType", g_FileIcdType);
  visit("g_FileOccupancy", g_FileOccupancy);
  visit("g_NoDescription", g_NoDescription);
  visit("g_Gr135Loaded", g_Gr135Loaded);
  visit("g_Gr130Loaded", g_Gr130Loaded);
  visit("g_ShowFileInfoAfterQsr", g_ShowFileInfoAfterQsr);
  visit("g_RecordCaption", g_RecordCaption);
  visit("g_UseSecondDataType", g_UseSecondDataType);
  visit("g_Icd1Calibrations", g_Icd1Calibrations);
  visit("g_ReadGpsText", g_ReadGpsText);
  visit("g_LowerEdgeCalibPresent", g_LowerEdgeCalibPresent);
  visit("g_DetectorLowerEdges", g_DetectorLowerEdges);
  visit("g_DialectTotemPlus", g_DialectTotemPlus);
  visit("g_DialectIcx", g_DialectIcx);
  visit("g_DialectFlir", g_DialectFlir);
  visit("g_DialectMicroDetective2", g_DialectMicroDetective2);
  visit("g_DialectIcd1Hprds", g_DialectIcd1Hprds);
  visit("g_DialectSaicRpm8", g_DialectSaicRpm8);
  visit("g_DialectNucsafePredator", g_DialectNucsafePredator);
  visit("g_DialectMirionSpirIdent", g_DialectMirionSpirIdent);
  visit("g_DialectRsiSpectrometer", g_DialectRsiSpectrometer);
  visit("g_DialectCanberra", g_DialectCanberra);
  visit("g_DialectThermoIcd1", g_DialectThermoIcd1);
  visit("g_SecondGainChosen", g_SecondGainChosen);
  visit("g_PortalDeviationTables", g_PortalDeviationTables);
  visit("g_ThermoCalibrations", g_ThermoCalibrations);
  visit("g_DailyLogGammaKind", g_DailyLogGammaKind);
  visit("g_DailyLogNeutronKind", g_DailyLogNeutronKind);
  visit("g_DailyLogOccupancy", g_DailyLogOccupancy);
  visit("g_MpsFileTime", g_MpsFileTime);
  visit("g_AspState", g_AspState);
  visit("g_ArisRecordPath", g_ArisRecordPath);
  visit("g_ArisRecordOrdinals", g_ArisRecordOrdinals);
  visit("g_N42SystemScan", g_N42SystemScan);
  visit("g_ReadPeakLabelsByEnergy", g_ReadPeakLabelsByEnergy);
  visit("g_RsiMulti", g_RsiMulti);
  visit("g_FileDefaultGain", g_FileDefaultGain);
  visit("g_FileDefault3keV", g_FileDefault3keV);
  visit("g_MeasurementLocation", g_MeasurementLocation);
  visit("g_SampleOccupied", g_SampleOccupied);
  visit("g_SampleCodeReader", g_SampleCodeReader);
  visit("g_MorvilFailedPath", g_MorvilFailedPath);
  // The calibration page's marks that the analyst switched the file's pairs or energy table off,
  // and the table count it put aside to switch back on: they belong to the file they were switched
  // off on (kept, the next file without a table offered the check and took this one's table).
  visit("g_PrimaryPairsOffByHand", g_PrimaryPairsOffByHand);
  visit("g_PrimaryTableOffByHand", g_PrimaryTableOffByHand);
  visit("g_CalibrationPage.primaryTableAside", g_CalibrationPage.primaryTableAside);
  // Read outside their readers (the count-rate chart, the layout and list-mode windows, the time-bin
  // writer, the sample window and the RPM question) but written only by the readers of some files.
  visit("g_FeynmanMoments", g_FeynmanMoments);
  visit("g_NeutronBinWidthUs", g_NeutronBinWidthUs);
  visit("g_NeutronGateWidthUs", g_NeutronGateWidthUs);
  visit("g_WfsSampleTime", g_WfsSampleTime);
  visit("g_ListModeExportPath", g_ListModeExportPath);
  visit("g_NeutronChannelCounts", g_NeutronChannelCounts);
  visit("g_NeutronSecondDetectorSeen", g_NeutronSecondDetectorSeen);
  visit("g_ListModeChannelMask", g_ListModeChannelMask);
  visit("g_RecordNeutronBackgroundMcps", g_RecordNeutronBackgroundMcps);
  visit("g_ReadGammaGrossCounts", g_ReadGammaGrossCounts);
  visit("g_IdentifierModelText", g_IdentifierModelText);
  visit("g_RpmModelText", g_RpmModelText);
  visit("g_RpmRunCount", g_RpmRunCount);
  visit("g_BackgroundLabelCountdown", g_BackgroundLabelCountdown);
  visit("g_BackgroundSampleIndex", g_BackgroundSampleIndex);
  visit("g_TimeBinChartCount", g_TimeBinChartCount);
  visit("g_TimeBinChartFlag", g_TimeBinChartFlag);
}

// The stores kept per open mode (element 1 the primary file's, element 2 the second spectrum's):
// calls visit(name, element) for the primary file's element of each, which ResetFileReadStores
// starts again too.
inline constexpr int kPrimaryReadSlot = 1;
template <class Visit>
void ForEachPrimarySlotReadStore(Visit&& visit) {
  visit("g_N42CalibTable", g_N42CalibTable[kPrimaryReadSlot]);
  visit("g_N42DefaultCalib", g_N42DefaultCalib[kPrimaryReadSlot]);
  visit("g_N42StartDateText", g_N42StartDateText[kPrimaryReadSlot]);
  visit("g_N42StartTimeText", g_N42StartTimeText[kPrimaryReadSlot]);
  visit("g_N42FileCalib", g_N42FileCalib[kPrimaryReadSlot]);
  visit("g_N42FileCalibForm", g_N42FileCalibForm[kPrimaryReadSlot]);
  visit("g_N42FileNeutronCounts", g_N42FileNeutronCounts[kPrimaryReadSlot]);
  visit("g_N42FileNeutronTime", g_N42FileNeutronTime[kPrimaryReadSlot]);
  visit("g_N42SlotDialects", g_N42SlotDialects[kPrimaryReadSlot]);
  visit("g_Icd2HprdsSlots", g_Icd2HprdsSlots[kPrimaryReadSlot]);
  visit("g_Icd2RaytheonSlots", g_Icd2RaytheonSlots[kPrimaryReadSlot]);
  visit("g_Icd1OrtecCalibTables", g_Icd1OrtecCalibTables[kPrimaryReadSlot]);
  visit("g_RadSeekerCalibPositions", g_RadSeekerCalibPositions[kPrimaryReadSlot]);
  visit("g_SymetricaCalibPositions", g_SymetricaCalibPositions[kPrimaryReadSlot]);
  visit("g_N42HandheldSlots", g_N42HandheldSlots[kPrimaryReadSlot]);
  visit("g_RsiSlots", g_RsiSlots[kPrimaryReadSlot]);
  visit("g_RsiSpectrometerCalib", g_RsiSpectrometerCalib[kPrimaryReadSlot]);
}
