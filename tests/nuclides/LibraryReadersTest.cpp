// The three data-library readers on files the layout writer synthesises (the damaged ones patch
// its bytes), and on the libraries this build embeds.
#include "nuclides/LibraryReaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "LibraryLayouts.h"
#include "app/ProgramInfo.h"
#include "platform/EmbeddedFiles.h"
#include "stores/Stores.h"
#include "support/EndProcessRecorder.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace libbuild;

// An id that is not embedded gives an empty string, so the caller never handles a null file.
std::string Embedded(int id) {
  const platform::EmbeddedFile* file = platform::FindEmbeddedFile(id);
  return file == nullptr ? std::string()
                         : std::string(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size());
}

// Writes the value with its low byte first, whatever the host's byte order; -1 becomes four 0xFF
// bytes. A failed bounds check marks the test as failed but only leaves this helper, so the caller
// goes on with unpatched bytes.
void PutInt(std::string& bytes, size_t offset, int32_t value) {
  ASSERT_LE(offset + 4, bytes.size());
  for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * b)) & 0xFF);
}

// Line energies count up from 100 keV. The source is the name cut to ten characters, so a long
// name such as "Positron Annihilation" is not repeated in full there.
Lib1Entry Entry1(const std::string& name, int lines = 1, const std::string& info = "") {
  Lib1Entry e{name, info, {}};
  for (int i = 0; i < lines; ++i) e.lines.push_back({100.0 + i, 4, 7, name.substr(0, 10), "L"});
  return e;
}

// Category 3 (index 2) stays empty on purpose. Am-241 stands in two categories with different
// texts and line counts, 1 and 4, so the merged list shows which one it was taken from.
Lib1File SmallLib1() {
  Lib1File f;
  f.categories[0] = {Entry1("Ra-226", 2), Entry1("K-40")};
  f.categories[1] = {Entry1("Am-241", 1, "INFO> from MED"), Entry1("Ag-108m", 3)};
  f.categories[3] = {Entry1("Am-241", 4, "INFO> from IND"), Entry1("Hf-178n")};
  f.categories[4] = {Entry1("Ag(X-rays)"), Entry1("Ac-228 (Th-232 Chain)"), Entry1("Positron Annihilation")};
  f.cal = {{661.657, "Cs-137", 0.851f, 'A'}, {511.0, "Ann.", 0.0f, 'J'}};
  return f;
}

// The given count replaces the two calibration lines of the small library, so it is the exact
// total in the file.
Lib1File WithCal(int count) {
  Lib1File f = SmallLib1();
  f.cal.assign(static_cast<size_t>(count), CalLine{1000.0, "Co-60", 0.5f, 'A'});
  return f;
}

// The names differ and have one line each, so the number of nuclides is what reaches the limit.
Lib1File WithNorm(int count) {
  Lib1File f = SmallLib1();
  f.categories[0].clear();
  for (int i = 0; i < count; ++i) f.categories[0].push_back(Entry1("N-" + std::to_string(i)));
  return f;
}

// The nuclides are not in alphabetical order and the caesium lines not in energy order, so both
// the combo list and the energy table need real sorting. Five lines in all: slots 0 to 2 for
// Cs-137, 3 and 4 for Co-60.
std::vector<Lib2Record> SmallLib2() {
  Lib2Record cs{10, "Cs-137", " 30.1 yrs", "NA", {"", "", ""}, "INFO> Cs", 137, 1.9, {}};
  cs.lines = {{661.657, 0.851, "Ba-137m", "D", "Beta- "}, {32.19, 0.036, "Cs-137", "M", "Pb X-Ray"},
              {31.82, 0.02, "Cs-137", "MSX", "Pb X-Ray"}};
  Lib2Record co{2, "Co-60", "5.27 yrs", "NA", {"Fe-60", "", ""}, "", 60, 8.9, {}};
  co.lines = {{1173.2, 0.999, "Co-60", "M", "Beta- "}, {1332.5, 0.9998, "Co-60", "M", "Beta- "}};
  return {cs, co};
}

// All lines go to the first nuclide and the others have none, which lets each limit be tried by
// itself. At least one nuclide is needed as soon as there are lines.
std::vector<Lib2Record> Lib2WithCounts(int nuclides, int lines) {
  std::vector<Lib2Record> records(static_cast<size_t>(nuclides));
  for (int i = 0; i < nuclides; ++i) records[static_cast<size_t>(i)].name = "X-" + std::to_string(i);
  for (int l = 0; l < lines; ++l) records[0].lines.push_back({1.0 + l, 0.1, "X", "M", "IT "});
  return records;
}

// The codes are four letter-and-digit pairs, one per detector column: the default reads M5, A3,
// *0, M1.
Lib3Entry Entry3(const std::string& name, int lines, const std::string& codes = "M5A3*0M1",
                 double intensity = 0.5) {
  Lib3Entry e{name, 0, "NORM", {}};
  for (int i = 0; i < lines; ++i) e.lines.push_back({50.0 + i, intensity, "Src", codes});
  return e;
}

// The entries have 1, 2, 2, 3 and 0 lines, 8 together, so 8 is the first line index past the end.
std::vector<Lib3Entry> SmallLib3() {
  return {Entry3("R1461", 1), Entry3("Co-60", 2), Entry3("NaIOnly", 2, std::string("*0A2*0*0")),
          Entry3("Silent", 3, "M5M5M5M5", 0.0), Entry3("Empty", 0)};
}

// Offsets into the synthesised files.
size_t Lib2SlotsOffset(int n) { return 10 + 4 + 218 * static_cast<size_t>(n) + 4; }
// Ten bytes of id, four of count, then 16 per entry. With five entries the first lines start at
// 94, and the second entry's is at 98.
size_t Lib3FirstLinesOffset(int n) { return 10 + 4 + 16 * static_cast<size_t>(n); }

// Clears the stores on both sides of a test, so an empty store after a refused file means that
// nothing was loaded.
class LibraryReaders : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
};

// --- VT_lib1 ---------------------------------------------------------------------------------

TEST_F(LibraryReaders, Lib1CategoriesCalibrationLinesAndAll) {
  std::string bytes = WriteLib1(SmallLib1());
  // Lower-casing the ten id bytes shows that the id is compared without regard to case.
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[i])));
  std::string failure;
  ASSERT_TRUE(nuclides::ParseLib1(bytes, failure)) << failure;
  EXPECT_EQ(g_Lib1Categories[0].nuclides.size(), 2u);
  EXPECT_EQ(g_Lib1Categories[0].lines.size(), 3u);
  EXPECT_EQ(g_Lib1Categories[1].nuclides[1].name, "Ag-108m");
  // The first line counts within the category's own lines: one line of Am-241 comes before it.
  EXPECT_EQ(g_Lib1Categories[1].nuclides[1].firstLine, 1);
  EXPECT_EQ(g_Lib1Categories[1].lines[1].source, "Ag-108m");
  EXPECT_TRUE(g_Lib1Categories[2].nuclides.empty());  // n = 0, m = 0
  EXPECT_EQ(g_Lib1CalibLines.count, 2);
  EXPECT_EQ(g_Lib1CalibLines.libraryCount, 2);
  EXPECT_EQ(g_Lib1CalibLines.lines[0].source, "Cs-137");
  EXPECT_FLOAT_EQ(g_Lib1CalibLines.lines[0].intensity, 0.851f);
  EXPECT_EQ(g_Lib1CalibLines.libraryKinds[1], 'J');

  // Merges what ParseLib1 left in the categories, so it can only follow a successful parse.
  ASSERT_TRUE(nuclides::BuildLib1All(failure)) << failure;
  std::vector<std::string> names;
  for (const Lib1Nuclide& n : g_Lib1AllNuclides.nuclides) names.push_back(n.name);
  // The order is by character code, which puts "Ag(X-rays)" before "Ag-108m".
  const std::vector<std::string> expected{"Ac-228 (Th-232 Chain)", "Ag(X-rays)", "Ag-108m", "Am-241", "Hf-178n",
                                          "K-40", "Positron Annihilation", "Ra-226"};
  EXPECT_EQ(names, expected);
  // Am-241 comes from MED, the first category that lists it, with MED's text and its one line.
  const Lib1Nuclide& am = g_Lib1AllNuclides.nuclides[3];
  EXPECT_EQ(am.info, "INFO> from MED");
  EXPECT_EQ(am.lineCount, 1);
  EXPECT_EQ(am.firstLine, 1 + 1 + 3);  // after the lines of the three names before it
  // The categories hold 15 lines together; the 4 of the second Am-241 are dropped, which leaves
  // 11.
  EXPECT_EQ(g_Lib1AllNuclides.lines.size(), 11u);
  EXPECT_EQ(g_Lib1AllNuclides.lines[5].source, "Am-241");
  // These forms are upper case, without the dash and without the last letter: Ag-108m gives AG108.
  // Names ending in m or n are kept here, and that includes "Positron Annihilation".
  const std::vector<std::string> metastable{"AG108", "HF178", "POSITRON ANNIHILATIO"};
  EXPECT_EQ(g_Lib1MetastableNames, metastable);
}

// A repeat within the first category (NORM) stays in the merged list, so K-40 is there twice,
// while the repeated Ag-108m in the second is reduced to one.
TEST_F(LibraryReaders, AllKeepsNormRepeatsAndDropsOtherRepeats) {
  Lib1File f = SmallLib1();
  f.categories[0].push_back(Entry1("K-40"));
  f.categories[1].push_back(Entry1("Ag-108m"));
  std::string failure;
  ASSERT_TRUE(nuclides::ParseLib1(WriteLib1(f), failure)) << failure;
  ASSERT_TRUE(nuclides::BuildLib1All(failure)) << failure;
  int k40 = 0, ag = 0;
  for (const Lib1Nuclide& n : g_Lib1AllNuclides.nuclides) {
    k40 += n.name == "K-40";
    ag += n.name == "Ag-108m";
  }
  EXPECT_EQ(k40, 2);
  EXPECT_EQ(ag, 1);
}

// --- every refusal, by file --------------------------------------------------------------------

struct RefusedCase {
  const char* what;
  int library;  // 1, 2, 3; 0 = VT_lib1 read, then ALL built
  // A function rather than a string, so each file is built only when its case runs.
  std::function<std::string()> bytes;
  std::string message;
};

// The leading newline is part of the message, since the box texts are compared whole.
std::string Report() { return std::string("\nPlease Report to ") + kSupportEmail; }

// Takes the bytes by value, so the patch goes into a copy that is returned.
std::string Patched(std::string bytes, size_t offset, int32_t value) {
  PutInt(bytes, offset, value);
  return bytes;
}

// Each case pairs a file with the exact text it must be refused with. The count limits refuse the
// limit value itself, for example 15 NORM names, and BoundaryCountsLoad covers the value below.
// CAL 3000 exceeds the 2500 limit too but gets the other message, so the larger limit has to be
// tested first.
const std::vector<RefusedCase>& RefusedCases() {
  static const std::vector<RefusedCase> cases{
      {"lib1 wrong id", 1, [] { return "VT_LIB1_02" + WriteLib1(SmallLib1()).substr(10); },
       "Incorrect file ID: VT_LIB1_02 in VT_lib1.bin" + Report()},
      {"lib1 NORM 15", 1, [] { return WriteLib1(WithNorm(15)); }, "BIG ERROR:  NORM Number Memory Exceeded (LIB1)"},
      {"lib1 MED lines 900", 1,
       [] {
         // One entry with 900 lines keeps the nuclide count small, so only the line limit can
         // refuse the file.
         Lib1File f = SmallLib1();
         f.categories[1] = {Entry1("Big", 900)};
         return WriteLib1(f);
       },
       "BIG ERROR:  MED Energy Memory Exceeded (LIB1)  -> 900"},
      {"lib1 CAL 2500", 1, [] { return WriteLib1(WithCal(2500)); }, "BIG ERROR:  CAL Number Memory Exceeded (LIB1)  -> 2500"},
      {"lib1 CAL 3000", 1, [] { return WriteLib1(WithCal(3000)); }, "Fatal Error:  MAX_CALIB_NUM Exceeded"},
      {"lib1 negative NORM count", 1, [] { return Patched(WriteLib1(SmallLib1()), 10, -1); },
       "VT_lib1.bin is damaged: the NORM nuclide count is negative (-1)." + Report()},
      {"lib1 truncated", 1,
       [] {
         // The CAL letters are the last section, so dropping a single byte cuts into them.
         const std::string b = WriteLib1(SmallLib1());
         return b.substr(0, b.size() - 1);
       },
       "VT_lib1.bin is damaged: the file ends inside the CAL letters." + Report()},
      {"lib1 trailing bytes", 1, [] { return WriteLib1(SmallLib1()) + "x"; },
       "VT_lib1.bin is damaged: bytes follow the CAL section." + Report()},
      {"lib1 first line past the end", 1,
       // NORM: n at 10, 2 names, 2 infos, 2 counts, then the first lines; m is 3.
       [] { return Patched(WriteLib1(SmallLib1()), 10 + 4 + 2 * 130 + 8 + 4, 3); },
       "VT_lib1.bin is damaged: NORM nuclide 2 points outside its section's lines." + Report()},
      {"lib1 name fills its field", 1,
       [] {
         // Thirty characters leave no room in the field for a terminating NUL, which is what the
         // reader refuses.
         Lib1File f = SmallLib1();
         f.categories[0][0].name = std::string(30, 'N');
         return WriteLib1(f);
       },
       "VT_lib1.bin is damaged: entry 1 of the NORM names fills its whole field." + Report()},
      {"all: name above ~~", 0,
       [] {
         // The name sorts after "~~", the bound the search for the next smallest name starts from,
         // so the merge finds no minimum. The file itself reads without complaint.
         Lib1File f = SmallLib1();
         f.categories[4].push_back(Entry1("~~a"));
         return WriteLib1(f);
       },
       "Error: 712: Could not find minimum .... ~~"},
      {"lib2 wrong id", 2, [] { return "XX_LIB2_01" + WriteLib2(SmallLib2()).substr(10); },
       "Incorrect file ID: XX_LIB2_01 in VT_lib2.bin"},
      {"lib2 n 500", 2, [] { return WriteLib2(Lib2WithCounts(500, 1)); }, "BIG ERROR: MAX_ISOTOPES memory exceeded"},
      {"lib2 m 30000", 2, [] { return WriteLib2(Lib2WithCounts(1, 30000)); }, "BIG ERROR: DATASIZE memory exceeded"},
      {"lib2 slots not a permutation", 2,
       [] {
         // Copies the first slot over the second, so one number appears twice and another is
         // missing although each is in range.
         std::string b = WriteLib2(SmallLib2());
         std::memcpy(&b[Lib2SlotsOffset(2) + 4], &b[Lib2SlotsOffset(2)], 4);
         return b;
       },
       "VT_lib2.bin is damaged: the line slots are not a permutation of 0 .. 4." + Report()},
      {"lib2 negative line count", 2, [] { return Patched(WriteLib2(SmallLib2()), Lib2SlotsOffset(2) - 4, -5); },
       "VT_lib2.bin is damaged: the line count is negative (-5)." + Report()},
      {"lib2 emitter fills its field", 2,
       [] {
         // The first cobalt line is the fourth of the file both by nuclide, after three caesium
         // lines, and by energy, so the reported entry is 4 in either order.
         auto r = SmallLib2();
         r[1].lines[0].emitter = "ABCDEFGHIJ";
         return WriteLib2(r);
       },
       "VT_lib2.bin is damaged: entry 4 of the emitters fills its whole field." + Report()},
      {"lib3 wrong id", 3, [] { return "VT_LIB3_36" + WriteLib3(SmallLib3()).substr(10); },
       "Incorrect file ID: VT_LIB3_36 in VT_lib3.bin\n" + Report()},
      {"lib3 601 lines", 3, [] { return WriteLib3({Entry3("Co-60", 2), Entry3("Huge", 601)}); },
       "LIB3 Error:  Huge exceeds 600 Possible Peaks."},
      {"lib3 first line past the end", 3,
       [] { return Patched(WriteLib3(SmallLib3()), Lib3FirstLinesOffset(5) + 4, 8); },
       "VT_lib3.bin is damaged: entry 2 points outside the lines." + Report()},
      {"lib3 n 2000", 3, [] { return Patched(WriteLib3(SmallLib3()), 10, 2000); }, "Fatal Error:  lib3_name[2000] Exceeded"},
      {"lib3 negative n", 3, [] { return Patched(WriteLib3(SmallLib3()), 10, -7); },
       "VT_lib3.bin is damaged: the entry count is negative (-7)." + Report()},
      {"lib3 short", 3, [] { return WriteLib3(SmallLib3()).substr(0, 40); },
       "VT_lib3.bin is damaged: the file ends inside the entry names." + Report()},
  };
  return cases;
}

TEST_F(LibraryReaders, RefusedFilesEndThroughTheFatalPathAndLeaveTheStores) {
  // Indexed by the case's library number; 0 and 1 both read VT_lib1.bin.
  const char* names[] = {"VT_lib1.bin", "VT_lib1.bin", "VT_lib2.bin", "VT_lib3.bin"};
  for (const RefusedCase& c : RefusedCases()) {
    SCOPED_TRACE(c.what);
    // Needed for each case, because a case of library 0 loads the VT_lib1 categories before it
    // fails.
    ResetAllStores();
    ScratchDataFolder folder;
    // The file has to be in the scratch folder before the reader runs.
    folder.Write(names[c.library], c.bytes());
    ScriptedHostGuard host;
    // Records the request to end the process, so the loop can go on to the next case.
    EndProcessRecorder ended;
    bool ok = false;
    switch (c.library) {
      // The merge runs only after a successful read, so the expected message shows that the
      // failure came from the merge.
      case 0: ok = ReadLib1Library() && BuildLib1AllCategory(); break;
      case 1: ok = ReadLib1Library(); break;
      case 2: ok = ReadLib2Library(); break;
      default: ok = ReadLib3Library(); break;
    }
    EXPECT_FALSE(ok);
    // Asserted rather than expected, because the next checks index the first box.
    ASSERT_EQ(host->Boxes().size(), 1u);
    EXPECT_EQ(host->Boxes()[0].text, c.message);
    EXPECT_EQ(host->Boxes()[0].caption, "");
    // A refusal ends the process exactly once, and with exit code 0.
    EXPECT_EQ(ended.ExitCodes(), std::vector<int>{0});
    // The VT_lib1 categories are not checked, since the library 0 case fills them rightfully.
    EXPECT_TRUE(g_Lib1AllNuclides.nuclides.empty());
    EXPECT_TRUE(g_Lib2Nuclides.empty());
    EXPECT_TRUE(g_NuclideDataComboItems.empty());
    EXPECT_TRUE(g_Lib3Nuclides.empty());
  }
}

// The highest counts that still load, each one below a refused case: 14, 2499, 499, 29999 and 600.
// The loads follow one another without a reset, so each parse must replace the earlier content;
// the 2499 calibration lines show it.
TEST_F(LibraryReaders, BoundaryCountsLoad) {
  std::string failure;
  EXPECT_TRUE(nuclides::ParseLib1(WriteLib1(WithNorm(14)), failure)) << failure;
  EXPECT_TRUE(nuclides::ParseLib1(WriteLib1(WithCal(2499)), failure)) << failure;
  EXPECT_EQ(g_Lib1CalibLines.libraryCount, 2499);
  EXPECT_TRUE(nuclides::ParseLib2(WriteLib2(Lib2WithCounts(499, 1)), failure)) << failure;
  EXPECT_TRUE(nuclides::ParseLib2(WriteLib2(Lib2WithCounts(1, 29999)), failure)) << failure;
  EXPECT_EQ(g_Lib2Lines.byNuclide.size(), 29999u);
  EXPECT_TRUE(nuclides::ParseLib3(WriteLib3({Entry3("Big", 600)}), failure)) << failure;
}

// The scratch folder is left empty. With the end of the process only recorded, all three readers
// run in turn and each adds one box and one exit code.
TEST_F(LibraryReaders, MissingFilesEndTheProgram) {
  ScratchDataFolder folder;
  ScriptedHostGuard host;
  EndProcessRecorder ended;
  EXPECT_FALSE(ReadLib1Library());
  EXPECT_FALSE(ReadLib2Library());
  EXPECT_FALSE(ReadLib3Library());
  ASSERT_EQ(host->Boxes().size(), 3u);
  EXPECT_EQ(host->Boxes()[0].text, "Could not open " + (folder / "VT_lib1.bin") + " for reading" + Report());
  EXPECT_EQ(host->Boxes()[1].caption, "Could Not Open File");
  EXPECT_NE(host->Boxes()[1].text.find(folder / "VT_lib2.bin"), std::string::npos);
  EXPECT_EQ(ended.ExitCodes(), (std::vector<int>{0, 0, 0}));
}

// --- VT_lib2 ------------------------------------------------------------------------------------

TEST_F(LibraryReaders, Lib2BothLineOrdersAndTheSortedComboList) {
  ScratchDataFolder folder;
  auto records = SmallLib2();
  // The added nuclide's single line lies at 1 keV, so it comes first by energy although the
  // nuclide is last in the file.
  records.push_back(Lib2WithCounts(1, 1)[0]);
  // The lower-case name tests the combo order: sorted without regard to case it comes first, by
  // character code it would come last.
  records.back().name = "am-241";
  std::string bytes = WriteLib2(records);
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[i])));
  folder.Write("VT_lib2.bin", bytes);
  ASSERT_TRUE(ReadLib2Library());
  ASSERT_EQ(g_Lib2Nuclides.size(), 3u);
  // The leading blank of the half-life is kept, like the trailing one of the decay mode below.
  EXPECT_EQ(g_Lib2Nuclides[0].halfLife, " 30.1 yrs");
  EXPECT_EQ(g_Lib2Nuclides[1].parents[0], "Fe-60");
  // Cobalt begins after the three caesium lines in nuclide order.
  EXPECT_EQ(g_Lib2Nuclides[1].firstLine, 3);
  // Energy order as stored; nuclide order from the slots.
  ASSERT_EQ(g_Lib2Lines.byEnergy.size(), 6u);
  for (size_t i = 1; i < g_Lib2Lines.byEnergy.size(); ++i)
    EXPECT_LE(g_Lib2Lines.byEnergy[i - 1].energy, g_Lib2Lines.byEnergy[i].energy);
  EXPECT_EQ(g_Lib2Lines.byEnergy.back().nuclide, "Co-60");
  const auto& cs = g_Lib2Lines.byNuclide;
  EXPECT_DOUBLE_EQ(cs[0].energy, 661.657);
  EXPECT_EQ(cs[0].emitter, "Ba-137m");
  EXPECT_EQ(cs[0].kind, "D");
  EXPECT_EQ(cs[2].kind, "MSX");  // all three bytes used
  EXPECT_EQ(cs[4].decayMode, "Beta- ");
  const std::vector<std::string> combo{"am-241", "Co-60", "Cs-137"};
  EXPECT_EQ(g_NuclideDataComboItems, combo);
}

// --- VT_lib3 ------------------------------------------------------------------------------------

TEST_F(LibraryReaders, Lib3EntriesLinesAndFlags) {
  std::string failure;
  std::vector<Lib3Entry> entries = SmallLib3();
  // The explicit length of 8 is needed because the text holds NULs; without it the string would
  // end after the "M".
  entries[1].lines[1].codes = std::string("M\0A\0\0\0\0\0", 8);  // a NUL digit
  std::string bytes = WriteLib3(entries, {{3000.0, 1.0, "Loose", "*0*0*0*0"}});
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[i])));
  ASSERT_TRUE(nuclides::ParseLib3(bytes, failure)) << failure;
  ASSERT_EQ(g_Lib3Nuclides.size(), 5u);
  EXPECT_EQ(g_Lib3Lines.size(), 9u);  // 8 referenced and one no entry points at
  EXPECT_EQ(g_Lib3Nuclides[1].description, "NORM");
  // A NUL digit must survive reading as it is and not cut the code short.
  EXPECT_EQ(g_Lib3Lines[g_Lib3Nuclides[1].firstLine + 1].codes[1], '\0');
  struct FlagCase {
    int entry;
    // One flag per detector column, set when at least one of the entry's lines has an M or A
    // there.
    unsigned char keys[4];
    // Set when no line has an intensity above zero, which includes an entry without lines.
    unsigned char noIntensity;
  };
  const FlagCase flags[] = {
      {1, {1, 1, 0, 1}, 0},  // Co-60: M5A3*0M1 and M_A_
      {2, {0, 1, 0, 0}, 0},  // "A" only in the NaI column
      {3, {1, 1, 1, 1}, 1},  // every intensity 0
      {4, {0, 0, 0, 0}, 1},  // no lines
  };
  for (const FlagCase& f : flags) {
    SCOPED_TRACE(g_Lib3Nuclides[f.entry].name);
    // The flag table is indexed by column first and entry second.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g_Lib3KeyLineFlags[c][f.entry], f.keys[c]) << c;
    EXPECT_EQ(g_Lib3NoIntensityFlags[f.entry], f.noIntensity);
  }
}

// --- the libraries this build ships ---------------------------------------------------------

TEST_F(LibraryReaders, ShippedLibrariesLoad) {
  // Ids 503, 504 and 507 belong to the first, second and third library; a failed parse stops the
  // test with the reader's own message.
  std::string failure;
  ASSERT_TRUE(nuclides::ParseLib1(Embedded(503), failure)) << failure;
  ASSERT_TRUE(nuclides::BuildLib1All(failure)) << failure;
  ASSERT_TRUE(nuclides::ParseLib2(Embedded(504), failure)) << failure;
  ASSERT_TRUE(nuclides::ParseLib3(Embedded(507), failure)) << failure;
  const auto& all = g_Lib1AllNuclides.nuclides;
  ASSERT_GT(all.size(), 100u);
  // Strictly rising names also rule out repeats, which the merge itself would let through from
  // NORM.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
  // Cs-137's lines in nuclide order begin with its strongest, the 661.657 keV line of Ba-137m.
  const auto cs = std::find_if(g_Lib2Nuclides.begin(), g_Lib2Nuclides.end(), [](const Lib2Nuclide& n) { return n.name == "Cs-137"; });
  // Stops the test before the iterator is dereferenced if Cs-137 is not in the library.
  ASSERT_NE(cs, g_Lib2Nuclides.end());
  const Lib2SlotLine& first = g_Lib2Lines.byNuclide[static_cast<size_t>(cs->firstLine)];
  EXPECT_NEAR(first.energy, 661.657, 1e-3);
  EXPECT_EQ(first.emitter, "Ba-137m");
  EXPECT_FALSE(g_Lib3Nuclides.empty());
}

}  // namespace
