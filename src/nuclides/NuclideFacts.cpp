/*
 * Turns library entries into the texts, dose rate, sorted rows and CSV that the nuclide data page
 * shows or saves. The dose sum and the list share one filter test, so excluding X-rays or
 * daughters affects both. The functions keep no state between calls, and only saving reaches
 * outside, to the disk and an error box. Where a number's format depends on its size, the tests
 * run in order and the last one that holds wins.
 */
#include "nuclides/NuclideFacts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "app/ShellHelpers.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace nuclides {

namespace {

std::string Upper(std::string s) { return platform::MakeUpper(s); }

// ln 2 times Avogadro's number, and becquerels per curie.
constexpr double kLn2Avogadro = 4.173939e23;
constexpr double kBqPerCurie = 3.7e10;

}  // namespace

double SpecificActivity(const std::string& halfLife, double atomicMass) {
  double t = platform::Atof(halfLife);
  const std::string u = Upper(halfLife);
  if (platform::Contains(u, "YRS")) t *= 365.25 * 24 * 3600;
  if (platform::Contains(u, "DAYS")) t *= 24 * 3600;
  if (platform::Contains(u, "HRS")) t *= 3600;
  if (platform::Contains(u, "MIN")) t *= 60;
  if (t > 0 && atomicMass > 0) return kLn2Avogadro / t / atomicMass / kBqPerCurie;
  return 0.0;
}

std::string SpecificActivityText(double a) {
  // Written as a negated comparison so that NaN also gives "NA".
  if (!(a > 0)) return "NA";
  const char* format = "%1.2e";
  if (a > 0.009) format = "%.4f";
  if (a > 0.99) format = "%.3f";
  if (a > 9.99) format = "%.2f";
  if (a > 99.9) format = "%.1f";
  if (a > 999) format = "%.0f";
  if (a > 9999) format = "%1.2e";
  return platform::FormatPrintf(format, a);
}

// A negative density stands for a gas and 0 for unknown. From 10 up one decimal is shown, below
// that two: "19.3" but "2.70".
std::string DensityText(double density) {
  if (density < 0) return "Gas";
  if (density == 0) return "NA";
  return platform::FormatPrintf(density >= 10 ? "%.1f" : "%.2f", density);
}

// The match is exact, including the three leading blanks; LineListCsv trims the text first and so
// compares with "E" alone.
std::string AgeText(const std::string& defaultAge) {
  return defaultAge == "   E" ? std::string("Equilibrium") : defaultAge;
}

// A parent of two characters or fewer counts as absent. Each longer form replaces the one before,
// which relies on the slots being filled from the first on.
std::string ParentsText(const Lib2Nuclide& n) {
  std::string text;
  if (n.parents[0].size() > 2) text = n.parents[0];
  if (n.parents[1].size() > 2) text = n.parents[0] + ", " + n.parents[1];
  if (n.parents[2].size() > 2) text = n.parents[0] + ", " + n.parents[1] + ", " + n.parents[2];
  return text;
}

std::string BetaSourceNote(const std::string& info) {
  static const char* const kBetaEmitters[] = {"H-3",  "Ni-63", "C-14", "C-11", "P-33",
                                              "Tc-99", "Cl-36", "P-32", "N-13", "Y-90"};
  for (const char* name : kBetaEmitters)
    if (platform::Find(info, name, 1) >= 1) return "Beta Source: See Help -> Beta Sources";
  return {};
}

// The logarithm of the factor is a polynomial in the logarithm of the energy in MeV, with
// coefficients for each energy band. At 662 keV, x is about -0.412 and the factor about 1.46e-6.
double FluxToDoseFactor(double energyKeV) {
  const double e = energyKeV / 1000.0;
  // Up to 10 keV the factor is practically zero. Returning here also keeps zero and negative
  // energies away from the logarithm.
  if (e <= 0.01) return std::exp(-100.0);
  const double x = std::log(e);
  double c[4];
  if (e <= 0.03) {
    c[0] = -20.477; c[1] = -1.7454; c[2] = 0; c[3] = 0;
  } else if (e <= 0.5) {
    c[0] = -13.626; c[1] = -0.57117; c[2] = -1.0954; c[3] = -0.24897;
  } else if (e <= 5) {
    c[0] = -13.133; c[1] = 0.72008; c[2] = -0.033603; c[3] = 0;
  } else {
    c[0] = -12.791; c[1] = 0.28309; c[2] = 0.10873; c[3] = 0;
  }
  return std::exp(c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x);
}

bool LineFilteredOut(const Lib2SlotLine& line, const LineFilter& filter) {
  if (filter.excludeXrays && platform::Contains(line.decayMode, "X-Ray")) return true;
  // With daughters excluded, only lines whose kind contains "M" remain.
  if (filter.excludeDaughters && !platform::Contains(line.kind, "M")) return true;
  return false;
}

double DoseRate(const std::string& name, const std::vector<Lib2SlotLine>& lines, const LineFilter& filter) {
  // This fixed rate is returned before the lines are looked at, so the filters do not change it.
  if (name == "Pu-238") return 0.0789;
  double sum = 0.0;
  for (const Lib2SlotLine& l : lines) {
    if (LineFilteredOut(l, filter)) continue;
    // One photon per decay over a sphere of 1 m (pi as 3.141, as the constant was published).
    const double flux = l.yield / 4 / 3.141 / 10000;
    sum += flux * FluxToDoseFactor(l.energy);
  }
  // The sum is per decay, and this scales it to one curie. A single 662 keV line of yield 0.85
  // gives a flux of about 6.77e-6 per square centimetre and a result of about 0.366 Rem/hr.
  return sum * kBqPerCurie;
}

std::string DoseRateText(double d, const std::string& comboText) {
  // A combo text with a parenthesis, or one for background, gets no dose rate whatever the sum
  // was.
  if (platform::Find(comboText, '(', 1) >= 1 || platform::StartsWith(comboText, "Background")) return "NA";
  if (!(d > 0)) return "NA";
  const char* format = "%1.2e  Rem/hr";
  if (d > 0.0001) format = "%.5f  Rem/hr";
  if (d > 0.01) format = "%.4f  Rem/hr";
  if (d > 0.1) format = "%.3f  Rem/hr";
  if (d > 1) format = "%.2f  Rem/hr";
  if (d > 100000) format = "%1.2e  Rem/hr";
  return platform::FormatPrintf(format, d);
}

std::vector<LineListRow> BuildLineList(const std::vector<Lib2SlotLine>& lines, int firstLine, int lineCount,
                                       const LineFilter& filter, int column, int direction) {
  std::vector<LineListRow> rows;
  for (int k = 0; k < lineCount; ++k) {
    const int id = firstLine + k;
    // Ids only rise, so the first one past the table ends the loop; a negative first line gives an
    // empty list.
    if (id < 0 || id >= static_cast<int>(lines.size())) break;
    const Lib2SlotLine& l = lines[id];
    // Lines whose kind contains "N" are left out of the list under any filter, though DoseRate
    // still counts them.
    if (LineFilteredOut(l, filter) || platform::Contains(l.kind, "N")) continue;
    rows.push_back({id, l.energy, l.yield, l.emitter.Str(), l.decayMode.Str()});
  }
  // Which key comes first at the top: lowest energy, strongest line, A to Z (direction 1).
  const bool ascending = (column == 1) ? direction == 0 : direction == 1;
  // Both directions use strict comparisons, as the sort requires; negating the ascending test for
  // the other direction would make equal keys precede each other.
  auto before = [&](const LineListRow& a, const LineListRow& b) {
    switch (column) {
      case 0: return ascending ? a.energy < b.energy : a.energy > b.energy;
      case 1: return ascending ? a.yield < b.yield : a.yield > b.yield;
      default: {
        const int c = column == 2 ? Upper(a.emitter).compare(Upper(b.emitter))
                                  : Upper(a.decayMode).compare(Upper(b.decayMode));
        return ascending ? c < 0 : c > 0;
      }
    }
  };
  // Stable, so lines with equal keys keep their library order in either direction.
  std::stable_sort(rows.begin(), rows.end(), before);
  // The list keeps one row fewer than its arrays, so rows and list items always agree.
  if (static_cast<int>(rows.size()) > kLineListRowCapacity - 1) rows.resize(kLineListRowCapacity - 1);
  return rows;
}

// Two blanks stand in for each digit missing before the point, up to four digits: 32.2 becomes
// four blanks and "32.20".
std::string LineEnergyCell(double energy) {
  const char* format = "%.2f";
  if (energy > 0) format = "      %.2f";
  if (energy >= 10) format = "    %.2f";
  if (energy >= 100) format = "  %.2f";
  if (energy >= 1000) format = "%.2f";
  return platform::FormatPrintf(format, energy);
}

std::string LineYieldCell(double yield) {
  return yield == 0.0 ? std::string("NA") : platform::FormatPrintf("%1.3e", yield);
}

// Commas inside fields become points, because a comma would split the field into two columns. An
// age of "NA" is left out of the heading.
std::string LineListCsv(const Lib2Nuclide& n, const std::vector<LineListRow>& rowsTopFirst) {
  std::string name = n.name;
  platform::Replace(name, ',', '.');
  std::string age = n.defaultAge;
  platform::Replace(age, ',', '.');
  platform::Trim(age);
  if (age == "E") age = "Equilibrium";
  std::string out = age == "NA" ? name + "\r\n\r\n" : name + ", Age=" + age + "\r\n\r\n";
  out += "Energy(keV), Phot/Decay,    Nuclide, Decay_Mode\r\n";
  for (const LineListRow& r : rowsTopFirst) {
    std::string emitter = r.emitter, mode = r.decayMode;
    platform::Replace(emitter, ',', '.');
    platform::Replace(mode, ',', '.');
    // A yield of 0 is written as "NA", as in the list; a row with a negative yield is not written.
    if (r.yield > 0)
      out += platform::FormatPrintf("%11.3f, %1.3e,%11s, %s\r\n", r.energy, r.yield, emitter.c_str(), mode.c_str());
    else if (r.yield == 0)
      out += platform::FormatPrintf("%11.3f, %10s,%11s, %s\r\n", r.energy, "NA", emitter.c_str(), mode.c_str());
  }
  return out;
}

bool SaveLineListCsv(const std::string& path, const std::string& text) {
  // By the rules of every save: another user's link at the name is not followed, a FIFO or a
  // read-only file is refused, and a failed write leaves the old file.
  if (platform::WriteWholeFile(path, text)) return true;
  // errno is read straight after the failed write, before another call can overwrite it.
  ShowSystemErrorBox(errno, "Could Not Write File", path);
  return false;
}

}  // namespace nuclides
