/*
 * Maps recent-file commands to item numbers, builds the item texts and picks the menu that
 * receives them. Until the up-call table names a menu, one recording menu stands in for it.
 */
#include "app/RecentFiles.h"

#include "app/AppUpcalls.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"

namespace {

RecordingRecentFilesMenu& DefaultMenu() {
  static RecordingRecentFilesMenu menu;
  return menu;
}

}  // namespace

int RecentFileIndexOfCommand(int commandId) {
  for (int k = 1; k <= kRecentFileItemCapacity; ++k) {
    if (kRecentFileCommands[k] == commandId) return k;
  }
  return 0;
}

std::string RecentFileItemText(int k, const std::string& entry) {
  if (entry.size() <= 2) return entry;
  std::string text = platform::FormatPrintf("%ld.  %s", static_cast<long>(k), entry.c_str());
  if (text.size() <= kRecentFileTextLimit) return text;
  size_t first = std::string::npos;
  size_t last = std::string::npos;
  // With a text over the limit, "1.  /data/a/b/run.spc" would become "1.  /.../run.spc". Fewer
  // than two separators leave nothing to cut, and a long file name can still exceed the limit.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!platform::IsPathSeparator(text[i])) continue;
    if (first == std::string::npos) first = i;
    last = i;
  }
  if (first == std::string::npos || first == last) return text;
  return text.substr(0, first + 1) + "..." + text.substr(last);
}

RecordingRecentFilesMenu::RecordingRecentFilesMenu() {
  for (int k = 1; k <= 4; ++k) items_.push_back({kRecentFileCommands[k], "File" + std::to_string(k)});
}

void RecordingRecentFilesMenu::RemoveItem(int index) {
  if (index >= 0 && index < ItemCount()) items_.erase(items_.begin() + index);
}

void RecordingRecentFilesMenu::SetItemText(int index, const std::string& text) {
  if (index >= 0 && index < ItemCount()) items_[static_cast<size_t>(index)].text = text;
}

RecentFilesMenu& GetRecentFilesMenu() {
  // Looked up on every call, so a menu installed later takes over at once.
  RecentFilesMenu* menu = AppUpcallTable().recentFilesMenu;
  return menu != nullptr ? *menu : DefaultMenu();
}

