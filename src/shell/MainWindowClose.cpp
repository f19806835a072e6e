/*
 * Clears up after this copy of the program in two stages. RunCloseSequence raises g_ClosingDown
 * before its other steps, then saves the settings, gives back hot keys and buffers and takes its
 * line out of the position file; RemoveTemporaryCopiesAtExit deals with the files left on disk.
 * The position line and the zip copies are picked out by g_InstanceNumber.
 */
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
#include "load/ConversionFolders.h"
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
      // With lines for instances 1, 2 and 3 and this copy being 2, the lines of 1 and 3 are kept
      // in their order, followed by END.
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

int RemoveInstanceCopies(const std::string& folder, int instance) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  // The closing bracket is part of the mark, so instance 1 looks for "(1)" and does not match
  // "(11)".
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
    // Counts matching and other names alike, but not the two dot entries, so a huge folder cannot
    // hold up the exit.
    ++examined;
    if (name.find(mark) == std::string::npos) continue;
    const std::string path = base + name;
    struct stat file {};
    // lstat does not follow links, so a symbolic link that carries the mark is not a regular file
    // and stays.
    if (lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

void RemoveTemporaryCopiesAtExit() {
  if (g_ZipCopyMade == 1) RemoveInstanceCopies(g_ZipCopyFolder, g_InstanceNumber);
  RemoveOwnConversionFolder();
}
