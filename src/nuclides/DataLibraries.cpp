#include "nuclides/DataLibraries.h"

#include "app/FileManager.h"
#include "app/MainState.h"
#include "app/MenusAndKeys.h"
#include "app/ShellHelpers.h"

void LoadDataLibraries() {
  if (!FileManager::UnpackMorvil() || !FileManager::UnpackLib1() || !FileManager::UnpackLib2() ||
      !FileManager::UnpackLib3()) {
    return;
  }
  // The three data libraries are read here once their readers exist.
  if (!FileManager::UnpackDocuments()) return;
  PostMessageLine("CLEAR");
  UpdateReachbackMenuTexts();
  RebuildRecentFilesMenu();
  g_StartupFinished = 1;
  RegisterHotKeys();
}
