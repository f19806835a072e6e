// The overlay, typed names and the data and search pages on library files rather than on entries
// put into the stores by hand: VT_lib1.bin and VT_lib2.bin are written with the layout writer into
// a scratch data folder and read by the start-up's readers, so the names, masks, kinds, masses and
// densities the pages use have passed through the files' fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LibraryLayouts.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LibraryReaders.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/TypedNuclideEntry.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"
#include "support/EndProcessRecorder.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"

namespace {

using libbuild::Lib1Entry;
using libbuild::Lib1File;
using libbuild::Lib2Record;

// Gives all the lines of an entry the same intensity, 3, and the same mask. The default mask 7 is
// 6 and 1 together, so such a line passes at low, medium and high resolution. The label is the
// name cut to ten characters; a shorter name is used whole.
Lib1Entry Entry(const std::string& name, std::vector<double> energies, int mask = 7) {
  Lib1Entry e{name, "", {}};
  for (double energy : energies) e.lines.push_back({energy, 3, mask, name.substr(0, 10), ""});
  return e;
}

// The index into categories counts from 0 while Pick counts from 1: what is put into categories[3]
// here is picked as category 4.
Lib1File OverlayLibrary() {
  Lib1File f;
  // NORM: Background's 609 keV line once for low and medium resolution, once for high.
  Lib1Entry background{"Background", "", {}};
  // Masks 6 and 1 share no bit, so a resolution mask of a single bit selects just one of the two
  // 609 keV copies. The K-40 line has mask 7 and is there at each resolution.
  background.lines = {{609.312, 4, 6, "Bi-214", "609 keV"}, {609.312, 4, 1, "Bi-214", "609 keV"},
                      {1460.82, 3, 7, "K-40", ""}};
  f.categories[0] = {background, Entry("K-40", {1460.82})};
  f.categories[1] = {Entry("Tc-99", {89.5}), Entry("Tc-99m", {140.511})};
  f.categories[3] = {Entry("Co-60", {1173.228, 1332.492}), Entry("Cs-137", {661.657, 32.194})};
  // Ir-190 to Ir-198 at 300 to 308 keV. With Co-60 and Cs-137 this gives one category more
  // nuclides than the nine the overlay takes.
  for (int i = 0; i < 9; ++i) f.categories[3].push_back(Entry("Ir-" + std::to_string(190 + i), {300.0 + i}));
  std::vector<double> many;  // more than a slot holds; only IND has room for them in the file
  // The energies run from 20 to 719 keV, so the search lines at 1001.03 and 5000 keV can't be
  // mistaken for lines of this entry.
  for (int i = 0; i < 700; ++i) many.push_back(20.0 + i);
  f.categories[3].push_back(Entry("Big", many));
  f.categories[2] = {Entry("U-235", {185.715, 143.76})};
  f.categories[4] = {Entry("Al(n,g)", {1778.9}), Entry("Cl(n,g)", {6110.8, 7413.9})};
  f.cal = {{661.657, "Cs-137", 0.851f, 'A'}};
  return f;
}

// The records differ where the data page has a case to choose: a density above zero, of 0 and of
// -1, a mass of 0, a half-life of "NA" and an age code. A changed value here changes the texts and
// matches that the tests below expect.
std::vector<Lib2Record> DataLibrary() {
  Lib2Record cs{8, "Cs-137", "30.1 yrs", "   E", {"", "", ""}, "", 136.907, 1.87, {}};
  cs.lines = {{661.657, 0.851, "Ba-137m", "D", "IT"},
              {32.194, 0.0364, "Ba-137", "M", "Ba X-Ray"},
              {5.9, 0.01, "Ba-137", "M", "Ba L Xray"}};
  Lib2Record co{8, "Co-60", "5.27 yrs", "NA", {"", "", ""}, "", 59.934, 8.9, {}};
  co.lines = {{1173.228, 0.9985, "Co-60", "M", "Beta-"}, {1332.492, 0.9998, "Co-60", "M", "Beta-"}};
  Lib2Record u{4, "U-235", "7.04e8 yrs", "NA", {"", "", ""}, "", 235.04, 19.84, {}};
  // The second and third line lie 0.58 keV apart, so one search window can take in both and list
  // the same parent twice.
  u.lines = {{185.715, 0.572, "U-235", "M", "Alpha"}, {371.42, 0.0001, "U-235", "M", "Alpha"},
             {372.0, 0.0002, "U-235", "M", "Alpha"}};
  Lib2Record h3{16, "H-3", "12.3 yrs", "NA", {"", "", ""}, "INFO> H-3 emits betas only", 3.016, -1, {}};
  // A single line of zero energy is the placeholder for a nuclide without gammas or X-rays; the
  // page then shows text rows in place of a line list.
  h3.lines = {{0.0, 0.0, "H-3", "NA", "Beta-"}};
  Lib2Record one{16, "One-Line", "1.0 yrs", "NA", {"", "", ""}, "", 100.0, 0, {}};
  one.lines = {{1000.0, 1.0, "One-Line", "M", "Beta-"}};
  Lib2Record background{1, "Background", "NA", "NA", {"", "", ""}, "", 0, 0, {}};
  background.lines = {{609.312, 0.45, "Bi-214", "M", "Beta-"}};
  return {cs, co, u, h3, one, background};
}

class SyntheticLibraries : public ::testing::Test {
 protected:
  // The data folder is pointed at the scratch folder before the readers run, so they open the two
  // files written here. A failed ASSERT in SetUp makes gtest skip the test body, so no test runs
  // on half-filled stores; the host's last text is then printed with the failure.
  void SetUp() override {
    ResetAllStores();
    folder_.PointDataFolderHere();
    folder_.Write("VT_lib1.bin", libbuild::WriteLib1(OverlayLibrary()));
    folder_.Write("VT_lib2.bin", libbuild::WriteLib2(DataLibrary()));
    ASSERT_TRUE(ReadLib1Library()) << host_->LastText();
    ASSERT_TRUE(BuildLib1AllCategory()) << host_->LastText();
    ASSERT_TRUE(ReadLib2Library()) << host_->LastText();
    // Bit 4 is part of mask 6 but not of mask 1, so tests begin with the low and medium resolution
    // copy of Background's 609 keV line.
    g_DetectorResolutionMask = 4;
  }
  void TearDown() override { ResetAllStores(); }  // the folder's guard then puts the old path back
  // Returns the first exact match, or -1 when the name isn't in the list.
  static int ComboIndexOf(const std::vector<std::string>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) return static_cast<int>(i);
    return -1;
  }
  // The category is set first because the index has to be looked up in the list that belongs to
  // it. dropDown chooses between the two ways a pick arrives: the closing of the list, or a change
  // made with the arrow keys. A failed ASSERT leaves only this helper; the calling test goes on
  // but counts as failed.
  void Pick(int category, const std::string& name, bool dropDown) {
    OnOverlayCategory(category);
    g_OverlayComboIndex = ComboIndexOf(g_OverlayComboItems, name);
    ASSERT_GE(g_OverlayComboIndex, 0) << name;
    if (dropDown) OnOverlayNuclideCloseUp();
    else OnOverlayNuclideSelected();
  }
  // The flag is set before the handler is called, as the handler gets no argument that tells it
  // the new state.
  void AllowMultiple() {
    g_AllowMultipleNuclides = 1;
    OnAllowMultipleNuclides();
  }
  void Show(const std::string& name) {
    ShowDataPageNuclide(ComboIndexOf(g_NuclideDataComboItems, name));
    ASSERT_GE(g_NuclideDataState.selected, 0) << name;
  }
  // Copies only the first count lines and keeps their order, so comparisons with it check the
  // order of the overlay as well as its energies.
  std::vector<double> Shown() const {
    std::vector<double> out;
    for (int i = 0; i < g_OverlayLines.count; ++i) out.push_back(g_OverlayLines.lines[i].energy);
    return out;
  }
  // Both search rows are written on each call, so nothing from an earlier search stays in the
  // second one, which holds "NA" as its energy. The result is the first cell of each list row: the
  // parent's name, or the message when nothing matched.
  std::vector<std::string> SearchParents(const char* energy, const char* tolerance) {
    g_EnergySearch.energyText[0] = energy;
    g_EnergySearch.toleranceText[0] = tolerance;
    g_EnergySearch.energyText[1] = "NA";
    g_EnergySearch.toleranceText[1] = "1.0";
    OnSearch();
    std::vector<std::string> out;
    for (int i = 0; i < SearchListItemCount(); ++i) out.push_back(SearchListItemCells(i)[0]);
    return out;
  }

  ScratchDataFolder folder_;
  ScriptedHostGuard host_;
  EndProcessRecorder ended_;  // a refused file fails the test instead of ending the program
};

}  // namespace

// --- the overlay ---------------------------------------------------------------------------

TEST_F(SyntheticLibraries, BackgroundShowsItsLineOncePerResolution) {
  // With mask 4 the copy with mask 6 passes (4 & 6 = 4) and the one with mask 1 does not (4 & 1 =
  // 0), so 609.312 appears once.
  Pick(1, "Background", true);
  EXPECT_EQ(Shown(), (std::vector<double>{609.312, 1460.82}));
  EXPECT_EQ(g_OverlayNuclidesText, "Background");
  // With mask 1 it is the other way round. The energies come out the same, so only the line's own
  // mask, checked last, shows that the other copy was taken.
  g_DetectorResolutionMask = 1;
  RebuildLineOverlay();
  EXPECT_EQ(Shown(), (std::vector<double>{609.312, 1460.82}));
  EXPECT_EQ(g_OverlayLines.lines[0].resolutionMask, 1);
}

TEST_F(SyntheticLibraries, DropDownPicksAddArrowChangesReplaceAndTheTenthIsRefused) {
  AllowMultiple();
  Pick(4, "Co-60", true);
  Pick(4, "Cs-137", true);
  EXPECT_EQ(g_OverlayNuclidesText, "Co-60, Cs-137");
  // An arrow change replaces the nuclide added last, so Cs-137 goes and Co-60 stays.
  Pick(4, "Ir-190", false);
  EXPECT_EQ(g_OverlayNuclidesText, "Co-60, Ir-190");
  // Seven more picks, Ir-191 to Ir-197, bring the two shown to nine; the ninth is still accepted
  // without a beep.
  for (int i = 1; i < 8; ++i) Pick(4, "Ir-" + std::to_string(190 + i), true);
  EXPECT_EQ(g_LineOverlay.count, 9);
  EXPECT_TRUE(host_->Beeps().empty());
  // Cs-137 was replaced above and is not on show, so this pick is refused for the count and not as
  // a duplicate.
  Pick(4, "Cs-137", true);
  EXPECT_EQ(g_LineOverlay.count, 9);
  EXPECT_EQ(host_->Lines().back(), "INFO> 9 Maximum Nuclides.");
  EXPECT_EQ(host_->Beeps().size(), 1u);
}

TEST_F(SyntheticLibraries, SearchLinesAreLabelledAndASlotKeepsRoomForThem) {
  g_SearchPickLines.show = 1;
  g_SearchPickLines.energy[0] = 59.54;
  g_SearchPickLines.source[0] = "Am-241";
  Pick(5, "Al(n,g)", false);
  // The picked search line comes behind the nuclide's own lines, although its energy is lower.
  ASSERT_EQ(Shown(), (std::vector<double>{1778.9, 59.54}));
  EXPECT_EQ(g_OverlayLines.lines[1].label, "59.5 keV");
  g_SearchPickLines.energy[0] = 1001.03;
  g_EnergySearch.energy[1] = 1.0;
  g_SearchPickLines.energy[1] = 5000.0;
  Pick(4, "Big", false);
  const auto& lines = g_LineOverlay.slot[0].lines;
  // Big alone would overfill the slot, so its lines are cut short and the two search lines take
  // the last two places. The ASSERT also guards the index size() - 2 below.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kOverlaySlotLineCapacity));
  EXPECT_EQ(lines[lines.size() - 2].label, "1001 keV");
  EXPECT_EQ(lines.back().energy, 5000.0);
}

// --- typed names ---------------------------------------------------------------------------

TEST_F(SyntheticLibraries, LooselyTypedNamesFindTheFilesEntries) {
  // K-40 is in the file, so "40k" gives "None" because of how it is typed and not because the
  // entry is lacking.
  struct Case { const char* typed; const char* shown; } cases[] = {
      {"co60", "Co-60"}, {"CO-60", "Co-60"}, {"60co", "Co-60"}, {"137cs", "Cs-137"},
      {"Al(n,g)", "Al(n,g)"}, {"40k", "None"}};
  for (const Case& c : cases) {
    // Without this the nuclide of the case before would still be on show, and the "None" case
    // would see Al(n,g).
    OnClearAllLines();
    OnOverlayTextChanged(c.typed, 1000);
    EXPECT_EQ(g_OverlayNuclidesText, c.shown) << c.typed;
  }
}

TEST_F(SyntheticLibraries, CompletionAndTheMetastableLetterComeFromTheFile) {
  // The reader found Tc-99m in the file and noted its base.
  EXPECT_NE(std::find(g_Lib1MetastableNames.begin(), g_Lib1MetastableNames.end(), "TC99"),
            g_Lib1MetastableNames.end());
  OnOverlayTextChanged("tc99", 1000);
  EXPECT_EQ(g_OverlayNuclidesText, "Tc-99");
  // The field's text is now just the letter; it is joined to the Tc-99 already shown and replaces
  // it with Tc-99m.
  OnOverlayTextChanged("m", 1500);
  EXPECT_EQ(g_OverlayNuclidesText, "Tc-99m");

  OnClearAllLines();
  AllowMultiple();
  OnOverlayTextChanged("back", 3000);
  EXPECT_EQ(g_OverlayNuclidesText, "Background");
  // "back" has been completed to the whole name, so the rest of the word, typed on, lands behind
  // it. With several nuclides allowed, each of these texts could add an entry; the count must stay
  // at 1.
  OnOverlayTextChanged("Backgroundg", 3200);
  OnOverlayTextChanged("Backgroundgr", 3400);
  OnOverlayTextChanged("Backgroundgro", 3600);
  EXPECT_EQ(g_LineOverlay.count, 1);
}

TEST_F(SyntheticLibraries, ATypedListAndEnterShowBothAndTickTheBox) {
  ASSERT_EQ(g_AllowMultipleNuclides, 0);
  // Enter is ignored unless something was typed before it, so a keystroke comes first.
  OnOverlayTextChanged("Cs", 500);
  OnOverlayEnter("Cs-137, Co-60", 1000);
  EXPECT_EQ(g_OverlayNuclidesText, "Cs-137, Co-60");
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
  // The nuclides follow the typed order, not the file's, where Co-60 comes first; within a nuclide
  // the lines keep the file's order and are not sorted by energy.
  EXPECT_EQ(Shown(), (std::vector<double>{661.657, 32.194, 1173.228, 1332.492}));
}

// --- the data page -------------------------------------------------------------------------

TEST_F(SyntheticLibraries, DataPageValuesComeThroughTheFilesFields) {
  // A nullptr marks a value the case doesn't check. The 86.75 Ci/g of Cs-137 is ln 2 x 6.022e23 /
  // (9.499e8 s x 136.907 g) / 3.7e10, so it tests half-life and mass together. Density is shown to
  // three figures (19.84 as 19.8), -1 as "Gas" and 0 as "NA".
  struct Case { const char* name; const char* curies; const char* density; const char* dose; } cases[] = {
      {"Cs-137", "86.75", "1.87", nullptr},
      {"U-235", nullptr, "19.8", nullptr},
      {"H-3", nullptr, "Gas", "NA"},
      {"One-Line", nullptr, "NA", "0.583  Rem/hr"},
      {"Background", "NA", "NA", "NA"}};
  for (const Case& c : cases) {
    Show(c.name);
    const NuclideDataState& s = g_NuclideDataState;
    if (c.curies) {
      EXPECT_EQ(s.curiesPerGram, c.curies) << c.name;
    }
    EXPECT_EQ(s.density, c.density) << c.name;
    if (c.dose) {
      EXPECT_EQ(s.doseRate, c.dose) << c.name;
    }
  }
  // The loop ended on Background, so Cs-137 has to be shown again. Its age code, an E behind
  // blanks in the record, comes out as "Equilibrium".
  Show("Cs-137");
  EXPECT_EQ(g_NuclideDataState.halfLife, "30.1 yrs");
  EXPECT_EQ(g_NuclideDataState.age, "Equilibrium");
}

TEST_F(SyntheticLibraries, ThePlaceholderRecordShowsTheInformationLayout) {
  Show("H-3");
  const NuclideDataState& s = g_NuclideDataState;
  EXPECT_EQ(s.listMode, 1);
  ASSERT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[0][0], "No Gamma-Rays or X-rays");
  EXPECT_EQ(s.items[1][0], "INFO> H-3 emits betas only");
  EXPECT_EQ(s.items[2][0], "Beta Source: See Help -> Beta Sources");
  // The row holds text and no line, so picking it beeps and sets no marker.
  OnLineSelectionChanged(1, false, true);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_EQ(g_NuclideLineMarkers.count, 0);
}

TEST_F(SyntheticLibraries, MarkersOfTheFilesCs137Lines) {
  Show("Cs-137");
  ASSERT_EQ(g_NuclideDataState.items.size(), 3u);
  for (int item = 0; item < 3; ++item) OnLineSelectionChanged(item, false, true);
  ASSERT_EQ(g_NuclideMarkerPlotList.count, 3);
  // A marker set by a click is labelled to three figures: 661.657 as 662, 32.194 as 32.2 and 5.9
  // as 5.90. The upper label is the nuclide named on the line, here the daughter, not the parent
  // on the page.
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].lowerLabel, "662 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].upperLabel, "Ba-137m");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[1].lowerLabel, "32.2 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[2].lowerLabel, "5.90 keV");
  // Reapplying builds the labels anew in whole keV, so 32.2 becomes 32 and 5.90 becomes 6.
  ReapplyLineMarkers();
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].lowerLabel, "662 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[1].lowerLabel, "32 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[2].lowerLabel, "6 keV");
  // The daughter's line (kind "D") goes when daughters are left out.
  OnExcludeDaughters();
  for (const auto& row : g_NuclideDataState.items) EXPECT_EQ(row[0].find("661.66"), std::string::npos);
}

TEST_F(SyntheticLibraries, SaveLibraryWritesTheCs137List) {
  Show("Cs-137");
  const std::string path = folder_ / "cs137.csv";
  // The answer to the file dialog is queued before the command runs, because the command asks for
  // the path while it runs.
  host_->QueueSaveFile(path);
  OnSaveLibraryList();
  const std::string start =
      "Cs-137, Age=Equilibrium\r\n\r\nEnergy(keV), Phot/Decay,    Nuclide, Decay_Mode\r\n    661.657, 8.510e-01,";
  // Only the start of the file is compared, up to the first line's yield: 0.851 written as
  // 8.510e-01.
  EXPECT_EQ(folder_.Read("cs137.csv").substr(0, start.size()), start);
}

// --- energy search -------------------------------------------------------------------------

TEST_F(SyntheticLibraries, SearchOnTheFilesEnergyTable) {
  EXPECT_EQ(SearchParents("661.66", "1.0"), std::vector<std::string>{"Cs-137"});
  // The window from 370.5 to 372.5 keV holds both 371.42 and 372.0, and each match gets its own
  // row.
  EXPECT_EQ(SearchParents("371.5", "1.0"), (std::vector<std::string>{"U-235", "U-235"}));
  // The window runs from -7 to 13 keV, so it also covers the 0.0 keV placeholder of H-3, which
  // must not be listed.
  EXPECT_EQ(SearchParents("3.0", "10"), std::vector<std::string>{"Cs-137"});  // 5.9 keV; nothing below 1 keV
  EXPECT_EQ(SearchParents("4000", "1.0"), std::vector<std::string>{"No Matches Found"});
}
