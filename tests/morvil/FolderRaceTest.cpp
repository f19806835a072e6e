// The library's outputs, new and added to, while another user swaps a folder on the way to them for
// a link of theirs: nothing reaches the user's private files.
#include <gtest/gtest.h>

#include <string>

#include "morvil/rtl/Rtl.h"
#include "platform/FinalNameAttack.h"

namespace {

std::string Ours(int n) { return "ours" + std::to_string(n); }

// Saves as every conversion's output does; false when the library refuses.
bool Output(const std::string& target, int n) {
  try {
    morvil::SaveFileReplacing(target, Ours(n), std::string());
    return true;
  } catch (const morvil::MorvilError&) {
    return false;
  }
}

// Adds to the output as the writers that keep earlier records do: read what is there, then save.
bool Append(const std::string& target, int n) {
  try {
    std::string old;
    morvil::ReadExistingOutput(target, old);
    morvil::SaveFileReplacing(target, old + Ours(n), std::string());
    return true;
  } catch (const morvil::MorvilError&) {
    morvil::ForgetExistingOutput();
    return false;
  }
}

TEST(MorvilFolderRace, AFolderOnTheWaySwappedForAnotherUsersLinkLeadsNowhereElse) {
  struct Kind {
    const char* name;
    bool (*save)(const std::string& target, int n);
  };
  for (const Kind& kind : {Kind{"output", Output}, Kind{"append", Append}}) {
    SCOPED_TRACE(kind.name);
    RecordProperty(std::string("saved_in_race_") + kind.name, platform::testing::ExpectFolderRacesLeakNothing(kind.save));
  }
}

}  // namespace
