/*
 * Checks that InstallUpcalls fills every upcall slot except those the window owns, and that
 * RemoveUpcalls leaves every slot null.
 */
#include "shell/Upcalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Empties every slot, window slots and the recorders of the test included, as before start-up.
void EmptyEverySlot() {
  ForEachUpcallTable([](auto& table) {
    table.ForEachSlot([](const char*, auto& slot, UpcallOwner) { slot = nullptr; });
  });
}

TEST(Upcalls, StartUpFillsEverySlotThatIsNotAWindows) {
  EmptyEverySlot();
  InstallUpcalls();
  std::vector<std::string> empty, window;
  ForEachUpcallTable([&](auto& table) {
    table.ForEachSlot([&](const char* name, auto& slot, UpcallOwner owner) {
      if (owner == UpcallOwner::kWindow) {
        window.push_back(name);
        EXPECT_FALSE(slot) << name << " is the window's to fill";
      } else if (!slot) {
        empty.push_back(name);
      }
    });
  });
  // The streamed front() is evaluated only when the expectation fails, so the list then holds at
  // least one name.
  EXPECT_TRUE(empty.empty()) << empty.front();
  // With no window-owned slot, the kWindow branch above would never run and its check would prove
  // nothing.
  EXPECT_FALSE(window.empty());
  RemoveUpcalls();
  ForEachUpcallTable([](auto& table) {
    table.ForEachSlot([](const char* name, auto& slot, UpcallOwner) { EXPECT_FALSE(slot) << name; });
  });
}

}  // namespace
