// The main window's plot-picture commands: copy to the clipboard (menu 32825, button 1047, hot
// key 410), save to a picture file (menu 32861, hot key 418) and print (menu 57607, button 1034)
// (what the picture and the printed page say of the loaded file: plot/PictureSources.h).
#include <QMenu>
#include <QPushButton>
#include <cstring>

#include "app/ui/CVantorelDlg.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "plot/PictureFile.h"
#include "plot/PlotPicture.h"
#include "plot/PrintPage.h"

namespace {

constexpr int kCopyToClipboardCommand = 32825;
constexpr int kCopyToFileCommand = 32861;
constexpr int kPrintPageCommand = 57607;
constexpr int kCopyButtonId = 1047;

std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

void CVantorelDlg::OnCopyToFile() {
  ::SaveGraphicsToFile(Bounded(g_DisplayedFileName, sizeof g_DisplayedFileName));
}

void CVantorelDlg::OnFilePrint() {
  ::PrintSpectrumPage();
  if (g_SpectrumLoaded == 1) FocusPlotKeys();
}

void CVantorelDlg::AddPictureCommands(QMenu* file) {
  AddCommand(file, kCopyToClipboardCommand, "Copy Graphics to &ClipBoard      \tCtrl+C", [] { ::CopyPlotGraphics(); });
  AddCommand(file, kCopyToFileCommand, "Copy Graphics to &File ( jpg, bmp,...)   \tCtrl+J",
             &CVantorelDlg::OnCopyToFile);
  AddCommand(file, kPrintPageCommand, "&Print     ", &CVantorelDlg::OnFilePrint);
}

void CVantorelDlg::SetupPicture() {
  if (auto* copy = qobject_cast<QPushButton*>(Control(kCopyButtonId))) {
    connect(copy, &QPushButton::clicked, this, [copy] {
      copy->setChecked(false);
      ::CopyPlotGraphics();
    });
  }
}

void CVantorelDlg::TeardownPicture() {
  g_PictureCanvas.reset();
}
