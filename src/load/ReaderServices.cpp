// The loader's answers to the services the reader kit declares (load/SpectrumReader.h).
#include "app/MainLayout.h"
#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
#include "load/LoadUpcalls.h"
#include "load/RecordInstall.h"
#include "load/SpectrumReader.h"
#include "peaks/PeakAnalysis.h"
#include "plot/PlotEngine.h"

namespace {

int AskDataSetInDialog() {
  UpdateDialogCentre();
  RunPromptDialog(PromptDialog::DataSet);
  RedrawPlotWithAxes();
  return g_DataSetChoice;
}

// The one-region fit with one peak and one region record and a cleared two-value summary.
int FitRegionWithPeakAnalysis(std::span<const double> params, std::span<const double> counts, RegionFit& fit) {
  std::string labels[2];
  double summary[2] = {};
  SearchPeak peak;
  SearchRegion region;
  const int status = RunPeakAnalysis(3, params, counts, labels, summary, {&peak, 1}, {&region, 1});
  fit.centroid = peak.centroid;
  fit.area = peak.area;
  return status;
}

}  // namespace

ReaderServices& InstalledReaderServices() {
  static ReaderServices services = {
      .installRecord = AcceptReadResult,
      .installSummedRecord = InstallSummedReadRecord,
      .askDataSet = AskDataSetInDialog,
      .centreDialogs = UpdateDialogCentre,
      .redraw = RedrawPlotWithAxes,
      .systemErrorBox = ShowSystemErrorBox,
      .fitRegion = FitRegionWithPeakAnalysis,
  };
  return services;
}

void InstallReadRecord(int slot) {
  if (auto install = InstalledReaderServices().installRecord) install(slot);
}

void InstallSummedRecord(const SummedRecordInstall& record) {
  if (auto install = InstalledReaderServices().installSummedRecord) install(record);
}

int AskDataSetChoice() {
  auto ask = InstalledReaderServices().askDataSet;
  return ask != nullptr ? ask() : 0;
}

void CentreDialogs() {
  if (auto centre = InstalledReaderServices().centreDialogs) centre();
}

void RedrawAfterQuestion() {
  if (auto redraw = InstalledReaderServices().redraw) redraw();
}

void ShowReaderSystemError(int code, const std::string& caption, const std::string& path) {
  if (auto box = InstalledReaderServices().systemErrorBox) box(code, caption, path);
}

int FitPeakRegion(std::span<const double> params, std::span<const double> counts, RegionFit& fit) {
  auto fitter = InstalledReaderServices().fitRegion;
  return fitter != nullptr ? fitter(params, counts, fit) : -1;
}
