// The loader's answers to the services the reader kit declares (load/SpectrumReader.h): direct
// calls of its own code, each of which a test may replace through ReaderServiceSeam().
#include "app/MainLayout.h"
#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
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

ReaderServices& ReaderServiceSeam() {
  static ReaderServices replaced;
  return replaced;
}

void InstallReadRecord(int slot) {
  if (auto install = ReaderServiceSeam().installRecord) return install(slot);
  AcceptReadResult(slot);
}

void InstallSummedRecord(const SummedRecordInstall& record) {
  if (auto install = ReaderServiceSeam().installSummedRecord) return install(record);
  InstallSummedReadRecord(record);
}

int AskDataSetChoice() {
  if (auto ask = ReaderServiceSeam().askDataSet) return ask();
  return AskDataSetInDialog();
}

void CentreDialogs() {
  if (auto centre = ReaderServiceSeam().centreDialogs) return centre();
  UpdateDialogCentre();
}

void RedrawAfterQuestion() {
  if (auto redraw = ReaderServiceSeam().redraw) return redraw();
  RedrawPlotWithAxes();
}

void ShowReaderSystemError(int code, const std::string& caption, const std::string& path) {
  if (auto box = ReaderServiceSeam().systemErrorBox) return box(code, caption, path);
  ShowSystemErrorBox(code, caption, path);
}

int FitPeakRegion(std::span<const double> params, std::span<const double> counts, RegionFit& fit) {
  if (auto fitter = ReaderServiceSeam().fitRegion) return fitter(params, counts, fit);
  return FitRegionWithPeakAnalysis(params, counts, fit);
}
