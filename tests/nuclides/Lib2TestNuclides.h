// A small nuclide data library for tests of the nuclide pages.
#pragma once

#include <string>
#include <vector>

#include "nuclides/NuclideCombos.h"
#include "stores/IdentStores.h"

// A small data library: every line also goes into the energy-ordered table.
inline void AddNuclide(const std::string& name, const std::string& halfLife, std::vector<Lib2SlotLine> lines,
                const std::string& info = "", const std::string& age = "   E") {
  Lib2Nuclide n;
  n.name = name;
  n.halfLife = halfLife;
  n.defaultAge = age;
  n.info = info;
  n.atomicMass = 137.0;
  n.firstLine = static_cast<int>(g_Lib2Lines.byNuclide.size());
  n.lineCount = static_cast<int>(lines.size());
  for (const Lib2SlotLine& l : lines) {
    Lib2Line e;
    e.slot = static_cast<int>(g_Lib2Lines.byNuclide.size());
    e.energy = l.energy;
    e.yield = l.yield;
    e.emitter = l.emitter;
    e.kind = l.kind;
    e.decayMode = l.decayMode;
    e.nuclide = name;
    e.halfLife = halfLife;
    g_Lib2Lines.byNuclide.push_back(l);
    auto at = g_Lib2Lines.byEnergy.begin();
    while (at != g_Lib2Lines.byEnergy.end() && at->energy <= e.energy) ++at;
    g_Lib2Lines.byEnergy.insert(at, e);
  }
  g_Lib2Nuclides.push_back(n);
  AddNuclideDataComboItem(name);
}

// One line of a nuclide: energy (keV), photons per decay, emitter, kind and decay mode.
inline Lib2SlotLine SlotLine(double e, double y, const char* emitter, const char* kind = "M", const char* mode = "Beta-") {
  Lib2SlotLine l;
  l.energy = e;
  l.yield = y;
  l.emitter = emitter;
  l.kind = kind;
  l.decayMode = mode;
  return l;
}
