/*
 * Opens entry k of the recent-files list and moves it to the front; the path is test-opened first,
 * so a failed open leaves the list as it was.
 */
#include <cstdio>
#include <string>

#include "app/MenusAndKeys.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "shell/KeysAndToggles.h"
#include "load/LoadSpectrumFile.h"
#include "shell/OpenFileCommand.h"
#include "platform/Files.h"
#include "platform/Paths.h"

void OpenRecentFile(int k) {
  if (k < 1 || k > kRecentFileItemCapacity) return;
  const std::string path = platform::AbsolutePath(g_RecentFiles[k]);
  platform::File file;  // refuses a FIFO or device at once instead of waiting on it
  if (!file.Open(path, "rb")) {
    ShowSystemErrorBox(file.Error(), "Could Not Open File", path);
    return;
  }
  file.Close();

  g_FromRecentList = 1;
  OpenFileAt(path);
  g_FromRecentList = 0;

  if (k == 1) return;
  // Runs from k downwards so that no entry is overwritten before it is copied: k = 3 moves 2 to 3,
  // then 1 to 2.
  for (int i = k; i > 1; --i) g_RecentFiles[i] = g_RecentFiles[i - 1];
  g_RecentFiles[1] = path;
  RebuildRecentFilesMenu();
}
