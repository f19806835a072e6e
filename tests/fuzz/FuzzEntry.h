// A fuzz program that holds many targets: one harness compiled once, and a table of what it feeds
// (every reader of the loader, say), generated from the CMake lines.  scripts/test runs the program
// once per entry with VANTOREL_FUZZ_ENTRY naming it; linking one program per reader cost more of a
// cold build than running them.  To replay a crash: VANTOREL_FUZZ_ENTRY=<entry> <program> <file>.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

template <typename Entry, size_t N>
const Entry& ChosenFuzzEntry(const Entry (&table)[N]) {
  static const Entry* const chosen = [&table]() -> const Entry* {
    const char* wanted = std::getenv("VANTOREL_FUZZ_ENTRY");
    for (const Entry& entry : table) {
      if (wanted && std::strcmp(entry.name, wanted) == 0) return &entry;
    }
    std::fprintf(stderr, "VANTOREL_FUZZ_ENTRY must name one of this program's targets:");
    for (const Entry& entry : table) std::fprintf(stderr, " %s", entry.name);
    std::fprintf(stderr, "\n");
    std::exit(2);
  }();
  return *chosen;
}
