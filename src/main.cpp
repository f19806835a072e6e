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
  std::vector<std::string> arguments;
  auto app = platform::qt::InitApplication(argc, argv, arguments);
  platform::qt::InstallStartupProbe();
  SetCommandLineArguments(std::move(arguments));
  InstallUpcalls();
  InstallDialogRunners();
  {
    // The inner block destroys the dialog before the temporary copies are removed, so its
    // destructor has finished by then. The application object is declared outside the block
    // because Qt widgets must not outlive it.
    CVantorelDlg dialog;
    dialog.show();
    dialog.exec();
  }
  RemoveTemporaryCopiesAtExit();
  return 0;
}
