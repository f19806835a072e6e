// For the fuzz and benchmark programs, which run a library without the program above it: before
// the first input, every empty slot of the up-call tables the program links gets a function that
// does nothing and returns a value-initialised result, as the tests' recorders do without the log.
// A program that wires the whole program (tests/fuzz/WholeProgram.h, the benchmarks that call
// InstallUpcalls) fills its start-up slots over these.  Included once per fuzz program by a
// generated source (vantorel_upcall_fillers), and once per benchmark (bench/support).
#pragma once

#include <type_traits>

#include "support/LinkedUpcallTables.h"
#ifdef VANTOREL_TEST_LINKS_LOAD
#include "support/LoaderOpensFiles.h"
#endif

namespace {

const bool g_quietUpcalls = [] {
#ifdef VANTOREL_TEST_LINKS_LOAD
  // A file opened from below the shell (the batch engine's) is read by the loader alone.
  OpenFileSlotsEmpty().OpenWithTheLoader();
#endif
  ForEachLinkedUpcallTable([](auto& table) {
    table.ForEachSlot([](const char*, auto& slot, UpcallOwner) {
      using Slot = std::decay_t<decltype(slot)>;
      if (!slot) slot = Slot([](auto&&...) { return typename Slot::result_type(); });
    });
  });
  return true;
}();

}  // namespace
