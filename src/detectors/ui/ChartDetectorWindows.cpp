/*
 * Connects the chart to its detector windows through function slots in the shared upcall table.
 * The two slots that show or toggle a window look up the chart window when they are called, so
 * they can be filled before a chart is open. Refresh and mask do nothing without an open channel
 * window.
 */
#include "detectors/ui/ChartDetectorWindows.h"

#include <QWidget>

#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "detectors/ui/CLMXDisplayDlg.h"
#include "detectors/ui/CNeut_Detectors.h"

namespace {

// The chart window the detector windows belong to and are placed beside.
QWidget* ChartWindowWidget() { return dynamic_cast<QWidget*>(ChartsUpcallTable().chartWindow); }

}  // namespace

void FillChartDetectorWindowSlots() {
  ChartsUpcalls& table = ChartsUpcallTable();
  table.showQeltTotals = [] { CNeut_Detectors::ShowModal(ChartWindowWidget()); };
  table.toggleChannelLayout = [] { CLMXDisplayDlg::Toggle(ChartWindowWidget()); };
  table.refreshChannelLayout = [] {
    if (CLMXDisplayDlg* open = CLMXDisplayDlg::Current()) open->RefreshValues();
  };
  table.maskChannelLayout = [] {
    if (CLMXDisplayDlg* open = CLMXDisplayDlg::Current()) open->ApplyChannelMask();
  };
  table.closeChannelLayout = [] { CLMXDisplayDlg::CloseCurrent(); };
}

void EmptyChartDetectorWindowSlots() {
  ChartsUpcalls& table = ChartsUpcallTable();
  // Clears the same five slots; an emptied std::function tests false, and calling it throws
  // std::bad_function_call.
  for (std::function<void()>* slot : {&table.showQeltTotals, &table.toggleChannelLayout, &table.refreshChannelLayout,
                                      &table.maskChannelLayout, &table.closeChannelLayout}) {
    *slot = nullptr;
  }
}
