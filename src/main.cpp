// Vantorel: opens the main window and runs it until it closes.
#include <QApplication>

#include "shell/CommandLine.h"
#include "shell/MainWindowClose.h"
#include "shell/Upcalls.h"
#include "app/ui/CVantorelDlg.h"
#include "app/ui/DialogRunners.h"
#include "platform/Paths.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/StartupProbe.h"

int main(int argc, char** argv) {
  platform::RememberStartFolder();
  auto app = platform::qt::InitApplication(argc, argv);
  platform::qt::InstallStartupProbe();
  SetCommandLineArguments(std::vector<std::string>(argv, argv + argc));
  InstallUpcalls();
  InstallDialogRunners();
  {
    CVantorelDlg dialog;
    dialog.show();
    dialog.exec();
  }
  RemoveTemporaryCopiesAtExit();
  return 0;
}
