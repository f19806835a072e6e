#include "NuclideTables.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/Text.h"

namespace libbuild {

namespace {

// Counts strictly below these; ours on top of the file formats' own, so the pages never meet
// their caps (see data/nuclides/README.md).
constexpr int kLib1EntryCaps[kCategoryCount] = {15, 150, 6, 230, 55};
constexpr int kLib1LineCaps[kCategoryCount] = {300, 900, 75, 1650, 280};
constexpr const char* kCategoryNames[kCategoryCount] = {"NORM", "MED", "SNM", "IND", "OTHER"};
constexpr int kLib1MostEntryLines = 599;   // overlay slots of 601 keep room for two search lines
constexpr int kAllMostNames = 449;
constexpr int kAllMostLines = 3299;
constexpr int kCalMostLines = 2000;        // 500 user lines still fit in 2500
constexpr int kCalMostSources = 600;       // the picker's list
constexpr int kLib2RecordCap = 500, kLib2LineCap = 30000, kLib2RecordLineCap = 1999;
constexpr int kLib3EntryCap = 2000, kLib3LineCap = 60000, kLib3MostEntryLines = 600;
constexpr double kSortBound = 100000;      // the data page sorts below this
constexpr int kGammaBlockCap = 298;

const std::vector<std::string> kReferenceEntries = {"R1461", "R2614", "R583", "R609", "R911", "R1001", "R1120"};
const std::vector<std::string> kRequiredLib3 = {"Background", "K-40", "U-Ore", "U-238", "Th-232", "Ra-226", "Eu-152", "Be-7"};

struct Row {
  std::vector<std::string> cells;
  int line = 0;
};

struct ParsedTable {
  std::string name;
  std::vector<std::string> header;
  std::vector<Row> rows;
};

class Reader {
 public:
  explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

  void Fail(const std::string& table, int line, const std::string& message) {
    errors_.push_back(table + ", row " + std::to_string(line) + ": " + message);
  }

  // Tab-separated text with '#' comment lines and one header; every row padded to the header.
  bool Parse(const std::map<std::string, std::string>& texts, const std::string& name, ParsedTable& out) {
    out = ParsedTable{};
    out.name = name;
    auto it = texts.find(name);
    if (it == texts.end()) {
      errors_.push_back(name + ": table missing");
      return false;
    }
    int line = 0;
    size_t pos = 0;
    const std::string& text = it->second;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string ln = text.substr(pos, end - pos);
      pos = end + 1;
      ++line;
      if (!ln.empty() && ln.back() == '\r') ln.pop_back();
      if (ln.empty() || ln[0] == '#') continue;
      std::vector<std::string> cells;
      size_t start = 0;
      for (;;) {
        size_t tab = ln.find('\t', start);
        cells.push_back(ln.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
      if (out.header.empty()) {
        out.header = cells;
        continue;
      }
      if (cells.size() > out.header.size()) {
        Fail(name, line, "more cells than the header names");
        continue;
      }
      cells.resize(out.header.size());
      out.rows.push_back({std::move(cells), line});
    }
    return true;
  }

  // The cell of `column`, checked as a text: printable ASCII and at most `most` characters.
  std::string Text(const ParsedTable& t, const Row& r, const std::string& column, int most) {
    const std::string& v = Cell(t, r, column);
    for (unsigned char c : v)
      if (c < 0x20 || c > 0x7e) {
        Fail(t.name, r.line, column + " \"" + v + "\" holds a character that is not printable ASCII");
        return v;
      }
    if (static_cast<int>(v.size()) > most)
      Fail(t.name, r.line, column + " \"" + v + "\" is longer than " + std::to_string(most) + " characters");
    return v;
  }

  double Number(const ParsedTable& t, const Row& r, const std::string& column, double low, double below) {
    const std::string& v = Cell(t, r, column);
    double d = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || !std::isfinite(d)) {
      Fail(t.name, r.line, column + " \"" + v + "\" is not a number");
      return 0;
    }
    if (d < low || d >= below)
      Fail(t.name, r.line, column + " " + v + " lies outside [" + Short(low) + ", " + Short(below) + ")");
    return d;
  }

  static std::string Short(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
  }

  const std::string& Cell(const ParsedTable& t, const Row& r, const std::string& column) {
    static const std::string empty;
    auto it = std::find(t.header.begin(), t.header.end(), column);
    if (it == t.header.end()) {
      Fail(t.name, r.line, "no column " + column);
      return empty;
    }
    return r.cells[it - t.header.begin()];
  }

 private:
  std::vector<std::string>& errors_;
};

int CategoryIndex(const std::string& name) {
  for (int i = 0; i < kCategoryCount; ++i)
    if (name == kCategoryNames[i]) return i;
  return -1;
}

std::string Upper(std::string s) { return platform::MakeUpper(s); }

// The base of a category entry's name: the part before its first blank.
std::string BaseName(const std::string& name) { return name.substr(0, name.find(' ')); }

int Decimals(const std::string& text) {
  size_t dot = text.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// Significant digits of a number written in plain or exponent form.
int SignificantDigits(const std::string& text) {
  std::string mantissa = text.substr(0, text.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  digits = digits.substr(first);
  if (mantissa.find('.') == std::string::npos) {
    size_t last = digits.find_last_not_of('0');
    digits = digits.substr(0, last + 1);
  }
  return static_cast<int>(digits.size());
}

}  // namespace

std::vector<std::string> SourceTableNames() {
  return {"records.tsv",      "lines.tsv",        "lib1_entries.tsv",     "lib1_lines.tsv",
          "lib3_entries.tsv", "lib3_lines.tsv",   "hand/calib_lines.tsv", "gamma_table.tsv",
          "hand/gamma_blocks.tsv"};
}

std::vector<std::string> ReadTables(const std::map<std::string, std::string>& texts, Tables& out) {
  std::vector<std::string> errors;
  Reader rd(errors);
  ParsedTable t;

  // The nuclide data library: records, then their lines in nuclide order.
  std::map<std::string, size_t> record;
  if (rd.Parse(texts, "records.tsv", t)) {
    for (const Row& r : t.rows) {
      Lib2Record rec;
      rec.name = rd.Text(t, r, "name", kLib2LineNameWidth - 1);
      rec.categories = static_cast<int32_t>(rd.Number(t, r, "categories", 0, 32));
      rec.halfLife = rd.Text(t, r, "half_life", kLib2LineHalfLifeWidth - 1);
      rec.defaultAge = rd.Text(t, r, "default_age", kLib2AgeWidth - 1);
      for (int p = 0; p < 3; ++p) rec.parents[p] = rd.Text(t, r, "parent" + std::to_string(p + 1), kLib2ParentWidth - 1);
      rec.info = rd.Text(t, r, "info", kLib2InfoWidth - 1);
      rec.atomicMass = rd.Number(t, r, "atomic_mass", 0, 1000);
      rec.density = rd.Number(t, r, "density", -100, 100);
      if (record.count(rec.name)) rd.Fail(t.name, r.line, "record " + rec.name + " stands twice");
      record[rec.name] = out.lib2.size();
      out.where["lib2 " + rec.name] = t.name + ", row " + std::to_string(r.line);
      out.lib2.push_back(std::move(rec));
    }
  }
  if (rd.Parse(texts, "lines.tsv", t)) {
    for (const Row& r : t.rows) {
      const std::string& name = rd.Cell(t, r, "record");
      auto it = record.find(name);
      if (it == record.end()) {
        rd.Fail(t.name, r.line, "line of " + name + ", which records.tsv does not hold");
        continue;
      }
      Lib2Line l;
      l.energy = rd.Number(t, r, "energy", 0, kSortBound);
      l.yield = rd.Number(t, r, "yield", 0, kSortBound);
      l.emitter = rd.Text(t, r, "emitter", kLib2EmitterWidth - 1);
      l.kind = rd.Text(t, r, "kind", kLib2KindWidth - 1);
      l.mode = rd.Text(t, r, "mode", kLib2ModeWidth - 1);
      for (const std::string& text : {name, l.emitter, l.kind, l.mode}) {
        const std::string up = Upper(text);
        if (!text.empty() && (up <= "!!!!" || up >= "~~~~~"))
          rd.Fail(t.name, r.line, "\"" + text + "\" sorts outside the data page's bounds");
      }
      out.lib2[it->second].lines.push_back(std::move(l));
    }
  }

  // The category library.
  std::map<std::string, std::pair<int, size_t>> entryAt;
  if (rd.Parse(texts, "lib1_entries.tsv", t)) {
    for (const Row& r : t.rows) {
      int cat = CategoryIndex(rd.Cell(t, r, "category"));
      if (cat < 0) {
        rd.Fail(t.name, r.line, "unknown category \"" + rd.Cell(t, r, "category") + "\"");
        continue;
      }
      Lib1Entry e;
      e.name = rd.Text(t, r, "name", kLib1NameWidth - 1);
      e.info = rd.Text(t, r, "info", kLib1InfoWidth - 1);
      std::string key = std::string(kCategoryNames[cat]) + " " + e.name;
      entryAt[key] = {cat, out.lib1.categories[cat].size()};
      out.where["lib1 " + key] = t.name + ", row " + std::to_string(r.line);
      out.lib1.categories[cat].push_back(std::move(e));
    }
  }
  if (rd.Parse(texts, "lib1_lines.tsv", t)) {
    for (const Row& r : t.rows) {
      auto it = entryAt.find(rd.Cell(t, r, "category") + " " + rd.Cell(t, r, "entry"));
      if (it == entryAt.end()) {
        rd.Fail(t.name, r.line, "line of an entry lib1_entries.tsv does not hold");
        continue;
      }
      Lib1Line l;
      l.energy = rd.Number(t, r, "energy", 0, kSortBound);
      l.strength = static_cast<int32_t>(rd.Number(t, r, "strength", 1, 5));
      l.mask = static_cast<int32_t>(rd.Number(t, r, "mask", 1, 8));
      l.source = rd.Text(t, r, "source", kLib1SourceWidth - 1);
      l.label = rd.Text(t, r, "label", kLib1LabelWidth - 1);
      out.lib1.categories[it->second.first][it->second.second].lines.push_back(std::move(l));
    }
  }
  if (rd.Parse(texts, "hand/calib_lines.tsv", t)) {
    for (const Row& r : t.rows) {
      CalLine c;
      c.energy = rd.Number(t, r, "energy", 0, kSortBound);
      c.source = rd.Text(t, r, "source", kCalSourceWidth - 1);
      c.intensity = static_cast<float>(rd.Number(t, r, "intensity", 0, kSortBound));
      const std::string& letter = rd.Cell(t, r, "letter");
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
        rd.Fail(t.name, r.line, "letter \"" + letter + "\" is not one of A to Z");
      else
        c.letter = letter[0];
      out.lib1.cal.push_back(std::move(c));
    }
  }

  // The identification library.
  std::map<std::string, size_t> lib3At;
  if (rd.Parse(texts, "lib3_entries.tsv", t)) {
    for (const Row& r : t.rows) {
      Lib3Entry e;
      e.name = rd.Text(t, r, "name", kLib3NameWidth - 1);
      e.flag = static_cast<uint8_t>(rd.Number(t, r, "flag", 0, 256));
      e.description = rd.Text(t, r, "description", kLib3DescriptionWidth - 1);
      if (lib3At.count(e.name)) rd.Fail(t.name, r.line, "entry " + e.name + " stands twice");
      lib3At[e.name] = out.lib3.size();
      out.where["lib3 " + e.name] = t.name + ", row " + std::to_string(r.line);
      out.lib3.push_back(std::move(e));
    }
  }
  if (rd.Parse(texts, "lib3_lines.tsv", t)) {
    for (const Row& r : t.rows) {
      auto it = lib3At.find(rd.Cell(t, r, "entry"));
      if (it == lib3At.end()) {
        rd.Fail(t.name, r.line, "line of an entry lib3_entries.tsv does not hold");
        continue;
      }
      Lib3Line l;
      l.energy = rd.Number(t, r, "energy", 0, kSortBound);
      l.intensity = rd.Number(t, r, "intensity", 0, kSortBound);
      l.source = rd.Text(t, r, "source", kLib3SourceWidth - 1);
      l.codes = rd.Text(t, r, "codes", kLib3CodesWidth);
      if (l.codes.size() != kLib3CodesWidth) rd.Fail(t.name, r.line, "codes \"" + l.codes + "\" are not four pairs");
      out.lib3[it->second].lines.push_back(std::move(l));
    }
  }

  // The gamma-line table and its fixed blocks.
  if (rd.Parse(texts, "gamma_table.tsv", t)) {
    for (const Row& r : t.rows) {
      GammaRow g;
      g.block = rd.Text(t, r, "block", 30);
      g.energyText = rd.Cell(t, r, "energy");
      g.yieldText = rd.Cell(t, r, "yield");
      g.energy = rd.Number(t, r, "energy", 0, kSortBound);
      g.yield = rd.Number(t, r, "yield", 0, 10);
      g.row = r.line;
      if (g.block == "0" || g.block.empty()) rd.Fail(t.name, r.line, "a line may not be named \"0\" or nothing");
      out.gamma.push_back(std::move(g));
    }
  }
  if (rd.Parse(texts, "hand/gamma_blocks.tsv", t)) {
    for (const Row& r : t.rows) {
      GammaBlock b;
      b.name = rd.Cell(t, r, "block");
      b.lines = static_cast<int>(rd.Number(t, r, "lines", 1, 100000));
      b.highest = rd.Number(t, r, "highest", 0, kSortBound);
      b.lowest = rd.Number(t, r, "lowest", 0, kSortBound);
      out.blocks.push_back(std::move(b));
    }
  }
  return errors;
}

std::vector<std::string> CheckTables(const Tables& tables) {
  std::vector<std::string> errors;
  auto at = [&](const std::string& key) {
    auto it = tables.where.find(key);
    return it == tables.where.end() ? std::string("(unknown row)") : it->second;
  };
  auto fail = [&](const std::string& where, const std::string& message) { errors.push_back(where + ": " + message); };

  // Category library: capacities, names, ALL.
  std::set<std::string> allNames;
  int allLines = 0;
  std::map<std::string, int32_t> bitsOfBase;
  for (int cat = 0; cat < kCategoryCount; ++cat) {
    const auto& entries = tables.lib1.categories[cat];
    const std::string catName = kCategoryNames[cat];
    size_t lines = 0;
    for (const auto& e : entries) {
      const std::string where = at("lib1 " + catName + " " + e.name);
      lines += e.lines.size();
      if (static_cast<int>(e.lines.size()) > kLib1MostEntryLines)
        fail(where, e.name + " has " + std::to_string(e.lines.size()) + " lines, more than " + std::to_string(kLib1MostEntryLines));
      if (e.name >= "~~") fail(where, "name \"" + e.name + "\" does not sort below \"~~\"");
      const std::string base = BaseName(e.name);
      if (!std::any_of(tables.lib2.begin(), tables.lib2.end(), [&](const Lib2Record& r) { return r.name == base; }))
        fail(where, "\"" + base + "\" (the name before its first blank) is no record of the nuclide data library");
      if (base.size() != e.name.size() && !(base.size() == 4 || base.size() == 5 || base.size() == 6 ||
                                            base.size() == 7 || base.size() == 10))
        fail(where, "qualified name \"" + e.name + "\" has a base of " + std::to_string(base.size()) +
                        " characters (4, 5, 6, 7 or 10 allowed)");
      bitsOfBase[base] |= 1 << cat;
      if (allNames.insert(e.name).second) allLines += static_cast<int>(e.lines.size());
    }
    if (static_cast<int>(entries.size()) >= kLib1EntryCaps[cat])
      fail("lib1_entries.tsv", catName + " holds " + std::to_string(entries.size()) + " entries, capacity " +
                                   std::to_string(kLib1EntryCaps[cat]));
    if (static_cast<int>(lines) >= kLib1LineCaps[cat])
      fail("lib1_lines.tsv", catName + " holds " + std::to_string(lines) + " lines, capacity " +
                                 std::to_string(kLib1LineCaps[cat]));
  }
  if (static_cast<int>(allNames.size()) > kAllMostNames)
    fail("lib1_entries.tsv", std::to_string(allNames.size()) + " distinct names, more than ALL holds");
  if (allLines > kAllMostLines) fail("lib1_lines.tsv", std::to_string(allLines) + " lines in ALL, more than it holds");
  if (!allNames.count("Background")) fail("lib1_entries.tsv", "no entry \"Background\"");
  if (static_cast<int>(tables.lib1.cal.size()) > kCalMostLines)
    fail("hand/calib_lines.tsv", std::to_string(tables.lib1.cal.size()) + " calibration lines, more than " + std::to_string(kCalMostLines));
  std::set<std::string> calSources;
  for (const auto& c : tables.lib1.cal) calSources.insert(c.source);
  if (static_cast<int>(calSources.size()) > kCalMostSources)
    fail("hand/calib_lines.tsv", std::to_string(calSources.size()) + " distinct sources, more than " + std::to_string(kCalMostSources));

  // Nuclide data library.
  size_t lib2Lines = 0;
  for (const auto& r : tables.lib2) {
    const std::string where = at("lib2 " + r.name);
    lib2Lines += r.lines.size();
    if (r.lines.empty()) fail(where, r.name + " has no line (a record without photons keeps one placeholder line)");
    if (static_cast<int>(r.lines.size()) >= kLib2RecordLineCap)
      fail(where, r.name + " has " + std::to_string(r.lines.size()) + " lines, capacity " + std::to_string(kLib2RecordLineCap));
    for (const auto& l : r.lines)
      if (l.energy == 0 && (r.lines.size() != 1 || l.emitter != "NA" || l.kind != "NA" || r.info.empty()))
        fail(where, r.name + ": a line of energy 0 must be the record's only line, emitter and kind \"NA\", with an info text");
    if (r.name >= "~~") fail(where, "name \"" + r.name + "\" does not sort below \"~~\"");
    auto bits = bitsOfBase.find(r.name);
    const int32_t expected = bits == bitsOfBase.end() ? 0 : bits->second;
    if (r.categories != expected)
      fail(where, r.name + " has category bits " + std::to_string(r.categories) + ", its category entries make " +
                      std::to_string(expected));
  }
  if (tables.lib2.size() >= static_cast<size_t>(kLib2RecordCap))
    fail("records.tsv", std::to_string(tables.lib2.size()) + " records, capacity " + std::to_string(kLib2RecordCap));
  if (lib2Lines >= static_cast<size_t>(kLib2LineCap))
    fail("lines.tsv", std::to_string(lib2Lines) + " lines, capacity " + std::to_string(kLib2LineCap));
  auto lib2 = [&](const std::string& name) -> const Lib2Record* {
    for (const auto& r : tables.lib2)
      if (r.name == name) return &r;
    return nullptr;
  };
  for (const char* name : {"Background", "Pu-238", "Cf-252"})
    if (!lib2(name)) fail("records.tsv", std::string("no record \"") + name + "\"");
  const Lib2Record* u235 = lib2("U-235");
  if (!u235 || !std::any_of(u235->lines.begin(), u235->lines.end(), [](const Lib2Line& l) {
        return l.energy == 371.42 && l.mode == "Sum Peak" && l.kind.find('S') == std::string::npos;
      }))
    fail("lines.tsv", "no \"U-235\" line at 371.42 keV with decay mode \"Sum Peak\" and a kind without \"S\"");

  // Identification library.
  size_t lib3Lines = 0;
  std::set<std::string> lib3Names;
  for (const auto& e : tables.lib3) {
    const std::string where = at("lib3 " + e.name);
    lib3Lines += e.lines.size();
    lib3Names.insert(Upper(e.name));
    if (static_cast<int>(e.lines.size()) > kLib3MostEntryLines)
      fail(where, e.name + " has " + std::to_string(e.lines.size()) + " lines, more than " + std::to_string(kLib3MostEntryLines));
    const bool refName = e.name.size() > 1 && e.name[0] == 'R' && std::isdigit(static_cast<unsigned char>(e.name[1]));
    const bool isRef = std::find(kReferenceEntries.begin(), kReferenceEntries.end(), e.name) != kReferenceEntries.end();
    if (refName && !isRef) fail(where, "\"" + e.name + "\" looks like a reference entry but is none");
    if (isRef) {
      const double carried = std::stod(e.name.substr(1));
      const bool keyEverywhere = e.lines.size() == 1 && [&] {
        for (int c = 0; c < 4; ++c)
          if (e.lines[0].codes[2 * c] != 'M' && e.lines[0].codes[2 * c] != 'A') return false;
        return true;
      }();
      if (e.description != "Ref Only" || !keyEverywhere || std::fabs(e.lines[0].energy - carried) >= 1.0 ||
          std::fabs(e.lines[0].intensity - 1.0) > 0.1)
        fail(where, e.name + " must be one line at " + e.name.substr(1) +
                        " keV of intensity about 1, key letters in all four columns and the description \"Ref Only\"");
    }
  }
  for (const auto& name : kReferenceEntries)
    if (!lib3Names.count(Upper(name))) fail("lib3_entries.tsv", "no reference entry \"" + name + "\"");
  for (const auto& name : kRequiredLib3)
    if (!lib3Names.count(Upper(name))) fail("lib3_entries.tsv", "no entry \"" + name + "\"");
  if (tables.lib3.size() >= static_cast<size_t>(kLib3EntryCap))
    fail("lib3_entries.tsv", std::to_string(tables.lib3.size()) + " entries, capacity " + std::to_string(kLib3EntryCap));
  if (lib3Lines >= static_cast<size_t>(kLib3LineCap))
    fail("lib3_lines.tsv", std::to_string(lib3Lines) + " lines, capacity " + std::to_string(kLib3LineCap));

  // Gamma-line table: blocks as fixed, energies never rising, precision.
  std::vector<std::pair<std::string, std::vector<const GammaRow*>>> blocks;
  for (const auto& g : tables.gamma) {
    if (blocks.empty() || blocks.back().first != g.block) blocks.push_back({g.block, {}});
    auto& lines = blocks.back().second;
    if (!lines.empty() && g.energy > lines.back()->energy)
      fail("gamma_table.tsv, row " + std::to_string(g.row), g.block + ": energy " + g.energyText + " keV rises above the line before it");
    if (g.energy <= 0) fail("gamma_table.tsv, row " + std::to_string(g.row), "energy must be above 0");
    if (Decimals(g.energyText) > 3 || g.energyText.find_first_of("eE") != std::string::npos)
      fail("gamma_table.tsv, row " + std::to_string(g.row), "energy " + g.energyText + " has more than three decimals");
    const int most = g.block == "U(X-rays)" ? 9 : 5;
    if (SignificantDigits(g.yieldText) > most)
      fail("gamma_table.tsv, row " + std::to_string(g.row), "yield " + g.yieldText + " has more than " + std::to_string(most) + " significant digits");
    lines.push_back(&g);
  }
  if (static_cast<int>(blocks.size()) >= kGammaBlockCap) fail("gamma_table.tsv", "too many blocks");
  for (size_t i = 0; i < blocks.size() || i < tables.blocks.size(); ++i) {
    if (i >= blocks.size() || i >= tables.blocks.size()) {
      fail("gamma_table.tsv", "holds " + std::to_string(blocks.size()) + " blocks, hand/gamma_blocks.tsv fixes " +
                                  std::to_string(tables.blocks.size()));
      break;
    }
    const auto& [name, lines] = blocks[i];
    const GammaBlock& want = tables.blocks[i];
    const std::string where = "gamma_table.tsv, row " + std::to_string(lines.front()->row);
    if (name != want.name) {
      fail(where, "block " + std::to_string(i + 1) + " is \"" + name + "\", expected \"" + want.name + "\"");
      continue;
    }
    if (static_cast<int>(lines.size()) != want.lines || lines.front()->energy != want.highest || lines.back()->energy != want.lowest)
      fail(where, name + ": " + std::to_string(lines.size()) + " lines from " + lines.front()->energyText + " to " +
                      lines.back()->energyText + " keV, the block is fixed at " + std::to_string(want.lines) + " lines from " +
                      Reader::Short(want.highest) + " to " + Reader::Short(want.lowest) + " keV");
    if (name.find('\'') != std::string::npos &&
        (i == 0 || blocks[i - 1].first != name.substr(0, name.find('(')) + "(n,g)"))
      fail(where, name + " must follow the capture block of its element");
    if (name.find('(') == std::string::npos) {
      bool found = false;
      for (const auto& e : tables.lib3)
        if (Upper(e.name) == Upper(name))
          found = std::any_of(e.lines.begin(), e.lines.end(), [](const Lib3Line& l) { return l.intensity > 0; });
      if (!found) fail(where, name + " has no identification entry with a line of positive intensity");
    }
  }
  return errors;
}

std::string GammaTableSource(const std::vector<GammaRow>& rows) {
  std::string out =
      "// Generated by tools/libbuild from data/nuclides/gamma_table.tsv: do not edit.\n"
      "#include \"nuclides/GammaLineTable.h\"\n\n"
      "namespace nuclides {\n\n"
      "constexpr GammaLine g_GammaLineTable[] = {\n";
  const std::string separator = "    {\"0\", 0, 0},\n";
  std::string block;
  bool first = true;
  for (const auto& r : rows) {
    if (first || r.block != block) out += separator;
    first = false;
    block = r.block;
    out += "    {\"" + r.block + "\", " + r.energyText + ", " + r.yieldText + "},\n";
  }
  out += separator + separator + "};\n\n";
  out +=
      "GammaLineView GammaLineTableView() {\n"
      "  return {g_GammaLineTable, static_cast<int>(sizeof(g_GammaLineTable) / sizeof(g_GammaLineTable[0]))};\n"
      "}\n\n"
      "}  // namespace nuclides\n";
  return out;
}

}  // namespace libbuild
