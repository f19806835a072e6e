// The main window's ROI menu: clearing ROIs and labels, the fit display switch, the results
// window, the ROI settings file and the label window.  The commands are logic (peaks/); this file
// builds the menu and backs the results window's up-calls with the Qt window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>

#include "app/AppUpcalls.h"
#include "app/StartupConfig.h"
#include "app/ui/CVantorelDlg.h"
#include "app/ui/MainTabPage.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/PeakLabelSettings.h"
#include "peaks/SumPeakTool.h"
#include "peaks/RoiCommands.h"
#include "peaks/RoiFile.h"
#include "peaks/RoiResults.h"
#include "peaks/ui/CPeakLabel2Dlg.h"
#include "peaks/ui/CROI_ResultsDlg.h"
#include "peaks/ui/CSumPeakDlg.h"
#include "peaks/ui/CZPlotDlg.h"
#include "platform/qt/QtConvert.h"

void CVantorelDlg::AddRoiCommands(QMenu* help) {
  auto* menu = new QMenu(tr("&ROI"), menuBar_);
  menuBar_->insertMenu(help->menuAction(), menu);
  auto add = [this, menu](int id, const char* text, std::function<void()> handler) {
    return AddCommand(menu, id, text, std::move(handler));
  };
  add(32829, "Clear All ROI Markings            \tCtrl+E", [] { OnClearAllRois(); });
  add(32844, "Clear All Labels", [] { OnClearAllLabels(); });
  menu->addSeparator();
  add(32832, "Peak Fit Analysis  (On / Off)", [] { OnTogglePeakFit(); });
  CheckCommand(32832, g_ShowPeakFit == 1);
  add(32834, "Display/Save All ROI Data", [] { OnShowRoiResults(); });
  menu->addSeparator();
  add(32839, "Save ROI Settings to File", [] { OnSaveRoiSettings(); });
  add(32840, "Load ROI Settings from File", [] { OnLoadRoiSettings(); });
  menu->addSeparator();
  add(32841, "Label Highlighted Peak\tCtrl+P", [] { OnLabelHighlightedPeak(); });
  menu->addSeparator();
  add(sum_tool::kCommand, "Sum Peak / Escape Peak Tool", [] { OnSumPeakTool(); });

  QPointer<CVantorelDlg> window(this);
  PeaksUpcallTable().openRoiResults = [window] { CROI_ResultsDlg::Open(window); };
  PeaksUpcallTable().closeRoiResults = [] { CROI_ResultsDlg::CloseOpen(); };
  PeaksUpcallTable().showLabelWindow = [window] { CPeakLabel2Dlg::Show(window); };
  PeaksUpcallTable().openSumPeakTool = [window] { CSumPeakDlg::Open(window); };
  // The FWHM plot belongs to the calibration page.
  PeaksUpcallTable().openFwhmPlotWindow = [window] {
    QWidget* owner = OpenMainTabPages().Page(3);
    CZPlotDlg::Open(owner != nullptr ? owner->window() : window.data());
  };
  PeaksUpcallTable().closeFwhmPlotWindow = [] { CZPlotDlg::CloseOpen(); };
  AppUpcallTable().enableRoiResultsUpdate = [] {
    if (CROI_ResultsDlg* open = CROI_ResultsDlg::Current()) open->ArmUpdate();
  };
}
