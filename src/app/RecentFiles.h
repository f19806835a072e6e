// The recent-files items at the end of the File menu (after Exit and its separator): their
// command ids, their texts and the menu they live in.  RebuildRecentFilesMenu
// (app/MenusAndKeys.h) brings the items in line with g_RecentFiles and g_MaxLastFiles.
#pragma once

#include <string>
#include <vector>

inline constexpr int kRecentFileItemCapacity = 9;
// Command of item k (k = 1 .. 9); element 0 unused.
inline constexpr int kRecentFileCommands[kRecentFileItemCapacity + 1] = {0,     32820, 32821, 32822, 32823,
                                                                         32879, 32880, 32881, 32882, 32883};
// The item index 1 .. 9 of a recent-file command; 0 for any other command.
int RecentFileIndexOfCommand(int commandId);

// Texts longer than this lose the middle of their folder path.
inline constexpr size_t kRecentFileTextLimit = 60;

// An entry counts as present when it holds more than one character.
inline bool RecentFilePresent(const std::string& entry) { return entry.size() > 1; }
// The text of item k: "k.  path" for an entry longer than 2 characters, with the part between
// the first and the last path separator ('/' or '\\') replaced by "..." when that text is longer
// than 60 characters; shorter entries as they are.
std::string RecentFileItemText(int k, const std::string& entry);

// The recent-file items of the File menu, counted from the first one.
class RecentFilesMenu {
 public:
  virtual ~RecentFilesMenu() = default;
  virtual int ItemCount() const = 0;
  virtual void RemoveItem(int index) = 0;
  virtual void AppendItem(int commandId, const std::string& text) = 0;
  // Changes the text of item `index`, keeping its command.
  virtual void SetItemText(int index, const std::string& text) = 0;
  // Redraws the menu bar and brings the window's controls up to date.
  virtual void Redraw() = 0;
};

// Keeps the items; the default before the window exists, and the tests' double.  It starts with
// the four placeholder items "File1" to "File4" that the File menu is built with.
class RecordingRecentFilesMenu : public RecentFilesMenu {
 public:
  struct Item {
    int commandId = 0;
    std::string text;
  };
  RecordingRecentFilesMenu();
  int ItemCount() const override { return static_cast<int>(items_.size()); }
  void RemoveItem(int index) override;
  void AppendItem(int commandId, const std::string& text) override { items_.push_back({commandId, text}); }
  void SetItemText(int index, const std::string& text) override;
  void Redraw() override { ++redraws_; }
  const std::vector<Item>& Items() const { return items_; }
  int Redraws() const { return redraws_; }

 private:
  std::vector<Item> items_;
  int redraws_ = 0;
};

// The menu in force: AppUpcalls::recentFilesMenu, or the default recording one while it is empty.
RecentFilesMenu& GetRecentFilesMenu();
