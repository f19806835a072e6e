// Small main-window services that every subsystem calls: the box for an operating-system
// error, the line to the Messages pane, the busy wait, the centred window title and bringing
// the main window to the front.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A message box with the system's text for `code`, then "File:  " and the path, with the
// information icon.
void ShowSystemErrorBox(int code, const std::string& caption, const std::string& path);

// One line to the Messages pane, of a kind 0 .. 3 (nuclides/MessagePane.h names them).
void PostMessageLine(const std::string& line, int kind = 0);

// Waits n milliseconds of wall-clock time.  The windows whose contents changed are painted
// first, so an animation step shows; no other command runs meanwhile.  The waiting itself goes
// through the wait hook when one is installed.
void WaitTicks(int n);
// Replaces the waiting part of WaitTicks (called with n > 0, after the repaint); nullptr puts the
// wall-clock wait back.  Tests install one that records the waits without sleeping
// (tests/support/NoWaitGuard.h).  Returns the previous hook.
using WaitHook = std::function<void(int ms)>;
WaitHook SetWaitHook(WaitHook hook);

// Centres `text` in the main window's title (the loader shows the file name this way), through
// the slot the main window fills (app/AppUpcalls.h).
void UpdateWindowTitle(const std::string& text);

// Brings the main window to the front after a file was opened from outside; at most once a
// second, since loaders call it for every dropped or command-line file.
void ActivateWindowByClick();
// For tests: forget the last activation.
void ResetActivationThrottle();

// The title text of the main window: a fixed prefix, then enough blanks to centre a text in the
// usable width of the caption.
class WindowTitle {
 public:
  // Widths as the window system reports them; 0 means "not reported".
  struct Metrics {
    int captionButtonWidth = 0;
    int smallCaptionButtonWidth = 0;
    int smallIconWidth = 0;
  };
  using Measure = std::function<int(const std::string&)>;  // text width in pixels

  static constexpr int kDefaultCaptionButtonWidth = 27;

  // "  Vantorel  4.81    ".
  static std::string Prefix();

  // Measures the prefix and chooses the blank width and factor; called once, before Compose.
  void Init(const Metrics& metrics, Measure measure);
  bool Initialised() const { return static_cast<bool>(measure_); }

  // The full title for `text` in a client area `clientWidth` pixels wide; remembers the text.
  std::string Compose(const std::string& text, int clientWidth);
  // Number of blanks Compose put between the prefix and the text.
  int LastBlankCount() const { return lastBlanks_; }
  const std::string& CurrentText() const { return current_; }

  double BlankWidth() const { return blankWidth_; }
  double WidthFactor() const { return factor_; }

 private:
  Measure measure_;
  std::string prefix_;
  int prefixWidth_ = 0;
  int reserved_ = 0;
  double blankWidth_ = 5.0;
  double factor_ = 1.0;
  int lastBlanks_ = 0;
  std::string current_;
};
