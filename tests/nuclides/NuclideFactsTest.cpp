#include "nuclides/NuclideFacts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FinalNameAttack.h"
#include "support/ScriptedHostGuard.h"

using namespace nuclides;

namespace {

Lib2SlotLine S(double e, double y, const char* emitter, const char* kind, const char* mode) {
  Lib2SlotLine l;
  l.energy = e;
  l.yield = y;
  l.emitter = emitter;
  l.kind = kind;
  l.decayMode = mode;
  return l;
}

// Cs-137 as the library holds it: its own Ba X-rays and the daughter's 661.657 keV line.

std::vector<Lib2SlotLine> Cs137Lines() {
  return {S(661.657, 0.851, "Ba-137m", "D", "IT"), S(32.194, 0.0364, "Ba-137", "M", "Ba X-Ray"),
          S(31.817, 0.0196, "Ba-137", "M", "Ba X-Ray"), S(36.4, 0.0107, "Ba-137", "M", "Ba X-ray"),
          S(283.5, 5.8e-6, "Cs-137", "MN", "Beta-")};
}

std::vector<double> Energies(const std::vector<LineListRow>& rows) {
  std::vector<double> out;
  for (const LineListRow& r : rows) out.push_back(r.energy);
  return out;
}

}  // namespace

TEST(NuclideFacts, DoseRateOfOneLineAndItsText) {
  std::vector<Lib2SlotLine> one = {S(1000.0, 1.0, "X", "M", "Beta-")};
  const double d = DoseRate("X", one, {});
  EXPECT_NEAR(d, 0.58275, 0.0001);
  EXPECT_EQ(DoseRateText(d, "X"), "0.583  Rem/hr");
  EXPECT_DOUBLE_EQ(DoseRate("Pu-238", one, {}), 0.0789);
  struct Case { double d; const char* combo; const char* text; } cases[] = {
      {0.0, "X", "NA"},
      {0.00005, "X", "5.00e-05  Rem/hr"},
      {0.005, "X", "0.00500  Rem/hr"},
      {0.05, "X", "0.0500  Rem/hr"},
      {12.345, "X", "12.35  Rem/hr"},
      {200000.0, "X", "2.00e+05  Rem/hr"},
      {0.5, "B(n,g)", "NA"},
      {0.5, "(odd", "0.500  Rem/hr"},  // "(" as the first character does not count
      {0.5, "Background (NaI)", "NA"},
  };
  for (const Case& c : cases) EXPECT_EQ(DoseRateText(c.d, c.combo), c.text) << c.d << " " << c.combo;
}

TEST(NuclideFacts, DoseRateFiltersDaughtersAndXRaysOfThatCase) {
  const auto lines = Cs137Lines();
  const double all = DoseRate("Cs-137", lines, {});
  EXPECT_NEAR(all, 0.377, 0.01);
  const double own = DoseRate("Cs-137", lines, {true, false});
  EXPECT_LT(own, 0.02);
  EXPECT_GT(own, 0.0);
  // Without the "X-Ray" lines only the lower-case "X-ray" line and the weak beta line remain.
  const double noX = DoseRate("Cs-137", lines, {true, true});
  EXPECT_GT(noX, 0.0);
  EXPECT_LT(noX, own);
  EXPECT_LT(FluxToDoseFactor(10.0), 1e-40);
  EXPECT_LT(FluxToDoseFactor(0.0), 1e-40);
}

TEST(NuclideFacts, SpecificActivityDensityAgeAndParents) {
  // ln 2 N_A / (t M) in Bq/g over 3.7e10 Bq/Ci: 30.1 years of M = 136.907; 8.02 days (692,928 s) of
  // M = 130.9 gives 4.1739e23 / (692,928 * 130.9) / 3.7e10 = 1.24e5; 6.01 hours (21,636 s) of
  // M = 98.9 gives 4.1739e23 / (21,636 * 98.9) / 3.7e10 = 5.27e6.
  const struct {
    const char* halfLife;
    double atomicMass;
    const char* text;
  } activities[] = {{"30.1 yrs", 136.907, "86.75"}, {"8.02 days", 130.9, "1.24e+05"}, {"6.01 hrs", 98.9, "5.27e+06"}};
  for (const auto& a : activities) {
    EXPECT_EQ(SpecificActivityText(SpecificActivity(a.halfLife, a.atomicMass)), a.text) << a.halfLife;
  }
  // Only YRS, DAYS, HRS and MIN convert: "sec", "ms" and a bare "y" are seconds.
  EXPECT_DOUBLE_EQ(SpecificActivity("10 y", 1.0), SpecificActivity("10 sec", 1.0));
  EXPECT_DOUBLE_EQ(SpecificActivity("10 ms", 1.0), SpecificActivity("10 sec", 1.0));
  EXPECT_DOUBLE_EQ(SpecificActivity("1 min", 1.0) * 60, SpecificActivity("1 sec", 1.0));
  EXPECT_EQ(SpecificActivityText(SpecificActivity("NA", 3.0)), "NA");
  EXPECT_EQ(SpecificActivityText(SpecificActivity("12 yrs", 0.0)), "NA");
  EXPECT_EQ(SpecificActivityText(0.005), "5.00e-03");
  EXPECT_EQ(SpecificActivityText(5.0), "5.000");
  EXPECT_EQ(SpecificActivityText(50000.0), "5.00e+04");

  EXPECT_EQ(DensityText(-1), "Gas");
  EXPECT_EQ(DensityText(0), "NA");
  EXPECT_EQ(DensityText(19.84), "19.8");
  EXPECT_EQ(DensityText(7.874), "7.87");
  EXPECT_EQ(AgeText("   E"), "Equilibrium");
  EXPECT_EQ(AgeText("10 yrs"), "10 yrs");

  Lib2Nuclide n;
  n.parents[0] = "U-238";
  EXPECT_EQ(ParentsText(n), "U-238");
  n.parents[1] = "Ra-226";
  n.parents[2] = "NA";
  EXPECT_EQ(ParentsText(n), "U-238, Ra-226");
  EXPECT_EQ(BetaSourceNote("INFO> H-3 is a pure beta emitter"), "Beta Source: See Help -> Beta Sources");
  EXPECT_EQ(BetaSourceNote("H-3 at the start does not count"), "");
}

TEST(NuclideFacts, LineListSortsPerColumnAndDirectionKeepingLibraryOrderForTies) {
  std::vector<Lib2SlotLine> lines = {S(0, 0, "pad", "M", "x"), S(300, 0.2, "b", "M", "Beta-"),
                                     S(100, 0.5, "A", "D", "IT"), S(200, 0.5, "c", "M", "Alpha"),
                                     S(50, 0.1, "x", "MN", "Beta-")};
  struct Case { int column, direction; std::vector<double> top; } cases[] = {
      {0, 1, {100, 200, 300}}, {0, 0, {300, 200, 100}}, {1, 1, {100, 200, 300}},
      {1, 0, {300, 100, 200}}, {2, 1, {100, 300, 200}}, {2, 0, {200, 300, 100}},
      {3, 1, {200, 300, 100}}, {3, 0, {100, 300, 200}}};
  for (const Case& c : cases)
    EXPECT_EQ(Energies(BuildLineList(lines, 1, 4, {}, c.column, c.direction)), c.top)
        << "column " << c.column << " direction " << c.direction;
  // Daughters left out; the "N" kind never shows.
  EXPECT_EQ(Energies(BuildLineList(lines, 1, 4, {true, false}, 0, 1)), (std::vector<double>{200, 300}));
  EXPECT_EQ(BuildLineList(lines, 1, 4, {}, 0, 1)[0].lineId, 2);
  // An empty emitter or a text beginning with a blank sorts like any other text.
  lines[1].emitter = "";
  lines[2].emitter = " lead";
  EXPECT_EQ(BuildLineList(lines, 1, 4, {}, 2, 1).size(), 3u);
}

TEST(NuclideFacts, LineListNeverHoldsMoreRowsThanItsArrays) {
  std::vector<Lib2SlotLine> many;
  for (int i = 0; i < 2500; ++i) many.push_back(S(10.0 + i, 0.1, "X", "M", "Beta-"));
  auto rows = BuildLineList(many, 0, 2500, {}, 0, 1);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kLineListRowCapacity - 1));
  for (size_t i = 0; i < rows.size(); ++i) ASSERT_DOUBLE_EQ(rows[i].energy, many[rows[i].lineId].energy);
}

TEST(NuclideFacts, CellsAndCsv) {
  EXPECT_EQ(LineEnergyCell(5.9), "      5.90");
  EXPECT_EQ(LineEnergyCell(32.19), "    32.19");
  EXPECT_EQ(LineEnergyCell(661.657), "  661.66");
  EXPECT_EQ(LineEnergyCell(1173.2), "1173.20");
  EXPECT_EQ(LineYieldCell(0.0), "NA");
  EXPECT_EQ(LineYieldCell(0.851), "8.510e-01");

  Lib2Nuclide cs;
  cs.name = "Cs-137";
  cs.defaultAge = "   E";
  std::vector<LineListRow> rows = {{0, 661.657, 0.851, "Ba-137m", "IT"},
                                   {1, 32.194, 0.0, "Ba,137", "Ba X-Ray"},
                                   {2, 1.0, -1.0, "skip", "x"}};
  EXPECT_EQ(LineListCsv(cs, rows),
            "Cs-137, Age=Equilibrium\r\n\r\n"
            "Energy(keV), Phot/Decay,    Nuclide, Decay_Mode\r\n"
            "    661.657, 8.510e-01,    Ba-137m, IT\r\n"
            "     32.194,         NA,     Ba.137, Ba X-Ray\r\n");
  cs.defaultAge = "NA";
  EXPECT_EQ(LineListCsv(cs, {}).substr(0, 10), "Cs-137\r\n\r\n");
}

TEST(NuclideFacts, SaveReportsFailuresWithThePath) {
  const std::string good = (std::filesystem::temp_directory_path() / "vt_linelist_test.csv").string();
  {
    ScriptedHostGuard host;
    EXPECT_TRUE(SaveLineListCsv(good, "a\r\n"));
    EXPECT_TRUE(host->Boxes().empty());
  }
  std::ifstream in(good, std::ios::binary);
  std::stringstream back;
  back << in.rdbuf();
  EXPECT_EQ(back.str(), "a\r\n");
  std::filesystem::remove(good);

  for (const char* path : {"/nonexistent-folder/x.csv", "/dev/full"}) {
    ScriptedHostGuard host;
    EXPECT_FALSE(SaveLineListCsv(path, std::string(100000, 'x')));
    ASSERT_EQ(host->Boxes().size(), 1u) << path;
    EXPECT_NE(host->Boxes()[0].text.find(path), std::string::npos);
  }
}

// The line list is saved as every user-named output is: another user's link at the name, a FIFO or
// a read-only file is refused with its reason and left as it was, and nothing waits.
TEST(NuclideFacts, SaveRefusesAnotherUsersLinkAFifoAndAReadOnlyFile) {
  platform::testing::AttackScene scene;
  platform::testing::AttackScene::PutAt(scene.Target(), platform::testing::Swap::kLinkToVictim, scene.Victim());
  const std::string fifo = scene.Folder() + "/pipe.csv";
  const std::string readOnly = scene.Folder() + "/kept.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(readOnly) << "kept";
  chmod(readOnly.c_str(), 0444);
  const struct {
    std::string path;
    int error;
  } cases[] = {{scene.Target(), platform::kErrorForeignLink},
               {fifo, platform::kErrorNotRegularFile},
               {readOnly, platform::kErrorReadOnlyFile}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(platform::testing::ReturnsWithin(5, [&] {
      ScriptedHostGuard host;
      return !SaveLineListCsv(c.path, "ours\r\n") && host->Boxes().size() == 1 &&
             host->Boxes()[0].text.find(platform::FinalNameErrorText(c.error)) != std::string::npos &&
             host->Boxes()[0].text.find(c.path) != std::string::npos;
    }));
  }
  EXPECT_EQ(platform::testing::ContentOf(readOnly), "kept");
  scene.ExpectNothingLeaked();
}
