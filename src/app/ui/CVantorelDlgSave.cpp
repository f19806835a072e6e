// The File menu's seven save commands, one per layout; Ctrl+S and Ctrl+G reach the CHN and PCF
// saves through the hot keys.
#include <QMenu>

#include "app/ui/CVantorelDlg.h"
#include "writers/SaveDispatcher.h"
#include "writers/WritersUpcalls.h"
#include "writers/ui/CSaveTitleDlg.h"

namespace {

struct SaveCommand {
  int id;
  const char* text;
  int format;
};

constexpr SaveCommand kSaveCommands[] = {
    {32780, "Save as Integer &CHN  (*.CHN)                 \tCtrl+S", kSaveChn},
    {32781, "Save as &IAEA  (*.SPE)", kSaveSpe},
    {32779, "Save as &TALMIR  (*.PCF)         \tCtrl+G", kSavePcf},
    {32809, "Save as N42.42 v.2012 (*.N42)", kSaveN42},
    {32811, "Save as &identiFINDER (*.SPC)", kSaveSpc},
    {32813, "Save as &Text File (*.TXT)", kSaveText},
    {32900, "Save as CS&V File (*.CSV)", kSaveCsv},
};

}  // namespace

void CVantorelDlg::AddSaveCommands(QMenu* file) {
  for (const SaveCommand& command : kSaveCommands) {
    const int format = command.format;
    AddCommand(file, command.id, command.text, [format] { SaveSpectrumAs(format); });
  }
  file->addSeparator();
  // The PCF save asks its title through this window while it is open.
  WritersUpcallTable().askPcfTitle = &AskPcfTitle;
}
