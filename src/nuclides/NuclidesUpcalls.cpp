#include "nuclides/NuclidesUpcalls.h"

#include <type_traits>

NuclidesUpcalls& NuclidesUpcallTable() {
  static NuclidesUpcalls table;
  return table;
}

void NuclidesUpcall(std::function<void()> NuclidesUpcalls::*slot) {
  NuclidesUpcalls& table = NuclidesUpcallTable();
  const std::function<void()>& call = table.*slot;
  const char* name = "";
  table.ForEachSlot([&](const char* slotName, auto& candidate, UpcallOwner) {
    if constexpr (std::is_same_v<std::decay_t<decltype(candidate)>, std::function<void()>>) {
      if (&candidate == &call) name = slotName;
    }
  });
  Upcall(call, name);
}
