// Installs the recording table around every test of a program: before each test, every empty
// slot of the up-call tables the program links gets a recorder (tests/support/RecordingUpcalls.h);
// after it the tables go back to what they held before.  The suites named by
// RunWithoutUpcallRecorders keep their empty slots, so a call through one stops the test.
// Included once per test program by a generated source (vantorel_upcall_fillers).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/LinkedUpcallTables.h"
#include "support/RecordingUpcalls.h"

#ifdef VANTOREL_TEST_LINKS_LOAD
#include "stores/AppStores.h"
#include "support/LoaderOpensFiles.h"
#endif
#ifdef VANTOREL_TEST_LINKS_APP
#include "app/PromptDialogs.h"
#endif

namespace {

class RecordedUpcalls : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    record_ = !RunsWithoutUpcallRecorders(test.test_suite_name());
#ifdef VANTOREL_TEST_LINKS_APP
    const bool promptEmpty = !AppUpcallTable().runPromptDialog;
#endif
#ifdef VANTOREL_TEST_LINKS_LOAD
    const OpenFileSlotsEmpty openEmpty;
#endif
    ForEachLinkedUpcallTable([this](auto& table) { Record(table); });
#ifdef VANTOREL_TEST_LINKS_APP
    // Without a window no prompt is shown: the analyst's answer is Cancel and the dialog's outputs
    // stay as they were, unrecorded.  A test that plays the analyst's part fills the slot itself.
    if (record_ && promptEmpty) AppUpcallTable().runPromptDialog = [](PromptDialog) { return platform::IDCANCEL; };
#endif
#ifdef VANTOREL_TEST_LINKS_LOAD
    // A library below the shell that opens a file (a drop, a library spectrum, the batch engine)
    // reaches the shell's open-file command: without the shell the recorder notes the opening and
    // the loader alone opens the file.
    if (record_) openEmpty.RecordAndOpenWithTheLoader();
#endif
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it) (*it)();
    restores_.clear();
  }

 private:
  template <typename Table>
  void Record(Table& table) {
    restores_.push_back([&table, saved = table] { table = saved; });
    if (record_) FillEmptySlotsWithRecorders(table);
  }

  std::vector<std::function<void()>> restores_;
  bool record_ = true;
};

const bool g_recordedUpcalls = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RecordedUpcalls);
  return true;
}();

}  // namespace
