#include "shell/Upcalls.h"

#include <string>

#include "app/HotKeys.h"
#include "app/AppUpcalls.h"
#include "app/Undo.h"
#include "calibration/CalibrationUndoPart.h"
#include "calibration/CalibrationWindow.h"
#include "charts/ChartWindow.h"
#include "charts/ChartWindowUndoPart.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "load/ChartUndoPart.h"
#include "charts/ChartEnergyDialog.h"
#include "load/SecondUndoPart.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/RecordNavigation.h"
#include "shell/RecordStepCommand.h"
#include "readers/module/Module.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/GammaLineTable.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/NuclideUndoPart.h"
#include "nuclides/ResultsPanel.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/PeakUndoPart.h"
#include "plot/LineMarkers.h"
#include "plot/PlotEngine.h"
#include "plot/PlotInputInternal.h"
#include "plot/PlotMouse.h"
#include "plot/PlotPicture.h"
#include "load/DisplayedUndoPart.h"
#include "plot/PlotUndoPart.h"
#include "nuclides/DetectorModel.h"
#include "plot/PrintPage.h"
#include "readers/plugin/ReaderClient.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/MainWindowClose.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/OpenFileCommand.h"
#include "shell/MainCalibrationHandlers.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/ShellUndoPart.h"
#include "second/ChannelPairs.h"
#include "second/LibrarySpectrumFile.h"
#include "second/NormalizeDialog.h"
#include "second/SecondLoadFile.h"
#include "second/SecondSpectrum.h"
#include "second/SecondUpcalls.h"
#include "writers/WritersUpcalls.h"

namespace {

// The fillers that adapt a call of a library above the table's to the slot's form.  Every filler
// is a named function, so that the build's symbol tables tell which library defines it.

int KitReadRecord(QSR_File_Data* file, QSR_Record_Data* record, int number) {
  return QSR_Get_Record(file, record, number, 0, 0, 1);
}

bool DetectsDetectiveBinary(const std::string& path) {
  ReaderRequest request;
  request.mode = READER_DETECT;
  request.path = path;
  return g_SpectrumReader.DetectDetectiveBinary(request) == 1;
}

void DrawPlotAndRoiInfo() {
  const double draw[] = {APLOT_DRAW};
  AplotCommand(draw);
  const double info[] = {APLOT_DRAW_ROI_INFO};
  AplotCommand(info);
  ShowPlot();
}

void LayoutPlotPeakLabels() {
  const double command[] = {APLOT_LAYOUT_PEAK_LABELS};
  AplotCommand(command);
}

}  // namespace

void InstallUpcalls() {
  // The loader: the display commands, the chart and layout windows, the second spectrum, the batch
  // engine, and the readers that live above it.
  LoadUpcalls& load = LoadUpcallTable();
  load.clearDisplay = &ClearDisplay;
  InstallCountRateChartCalls();
  load.energyDialogTexts = &OpenEnergyDialogTexts;
  load.restoreThroughEnergyDialog = &RestoreEnergyStepThroughDialog;
  InstallChartLayoutCalls();
  InstallDetectorLayoutCalls();
  // The loader sits below the batch engine and the open-file command.
  load.runBatch = &StartBatchRun;
  load.openFile = &OpenRequestedFile;
  SecondUpcallTable().openFile = &OpenRequestedFile;
  WritersUpcallTable().openFileAt = &OpenFileAt;
  load.loadSecondSpectrum = &RunLoadSecondSpectrum;
  load.loadLibrarySpectrum = &RunLoadLibrarySpectrum;
  // The open-file completion and the batch engine step records from below the shell.
  load.followRecordStep = &ReactToRecordStep;
  // Records of a file a built-in kit reader loaded are read through the displayed pair.
  load.kitRead = &KitReadRecord;
  load.kitLoad = &QSR_Load_File;
  load.kitFreeFile = &QSR_Free_File;
  load.kitFreeRecord = &QSR_Free_Record;
  load.kitFile = &g_QsrFile;
  load.kitRecord = &g_QsrRecord;
  load.moduleRequest = &ProcessSpectrumRecordRequest;
  load.isDetectiveFile = &DetectsDetectiveBinary;

  // The chart's step of the main window is the main window's own ">" command.
  ChartsUpcallTable().showMainWindowRecord = &OnNextRecord;

  AppUpcalls& app = AppUpcallTable();
  app.clearSecondSpectrum = &ClearSecondSpectrumNow;
  app.drawResultsPanel = &nuclides::DrawResultsPanelCall;

  InstallMainCalibrationHandlers();
  InstallCalibrationPageCommands();

  PlotUpcalls& plot = PlotInput();
  plot.showNormalizeFactor = &ShowFactorInNormalizeDialog;
  // A pick on the plot fills the energy search page's fields.
  plot.refreshEnergySearchPage = &UpdateEnergySearchPage;
  // A drag on the plot sets the open energy dialog's windows.
  // The plot draws library lines with the identification's efficiency.
  plot.detectorEfficiency = &nuclides::DetectorEfficiencyAt;

  // The nuclide pages switch the main window's marker line off when they clear their lines.
  NuclidesUpcalls& nuclidePages = NuclidesUpcallTable();
  nuclidePages.switchOffMarkerLine = &ToggleMarkerLine;
  // The peak driver's gamma-line table scan reads the built-in table.
  g_GammaLineView = nuclides::PeakGammaLineView();

  // The peaks library's view of the plot, which sits above it.
  PeaksUpcalls& peaks = PeaksUpcallTable();
  peaks.redrawPlot = &RedrawPlot;
  peaks.showPlotStatusText = &ShowPlotStatusText;
  peaks.redrawPlotWithAxes = &RedrawPlotWithAxes;
  peaks.relinkLabelsToFit = &plotinput::RelinkLabelsToFit;
  peaks.alignLinesToFit = &plotinput::AlignLinesToFit;
  peaks.drawPlotWithRoiInfo = &DrawPlotAndRoiInfo;
  peaks.layoutPeakLabels = &LayoutPlotPeakLabels;
  peaks.updatePlotLineMarkers = &UpdatePlotLineMarkers;
  // After a search the plot shows its own mode's cursor again.
  peaks.restorePlotCursor = &plotinput::ShowModeCursor;

  InstallUndoParts();
}

void InstallUndoParts() {
  RegisterUndoPart(kUndoPartPlot, PlotUndoPart());
  RegisterUndoPart(kUndoPartShell, ShellUndoPart());
  RegisterUndoPart(kUndoPartCalibration, CalibrationUndoPart());
  RegisterUndoPart(kUndoPartPeaks, PeakUndoPart());
  RegisterUndoPart(kUndoPartNuclides, NuclideUndoPart());
  RegisterUndoPart(kUndoPartDisplayed, DisplayedUndoPart());
  RegisterUndoPart(kUndoPartSecond, SecondUndoPart());
  RegisterUndoPart(kUndoPartChart, ChartUndoPart());
  RegisterUndoPart(kUndoPartChartWindow, ChartWindowUndoPart());
}

void RemoveUndoParts() {
  for (int id = 0; id < kUndoPartCount; ++id) RegisterUndoPart(static_cast<UndoPartId>(id), UndoPart{});
}

void RemoveUpcalls() {
  ForEachUpcallTable([](auto& table) {
    table.ForEachSlot([](const char*, auto& slot, UpcallOwner owner) {
      if (owner == UpcallOwner::kStartup) slot = nullptr;
    });
  });
  LoadUpcallTable().kitFile = nullptr;
  LoadUpcallTable().kitRecord = nullptr;
  RemoveUndoParts();
}
