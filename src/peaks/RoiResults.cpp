/*
 * Builds the rows and columns of the ROI results and ROI settings lists and writes the results to
 * CSV or PRN files. The results list and the export texts do no fitting: they read the text rows
 * that FitAllRois left in g_RoiResultTable, so a fit has to come first, when the window opens, on
 * an update or just before a save. A batchRows above 0 means that the table holds the rows of a
 * batch run, which opening and saving leave as they are.
 */
#include "peaks/RoiResults.h"

#include <algorithm>
#include <cctype>

#include "app/MainWindowControls.h"
#include "app/ProgramInfo.h"
#include "app/PromptDialogs.h"
#include "app/ShellHelpers.h"
#include "peaks/RoiFile.h"
#include "peaks/RoiFit.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using platform::FormatPrintf;

constexpr int kDateBox = 1092;
constexpr int kReplaceOrAppend = 2;
constexpr int kAnswerAppend = 2;
constexpr int kRetryTicks = 400;

bool XAxisIsEnergy() { return g_StoredCalibrationChoice != 0; }
bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool LabelsShown() { return g_PeakLabelCount > 0 && g_PrimaryLabelsShown != 0; }
int RoiCount() { return std::clamp(g_RoiCount, 0, kRoiCapacity); }
// Row counts come from globals and callers, so they are cut to the table's size before they index
// it.
int Rows(int count) { return std::clamp(count, 0, kRoiResultRowCapacity); }

void WarnNoRois() {
  platform::Host().MessageBox("Sorry, No ROIs are marked.", "ROI Display", platform::MB_OK | platform::MB_ICONWARNING);
}

// Codes above 98 are the same models shifted by 100 with a step added: 102 gives model 2, Linear +
// Step, and 99 gives Auto + Step. 100 is None and gets no step. FitRoi puts a straight line under
// an ROI without gaussians, so that reads Linear whatever its code.
std::string BackgroundText(int code, int gaussians) {
  static const char* const kNames[] = {"     Auto", "     None", "     Constant", "     Linear", "     Quadradic",
                                       "     Cubic"};
  const int model = code > 98 ? code - 100 : code;
  std::string text = gaussians == 0 || model < -1 || model > 4 ? "     Linear" : kNames[model + 1];
  if (code > 98 && code != 100 && gaussians > 0) text += " + Step";
  return text;
}

std::string Trimmed(std::string s) { return platform::Trim(s); }

}  // namespace

std::vector<RoiListColumn> RoiResultsColumns(int batchRows) {
  const bool energy = XAxisIsEnergy();
  // The wider first column in a batch has room for the file lines that RoiResultsListRows puts
  // there. The cells of its rows follow this column order.
  return {{"Centroid", ListAlign::Left, batchRows > 0 ? 180 : 75},
          {"Peak Net Area", ListAlign::Right, 85},
          {"Uncertainty", ListAlign::Left, 70},
          {"Peak CPS", ListAlign::Left, 80},
          {energy ? "FWHM (keV)" : "FWHM (Chan)", ListAlign::Centre, 75},
          {"FWHM (%)", ListAlign::Centre, 75},
          {"Reduced Chi2", ListAlign::Centre, 80},
          {"ROI Total Cnts", ListAlign::Right, 82},
          {"ROI Num", ListAlign::Centre, 60},
          {"User Label", ListAlign::Left, 105}};
}

RoiListRows RoiResultsListRows(int batchRows) {
  RoiListRows rows;
  if (RoiCount() == 0) return rows;
  const int n = Rows(batchRows > 1 ? batchRows : g_RoiResultRowCount);
  const std::string unit = XAxisIsEnergy() ? "  keV" : "  Chan";
  std::string file;
  for (int m = 0; m < n; ++m) {
    const RoiResultRow& r = g_RoiResultTable[m];
    // A file line goes in wherever the name changes, so the rows of one file must be adjacent.
    // With these extra lines a list index is not a table index in a batch.
    if (batchRows > 0 && r.fileName != file) {
      if (!rows.empty()) rows.push_back({"       "});
      rows.push_back({"File:  " + r.fileName});
      file = r.fileName;
    }
    rows.push_back({Has(r.centroid, "No Fit") ? r.centroid : r.centroid + unit, r.netArea, r.uncertainty, r.cps, r.fwhm,
                    r.fwhmPercent, r.reducedChiSquare, r.roiTotal + "   ", r.roiNumber,
                    LabelsShown() ? r.label : std::string()});
  }
  return rows;
}

std::vector<RoiListColumn> RoiSettingsColumns() {
  const std::string unit = XAxisIsEnergy() ? "(keV) " : "(Chan) ";
  return {{"ROI Num", ListAlign::Left, 60},
          {"Lower Energy " + unit, ListAlign::Right, 110},
          {"Upper Energy " + unit, ListAlign::Right, 110},
          {"Gaussians", ListAlign::Centre, 80},
          {"Lower Tail", ListAlign::Centre, 75},
          {"Upper Tail", ListAlign::Centre, 75},
          {"Background (Fit Style)", ListAlign::Left, 130},
          {"Allowed Interations", ListAlign::Left, 120}};
}

// Two or more gaussians read as Auto, 0 and 1 as numbers; a tail reads Yes only when there is a
// gaussian to carry it.
RoiListRows RoiSettingsListRows() {
  RoiListRows rows;
  const RoiTable& t = g_RoiTable;
  for (int k = 0; k < RoiCount(); ++k) {
    const int g = t.gaussians[k];
    rows.push_back({FormatPrintf("     %4d", k + 1), FormatPrintf("%10.3f       ", t.lowerEnergy[k]),
                    FormatPrintf("%10.3f       ", t.upperEnergy[k]), g < 2 ? FormatPrintf("  %4d ", g) : "Auto ",
                    t.lowerTail[k] == 1 && g > 0 ? "Yes" : " No", t.upperTail[k] == 1 && g > 0 ? "Yes" : " No",
                    BackgroundText(t.background[k], g),
                    t.iterations[k] == -1 ? "       Auto" : FormatPrintf("       %d", t.iterations[k])});
  }
  return rows;
}

void OnShowRoiResults() {
  if (RoiCount() == 0) {
    WarnNoRois();
    return;
  }
  // Opening fits every ROI, which takes a while with many of them.
  platform::WaitCursorScope wait;
  if (g_RoiResultsOpen == 1) return;
  // Set before the upcall, so that a second command meanwhile returns above without opening
  // another window.
  g_RoiResultsOpen = 1;
  Upcall(PeaksUpcallTable().openRoiResults, "OpenRoiResults");
}

int RoiResultsWindowOpened() {
  // A start row above 0 is taken as the number of batch rows already in the table; they are shown
  // without a new fit.
  const int batchRows = g_RoiResultStartRow > 0 ? g_RoiResultStartRow : 0;
  g_RoiResultsUpdateEnabled = 0;
  if (RoiCount() > 0 && batchRows == 0) FitAllRois();
  return batchRows;
}

void RoiResultsUpdate() {
  platform::WaitCursorScope wait;
  if (RoiCount() > 0) FitAllRois();
  // Comes after the fit, since FitRoi calls EnableRoiResultsUpdateOnce whenever it does not use
  // its cache.
  g_RoiResultsUpdateEnabled = 0;
}

std::string RoiResultsCsvText(int batchRows, bool append, bool labelColumn) {
  std::string text;
  if (!append) {
    text += "Centroid,  Net_Area,   Net_Area,      Peak, FWHM,   FWHM,Reduced, ROI_Total,ROI";
    // OnSaveRoiResults searches the first line of an existing file for the word User to learn
    // whether it has a label column, so this heading and that search must stay in step.
    text += LabelsShown() ? ",  User\n" : "\n";
    text += XAxisIsEnergy() ? "     keV,    Counts,Uncertainty,       CPS,  keV,Percent,Chi_Sqr,    Counts,ID#"
                            : " Channel,    Counts,Uncertainty,  CPS,Chan,Percent,Chi_Sqr,          Counts,ID#";
    if (labelColumn) text += ",  Label";
    text += ",  File\n";
  }
  const int n = Rows(batchRows > 0 ? batchRows : g_RoiResultRowCount);
  for (int m = 0; m < n; ++m) {
    const RoiResultRow& r = g_RoiResultTable[m];
    if (batchRows > 0 && m > 0 && r.fileName != g_RoiResultTable[m - 1].fileName) text += "\n";
    text += r.centroid + "," + r.netArea + "," + PlainUncertainty(r.uncertainty) + ",";
    text += Has(r.cps, "NA") ? std::string("        NA, ") : r.cps + ",";
    text += r.fwhm + "," + r.fwhmPercent + "," + r.reducedChiSquare + "," + r.roiTotal + "," + r.roiNumber;
    if (labelColumn) {
      std::string label = r.label;
      // A comma inside a label would start a new column.
      std::replace(label.begin(), label.end(), ',', ';');
      label = Trimmed(label);
      text += FormatPrintf(",%7s", label.empty() ? "     " : label.c_str());
    }
    text += ",  " + (batchRows > 0 ? r.fileName : std::string(g_DisplayedFileName)) + "\n";
  }
  return text;
}

std::string RoiResultsPrnText(bool append) {
  std::string text = append ? "\n\n" : "";
  text += FormatPrintf("Analysis Report from Vantorel Version %.2f\n", kProgramVersion);
  text += "Date of analysis:  " + Controls().ControlText(kDateBox) + "\n";
  // The text itself says that it has to be present as a token, so keep its wording.
  text += "Dorvik has to be here as a token string for TRAV.\n";
  text += "Detector Calibration: Gamma\n";
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  text += "Spectrum ID: " + std::string(g_RecordDescriptions[slot]) + "\n";
  text += "Analysis Energy Range:   000.000keV to   000.000keV\n";
  text += "\n\n\n";
  text += "        Egy(keV)           FWHM           Area        +/-Area     Background\n";
  for (int m = 0; m < Rows(g_RoiResultRowCount); ++m) {
    const RoiResultRow& r = g_RoiResultTable[m];
    // ROIs without a fit are left out here, while the CSV keeps them as No Fit rows.
    if (Has(r.centroid, "No Fit")) continue;
    std::string sigma = PlainUncertainty(r.uncertainty);
    text += FormatPrintf(" %15s%15s%15s%15s%15s\n", r.centroid.c_str(), r.fwhm.c_str(), r.netArea.c_str(),
                         Trimmed(sigma).c_str(), r.background.c_str());
  }
  return text;
}

void OnSaveRoiResults(RoiExport kind, int batchRows, platform::Point windowCentre) {
  // The window stays open while ROIs are cleared under it: without them there is nothing to save,
  // and replacing the user's file with an empty one would lose it.
  if (RoiCount() == 0) {
    WarnNoRois();
    return;
  }
  const bool csv = kind == RoiExport::Csv;
  const std::string extension = csv ? ".CSV" : ".PRN";
  platform::FileDialogRequest request;
  request.title = csv ? "Save Peak Fit Results (*.CSV)" : "Save Peak Fit Results (*.PRN)";
  request.initialFolder = g_LoadFilePath;
  request.initialName = NameBesideSpectrum(extension);
  request.defaultExtension = extension.substr(1);
  // The dialog's own overwrite question is off because the prompt below also offers to append.
  request.overwritePrompt = false;
  request.filters = {{csv ? "Comma Separated Varible (*.CSV)" : "PRN Text File (*.PRN)", "*" + extension},
                     {"All Files (*.*)", "*.*"}};
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return;
  std::string path = chosen.paths.front();
  std::string upper = Trimmed(path);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Compared in upper case: run1.csv stays as it is, run1.txt becomes run1.txt.CSV. This precedes
  // the existence test, which must see the name that will be written.
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, extension) != 0) path += extension;
  g_ReportPaths[0] = path;

  bool append = false;
  if (platform::FileExists(path)) {
    g_SpecialMessageKind = kReplaceOrAppend;
    g_SpecialMessageTitle = " Save File Warning ";
    g_SpecialMessageText = "This file already exists.\nDo you want to replace the file\nor append the spectrum to the file?";
    g_SpecialMessagePos = {windowCentre.x, windowCentre.y + 200};
    // Any answer but 0 and 2 replaces the file, and so does this preset if the dialog leaves it
    // alone.
    g_SpecialMessageAnswer = 1;
    RunPromptDialog(PromptDialog::SpecialMessage);
    Upcall(PeaksUpcallTable().redrawPlotWithAxes, "RedrawPlotWithAxes");
    if (g_SpecialMessageAnswer == 0) {
      PostMessageLine("INFO> Nothing saved.");
      return;
    }
    append = g_SpecialMessageAnswer == kAnswerAppend;
  }
  bool labelColumn = LabelsShown();
  if (csv && append) {
    std::string old;
    platform::ReadWholeFile(path, old);
    // An append follows the file's own layout, not the current label display: without User in the
    // first line, of which at most 200 characters are searched, no labels are written.
    const std::string first = old.substr(0, std::min(old.find_first_of("\r\n"), size_t{200}));
    labelColumn = first.find("User", 1) != std::string::npos;
  }
  // Runs after the prompts, so that a cancelled save costs no fit, and before the text is built
  // from the rows.
  if (batchRows <= 0) FitAllRois();
  const std::string text = WithCrLf(csv ? RoiResultsCsvText(batchRows, append, labelColumn) : RoiResultsPrnText(append));
  auto write = [&] { return append ? platform::AppendWholeFile(path, text) : platform::WriteWholeFile(path, text); };
  // A failed write is tried once more after a wait, with the same text; a second failure shows the
  // error box and posts no saved line.
  if (!write()) {
    WaitTicks(kRetryTicks);
    if (!write()) {
      ShowSystemErrorBox(platform::LastError(), "Could Not Write File", path);
      return;
    }
  }
  PostMessageLine("INFO> Peak data saved to " + platform::FileNameOf(path) + ".");
}
