/*
 * Pins the built-in gamma line table to its expected content. Records with energy 0 separate the
 * nuclides, and Blocks() turns the runs between them into named blocks, which the order and X-ray
 * tests then walk. Other tests check single records by index or by value. The last one checks that
 * the peak code's view leads to the same records.
 */
#include "nuclides/GammaLineTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stores/PeakStores.h"

namespace {



// One nuclide's run of records between two separators.
struct Block {
  std::string name;
  int first = 0;  // record index of its first line
  int lines = 0;
};

// Begins at record 1 because each record is compared with the one before it. Record 0 must be a
// separator, or out.back() would be called on an empty vector. With the separator at 0, the 59
// lines of Ag-110m fill records 1 to 59, record 60 separates, and the next block starts at 61.
std::vector<Block> Blocks() {
  std::vector<Block> out;
  const auto view = nuclides::GammaLineTableView();
  for (int i = 1; i < view.count; ++i) {
    if (view.records[i].energy == 0) continue;
    if (view.records[i - 1].energy == 0) out.push_back({view.records[i].nuclide, i, 0});
    ++out.back().lines;
  }
  return out;
}

bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

}  // namespace

TEST(GammaLineTable, HasItsSeparatorsAndEndMarker) {
  const auto view = nuclides::GammaLineTableView();
  // The loop below and the fixed indexes near the end rely on this count, so a mismatch ends the
  // test here.
  ASSERT_EQ(view.count, 3924);
  int separators = 0;
  for (int i = 0; i < view.count; ++i) {
    const nuclides::GammaLine& r = view.records[i];
    const bool separator = std::strcmp(r.nuclide, "0") == 0;
    // Name "0" and energy 0 must occur together; the rest of the tests can then recognise a
    // separator by its energy alone.
    EXPECT_EQ(separator, r.energy == 0) << i;
    if (separator) {
      ++separators;
      EXPECT_EQ(r.yield, 0) << i;
      // two separators in a row only at the end
      if (i + 1 < view.count && view.records[i + 1].energy == 0) {
        EXPECT_EQ(i, 3922);
      }
    }
  }
  // One separator stands before each of the 73 blocks, and two more close the table: 73 + 2 = 75.
  EXPECT_EQ(separators, 75);
  EXPECT_EQ(view.records[0].energy, 0);
  EXPECT_EQ(view.records[3922].energy, 0);
  EXPECT_EQ(view.records[3923].energy, 0);
}

TEST(GammaLineTable, BlocksKeepTheirOrderWithTheirCountsAndExtremes) {
  struct Want {
    const char* name;
    int lines;
    double highest, lowest;
  };
  // Listed in table order, which is not strictly alphabetical: Cs-137 comes before Cr-51. Entries
  // are matched by position, so sorting this list would break the comparison.
  const Want want[] = {
      {"Ag-110m", 59, 2004.69, 21.99},     {"Al(n,g)", 130, 7723.85, 248.9},   {"Al(n,n')", 3, 1014.4, 472.6},
      {"Am-241", 100, 801.94, 26.345},     {"Au(X-rays)", 8, 80.382, 66.372},  {"Au-198", 9, 1087.684, 68.894},
      {"Ba-133", 17, 383.851, 30.27},      {"Bi-207", 15, 1770.237, 72.144},   {"Cd-109", 1, 88.04, 88.04},
      {"Cf-249", 42, 990, 37.54},          {"Co-56", 45, 3611.8, 263.41},      {"Co-57", 9, 706.4, 122.061},
      {"Co-60", 5, 2158.57, 346.93},       {"Cs-137", 9, 661.657, 31.817},     {"Cr-51", 1, 320.082, 320.082},
      {"Eu-152", 154, 1769.09, 39.097},    {"Eu-154", 163, 1895, 41.864},      {"F-18", 1, 511, 511},
      {"Fe(n,g)", 111, 10046, 230.34},     {"Fe(n,n')", 3, 1408.2, 846.8},     {"Ga-67", 10, 887.693, 91.266},
      {"Gd-153", 21, 172.853, 40.467},     {"Ge-68", 15, 2821.4, 227.3},       {"H(n,g)", 1, 2223.25, 2223.25},
      {"Ho-166m", 75, 1562.57, 47.734},    {"I-123", 54, 1068.12, 26.875},     {"I-125", 5, 35.46, 27.2},
      {"I-126", 27, 2045.17, 26.875},      {"I-131", 26, 722.911, 29.112},     {"In-111", 11, 416.675, 22.984},
      {"Ir-192", 53, 1378.3, 60.903},      {"K-40", 1, 1460.81, 1460.81},      {"La-140", 44, 3320.4, 24.595},
      {"Lu-176", 11, 400.99, 54.611},      {"Lu-177m", 63, 465.842, 52.965},   {"Mn-54", 1, 834.848, 834.848},
      {"N(n,g)", 50, 10829.18, 244.3},     {"Na-22", 2, 1274.53, 511},         {"Nb-94", 2, 871.091, 702.622},
      {"Nb-95", 3, 765.794, 204.117},      {"Np-237", 77, 415.76, 28.375},     {"Pb(X-rays)", 8, 87.58, 72.144},
      {"Pd-103", 15, 497.08, 20.074},      {"Po-210", 4, 803.1, 72.805},       {"Pt(X-rays)", 8, 78.073, 64.514},
      {"Pu-238", 16, 1001.03, 43.498},     {"Pu-239", 149, 843.787, 30.037},   {"Pu-240", 16, 958, 45.242},
      {"Pu-241", 34, 370.94, 26.345},      {"Ra-223", 169, 1270.71, 10},       {"Ra-226", 327, 3269.7, 46.539},
      {"Sc-46", 4, 2010, 889.277},         {"Se-75", 20, 821.56, 24.381},      {"Sn-113", 22, 646.8, 23.702},
      {"Sm-153", 66, 763.8, 40.467},       {"Ta-182", 50, 1453.124, 31.738},   {"Tc-99m", 12, 322.41, 18.251},
      {"Th-228", 142, 2614.453, 39.858},   {"Th-229", 258, 1567.09, 17.36},    {"Th-232", 380, 2614.453, 39.858},
      {"Tl-201", 15, 167.43, 26.34},       {"Tl-202", 11, 960.1, 68.894},      {"Tl-204", 8, 87.58, 72.144},
      {"U(X-rays)", 8, 114.844, 93.844},   {"U-233", 82, 383.47, 25.318},      {"U-235", 69, 794.7, 34.7},
      {"U-238", 357, 1970, 43.498},        {"W(X-rays)", 8, 69.273, 57.425},   {"W-187", 85, 1230.1, 7.15},
      {"Xe-133", 13, 383.851, 30.625},     {"Yb-169", 36, 307.738, 20.752},    {"Zn-65", 9, 1115.546, 8.028},
      {"Zr-95", 11, 820.624, 204.117},
  };
  const auto view = nuclides::GammaLineTableView();
  const auto blocks = Blocks();
  // Must stop on a mismatch, since the loop uses the same index for both lists.
  ASSERT_EQ(blocks.size(), std::size(want));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const Block& got = blocks[b];
    SCOPED_TRACE(want[b].name);
    EXPECT_EQ(got.name, want[b].name);
    EXPECT_EQ(got.lines, want[b].lines);
    // Energies fall within a block, so its first record holds the highest and its last the lowest.
    EXPECT_EQ(view.records[got.first].energy, want[b].highest);
    EXPECT_EQ(view.records[got.first + got.lines - 1].energy, want[b].lowest);
    for (int i = got.first; i < got.first + got.lines; ++i) {
      EXPECT_STREQ(view.records[i].nuclide, want[b].name);
      if (i > got.first) {
        // Equal neighbours are allowed: Sn-113 has 391.69 keV twice in a row.
        EXPECT_LE(view.records[i].energy, view.records[i - 1].energy) << i;
      }
      // at most three decimals
      const double milli = view.records[i].energy * 1000;
      // Most decimal energies have no exact binary form, so the product can miss a whole number by
      // a tiny amount; Near absorbs that, while a fourth decimal would be off by at least 0.1.
      EXPECT_TRUE(Near(milli, std::round(milli))) << i;
    }
  }
}

TEST(GammaLineTable, TellingRowsZeroYieldsAndNamedLines) {
  const auto view = nuclides::GammaLineTableView();
  struct Row {
    int index;
    const char* name;
    double energy, yield;
  };
  // The indexes fix positions as well as values. Cs-137, for example, has nine lines, so its first
  // is record 457 and its last 465, and 3921 is the last line before the closing separators. A
  // yield may exceed 1, as for F-18 with 1.94 at 511 keV, because one positron annihilation gives
  // two photons.
  const Row rows[] = {
      {1, "Ag-110m", 2004.69, 1.034e-05}, {59, "Ag-110m", 21.99, 0.00202},   {452, "Co-60", 1332.501, 0.9999},
      {453, "Co-60", 1173.237, 0.9997},   {457, "Cs-137", 661.657, 0.851},   {465, "Cs-137", 31.817, 0.0204},
      {788, "F-18", 511, 1.94},           {955, "H(n,g)", 2223.25, 1.0},     {1215, "K-40", 1460.81, 0.1067},
      {1484, "Pb(X-rays)", 74.969, 0.468}, {2263, "Sn-113", 391.69, 0.642}, {2264, "Sn-113", 391.69, 0.64},
      {2817, "Th-232", 2614.453, 0.35628}, {3921, "Zr-95", 204.117, 0.00036363},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_STREQ(view.records[r.index].nuclide, r.name);
    EXPECT_EQ(view.records[r.index].energy, r.energy);
    EXPECT_EQ(view.records[r.index].yield, r.yield);
  }
  struct Line {
    const char* name;
    double energy, yield;
  };
  // These are looked up by content, wherever they stand in the table. The first six are the lines
  // with zero yield that the count below expects.
  const Line named[] = {{"Al(n,n')", 472.6, 0},  {"Bi-207", 1633.364, 0}, {"I-123", 511, 0},
                        {"In-111", 416.675, 0},  {"Sc-46", 2009.8, 0},    {"Tl-202", 510.3, 0},
                        {"Ge-68", 511, 1.7},     {"Na-22", 511, 1.78},    {"Zr-95", 765.794, 1.2985},
                        {"Ra-226", 609.312, 0.461}, {"Ra-226", 1764.494, 0.154}, {"Al(n,n')", 1014.4, 1.0},
                        {"Fe(n,n')", 846.8, 1.0}};
  // Separators have zero yield too, so the energy test keeps them out of the count.
  int zeros = 0;
  for (int i = 0; i < view.count; ++i)
    if (view.records[i].energy != 0 && view.records[i].yield == 0) ++zeros;
  EXPECT_EQ(zeros, 6);
  for (const Line& l : named) {
    // Name, energy and yield must agree within one record; matches spread over several records do
    // not count.
    bool found = false;
    for (int i = 0; i < view.count; ++i)
      found |= std::strcmp(view.records[i].nuclide, l.name) == 0 && view.records[i].energy == l.energy &&
               view.records[i].yield == l.yield;
    EXPECT_TRUE(found) << l.name << " " << l.energy;
  }
  // U-238 carries 883.24 keV three times, so name and energy together do not always single out one
  // record.
  int run = 0;
  for (int i = 0; i < view.count; ++i)
    run += std::strcmp(view.records[i].nuclide, "U-238") == 0 && view.records[i].energy == 883.24;
  EXPECT_EQ(run, 3);
}

TEST(GammaLineTable, XRayBlocksShareTheirKEmission) {
  const auto view = nuclides::GammaLineTableView();
  for (const Block& b : Blocks()) {
    if (b.name.find("(X-rays)") == std::string::npos) continue;
    // The yields of each X-ray block add up to 0.95 within 0.01, so changing one line's yield
    // means adjusting the others in its block.
    double sum = 0;
    for (int i = b.first; i < b.first + b.lines; ++i) sum += view.records[i].yield;
    EXPECT_GE(sum, 0.94) << b.name;
    EXPECT_LE(sum, 0.96) << b.name;
  }
}

TEST(GammaLineTable, PeakDriverReadsTheSameRecords) {
  // The unqualified GammaLineTableView is a type, while nuclides::GammaLineTableView is the
  // function that returns the table.
  const GammaLineTableView peak = nuclides::PeakGammaLineView();
  const auto view = nuclides::GammaLineTableView();
  ASSERT_EQ(peak.count, view.count);
  // Samples every 97th record, 41 in all, from 0 to 3880.
  for (int i = 0; i < view.count; i += 97) {
    // The names are C strings, so EXPECT_EQ compares their addresses and not their letters. A
    // separate copy of the table with equal text elsewhere in memory would fail here.
    EXPECT_EQ(peak.records[i].nuclide, view.records[i].nuclide);
    EXPECT_EQ(peak.records[i].energy, view.records[i].energy);
  }
}
