#include "app/MenusAndKeys.h"

#include <algorithm>

#include "app/AppUpcalls.h"
#include "app/HotKeys.h"
#include "app/MainWindowControls.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "stores/ChartStores.h"

void RegisterHotKeys() {
  // Activation messages come in runs; a key registered twice would fail the second time and, on
  // some systems, stay held after the first release.
  if (g_HotKeysRegistered == 1 || g_WaterfallToggleRequest == 1) return;
  if (HotKeyWindow* window = AppUpcallTable().hotKeyWindow) {
    for (const HotKeyEntry& entry : kHotKeyTable) window->RegisterHotKey(entry.id, entry.modifiers, entry.key);
  }
  g_HotKeysRegistered = 1;
  // The main window is active again: a reference document opened meanwhile no longer keeps a
  // mouse move from giving the plot the keyboard focus.
  g_ShellDocumentOpen = 0;
}

void UnregisterHotKeys() {
  if (HotKeyWindow* window = AppUpcallTable().hotKeyWindow) {
    for (const HotKeyEntry& entry : kHotKeyTable) window->UnregisterHotKey(entry.id);
  }
  g_HotKeysRegistered = 0;
}

void RebuildRecentFilesMenu() {
  g_MaxLastFiles = std::clamp(g_MaxLastFiles, 0, kRecentFileItemCapacity);
  int n = g_MaxLastFiles;
  while (n > 0 && !RecentFilePresent(g_RecentFiles[n])) --n;

  RecentFilesMenu& menu = GetRecentFilesMenu();
  while (menu.ItemCount() > n) menu.RemoveItem(n);
  if (n == 0) return;
  for (int k = menu.ItemCount() + 1; k <= n; ++k) {
    menu.AppendItem(kRecentFileCommands[k], RecentFileItemText(k, g_RecentFiles[k]));
  }
  for (int k = 1; k <= n; ++k) menu.SetItemText(k - 1, RecentFileItemText(k, g_RecentFiles[k]));
  menu.Redraw();
}

void UpdateReachbackMenuTexts() {
  Controls().SetCommandText(32804, g_ReachbackSettings.webLabel[0]);
  Controls().SetCommandText(32796, g_ReachbackSettings.webLabel[1]);
}
