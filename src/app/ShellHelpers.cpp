/*
 * Passes error boxes, pane lines and title updates on to the host or the upcall table, and keeps a
 * little state for waiting, activation and title layout. WaitTicks repaints, then either calls the
 * installed hook or sleeps against the clock. WindowTitle::Init turns caption metrics into a
 * reserved width, a blank width and a scale factor; Compose uses them to pad a text towards the
 * middle, and runs Init with default metrics if nobody has.
 */
#include "app/ShellHelpers.h"

#include "app/AppUpcalls.h"

#include "app/ProgramInfo.h"

#include <time.h>

#include <cstdio>
#include <utility>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Text.h"

void ShowSystemErrorBox(int code, const std::string& caption, const std::string& path) {
  // The name as the Messages pane shows it: a line break in it is no line of the box's own.
  const std::string text = platform::SystemErrorText(code) + "\nFile:  " + platform::ShownLine(path);
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void PostMessageLine(const std::string& line, int kind) { platform::Host().PostMessageLine(line, kind); }

namespace {
WaitHook g_waitHook;
}  // namespace

WaitHook SetWaitHook(WaitHook hook) { return std::exchange(g_waitHook, std::move(hook)); }

void WaitTicks(int n) {
  if (n <= 0) return;
  // Taken before the repaint, so the time spent painting counts towards n.
  const int64_t start = platform::NowMs();
  platform::Host().RepaintNow();
  if (g_waitHook) {
    g_waitHook(n);
    return;
  }
  // Sleep in short slices rather than spin: the wait is measured on the wall clock either way.
  for (;;) {
    const int64_t left = n - (platform::NowMs() - start);
    if (left <= 0) break;
    // Slices of 1 ms while more than 2 ms remain, then 0.2 ms, which keeps the overshoot at the
    // end small.
    timespec slice{0, static_cast<long>(left > 2 ? 1000000L : 200000L)};
    nanosleep(&slice, nullptr);
  }
}

void UpdateWindowTitle(const std::string& text) { Upcall(AppUpcallTable().updateWindowTitle, "UpdateWindowTitle", text); }

namespace {
bool g_activatedOnce = false;
int64_t g_lastActivation = 0;
}  // namespace

void ActivateWindowByClick() {
  const int64_t now = platform::NowMs();
  // The flag lets the first call through whatever the clock reads. A refused call leaves the time
  // alone, so a steady burst still activates once a second.
  if (g_activatedOnce && now - g_lastActivation < 1000) return;
  g_activatedOnce = true;
  g_lastActivation = now;
  platform::Host().ActivateMainWindow();
}

void ResetActivationThrottle() { g_activatedOnce = false; }

std::string WindowTitle::Prefix() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "  Vantorel  %.2f    ", kProgramVersion);
  return buf;
}

void WindowTitle::Init(const Metrics& metrics, Measure measure) {
  measure_ = std::move(measure);
  const int bw = metrics.captionButtonWidth > 0 ? metrics.captionButtonWidth : kDefaultCaptionButtonWidth;
  const int smallButton = metrics.smallCaptionButtonWidth > 0 ? metrics.smallCaptionButtonWidth : bw;
  const int smallIcon = metrics.smallIconWidth > 0 ? metrics.smallIconWidth : 16;
  reserved_ = smallButton + bw + 3 * smallIcon;
  if (bw <= 21) {
    blankWidth_ = 3.0, factor_ = 0.8;
  } else if (bw <= 24) {
    blankWidth_ = 4.0, factor_ = 0.8;
  } else if (bw <= 26) {
    blankWidth_ = 4.0, factor_ = 0.9;
  } else if (bw <= 35) {
    blankWidth_ = 5.0, factor_ = 1.0;
  } else {
    blankWidth_ = 6.0, factor_ = 1.0;
  }
  prefix_ = Prefix();
  prefixWidth_ = static_cast<int>(measure_(prefix_) * factor_);
}

std::string WindowTitle::Compose(const std::string& text, int clientWidth) {
  if (!measure_) Init(Metrics{}, [](const std::string& s) { return static_cast<int>(s.size()) * 6; });
  const int usable = clientWidth - reserved_;
  const int textWidth = static_cast<int>(measure_(text) * factor_);
  // With default metrics, 6 pixels a character, a 20-character prefix, a 10-character text and a
  // width of 800: usable is 698, so (698 - 120) / 2 - 30 = 259, and 259 / 5.0 gives 51 blanks.
  int blanks = static_cast<int>(((usable - prefixWidth_) / 2 - textWidth / 2) / blankWidth_);
  const int fixed = static_cast<int>(prefix_.size() + text.size());
  if (fixed + blanks >= 256) blanks = 255 - fixed;
  if (blanks < 0) blanks = 0;  // a narrow window or a long text: no blanks rather than a negative count
  lastBlanks_ = blanks;
  current_ = text;
  return prefix_ + std::string(static_cast<size_t>(blanks), ' ') + text;
}

