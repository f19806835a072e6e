/*
 * Carries out the chart's export commands, from the user's questions through to the written file.
 * RunChartExportCommand picks one of three handlers. The two table exports ask about size, choose
 * a target and pass formatted text to a staged write; the third copies parts of the loaded file or
 * hands over to its list-mode reader. The range comes from g_ChartFirstShown and g_ChartLastShown,
 * and a target that is the loaded file is refused before anything is written. A table export
 * changes the shown range only after its write succeeded.
 */
#include "charts/ChartExportCommands.h"

#include "app/ShellHelpers.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartExport.h"
#include "charts/ChartExportFiles.h"
#include "charts/ChartNeutronCommands.h"
#include "charts/ChartWindow.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using namespace chart_ids;

namespace {

constexpr char kSameFileText[] = "Output and Input file cannot be the same.\n";
constexpr char kSameFileCaption[] = "Export Operation Aborted";

// Without a chart window both kinds stay false, while the range still comes from the shown
// samples.
ChartTableInput ShownSamples() {
  ChartTableInput in;
  in.first = g_ChartFirstShown;
  in.last = g_ChartLastShown;
  if (const OpenChartWindow* window = ChartCommandWindow()) {
    in.hasGammas = window->Members().series.hasGammas == 1;
    in.hasNeutrons = window->Members().series.hasNeutrons == 1;
  }
  return in;
}

// The size question above 10,000 samples; false when the user cancels.
bool LargeExportAccepted(const char* format) {
  // Both ends count: samples 1 to 10000 make 10000 and pass unasked, 1 to 10001 make 10001 and
  // bring up the question.
  const int samples = g_ChartLastShown - g_ChartFirstShown + 1;
  if (samples <= kChartExportWarnAbove) return true;
  return platform::Host().MessageBox(ChartExportWarningText(samples, format), "WARNING", platform::MB_OKCANCEL) ==
         platform::IDOK;
}

// The save dialog of a table export starting in the save folder, which follows the choice; "" when
// cancelled or when the choice names the loaded file.
std::string ChooseTableTarget(const char* title, const char* filterName, const char* pattern, const char* extension) {
  platform::FileDialogRequest request;
  request.title = title;
  request.initialFolder = g_SaveFolder;
  request.defaultExtension = extension;
  request.filters = {{filterName, pattern}, {"All Files (*.*)", "*.*"}};
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return "";
  const std::string path = chosen.paths.front();
  // The folder is stored before the same-file check, so even a refused choice moves the next
  // dialog there. A path without a usable folder leaves g_SaveFolder as it was.
  const std::string folder = RememberedFolder(path);
  if (!folder.empty()) g_SaveFolder = folder;
  if (TargetsLoadedFile(path)) {
    platform::Host().MessageBox(kSameFileText, kSameFileCaption, platform::MB_ICONWARNING);
    return "";
  }
  return path;
}

// A range from sample 2 is written from sample 1, and the chart keeps that start.
void TableWritten() {
  // Called only after a successful write, so a cancelled or failed export leaves the shown range
  // alone.
  g_ChartFirstShown = ChartTableFirstSample(g_ChartFirstShown);
}

// A default-constructed choice means there is nothing to export: layout None and listMode false
// make Exports() false. List-mode entries also carry layout None, so listMode has to be tested
// before the layout is used.
struct SimilarChoice {
  SimilarLayout layout = SimilarLayout::None;
  platform::FileFilter filter;
  const char* extension = "";
  bool listMode = false;  // written by the file's own reader
  bool Exports() const { return listMode || layout != SimilarLayout::None; }
};

// The first match wins. The loader flags are tested before g_SystemType, so a file read by one of
// those loaders keeps that loader's format whatever system type is set.
SimilarChoice SimilarChoiceForFile() {
  if (g_LoadedByListModeLmx == 1) return {SimilarLayout::None, {"LMX Neutron Files (*.lmx)", "*.lmx"}, "lmx", true};
  if (g_LoadedByQmtList == 1) return {SimilarLayout::None, {"QMT Neutron Files (*.qmt)", "*.qmt"}, "qmt", true};
  if (g_LoadedByRsvBinary == 1) return {SimilarLayout::Rsv, {"RSV Formatted File (*.RSV)", "*.RSV"}, "RSV"};
  if (g_SystemType == 104) return {SimilarLayout::Gr660, {"GR660 Formatted File (*.SPC)", "*.SPC"}, "SPC"};
  if (g_SystemType == 1) return {SimilarLayout::Pfpa, {"Portal Data File (*.BIN)", "*.BIN"}, "BIN"};
  if (g_SystemType == 3) return {SimilarLayout::Mps, {"MPS Formatted File (*.MPS)", "*.MPS"}, "MPS"};
  return {};
}

// Only open and write failures carry an errno, so only those show the system's error text. A
// failed read and a bad layout share one fixed message.
void ReportCopyFailure(const CopyResult& result, const std::string& source, const std::string& target) {
  switch (result.status) {
    case CopyStatus::SourceOpenFailed:
      ShowSystemErrorBox(result.error, "Could Not Open File", source);
      break;
    case CopyStatus::TargetFailed:
      ShowSystemErrorBox(result.error, "Could Not Open File", target);
      break;
    case CopyStatus::ReadFailed:
    case CopyStatus::BadLayout:
      platform::Host().MessageBox("Error T124:  Error reading in data!", "Export Data", platform::MB_ICONWARNING);
      break;
    case CopyStatus::Written:
      break;
  }
}

}  // namespace

void OnSaveCountRateData() {
  if (!LargeExportAccepted("*.txt")) return;
  const std::string path = ChooseTableTarget("Save as Text Format", "Text Format (*.TXT)", "*.TXT", "TXT");
  if (path.empty()) return;
  int error = 0;
  // The whole table is built in memory before the target is staged, so a failed write leaves an
  // existing file of that name untouched.
  if (!WriteStagedFile(path, FormatCountRateTable(ShownSamples()), error)) {
    ShowSystemErrorBox(error, "Error 710t: Could Not Save Data", path);
    return;
  }
  TableWritten();
  PostMessageLine(platform::FormatPrintf("INFO> Chart Data saved to: %s", platform::FileNameOf(path).c_str()));
}

// The refusal is checked first, so the user is not asked about size or a file name for an export
// that cannot be made. The refusal brings its own message box style.
void OnSaveGpsData() {
  const GpsRefusal refusal = GpsExportRefusal();
  if (!refusal.text.empty()) {
    platform::Host().MessageBox(refusal.text, "Output Not Available", refusal.style);
    return;
  }
  if (!LargeExportAccepted("*.CSV")) return;
  const std::string path = ChooseTableTarget("Save GPS Data (*.CSV)", "Text Format (*.CSV)", "*.CSV", "CSV");
  if (path.empty()) return;
  int error = 0;
  if (!WriteStagedFile(path, FormatGpsTable(ShownSamples()), error)) {
    ShowSystemErrorBox(error, "Could Not Open File", platform::FileNameOf(path));
    return;
  }
  TableWritten();
}

// Copies the shown samples in the loaded file's own format, and returns silently when that file
// has none. Unlike the table exports it asks no size question, starts in the chart file's folder
// and does not touch g_SaveFolder.
void OnExportSimilarFormat() {
  const SimilarChoice choice = SimilarChoiceForFile();
  if (!choice.Exports()) return;
  platform::FileDialogRequest request;
  request.title = "Export Data";
  request.initialFolder = RememberedFolder(g_ChartFilePath);
  request.defaultExtension = choice.extension;
  request.filters = {choice.filter};
  // The filter added here is second in the list, the one the filterIndex == 2 test below reports
  // to ExportListModeSamples.
  if (choice.listMode) {
    request.filters.push_back(g_LoadedByListModeLmx == 1 ? platform::FileFilter{"ASCII Diagnostics Text (*.txt)", "*.txt"}
                                                          : platform::FileFilter{"All Files (*.*)", "*.*"});
  }
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return;
  const std::string target = chosen.paths.front();
  // This check must precede both ways of writing, since each reads the loaded file while producing
  // the target.
  if (TargetsLoadedFile(target)) {
    platform::Host().MessageBox(kSameFileText, kSameFileCaption, platform::MB_ICONWARNING);
    return;
  }
  if (choice.listMode) {
    // The list-mode readers write the displayed samples themselves while they re-read the file.
    ExportListModeSamples(target, chosen.filterIndex == 2);
    return;
  }
  const int first = g_ChartFirstShown, last = g_ChartLastShown;
  const CopyResult result = CopySimilarLayout(choice.layout, g_ChartFilePath, target, first, last);
  if (result.status != CopyStatus::Written) {
    ReportCopyFailure(result, g_ChartFilePath, target);
    return;
  }
  // Only the RSV copy reports its success; the other layouts finish without a message.
  if (choice.layout == SimilarLayout::Rsv) {
    PostMessageLine("RSV Data Exported.");
    ShowPlotStatusText(platform::FormatPrintf(" Records %d - %d Exported to File:  %s ", first, last,
                                              platform::FileNameOf(target).c_str()));
  }
}

// True says that the id belongs to this group, not that a file was written: a cancelled or failed
// export returns true as well.
bool RunChartExportCommand(int id) {
  switch (id) {
    case kSaveCountRates: OnSaveCountRateData(); return true;
    case kSaveGps: OnSaveGpsData(); return true;
    case kExportDisplay: OnExportSimilarFormat(); return true;
    default: return false;
  }
}
