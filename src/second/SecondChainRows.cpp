// The second spectrum's probe order: one line per reader, in the order the readers are asked.  A
// built reader's line names its second-chain entry (readers/<family>/<Format>Entry.cpp) through
// BUILT_SECOND; a reader not built yet keeps a least line that claims nothing.  The old-kind test
// (48) and the module, kit and conversion-library rows (69 to 71) belong to the chain itself
// (second/SecondChain.cpp) and have no line here.
#include "second/SecondChain.h"

#define BUILT_SECOND(entry)                \
  []() -> const SecondChainRow& {          \
    extern const SecondChainRow entry;     \
    return entry;                          \
  }()

std::span<const SecondChainRow> SecondChainOrder() {
  // Built on first use: the entries are constant-initialised.
  static const SecondChainRow rows[] = {
      SecondNotBuilt(1, "ReadN42Icd1Ortec"),
      SecondNotBuilt(2, "ReadCanberraAva"),
      SecondNotBuilt(3, "ReadN42Ardims"),
      SecondNotBuilt(4, "ReadN42Icd2Raytheon"),
      SecondNotBuilt(5, "ReadRslPsText"),
      SecondNotBuilt(6, "ReadN42Icd1RadSeeker"),
      SecondNotBuilt(7, "ReadN42Icd2Symetrica"),
      SecondNotBuilt(8, "ReadPccBinary"),
      SecondNotBuilt(9, "ReadPcfBinary"),
      SecondNotBuilt(10, "ReadIdentifinderSpc"),
      SecondNotBuilt(11, "ReadRaiderShortXml"),
      SecondNotBuilt(12, "ReadRaiderSpc"),
      SecondNotBuilt(13, "ReadN42Rsi"),
      SecondNotBuilt(14, "ReadN42RsiSpectrometer"),
      SecondNotBuilt(15, "ReadN42MpsPod"),
      SecondNotBuilt(16, "ReadSpecPortalCsv"),
      SecondNotBuilt(17, "ReadP3tFile"),
      SecondNotBuilt(18, "ReadSpalaxFile"),
      SecondNotBuilt(19, "ReadProtectUs"),
      SecondNotBuilt(20, "ReadSmithsCsv"),
      SecondNotBuilt(21, "ReadPagerXText"),
      SecondNotBuilt(22, "ReadRadware1d"),
      SecondNotBuilt(23, "ReadN42Sam940"),
      SecondNotBuilt(24, "ReadSpkBinary"),
      SecondNotBuilt(25, "ReadGr460Binary"),
      SecondNotBuilt(26, "ReadN42Icd2Canberra"),
      SecondNotBuilt(27, "ReadN42Icd1SpecPortalRaytheon"),
      SecondNotBuilt(28, "ReadN42Icd1SpecPortalThermo"),
      SecondNotBuilt(29, "ReadArisText"),
      SecondNotBuilt(30, "ReadArisXml"),
      SecondNotBuilt(31, "ReadTracsType1"),
      SecondNotBuilt(32, "ReadTracsType2"),
      BUILT_SECOND(kIaeaSpeSecond),
      SecondNotBuilt(34, "ReadGr135Dat"),
      SecondNotBuilt(35, "ReadTextType1"),
      SecondNotBuilt(36, "ReadTextType3"),
      SecondNotBuilt(37, "ReadTextType2"),
      SecondNotBuilt(38, "ReadAramXml"),
      SecondNotBuilt(39, "ReadN42Icd1Portal"),
      SecondNotBuilt(40, "ReadMptBinary"),
      SecondNotBuilt(41, "ReadN42PortalRpm"),
      SecondNotBuilt(42, "ReadN42Icd2Hprds"),
      SecondNotBuilt(43, "ReadN42v2011System"),
      SecondNotBuilt(44, "ReadRadAssistText"),
      SecondNotBuilt(45, "ReadN42v2011Handheld"),
      SecondNotBuilt(46, "ReadN42RiidEye"),
      BUILT_SECOND(kN42v2006Second),
      SecondNotBuilt(49, "ReadMcaBinary"),
      SecondNotBuilt(50, "ReadPpcztData"),
      SecondNotBuilt(51, "ReadNeutron2ALog"),
      SecondNotBuilt(52, "ReadGh100Binary"),
      SecondNotBuilt(53, "ReadBacchusFile"),
      SecondNotBuilt(54, "ReadAspectMkc"),
      SecondNotBuilt(55, "ReadSpawarLog"),
      SecondNotBuilt(56, "ReadCsvReport"),
      SecondNotBuilt(57, "ReadSimpleCsv"),
      SecondNotBuilt(58, "ReadFlexSpecMobile"),
      SecondNotBuilt(59, "ReadTextType5"),
      SecondNotBuilt(60, "ReadCanberraTka"),
      SecondNotBuilt(61, "ReadRsvBinary"),
      SecondNotBuilt(62, "ReadAspDailyFile"),
      SecondNotBuilt(63, "ReadPortalDailyLog"),
      SecondNotBuilt(64, "ReadN42AnalysisOnly"),
      SecondNotBuilt(65, "ReadFissionMeterLog"),
      SecondNotBuilt(66, "ReadQmtList"),
      SecondNotBuilt(67, "ReadListModeLmx"),
      SecondNotBuilt(68, "ReadQeltData"),
  };
  return rows;
}
