// A conversion library the loader refuses is named, with the reason and what to change, once a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "load/LoadTestSupport.h"
#include "load/MorvilBridge.h"
#include "support/NoWaitGuard.h"

namespace {

// Puts a binding that refuses to load in place of the conversion library and loads two files of
// unknown content. The refusal text must reach the user in one message box, while the conversion
// error is reported for each file.
const char kReason[] = "/home/u/.cache can be written by other users, since its group (staff, gid 50) has other "
                       "members: take the group's write permission away (chmod g-w /home/u/.cache)";

// The real binding's refusal, without the machine's folders.
class RefusingBinding : public MorvilBinding {
 public:
  bool Load(const std::string&) override { return false; }
  void* Lookup(const char*) override { return nullptr; }
  void Free() override {}
  std::string Refusal() const override { return kReason; }
};

class LibraryRefusal : public LoadFixture {
 protected:
  NoWaitGuard noWait_;
};

TEST_F(LibraryRefusal, TheReasonIsShownOnceAndEveryConversionStillFails) {
  // The earlier binding is kept and handed back after the loads, so later tests do not inherit the
  // refusing one.
  std::unique_ptr<MorvilBinding> previous = SetMorvilBinding(std::make_unique<RefusingBinding>());
  // Marks the library as not loaded, so the conversion has to go through the refusing binding.
  g_MorvilLoaded = 0;
  Load(Write("unknown.bin", std::string(300, 'q')));
  Load(Write("other.bin", std::string(300, 'q')));
  SetMorvilBinding(std::move(previous));
  std::vector<std::string> texts;
  for (const auto& box : host_->Boxes()) texts.push_back(box.text);
  const std::string notice = "Vantorel cannot load its conversion library " + g_DataFolder + kMorvilLibraryFileName +
                             "\n\n" + kReason;
  // rfind with position 0 matches only at the start of a text, so a box may carry more words after
  // the notice and still count.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(notice, 0) == 0; }), 1)
      << testing::PrintToString(texts);
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.rfind("Error 101: Internal Morvil Error.", 0) == 0; }),
            2)
      << testing::PrintToString(texts);
}

}  // namespace
