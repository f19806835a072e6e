/*
 * Finds library lines near one or two energies and turns them into ranked rows, one per parent
 * apart from the sum-peak entry. RunSearch settles which energies count, collects a window for
 * each by binary search, groups the matches by parent and ranks the rows last, since the rank
 * depends on the line each row ended up with. SearchListOrder then sorts row indices and leaves
 * the rows where they are. Nothing here touches page state; the tolerance helpers serve the page's
 * arrows and typed fields.
 */
#include "nuclides/EnergySearch.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace nuclides {

namespace {

// The page shows tolerances with one decimal and reads them back from the text, so a step
// lands on the nearest tenth (0.9 + 0.1 is 1.0, not 0.99999...).
double NearestTenth(double t) { return std::round(t * 10.0) / 10.0; }

std::string Upper(std::string s) { return platform::MakeUpper(s); }

SearchRowLine RowLineOf(const SearchMatch& m, double energy) {
  SearchRowLine line;
  line.energy = m.energy;
  // Signed, library minus searched energy: negative when the library line lies below.
  line.difference = m.energy - energy;
  line.yield = m.yield;
  line.emitter = m.emitter;
  line.decayMode = m.decayMode;
  return line;
}

SearchRow RowOf(const SearchMatch& m, double energy) {
  SearchRow row;
  row.parent = m.parent;
  row.halfLife = m.halfLife;
  row.line[0] = RowLineOf(m, energy);
  return row;
}

int FindRow(const std::vector<SearchRow>& rows, const std::string& parent) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].parent == parent) return static_cast<int>(i);
  return -1;
}

}  // namespace

double ToleranceStepDown(double t) {
  // Whole steps above 2, dropping the fraction first: 3.7 goes to 2.0, and 2.3 to 1.0.
  if (t > 2.0) return NearestTenth(std::trunc(t) - 1.0);
  // The margin lets a 1.0 with rounding error count as 1.0 and go on to 0.9 instead of sticking.
  if (t > 1.001) return 1.0;
  return std::max(0.1, NearestTenth(t - 0.1));
}

double ToleranceStepUp(double t) {
  // From 1 upwards the next whole number: 1.5 goes to 2.0, and 3.7 to 4.0.
  if (t >= 1.0) return NearestTenth(std::trunc(t) + 1.0);
  return NearestTenth(t + 0.1);
}

double TypedTolerance(double typed, double previous) {
  if (typed == 0.0) typed = 0.1;
  // A typed 0.05 or a negative value falls back to the previous tolerance, while 2.57 is cut to
  // 2.5.
  double t = typed >= 0.1 ? typed : previous;
  // Cut to one decimal; the small lift keeps a typed 0.3 (0.29999...) at 0.3.
  return std::trunc(t * 10.0 + 1e-9) / 10.0;
}

// The table must ascend in energy; both the halving and the early stop at the upper edge rely on
// it.
SearchWindow CollectSearchWindow(const std::vector<Lib2Line>& table, double energy, double tolerance) {
  SearchWindow out;
  if (table.empty()) return out;
  const double low = std::max(kSearchLowestEnergy, energy - tolerance);
  const double high = energy + tolerance;
  size_t lo = 0, hi = table.size();
  // Ends with `lo` on the last line below the window, or on 0. For 10, 20, 30, 40 and a lower edge
  // of 25 it stops at 20, which the scan skips. Lines equal to the edge move `hi`, so duplicates
  // at the edge are all kept.
  while (hi - lo > 1) {
    size_t mid = lo + (hi - lo) / 2;
    if (table[mid].energy < low) lo = mid;
    else hi = mid;
  }
  for (size_t i = lo; i < table.size(); ++i) {
    const Lib2Line& l = table[i];
    if (l.energy > high) break;
    if (l.energy < low || platform::Contains(l.kind, "S")) continue;
    out.matches.push_back({l.energy, l.yield, l.emitter.Str(), l.decayMode.Str(), l.nuclide.Str(), l.halfLife.Str()});
    // Skipped lines don't count towards the limit. The scan runs upwards, so what is lost is the
    // upper end of the window; a window of exactly 2000 lines is reported as stopped too.
    if (static_cast<int>(out.matches.size()) >= kSearchMatchLimit) {
      out.stoppedAtLimit = true;
      break;
    }
  }
  return out;
}

std::vector<SearchRow> GroupOneEnergy(const std::vector<SearchMatch>& matches, double energy1) {
  std::vector<SearchRow> rows;
  for (const SearchMatch& m : matches) {
    int found = -1;
    // The sum-peak entry always stands on its own row, and no other line joins that row.
    if (m.energy != kSumPeakEntryEnergy) {
      for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].parent != m.parent || rows[i].line[0].energy == kSumPeakEntryEnergy) continue;
        found = static_cast<int>(i);
        break;
      }
    }
    if (found >= 0) {
      // Strictly weaker only, so of two equally strong lines the lower energy stays. The row is
      // replaced in place and keeps its position.
      if (rows[found].line[0].yield < m.yield) rows[found] = RowOf(m, energy1);
    } else if (static_cast<int>(rows.size()) < kSearchRowLimit) {
      rows.push_back(RowOf(m, energy1));
    }
  }
  return rows;
}

std::vector<SearchRow> GroupTwoEnergies(const std::vector<SearchMatch>& first,
                                        const std::vector<SearchMatch>& second, double energy1,
                                        double energy2) {
  std::vector<SearchRow> rows;
  for (const SearchMatch& a : first) {
    for (const SearchMatch& b : second) {
      if (a.parent != b.parent) continue;
      SearchRow pair = RowOf(a, energy1);
      pair.line[1] = RowLineOf(b, energy2);
      int found = FindRow(rows, a.parent);
      if (found >= 0) {
        const SearchRow& r = rows[found];
        // A pair is as good as its weaker line: yields 0.1 and 0.08 replace 0.5 and 0.01, because
        // 0.08 beats 0.01. The sum-peak entry gets no row of its own here.
        if (std::min(r.line[0].yield, r.line[1].yield) < std::min(a.yield, b.yield)) rows[found] = pair;
      } else if (static_cast<int>(rows.size()) < kSearchRowLimit) {
        rows.push_back(pair);
      }
    }
  }
  return rows;
}

void RankSearchRows(std::vector<SearchRow>& rows, const std::vector<Lib2Nuclide>& nuclides,
                    const std::vector<Lib2SlotLine>& slotLines) {
  for (SearchRow& row : rows) {
    const SearchRowLine& line = row.line[0];
    // The list shows such a row as "NA"; rank 0 puts it below the others when the largest comes
    // first.
    if (line.yield == 0.0) {
      row.rank = 0.0;
      continue;
    }
    // A parent that isn't in the nuclide table keeps the full 500 plus its yield.
    double score = 500.0;
    auto it = std::find_if(nuclides.begin(), nuclides.end(),
                           [&](const Lib2Nuclide& n) { return n.name == row.parent; });
    if (it != nuclides.end()) {
      std::vector<const Lib2SlotLine*> own;
      for (int k = 0; k < it->lineCount; ++k) {
        int slot = it->firstLine + k;
        if (slot >= 0 && slot < static_cast<int>(slotLines.size())) own.push_back(&slotLines[slot]);
      }
      std::stable_sort(own.begin(), own.end(),
                       [](const Lib2SlotLine* a, const Lib2SlotLine* b) { return a->yield > b->yield; });
      for (const Lib2SlotLine* l : own) {
        // Sorted by falling yield, so the first line no stronger than the row's ends the count.
        // With two stronger lines, one of them above the row's energy, and a yield of 0.8 the rank
        // is 495.8.
        if (!(l->yield > line.yield)) break;
        if (l->energy > line.energy) score -= 5.0;
        // Reached after 99 deductions, which leaves 5.
        if (score < 10.0) break;
      }
    }
    row.rank = score + line.yield;
  }
}

double HalfLifeSeconds(const std::string& text) {
  std::string u = Upper(text);
  double value = platform::Atof(u);
  // A text without a known unit counts as seconds. "12.3 YRS" becomes 12.3 * 31557600, with a year
  // of 365.25 days.
  double factor = 1.0;
  const std::pair<const char*, double> units[] = {
      {"SEC", 1.0}, {"MIN", 60.0}, {"HRS", 3600.0}, {"DAY", 86400.0}, {"YRS", 31557600.0}};
  for (const auto& [unit, seconds] : units)
    if (platform::Find(u, unit, 1) >= 0) factor = seconds;
  if (platform::Contains(u, "NA")) factor = 0.0;
  return value * factor;
}

std::vector<int> SearchListOrder(const std::vector<SearchRow>& rows, int column, int direction,
                                 bool twoEnergies) {
  std::vector<int> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order[i] = static_cast<int>(i);
  auto numeric = [&](const SearchRow& r) -> double {
    switch (column) {
      case 1: return r.line[0].energy;
      // With two energies the distances of both lines add up, so a row must fit both to come first
      // when sorted upwards.
      case 2: return std::fabs(r.line[0].difference) + (twoEnergies ? std::fabs(r.line[1].difference) : 0.0);
      case 3: return twoEnergies ? std::min(r.line[0].yield, r.line[1].yield) : r.line[0].yield;
      case 5: return HalfLifeSeconds(r.halfLife);
      default: return r.rank;
    }
  };
  const bool text = column == 0 || column == 4;
  auto textKey = [&](const SearchRow& r) { return Upper(column == 0 ? r.parent : r.line[0].emitter); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const SearchRow& x = rows[a];
    const SearchRow& y = rows[b];
    if (text) {
      int c = textKey(x).compare(textKey(y));
      return direction == 1 ? c > 0 : c < 0;
    }
    // Both directions use a strict comparison; reversing an ascending result instead would also
    // reverse rows with equal keys.
    return direction == 1 ? numeric(x) > numeric(y) : numeric(x) < numeric(y);
  });
  return order;
}

std::vector<std::string> SearchRowCells(const SearchRow& row, int line) {
  const SearchRowLine& l = row.line[line];
  // Cells follow the sort columns 0 to 5; the rank, column 6, has no cell.
  return {line == 0 ? row.parent : std::string(),
          platform::FormatPrintf("%.2f", l.energy),
          platform::FormatPrintf("%+.2f", l.difference),
          l.yield == 0.0 ? std::string("NA") : platform::FormatPrintf("%1.3e", l.yield),
          l.emitter,
          line == 0 ? row.halfLife : std::string()};
}

SearchOutcome RunSearch(const Lib2Lines& lines, const std::vector<Lib2Nuclide>& nuclides,
                        double energy1, double tolerance1, double energy2, double tolerance2) {
  SearchOutcome out;
  if (energy1 == 0.0 && energy2 == 0.0) return out;
  // Energy 2 moves into first place with its own tolerance, so 0 and 661.7 run as one search at
  // 661.7. Equal energies do the same, and tolerance 1 is dropped.
  if (energy1 == 0.0 || energy1 == energy2) {
    energy1 = energy2;
    tolerance1 = tolerance2;
    energy2 = 0.0;
  }
  out.energies = energy2 > 0.0 ? 2 : 1;
  SearchWindow first = CollectSearchWindow(lines.byEnergy, energy1, tolerance1);
  out.firstStopped = first.stoppedAtLimit;
  if (out.energies == 1) {
    out.rows = GroupOneEnergy(first.matches, energy1);
  } else {
    SearchWindow second = CollectSearchWindow(lines.byEnergy, energy2, tolerance2);
    out.secondStopped = second.stoppedAtLimit;
    out.rows = GroupTwoEnergies(first.matches, second.matches, energy1, energy2);
  }
  RankSearchRows(out.rows, nuclides, lines.byNuclide);
  return out;
}

}  // namespace nuclides
