/*
 * Runs the waterfall data export from the menu command to the closing message. The command first
 * checks that the file has spectra and that record 1 can be read, then asks about a long export,
 * then for a target, and only then starts ExportCsv with ReadRecordForBuild as its source.
 * Cancelling either question ends it silently, before anything is written.
 */
#include "charts/WaterfallCsvCommand.h"

#include <string>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "charts/ChartExportFiles.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallCsv.h"
#include "platform/HostServices.h"
#include "platform/Paths.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr char kReadErrorCaption[] = " File Read Error";

void WarnReadError(const std::string& text) {
  platform::Host().MessageBox(text, kReadErrorCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void RefuseLoadedFileAsTarget() {
  platform::Host().MessageBox("Output and Input file cannot be the same.\n", "Export Operation Aborted",
                              platform::MB_ICONWARNING);
}

}  // namespace

void OnSaveWaterfallData() {
  using namespace waterfall;
  // Record 1 is read here as a test and for the channel count in the warning; ExportCsv reads it
  // again for its line.
  Record first;
  if (HoldsNoSpectra() || !ReadRecordForBuild(1, first)) {
    WarnReadError("Sorry.  File type not supported\nfor waterfall data extraction.");
    return;
  }
  const int records = g_ChartSampleCount;
  // The question depends on the record count alone: 10000 records go ahead unasked, 10001 do not.
  if (ExportNeedsWarning(records) &&
      platform::Host().MessageBox(ExportWarningText(records, first.channelCount), " WARNING", platform::MB_OKCANCEL) !=
          platform::IDOK) {
    return;
  }
  platform::FileDialogRequest request;
  request.title = "Save Waterfall Data (*.CSV)";
  request.initialFolder = g_SaveFolder;
  request.initialName = ProposedCsvName(g_CurrentFileName);
  request.defaultExtension = "CSV";
  // Lower-case names are offered as well as upper-case ones.
  request.filters = {{"Text Format (*.CSV)", "*.CSV *.csv"}, {"All Files (*.*)", "*.*"}};
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  if (chosen.Cancelled()) return;
  const std::string target = chosen.paths.front();
  const std::string folder = RememberedFolder(target);
  // Kept as soon as a target is chosen, so the next dialog starts there even if this export fails.
  if (!folder.empty()) g_SaveFolder = folder;
  platform::Host().RepaintNow();

  // Every record is read from the loaded file while the lines are written: writing over that
  // file would destroy what is still to be read.
  if (TargetsLoadedFile(target)) {
    RefuseLoadedFileAsTarget();
    return;
  }
  ExportResult result;
  {
    // The inner block ends this object's life, and so closes the progress window, before a result
    // message can appear.
    const ProgressWindow progress("Saving Waterfall Data ...");
    result = ExportCsv(target, g_CurrentFilePath, records, ReadRecordForBuild, [](int percent) {
      if (g_ProgressDialog != nullptr) g_ProgressDialog->SetProgress(percent);
    });
  }
  switch (result.status) {
    case ExportStatus::Written:
      break;
    case ExportStatus::SameAsLoadedFile:
      RefuseLoadedFileAsTarget();
      break;
    case ExportStatus::OpenFailed:
    case ExportStatus::WriteFailed:
      // Uses the errno saved in the result, since calls made after the failure, such as closing
      // the progress window, may change errno itself.
      ShowSystemErrorBox(result.error, "Could Not Open File", platform::FileNameOf(target));
      break;
    case ExportStatus::ReadFailed:
      // By now the lines before the failed record are in the target, because this status survives
      // only a successful commit.
      WarnReadError(ExportReadErrorText(result.failedRecord, kSupportEmail));
      break;
  }
}
