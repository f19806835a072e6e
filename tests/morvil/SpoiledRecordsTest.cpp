// The spoiled-record table (run through the built library in tests/morvil/library) has a row for
// every reader of the dispatch, or the reason it has none.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "morvil/ReadDispatch.h"
#include "morvil/SpoiledRecords.h"

TEST(MorvilSpoiledRecordTable, EveryReaderOfTheDispatchHasARowOrAReasonForNone) {
  std::set<std::string> placed;
  for (const spoiled::Layout& layout : spoiled::Layouts()) EXPECT_TRUE(placed.insert(layout.reader).second) << layout.reader;
  for (const auto& [reader, why] : spoiled::LeftOut()) EXPECT_TRUE(placed.insert(reader).second) << reader;
  const morvil::DispatchTables& tables = morvil::BuiltInTables();
  std::set<std::string> dispatched;
  for (const auto* rows : {&tables.signatures, &tables.fallbacks, &tables.lastTries}) {
    for (const morvil::ReaderRow& row : *rows) {
      dispatched.insert(row.name);
      EXPECT_EQ(placed.count(row.name), 1u) << row.name << " has no row in the spoiled-record table";
    }
  }
  for (const std::string& reader : placed) EXPECT_EQ(dispatched.count(reader), 1u) << reader << " is no reader";
}
