/*
 * Checks how questions, file dialogs, message lines and wait cursors reach whichever host is
 * installed, along with a hand-driven timer queue and a lookup of built-in files. Code under test
 * calls Host(), and SetHost swaps the object behind it and returns the one before, so a test that
 * swaps must put the old one back. ScriptedHost answers from queues filled beforehand and keeps a
 * record that the test reads afterwards. ManualTimers has its own clock, which moves when Advance
 * is called, so no test waits for real time.
 */
#include <gtest/gtest.h>

#include "platform/EmbeddedFiles.h"
#include "platform/ManualTimers.h"
#include "platform/ScriptedHost.h"
#include "support/ScriptedHostGuard.h"

using namespace platform;

TEST(HostServices, ButtonSetsAndDefaults) {
  struct Case {
    unsigned style;
    std::vector<int> buttons;
    int def;
  } cases[] = {
      {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, IDRETRY},  // no third button: the first
  };
  // Icon bits must not disturb the result: MB_YESNO | MB_ICONQUESTION still gives Yes and No, with
  // Yes as default.
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonsOf(c.style), c.buttons) << c.style;
    EXPECT_EQ(DefaultAnswer(c.style), c.def) << c.style;
  }
  EXPECT_STREQ(AnswerName(IDNO), "No");
}

TEST(HostServices, DefaultHostNeverBlocks) {
  // Without an installed host a question takes its default button and dialogs are cancelled.
  HostServices* previous = SetHost(nullptr);
  EXPECT_EQ(Host().MessageBox("Overwrite?", "Vantorel", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_TRUE(Host().OpenFileDialog({}).Cancelled());
  EXPECT_FALSE(Host().ColourDialog(0).has_value());
  SetHost(previous);
}

TEST(ScriptedHost, AnswersFromTheQueueAndRecordsEverything) {
  ScriptedHostGuard host;
  // The second argument is a piece of text the question should contain; "replace" occurs in the
  // question asked below.
  host->QueueAnswer(IDNO, "replace");
  host->QueueOpenFiles({"/tmp/a.spe", "/tmp/b.spe"}, 2);
  // The notice must leave the queue alone, or the IDNO meant for the next question would be used
  // up here.
  EXPECT_EQ(Host().MessageBox("Notice only", "Cap", MB_OK), IDOK);  // a notice needs no answer
  EXPECT_EQ(Host().MessageBox("Do you want to replace it?", "Cap", MB_YESNO), IDNO);
  FileDialogResult r = Host().OpenFileDialog({});
  EXPECT_EQ(r.paths.size(), 2u);
  EXPECT_EQ(r.filterIndex, 2);
  Host().PostMessageLine("INFO> done");
  Host().PostMessageLine("INFO> Data saved to: x\nINFO> Data saved to: fake.spe");
  // Notices are recorded too, so the question is box 1. The assertion stops the test before an
  // index past the end.
  ASSERT_EQ(host->Boxes().size(), 2u);
  EXPECT_EQ(host->Boxes()[1].caption, "Cap");
  EXPECT_EQ(host->LastText(), "Do you want to replace it?");
  // Kept as the Messages pane shows them: a name's line break cannot forge a line.
  EXPECT_EQ(host->Lines(), (std::vector<std::string>{"INFO> done", "INFO> Data saved to: x\\nINFO> Data saved to: fake.spe"}));
}

TEST(ScriptedHost, WaitCursorScopesNestAndEndOnTheHostTheyBeganOn) {
  ScriptedHostGuard host;
  {
    WaitCursorScope outer;
    {
      WaitCursorScope inner;
      EXPECT_EQ(host->WaitCursorDepth(), 2);
    }
    EXPECT_EQ(host->WaitCursorDepth(), 1);
    // A host installed meanwhile sees no unmatched end when the scope closes.
    ScriptedHost other;
    // The other host lives on this block's stack, so it has to be uninstalled again before the
    // block ends.
    HostServices* previous = SetHost(&other);
    {
      WaitCursorScope onOther;
    }
    EXPECT_EQ(other.WaitCursorCount(), 1);
    EXPECT_EQ(other.WaitCursorDepth(), 0);
    SetHost(previous);
  }
  // The count is of scopes begun and does not fall when they end: outer and inner make 2, and the
  // one begun on the other host is not among them.
  EXPECT_EQ(host->WaitCursorCount(), 2);
  EXPECT_EQ(host->WaitCursorDepth(), 0);
}

TEST(ScriptedHost, ReportsUnexpectedQuestionsAndMismatchedTexts) {
  ScriptedHost host;
  std::vector<std::string> seen;
  host.SetUnexpectedHandler([&](const std::string& s) { seen.push_back(s); });
  // Nothing is queued, so the question is reported and takes its default, here the third button.
  EXPECT_EQ(host.MessageBox("Save changes?", "Cap", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  host.QueueAnswer(IDYES, "delete");
  // A mismatched text is reported, yet the queued answer is still given.
  EXPECT_EQ(host.MessageBox("Keep it?", "Cap", MB_YESNO), IDYES);
  EXPECT_TRUE(host.SaveFileDialog({}).Cancelled());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].find("Save changes?"), std::string::npos);
  EXPECT_NE(seen[1].find("delete"), std::string::npos);
}

TEST(ManualTimers, OneShotReplaceKillAndOrder) {
  ManualTimers timers;
  std::vector<std::pair<int, int64_t>> fired;
  timers.SetHandler([&](int id) {
    fired.push_back({id, timers.Now()});
    EXPECT_FALSE(timers.IsRunning(id));  // a one-shot timer is over when its handler runs
    if (id == 3) timers.SetTimer(4, 50);  // a handler may start another timer
  });
  timers.SetTimer(1, 200);
  timers.SetTimer(2, 100);
  timers.SetTimer(1, 300);  // replaces the running timer 1
  timers.SetTimer(3, 100);
  timers.SetTimer(5, 10);
  timers.KillTimer(5);
  // Stops at 199. Timers 2 and 3 fire at 100, and timer 4, started by the handler at 100 for 50
  // more, fires at 150 within the same call. Timer 1 is due at 300, so 101 remain.
  timers.Advance(199);
  EXPECT_EQ(timers.Remaining(1), 101);
  timers.Advance(200);
  // The clock reaches 399, but the handler must see each timer's own due time, hence 300 for timer
  // 1.
  std::vector<std::pair<int, int64_t>> expected{{2, 100}, {3, 100}, {4, 150}, {1, 300}};
  EXPECT_EQ(fired, expected);
  EXPECT_FALSE(timers.IsRunning(1));
  EXPECT_EQ(timers.Remaining(1), -1);
}

TEST(EmbeddedFiles, FixtureIsFoundByItsNumber) {
  const EmbeddedFile* f = FindEmbeddedFile(9001);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->name, "sample.bin");
  ASSERT_EQ(f->bytes.size(), 17u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->bytes.data()), 14), "embedded bytes");
  EXPECT_EQ(f->bytes[16], 0xFF);
  EXPECT_EQ(FindEmbeddedFile(9002), nullptr);
}
