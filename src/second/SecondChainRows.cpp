// The second spectrum's probe order: one line per reader, in the order the readers are asked.  A
// built reader's line names its second-chain entry (readers/<family>/<Format>Entry.cpp) through
// BUILT_SECOND.  The old-kind test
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
      BUILT_SECOND(kN42Icd1OrtecSecond),
      BUILT_SECOND(kCanberraAvaSecond),
      BUILT_SECOND(kN42ArdimsSecond),
      BUILT_SECOND(kN42Icd2RaytheonSecond),
      BUILT_SECOND(kRslPsSecond),
      BUILT_SECOND(kN42Icd1RadSeekerSecond),
      BUILT_SECOND(kN42Icd2SymetricaSecond),
      BUILT_SECOND(kPccBinarySecond),
      BUILT_SECOND(kPcfBinarySecond),
      BUILT_SECOND(kIdentifinderSpcSecond),
      BUILT_SECOND(kRaiderShortXmlSecond),
      BUILT_SECOND(kRaiderSpcSecond),
      BUILT_SECOND(kN42RsiSecond),
      BUILT_SECOND(kN42RsiSpectrometerSecond),
      BUILT_SECOND(kN42MpsPodSecond),
      BUILT_SECOND(kSpecPortalCsvSecond),
      BUILT_SECOND(kP3tSecond),
      BUILT_SECOND(kSpalaxSecond),
      BUILT_SECOND(kProtectUsSecond),
      BUILT_SECOND(kSmithsCsvSecond),
      BUILT_SECOND(kPagerXTextSecond),
      BUILT_SECOND(kRadware1dSecond),
      BUILT_SECOND(kN42Sam940Second),
      BUILT_SECOND(kSpkBinarySecond),
      BUILT_SECOND(kGr460BinarySecond),
      BUILT_SECOND(kN42Icd2CanberraSecond),
      BUILT_SECOND(kN42SpecPortalRaytheonSecond),
      BUILT_SECOND(kN42SpecPortalThermoSecond),
      BUILT_SECOND(kArisTextSecond),
      BUILT_SECOND(kArisXmlSecond),
      BUILT_SECOND(kTracsType1Second),
      BUILT_SECOND(kTracsType2Second),
      BUILT_SECOND(kIaeaSpeSecond),
      BUILT_SECOND(kGr135DatSecond),
      BUILT_SECOND(kTextType1Second),
      BUILT_SECOND(kTextType3Second),
      BUILT_SECOND(kTextType2Second),
      BUILT_SECOND(kAramXmlSecond),
      BUILT_SECOND(kN42Icd1PortalSecond),
      BUILT_SECOND(kMptBinarySecond),
      BUILT_SECOND(kN42PortalRpmSecond),
      BUILT_SECOND(kN42Icd2HprdsSecond),
      BUILT_SECOND(kN42v2011SystemSecond),
      BUILT_SECOND(kRadAssistSecond),
      BUILT_SECOND(kN42v2011HandheldSecond),
      BUILT_SECOND(kN42RiidEyeSecond),
      BUILT_SECOND(kN42v2006Second),
      BUILT_SECOND(kMcaBinarySecond),
      BUILT_SECOND(kPpcztSecond),
      BUILT_SECOND(kNeutron2ALogSecond),
      BUILT_SECOND(kGh100BinarySecond),
      BUILT_SECOND(kBacchusSecond),
      BUILT_SECOND(kAspectMkcSecond),
      BUILT_SECOND(kSpawarLogSecond),
      BUILT_SECOND(kCsvReportSecond),
      BUILT_SECOND(kCsvRateRowsSecond),
      BUILT_SECOND(kFlexSpecMobileSecond),
      BUILT_SECOND(kTextType5Second),
      BUILT_SECOND(kCanberraTkaSecond),
      BUILT_SECOND(kRsvBinarySecond),
      BUILT_SECOND(kAspDailyFileSecond),
      BUILT_SECOND(kPortalDailyLogSecond),
      BUILT_SECOND(kN42AnalysisOnlySecond),
      BUILT_SECOND(kFissionMeterLogSecond),
      BUILT_SECOND(kQmtListSecond),
      BUILT_SECOND(kListModeLmxSecond),
      BUILT_SECOND(kQeltDataSecond),
  };
  return rows;
}
