/*
 * Runs the file's reader a second time, either to re-analyse the loaded file and show its record
 * again or to write an export file. ReanalysisScope sets the mode globals for the run and resets
 * them afterwards, together with the progress window it opened. OnReAnalyze goes through ReRead,
 * which opens the file and then reads one record, and installs the result only if that read
 * succeeded. ExportListModeSamples needs just the open pass.
 */
#include "charts/ChartNeutronCommands.h"

#include "app/CProgressBarDlg.h"
#include "app/ShellHelpers.h"
#include "charts/ChartDetectorViews.h"
#include "load/FileParameters.h"
#include "load/RecordDisplay.h"
#include "load/RecordInstall.h"
#include "load/SpectrumReader.h"
#include "platform/HostServices.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr char kReanalyzeCaption[] = "Re-Analyze Error";
constexpr char kSelectDetector[] = "Must select detector before re-analyzing.";
// The list-mode readers' open answers -111 when the export file cannot be created.
constexpr int kExportNotCreated = -111;

// The progress window of the re-read (unless one is open) and the reader's re-analysis mode, both
// undone on every way out.
class ReanalysisScope {
 public:
  // Export mode 0 means re-analysis; 1 or 2 means export, and g_NeutronReanalysis is then 0. A
  // progress window that was open already is left alone, here and in End.
  explicit ReanalysisScope(int exportMode) {
    if (g_ProgressDialog == nullptr) {
      g_ProgressDialog = new CProgressBarDlg();
      g_ProgressDialog->SetCaption("Re-Analyzing ...");
      owned_ = true;
    }
    g_NeutronReanalysis = exportMode == 0 ? 1 : 0;
    g_ListModeExportMode = exportMode;
  }
  ~ReanalysisScope() { End(); }
  ReanalysisScope(const ReanalysisScope&) = delete;
  ReanalysisScope& operator=(const ReanalysisScope&) = delete;
  // May be called more than once: the destructor calls it again after an early End. Clearing
  // owned_ keeps that second call from closing a window opened in between.
  void End() {
    if (owned_) CloseProgressWindow();
    owned_ = false;
    g_NeutronReanalysis = 0;
    g_ListModeExportMode = 0;
  }

 private:
  bool owned_ = false;
};

ReaderRequest Request(int mode, int record, int64_t position) {
  return {mode, record, g_ChartFilePath, position, g_FileDevicePath};
}

// The scope ends first, so its progress window is gone and the modes are reset before the message
// box waits for the user.
void Refuse(ReanalysisScope& scope, const char* text) {
  scope.End();
  platform::Host().MessageBox(text, kReanalyzeCaption, platform::MB_ICONWARNING);
}

// Stopped means the user has been told already, so the caller must stay silent; ReadFailed leaves
// the message to the caller.
enum class ReRun { Read, Stopped, ReadFailed };

ReRun Outcome(int readResult) { return readResult > 0 ? ReRun::Read : ReRun::ReadFailed; }

bool NeutronDetectorChosen() { return g_ChartNeutronSelected[1] == 1 || g_ChartNeutronSelected[2] == 1; }

// The reader's re-read of the loaded file up to the read of the record to show; Stopped when a
// refusal was already told.
ReRun ReRead(ReanalysisScope& scope) {
  SpectrumReader reader;
  // Taken before the reader runs, so the record asked for stays the same even if the open pass
  // changes g_CurrentRecord.
  const int current = g_CurrentRecord;
  // The first flag that is set decides the reader. With none set the result is ReadFailed, and
  // OnReAnalyze reports it.
  if (g_LoadedByFissionMeterLog == 1) {
    reader.ReadFissionMeterLog(Request(READER_OPEN, 0, 0));
    return Outcome(reader.ReadFissionMeterLog(Request(READER_READ, 1, g_RecordPositions.Get(1))));
  }
  if (g_LoadedByListModeLmx == 1) {
    if (!NeutronDetectorChosen()) {
      Refuse(scope, kSelectDetector);
      return ReRun::Stopped;
    }
    const int opened = reader.ReadListModeLmx(Request(READER_OPEN, 0, 0));
    if (opened <= 0) {
      Refuse(scope, "Problem Encounter in Re-Analyzing LMX Data.");
      return ReRun::Stopped;
    }
    RefreshChannelLayoutWindow();
    PostMessageLine(g_ReadAnalysisText);
    return Outcome(reader.ReadListModeLmx(Request(READER_READ, current, g_RecordPositions.Get(current))));
  }
  if (g_LoadedByQmtList == 1) {
    const int opened = reader.ReadQmtList(Request(READER_OPEN, 0, 0));
    // Tested before the general failure, because -2 also satisfies opened <= 0 and would get the
    // wrong message.
    if (opened == -2) {
      Refuse(scope, kSelectDetector);
      return ReRun::Stopped;
    }
    if (opened <= 0) {
      // A file that no longer reads is not shown half re-analysed.
      Refuse(scope, "Problem Encounter in Re-Analyzing QMT Data.");
      return ReRun::Stopped;
    }
    PostMessageLine(g_ReadAnalysisText);
    return Outcome(reader.ReadQmtList(Request(READER_READ, current, g_RecordPositions.Get(current))));
  }
  if (g_LoadedByQeltData == 1) {
    reader.ReadQeltData(Request(READER_OPEN, 0, 0));
    return Outcome(reader.ReadQeltData(Request(READER_READ, current, g_RecordPositions.Get(1))));
  }
  return ReRun::ReadFailed;
}

}  // namespace

void OnReAnalyze() {
  ReanalysisScope scope(0);
  const ReRun run = ReRead(scope);
  if (run == ReRun::Stopped) return;
  if (run == ReRun::ReadFailed) {
    // The reader could not read the record back: the display stays as it was.
    Refuse(scope, "Problem Encounter in Re-Analyzing the file: the display is unchanged.");
    return;
  }
  AcceptReadResult(1);
  g_DisplaySlot = 1;  // the record just installed
  SelectDetectorClass();
  if (g_FileParametersOpen == 1) OnFileParameters();
  // Ended by hand so that the window and modes are undone before the status text is shown. The
  // destructor then finds no window to close.
  scope.End();
  ShowPlotStatusText(g_ReadAnalysisText);
}

void ExportListModeSamples(const std::string& target, bool diagnostics) {
  const bool lmx = g_LoadedByListModeLmx == 1;
  // Stored before the scope and the reader start, so the path is in place when the open pass runs.
  g_ListModeExportPath = target;
  if (!lmx && g_NeutronSecondDetectorSeen == 1 &&
      (g_ChartNeutronSelected[1] != 1 || g_ChartNeutronSelected[2] != 1)) {
    platform::Host().MessageBox("Please Note:\nExport file will include data from both detectors",
                                "Export Data to File", platform::MB_ICONWARNING);
  }
  // Mode 2 needs both LMX data and diagnostics; a QMT export uses mode 1 even when diagnostics are
  // asked for.
  ReanalysisScope scope(lmx && diagnostics ? 2 : 1);
  SpectrumReader reader;
  const int result = lmx ? reader.ReadListModeLmx(Request(READER_OPEN, 0, 0))
                         : reader.ReadQmtList(Request(READER_OPEN, 0, 0));
  scope.End();
  if (lmx && result == kExportNotCreated) {
    platform::Host().MessageBox("Could not open output file.  Export operation failed.  ", " LMX File Error",
                                platform::MB_ICONWARNING);
  }
}
