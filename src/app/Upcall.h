// Up-calls: what a library calls of a library above it.  Each library that needs them declares
// one table of slots in its own header (<Library>Upcalls.h); the shell fills the slots whose work
// lives in the shell or below at start-up (InstallUpcalls, shell/Upcalls.h), and a window fills
// the slots whose work is its own when it is made and empties them when it goes.  A table lists
// its slots for whoever needs to walk them all (ForEachSlot): the check that start-up filled
// every slot, and the tests' recorder.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// Who fills a slot.
enum class UpcallOwner {
  kStartup,  // InstallUpcalls, for the life of the program
  kWindow,   // a window of the ui, while it is open
};

// A call through a slot nobody filled is a programming error.  The test build stops there, naming
// the slot; the program posts one "ERROR> " line naming it to the Messages pane and goes on.
void EmptyUpcall(const char* slot);

// Calls `slot`, or reports it empty and returns a value-initialised result.
template <typename R, typename... P, typename... A>
R Upcall(const std::function<R(P...)>& slot, const char* name, A&&... args) {
  if (slot) return slot(std::forward<A>(args)...);
  EmptyUpcall(name);
  if constexpr (!std::is_void_v<R>) return R{};
}

// For window slots whose window may be closed: calls `slot` when filled, else does nothing.
template <typename... P, typename... A>
void UpcallIfFilled(const std::function<void(P...)>& slot, A&&... args) {
  if (slot) slot(std::forward<A>(args)...);
}
