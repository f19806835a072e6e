#include "shell/Upcalls.h"

#include <string>

#include "app/HotKeys.h"
#include "app/Undo.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationWindow.h"
#include "load/StandInServices.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/RecordNavigation.h"
#include "plot/PlotMouse.h"
#include "plot/PlotPicture.h"
#include "plot/PlotUndoPart.h"
#include "plot/PrintPage.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/MainWindowClose.h"
#include "shell/MainCalibrationHandlers.h"
#include "shell/PictureSources.h"
#include "shell/PluginKitRecords.h"
#include "shell/RemainingCommands.h"
#include "writers/Batch.h"

void InstallUpcalls() {
  SetDisplayCommandHandlers(&ClearDisplay, &ToggleMarkerLine);
  SetCountRateChartOpener(&OpenCountRateChartWindows);
  // The loader sits below the batch engine.
  SetBatchRunner(&RunBatchOperation);
  SetHotKeysRegisteredObserver(&ClearShellDocumentFlag);

  SetCalibrationWindowServices(MainCalibrationServices());
  InstallCalibrationPageActions(&CalibrationPageCommandActions());

  PlotInputServices& plot = PlotInput();
  plot.readInProgress = [] { return g_ReadInProgress == 1; };
  plot.devicePath = [] { return g_FileDevicePath; };
  plot.displayedFileName = [] { return std::string(g_DisplayedFileName); };
  plot.eraseHighlightedRoi = [] { EraseHighlightedRoi(); };
  SetPictureFileInfoSource(&CurrentPictureFileInfo);
  SetPrintPageInputsSource(&CurrentPrintPageInputs);

  // Records of a file a plug-in kit reader loaded are read through the shell's kit records.
  RecordSources sources = CurrentRecordSources();
  sources.kitFile = &g_QsrFile;
  sources.kitRecord = &g_QsrRecord;
  SetRecordSources(sources);

  // The owners' parts of an undo step.
  RegisterUndoPart(kUndoPartPlot, PlotUndoPart());
}

void RemoveUpcalls() {
  SetDisplayCommandHandlers(nullptr, nullptr);
  SetCountRateChartOpener(nullptr);
  SetBatchRunner(nullptr);
  SetHotKeysRegisteredObserver(nullptr);
  SetCalibrationWindowServices(CalibrationWindowServices{});
  InstallCalibrationPageActions(nullptr);
  PlotInputServices& plot = PlotInput();
  plot.readInProgress = nullptr;
  plot.devicePath = nullptr;
  plot.displayedFileName = nullptr;
  plot.eraseHighlightedRoi = nullptr;
  SetPictureFileInfoSource(nullptr);
  SetPrintPageInputsSource(nullptr);
  RecordSources sources = CurrentRecordSources();
  sources.kitFile = nullptr;  // back to the loader's own
  sources.kitRecord = nullptr;
  SetRecordSources(sources);
  RegisterUndoPart(kUndoPartPlot, UndoPart{});
}
