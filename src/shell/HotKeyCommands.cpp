/*
 * Dispatches hot key ids through one switch: a case either runs its handler and breaks to the
 * shared return 0, or returns a menu command id without running anything. The functions after it
 * are thin forwards, two of which bring in a spectrum for comparison and one of which makes the
 * marker window through the upcall table.
 */
#include "app/KeyEdit.h"
#include "shell/UndoCommands.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/ChartLayoutWindows.h"
#include "writers/SaveDispatcher.h"
#include "calibration/CalibrationPage.h"
#include "peaks/PeakLabelSettings.h"
#include "peaks/RoiCommands.h"
#include "load/FileParameters.h"
#include "platform/Clock.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"
#include "plot/PlotView.h"
#include "second/ChannelPairs.h"
#include "second/NormalizeDialog.h"
#include "second/SecondSpectrum.h"
#include "shell/ShellUpcalls.h"
#include "load/LoadUpcalls.h"
#include "plot/PlotHost.h"

int RunHotKeyCommand(int id) {
  switch (id) {
    case 611: OnWaterfallHotKey(); break;
    case 401: OnOpenButton(); break;
    case 402: OnUndo(); break;
    case 403: OnRedo(); break;
    case 404: OnSaveAsChn(); break;
    case 405: OnSaveAsPcf(); break;
    case 406:
      // The same key opens and closes the peak-label window, and any flag value other than 1
      // counts as closed. Opening first resets g_PendingLabelValue, so no earlier value carries
      // over.
      if (g_LabelDialogOpen == 1) {
        g_LabelDialogOpen = 0;
        DestroyPeakLabelWindow();
      } else {
        g_PendingLabelValue = 0;
        OnLabelHighlightedPeak();
      }
      break;
    case 407: return kExitMenuCommand;
    case 408: ShowFileInfoWindows(); break;
    case 409: ToggleMarkerLine(); break;
    case 410: return kCopyGraphicsCommand;
    case 411: OnLoadSecondSpectrum(); break;
    case 412: OnCompareLibrarySpectrum(); break;
    case 413: return kHelpDocumentCommand;
    case 414: OnClearAllRois(); break;
    case 415: OnNormalizeSecond(); break;
    case 416: OnCopyPrimaryToSecond(); break;
    case 417: OnChannelEnergyToggle(); break;
    case 418: return kSaveGraphicsCommand;
    case 419: ClearDisplay(); break;
    case 501: ToggleAutoZoomOut(); break;
    case 503: OnTimeIntervalKey(platform::NowMs()); break;
    // An unknown id also ends in 0, so the caller cannot tell it from a key whose command ran.
    default: break;
  }
  return 0;
}

void OnLoadSecondSpectrum() { OnLoadSecondSpectrumCommand(); }
void OnCompareLibrarySpectrum() {
  LoadLibrarySpectrum();
  // The arrow keys step the primary's records again.
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

void MakeMarkerWindow() { Upcall(ShellUpcallTable().makeMarkerWindow, "MakeMarkerWindow"); }
