#include "nuclides/LibraryReaders.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/ProcessExit.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/StartupConfig.h"
#include "nuclides/NuclideCombos.h"
#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "stores/IdentStores.h"

namespace nuclides {
namespace {

constexpr int kIdWidth = 10;

std::string Printf(const char* format, long value) {
  char text[200];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Printf(const char* format, const std::string& value) {
  std::vector<char> text(std::strlen(format) + value.size() + 1);
  std::snprintf(text.data(), text.size(), format, value.c_str());
  return text.data();
}

// The ten identifier bytes as %s shows them: up to the first NUL.
std::string IdAsRead(std::string_view bytes) {
  std::string id(bytes.substr(0, kIdWidth));
  return id.substr(0, id.find('\0'));
}

bool IdMatches(std::string_view bytes, const char* id) {
  if (bytes.size() < static_cast<size_t>(kIdWidth)) return false;
  for (int i = 0; i < kIdWidth; ++i) {
    if (std::toupper(static_cast<unsigned char>(bytes[i])) != std::toupper(static_cast<unsigned char>(id[i])))
      return false;
  }
  return true;
}

// A field-block reader over one library file.  Every failure leaves its text in `failure` and
// names the file and what was being read, so a damaged build can be traced.
class LibraryCursor {
 public:
  LibraryCursor(std::string_view bytes, const char* fileName, std::string& failure)
      : bytes_(bytes), cursor_(platform::ByteFields(bytes), kIdWidth), fileName_(fileName), failure_(failure) {}

  bool Damaged(const std::string& fault) {
    failure_ = std::string(fileName_) + " is damaged: " + fault + ".\nPlease Report to " + kSupportEmail;
    return false;
  }
  bool Fail(const std::string& message) {
    failure_ = message;
    return false;
  }

  bool Count(int32_t& value, const std::string& what) {
    if (!cursor_.Read(platform::ByteOrder::Little, value)) return Damaged("the file ends before " + what);
    return true;
  }
  // A count that passed its capacity test: only a negative one is left to refuse.
  bool NotNegative(int32_t value, const std::string& what) {
    return value >= 0 || Damaged(what + " is negative (" + std::to_string(value) + ")");
  }

  // n numbers of type T, one block.
  template <class T, class Store>
  bool Numbers(int32_t n, const std::string& what, Store store) {
    if (!Room(n, static_cast<int64_t>(sizeof(T)), what)) return false;
    for (int32_t i = 0; i < n; ++i) {
      T value{};
      cursor_.Read(platform::ByteOrder::Little, value);
      store(i, value);
    }
    return true;
  }
  // n text fields of `width` bytes, one block.  A text ends at its first NUL and needs one inside
  // its field unless `mayFill` (the VT_lib2 kind, which may use all its bytes).
  template <class Store>
  bool Texts(int32_t n, int width, const std::string& what, Store store, bool mayFill = false) {
    if (!Room(n, width, what)) return false;
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
      cursor_.ReadText(width, text);
      if (!mayFill && text.size() >= static_cast<size_t>(width))
        return Damaged("entry " + std::to_string(i + 1) + " of " + what + " fills its whole field");
      store(i, text);
    }
    return true;
  }
  bool AtEnd(const std::string& what) {
    return cursor_.Position() == static_cast<int64_t>(bytes_.size()) || Damaged("bytes follow " + what);
  }

 private:
  bool Room(int32_t n, int64_t width, const std::string& what) {
    if (n < 0 || !platform::ByteFields(bytes_).Has(cursor_.Position(), n * width))
      return Damaged("the file ends inside " + what);
    return true;
  }

  std::string_view bytes_;
  platform::ByteCursor cursor_;
  const char* fileName_;
  std::string& failure_;
};

// A run of `count` lines from `first` must lie inside `lines` lines.
bool InsideLines(int64_t first, int64_t count, int64_t lines) { return first >= 0 && count >= 0 && first + count <= lines; }

struct CategoryLimits {
  const char* name;
  int nuclideCapacity;
  int lineCapacity;
  const char* numberMessage;  // %ld the count, where the message shows it
};

constexpr CategoryLimits kCategories[kLib1CategoryCount] = {
    {"NORM", 15, 300, "BIG ERROR:  NORM Number Memory Exceeded (LIB1)"},
    {"MED", 150, 900, "BIG ERROR:  MED Number Memory Exceeded (LIB1)  -> %ld"},
    {"SNM", 6, 75, "BIG ERROR:  SNM Number Memory Exceeded (LIB1)"},
    {"IND", 230, 1650, "BIG ERROR:  IND Number Memory Exceeded (LIB1)  -> %ld"},
    {"OTHER", 55, 280, "BIG ERROR:  OTHER Number Memory Exceeded (LIB1)  -> %ld"},
};

constexpr int kCalMostLines = 3000;

bool ParseCategory(LibraryCursor& in, const CategoryLimits& limits, Lib1Category& out) {
  const std::string cat = limits.name;
  int32_t n = 0;
  if (!in.Count(n, "the " + cat + " nuclide count")) return false;
  if (n >= limits.nuclideCapacity) return in.Fail(Printf(limits.numberMessage, static_cast<long>(n)));
  if (!in.NotNegative(n, "the " + cat + " nuclide count")) return false;
  out.nuclides.assign(static_cast<size_t>(n), {});
  auto& nuc = out.nuclides;
  if (!in.Texts(n, 30, "the " + cat + " names", [&](int i, const std::string& t) { nuc[i].name = t; }) ||
      !in.Texts(n, 100, "the " + cat + " info texts", [&](int i, const std::string& t) { nuc[i].info = t; }) ||
      !in.Numbers<int32_t>(n, "the " + cat + " line counts", [&](int i, int32_t v) { nuc[i].lineCount = v; }) ||
      !in.Numbers<int32_t>(n, "the " + cat + " first lines", [&](int i, int32_t v) { nuc[i].firstLine = v; }))
    return false;
  int32_t m = 0;
  if (!in.Count(m, "the " + cat + " line count")) return false;
  if (m >= limits.lineCapacity)
    return in.Fail(Printf(("BIG ERROR:  " + cat + " Energy Memory Exceeded (LIB1)  -> %ld").c_str(), static_cast<long>(m)));
  if (!in.NotNegative(m, "the " + cat + " line count")) return false;
  out.lines.assign(static_cast<size_t>(m), {});
  auto& lines = out.lines;
  if (!in.Numbers<double>(m, "the " + cat + " energies", [&](int i, double v) { lines[i].energy = v; }) ||
      !in.Numbers<int32_t>(m, "the " + cat + " strength classes", [&](int i, int32_t v) { lines[i].strength = v; }) ||
      !in.Numbers<int32_t>(m, "the " + cat + " resolution masks", [&](int i, int32_t v) { lines[i].resolutionMask = v; }) ||
      !in.Texts(m, 11, "the " + cat + " sources", [&](int i, const std::string& t) { lines[i].source = t; }) ||
      !in.Texts(m, 11, "the " + cat + " labels", [&](int i, const std::string& t) { lines[i].label = t; }))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!InsideLines(nuc[i].firstLine, nuc[i].lineCount, m))
      return in.Damaged(cat + " nuclide " + std::to_string(i + 1) + " points outside its section's lines");
  }
  return true;
}

}  // namespace

bool ParseLib1(std::string_view bytes, std::string& failure) {
  if (!IdMatches(bytes, "VT_LIB1_01"))
    return (failure = Printf("Incorrect file ID: %s in VT_lib1.bin\nPlease Report to ", IdAsRead(bytes)) + kSupportEmail,
            false);
  LibraryCursor in(bytes, "VT_lib1.bin", failure);
  Lib1Category categories[kLib1CategoryCount];
  for (int k = 0; k < kLib1CategoryCount; ++k) {
    if (!ParseCategory(in, kCategories[k], categories[k])) return false;
  }
  int32_t c = 0;
  if (!in.Count(c, "the CAL line count")) return false;
  if (c >= kCalMostLines) return in.Fail("Fatal Error:  MAX_CALIB_NUM Exceeded");
  if (c >= kCalibLineCapacity)
    return in.Fail(Printf("BIG ERROR:  CAL Number Memory Exceeded (LIB1)  -> %ld", static_cast<long>(c)));
  if (!in.NotNegative(c, "the CAL line count")) return false;
  std::vector<Lib1CalibLines::Line> cal(static_cast<size_t>(c));
  if (!in.Numbers<double>(c, "the CAL energies", [&](int i, double v) { cal[i].energy = v; }) ||
      !in.Texts(c, 11, "the CAL sources", [&](int i, const std::string& t) { cal[i].source = t; }) ||
      !in.Numbers<float>(c, "the CAL intensities", [&](int i, float v) { cal[i].intensity = v; }) ||
      !in.Numbers<int8_t>(c, "the CAL letters", [&](int i, int8_t v) { cal[i].kind = static_cast<char>(v); }) ||
      !in.AtEnd("the CAL section"))
    return false;

  for (int k = 0; k < kLib1CategoryCount; ++k) g_Lib1Categories[k] = std::move(categories[k]);
  Lib1CalibLines& table = g_Lib1CalibLines;
  for (int32_t i = 0; i < c; ++i) {
    table.lines[i] = std::move(cal[i]);
    table.libraryKinds[i] = table.lines[i].kind;
  }
  table.count = c;
  table.libraryCount = c;
  return true;
}

std::string MetastableBaseName(const std::string& name) {
  std::string base;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] != '-') base += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  }
  return base;
}

bool BuildLib1All(std::string& failure) {
  struct Candidate {
    std::string name;
    int category;
    int entry;
  };
  std::vector<Candidate> candidates;
  for (int k = 0; k < kLib1CategoryCount; ++k) {
    const auto& nuclides = g_Lib1Categories[k].nuclides;
    for (size_t e = 0; e < nuclides.size(); ++e) {
      const std::string& name = nuclides[e].name;
      // NORM is taken whole; a later category adds only names not gathered yet.
      if (k > 0 && std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.name == name; }))
        continue;
      if (candidates.size() + 1 >= static_cast<size_t>(kLib1AllEntryCapacity))
        return (failure = "BIG ERROR:  ALL Num Memory Exceeded (LIB1)  -> ALL_MAX_NUM", false);
      candidates.push_back({name, k, static_cast<int>(e)});
    }
  }
  std::vector<std::string> metastable;
  for (const Candidate& c : candidates) {
    if (!c.name.empty() && (c.name.back() == 'm' || c.name.back() == 'n')) metastable.push_back(MetastableBaseName(c.name));
  }

  Lib1Category all;
  all.nuclides.reserve(candidates.size());
  const auto lessOrEqual = [](const std::string& a, const std::string& b) {
    // Byte order as unsigned characters, which std::string's compare gives for char_traits<char>.
    return std::string_view(a).compare(b) <= 0;
  };
  for (size_t round = 0; round < candidates.size(); ++round) {
    std::string minimum = "~~";
    int chosen = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (lessOrEqual(candidates[i].name, minimum)) {
        minimum = candidates[i].name;
        chosen = static_cast<int>(i);
      }
    }
    if (chosen < 0) return (failure = Printf("Error: 712: Could not find minimum .... %s", minimum), false);
    Candidate& c = candidates[static_cast<size_t>(chosen)];
    c.name = "~~~";
    if (all.nuclides.size() + 1 >= static_cast<size_t>(kLib1AllEntryCapacity))
      return (failure = "BIG ERROR:  ALL Num Memory Exceeded (LIB1)  -> ALL_MAX_NUM", false);
    const Lib1Category& from = g_Lib1Categories[c.category];
    Lib1Nuclide entry = from.nuclides[static_cast<size_t>(c.entry)];
    const int first = entry.firstLine;
    entry.firstLine = static_cast<int>(all.lines.size());
    for (int l = first; l < first + entry.lineCount; ++l) {
      if (all.lines.size() + 1 >= static_cast<size_t>(kLib1AllLineCapacity))
        return (failure = "BIG ERROR:  All Max Energy Memory Exceeded (LIB1)  -> ALL_MAX_EN", false);
      all.lines.push_back(from.lines[static_cast<size_t>(l)]);
    }
    all.nuclides.push_back(std::move(entry));
  }
  g_Lib1AllNuclides = std::move(all);
  g_Lib1MetastableNames = std::move(metastable);
  return true;
}

bool ParseLib2(std::string_view bytes, std::string& failure) {
  if (!IdMatches(bytes, "VT_LIB2_01"))
    return (failure = Printf("Incorrect file ID: %s in VT_lib2.bin", IdAsRead(bytes)), false);
  LibraryCursor in(bytes, "VT_lib2.bin", failure);
  int32_t n = 0;
  if (!in.Count(n, "the nuclide count")) return false;
  if (n >= kLib2NuclideCapacity) return in.Fail("BIG ERROR: MAX_ISOTOPES memory exceeded");
  if (!in.NotNegative(n, "the nuclide count")) return false;
  std::vector<Lib2Nuclide> nuc(static_cast<size_t>(n));
  const auto text = [&](std::string Lib2Nuclide::*field) {
    return [&nuc, field](int i, const std::string& t) { nuc[i].*field = t; };
  };
  if (!in.Numbers<int32_t>(n, "the category bits", [&](int i, int32_t v) { nuc[i].categories = v; }) ||
      !in.Texts(n, 20, "the names", text(&Lib2Nuclide::name)) ||
      !in.Texts(n, 20, "the half-lives", text(&Lib2Nuclide::halfLife)) ||
      !in.Texts(n, 20, "the default ages", text(&Lib2Nuclide::defaultAge)))
    return false;
  for (int p = 0; p < 3; ++p) {
    if (!in.Texts(n, 10, "the parents", [&](int i, const std::string& t) { nuc[i].parents[p] = t; })) return false;
  }
  if (!in.Texts(n, 100, "the info texts", text(&Lib2Nuclide::info)) ||
      !in.Numbers<double>(n, "the atomic masses", [&](int i, double v) { nuc[i].atomicMass = v; }) ||
      !in.Numbers<double>(n, "the densities", [&](int i, double v) { nuc[i].density = v; }) ||
      !in.Numbers<int32_t>(n, "the line counts", [&](int i, int32_t v) { nuc[i].lineCount = v; }) ||
      !in.Numbers<int32_t>(n, "the first lines", [&](int i, int32_t v) { nuc[i].firstLine = v; }))
    return false;
  int32_t m = 0;
  if (!in.Count(m, "the line count")) return false;
  if (m >= kLib2LineCapacity) return in.Fail("BIG ERROR: DATASIZE memory exceeded");
  if (!in.NotNegative(m, "the line count")) return false;
  Lib2Lines lines;
  auto& byEnergy = lines.byEnergy;
  byEnergy.assign(static_cast<size_t>(m), {});
  const auto lineText = [&]<typename Text>(Text Lib2Line::*field) {
    return [&byEnergy, field](int i, const std::string& t) { byEnergy[i].*field = t; };
  };
  if (!in.Numbers<int32_t>(m, "the slots", [&](int i, int32_t v) { byEnergy[i].slot = v; }) ||
      !in.Numbers<double>(m, "the energies", [&](int i, double v) { byEnergy[i].energy = v; }) ||
      !in.Numbers<double>(m, "the emission probabilities", [&](int i, double v) { byEnergy[i].yield = v; }) ||
      !in.Texts(m, 10, "the emitters", lineText(&Lib2Line::emitter)) ||
      !in.Texts(m, 3, "the kinds", lineText(&Lib2Line::kind), true) ||
      !in.Texts(m, 10, "the decay modes", lineText(&Lib2Line::decayMode)) ||
      !in.Texts(m, 11, "the line nuclides", lineText(&Lib2Line::nuclide)) ||
      !in.Texts(m, 15, "the line half-lives", lineText(&Lib2Line::halfLife)) || !in.AtEnd("the line arrays"))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    if (!InsideLines(nuc[i].firstLine, nuc[i].lineCount, m))
      return in.Damaged("nuclide " + std::to_string(i + 1) + " points outside the lines");
  }
  std::vector<char> taken(static_cast<size_t>(m), 0);
  for (const Lib2Line& line : byEnergy) {
    if (line.slot < 0 || line.slot >= m || taken[static_cast<size_t>(line.slot)])
      return in.Damaged("the line slots are not a permutation of 0 .. " + std::to_string(m - 1));
    taken[static_cast<size_t>(line.slot)] = 1;
  }
  lines.byNuclide.resize(static_cast<size_t>(m));
  for (const Lib2Line& line : byEnergy)
    lines.byNuclide[static_cast<size_t>(line.slot)] = {line.energy, line.yield, line.emitter, line.kind, line.decayMode};

  g_Lib2Nuclides = std::move(nuc);
  g_Lib2Lines = std::move(lines);
  return true;
}

bool ParseLib3(std::string_view bytes, std::string& failure) {
  if (!IdMatches(bytes, "VT_LIB3_37"))
    return (failure = Printf("Incorrect file ID: %s in VT_lib3.bin\n\nPlease Report to ", IdAsRead(bytes)) + kSupportEmail,
            false);
  LibraryCursor in(bytes, "VT_lib3.bin", failure);
  int32_t n = 0;
  if (!in.Count(n, "the entry count")) return false;
  if (n >= kLib3EntryCapacity) return in.Fail("Fatal Error:  lib3_name[2000] Exceeded");
  if (!in.NotNegative(n, "the entry count")) return false;
  std::vector<Lib3Nuclide> entries(static_cast<size_t>(n));
  int32_t m = 0;
  if (!in.Texts(n, 11, "the entry names", [&](int i, const std::string& t) { entries[i].name = t; }) ||
      !in.Numbers<uint8_t>(n, "the entry flags", [&](int i, uint8_t v) { entries[i].flag = v; }) ||
      !in.Numbers<int32_t>(n, "the line counts", [&](int i, int32_t v) { entries[i].lineCount = v; }) ||
      !in.Numbers<int32_t>(n, "the first lines", [&](int i, int32_t v) { entries[i].firstLine = v; }) ||
      !in.Count(m, "the line count") ||
      !in.Texts(n, 30, "the descriptions", [&](int i, const std::string& t) { entries[i].description = t; }))
    return false;
  constexpr int kMostEntryLines = 600;
  for (const Lib3Nuclide& e : entries) {
    if (e.lineCount > kMostEntryLines)
      return in.Fail(Printf(Printf("LIB3 Error:  %s exceeds %%ld Possible Peaks.", e.name).c_str(),
                            static_cast<long>(kMostEntryLines)));
  }
  if (m >= 60000) return in.Fail("Fatal Error:  MAX_DATA_LIB3 Exceeded");
  if (!in.NotNegative(m, "the line count")) return false;
  std::vector<Lib3Line> lines(static_cast<size_t>(m));
  if (!in.Numbers<double>(m, "the energies", [&](int i, double v) { lines[i].energy = v; }) ||
      !in.Numbers<double>(m, "the intensities", [&](int i, double v) { lines[i].intensity = v; }) ||
      !in.Texts(m, 11, "the sources", [&](int i, const std::string& t) { lines[i].source = t; }) ||
      !in.Numbers<uint64_t>(m, "the detector codes",
                            [&](int i, uint64_t v) {
                              for (int b = 0; b < 8; ++b) lines[i].codes[b] = static_cast<char>((v >> (8 * b)) & 0xFF);
                            }) ||
      !in.AtEnd("the line arrays"))
    return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!InsideLines(entries[i].firstLine, entries[i].lineCount, m))
      return in.Damaged("entry " + std::to_string(i + 1) + " points outside the lines");
  }

  std::memset(g_Lib3KeyLineFlags, 0, sizeof g_Lib3KeyLineFlags);
  std::memset(g_Lib3NoIntensityFlags, 0, sizeof g_Lib3NoIntensityFlags);
  for (size_t i = 0; i < entries.size(); ++i) {
    g_Lib3NoIntensityFlags[i] = 1;
    for (int l = entries[i].firstLine; l < entries[i].firstLine + entries[i].lineCount; ++l) {
      const Lib3Line& line = lines[static_cast<size_t>(l)];
      for (int c = 0; c < kLib3DetectorColumns; ++c) {
        if (line.codes[2 * c] == 'M' || line.codes[2 * c] == 'A') g_Lib3KeyLineFlags[c][i] = 1;
      }
      if (line.intensity > 0) g_Lib3NoIntensityFlags[i] = 0;
    }
  }
  g_Lib3Nuclides = std::move(entries);
  g_Lib3Lines = std::move(lines);
  return true;
}

}  // namespace nuclides

namespace {

// The end of every library failure: the box (the application's title as its caption), then the
// process ends with status 0.
bool EndAfter(const std::string& message) {
  platform::Host().MessageBox(message, "", platform::MB_OK);
  EndProcess(0);
  return false;
}

std::string LibraryPath(const char* name) { return g_DataFolder + name; }

bool ReadLibraryFile(const char* name, std::string& bytes) {
  const std::string path = LibraryPath(name);
  if (platform::ReadWholeFile(path, bytes)) return true;
  return EndAfter("Could not open " + path + " for reading\nPlease Report to " + kSupportEmail);
}

}  // namespace

bool ReadLib1Library() {
  std::string bytes, failure;
  if (!ReadLibraryFile("VT_lib1.bin", bytes)) return false;
  return nuclides::ParseLib1(bytes, failure) || EndAfter(failure);
}

bool BuildLib1AllCategory() {
  std::string failure;
  return nuclides::BuildLib1All(failure) || EndAfter(failure);
}

bool ReadLib2Library() {
  std::string bytes, failure;
  const std::string path = LibraryPath("VT_lib2.bin");
  if (!platform::ReadWholeFile(path, bytes)) {
    ShowSystemErrorBox(platform::LastError(), "Could Not Open File", path);
    EndProcess(0);
    return false;
  }
  if (!nuclides::ParseLib2(bytes, failure)) return EndAfter(failure);
  for (const Lib2Nuclide& nuclide : g_Lib2Nuclides) AddNuclideDataComboItem(nuclide.name);
  return true;
}

bool ReadLib3Library() {
  std::string bytes, failure;
  if (!ReadLibraryFile("VT_lib3.bin", bytes)) return false;
  return nuclides::ParseLib3(bytes, failure) || EndAfter(failure);
}
