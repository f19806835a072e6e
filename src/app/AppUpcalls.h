// What the application helpers call of the libraries above them: the second spectrum's clear, the
// identification results panel, the ROI results window, and the main window's title, prompt
// dialogs, scroll bars and hot-key window.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/Upcall.h"
#include "platform/HostServices.h"

enum class PromptDialog;
class HotKeyWindow;
class MainWindowControls;
class RecentFilesMenu;
namespace platform {
class WindowTimers;
}

struct AppUpcalls {
  // Removes the second spectrum from the display with its state, and greys its commands.
  std::function<void()> clearSecondSpectrum;
  // The identification results panel: -1 clear, 1 list, 2 redraw.
  std::function<void(int mode)> drawResultsPanel;
  // Window slots, the main window's.  Arms the "Update" button of the ROI results window when one
  // is open.
  std::function<void()> enableRoiResultsUpdate;
  // The main window centres the text in its title.
  std::function<void(const std::string& text)> updateWindowTitle;
  // Shows one of the prompt dialogs modally: IDOK or IDCANCEL (app/PromptDialogs.h).
  std::function<int(PromptDialog dialog)> runPromptDialog;
  // The screen rectangles of the horizontal bar 1035 and the Y bar 1036, which pop-up dialogs
  // centre on.
  std::function<std::pair<platform::Rect, platform::Rect>()> scrollBarRects;
  // The window the hot keys are registered on (not owned); the window sets and clears it itself.
  HotKeyWindow* hotKeyWindow = nullptr;
  // The recent-file items of the main window's File menu (not owned); the window sets and clears
  // it itself.
  RecentFilesMenu* recentFilesMenu = nullptr;
  // The main window's timers (not owned); the window sets and clears them itself.
  platform::WindowTimers* mainWindowTimers = nullptr;
  // The main window's controls and menu commands (not owned); the window sets them when it is
  // made and puts back the ones it found when it goes.
  MainWindowControls* mainWindowControls = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("ClearSecondSpectrum", clearSecondSpectrum, UpcallOwner::kStartup);
    visit("DrawResultsPanel", drawResultsPanel, UpcallOwner::kStartup);
    visit("EnableRoiResultsUpdate", enableRoiResultsUpdate, UpcallOwner::kWindow);
    visit("UpdateWindowTitle", updateWindowTitle, UpcallOwner::kWindow);
    visit("RunPromptDialog", runPromptDialog, UpcallOwner::kWindow);
    visit("ScrollBarRects", scrollBarRects, UpcallOwner::kWindow);
  }
};
AppUpcalls& AppUpcallTable();

// The callers' side of the slots above.
void ClearSecondSpectrum();
void DrawResultsPanel(int mode);
void EnableRoiResultsUpdate();
// After a change that the open ROI results window does not show yet: enables "Update" once, until
// the window takes the change (g_RoiResultsUpdateEnabled).
void EnableRoiResultsUpdateOnce();
