// READER_DETECT and READER_INFO: which files the reader claims, the instrument line, the dialect
// flags and the device path.
#include <gtest/gtest.h>

#include <string>

#include "N42Fixture.h"
#include "stores/ReadResultStores.h"

namespace {

using namespace n42test;

class N42Header : public N42Test {};

// Puts the bytes FF FE in front and a zero byte after each character, so "A" becomes 41 00. That
// is correct UTF-16 for ASCII text alone.
std::string Utf16Le(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (char c : text) out += std::string{c, '\0'};
  return out;
}

TEST_F(N42Header, ClaimsByFirstBytesDeclarationAndThreeSigns) {
  const std::string body = Measurement({Channels("1 2 3")});
  std::string manyTags;
  // These 210 tags push the signs in the body past the 200-tag limit, so the same body that is
  // claimed in other cases is refused here.
  for (int i = 0; i < 210; ++i) manyTags += "<Filler/>\n";
  struct Case {
    const char* what;
    std::string text;
    int claimed;
  };
  // Without a declaration the root must be the very first bytes: a single blank before it loses
  // the claim. A declaration does not help a foreign root, and a measurement without spectrum data
  // is not enough either.
  const Case cases[] = {
      {"root at the start", Document({body}, false), 1},
      {"root with a namespace", Document({body}, false, "xmlns=\"urn:example\""), 1},
      {"declaration", Document({body}), 1},
      {"UTF-16 with a byte-order mark", Utf16Le(Document({body})), 1},
      {"blank before the root", " " + Document({body}, false), 0},
      {"other root with declaration", "<?xml version=\"1.0\"?>\n<Other><Measurement/></Other>", 0},
      {"no spectrum sign", Document({"<Measurement></Measurement>"}), 0},
      {"signs beyond 200 tags", Document({manyTags + body}), 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.claimed) << c.what;
}

// None of these documents holds channel data. The full model name is enough with no measurement at
// all, while the shorter "Identifinder" is not. SPIR-Ident stands in for the spectrum sign inside
// a measurement that would be refused if it were empty.
TEST_F(N42Header, IdentifinderModelClaimsAtOnceAndSpirIdentCountsAsSpectrumSign) {
  EXPECT_EQ(Call(READER_DETECT, Write(Document({El("RadInstrumentModel", "identiFINDER 2 NG")}))), 1);
  EXPECT_EQ(Call(READER_DETECT, Write(Document({El("RadInstrumentModel", "Identifinder")}))), 0);
  EXPECT_EQ(Call(READER_DETECT,
                 Write(Document({"<Measurement>" + El("InstrumentType", "SPIR-Ident") + "</Measurement>"}))),
            1);
}

TEST_F(N42Header, InstrumentLineTakesEachPieceOnceInFileOrder) {
  const std::string text = Document(
      {"<InstrumentInformation>" + El("InstrumentType", "Spectrometer") + El("InstrumentType", "Second") +
           El("Manufacturer", "Acme") + El("InstrumentModel", "Model 7") + El("ProbeType", "NaI") +
           El("ProbeType", "3x3 NaI") + El("InstrumentID", "SN 42") + "</InstrumentInformation>",
       "<AnalysisResults>" + El("AlgorithmCreator", "Acme Labs") + "</AnalysisResults>",
       Measurement({Channels("1")})});
  // The second InstrumentType and the second ProbeType are dropped, so the first value of a
  // repeated element is the one kept. Each piece ends in two spaces, which the device path texts
  // below repeat.
  EXPECT_EQ(Call(READER_INFO, Write(text)), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo,
               "Type: Spectrometer:  Make: Acme  Model: Model 7  Probe: NaI  Ident: SN 42  Algorithm: Acme Labs  ");
  // A make and model that match no known device leave the path empty; this is not an error.
  EXPECT_EQ(g_ReadDevicePath, "");
}

TEST_F(N42Header, LongPiecesAreCutAtTheLimit) {
  const std::string text = Document({Header(std::string(200, 'M'), std::string(200, 'm')), Measurement({Channels("1")})});
  Call(READER_INFO, Write(text));
  // The two names alone make 400 characters, so the line has to be cut. Building a std::string
  // from the array also relies on the terminator still being there after the cut.
  EXPECT_EQ(std::string(g_ReadInstrumentInfo).size(), 254u);
}

TEST(N42DevicePath, RowsInOrderLaterRowsWin) {
  struct Case {
    const char* text;
    const char* path;
  };
  const Case cases[] = {
      {"MODEL: RAIDER  PROBE: CZT  ", "XMLGENERIC/RAIDER/CZT/"},
      {"MODEL: RAIDER  TYPE: NAI LABR  ", "XMLGENERIC/RAIDER/NAI/LABR/"},
      {"MODEL: DETECTIVE  ", "HPGE/DETECTIVE/"},
      {"MODEL: DETECTIVE-EX  ", "HPGE/DETECTIVE/EX/"},
      {"MODEL: DETECTIVE-DX  ", "HPGE/DETECTIVE/DX/"},
      {"MODEL: DETECTIVE-EX-100  ", "HPGE/DETECTIVE/EX100/"},
      {"MODEL: DETECTIVE-200  ", "HPGE/DETECTIVE/200/"},
      {"MODEL: MICRO-DETECTIVE  ", "HPGE/MICRO-DETECTIVE/"},
      {"MODEL: MICRODETECTIVE2  ", "HPGE/MICRODETECTIVE2/"},
      {"MODEL: SAM EAGLE  ", "SAM/EAGLE/"},
      {"MODEL: SAM EAGLE+  ", "SAM/EAGLE/PLUS/"},
      {"MAKE: NUCTECH  MODEL: PORTALMONITOR  ", "NUCTECH/PORTAL/"},
      {"MODEL: IDENTIFINDER  ", "IDENTIFINDER/???"},
      {"MODEL: IDENTIFINDER  TYPE: NAI  ", "IDENTIFINDER/NAI/"},
      {"MODEL: IDENTIFINDER 2 NG  TYPE: LABR3  ", "IDENTIFINDER2/LABR3/"},
      {"MODEL: IDENTIFINDER 2 NG  ", "IDENTIFINDER2/???"},
      {"MODEL: RADHUNTER  ", "RADHUNTER/"},
      {"MODEL: RADHUNTER  TYPE: LABR3  ", "RADHUNTER/LABR/"},
      {"MAKE: BRUKER DETECTION  MODEL: RAD SENTRY  ", "BRUKER/RADSENTRY/"},
      {"MAKE: ACME  MODEL: X1  ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(N42v2006DevicePath(c.text), c.path) << c.text;
}

TEST_F(N42Header, DialectFlagsFromTheInstrumentLine) {
  struct Case {
    const char* what;
    std::string header;
    // A pointer to member lets one loop check a different flag for each case.
    int N42DialectSet::*flag;
  };
  const Case cases[] = {
      {"Totem Plus", Header("Acme", "Totem Plus"), &N42DialectSet::totemPlus},
      {"ICx", Header("ICx Technologies", "X"), &N42DialectSet::icx},
      {"FLIR", Header("FLIR Radiation", "X"), &N42DialectSet::flir},
      {"MicroDetective2", Header("Acme", "MicroDetective2"), &N42DialectSet::microDetective2},
      {"SAIC RPM8", Header("SAIC", "RPM8"), &N42DialectSet::saicRpm8},
      {"Predator", Header("Nucsafe", "Predator"), &N42DialectSet::nucsafePredator},
      {"SPIR-Ident", Header("Mirion Technologies", "SPIR-Ident"), &N42DialectSet::mirionSpirIdent},
      {"RSI spectrometer", Header("Radiation Solutions Inc.", "Spectrometer"), &N42DialectSet::rsiSpectrometer},
      {"Canberra", Header("Canberra", "X"), &N42DialectSet::canberra},
      {"Thermo ICD1", "<Header xmlns=\"http://" + std::string(kThermoIcd1Namespace) + "\"/>" + Header("Acme", "X"),
       &N42DialectSet::thermoIcd1},
  };
  for (const Case& c : cases) {
    const std::string path = Write(Document({c.header, Measurement({Channels("1")})}));
    // Both calls run for each file in the order a load makes them. The flags are globals, so the
    // sum below also shows that nothing is left over from the case before.
    Call(READER_DETECT, path);
    Call(READER_INFO, path);
    const N42DialectSet now = CurrentN42Dialects();
    EXPECT_EQ(now.*c.flag, 1) << c.what;
    // Adds up all eleven flags, so a case fails if its header also sets a second dialect. A new
    // dialect flag has to be added to this sum to be covered.
    const int set = now.totemPlus + now.icx + now.flir + now.microDetective2 + now.saicRpm8 + now.nucsafePredator +
                    now.mirionSpirIdent + now.rsiSpectrometer + now.canberra + now.thermoIcd1 + now.icd1Hprds;
    EXPECT_EQ(set, 1) << c.what;
  }
}

// The ICx make sets the ICx flag on its own, as the table above shows; with an identiFINDER model
// the flag must stay 0 and the device path decides. The detector kind supplies both the "Type:"
// piece and the NAI part of the path.
TEST_F(N42Header, IcxWithIdentifinderModelIsIdentifinder) {
  Call(READER_INFO,
       Write(Document({Header("ICx Technologies", "identiFINDER"), El("RadDetectorKind", "NaI"), Measurement({})})));
  EXPECT_EQ(g_DialectIcx, 0);
  EXPECT_EQ(g_ReadDevicePath, "IDENTIFINDER/NAI/");
  EXPECT_TRUE(std::string(g_ReadInstrumentInfo).find("Type: NaI  ") != std::string::npos);
}

TEST_F(N42Header, Icd1HprdsFlagDoesNotOutliveItsFile) {
  // This file has to come first: it leaves the flag at 1, which gives the second file something to
  // clear.
  const std::string icd1 = Write(Document({El("ThisDataFormat", "ICD1/HPRDS"), Measurement({Channels("1")})}), "a.n42");
  ASSERT_EQ(Call(READER_DETECT, icd1), 1);
  Call(READER_INFO, icd1);
  EXPECT_EQ(g_DialectIcd1Hprds, 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "ICD1/HPRDS");

  // An identiFINDER file is claimed at its model tag, before any flag is zeroed; its info must
  // still start from a clean flag, or its spectra would be filtered as ICD1 ones.
  const std::string idf = Write(Document({El("RadInstrumentModel", "identiFINDER 2 NG"),
                                          "<RadMeasurement>", "<Spectrum Detector=\"Det1N\" Quality=\"Good\">",
                                          Channels("1 2 3"), "</Spectrum>", "</RadMeasurement>"}),
                                "b.n42");
  ASSERT_EQ(Call(READER_DETECT, idf), 1);
  Call(READER_INFO, idf);
  EXPECT_EQ(g_DialectIcd1Hprds, 0);
  // The open gets the path that the info call has just found. Its result of 1 shows that the
  // spectrum was counted and not filtered out.
  g_FileDevicePath = g_ReadDevicePath;
  EXPECT_EQ(Call(READER_OPEN, idf, 0, 0, g_FileDevicePath), 1);
}

TEST_F(N42Header, UnsupportedModesAndMissingFilesGiveZero) {
  const std::string path = Write(Document({Measurement({Channels("1 2 3")})}));
  // A marker in the read result shows that the unsupported modes return before they clear or write
  // anything.
  g_ReadRemark = "kept";
  EXPECT_EQ(Call(READER_READ_FOR_CHART, path, 1), 0);
  EXPECT_EQ(Call(READER_READ_FOR_WATERFALL, path, 1), 0);
  EXPECT_EQ(g_ReadRemark, "kept");
  for (int mode : {READER_DETECT, READER_INFO, READER_OPEN, READER_READ}) {
    EXPECT_EQ(Call(mode, folder_ / "missing.n42", 1), 0) << mode;
  }
}

}  // namespace
