// Saving the displayed spectrum from the File menu: one command per layout, a common part (the
// checks, the save dialog and the replace-or-append question), then the layout that the typed
// extension names fills the read result from the display, re-binning where the layout cannot
// carry the calibration, and calls its writer.
#pragma once

#include <string>
#include <vector>

#include "platform/HostServices.h"

enum SaveFormat : int {
  kSaveChn = 1,
  kSaveSpe = 2,
  kSavePcf = 3,
  kSaveN42 = 5,
  kSaveSpc = 6,
  kSaveText = 7,
  kSaveCsv = 8,
};

// The save dialog of a format: its title, the format's own filter first, the other layouts, then
// "All Files (*.*)"; no overwrite prompt of its own (the save asks itself).
platform::FileDialogRequest SaveDialogRequest(int formatCode);

// The format that the last extension of `path` names, or `formatCode` for any other extension.
int SaveFormatForPath(const std::string& path, int formatCode);

// One Messages-pane line naming what a save or a batch run had that the layout of `path` does not
// keep: "WARNING> <name>: the <layout> layout does not keep a, b and c."; nothing when `dropped`
// is empty.
void ReportNotKept(const std::string& path, const char* layout, const std::vector<std::string>& dropped);

// What a layout that holds a description of at most `length` characters on one line does not keep
// of `description`: its line breaks (written as blanks, when `oneLine`) and its characters after
// the first `length` (written cut), each as ReportNotKept names it; nothing for no description.
std::vector<std::string> DescriptionNotKept(const std::string& description, size_t length, bool oneLine);

// The title a PCF save proposes for the displayed record, at most 59 characters.
std::string ProposedPcfTitle();

// The save of the displayed spectrum in the layout `formatCode` (a SaveFormat).
void SaveSpectrumAs(int formatCode);
// Ctrl+S and Ctrl+G.
void OnSaveAsChn();
void OnSaveAsPcf();
