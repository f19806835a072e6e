#include <gtest/gtest.h>

#include <cerrno>

#include "app/ShellHelpers.h"
#include "platform/Clock.h"
#include "support/ScriptedHostGuard.h"

using namespace platform;

TEST(ShellHelpers, SystemErrorBoxShowsTheSystemTextThenTheFile) {
  ScriptedHostGuard host;
  ShowSystemErrorBox(ENOENT, "Error 12: Open", "/data/x.spe");
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "No such file or directory\nFile:  /data/x.spe");
  EXPECT_EQ(host->Boxes()[0].caption, "Error 12: Open");
  EXPECT_EQ(host->Boxes()[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
}

// A line break in a name is shown escaped, as the Messages pane shows it: the box's own lines
// stay the program's.
TEST(ShellHelpers, ASystemErrorBoxShowsANamesLineBreakEscaped) {
  ScriptedHostGuard host;
  ShowSystemErrorBox(ENOENT, "Error 12: Open", "/data/x\nFile:  /data/other.spe");
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "No such file or directory\nFile:  /data/x\\nFile:  /data/other.spe");
}

TEST(ShellHelpers, PostMessageLineReachesTheHost) {
  ScriptedHostGuard host;
  PostMessageLine("INFO> Loaded.");
  EXPECT_EQ(host->Lines(), std::vector<std::string>{"INFO> Loaded."});
}

TEST(ShellHelpers, WaitTicksWaitsWallClockAndRepaints) {
  ScriptedHostGuard host;
  int64_t t0 = NowMs();
  WaitTicks(0);
  WaitTicks(-5);
  EXPECT_EQ(host->RepaintCount(), 0);  // nothing to wait for: returns at once
  WaitTicks(30);
  EXPECT_GE(NowMs() - t0, 30);
  EXPECT_EQ(host->RepaintCount(), 1);
}

TEST(ShellHelpers, ActivationIsThrottledToOncePerSecond) {
  ScriptedHostGuard host;
  ResetActivationThrottle();
  ActivateWindowByClick();
  ActivateWindowByClick();
  EXPECT_EQ(host->ActivateCount(), 1);
}

namespace {
int MeasureSix(const std::string& s) { return static_cast<int>(s.size()) * 6; }
}  // namespace

TEST(WindowTitle, BlankWidthAndFactorFollowTheCaptionButtonWidth) {
  struct Case {
    int bw;
    double blank, factor;
  } cases[] = {{18, 3.0, 0.8}, {21, 3.0, 0.8}, {22, 4.0, 0.8}, {24, 4.0, 0.8}, {25, 4.0, 0.9},
               {26, 4.0, 0.9}, {27, 5.0, 1.0}, {35, 5.0, 1.0}, {36, 6.0, 1.0}, {0, 5.0, 1.0}};
  for (const Case& c : cases) {
    WindowTitle t;
    t.Init(WindowTitle::Metrics{c.bw, 0, 0}, MeasureSix);
    EXPECT_EQ(t.BlankWidth(), c.blank) << c.bw;
    EXPECT_EQ(t.WidthFactor(), c.factor) << c.bw;
  }
}

TEST(WindowTitle, CentresTheTextAndCapsTheLength) {
  WindowTitle t;
  t.Init(WindowTitle::Metrics{27, 27, 16}, MeasureSix);  // reserved 27 + 27 + 48 = 102
  const std::string prefix = WindowTitle::Prefix();
  EXPECT_EQ(prefix, "  Vantorel  4.81    ");
  // usable 1102 - 102 = 1000; prefix 20 chars = 120 px; text 10 chars = 60 px:
  // ((1000 - 120) / 2 - 60 / 2) / 5 = 82 blanks.
  std::string title = t.Compose("sample.spe", 1102);
  EXPECT_EQ(t.LastBlankCount(), 82);
  EXPECT_EQ(title, prefix + std::string(82, ' ') + "sample.spe");
  // A wide window would need more blanks than 255 characters allow.
  t.Compose("a.spe", 20000);
  EXPECT_EQ(t.LastBlankCount(), 255 - static_cast<int>(prefix.size() + 5));
  // A text longer than the title allows is still shown, without blanks.
  std::string longText(300, 'x');
  EXPECT_EQ(t.Compose(longText, 20000), prefix + longText);
  // Narrow window: no negative blank count.
  EXPECT_EQ(t.Compose("abc", 50), prefix + "abc");
  EXPECT_EQ(t.CurrentText(), "abc");
}

