#include "second/SecondLoadFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CProgressBarDlg.h"
#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/EnergyConversion.h"
#include "load/FileReadStores.h"
#include "load/PeakLabelControls.h"
#include "load/ReadResult.h"
#include "load/RecordDisplay.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "plot/PlotView.h"
#include "readers/module/Module.h"
#include "readers/plugin/ReaderClient.h"
#include "second/SecondChain.h"
#include "second/SecondConversion.h"
#include "second/SecondCopyIn.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using namespace second_ids;
constexpr double kTimeFloor = 0.021;
constexpr int kLabelLimit = 500;
constexpr int kConversionCode = 0;
constexpr int kLibraryCode = 1;
constexpr int kDevicePathCode = 555;

void RefuseMultiParameter() {
  if (g_QuietLoad != 0) return;
  platform::Host().MessageBox(std::string("Sorry!") +
                                  "\nThis multi-parameter file is not supported for loading as a second spectrum!" +
                                  "\n\nHint: Try using the following menu items:" +
                                  "\n    1)  Second Spectrum->Copy Spectrum Primary to Second (Cntl-D)" +
                                  "\n    2)  Save the current spectrum as an *.SPE file, \n         then load it as the "
                                  "second spectrum.",
                              "", platform::MB_OK);
}

// The peak labels that came with an SPE record (at most 500).
void TakeReadPeakLabels() {
  if (g_ReadPeakLabelCount <= 0) {
    g_SecondPeakLabelCount = 0;
    if (g_PeakLabelsShown == 1 && g_PeakLabelCount == 0) HidePeakLabelControls();
    return;
  }
  Controls().EnableCommand(kDisplayPeakLabelsCommand, true);
  int labels = g_ReadPeakLabelCount;
  if (labels > kLabelLimit) {
    WarnSecond("Number of PeakLabels may not exceed 500!", "SPE File Read Error");
    labels = kLabelLimit;
  }
  labels = std::min(labels, kReadPeakLabelElements);
  for (int k = 0; k < labels; ++k) {
    g_SecondPeakLabels[k].position = g_ReadPeakLabelChannels[k];
    g_SecondPeakLabels[k].text = g_ReadPeakLabelTexts[k];
  }
  g_SecondPeakLabelCount = labels;
}

// Readers whose empty answer leaves the record to the conversion library.
bool FallsBackToLibrary(int code) { return code == 12 || code == 312; }

// The read of a multi-detector file sums every detector; the user's selection comes back after.
int ReadWithAllDetectors(const SecondChainRow& row, int record, int position) {
  const int gamma[2] = {g_GammaSumFlags[1], g_GammaSumFlags[2]};
  const int neutron[2] = {g_NeutronSumFlags[1], g_NeutronSumFlags[2]};
  g_GammaSumFlags[1] = g_GammaSumFlags[2] = g_NeutronSumFlags[1] = g_NeutronSumFlags[2] = 1;
  const int result = row.call(row.read.mode, record, g_SecondRecordPositions.Get(position));
  g_GammaSumFlags[1] = gamma[0], g_GammaSumFlags[2] = gamma[1];
  g_NeutronSumFlags[1] = neutron[0], g_NeutronSumFlags[2] = neutron[1];
  return result;
}

// A reader's answer that is a failure: a negative one, or 0 from a reader whose 0 does not leave
// the record to the conversion library.
bool ReaderFailed(int code, int result) { return result < 0 || (result == 0 && !FallsBackToLibrary(code)); }

// One record through a format reader, the call alone: the read result is emptied first, so a read
// that fails holds nothing of an earlier file's spectrum.  Nothing of the store changes.  Returns
// the reader's result.
int CallReader(const SecondChainRow& row, int record) {
  ResetReadResult();
  g_ReadChannelCount = 0;
  const int position = std::clamp(record, 0, kRecordPositionElements - 1);
  return row.read.allDetectors ? ReadWithAllDetectors(row, record, position)
                               : row.call(row.read.mode, record, g_SecondRecordPositions.Get(position));
}

// What the reader's call left goes into the store by the row's copy-in.
void TakeReaderRead(const SecondChainRow& row, int record, int result) {
  if (ReaderFailed(row.code, result)) g_SecondLoadStatus = 1;
  if (result > 0) g_SecondRecordNumber = record;
  if (row.read.libraryMark && platform::StartsWith(g_ReadRemark, "Vantorel Library File:")) g_SecondIsLibraryFile = 1;
  if (row.read.deviceFromResult) g_SecondDevicePath = g_ReadDevicePath;
  const bool copies = result > 0 || !(row.read.copy == SecondCopy::Capped || row.read.copy == SecondCopy::Standard ||
                                      row.read.guarded);
  CopyReadBySecondCode(row.read, result);
  if (copies && g_SecondLiveTime < row.read.timeFloor) g_SecondLiveTime = 0.0;
  if (copies && g_SecondRealTime < row.read.timeFloor) g_SecondRealTime = 0.0;
  if (copies && row.read.peakLabels) TakeReadPeakLabels();
  if (copies && row.read.libraryMark) {
    const int few = g_ReadIcdType == 11 ? 1 : 0;
    g_SecondExactEnergies = few;
    g_SecondHistogramStyle = few;
  }
}

// The second file can still give the record where its open found it: the file opens for reading,
// holds bytes, and reaches past the record's start where the row's open kept the starts as byte
// offsets in the file (other readers keep starts of their own kind, such as a measurement's
// number times its size, or none).  A file removed, made unreadable or cut short since fails.
bool SecondRecordStillThere(const std::string& path, const SecondChainRow* row, int record) {
  const int64_t length = platform::ReadableFileSize(path);
  if (length <= 0) return false;
  if (row == nullptr || !row->startsInFile || row->open == SecondOpen::None) return true;
  return g_SecondRecordPositions.Get(std::clamp(record, 0, kRecordPositionElements - 1)) < length;
}

void ShowSecondRecordBox() {
  Controls().SetControlText(kRecordBox, platform::FormatPrintf("%ld  of  %ld", static_cast<long>(g_SecondRecordNumber),
                                                               static_cast<long>(g_SecondRecordCount)));
}

void UpdatePeakLabelControls() {
  if (g_SecondPeakLabelCount > 0) {
    const bool wasOn = g_PeakLabelsShown == 1;
    ShowPeakLabelControls();
    bool checked = g_SecondLabelsShown == 1 || (g_PeakLabelCount > 0 && g_PrimaryLabelsShown == 1);
    if (!wasOn && g_PeakLabelCount > 0 && g_PrimaryLabelsShown == 1) checked = false;
    Controls().CheckCommand(kDisplayPeakLabelsCommand, checked);
  } else if (g_PeakLabelsShown == 1 && g_PeakLabelCount == 0) {
    HidePeakLabelControls();
  }
}

void UpdateRecordPanel() {
  const bool several = g_SecondRecordCount > 1;
  if (several) Controls().ShowControl(kLibraryFileLabel, false);
  for (int id : {kRecordLabel, kPreviousButton, kNextButton, kRecordBox}) Controls().ShowControl(id, several);
  if (several) ShowSecondRecordBox();
}

void SettleTimes() {
  const bool live = g_SecondLiveTime > kTimeFloor;
  const bool real = g_SecondRealTime > kTimeFloor;
  if (!live && !real) {
    g_SecondLiveTime = 0.0;
    g_SecondRealTime = 0.0;
    PostMessageLine("INFO> Background livetime not found.", 1);
  } else if (!real) {
    g_SecondRealTime = 0.0;
  } else if (!live) {
    g_SecondLiveTime = 0.0;
  }
}

void EnableSecondCommands(int code) {
  for (int id : {kSubtractCommand, kAddCommand, kResetOffsetCommand, kNormalizeCommand, kClearForUndoCommand,
                 kClearCommand}) {
    Controls().EnableCommand(id, true);
  }
  Controls().EnableCommand(kApplyGainCommand, code != kLibraryCode);
  g_SecondNormalizable = 1;
  Controls().SetControlText(kFileNameBox, g_SecondFileName);
}

}  // namespace

// The second spectrum is the primary over again: the two traces agree channel for channel and
// end at the same energy.
void PointOutDuplicateSecond() {
  double sum = 0.0;
  const int last = std::min(g_SecondChannelCount - 10, kPlotValueCapacity);
  for (int c = 10; c < last; ++c) sum += std::fabs(g_PlotPrimaryValues[c] - g_PlotSecondValues[c]);
  const double primaryEnd = ChannelToEnergy(g_PrimaryChannelCount - 10);
  const double secondEnd = SecondChannelToEnergy(g_SecondChannelCount - 10);
  const double gain = g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm];
  if (std::fabs(primaryEnd - secondEnd) > 0.1 * gain) sum = 100.0;
  if (sum < 10.0) ShowPlotStatusText(" Duplicate Second Spectrum Loaded ");
}

namespace {

// Code 555: files of a generic one-record kind, read by the reader their device path names.
const SecondChainRow* RowForDevicePath(const std::string& devicePath) {
  struct Route {
    const char* prefix;
    const char* reader;
  };
  static constexpr Route kRoutes[] = {
      {"RADHUNTER", "ReadIdentifinderSpc"},         {"IDENTIFINDER", "ReadIdentifinderSpc"},
      {"INTERCEPTOR", "ReadIdentifinderSpc"},       {"FLIR/", "ReadIdentifinderSpc"},
      {"TALMIR/PCF", "ReadPcfBinary"},              {"TALMIR/PCC", "ReadPccBinary"},
      {"SYMETRICA/RADSEEKER", "ReadN42Icd1RadSeeker"}, {"SYMETRICA/ICD2", "ReadN42Icd2Symetrica"},
      {"RSL/SP/NAI", "ReadRslPsText"},              {"RAYTHEON/ICD2/", "ReadN42Icd2Raytheon"},
      {"CANBERRA/AVA/", "ReadCanberraAva"},         {"RADASSIST/TEXT/", "ReadRadAssistText"},
      {"ORTEC/HPRDS/HPGE/", "ReadN42Icd1Ortec"},
  };
  for (const Route& route : kRoutes) {
    if (platform::StartsWith(devicePath, route.prefix)) return SecondRowForReader(route.reader);
  }
  return nullptr;
}

constexpr int kModuleCode = 666;
constexpr int kSecondSlot = 2;

// One record of a module file from slot 2.  An answer without channels shows a flat zero spectrum
// as long as the primary; a failed request leaves the previous second spectrum.
int ReadModuleRecord(int record) {
  SpectrumRecord answer;
  answer.Reset();
  answer.Action = record;
  answer.Slot = kSecondSlot;
  answer.RequestFlag = 1;
  const int result = ProcessSpectrumRecordRequest(answer);
  static std::vector<double> zeros;
  if (result < 1 || answer.ChannelCount == 0) {
    g_SecondLoadStatus = 2;
    answer.ChannelCount = std::clamp(g_PrimaryChannelCount, 0, kSecondChannelLimit);
    zeros.assign(static_cast<size_t>(answer.ChannelCount) + 1, 0.0);
    answer.Counts = zeros.data();
    answer.CalibForm = SpectrumRecord::kPlainForm;
    const double* c = g_SecondCalibration.coeffs;
    const double terms[5] = {c[EnergyCalibration::kOffsetTerm], c[EnergyCalibration::kGainTerm],
                             c[EnergyCalibration::kQuadraticTerm], c[EnergyCalibration::kCubicTerm],
                             c[EnergyCalibration::kQuarticTerm]};
    std::copy(terms, terms + 5, answer.CalibCoeffs);
  }
  if (result >= 1) {
    CopyRecordToSecond(answer);
    g_SecondRecordNumber = record;
  }
  return result;
}

// One record through the conversion library; a failed round trip has said why and clears.
int ReadThroughLibrary(const std::string& path, const std::string& name, int record, int code) {
  if (!ConvertSecondRecord(path, name, record)) {
    ClearSecondQuietly();
    return 1;
  }
  return FinishSecondLoad(code, 1);
}

constexpr int kKitCode = 777;

// One record through the reader kit.  A failed read shows a flat zero spectrum as long as the
// primary, with the primary's coefficients.
void ReadKitRecord(int record) {
  const int result = QSR_Get_Record(&g_SecondQsrFile, &g_SecondQsrRecord, record, 0, 0, 1);
  if (result < 0) {
    g_SecondLoadStatus = 2;
    const int channels = std::clamp(g_PrimaryChannelCount, 0, kSecondChannelLimit);
    g_SecondChannelCount = channels;
    g_SecondLoaded = channels >= 2 ? 1 : 0;
    std::fill(g_SecondCounts, g_SecondCounts + std::min(channels + 100, kSecondCountsCapacity), 0.0);
    std::copy(g_PrimaryCalibration.coeffs, g_PrimaryCalibration.coeffs + 5, g_SecondCalibration.coeffs);
    g_SecondLiveTime = g_SecondRealTime = g_SecondNeutronTime = 0.02;
    g_SecondNeutronCounts = 0.0;
    g_SecondCalibration.table.count = 0;
    g_SecondCalibration.pairs.on = 0;
    g_SecondCalibration.pairs.count = 0;
    g_SecondUsesPrimaryCalibration = 0;
    return;
  }
  ResetReadResult();
  KitRecordToReadResult(g_SecondQsrRecord);
  CopyReadSpectrumToSecond();
  g_SecondRecordNumber = record;
}

}  // namespace

void WarnSecond(const std::string& text, const std::string& caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void EnsureSecondSpectrumVisible(double multiplier) {
  const int first = std::max(static_cast<int>(SecondEnergyToChannel(g_PlotXMin)) + 1, 1);
  const int last = std::min(static_cast<int>(SecondEnergyToChannel(g_PlotXMax)), g_SecondChannelCount - 1);
  const bool logY = g_PlotLogY == 1;
  for (int c = first; c < last; ++c) {
    const double v = g_SecondCounts[c] * multiplier;
    if (v > g_PlotYMin && v < g_PlotYMax) return;
  }
  if (first >= last) return;
  if (g_Busy == 0) RecordUndoStep(kUndoPlotWindow);
  double largest = 0.0, smallest = 1e10;
  for (int c = first; c < last; ++c) {
    largest = std::max(largest, g_SecondCounts[c] * multiplier);
    smallest = std::min(smallest, g_SecondCounts[c] * multiplier);
  }
  const double bottom = std::max(std::min(smallest, g_PlotYMin), logY ? 0.4 : 0.0);
  double top = g_PlotYMax;
  if (top <= largest) {
    // Room above the trace, and for the peak labels when they are drawn.
    constexpr double kLabelHeight = 15.0;
    const double plotHeight = std::max(g_AplotState.plotHeight, 1);
    const bool labels = g_PrimaryLabelsShown == 1 || g_SecondLabelsShown == 1;
    if (!logY) {
      top = largest + 0.11 * (largest - bottom) + 1.0;
      if (labels) top += 2.0 * (top - bottom) * kLabelHeight / plotHeight;
    } else {
      const double decades = std::log10(largest + 1.0);
      top = std::pow(10.0, decades + 0.11 * (decades - std::log10(bottom)));
      if (labels) {
        const double t = std::log10(top);
        top = std::pow(10.0, t + 2.0 * (t - std::log10(bottom)) * kLabelHeight / plotHeight);
      }
    }
  }
  ZoomPlotTo(1, g_PlotXMin, g_PlotXMax, bottom, top);
  RedrawPlotWithAxes();
}

void ClearSecondQuietly() {
  CloseProgressWindow();
  g_Busy = 1;
  ClearSecondSpectrum();
  g_Busy = 0;
}

bool NormalizeLibrarySpectrum() {
  constexpr double kLow = 400.0, kHigh = 1000.0;
  const int p0 = std::max(static_cast<int>(EnergyToChannel(kLow)), 0);
  const int p1 = std::min(static_cast<int>(EnergyToChannel(kHigh)), g_PrimaryChannelCount);
  double primarySum = 0.0;
  for (int c = p0; c < p1; ++c) primarySum += g_PrimaryCounts[c + 1];
  const int w1 = p1 - p0;
  int lower = 1, upper = g_SecondChannelCount;
  for (int c = 1; c < g_SecondChannelCount; ++c) {
    const double e = SecondChannelToEnergy(c);
    if (e < kLow) lower = c + 1;
    if (e < kHigh) upper = c;
  }
  lower = std::max(lower, 1);
  upper = std::min(upper, g_SecondChannelCount);
  if (upper <= lower || w1 <= 0) return false;
  double secondSum = 0.0;
  for (int c = lower; c < upper; ++c) secondSum += g_SecondCounts[c];
  const int w2 = upper - lower;
  double r = (primarySum / w1) / (secondSum / w2);
  // No counts of the primary in the band, or none of the library spectrum: nothing to scale by.
  if (!std::isfinite(r) || r <= 0.0) return false;
  if (g_PlotLogY == 1) {
    if (r > 0.1 && r < 10.0) r = 1.0;
    else if (r < 0.1) r *= 10.0;
  } else {
    if (r > 0.5 && r < 2.0) r = 1.0;
    else if (r < 0.5) r *= 1.5;
  }
  if (r >= 1.0) return false;
  g_SecondMultiplier = r;
  g_SecondMultiplierLog10 = std::log10(r);
  g_SecondOffset = 0.0;
  g_SecondLogShift = 0.0;
  RescalePlotY();
  return true;
}

std::string LibraryNormalizedText(double m) {
  const char* form = m > 0.1 ? " VantorelLib File Normalized by %.2f"
                     : m < 0.001 ? " VantorelLib File Normalized by %.5f"
                                 : " VantorelLib File Normalized by %.4f";
  return platform::FormatPrintf(form, m);
}

int FinishSecondLoad(int code, int moduleResult) {
  CloseProgressWindow();
  if (g_SecondChannelCount < 2) {
    WarnSecond(std::string("Error encountered when reading this file!\n\nIf this file contains valid spectra, please send "
                     "copy to ") +
             kSupportEmail,
         "File Read Error");
    ClearSecondQuietly();
    return 1;
  }
  UpdatePeakLabelControls();
  UpdateRecordPanel();
  SettleTimes();
  HandSecondToPlot(true);
  EnableSecondCommands(code);
  PointOutDuplicateSecond();
  const bool normalised = g_SecondIsLibraryFile == 1 && NormalizeLibrarySpectrum();
  EnsureSecondSpectrumVisible(g_SecondMultiplier);
  if (normalised) {
    ShowPlotStatusText(LibraryNormalizedText(g_SecondMultiplier));
  }
  if (g_SecondLoadStatus > 0) return 0;
  return code == kModuleCode ? moduleResult : 1;
}

namespace {

// What every record load resets or sets before it reads; a load that keeps the shown spectrum puts
// it back.
struct LoadStart {
  EnergyCalibration calibration;
  int libraryFile;
  int status;
  int usesPrimary;
  std::string readPath;
};

LoadStart StartRecordLoad() {
  LoadStart before{g_SecondCalibBeforeLoad, g_SecondIsLibraryFile, g_SecondLoadStatus, g_SecondUsesPrimaryCalibration,
                   g_SecondReadPath};
  g_SecondCalibBeforeLoad = g_SecondCalibration;
  g_SecondIsLibraryFile = 0;
  g_SecondLoadStatus = 0;
  g_SecondUsesPrimaryCalibration = 0;
  return before;
}

struct LoadEnd {
  int result;
  bool kept;  // the record could not be read and nothing of the store changed
};

LoadEnd KeepShown(const LoadStart& before) {
  g_SecondCalibBeforeLoad = before.calibration;
  g_SecondIsLibraryFile = before.libraryFile;
  g_SecondLoadStatus = before.status;
  g_SecondUsesPrimaryCalibration = before.usesPrimary;
  g_SecondReadPath = before.readPath;
  return {0, true};
}

// `keepShown`: another record of the file shown is asked for, so a record that cannot be read
// (the file gone, unreadable or cut short, the reader refusing it, no channels) changes nothing
// rather than reaching the copy-in.  Without it a failed read ends as the load of a new file does.
LoadEnd LoadRecord(const std::string& path, const std::string& name, int record, int code, bool keepShown) {
  const PrimaryFileHold primaryKept;
  const LoadStart before = StartRecordLoad();
  if (g_UndoReloading == 1) return {FinishSecondLoad(code, g_SecondRecordCount), false};
  if (RefusedBeforeAndUnchanged(path)) {
    WarnSecond("Sorry!  Could not read file:  " + name, "File Load Error");
    ClearSecondQuietly();
    return {1, false};
  }
  if (code == kModuleCode) {
    const int result = ReadModuleRecord(record);
    return {FinishSecondLoad(code, result), false};
  }
  if (code == kKitCode) {
    ReadKitRecord(record);
    return {FinishSecondLoad(code, 1), false};
  }
  g_SecondReadPath = path;
  if (code == kConversionCode || code == kLibraryCode) {
    if (keepShown && !SecondRecordStillThere(path, nullptr, record)) return KeepShown(before);
    return {ReadThroughLibrary(path, name, record, code), false};
  }
  const SecondChainRow* row = code == kDevicePathCode ? RowForDevicePath(g_SecondDevicePath) : SecondRowForCode(code);
  if (row == nullptr) {
    RefuseMultiParameter();
    ClearSecondQuietly();
    return {1, false};
  }
  if (keepShown && !SecondRecordStillThere(path, row, record)) return KeepShown(before);
  const int result = CallReader(*row, record);
  if (keepShown && (ReaderFailed(code, result) || (result > 0 && g_ReadChannelCount < 2))) return KeepShown(before);
  TakeReaderRead(*row, record, result);
  if (result == 0 && FallsBackToLibrary(code)) return {ReadThroughLibrary(path, name, record, code), false};
  return {FinishSecondLoad(code, 1), false};
}

}  // namespace

int ReadSecondSpectrumRecord(const std::string& path, const std::string& name, int record, int code) {
  return LoadRecord(path, name, record, code, false).result;
}

SecondRecordStep ReadAnotherSecondRecord(int record) {
  const LoadEnd end = LoadRecord(g_SecondFilePath, g_SecondFileName, record, g_SecondFileKind, true);
  if (!end.kept) return end.result > 0 ? SecondRecordStep::Shown : SecondRecordStep::Failed;
  ShowSecondRecordBox();
  WarnSecond(platform::FormatPrintf("Problem Opening File: %s    \n\nRecord %d could not be read; the second spectrum "
                                    "shown is unchanged.",
                                    g_SecondFileName.c_str(), record),
             "File Read Error");
  return SecondRecordStep::Kept;
}

void OfferCalibrationTargets() {
  CalibrationPageView& page = PageView();
  page.ShowControl(calib_page::kApplyLabel, true);
  for (int id : calib_page::kRadios) page.ShowControl(id, true);
  OnApplyToPrimary();
  // The page's values to its controls: "Primary" leaves them alone when it was already chosen.
  UpdateCalibrationReadout();
  page.SetControlText(calib_page::kThresholdEdit, g_CalibrationPage.thresholdText);
}
