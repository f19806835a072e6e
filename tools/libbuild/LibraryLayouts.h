// The byte layouts of the three nuclide data libraries, written from records.  Records in,
// bytes out: the writer checks nothing beyond cutting each text to its field, so tests may
// build files that break the content rules on purpose.  The rules live in NuclideTables.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace libbuild {

// Field widths in bytes (a text keeps at least one NUL in its field, so it holds width - 1).
inline constexpr int kLib1NameWidth = 30, kLib1InfoWidth = 100, kLib1SourceWidth = 11, kLib1LabelWidth = 11;
inline constexpr int kCalSourceWidth = 11;
inline constexpr int kLib2NameWidth = 20, kLib2HalfLifeWidth = 20, kLib2AgeWidth = 20, kLib2ParentWidth = 10,
                     kLib2InfoWidth = 100, kLib2EmitterWidth = 10, kLib2KindWidth = 3, kLib2ModeWidth = 10,
                     kLib2LineNameWidth = 11, kLib2LineHalfLifeWidth = 15;
inline constexpr int kLib3NameWidth = 11, kLib3DescriptionWidth = 30, kLib3SourceWidth = 11, kLib3CodesWidth = 8;

inline constexpr char kLib1Id[] = "VT_LIB1_01";
inline constexpr char kLib2Id[] = "VT_LIB2_01";
inline constexpr char kLib3Id[] = "VT_LIB3_37";
inline constexpr int kIdWidth = 10;

// The five categories in file order: NORM, MED, SNM, IND, OTHER.
inline constexpr int kCategoryCount = 5;

struct Lib1Line {
  double energy = 0;
  int32_t strength = 0;  // 1..4
  int32_t mask = 0;      // or-ed 1 high, 2 medium, 4 low resolution
  std::string source;
  std::string label;
};

struct Lib1Entry {
  std::string name;
  std::string info;
  std::vector<Lib1Line> lines;
};

struct CalLine {
  double energy = 0;
  std::string source;
  float intensity = 0;
  char letter = 'A';
};

struct Lib1File {
  std::array<std::vector<Lib1Entry>, kCategoryCount> categories;
  std::vector<CalLine> cal;
};

struct Lib2Line {
  double energy = 0;
  double yield = 0;
  std::string emitter;
  std::string kind;
  std::string mode;
};

struct Lib2Record {
  int32_t categories = 0;  // or-ed 1 NORM, 2 MED, 4 SNM, 8 IND, 16 OTHER
  std::string name;
  std::string halfLife;
  std::string defaultAge;
  std::array<std::string, 3> parents;
  std::string info;
  double atomicMass = 0;
  double density = 0;
  std::vector<Lib2Line> lines;  // in nuclide order: the order the data page lists them
};

struct Lib3Line {
  double energy = 0;
  double intensity = 0;
  std::string source;
  std::string codes;  // four letter-digit pairs: HPGe, NaI, LaBr3, CZT
};

struct Lib3Entry {
  std::string name;
  uint8_t flag = 0;
  std::string description;
  std::vector<Lib3Line> lines;
};

// Section by section, arrays field by field, counts taken from the records.
std::string WriteLib1(const Lib1File& file);

// The lines are stored once, by rising energy over the whole file (equal energies in nuclide
// order), each with its slot in nuclide order: records in the order given, each record's lines
// contiguous and in the order given.
std::string WriteLib2(const std::vector<Lib2Record>& records);

// `unreferenced` lines follow the entries' lines; no entry points at them.
std::string WriteLib3(const std::vector<Lib3Entry>& entries, const std::vector<Lib3Line>& unreferenced = {});

// The energy order of WriteLib2: for each position in the file, the slot (nuclide-order index)
// of the line stored there.
std::vector<int32_t> Lib2EnergyOrder(const std::vector<Lib2Record>& records);

}  // namespace libbuild
