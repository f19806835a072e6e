/*
 * Checks the bytes that three library writers produce, by building small libraries in memory and
 * reading single fields back at offsets worked out by hand. Int and Double read little-endian
 * values at a byte position, and Record builds a data-library record from pairs of energy and
 * yield. The offsets within a test build on one another in file order, so a changed field width
 * moves the positions checked after it.
 */
#include "LibraryLayouts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ByteFields.h"

using namespace libbuild;

namespace {

int32_t Int(const std::string& bytes, size_t at) {
  int32_t v = 0;
  platform::ByteFields(bytes).ReadLE(static_cast<int64_t>(at), v);
  return v;
}
double Double(const std::string& bytes, size_t at) {
  double v = 0;
  platform::ByteFields(bytes).ReadLE(static_cast<int64_t>(at), v);
  return v;
}

Lib2Record Record(const std::string& name, std::vector<std::pair<double, double>> lines) {
  Lib2Record r;
  r.name = name;
  r.halfLife = "1 yrs";
  // The record's name goes into its lines too, so a line found after sorting still tells which
  // record it came from.
  for (auto [e, y] : lines) r.lines.push_back({e, y, name, "M", "Beta- "});
  return r;
}

}  // namespace

TEST(LibraryLayouts, CategoryLibraryLengthAndFieldBlocks) {
  Lib1File f;
  f.categories[1].push_back({"Co-60", "INFO> x", {{1173.2, 4, 7, "Co-60", "1173 keV"}, {1332.5, 4, 7, "Co-60", "1332 keV"}}});
  f.categories[1].push_back({"K-40", "", {{1460.8, 4, 7, "K-40", "1461 keV"}}});
  f.cal.push_back({661.657, "Cs-137", 0.851f, 'A'});
  const std::string bytes = WriteLib1(f);
  // 10 + five sections (8 + 138 n + 38 m) + 4 + 24 c
  EXPECT_EQ(bytes.size(), 10u + 4 * 8 + (8 + 138 * 2 + 38 * 3) + 4 + 24);
  EXPECT_EQ(bytes.substr(0, 10), "VT_LIB1_01");
  EXPECT_EQ(Int(bytes, 10), 0);                       // NORM is empty
  // An empty section still takes its two counts, 8 bytes, so the second section begins at 18.
  const size_t med = 10 + 8;                           // NORM: n, m
  EXPECT_EQ(Int(bytes, med), 2);
  EXPECT_EQ(bytes.substr(med + 4, 6), std::string("Co-60\0", 6));
  EXPECT_EQ(bytes.substr(med + 4 + 30, 4), "K-40");   // names as one block
  // The fields before the counts take 130 bytes an entry, the 30-byte name included, so two
  // entries put the counts at 18 + 4 + 260 = 282.
  const size_t counts = med + 4 + 2 * 130;
  EXPECT_EQ(Int(bytes, counts), 2);
  EXPECT_EQ(Int(bytes, counts + 4), 1);
  EXPECT_EQ(Int(bytes, counts + 8), 0);                // first lines
  EXPECT_EQ(Int(bytes, counts + 12), 2);
  EXPECT_EQ(Int(bytes, counts + 16), 3);               // m
  // The energies follow m as one block of doubles; 16 bytes in stands the third line, the only one
  // of K-40.
  EXPECT_EQ(Double(bytes, counts + 20 + 16), 1460.8);
  EXPECT_EQ(bytes.back(), 'A');
}

TEST(LibraryLayouts, DataLibraryStoresLinesByEnergyWithSlotsInNuclideOrder) {
  const std::vector<Lib2Record> records = {Record("Co-60", {{1332.5, 1.0}, {1173.2, 0.99}}),
                                           Record("Cs-137", {{661.7, 0.85}, {32.2, 0.04}})};
  const std::string bytes = WriteLib2(records);
  const size_t n = 2, m = 4;
  EXPECT_EQ(bytes.size(), 18 + 218 * n + 69 * m);
  const size_t lines = 14 + 218 * n + 4;
  // A slot is a line's place in the records as given: 1332.5 is 0, 1173.2 is 1, 661.7 is 2 and
  // 32.2 is 3.
  const int32_t slots[] = {3, 2, 1, 0};  // 32.2, 661.7, 1173.2, 1332.5
  for (size_t j = 0; j < m; ++j) EXPECT_EQ(Int(bytes, lines + 4 * j), slots[j]) << j;
  EXPECT_EQ(Double(bytes, lines + 16), 32.2);
  // every line carries its record's name and half-life
  const size_t names = lines + m * (4 + 8 + 8 + 10 + 3 + 10);
  EXPECT_EQ(std::string(bytes.c_str() + names), "Cs-137");
  EXPECT_EQ(std::string(bytes.c_str() + names + 11 * m), "1 yrs");
}

TEST(LibraryLayouts, EqualEnergiesKeepNuclideOrder) {
  // The slots are 0 for A-1 at 100, 1 for B-2 at 50 and 2 for B-2 at 100; the tie at 100 must
  // leave 0 before 2.
  const auto order = Lib2EnergyOrder({Record("A-1", {{100, 1}}), Record("B-2", {{50, 1}, {100, 0.5}})});
  EXPECT_EQ(order, (std::vector<int32_t>{1, 0, 2}));
}

TEST(LibraryLayouts, IdentificationLibraryCountStandsBetweenTheEntryArrays) {
  std::vector<Lib3Entry> entries = {{"R1461", 0, "Ref Only", {{1460.82, 1.0, "K-40", "M9M9M9M9"}}}};
  const std::string bytes = WriteLib3(entries, {{2614.5, 1.0, "Tl-208", "********"}});
  EXPECT_EQ(bytes.size(), 18u + 50 + 35 * 2);
  EXPECT_EQ(bytes.substr(0, 10), "VT_LIB3_37");
  // With one entry, 20 bytes of its fields come before the line count, at 34, and its 30-byte text
  // comes after it.
  const size_t m = 14 + 11 + 1 + 4 + 4;
  EXPECT_EQ(Int(bytes, m), 2);  // the unreferenced line counts
  EXPECT_EQ(std::string(bytes.c_str() + m + 4), "Ref Only");
  // The last block holds 8 characters a line, so the referenced line's stand 16 bytes from the
  // end, before those of the unreferenced one.
  EXPECT_EQ(bytes.substr(bytes.size() - 16, 8), "M9M9M9M9");
}
