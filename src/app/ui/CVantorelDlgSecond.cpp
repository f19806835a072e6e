// The main window's second-spectrum panel ("Load  Second/Back  Spectrum") and menu items: what each
// does is the second spectrum's logic (second/SecondSpectrum.h); this file routes the events.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/AppUpcalls.h"
#include "app/ui/CVantorelDlg.h"
#include "load/LoadCompletion.h"
#include "load/LoadUpcalls.h"
#include "second/ChannelPairs.h"
#include "second/NormalizeDialog.h"
#include "second/SecondLoadFile.h"
#include "second/SecondSpectrum.h"
#include "second/SecondUpcalls.h"
#include "second/SpectrumArithmetic.h"
#include "second/ui/CNormalizeMult.h"
#include "second/ui/CSubtractDlg.h"
#include "second/ui/CSumDlg.h"
#include "shell/LibraryFileCommands.h"
#include "shell/KeysAndToggles.h"

// Inserting before Help's own action puts this menu directly left of Help, so menus added in this
// way line up in the order of their calls. Each entry's handler calls a free function and captures
// nothing, so it holds no pointer to the window.
void CVantorelDlg::AddSecondSpectrumCommands(QMenu* help) {
  auto* library = new QMenu(tr("Spectrum &Library"), menuBar_);
  menuBar_->insertMenu(help->menuAction(), library);
  AddCommand(library, second_ids::kLoadCommand, "Load Second Spectrum (Background)\tCtrl+B",
             [] { OnLoadSecondSpectrumCommand(); });
  AddCommand(library, second_ids::kClearCommand, "Clear Second Spectrum", [] { ClearSecondSpectrum(); });
  AddCommand(library, kCompareLibraryCommand, "Compare Spectrum from VantorelLib         \tCtrl+L",
             [] { OnCompareLibrarySpectrum(); });
  AddCommand(library, kSaveLibraryFileCommand, "Save as Spectrum VantorelLib File", [] { OnSaveAsLibrarySpectrum(); });
  library->addSeparator();
  AddCommand(library, second_ids::kNormalizeCommand, "Normalize Second Spectrum                     \tCtrl-N",
             [] { OnNormalizeSecond(); });
  AddCommand(library, second_ids::kAddCommand, "Add Second Spectrum to Primary Spectrum", [] { OnAddSecondSpectrum(); });
  AddCommand(library, second_ids::kSubtractCommand, "Subtract Second Spectrum", [] { OnSubtractSecondSpectrum(); });
  AddCommand(library, second_ids::kCopyPrimaryCommand, "Copy Primary Spectrum to Second Spectrum   \tCtrl+D",
             [] { OnCopyPrimaryToSecond(); });
  AddCommand(library, second_ids::kDoubleBinCommand, "Double Bin Data (Combine every two channels)", [] { OnDoubleBin(); });
}

// Maps the panel's button ids to plain functions and then fills the slots through which the logic
// opens dialogs over this window. The buttons must already exist, since an id that yields no push
// button is skipped and its action stays unconnected.
void CVantorelDlg::SetupSecondSpectrumControls() {
  struct Route {
    int id;
    void (*action)();
  };
  static constexpr Route kRoutes[] = {
      {second_ids::kAnyFileButton, &RunLoadSecondSpectrum},
      {second_ids::kClearButton, &ClearSecondSpectrum},
      {second_ids::kLibraryButton, &LoadLibrarySpectrum},
      {second_ids::kPreviousButton, &OnPreviousSecondRecord},
      {second_ids::kNextButton, &OnNextSecondRecord},
  };
  for (const Route& route : kRoutes) {
    if (auto* button = qobject_cast<QPushButton*>(Control(route.id))) {
      // With the window as context object, Qt drops the connection when either the button or the
      // window is destroyed.
      connect(button, &QPushButton::clicked, this, route.action);
    }
  }
  // The slots filled from here on capture the window pointer, so they must be emptied by
  // TeardownSecondSpectrumControls before the window goes; a later call would reach a destroyed
  // parent.
  SecondUpcalls& second = SecondUpcallTable();
  second.openNormalizeDialog = [this] { CNormalizeMult::Open(this); };
  second.runSubtractDialog = [this] { return CSubtractDlg::Run(this); };
  LoadUpcallTable().runSampleSumDialog = [this] { CSumDlg::Run(this); };
}

// Undoes the slot filling of SetupSecondSpectrumControls. The second spectrum's table is reset as
// a whole, including slots filled elsewhere, while the load table loses just the one slot set
// here.
void CVantorelDlg::TeardownSecondSpectrumControls() {
  CloseNormalizeDialogNow();
  SecondUpcallTable() = SecondUpcalls{};
  LoadUpcallTable().runSampleSumDialog = nullptr;
}
