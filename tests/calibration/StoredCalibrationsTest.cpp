/*
 * Drives the saving and loading of the calibration slots through files and checks both the text on
 * disk and the slots read back. The slots live in the global g_StoredCalibrations, so a test fills
 * or clears them, calls SaveStoredCalibrations or LoadStoredCalibrations, and then looks at the
 * same global. A file is a header line followed by one record per slot in slot order, and a record
 * that declares pairs or energies is followed by its list lines. Later tests cover damaged input,
 * the older file, a failed save, and the caption rows that can refill the slots at start-up.
 */
#include "calibration/StoredCalibrations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/CalibrationTestSupport.h"
#include "platform/Files.h"

namespace {

// Serves both as the expected first line of a saved file and as the header of hand-written input.
// The match is strict: a header that lacks one letter makes the load change nothing.
constexpr const char* kHeader = "<StoredCalibrations Ver: 2.0>";

// The line end is added after each line, the last one included, so {"a", "b"} gives "a\r\nb\r\n".
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Slot 0 .. count - 1 filled by the test, the rest empty.
std::vector<std::string> WithEmptySlots(std::vector<std::string> lines, int filled) {
  // The second argument counts slots, not lines. Header and list lines take no slot, so a vector
  // of six lines may fill only two slots, and padding then starts at slot 2.
  for (int s = filled; s < kStoredCalibrationCount; ++s) lines.push_back("<Empty Slot>");
  return lines;
}

// Builds the layout that a load produces: the real pairs at 1 .. n, with one guard entry below and
// one above. The pairs at 122, 661.5 and 1332.5 become the energies -10000, 122, 661.5, 1332.5 and
// 101332.5, with a count of 5.
void SetPairs(StoredCalibration& slot, const std::vector<std::pair<double, double>>& pairs) {
  const int n = static_cast<int>(pairs.size());
  for (int k = 0; k < n; ++k) {
    slot.deviationEnergies[k + 1] = pairs[k].first;
    slot.deviations[k + 1] = pairs[k].second;
  }
  slot.deviationEnergies[0] = -10000.0;
  slot.deviations[0] = n > 0 ? pairs.front().second : 0.0;
  // Must follow the loop and the setting of entry 0, because it reads entry n. With no pairs that
  // entry is the lower guard, so the upper one becomes -10000 + 100000 = 90000.
  slot.deviationEnergies[n + 1] = slot.deviationEnergies[n] + 100000.0;
  slot.deviations[n + 1] = n > 0 ? pairs.back().second : 0.0;
  slot.deviationCount = n + 2;
}

// Doubles are compared exactly. This holds because the values used need no more than the seven
// significant digits the file keeps; a value such as 1.23456789 would come back rounded and fail.
void ExpectSameSlot(const StoredCalibration& a, const StoredCalibration& b, int s) {
  SCOPED_TRACE("slot " + std::to_string(s));
  EXPECT_EQ(a.empty, b.empty);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.coefficients.offset, b.coefficients.offset);
  EXPECT_EQ(a.coefficients.gain, b.coefficients.gain);
  EXPECT_EQ(a.coefficients.second, b.coefficients.second);
  EXPECT_EQ(a.coefficients.third, b.coefficients.third);
  EXPECT_EQ(a.coefficients.fourth, b.coefficients.fourth);
  EXPECT_EQ(a.deviationCount, b.deviationCount);
  for (int k = 0; k < a.deviationCount; ++k) {
    EXPECT_EQ(a.deviationEnergies[k], b.deviationEnergies[k]) << k;
    EXPECT_EQ(a.deviations[k], b.deviations[k]) << k;
  }
  EXPECT_EQ(a.tableLength, b.tableLength);
  EXPECT_EQ(a.boundary, b.boundary);
  // Only the first tableLength entries count. Slot 5 of the round trip has five entries but a
  // length of 3, so its two trailing zeros are neither written nor compared.
  for (int k = 0; k < a.tableLength; ++k) EXPECT_EQ(a.table[k], b.table[k]) << k;
}

using StoredCalibrations = CalibrationTest;

// Slots 1 and 4 stay empty between filled ones, so the round trip also shows that an empty slot
// keeps its line and the later records keep their positions.
TEST_F(StoredCalibrations, SlotsWrittenByTheProgramReadBackIdentical) {
  StoredCalibration* s = g_StoredCalibrations;
  s[0].empty = 0;
  s[0].name = "NaI 3x3";
  s[0].coefficients = {-1.5, 2.25, 0.001, 0.0, 0.0};
  s[2].empty = 0;
  s[2].name = "HPGe with pairs";
  s[2].coefficients = {0.25, 0.5, 0.0, 1e-9, -2e-13};
  SetPairs(s[2], {{122.0, 0.5}, {661.5, -0.25}, {1332.5, 1.0}});
  s[3].empty = 0;
  s[3].name = "no real pairs";
  // Leaves the two guards only. The file declares the real pairs, so a deviationCount of 2 is
  // written as DevPairs = 0, and the count of 5 in slot 2 as DevPairs = 3.
  SetPairs(s[3], {});
  s[5].empty = 0;
  s[5].name = "a>b";  // a name may hold '>': everything up to the last one
  s[5].coefficients.gain = 1.0;
  s[5].table = {10.5, 12.0, 13.25, 0.0, 0.0};
  s[5].tableLength = 3;
  s[6].empty = 0;
  s[6].name = "edges";
  s[6].table = {1.0, 2.0, 4.0, 8.0};
  s[6].tableLength = 4;
  // The flag picks the word in the record: BoundEnergies when it is 1, as here, and ExactEnergies
  // for slot 5, where it is not set.
  s[6].boundary = 1;
  ASSERT_TRUE(SaveStoredCalibrations());

  const std::string text = Read(kStoredCalibrationsV2Name);
  // Pins the number format: six decimals, an exponent of three digits, and a space after each
  // coefficient, the last one included.
  EXPECT_TRUE(text.starts_with(std::string(kHeader) +
                               "\r\n<NaI 3x3>-1.500000e+000 2.250000e+000 1.000000e-003 "
                               "0.000000e+000 0.000000e+000 \r\n<Empty Slot>\r\n"))
      << text.substr(0, 200);
  EXPECT_NE(text.find("(DevPairs = 3)\r\n    <Deviation>1.220000e+002 5.000000e-001\r\n"), std::string::npos);
  EXPECT_NE(text.find("<no real pairs>"), std::string::npos);
  EXPECT_NE(text.find("(DevPairs = 0)\r\n<Empty Slot>\r\n<a>b>"), std::string::npos);
  EXPECT_NE(text.find("(ExactEnergies = 3)\r\n    <Energy>1.050000e+001\r\n"), std::string::npos);
  EXPECT_NE(text.find("(BoundEnergies = 4)"), std::string::npos);

  // The copy has to be taken before the slots are reset below; after that, whatever matches it can
  // only have come from the file.
  std::vector<StoredCalibration> written(g_StoredCalibrations,
                                         g_StoredCalibrations + kStoredCalibrationCount);
  for (StoredCalibration& slot : g_StoredCalibrations) slot = StoredCalibration{};
  LoadStoredCalibrations();
  for (int i = 0; i < kStoredCalibrationCount; ++i) ExpectSameSlot(g_StoredCalibrations[i], written[i], i);
  EXPECT_EQ(g_StoredCalibrations[3].deviationCount, 2);
  EXPECT_EQ(g_StoredCalibrations[3].deviations[0], 0.0);
  EXPECT_EQ(g_StoredCalibrations[3].deviations[1], 0.0);
}

// The input also mixes number styles, with exponents of one, two and three digits and plain
// integers, none of which is exactly what a save writes.
TEST_F(StoredCalibrations, EveryLineEndReadsAlike) {
  const std::vector<std::string> lines = WithEmptySlots(
      {kHeader, "<Co-60>1.0e+00 2.0e+000 3.0e-3 0 0 (DevPairs = 1)", "    <Deviation>6.615e+02 -1.5e+00",
       "<Table>0 1 0 0 0 (ExactEnergies = 2)", "    <Energy>1.5e+001", "    <Energy>2.5e1"},
      2);
  // The slots are not reset between the rounds, so each load has to replace what the one before it
  // left.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    Write(kStoredCalibrationsV2Name, Join(lines, end));
    LoadStoredCalibrations();
    const StoredCalibration& pairs = g_StoredCalibrations[0];
    EXPECT_EQ(pairs.name, "Co-60");
    EXPECT_EQ(pairs.coefficients.gain, 2.0);
    EXPECT_EQ(pairs.coefficients.second, 0.003);
    // One declared pair plus the two guards gives 3. The real pair is at index 1, and the upper
    // guard lies at 661.5 + 100000.
    ASSERT_EQ(pairs.deviationCount, 3);
    EXPECT_EQ(pairs.deviationEnergies[1], 661.5);
    EXPECT_EQ(pairs.deviations[1], -1.5);
    EXPECT_EQ(pairs.deviationEnergies[2], 661.5 + 100000.0);
    const StoredCalibration& table = g_StoredCalibrations[1];
    ASSERT_EQ(table.tableLength, 2);
    EXPECT_EQ(table.table[1], 25.0);
    // The capacity after a load is the number of entries read plus two: 2 gives 4 here, and 32999
    // gives 33001 in the test of large counts.
    EXPECT_EQ(table.TableCapacity(), 4);
  }
}

TEST_F(StoredCalibrations, DeclaredCountsAreKeptInsideTheSlot) {
  // 120 pair lines declared and present: 98 are read, the other 22 are taken as the next slots'
  // records (and leave them empty), and the record after them lands in slot 23.
  std::vector<std::string> lines{kHeader, "<Many>0 1 0 0 0 (DevPairs = 120)"};
  // Pair k has the energy 100 + k and lands at index k + 1, so the last one read, k = 97, is 197
  // at index 98. With the two guards the count is 100.
  for (int k = 0; k < 120; ++k) lines.push_back("    <Deviation>" + std::to_string(100 + k) + " 1.0");
  lines.push_back("<After>5 1 0 0 0 ");
  Write(kStoredCalibrationsV2Name, Join(lines));
  LoadStoredCalibrations();
  EXPECT_EQ(g_StoredCalibrations[0].deviationCount, 100);
  EXPECT_EQ(g_StoredCalibrations[0].deviationEnergies[98], 197.0);
  for (int s = 1; s <= 22; ++s) EXPECT_EQ(g_StoredCalibrations[s].empty, 1) << s;
  EXPECT_EQ(g_StoredCalibrations[23].name, "After");
  EXPECT_EQ(g_StoredCalibrations[24].empty, 1);

  // Negative counts read as none and consume no line.
  Write(kStoredCalibrationsV2Name, Join({kHeader, "<Neg pairs>0 1 0 0 0 (DevPairs = -5)",
                                         "<Neg table>0 1 0 0 0 (ExactEnergies = -7)", "<Third>0 2 0 0 0 "}));
  LoadStoredCalibrations();
  EXPECT_EQ(g_StoredCalibrations[0].deviationCount, 2);
  EXPECT_EQ(g_StoredCalibrations[1].tableLength, 0);
  // Finding this record in slot 2 proves that both negative counts took no list line; otherwise
  // one of them would have swallowed the record after it.
  EXPECT_EQ(g_StoredCalibrations[2].name, "Third");

  // A table declared longer than 32999 entries reads 32999.
  std::string big = std::string(kHeader) + "\r\n<Big>0 1 0 0 0 (BoundEnergies = 40000)\r\n";
  // All 40000 lines are really there, because a list with too few lines is dropped whole and the
  // limit would not be reached.
  for (int k = 0; k < 40000; ++k) big += "    <Energy>1.0e+000\r\n";
  Write(kStoredCalibrationsV2Name, big);
  LoadStoredCalibrations();
  EXPECT_EQ(g_StoredCalibrations[0].tableLength, 32999);
  EXPECT_EQ(g_StoredCalibrations[0].TableCapacity(), 33001);
  EXPECT_EQ(g_StoredCalibrations[0].boundary, 1);
}

TEST_F(StoredCalibrations, DamagedRecordsReadAsEmptyOrDropTheirList) {
  // The records fill slots 0 .. 6 in order. The line that breaks a list is used up with it:
  // "something else" takes no slot, so "Kept" lands in slot 3 directly after "Dropped" in slot 2.
  Write(kStoredCalibrationsV2Name,
        Join({kHeader,
              "<>starts with a closing bracket>0 1 0 0 0 ",  // name begins with '>'
              "no bracket at all", "<Dropped>0 1 0 0 0 (DevPairs = 3)", "    <Deviation>100 1",
              "something else",  // list dropped here
              "<Kept>0 4 0 0 0 ", "<NaN gain>0 nan 0 0 0 ", "<Inf pair>0 1 0 0 0 (DevPairs = 1)",
              "    <Deviation>inf 1", "<Short table>0 1 0 0 0 (ExactEnergies = 3)", "    <Energy>1",
              "<Energy>2"}));
  LoadStoredCalibrations();
  const StoredCalibration* s = g_StoredCalibrations;
  EXPECT_EQ(s[0].empty, 1);
  EXPECT_EQ(s[1].empty, 1);
  EXPECT_EQ(s[2].name, "Dropped");
  // Dropping the list keeps the record: the name stays and the two guards remain, as if no pairs
  // had been declared. A value that is not finite costs the whole slot instead.
  EXPECT_EQ(s[2].deviationCount, 2);
  EXPECT_EQ(s[3].name, "Kept");
  EXPECT_EQ(s[3].coefficients.gain, 4.0);
  EXPECT_EQ(s[4].empty, 1) << "a coefficient that is not finite";
  EXPECT_EQ(s[5].empty, 1) << "a pair that is not finite";
  EXPECT_EQ(s[6].name, "Short table");
  EXPECT_EQ(s[6].tableLength, 0);
  for (int i = 7; i < kStoredCalibrationCount; ++i) EXPECT_EQ(s[i].empty, 1) << i;
}

TEST_F(StoredCalibrations, HeaderOnlyWrongHeaderAndMissingFiles) {
  // A marked slot makes "nothing changes" visible, since a load that cleared the slots would wipe
  // this name.
  g_StoredCalibrations[4].empty = 0;
  g_StoredCalibrations[4].name = "pre-filled";
  LoadStoredCalibrations();  // no file: nothing changes
  EXPECT_EQ(g_StoredCalibrations[4].name, "pre-filled");

  Write(kStoredCalibrationsV2Name, "<StoredCalibration Ver: 2.0>\r\n<X>0 1 0 0 0 \r\n");
  LoadStoredCalibrations();  // wrong header: nothing changes
  EXPECT_EQ(g_StoredCalibrations[4].name, "pre-filled");
  EXPECT_EQ(g_StoredCalibrations[0].empty, 1);

  // A correct header without records is a valid file, so unlike the two cases above it does clear
  // the slots, the marked one included.
  Write(kStoredCalibrationsV2Name, std::string(kHeader) + "\r\n");
  LoadStoredCalibrations();
  for (const StoredCalibration& slot : g_StoredCalibrations) {
    EXPECT_EQ(slot.empty, 1);
    EXPECT_EQ(slot.name, "Empty Slot");
  }
}

TEST_F(StoredCalibrations, OlderFileIsReadWhenTheCurrentOneIsMissingAndNeverWritten) {
  const std::string old = Join(WithEmptySlots({"<StoredCalibrations Ver: 1.0>", "<Old NaI>2 3 0 0 0 "}, 1));
  Write(kStoredCalibrationsName, old);
  LoadStoredCalibrations();
  EXPECT_EQ(g_StoredCalibrations[0].name, "Old NaI");
  EXPECT_EQ(g_StoredCalibrations[0].coefficients.gain, 3.0);

  ASSERT_TRUE(SaveStoredCalibrations());
  EXPECT_TRUE(Read(kStoredCalibrationsV2Name).starts_with(std::string(kHeader) + "\r\n<Old NaI>"));
  // The save goes to the current name only, and the older file must stay the same byte for byte.
  EXPECT_EQ(Read(kStoredCalibrationsName), old);
}

TEST_F(StoredCalibrations, FailedSaveSaysSoAndWritesNothing) {
  ASSERT_TRUE(platform::CreateFolder(Path(kStoredCalibrationsV2Name)));  // cannot be replaced by a file
  EXPECT_FALSE(SaveStoredCalibrations());
  // Stops here if the number is wrong, because the checks below index the first box.
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel");
  EXPECT_TRUE(host_->Boxes()[0].text.starts_with(
      "Error #21: Could not store settings to StoredCalibrationsV2.dat\n\n"))
      << host_->Boxes()[0].text;
  EXPECT_NE(host_->Boxes()[0].text.find("support@"), std::string::npos);
  EXPECT_TRUE(host_->Boxes()[0].text.ends_with("(Rebooting your computer may reset this problem.)"));
}

TEST_F(StoredCalibrations, CaptionRowsKeepTheirColumnsAndPrefillTheSlotsAtStartUp) {
  Write(kStoredCalibrationsV2Name,
        Join(WithEmptySlots({kHeader, "<Empty Slot>", "<NaI 3x3>-1.5 0.5 1e-5 2e-9 0 "}, 2)));
  LoadStoredCalibrations();
  const std::string row = g_DetCalibCaptions[3];  // slot 1
  // A load also rewrites the caption row of a filled slot, at row slot + 2. The name is padded to
  // column 32 and the phrase to column 50, where the offset starts; the remaining columns bring
  // the row to 121 characters. The third term of 2e-9 does not appear in the row, so it is 0 when
  // the slot is taken back from the caption.
  EXPECT_EQ(row, std::string("NaI 3x3") + std::string(25, ' ') + "Phrase or Word    " + "-1.5000e+000 " +
                     " 5.0000e-001 " + " 1.0000e-005     " + "0 " + " 0.0000e+000 " + " 0.0000e+000 ");
  EXPECT_EQ(row.size(), 121u);
  EXPECT_EQ(g_DetCalibCaptions[2], DefaultDetCalibCaption(2)) << "an empty slot's row is left alone";

  // The next start without a slot file takes the slots from the captions: rows 2 .. 24 that are
  // not "Empty", in order, with their first 31 characters as the name.
  platform::DeleteFile(Path(kStoredCalibrationsV2Name));
  // The text is 30 characters long and the 20 spaces put the offset at column 50, as in a full
  // row. Cutting the name at 31 characters therefore leaves one trailing space.
  g_DetCalibCaptions[5] =
      "Short caption, no higher terms" + std::string(20, ' ') + "1.0000e+000  2.0000e+000";
  g_DetCalibCaptions[6] = "empty slot (any case)";
  g_StoredCalibrationChoice = 0;
  StartStoredCalibrations();
  // The filled rows are packed without gaps: row 3 goes to slot 0 and row 5 to slot 1, while row 6
  // is skipped because "empty" matches in either case.
  const StoredCalibration& first = g_StoredCalibrations[0];
  EXPECT_EQ(first.name, "NaI 3x3" + std::string(24, ' '));
  EXPECT_EQ(first.coefficients.offset, -1.5);
  EXPECT_EQ(first.coefficients.second, 1e-5);
  EXPECT_EQ(first.coefficients.third, 0.0);
  EXPECT_EQ(g_StoredCalibrations[1].name, "Short caption, no higher terms ");
  EXPECT_EQ(g_StoredCalibrations[1].coefficients.gain, 2.0);
  EXPECT_EQ(g_StoredCalibrations[2].empty, 1);
  for (const StoredCalibration& slot : g_StoredCalibrations) EXPECT_EQ(slot.TableCapacity(), 10);
  EXPECT_EQ(g_StoredCalibrationChoice, 1);

  const std::vector<std::string> items = StoredCalibrationComboItems();
  // Two fixed entries come before the 25 slots, so slot s is item s + 2 and the last slot is item
  // 26.
  ASSERT_EQ(items.size(), 27u);
  EXPECT_EQ(items[0], "Channel/Energy Toggle  (Cntl+K)");
  EXPECT_EQ(items[1], "Use Calibration from Current File ");
  EXPECT_EQ(items[2], first.name);
  EXPECT_EQ(items[26], "Empty Slot");
}

}  // namespace
