#include "shell/Upcalls.h"

#include <string>

#include "app/HotKeys.h"
#include "app/AppUpcalls.h"
#include "app/Undo.h"
#include "calibration/CalibrationUndoPart.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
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
#include "readers/module/Module.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/GammaLineTable.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/NuclideUndoPart.h"
#include "nuclides/ResultsPanel.h"
#include "app/MainState.h"
#include "platform/Timers.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/PeakFinderPage.h"
#include "peaks/PeakLabelSettings.h"
#include "peaks/PeakUndoPart.h"
#include "peaks/SumPeakTool.h"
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
#include "shell/MainCalibrationHandlers.h"
#include "shell/PictureSources.h"
#include "shell/RemainingCommands.h"
#include "shell/ShellUndoPart.h"
#include "second/ChannelPairs.h"
#include "second/LibrarySpectrumFile.h"
#include "second/NormalizeDialog.h"
#include "second/SecondLoadFile.h"
#include "second/SecondSpectrum.h"
#include "second/SpectrumArithmetic.h"
#include "writers/Batch.h"
#include "writers/WritersUpcalls.h"

void InstallUpcalls() {
  // The loader: the display commands, the chart and layout windows, the second spectrum, the batch
  // engine, and the readers that live above it.
  LoadUpcalls& load = LoadUpcallTable();
  load.clearDisplay = &ClearDisplay;
  load.toggleMarkerLine = &ToggleMarkerLine;
  load.toggleHistogram = &OnHistogramDisplay;
  load.openCountRateChart = &OpenCountRateChartWindows;
  InstallCountRateChartCalls();
  load.refreshWaterfallAxisCaption = &WaterfallAxisFollows;
  load.energyDialogTexts = &OpenEnergyDialogTexts;
  load.restoreThroughEnergyDialog = &RestoreEnergyStepThroughDialog;
  InstallChartLayoutCalls();
  InstallDetectorLayoutCalls();
  // The loader sits below the batch engine.
  load.runBatch = &RunBatchOperation;
  load.loadSecondSpectrumFile = &ReadSecondSpectrumRecord;
  load.loadSecondSpectrum = &RunLoadSecondSpectrum;
  load.loadLibrarySpectrum = &RunLoadLibrarySpectrum;
  load.rebinPrimaryByPairs = &RebinPrimaryByPairsNow;
  load.closeNormalizeDialog = &CloseNormalizeDialogNow;
  // Records of a file a built-in kit reader loaded are read through the displayed pair.
  load.kitRead = [](QSR_File_Data* f, QSR_Record_Data* r, int n) { return QSR_Get_Record(f, r, n, 0, 0, 1); };
  load.kitLoad = [](QSR_File_Data* f, const char* path, int flags) { return QSR_Load_File(f, path, flags); };
  load.kitFreeFile = [](QSR_File_Data* f) { return QSR_Free_File(f); };
  load.kitFreeRecord = [](QSR_Record_Data* r) { return QSR_Free_Record(r); };
  load.kitFile = &g_QsrFile;
  load.kitRecord = &g_QsrRecord;
  load.moduleRequest = &ProcessSpectrumRecordRequest;
  load.isDetectiveFile = [](const std::string& path) {
    ReaderRequest request;
    request.mode = READER_DETECT;
    request.path = path;
    return g_SpectrumReader.DetectDetectiveBinary(request) == 1;
  };

  ChartsUpcallTable().showMainWindowRecord = &OnNextRecord;
  WritersUpcallTable().subtractSecond = &SubtractSecondFromPrimary;

  AppUpcalls& app = AppUpcallTable();
  app.clearSecondSpectrum = &ClearSecondSpectrumNow;
  app.hotKeysRegistered = &ClearShellDocumentFlag;
  app.drawResultsPanel = &nuclides::DrawResultsPanelCall;
  app.clearResults = &nuclides::ClearResultOverlay;
  app.drawPeakHeightAdjustLabel = &nuclides::DrawHeightLabelCall;

  InstallMainCalibrationHandlers();
  InstallCalibrationPageCommands();

  PlotUpcalls& plot = PlotInput();
  plot.readInProgress = [] { return g_ReadInProgress == 1; };
  plot.showNormalizeFactor = &ShowFactorInNormalizeDialog;
  plot.devicePath = [] { return g_FileDevicePath; };
  plot.displayedFileName = [] { return std::string(g_DisplayedFileName); };
  plot.eraseHighlightedRoi = [] { EraseHighlightedRoi(); };
  // The peak-label window sits above the plot, so the plot's right click reaches it through here.
  plot.labelHighlightedPeak = [] { OnLabelHighlightedPeak(); };
  // A pick on the plot fills the energy search page's fields.
  plot.refreshEnergySearchPage = [] { UpdateEnergySearchPage(); };
  // A drag on the plot sets the open energy dialog's windows.
  plot.openEnergyDialog = &OpenEnergyDialog;
  // The plot draws library lines with the identification's efficiency.
  plot.detectorEfficiency = &nuclides::DetectorEfficiencyAt;
  plot.pictureFileInfo = &CurrentPictureFileInfo;
  plot.printPageInputs = &CurrentPrintPageInputs;

  // The nuclide pages switch the main window's marker line off when they clear their lines.
  NuclidesUpcalls& nuclidePages = NuclidesUpcallTable();
  nuclidePages.switchOffMarkerLine = [] { ToggleMarkerLine(); };
  nuclidePages.refillSumPeakTool = [] { RefillSumToolResults(); };
  // Blinking result rows run on the main window's timers.
  nuclidePages.startBlinkTimer = [] {
    if (platform::WindowTimers* timers = MainWindowTimers()) timers->SetTimer(kResultBlinkTimerId, kResultBlinkMs);
  };
  nuclidePages.stopBlinkTimer = [] {
    if (platform::WindowTimers* timers = MainWindowTimers()) timers->KillTimer(kResultBlinkTimerId);
  };
  // The peak driver's gamma-line table scan reads the built-in table.
  g_GammaLineView = nuclides::PeakGammaLineView();

  // The peaks library's view of the plot, the peak-finder page and the calibration page's
  // threshold widgets.
  PeaksUpcalls& peaks = PeaksUpcallTable();
  peaks.redrawPlot = [] { RedrawPlot(); };
  peaks.showPlotStatusText = [](const std::string& text) { ShowPlotStatusText(text); };
  peaks.redrawPlotWithAxes = [] { RedrawPlotWithAxes(); };
  peaks.clearFinderPageTime = [] { ClearFinderPageTime(); };
  // Opening the peak-label window drops the plot's selected calibration line.
  peaks.clearSelectedCalibLine = [] { g_HighlightedMarker = -1; };
  peaks.relinkLabelsToFit = [] { plotinput::RelinkLabelsToFit(); };
  peaks.alignLinesToFit = [] { plotinput::AlignLinesToFit(); };
  peaks.drawPlotWithRoiInfo = [] {
    const double draw[] = {APLOT_DRAW};
    AplotCommand(draw);
    const double info[] = {APLOT_DRAW_ROI_INFO};
    AplotCommand(info);
    ShowPlot();
  };
  peaks.layoutPeakLabels = [] {
    const double command[] = {APLOT_LAYOUT_PEAK_LABELS};
    AplotCommand(command);
  };
  peaks.updatePlotLineMarkers = [] { UpdatePlotLineMarkers(); };
  // After a search the plot shows its own mode's cursor again.
  peaks.restorePlotCursor = [] { plotinput::SetCursor(g_PlotCursor); };
  peaks.setThresholdSlider = [](int position) {
    g_CalibrationPage.updatingGuard = 1;
    PageView().SetSliderPosition(position);
    g_CalibrationPage.sliderLast = position;
    g_CalibrationPage.updatingGuard = 0;
  };
  peaks.refreshCalibrationPage = [] { PageView().SetControlText(calib_page::kThresholdEdit, g_CalibrationPage.thresholdText); };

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
