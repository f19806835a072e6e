/*
 * Tests the list of calibration lines, which joins the library's lines with the analyst's own
 * additions and removals. At start-up the library is loaded, the SUB file hides lines, the ADD
 * file appends lines, and Setup_Calibration_Lib then builds the copy sorted by energy. Adding,
 * removing and restoring lines must change the files and the list together, so many tests run the
 * start-up again to see whether the next run agrees. A removed line stays in the list with kind
 * '-', and a user line has kind '@'. Tests pick a line by its sorted position, while its original
 * position is kept in lineIndex.
 */
#include "calibration/CalibrationLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/CalibrationTestSupport.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "support/NoWaitGuard.h"
#include "support/WithoutRoot.h"

namespace {

// One made-up library line. Its kind letter decides the label shown in the sorted list, for
// example 'J' for Annihilation.
struct LibraryLine {
  const char* source;
  double energy;
  float intensity;
  char kind;
};

// A small CAL section: two lines at 1460.83 keV and one at 0 keV among them.
const LibraryLine kLibrary[] = {
    {"Pb-212", 238.632, 0.436f, 'B'},   {"Ann.", 511.0, 0.0f, 'J'},       {"Tl-208", 583.191, 0.85f, 'D'},
    {"Bi-214", 609.312, 0.455f, 'E'},   {"Cs-137", 661.657, 0.851f, 'A'}, {"K-40", 1460.83, 0.107f, 'B'},
    {"K-40", 1460.83, 0.107f, 'Q'},     {"Bi-214", 1764.49, 0.153f, 'T'}, {"Tl-208", 2614.51, 0.99f, 'S'},
    {"Pb X", 0.0, 0.0f, 'R'},           {"Am-241", 59.54, 0.36f, 'A'},    {"SE 2614", 2103.51, 0.0f, 'Z'},
    {"Th-232(d)", 2614.453, 0.0f, 'D'},
};
// User lines start at this index. Tests also use fixed positions in the table, such as 4 for
// Cs-137, 5 and 6 for K-40 and 12 for Th-232(d), so its rows must keep their order.
constexpr int kLibraryCount = sizeof kLibrary / sizeof kLibrary[0];

// What the library reader leaves: its lines, their count and their kinds as read.
void LoadLibrary() {
  Lib1CalibLines& t = g_Lib1CalibLines;
  for (int i = 0; i < kLibraryCount; ++i) {
    t.lines[i] = Lib1CalibLines::Line{kLibrary[i].energy, kLibrary[i].source, kLibrary[i].intensity,
                                      kLibrary[i].kind, 0};
    // A second copy of the kind is needed because a removal overwrites the line's kind with '-',
    // and restoring has to bring the old letter back.
    t.libraryKinds[i] = kLibrary[i].kind;
  }
  t.count = t.libraryCount = kLibraryCount;
  t.userLineCount = 0;
}

// The start-up steps after the library is read.
void StartUp() {
  // The order matters. Removals run while the list holds library lines alone, so they cannot hide
  // a user line, and sorting comes last so that it sees the results of both files.
  LoadLibrary();
  ApplyCalibrationListSub();
  ApplyCalibrationListAdd();
  Setup_Calibration_Lib();
}

// Ends every record with CR LF, the line ending the program's own records have in the checks
// below.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Position of the first sorted line with this source and kind; -1 when none.
int SortedIndexOf(const std::string& source, char kind) {
  for (int j = 0; j < g_Lib1CalibLines.count; ++j) {
    if (g_Lib1CalibLines.byEnergy[j].source == source && g_Lib1CalibLines.byEnergy[j].kind == kind) return j;
  }
  return -1;
}

// Counts lines marked '-'. The total count does not go down when a line is removed, so it cannot
// show a removal.
int RemovedCount() {
  int n = 0;
  for (int i = 0; i < g_Lib1CalibLines.count; ++i) n += g_Lib1CalibLines.lines[i].kind == '-' ? 1 : 0;
  return n;
}

using CalibrationLines = CalibrationTest;

TEST_F(CalibrationLines, SortedListRaisesEqualEnergiesAndLabelsKinds) {
  StartUp();
  const Lib1CalibLines::SortedLine* s = g_Lib1CalibLines.byEnergy;
  EXPECT_EQ(s[0].source, "Pb X");
  // A line at 0 keV is raised to 1e-6, so no sorted energy is 0.
  EXPECT_EQ(s[0].energy, 1e-6) << "a 0 keV line";
  EXPECT_EQ(s[0].label, "X-Ray");
  for (int j = 1; j < kLibraryCount; ++j) EXPECT_LE(s[j - 1].energy, s[j].energy) << j;
  const int k40 = SortedIndexOf("K-40", 'Q');
  ASSERT_GE(k40, 0);
  // K-40 appears twice at 1460.83, at positions 5 and 6. The one at 6 keeps the exact energy and
  // the one at 5 is raised by 1e-6.
  EXPECT_EQ(s[k40].energy, 1460.83) << "of equal energies the later line comes first";
  EXPECT_EQ(s[k40 + 1].kind, 'B');
  EXPECT_EQ(s[k40 + 1].energy, 1460.83 + 1e-6);
  EXPECT_EQ(s[k40 + 1].label, "Background");
  EXPECT_EQ(s[SortedIndexOf("Ann.", 'J')].label, "Annihilation");
  EXPECT_EQ(s[SortedIndexOf("Cs-137", 'A')].label, "");
  EXPECT_EQ(s[SortedIndexOf("SE 2614", 'Z')].label, "Escape Peak");

  // Three equal energies: E, E + 1e-6, E + 1e-6.
  Lib1CalibLines& t = g_Lib1CalibLines;
  // The raise does not add up along a run of equal energies, so the second and third come out the
  // same. Sorted energies never fall, but they need not be distinct.
  t.count = 3;
  for (int i = 0; i < 3; ++i) t.lines[i].energy = 100.0;
  Setup_Calibration_Lib();
  EXPECT_EQ(t.byEnergy[0].energy, 100.0);
  EXPECT_EQ(t.byEnergy[1].energy, 100.0 + 1e-6);
  EXPECT_EQ(t.byEnergy[2].energy, 100.0 + 1e-6);
  EXPECT_EQ(t.byEnergy[0].lineIndex, 2);
}

TEST_F(CalibrationLines, StartUpAppliesRemovalsThenAdditionsAndSkipsMalformedRecords) {
  Write(kCalibrationListSubName, Join({
                                     "SUB: Bi, 609.31200",       // a prefix of the source
                                     "SUB: Th-232, 2614.45300",  // removes "Th-232(d)"
                                     "SUB: Cs-137,661.65700",    // no blank after the comma: no match
                                     "sub: Am-241, 59.54000",    // lower case
                                     "SUB:,1460.83000",          // comma before position 5
                                     "SUB: K-40, 1460.83",       // removes the first K-40 line
                                 }));
  Write(kCalibrationListAddName,
        Join({
            "ADD: Co-60, 1.17323800e+003, 9.98500e-001, Check",
            "ADD: Na-22, 1.27453700e+003, 9.99400e-001",          // two commas only
            "add: Ba-133, 3.56013000e+002, 6.20500e-001, lower",  // lower case
            "ADD: Zero, 0.00000000e+000, 0.00000e+000, none",     // energy 0
            "ADD: Huge, 1.00000000e+060, 0.00000e+000, none",     // beyond any spectrum
            "ADD: NaN, nan, 0.00000e+000, none",                  // not a number
            "ADD:   A-very-long-name  , 1.00000000e+002, 0.5, A note longer than eleven, with comma",
        }));
  StartUp();
  const Lib1CalibLines& t = g_Lib1CalibLines;
  EXPECT_EQ(t.lines[3].kind, '-');   // Bi-214 609.312
  EXPECT_EQ(t.lines[12].kind, '-');  // Th-232(d)
  // Both K-40 lines match the record, yet one record hides one line: the first goes and the 'Q'
  // line stays.
  EXPECT_EQ(t.lines[5].kind, '-');   // the first K-40
  EXPECT_EQ(t.lines[6].kind, 'Q');
  EXPECT_EQ(RemovedCount(), 3);

  // Seven records were written and two pass: Co-60 and the long name.
  ASSERT_EQ(t.count, kLibraryCount + 2);
  ASSERT_EQ(t.userLineCount, 2);
  const Lib1CalibLines::Line& co = t.lines[kLibraryCount];
  EXPECT_EQ(co.source, "Co-60");
  EXPECT_EQ(co.energy, 1173.238);
  EXPECT_EQ(co.intensity, 0.9985f);
  EXPECT_EQ(co.kind, '@');
  EXPECT_EQ(t.userNotes[co.noteIndex], "Check");
  const Lib1CalibLines::Line& longName = t.lines[kLibraryCount + 1];
  // Names are cut to 10 characters and notes to 11, after the blanks around them are dropped.
  EXPECT_EQ(longName.source, "A-very-lon");
  EXPECT_EQ(t.userNotes[longName.noteIndex], "A note long");
  // A user line is labelled with its note, where library lines get a label from their kind.
  EXPECT_EQ(t.byEnergy[SortedIndexOf("Co-60", '@')].label, "Check");
  // Malformed records are skipped silently, so a damaged file does not hold up the start with
  // message boxes.
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(CalibrationLines, MoreThan500UserLinesStopWithOneWarning) {
  std::vector<std::string> lines;
  for (int i = 0; i < 520; ++i)
    lines.push_back("ADD: U" + std::to_string(i) + ", " + std::to_string(100 + i) + ", 0, n");
  Write(kCalibrationListAddName, Join(lines));
  StartUp();
  // Records U0 to U499 are taken. The 20 that follow share one warning.
  EXPECT_EQ(g_Lib1CalibLines.userLineCount, 500);
  EXPECT_EQ(g_Lib1CalibLines.count, kLibraryCount + 500);
  EXPECT_EQ(g_Lib1CalibLines.lines[g_Lib1CalibLines.count - 1].source, "U499");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text,
            "User calibration memory exceeded!       \nWill truncate user calibration list.");
  EXPECT_EQ(host_->Boxes()[0].caption, "WARNING");
  EXPECT_EQ(host_->Boxes()[0].style, platform::MB_OK | platform::MB_ICONWARNING);

  // A library that fills the table alone takes no user line at all.
  host_->ClearRecords();
  LoadLibrary();
  // The ADD file still holds its 520 records, but the table has no room left even though no user
  // line has been counted yet.
  g_Lib1CalibLines.count = g_Lib1CalibLines.libraryCount = kCalibLineCapacity;
  ApplyCalibrationListAdd();
  EXPECT_EQ(g_Lib1CalibLines.count, kCalibLineCapacity);
  EXPECT_EQ(host_->Boxes().size(), 1u);
}

TEST_F(CalibrationLines, AddDialogChecksWhatWasTyped) {
  struct Case {
    const char* name;
    const char* energy;
    const char* message;  // nullptr: accepted
  };
  // Names may have up to 10 characters and no comma, since commas separate the fields of a record.
  // Energies must be finite, above 0 and below 100000: 99999.9 passes and 100000 does not.
  const Case cases[] = {
      {"", "661.657", "   Error reading nuclide name!    "},
      {"Cs,137", "661.657", "   Error reading nuclide name!    "},
      {"ABCDEFGHIJK", "661.657", "   Error reading nuclide name!    "},  // 11 characters
      {"Cs-137", "0", "   Error reading peak energy!   "},
      {"Cs-137", "-5", "   Error reading peak energy!   "},
      {"Cs-137", "abc", "   Error reading peak energy!   "},
      {"Cs-137", "nan", "   Error reading peak energy!   "},
      {"Cs-137", "inf", "   Error reading peak energy!   "},
      {"Cs-137", "1e60", "   Error reading peak energy!   "},
      {"Cs-137", "100000", "   Error reading peak energy!   "},
      {"ABCDEFGHIJ", "99999.9", nullptr},
      {"  Cs-137 ", " 661.657 ", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.energy);
    // Clears the boxes of the previous case, so that the count below belongs to this one.
    host_->ClearRecords();
    const bool accepted = AcceptNewCalibrationLine(c.name, c.energy, "", "User Data");
    EXPECT_EQ(accepted, c.message == nullptr);
    if (c.message != nullptr) {
      ASSERT_EQ(host_->Boxes().size(), 1u);
      EXPECT_EQ(host_->Boxes()[0].text, c.message);
      EXPECT_EQ(host_->Boxes()[0].caption, "WARNING");
    } else {
      EXPECT_TRUE(host_->Boxes().empty());
    }
  }
  // These values come from the last row of the table, so that row has to stay an accepted one.
  // Blanks around name and energy are gone, and an empty yield counts as 0.
  EXPECT_EQ(g_NewCalibrationLine.name, "Cs-137");
  EXPECT_EQ(g_NewCalibrationLine.energy, 661.657);
  EXPECT_EQ(g_NewCalibrationLine.yield, 0.0);
  ASSERT_TRUE(AcceptNewCalibrationLine("X", "5", " 0.25 ", "  twelve chars  "));
  EXPECT_EQ(g_NewCalibrationLine.yield, 0.25);
  // Trimming comes before cutting: the note loses its outer blanks first and then keeps 11
  // characters.
  EXPECT_EQ(g_NewCalibrationLine.note, "twelve char");

  // "1e999" is too large for a double and reads as infinity, so it is refused like "inf".
  for (const char* yield : {"nan", "inf", "-inf", "1e999"}) {
    SCOPED_TRACE(yield);
    host_->ClearRecords();
    EXPECT_FALSE(AcceptNewCalibrationLine("Cs-137", "661.657", yield, "User Data"));
    EXPECT_EQ(host_->LastText(), "   Error reading yield!   ");
  }
}

TEST_F(CalibrationLines, AddedLineIsWrittenAndListed) {
  StartUp();
  // Accepting stores the typed line in g_NewCalibrationLine, from where AddUserCalibrationLine
  // takes it, so the two calls must come in this order.
  ASSERT_TRUE(AcceptNewCalibrationLine("Cs-137", "661.657", "", "User Data"));
  ASSERT_TRUE(AddUserCalibrationLine());
  EXPECT_EQ(Read(kCalibrationListAddName), "ADD: Cs-137, 6.61657000e+002, 0.00000e+000, User Data\r\n");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Calibration Line Added to Full List:  \n\nCs-137   661.657 keV");
  EXPECT_EQ(host_->Boxes()[0].caption, "User Supplied Data");
  // The library has a Cs-137 line at the same energy, and only the kind '@' tells the two apart.
  const int j = SortedIndexOf("Cs-137", '@');
  ASSERT_GE(j, 0);
  EXPECT_EQ(g_Lib1CalibLines.byEnergy[j].label, "User Data");
  EXPECT_EQ(g_Lib1CalibLines.byEnergy[j].energy, 661.657) << "the later of two equal lines comes first";
  EXPECT_EQ(g_Lib1CalibLines.byEnergy[j + 1].energy, 661.657 + 1e-6);

  // The next start reads it back exactly.
  StartUp();
  EXPECT_EQ(g_Lib1CalibLines.count, kLibraryCount + 1);
  // Eight decimals in the record are enough for 661.657 to come back as exactly the same number.
  EXPECT_EQ(g_Lib1CalibLines.lines[kLibraryCount].energy, 661.657);
}

TEST_F(CalibrationLines, RemovedLibraryLineStaysHiddenUntilTheListIsRestored) {
  StartUp();
  const int k40 = SortedIndexOf("K-40", 'Q');
  host_->QueueAnswer(platform::IDCANCEL,
                     "Remove this line from the calibration list:  \n\nK-40   1460.830 keV");
  // Cancel must leave both the disk and the list alone, so no SUB file may appear.
  EXPECT_FALSE(RemoveCalibrationLine(k40));
  EXPECT_FALSE(platform::FileExists(Path(kCalibrationListSubName)));
  EXPECT_EQ(RemovedCount(), 0);

  host_->QueueAnswer(platform::IDOK, "K-40   1460.830 keV");
  ASSERT_TRUE(RemoveCalibrationLine(k40));
  EXPECT_EQ(host_->Boxes().back().caption, "Remove Calibration Data");
  EXPECT_EQ(Read(kCalibrationListSubName), "SUB: K-40, 1460.83000\r\n");
  EXPECT_EQ(RemovedCount(), 1);
  // The SUB record fits both K-40 lines equally well. The test therefore accepts whichever one was
  // hidden and demands that the next run hides that same one.
  const int removed = g_Lib1CalibLines.lines[5].kind == '-' ? 5 : 6;
  EXPECT_EQ(g_Lib1CalibLines.byEnergy[SortedIndexOf("K-40", '-')].lineIndex, removed);

  StartUp();  // the next run
  EXPECT_EQ(RemovedCount(), 1);
  EXPECT_EQ(g_Lib1CalibLines.lines[removed].kind, '-');

  // The two flags are independent: this call brings library lines back and leaves the analyst's
  // lines alone.
  g_RestoreDeletedCalibLines = 1;
  g_DeleteUserCalibLines = 0;
  RestoreCalibrationList();
  EXPECT_EQ(RemovedCount(), 0);
  EXPECT_FALSE(platform::FileExists(Path(kCalibrationListSubName)));
  EXPECT_EQ(g_Lib1CalibLines.byEnergy[SortedIndexOf("K-40", 'B')].kind, 'B');
}

TEST_F(CalibrationLines, RemovedUserLineLeavesEveryIdenticalRecord) {
  Write(kCalibrationListAddName, Join({
                                     "ADD: Co-60, 1.17323800e+003, 9.98500e-001, Check",
                                     "a line that is no record",
                                     "ADD: Eu-152, 1.21782000e+002, 2.84000e-001, Keep",
                                     "ADD: broken record",
                                     "ADD: Co-60, 1.17323800e+003, 9.98500e-001, Check",
                                 }));
  StartUp();
  // The three complete records become lines, while the plain text and the broken record do not.
  ASSERT_EQ(g_Lib1CalibLines.userLineCount, 3);
  host_->QueueAnswer(platform::IDOK, "Co-60   1173.238 keV");
  ASSERT_TRUE(RemoveCalibrationLine(SortedIndexOf("Co-60", '@')));
  // The rewrite drops the two matching records and also the lines that are no valid records.
  EXPECT_EQ(Read(kCalibrationListAddName), "ADD: Eu-152, 1.21782000e+002, 2.84000e-001, Keep\r\n");
  EXPECT_EQ(RemovedCount(), 2) << "both Co-60 lines went with their records, as after a restart";

  // Deleting the analyst's lines alone keeps the library's removals in force.
  Write(kCalibrationListSubName, "SUB: Cs-137, 661.65700\r\n");
  StartUp();
  EXPECT_EQ(g_Lib1CalibLines.lines[4].kind, '-');
  g_RestoreDeletedCalibLines = 0;
  g_DeleteUserCalibLines = 1;
  RestoreCalibrationList();
  // Deleting user lines cuts the list back to the library's part instead of marking them '-'.
  EXPECT_EQ(g_Lib1CalibLines.count, kLibraryCount);
  EXPECT_EQ(g_Lib1CalibLines.userLineCount, 0);
  EXPECT_FALSE(platform::FileExists(Path(kCalibrationListAddName)));
  EXPECT_TRUE(platform::FileExists(Path(kCalibrationListSubName)));
  EXPECT_EQ(g_Lib1CalibLines.lines[4].kind, '-');
}

TEST_F(CalibrationLines, FilesThatCannotBeWrittenLeaveTheListAsItWas) {
  // Records the requested waits, so the retry delay can be checked below.
  NoWaitGuard waits;
  StartUp();
  // A folder at the file's name blocks writing even for root, which permission bits would not do.
  // It is made after the start-up, so the list loads normally first.
  ASSERT_TRUE(platform::CreateFolder(Path(kCalibrationListAddName)));
  ASSERT_TRUE(platform::CreateFolder(Path(kCalibrationListSubName)));
  const std::string report = "\n\nPlease report this problem to support@vantorel.example";

  ASSERT_TRUE(AcceptNewCalibrationLine("Co-57", "122.06", "", "User Data"));
  EXPECT_FALSE(AddUserCalibrationLine());
  EXPECT_EQ(host_->LastText(), "Sorry!  Could not save user calibration data!     " + report);
  // The line joins the list only once it is in the file. Otherwise it would show now and be gone
  // after a restart.
  EXPECT_EQ(g_Lib1CalibLines.count, kLibraryCount);

  host_->QueueAnswer(platform::IDOK);
  EXPECT_FALSE(RemoveCalibrationLine(SortedIndexOf("Am-241", 'A')));  // retried once after 400 ms
  EXPECT_EQ(host_->LastText(), "Sorry!  Could not edit user calibration data!     " + report);
  EXPECT_EQ(RemovedCount(), 0);
  // The failed addition comes before this check as well, so the single wait shows that adding does
  // not retry.
  EXPECT_EQ(waits.Waits(), std::vector<int>{400});

  // A user line whose file cannot be rewritten.
  Lib1CalibLines& t = g_Lib1CalibLines;
  // Placed in the table by hand, because the ADD file's name is taken by a folder and no record
  // can be written there.
  t.lines[t.count] = Lib1CalibLines::Line{300.0, "Mine", 0.0f, '@', 0};
  t.userNotes[0] = "n";
  t.count += 1;
  t.userLineCount = 1;
  // The sorted copy does not follow changes to the lines by itself, and the lookup below searches
  // that copy.
  Setup_Calibration_Lib();
  host_->QueueAnswer(platform::IDOK);
  EXPECT_FALSE(RemoveCalibrationLine(SortedIndexOf("Mine", '@')));
  EXPECT_EQ(host_->LastText(), "Sorry!  Could not edit user calibration data!     " + report);
  EXPECT_EQ(RemovedCount(), 0);

  // A full list refuses before writing anything.
  t.count = kCalibLineCapacity;
  // The folder still stands in the way, so getting the message about the maximum, not the one
  // about saving, proves that room is checked first.
  EXPECT_FALSE(AddUserCalibrationLine());
  EXPECT_EQ(
      host_->LastText(),
      "Sorry!  Maximum number of user data reached!     \nPlease delete user supplied data to continue.");
}

TEST_F(CalibrationLines, RemovingAUserLineActsOnThatLineEvenWhenItRepeatsALibraryLine) {
  // Cs-137 at 661.657 keV with the library's own yield and source; the second record's yield is "nan".
  Write(kCalibrationListAddName, Join({
                                     "ADD: Cs-137, 6.61657000e+002, 8.51000e-001, Mine",
                                     "ADD: Odd, 3.00000000e+002, nan, n",
                                 }));
  StartUp();
  host_->QueueAnswer(platform::IDOK, "Cs-137   661.657 keV");
  ASSERT_TRUE(RemoveCalibrationLine(SortedIndexOf("Cs-137", '@')));
  // Source, energy and yield are the same for both lines, so the removal has to go by the chosen
  // line's position and not by its values.
  EXPECT_EQ(g_Lib1CalibLines.lines[4].kind, 'A') << "the library line stays";
  EXPECT_EQ(g_Lib1CalibLines.lines[kLibraryCount].kind, '-');
  EXPECT_EQ(Read(kCalibrationListAddName), "ADD: Odd, 3.00000000e+002, nan, n\r\n");

  host_->QueueAnswer(platform::IDOK, "Odd   300.000 keV");
  // NaN is not equal even to itself, so comparing yields as plain numbers would never find this
  // record.
  ASSERT_TRUE(RemoveCalibrationLine(SortedIndexOf("Odd", '@')));
  EXPECT_EQ(Read(kCalibrationListAddName), "");
  EXPECT_EQ(RemovedCount(), 2);

  // The next run sees what this one shows.
  StartUp();
  // Within the run the removed user lines stayed in the list marked '-'. After a restart they are
  // gone, since their records are.
  EXPECT_EQ(g_Lib1CalibLines.count, kLibraryCount);
  EXPECT_EQ(RemovedCount(), 0);
}

TEST_F(CalibrationLines, AddFileThatCannotBeReadIsNeverRewritten) {
  const std::string records = Join({
      "ADD: Co-60, 1.17323800e+003, 9.98500e-001, Check",
      "ADD: Eu-152, 1.21782000e+002, 2.84000e-001, Keep",
  });
  Write(kCalibrationListAddName, records);
  StartUp();
  // The position is looked up before the permissions change, while the list is known to be
  // complete.
  const int co60 = SortedIndexOf("Co-60", '@');
  // The folder is writable by anyone, so only the unreadable file stands in the rewrite's way.
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(Path(kCalibrationListAddName).c_str(), 0), 0);
  // Permission bits do not stop root, so the attempt goes through ExpectWithoutRoot and reports
  // its checks as a single bool.
  ExpectWithoutRoot(
      [&] {
        host_->QueueAnswer(platform::IDOK, "Co-60   1173.238 keV");
        const bool removed = RemoveCalibrationLine(co60);
        return !removed && RemovedCount() == 0 &&
               host_->LastText().starts_with("Sorry!  Could not edit user calibration data!");
      },
      {});
  // Access is given back first, since the file could not be read for the comparison otherwise.
  chmod(Path(kCalibrationListAddName).c_str(), 0600);
  chmod(folder_.Path().c_str(), 0700);
  EXPECT_EQ(Read(kCalibrationListAddName), records);
}

TEST_F(CalibrationLines, RestoreKeepsRemovalsWhoseFileCannotBeDeleted) {
  StartUp();
  // Marked by hand, so there is a removal to restore although no SUB record was ever written.
  g_Lib1CalibLines.lines[4].kind = '-';
  ASSERT_TRUE(platform::CreateFolder(Path(kCalibrationListSubName)));  // unlink refuses a folder
  g_RestoreDeletedCalibLines = 1;
  g_DeleteUserCalibLines = 0;
  RestoreCalibrationList();
  EXPECT_EQ(host_->LastText().rfind("Sorry!  Could not edit user calibration data!", 0), 0u);
  // The line stays hidden because a SUB file that is still there would hide it again at the next
  // start.
  EXPECT_EQ(g_Lib1CalibLines.lines[4].kind, '-');

  // A file that is not there at all is as good as deleted.
  ASSERT_EQ(rmdir(Path(kCalibrationListSubName).c_str()), 0);
  host_->ClearRecords();
  RestoreCalibrationList();
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_Lib1CalibLines.lines[4].kind, 'A');
}

}  // namespace
