// One-line entries of the overlay's data library, for tests that type or pick nuclide names.
#pragma once

#include <string>

#include "stores/IdentStores.h"

// Adds `name` with one line at `energy`, shown at every detector resolution, to `category` (1-5).
inline void AddLib1TestEntry(int category, const std::string& name, double energy) {
  Lib1Category& c = g_Lib1Categories[category - 1];
  Lib1Nuclide n;
  n.name = name;
  n.firstLine = static_cast<int>(c.lines.size());
  n.lineCount = 1;
  c.nuclides.push_back(n);
  Lib1Line l;
  l.energy = energy;
  l.resolutionMask = 7;
  c.lines.push_back(l);
}
