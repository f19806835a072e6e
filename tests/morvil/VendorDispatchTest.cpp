/*
 * Sends one small generated file of each vendor format through the general read entry and checks
 * which reader took it. The fixtures supply the text, the loop writes it to the scratch folder,
 * and the parent type left in the shared spectrum names the reader that answered.
 */
#include <gtest/gtest.h>

#include "VendorReaderTest.h"
#include "morvil/ReadDispatch.h"
#include "support/MorvilCsvFixtures.h"
#include "support/MorvilKeywordFixtures.h"
#include "support/MorvilTextFixtures.h"
#include "support/MorvilXmlFixtures.h"

using namespace morvil;
using namespace morvil_fixtures;

class MorvilVendorDispatch : public MorvilReaderTest {};

// Each format is found by its signature (or, for the last tries, by the readers before it
// declining) and read through the dispatch.
TEST_F(MorvilVendorDispatch, EachFormatReachesItsReader) {
  // Many names share .txt, .xml or .csv, so the extension alone can't pick the reader. "None" is
  // what the Miniradiac reader reports for a good read, not a sign that nothing matched.
  struct Case {
    std::string name;
    std::string text;
    std::string parent;
  } cases[] = {
      {"event.xml", AramXml(AramFile{}), "ARAM Version 2"},
      {"nuc.xml", NucSafeXml(NucSafeFile{}), "NucSafe XML"},
      {"mini.xml", MiniradiacXml(MiniradiacFile{}), "None"},
      {"palm.txt", PalmCztText(PalmCztFile{}), "QRDL Palm Pilot"},
      {"polaris.txt", PolarisText(PolarisFile{}), "Livermore XIA Polaris"},
      {"lb125.txt", BertholdText(BertholdFile{}), "Berthold LB-125"},
      {"tk2.txt", Tk2Text(Tk2File{}), "QRDL TK-2"},
      {"tk3.txt", Tk3Text(Tk3File{}), "QRDL TK-3"},
      {"lsrm.spe", LsrmSpe(LsrmFile{}), "LSRM SPE"},
      {"amptek.mca", AmptekMca(AmptekFile{}), "AmpTek"},
      {"pgt.asc.txt", PgtAsc(1024), "PGT ASC"},
      {"atas.txt", AtasText(AtasFile{}), "Atomtex ATAS"},
      {"phd.txt", PhdText(PhdFile{}), "CTBTO Gamma PHD"},
      {"radsmart.csv", RadSmartCsv(2), "SAIC RadSmart CSV"},
      {"ics.csv", Ics4000Csv(1024), "ICS 4000 CSV"},
      {"nano.csv", NanoSpecCsv(1024), "NanoSpec CSV"},
      {"yugo.csv", YugoCsv(YugoFile{}), "Yugo CSV"},
  };
  for (const Case& c : cases) {
    s.InputPath = folder / c.name;
    // A reader may write back the record it used, so the number is set again for each file.
    s.RecordNumber = 1;
    morvil_test::WriteFile(s.InputPath, c.text);
    ReadAnySpectrumFile(s);
    EXPECT_EQ(s.ReadOk, 1) << c.name;
    EXPECT_EQ(s.ParentFileType, c.parent) << c.name;
  }
}
