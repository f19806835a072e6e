#include "shell/MainWindowClose.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "app/MainState.h"
#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "app/WindowPositions.h"
#include "calibration/CalibrationPage.h"
#include "load/LoadSpectrumFile.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "plot/PlotEngine.h"
#include "readers/plugin/ReaderClient.h"
#include "plot/RoiCommands.h"

namespace {

constexpr int kCopiesExamined = 500;

// Takes label `i` out of the primary list: the ones above move down, the freed slot is emptied.
void RemovePeakLabel(int i) {
  for (int k = i; k + 1 < g_PeakLabelCount; ++k) g_PeakLabels[k] = g_PeakLabels[k + 1];
  --g_PeakLabelCount;
  g_PeakLabels[g_PeakLabelCount] = PeakLabel{};
  for (int k = i; k <= g_PeakLabelCount; ++k) g_PeakLabels[k].layout[0] = g_PeakLabels[k].layout[1] = 0;
  const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
  const double data[] = {0};
  const std::string text[] = {""};
  AplotCommand(cmd, data, text);
}

// Asks once, at the first label strictly inside (low, high); on Yes removes every such label.
void EraseLabelsInside(double low, double high) {
  bool asked = false;
  int i = 0;
  while (i < g_PeakLabelCount && i < kPeakLabelCapacity) {
    const double x = g_PeakLabels[i].position;
    if (!(x > low && x < high)) {
      ++i;
      continue;
    }
    if (!asked) {
      asked = true;
      const int answer = platform::Host().MessageBox("Erase peak labels too?", "Erase ROI",
                                                     platform::MB_YESNO | platform::MB_DEFBUTTON2);
      if (answer != platform::IDYES) return;
    }
    RemovePeakLabel(i);  // the label that moved into slot i is looked at next
  }
}

}  // namespace

void RemoveWindowPosition() {
  const std::string path = g_DataFolder + kPositionFileName;
  EditPositionFile([&path](const std::string& content) {
    const std::vector<PositionLine> lines = ParsePositionLines(content, 2);
    if (lines.size() <= 1) {
      unlink(path.c_str());  // under the lock: the last copy takes the file with it
      return std::string();
    }
    std::string out;
    for (const PositionLine& line : lines) {
      if (line.instance != g_InstanceNumber) out += line.text + "\r\n";
    }
    return out + "END\r\n";
  });
}

void RunCloseSequence() {
  g_ClosingDown = 1;
  if (g_StartupFinished == 1) SaveSettingsFile();
  UnregisterHotKeys();
  ReleaseStoredCalibrations();
  RemoveWindowPosition();
  QSR_Free_Record(&g_QsrRecord);
  QSR_Free_File(&g_QsrFile);
  QSR_Free_Record(&g_SecondQsrRecord);
  QSR_Free_File(&g_SecondQsrFile);
}

void EraseHighlightedRoi() {
  const int roi = g_HighlightedRoi;
  if (roi < 1 || g_RoiCount < 1 || roi > g_RoiCount || roi > kRoiCapacity) return;
  if (g_Busy == 0) RecordUndoStep(kUndoRoisAndLabels);
  EnableRoiResultsUpdateOnce();
  if (g_ShowPeakFit == 1) PostMessageLine(platform::FormatPrintf("INFO> Deleted ROI #%d:", roi));
  if (g_PrimaryLabelsShown == 1)
    EraseLabelsInside(g_RoiTable.lowerChannel[roi - 1], g_RoiTable.upperChannel[roi - 1]);
  RemoveRoiRow(roi);
  g_HighlightedRoi = 0;
  RedrawPlot();
}

int RemoveInstanceCopies(const std::string& folder, int instance) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  const std::string mark = platform::FormatPrintf("(%d)", instance);
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  int examined = 0;
  int removed = 0;
  while (examined < kCopiesExamined) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    ++examined;
    if (name.find(mark) == std::string::npos) continue;
    const std::string path = base + name;
    struct stat file {};
    if (lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

void RemoveTemporaryCopiesAtExit() {
  if (g_ZipCopyMade == 1) RemoveInstanceCopies(g_ZipCopyFolder, g_InstanceNumber);
}
