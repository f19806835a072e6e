// The libraries the build made, read back with a parser of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"  // tests/platform

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros need a function returning
// void. A failed read is reported with the name, and the caller still goes on to parse whatever
// bytes came back.
std::string Built(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_NUCLIDE_DATA_DIR) + "/" + name, bytes)) << name;
  return bytes;
}

// Reads fields in order and remembers the first text that breaks the text rules.
class Parser {
 public:
  // fields_ is built over the member bytes_, not the moved-from parameter. Members initialise in
  // declaration order, so bytes_ must stay declared before fields_.
  explicit Parser(std::string bytes) : bytes_(std::move(bytes)), fields_(bytes_) {}
  size_t At() const { return at_; }
  size_t Size() const { return bytes_.size(); }
  std::string Id() { return Raw(10); }
  // The cursor moves by the full width even when fewer bytes remain. With 5 bytes left, Raw(10)
  // returns those 5 and leaves At() 5 past Size(), so a later At() == Size() check fails. The
  // std::min keeps substr from throwing once the cursor is past the end. Nothing goes into bad_
  // here.
  std::string Raw(size_t width) {
    std::string s = bytes_.substr(std::min(at_, bytes_.size()), width);
    at_ += width;
    return s;
  }
  int32_t Int() { return Number<int32_t>(); }
  double Double() { return Number<double>(); }
  float Float() { return Number<float>(); }
  // A NUL-padded text: at least one NUL inside the field, printable ASCII before it.
  std::string Text(size_t width) {
    // A 20-byte field thus holds at most 19 characters. Without a NUL, substr(0, npos) keeps the
    // whole field, so its bytes are still checked for printability. Empty text passes.
    const std::string field = Raw(width);
    const size_t nul = field.find('\0');
    if (nul == std::string::npos) bad_.push_back("no NUL in \"" + field + "\"");
    const std::string text = field.substr(0, nul);
    for (unsigned char c : text)
      if (c < 0x20 || c > 0x7e) bad_.push_back("unprintable byte in \"" + text + "\"");
    return text;
  }
  std::vector<std::string> Texts(size_t n, size_t width) { return Many(n, [&] { return Text(width); }); }
  std::vector<int32_t> Ints(size_t n) { return Many(n, [&] { return Int(); }); }
  std::vector<double> Doubles(size_t n) { return Many(n, [&] { return Double(); }); }
  const std::vector<std::string>& Bad() const { return bad_; }

 private:
  template <typename T>
  T Number() {
    T v{};
    // A failed read is noted and the cursor still advances, so parsing runs on and the tests see
    // the trouble through Bad() and At().
    if (!fields_.ReadLE(static_cast<int64_t>(at_), v)) bad_.push_back("read past the end");
    at_ += sizeof(T);
    return v;
  }
  // Calls one() strictly in sequence, which matters because each call moves the shared cursor.
  template <typename F>
  std::vector<std::invoke_result_t<F>> Many(size_t n, F one) {
    std::vector<std::invoke_result_t<F>> out;
    for (size_t i = 0; i < n; ++i) out.push_back(one());
    return out;
  }
  std::string bytes_;
  platform::ByteFields fields_;
  size_t at_ = 0;
  std::vector<std::string> bad_;
};

// Parallel arrays in two groups: bits, names, halfLives, counts and firsts have one element per
// record, the others one per line. Index j in the line arrays is a file position, while firsts and
// counts speak of slots; slots[j] links the two.
struct Lib2 {
  std::vector<int32_t> bits;
  std::vector<std::string> names, halfLives;
  std::vector<int32_t> counts, firsts;
  std::vector<int32_t> slots;
  std::vector<double> energies, yields;
  std::vector<std::string> emitters, kinds, modes, lineNames, lineHalfLives;
};

// The order of the reads is the file layout, so fields no test needs are still read, to move the
// cursor and to have their text checked.
Lib2 ReadLib2() {
  Parser p(Built("VT_lib2.bin"));
  Lib2 l;
  EXPECT_EQ(p.Id(), "VT_LIB2_01");
  const int32_t n = p.Int();
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 500);
  l.bits = p.Ints(n);
  l.names = p.Texts(n, 20);
  l.halfLives = p.Texts(n, 20);
  p.Texts(n, 20);
  for (int i = 0; i < 3; ++i) p.Texts(n, 10);
  p.Texts(n, 100);
  p.Doubles(n);
  p.Doubles(n);
  l.counts = p.Ints(n);
  l.firsts = p.Ints(n);
  const int32_t m = p.Int();
  EXPECT_LT(m, 30000);
  EXPECT_EQ(p.Size(), 18u + 218u * n + 69u * m);
  l.slots = p.Ints(m);
  l.energies = p.Doubles(m);
  l.yields = p.Doubles(m);
  l.emitters = p.Texts(m, 10);
  l.kinds.resize(m);
  // Raw instead of Text, since a kind may fill all three bytes with no NUL; c_str() cuts shorter
  // ones at their first NUL.
  for (auto& k : l.kinds) k = p.Raw(3).c_str();
  l.modes = p.Texts(m, 10);
  l.lineNames = p.Texts(m, 11);
  l.lineHalfLives = p.Texts(m, 15);
  EXPECT_EQ(p.At(), p.Size());
  // Comparing with an empty vector makes a failure print the collected messages.
  EXPECT_EQ(p.Bad(), std::vector<std::string>{});
  return l;
}

}  // namespace

TEST(BuiltLibraries, DataLibraryOrderSlotsAndRequiredNames) {
  const Lib2 l = ReadLib2();
  const size_t m = l.slots.size();
  EXPECT_TRUE(std::is_sorted(l.energies.begin(), l.energies.end()));
  std::vector<int32_t> sorted = l.slots;
  std::sort(sorted.begin(), sorted.end());
  // ASSERT, because the slots are used as indexes into at below and must all lie in 0..m-1 without
  // repeats.
  for (size_t i = 0; i < m; ++i) ASSERT_EQ(sorted[i], static_cast<int32_t>(i)) << "slots are no permutation";
  // slot -> file position, then per record: contiguous slots, its name and half-life on every line,
  // photons per decay never rising (ties by energy)
  std::vector<size_t> at(m);
  // Inverts the permutation: slots {2, 0, 1} give at {1, 2, 0}, so slot 0 is found at file
  // position 1.
  for (size_t j = 0; j < m; ++j) at[l.slots[j]] = j;
  int32_t next = 0;
  for (size_t r = 0; r < l.names.size(); ++r) {
    SCOPED_TRACE(l.names[r]);
    // Records must tile the slots in record order with no gap or overlap. Counts 3 and 2 need
    // firsts 0 and 3, and next ends at 5, which must equal m.
    EXPECT_EQ(l.firsts[r], next);
    EXPECT_LT(l.counts[r], 1999);
    next += l.counts[r];
    for (int32_t s = l.firsts[r]; s < l.firsts[r] + l.counts[r]; ++s) {
      const size_t j = at[s];
      EXPECT_EQ(l.lineNames[j], l.names[r]);
      EXPECT_EQ(l.lineHalfLives[j], l.halfLives[r]);
      EXPECT_LT(l.energies[j], 100000);
      EXPECT_LT(l.yields[j], 100000);
      // The first slot of a record has no predecessor within it, so the ordering check starts at
      // the second.
      if (s > l.firsts[r]) {
        const size_t prev = at[s - 1];
        EXPECT_TRUE(l.yields[prev] > l.yields[j] ||
                    (l.yields[prev] == l.yields[j] && l.energies[prev] <= l.energies[j]));
      }
      if (l.energies[j] == 0) {
        EXPECT_EQ(l.emitters[j], "NA");
        EXPECT_EQ(l.kinds[j], "NA");
      }
    }
  }
  EXPECT_EQ(next, static_cast<int32_t>(m));
  for (const char* name : {"Background", "Pu-238", "Cf-252", "U-235"})
    EXPECT_NE(std::find(l.names.begin(), l.names.end(), name), l.names.end()) << name;
  // One line must meet all four conditions together. The energy is compared exactly, so the stored
  // double has to be the very value of the literal 371.42.
  bool sum = false;
  for (size_t j = 0; j < m; ++j)
    sum |= l.lineNames[j] == "U-235" && l.energies[j] == 371.42 && l.modes[j] == "Sum Peak" &&
           l.kinds[j].find('S') == std::string::npos;
  EXPECT_TRUE(sum);
}

TEST(BuiltLibraries, CategoryLibrarySectionsCapacitiesAndSharedNames) {
  const Lib2 lib2 = ReadLib2();
  Parser p(Built("VT_lib1.bin"));
  EXPECT_EQ(p.Id(), "VT_LIB1_01");
  // Both limits are exclusive and indexed by category: the first category may hold at most 14
  // entries and 299 lines.
  const int entryCaps[] = {15, 150, 6, 230, 55}, lineCaps[] = {300, 900, 75, 1650, 280};
  std::map<std::string, int32_t> bits;
  std::set<std::string> all;
  for (int cat = 0; cat < 5; ++cat) {
    const int32_t n = p.Int();
    EXPECT_LT(n, entryCaps[cat]);
    const auto names = p.Texts(n, 30);
    p.Texts(n, 100);
    const auto counts = p.Ints(n);
    const auto firsts = p.Ints(n);
    const int32_t m = p.Int();
    EXPECT_LT(m, lineCaps[cat]);
    for (int32_t i = 0; i < n; ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_GE(firsts[i], 0);
      // Unlike the data library, ranges here need only stay inside the category's m lines; they
      // are not required to be contiguous.
      EXPECT_LE(firsts[i] + counts[i], m);
      EXPECT_LE(counts[i], 599);
      // '~' is the highest printable ASCII character, so among printable names only those starting
      // with "~~" fail.
      EXPECT_LT(names[i], "~~");
      // Everything before the first space, or the whole name when there is none. The data library
      // must know this base, and a name with a suffix must also have a base of one of the listed
      // lengths, such as 5 for "U-235".
      const std::string base = names[i].substr(0, names[i].find(' '));
      EXPECT_NE(std::find(lib2.names.begin(), lib2.names.end(), base), lib2.names.end());
      if (base != names[i]) {
        EXPECT_TRUE(base.size() == 4 || base.size() == 5 || base.size() == 6 || base.size() == 7 || base.size() == 10);
      }
      // Gathers one bit per category under the base name: a base listed in categories 0 and 2 ends
      // with 1 | 4 = 5.
      bits[base] |= 1 << cat;
      all.insert(names[i]);
    }
    p.Doubles(m);
    for (int32_t s : p.Ints(m)) EXPECT_TRUE(s >= 1 && s <= 4);
    for (int32_t k : p.Ints(m)) EXPECT_TRUE(k >= 1 && k <= 7);
    p.Texts(m, 11);
    p.Texts(m, 11);
  }
  // Counts distinct full names, suffix included; a name shared by several categories counts once.
  EXPECT_LE(all.size(), 449u);
  EXPECT_TRUE(all.count("Background"));
  // A data library name that no category lists gets 0 from operator[], so its stored bits must be
  // 0 too.
  for (size_t r = 0; r < lib2.names.size(); ++r) EXPECT_EQ(lib2.bits[r], bits[lib2.names[r]]) << lib2.names[r];
  const int32_t c = p.Int();
  EXPECT_LE(c, 2000);
  p.Doubles(c);
  p.Texts(c, 11);
  for (int32_t i = 0; i < c; ++i) p.Float();
  for (int32_t i = 0; i < c; ++i) {
    // Past the end Raw returns an empty string, whose [0] is NUL, so the letter check fails
    // instead of reading stray memory.
    const char letter = p.Raw(1)[0];
    EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << letter;
  }
  EXPECT_EQ(p.At(), p.Size());
  EXPECT_EQ(p.Bad(), std::vector<std::string>{});
}

TEST(BuiltLibraries, IdentificationLibraryReferenceAndRequiredEntries) {
  Parser p(Built("VT_lib3.bin"));
  EXPECT_EQ(p.Id(), "VT_LIB3_37");
  const int32_t n = p.Int();
  EXPECT_LT(n, 2000);
  const auto names = p.Texts(n, 11);
  p.Raw(n);
  const auto counts = p.Ints(n);
  const auto firsts = p.Ints(n);
  const int32_t m = p.Int();
  EXPECT_LT(m, 60000);
  EXPECT_EQ(p.Size(), 18u + 50u * n + 35u * m);
  const auto descriptions = p.Texts(n, 30);
  const auto energies = p.Doubles(m);
  const auto intensities = p.Doubles(m);
  p.Texts(m, 11);
  std::vector<std::string> codes;
  for (int32_t j = 0; j < m; ++j) codes.push_back(p.Raw(8));
  EXPECT_EQ(p.Bad(), std::vector<std::string>{});
  const std::vector<std::string> refs = {"R1461", "R2614", "R583", "R609", "R911", "R1001", "R1120"};
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_LE(counts[i], 600);
    EXPECT_LE(firsts[i] + counts[i], m);
    const bool isRef = std::find(refs.begin(), refs.end(), names[i]) != refs.end();
    // Checks both directions: a listed reference has the R-and-digit form, and no other entry may
    // have it. "Ra-226" passes as a non-reference because its second character is a letter. The
    // cast is needed since isdigit is undefined for negative char values.
    EXPECT_EQ(isRef, names[i].size() > 1 && names[i][0] == 'R' && std::isdigit(static_cast<unsigned char>(names[i][1])));
    if (!isRef) continue;
    ASSERT_EQ(counts[i], 1);
    const int32_t j = firsts[i];
    // The digits after the R give the expected energy: "R2614" must have its single line between
    // 2613 and 2615.
    EXPECT_NEAR(energies[j], std::stod(names[i].substr(1)), 1.0);
    EXPECT_NEAR(intensities[j], 1.0, 0.1);
    EXPECT_EQ(descriptions[i], "Ref Only");
    // Each code is four two-character columns; only the first character of each, at offsets 0, 2,
    // 4 and 6, is checked.
    for (int col = 0; col < 4; ++col) EXPECT_TRUE(codes[j][2 * col] == 'M' || codes[j][2 * col] == 'A');
  }
  for (const char* name : {"R1461", "R2614", "R583", "R609", "R911", "R1001", "R1120", "Background", "K-40", "U-Ore",
                           "U-238", "Th-232", "Ra-226", "Eu-152", "Be-7"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(BuiltLibraries, ASecondRunOfTheBuildStepGivesTheSameBytes) {
  platform::testing::ScratchFolder out;
  // The tool takes the source data folder and the output folder; each part is quoted so that paths
  // with spaces stay whole.
  const std::string command = std::string("\"") + VANTOREL_LIBBUILD_TOOL + "\" \"" + VANTOREL_SOURCE_DIR +
                              "/data/nuclides\" \"" + out.Path() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Byte equality means the tool's output may not depend on anything that varies between runs,
  // such as the time or the output path. The generated source file is held to this as well as the
  // three libraries.
  for (const char* name : {"VT_lib1.bin", "VT_lib2.bin", "VT_lib3.bin", "GammaLineTable.cpp"}) {
    std::string again;
    ASSERT_TRUE(platform::ReadWholeFile(out / name, again));
    EXPECT_EQ(again, Built(name)) << name;
  }
}
