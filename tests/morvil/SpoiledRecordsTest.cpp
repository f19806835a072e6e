// The spoiled-record table and the damage property (run through the built library in
// tests/morvil/library) each have a place for every reader of the dispatch, or the reason it has none.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "morvil/ReadDispatch.h"
#include "morvil/SpoiledRecords.h"

namespace {

// Every reader of the dispatch is in `placed` or `leftOut` (once), and each of them is a reader.
void ExpectEveryReaderPlaced(std::set<std::string> placed, const std::vector<std::pair<const char*, const char*>>& leftOut,
                             const char* what) {
  for (const auto& [reader, why] : leftOut) EXPECT_TRUE(placed.insert(reader).second) << reader;
  const morvil::DispatchTables& tables = morvil::BuiltInTables();
  std::set<std::string> dispatched;
  for (const auto* rows : {&tables.signatures, &tables.fallbacks, &tables.lastTries}) {
    for (const morvil::ReaderRow& row : *rows) {
      dispatched.insert(row.name);
      EXPECT_EQ(placed.count(row.name), 1u) << row.name << " has no " << what << " and no reason for none";
    }
  }
  for (const std::string& reader : placed) EXPECT_EQ(dispatched.count(reader), 1u) << reader << " is no reader";
}

}  // namespace

TEST(MorvilSpoiledRecordTable, EveryReaderOfTheDispatchHasARowOrAReasonForNone) {
  std::set<std::string> placed;
  for (const spoiled::Layout& layout : spoiled::Layouts()) EXPECT_TRUE(placed.insert(layout.reader).second) << layout.reader;
  ExpectEveryReaderPlaced(placed, spoiled::LeftOut(), "row in the spoiled-record table");
}

TEST(MorvilSpoiledRecordTable, EveryReaderOfTheDispatchIsDrawnDamagedOrHasAReasonForNot) {
  ExpectEveryReaderPlaced(spoiled::DamageSourceReaders(), spoiled::DamageLeftOut(), "damaged files drawn for it");
}
