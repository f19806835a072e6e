/*
 * Checks the rules for the nuclide source tables by running them over the committed tables, first
 * untouched and then with one edit at a time. CommittedTables loads the texts by file name, and
 * Errors reads them and checks the result. An edited copy must give a message that contains the
 * expected text, so the cases depend on rows that the committed tables really hold.
 */
#include "NuclideTables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Files.h"

using namespace libbuild;

namespace {

// The committed tables, which meet every rule.
std::map<std::string, std::string> CommittedTables() {
  std::map<std::string, std::string> texts;
  for (const auto& name : SourceTableNames()) {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_SOURCE_DIR) + "/data/nuclides/" + name, text)) << name;
    texts[name] = text;
  }
  return texts;
}

std::vector<std::string> Errors(const std::map<std::string, std::string>& texts) {
  Tables tables;
  auto errors = ReadTables(texts, tables);
  // The rules across tables are checked only when reading gave no errors, so a case whose edit
  // already fails in ReadTables sees the reading messages alone.
  if (errors.empty()) errors = CheckTables(tables);
  return errors;
}

}  // namespace

TEST(TableRules, CommittedTablesMeetEveryRule) { EXPECT_EQ(Errors(CommittedTables()), std::vector<std::string>{}); }

TEST(TableRules, EachBrokenRuleNamesItsTableAndRow) {
  struct Case {
    const char* what;
    std::string table, from, to;  // an empty `from` appends `to` as the table's last row
    std::string expected;         // a part of one message; "{row}" stands for the changed row's number
  };
  // One character more than the 29 that a category entry's name may have.
  const std::string wide(30, 'X');
  // Each edit should break the rule under test while the text stays readable up to that rule. The
  // capacity case, for example, splits one SNM row in two, the rest of the old row going to U-233,
  // and the resulting 6 entries are refused because a category may not reach its capacity.
  const Case cases[] = {
      {"name over its width", "lib1_entries.tsv", "", "OTHER\t" + wide + "\t\t0\n",
       "lib1_entries.tsv, row {row}: name \"" + wide + "\" is longer than 29 characters"},
      {"emitter over its width", "lines.tsv", "Co-60\t1332.49\t0.99983\tCo-60\t", "Co-60\t1332.49\t0.99983\tCobalt-60-x\t",
       "is longer than 9 characters"},
      {"base missing from the data library", "lib1_entries.tsv", "", "OTHER\tBe-77 (Test)\t\t0\n",
       "lib1_entries.tsv, row {row}: \"Be-77\" (the name before its first blank) is no record"},
      {"qualified name of a base the overlay cannot cut", "lib1_entries.tsv", "", "NORM\tPa-234m2 (Test)\t\t0\n",
       "lib1_entries.tsv, row {row}: qualified name \"Pa-234m2 (Test)\" has a base of 8 characters"},
      {"energies rising inside a block", "gamma_table.tsv", "Co-60\t1173.237\t", "Co-60\t1400\t",
       "Co-60: energy 1400 keV rises above the line before it"},
      {"block's extremes moved", "gamma_table.tsv", "K-40\t1460.81\t", "K-40\t1460.8\t", "the block is fixed at 1 lines from 1460.81"},
      {"too many decimals", "gamma_table.tsv", "Co-60\t1173.237\t", "Co-60\t1173.2371\t", "more than three decimals"},
      {"too many significant digits", "gamma_table.tsv", "\t0.9997\n", "\t0.999712\n", "more than 5 significant digits"},
      {"count at its capacity", "lib1_entries.tsv", "SNM\tU-235\t", "SNM\tU-235\t\t0\nSNM\tU-233\t", "SNM holds 6 entries, capacity 6"},
      {"calibration letter the program keeps for itself", "hand/calib_lines.tsv", "\tCd-109\t0.03626\tA\t",
       "\tCd-109\t0.03626\t@\t", "letter \"@\" is not one of A to Z"},
      {"sum peak of U-235 lost", "lines.tsv", "U-235\t371.42\t", "U-235\t371.5\t", "no \"U-235\" line at 371.42 keV"},
      {"false reference entry", "lib3_entries.tsv", "", "R42\t0\t\t0\n", "lib3_entries.tsv, row {row}: \"R42\" looks like a reference entry"},
      {"category bits that differ from the entries", "records.tsv", "K-40\t1\t", "K-40\t3\t", "category bits 3, its category entries make 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto texts = CommittedTables();
    std::string& text = texts[c.table];
    // Only the first match is edited, so `from` must be long enough to hit the intended row. A
    // text that is no longer in the table stops the whole test here instead of passing unchanged.
    size_t at = c.from.empty() ? text.size() : text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    // Rows count from 1 at the top of the file: the line breaks before the edit plus one. For an
    // appended row this holds only if the table ends with a line break.
    const std::string row = std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
    if (c.from.empty()) {
      text += c.to;
    } else {
      text.replace(at, c.from.size(), c.to);
    }
    std::string expected = c.expected;
    if (const size_t mark = expected.find("{row}"); mark != std::string::npos) expected.replace(mark, 5, row);
    const auto errors = Errors(texts);
    bool found = false;
    // Other messages may come along, since one edit can break several rules; one match is enough.
    for (const auto& e : errors) found |= e.find(expected) != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(errors);
  }
}
