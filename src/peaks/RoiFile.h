// The ROI settings file (*.ROIv): the ROI table with each ROI's fit settings, the peak labels and,
// when saved from the results window, the text of the fit results.
#pragma once

#include <string>

#include "stores/PeakStores.h"

// What a save writes besides the ROIs and labels: the results block (withResults), and whether
// its rows are those of a batch run (a File column, and "Batch Mode" as the file name).
struct RoiFileContent {
  bool withResults = false;
  int batchRows = 0;
};

// The whole file text with "\n" line ends.  `fileName` is the text of the main window's file-name
// box.  With results and not a batch, every ROI is fitted first (FitAllRois) so the rows are
// current.
std::string RoiSettingsText(const RoiFileContent& content, const std::string& fileName);

// "Save ROI Settings to File": asks for a path, writes the file with CR LF line ends through a
// temporary file renamed over the target only after a checked write, and posts the saved line.
void OnSaveRoiSettings(const RoiFileContent& content = {});

// Reads `path` into the ROI table and the peak labels (the loader's and batch engine's way in,
// and the menu command's after its dialog).  `batch` skips the range tests' plot limits, the
// redraw and the messages.  Returns 0 when loaded, -1 when the file was refused (the table and
// labels then stay as they were).
int ReadRoiSettingsFile(const std::string& path, bool batch);

// Helpers the ROI files and the results exports share.
// An uncertainty text with its plus-minus sign (byte 177) turned into a space, cut to 11
// characters when it is "NA".
std::string PlainUncertainty(std::string text);
// The text with every "\n" line end written as CR LF.
std::string WithCrLf(const std::string& text);
// The displayed spectrum's file name up to its first '.' plus `extension`; empty when that name
// is empty or longer than 99 characters.
std::string NameBesideSpectrum(const std::string& extension);
