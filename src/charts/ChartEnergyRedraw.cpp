#include "charts/ChartEnergyRedraw.h"

#include <algorithm>
#include <cmath>

#include "app/CProgressBarDlg.h"
#include "calibration/EnergyConversion.h"
#include "charts/ChartBackground.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartBuild.h"
#include "charts/ChartEnergyDialog.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void RereadChartData(ChartEnergyHost& host) {
  if (g_SystemType >= 5) {
    host.ReloadSamplesForChart();
  } else if (g_SystemType == 3) {
    host.ReloadTimeSeries();
  }
}

// The sigmas follow the new counts: a background from a *.sig file no longer matches and goes, one
// taken from samples is taken again from the same samples (not for a ratio, which has none).
// True when the sigmas were cleared.
bool RefreshSigmas(ChartEnergyHost& host) {
  if (g_SigmaShown != 1 || g_GammaSigmaActive != 1) return false;
  const bool fromFile = g_BackgroundFromFile == 1;
  RederiveBackgroundForEnergyWindows();
  if (fromFile) return true;
  if (g_SigmaShown != 1) return false;
  host.RecomputeSigmas();
  if (!EnergyRatioMode()) host.DrawStatusNote(kSigmasRecalculatedNote);
  return false;
}

int TruncChannel(double energy) {
  const double c = EnergyToChannel(energy);
  if (!std::isfinite(c)) return 0;
  return static_cast<int>(std::clamp(c, -2.0e9, 2.0e9));
}

}  // namespace

void RedrawWithTitle(int code, ChartEnergyHost& host) {
  ChartEnergyWindows& w = g_ChartEnergyWindows;
  switch (code) {
    case kEnergyOff:
      w.shown = w.norm_mode = 0;
      if (w.applied == 1) {
        w.applied = 0;
        if (g_WaterfallShown == 1) host.LeaveWaterfall();
        host.SetTitle(ChartWindowTitle());
        host.RedrawMainPlot();
        RereadChartData(host);
        host.Rescale();
        if (RefreshSigmas(host)) return;
      }
      if (g_Busy == 0) host.RedrawMainPlot();
      return;
    case kEnergyApplied:
      if (g_WaterfallShown == 1) host.LeaveWaterfall();
      host.SetTitle(ChartWindowTitle());
      if (g_Busy == 0) host.RedrawMainPlot();
      RereadChartData(host);
      if (w.shown == 1) host.ShowMainStatus(kWindowsShadedStatus);
      host.Rescale();
      RefreshSigmas(host);
      return;
    case kEnergyRedrawPlot: host.RedrawMainPlot(); return;
    case kEnergyStatusText: host.ShowMainStatus(w.status_text); return;
    case kEnergyUndoStep:
      if (g_Busy == 0) host.RecordUndoStep(kEnergyUndoStep);
      return;
    default: return;
  }
}

// ---- The re-read ------------------------------------------------------------------------------

void ConvertEnergyWindowsToChannels() {
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  const int count = std::max(g_PrimaryChannelCount, 0);
  if (w.shown == 1) {
    g_ChartSumChannelLow = TruncChannel(w.sum_low);
    g_ChartSumChannelEnd = TruncChannel(w.sum_high) + 1;
    g_ChartNormChannelLow = TruncChannel(w.norm_low);
    g_ChartNormChannelEnd = TruncChannel(w.norm_high) + 1;
  } else {
    g_ChartSumChannelLow = 0;
    g_ChartSumChannelEnd = count;
  }
  // A window reaching below channel 0 (a positive offset and a window from 0 keV) or past the
  // spectrum's end must not hand the readers channels the spectrum does not have.
  for (int* start : {&g_ChartSumChannelLow, &g_ChartNormChannelLow}) *start = std::clamp(*start, 0, count);
  for (int* end : {&g_ChartSumChannelEnd, &g_ChartNormChannelEnd}) *end = std::clamp(*end, 0, count);
}

int CallChartReader(ChartRereadReader reader, const ChartRereadRequest& r) {
  SpectrumReader s;
  const ShortReaderRequest brief{READER_READ_FOR_CHART, r.record, r.path, r.position};
  const ReaderRequest full{READER_READ_FOR_CHART, r.record, r.path, r.position, r.devicePath};
  switch (reader) {
    case ChartRereadReader::RsvBinary: return s.ReadRsvBinary(full);
    case ChartRereadReader::FlexSpecMobile: return s.ReadFlexSpecMobile(full);
    case ChartRereadReader::SpecPortalCsv: return s.ReadSpecPortalCsv(brief);
    case ChartRereadReader::SpecPortalRaytheon:
    case ChartRereadReader::SpecPortalThermo: {
      TextBufferReaderRequest text;
      text.mode = READER_READ_FOR_CHART;
      text.record = r.record;
      text.path = r.path;
      return reader == ChartRereadReader::SpecPortalThermo ? s.ReadN42Icd1SpecPortalThermo(text)
                                                           : s.ReadN42Icd1SpecPortalRaytheon(text);
    }
    case ChartRereadReader::MptBinary: return s.ReadMptBinary(brief);
    case ChartRereadReader::N42Icd1Portal: return s.ReadN42Icd1Portal(brief);
    case ChartRereadReader::Gr460Binary: return s.ReadGr460Binary(brief);
    case ChartRereadReader::AspDailyFile: return s.ReadAspDailyFile(full);
    case ChartRereadReader::N42v2011System: return s.ReadN42v2011System(full);
    case ChartRereadReader::N42RsiSpectrometer: return s.ReadN42RsiSpectrometer(brief);
    case ChartRereadReader::N42RsiMulti: return s.ReadN42RsiMulti(full);
  }
  return 0;
}

namespace {

using R = ChartRereadReader;

// The readers that re-read the whole file in one call, tested in this order.  The ICD1 ORTEC
// reader has no chart mode: its files never get here (the menu item stays grey for them).
struct WholeFileRow {
  const int* loadedBy;
  R reader;
  bool devicePath;
};
const WholeFileRow kWholeFileRows[] = {
    {&g_LoadedByRsvBinary, R::RsvBinary, true},
    {&g_LoadedByFlexSpecMobile, R::FlexSpecMobile, true},
    {&g_LoadedBySpecPortalCsv, R::SpecPortalCsv, false},
};

// The per-sample readers: every row whose test holds reads the sample.
struct SampleRow {
  bool (*holds)();
  R reader;
  bool position;
  bool devicePath;
};
const SampleRow kSampleRows[] = {
    {[] { return g_SystemType == 7; }, R::SpecPortalRaytheon, false, false},
    {[] { return g_SystemType == 9; }, R::SpecPortalThermo, false, false},
    {[] { return g_SystemType == 26; }, R::MptBinary, true, false},
    {[] { return g_LoadedByN42Icd1Portal == 1; }, R::N42Icd1Portal, true, false},
    {[] { return g_SystemType == 104; }, R::Gr460Binary, true, false},
    {[] { return g_LoadedByAspDailyFile == 1; }, R::AspDailyFile, true, true},
    {[] { return g_LoadedByN42v2011System == 1; }, R::N42v2011System, true, true},
    {[] { return g_LoadedByN42RsiSpectrometer == 1; }, R::N42RsiSpectrometer, true, false},
    {[] { return g_LoadedByN42RsiMulti == 1; }, R::N42RsiMulti, true, true},
};

void Report(const std::function<void(int)>& progress, int percent) {
  if (g_ProgressDialog != nullptr) g_ProgressDialog->SetProgress(percent);
  if (progress) progress(percent);
}

}  // namespace

void RereadSamplesForChart(const ChartReaderCall& call, const std::function<void(int)>& progress) {
  ConvertEnergyWindowsToChannels();
  if (g_SystemType >= 5) {
    if (g_ProgressDialog == nullptr) g_ProgressDialog = new CProgressBarDlg();
    g_ProgressDialog->SetCaption("Re-Loading Data ...");
    const auto whole = std::find_if(std::begin(kWholeFileRows), std::end(kWholeFileRows),
                                    [](const WholeFileRow& row) { return *row.loadedBy == 1; });
    if (whole != std::end(kWholeFileRows)) {
      ChartRereadRequest request;
      request.record = 1;
      // The spectroscopic-portal log is read from the file the main window shows.
      request.path = whole->reader == R::SpecPortalCsv ? std::string(g_CurrentFilePath) : g_ChartFilePath;
      request.position = g_RecordPositions.Get(1);
      if (whole->devicePath) request.devicePath = g_FileDevicePath;
      call(whole->reader, request);
    } else {
      const int n = std::clamp(g_ChartSampleCount, 0, kChartMaxSamples);
      int shown = 0;
      for (int s = 1; s <= n; ++s) {
        for (const SampleRow& row : kSampleRows) {
          if (!row.holds()) continue;
          ChartRereadRequest request;
          request.record = s;
          request.path = g_ChartFilePath;
          if (row.position) request.position = g_RecordPositions.Get(s);
          if (row.devicePath) request.devicePath = g_FileDevicePath;
          call(row.reader, request);
        }
        const int percent = static_cast<int>(static_cast<int64_t>(s) * 100 / n);
        if (percent > shown) {
          shown = percent;
          Report(progress, percent);
        }
      }
    }
  }
  CloseProgressWindow();
}
