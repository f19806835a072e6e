/*
 * Turns library records into the bytes of three file layouts by appending to a ByteWriter from
 * front to back. The order of the append calls is the layout, so moving a call changes the format.
 * Records are stored field by field: one field of all items, then the next. Line lists of varying
 * length become a count and a first index for each entry, with the lines joined into shared
 * arrays. WriteLib2 also sorts those lines by energy and stores the way back to record order.
 */
#include "LibraryLayouts.h"

#include <algorithm>
#include <numeric>

#include "platform/ByteFields.h"

namespace libbuild {

namespace {

using platform::ByteOrder;
using platform::ByteWriter;

// Takes 64 bits so that container sizes can be passed, but stores 32; counts and indexes must fit
// in an int32_t.
void PutInt(ByteWriter& w, int64_t value) { w.Append(ByteOrder::Little, static_cast<int32_t>(value)); }
void PutDouble(ByteWriter& w, double value) { w.Append(ByteOrder::Little, value); }

// One array of a record field, written as a block: `field` picks the value of each item.
template <typename Items, typename Field>
void PutTexts(ByteWriter& w, const Items& items, int width, Field field) {
  for (const auto& item : items) w.AppendText(field(item), width);
}
template <typename Items, typename Field>
void PutInts(ByteWriter& w, const Items& items, Field field) {
  for (const auto& item : items) PutInt(w, field(item));
}
template <typename Items, typename Field>
void PutDoubles(ByteWriter& w, const Items& items, Field field) {
  for (const auto& item : items) PutDouble(w, field(item));
}

// Running sum of the line counts: entries with 2, 0 and 3 lines give 0, 2, 2. An entry without
// lines gets the index where the next one starts, so its count has to be read as well.
template <typename Entry>
std::vector<int32_t> FirstLines(const std::vector<Entry>& entries) {
  std::vector<int32_t> first;
  int32_t at = 0;
  for (const auto& e : entries) {
    first.push_back(at);
    at += static_cast<int32_t>(e.lines.size());
  }
  return first;
}

// Joins the lines in the same entry order that FirstLines counts in; the indexes are right only
// while the two agree.
template <typename Entry>
auto AllLines(const std::vector<Entry>& entries) {
  std::vector<typename decltype(Entry::lines)::value_type> lines;
  for (const auto& e : entries) lines.insert(lines.end(), e.lines.begin(), e.lines.end());
  return lines;
}

}  // namespace

std::string WriteLib1(const Lib1File& file) {
  ByteWriter w;
  // The explicit width leaves out the terminating NUL of the array.
  w.AppendBytes(std::string_view(kLib1Id, kIdWidth));
  // Each category is a block of its own whose line indexes start again at 0. An empty one still
  // writes its two zero counts, which keeps the later blocks readable.
  for (const auto& entries : file.categories) {
    PutInt(w, static_cast<int64_t>(entries.size()));
    PutTexts(w, entries, kLib1NameWidth, [](const Lib1Entry& e) { return e.name; });
    PutTexts(w, entries, kLib1InfoWidth, [](const Lib1Entry& e) { return e.info; });
    PutInts(w, entries, [](const Lib1Entry& e) { return static_cast<int64_t>(e.lines.size()); });
    for (int32_t first : FirstLines(entries)) PutInt(w, first);
    const auto lines = AllLines(entries);
    PutInt(w, static_cast<int64_t>(lines.size()));
    PutDoubles(w, lines, [](const Lib1Line& l) { return l.energy; });
    PutInts(w, lines, [](const Lib1Line& l) { return l.strength; });
    PutInts(w, lines, [](const Lib1Line& l) { return l.mask; });
    PutTexts(w, lines, kLib1SourceWidth, [](const Lib1Line& l) { return l.source; });
    PutTexts(w, lines, kLib1LabelWidth, [](const Lib1Line& l) { return l.label; });
  }
  PutInt(w, static_cast<int64_t>(file.cal.size()));
  PutDoubles(w, file.cal, [](const CalLine& c) { return c.energy; });
  PutTexts(w, file.cal, kCalSourceWidth, [](const CalLine& c) { return c.source; });
  // Appended directly to stay a float; PutDoubles would widen it.
  for (const auto& c : file.cal) w.Append(ByteOrder::Little, c.intensity);
  // One bare byte for each line, with no NUL.
  for (const auto& c : file.cal) w.AppendBytes(std::string_view(&c.letter, 1));
  return w.Take();
}

// Sorts slot numbers instead of lines: energies 300, 100, 200 give 1, 2, 0. The stable sort keeps
// equal energies in slot order, so the same records give the same file.
std::vector<int32_t> Lib2EnergyOrder(const std::vector<Lib2Record>& records) {
  std::vector<double> energies;
  for (const auto& r : records)
    for (const auto& l : r.lines) energies.push_back(l.energy);
  std::vector<int32_t> order(energies.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return energies[a] < energies[b]; });
  return order;
}

std::string WriteLib2(const std::vector<Lib2Record>& records) {
  ByteWriter w;
  w.AppendBytes(std::string_view(kLib2Id, kIdWidth));
  PutInt(w, static_cast<int64_t>(records.size()));
  PutInts(w, records, [](const Lib2Record& r) { return r.categories; });
  PutTexts(w, records, kLib2NameWidth, [](const Lib2Record& r) { return r.name; });
  PutTexts(w, records, kLib2HalfLifeWidth, [](const Lib2Record& r) { return r.halfLife; });
  PutTexts(w, records, kLib2AgeWidth, [](const Lib2Record& r) { return r.defaultAge; });
  // Writes the first parent of all records, then the second, then the third, not the three of one
  // record together.
  for (int p = 0; p < 3; ++p)
    PutTexts(w, records, kLib2ParentWidth, [p](const Lib2Record& r) { return r.parents[p]; });
  PutTexts(w, records, kLib2InfoWidth, [](const Lib2Record& r) { return r.info; });
  PutDoubles(w, records, [](const Lib2Record& r) { return r.atomicMass; });
  PutDoubles(w, records, [](const Lib2Record& r) { return r.density; });
  PutInts(w, records, [](const Lib2Record& r) { return static_cast<int64_t>(r.lines.size()); });
  // These indexes count slots in nuclide order, while the line arrays below are in energy order;
  // the slot list written before them connects the two.
  for (int32_t first : FirstLines(records)) PutInt(w, first);

  // Nuclide order, with the record each line belongs to.
  struct Owned {
    // Both pointers refer into `records`, so the loops that fill them must go by reference.
    const Lib2Line* line;
    const Lib2Record* record;
  };
  std::vector<Owned> bySlot;
  // Must walk the records just as Lib2EnergyOrder does, because its slots index this vector.
  for (const auto& r : records)
    for (const auto& l : r.lines) bySlot.push_back({&l, &r});
  std::vector<Owned> byEnergy;
  const auto order = Lib2EnergyOrder(records);
  for (int32_t slot : order) byEnergy.push_back(bySlot[slot]);

  PutInt(w, static_cast<int64_t>(byEnergy.size()));
  // Place in the file to slot: with 1, 2, 0 the first stored line is the one in slot 1.
  for (int32_t slot : order) PutInt(w, slot);
  PutDoubles(w, byEnergy, [](const Owned& o) { return o.line->energy; });
  PutDoubles(w, byEnergy, [](const Owned& o) { return o.line->yield; });
  PutTexts(w, byEnergy, kLib2EmitterWidth, [](const Owned& o) { return o.line->emitter; });
  PutTexts(w, byEnergy, kLib2KindWidth, [](const Owned& o) { return o.line->kind; });
  PutTexts(w, byEnergy, kLib2ModeWidth, [](const Owned& o) { return o.line->mode; });
  // The owner's name is repeated for each line in a narrower field, 11 bytes against 20, so it is
  // cut after 10 characters.
  PutTexts(w, byEnergy, kLib2LineNameWidth, [](const Owned& o) { return o.record->name; });
  PutTexts(w, byEnergy, kLib2LineHalfLifeWidth, [](const Owned& o) { return o.record->halfLife; });
  return w.Take();
}

std::string WriteLib3(const std::vector<Lib3Entry>& entries, const std::vector<Lib3Line>& unreferenced) {
  ByteWriter w;
  w.AppendBytes(std::string_view(kLib3Id, kIdWidth));
  PutInt(w, static_cast<int64_t>(entries.size()));
  PutTexts(w, entries, kLib3NameWidth, [](const Lib3Entry& e) { return e.name; });
  for (const auto& e : entries) w.Append(ByteOrder::Little, e.flag);
  PutInts(w, entries, [](const Lib3Entry& e) { return static_cast<int64_t>(e.lines.size()); });
  for (int32_t first : FirstLines(entries)) PutInt(w, first);
  auto lines = AllLines(entries);
  // Added at the end so the entries' indexes stay valid. With entries of 2 and 3 lines and one
  // extra, the count is 6 and the entries cover 0 to 4.
  lines.insert(lines.end(), unreferenced.begin(), unreferenced.end());
  PutInt(w, static_cast<int64_t>(lines.size()));
  // An entry field, yet it comes after the line count in this layout.
  PutTexts(w, entries, kLib3DescriptionWidth, [](const Lib3Entry& e) { return e.description; });
  PutDoubles(w, lines, [](const Lib3Line& l) { return l.energy; });
  PutDoubles(w, lines, [](const Lib3Line& l) { return l.intensity; });
  PutTexts(w, lines, kLib3SourceWidth, [](const Lib3Line& l) { return l.source; });
  PutTexts(w, lines, kLib3CodesWidth, [](const Lib3Line& l) { return l.codes; });
  return w.Take();
}

}  // namespace libbuild
