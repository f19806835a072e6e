// The main window's side of working the plot: its mouse events, the three scroll bars beside it
// and the services the plot's input needs of the program.

#include <QScrollBar>

#include "app/ui/CVantorelDlg.h"
#include "plot/ui/PlotSurface.h"

void CVantorelDlg::ConnectPlotInput() {
  new PlotInputRouter(plotArea_);
  InstallPlotUpcalls(plotArea_);
  ConnectPlotScrollBars(qobject_cast<QScrollBar*>(Control(1035)), qobject_cast<QScrollBar*>(Control(1036)),
                        qobject_cast<QScrollBar*>(Control(1037)));
}
