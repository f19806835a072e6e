// The second spectrum's probe order: one line per reader, in the order the readers are asked.  A
// built reader's line names its second-chain entry (readers/<family>/<Format>Entry.cpp) through
// SECOND_CHAIN_ENTRY.  The old-kind test
// (48) and the module, kit and conversion-library rows (69 to 71) belong to the chain itself
// (second/SecondChain.cpp) and have no line here.
#include "second/SecondChain.h"

// Yields a reference to an entry defined in another source file without needing a header for it.
// The lambda exists because an extern declaration is a statement and cannot stand inside an
// initialiser list; it is called on the spot. A const object at namespace scope has internal
// linkage by default, so the entry's definition must itself be declared extern, in the global
// namespace. A misspelt or undefined entry compiles and fails only at link time.
#define SECOND_CHAIN_ENTRY(entry)          \
  []() -> const SecondChainRow& {          \
    extern const SecondChainRow entry;     \
    return entry;                          \
  }()

// Position decides who gets a file that several readers would claim: if both
// kN42Icd1RadSeekerSecond and kN42v2006Second answered 1, the former would be opened because it
// stands earlier. A line can therefore not be moved freely. RunSecondChain places its old-kind
// test by the number stored in each entry, so that number has to agree with the line's place here.
// The array holds copies of the entries, which is why they must have their values before the first
// call, whenever that comes.
std::span<const SecondChainRow> SecondChainOrder() {
  // Built on first use: the entries are constant-initialised.
  static const SecondChainRow rows[] = {
      SECOND_CHAIN_ENTRY(kN42Icd1OrtecSecond),
      SECOND_CHAIN_ENTRY(kCanberraAvaSecond),
      SECOND_CHAIN_ENTRY(kN42ArdimsSecond),
      SECOND_CHAIN_ENTRY(kN42Icd2RaytheonSecond),
      SECOND_CHAIN_ENTRY(kRslPsSecond),
      SECOND_CHAIN_ENTRY(kN42Icd1RadSeekerSecond),
      SECOND_CHAIN_ENTRY(kN42Icd2SymetricaSecond),
      SECOND_CHAIN_ENTRY(kPccBinarySecond),
      SECOND_CHAIN_ENTRY(kPcfBinarySecond),
      SECOND_CHAIN_ENTRY(kIdentifinderSpcSecond),
      SECOND_CHAIN_ENTRY(kRaiderShortXmlSecond),
      SECOND_CHAIN_ENTRY(kRaiderSpcSecond),
      SECOND_CHAIN_ENTRY(kN42RsiSecond),
      SECOND_CHAIN_ENTRY(kN42RsiSpectrometerSecond),
      SECOND_CHAIN_ENTRY(kN42MpsPodSecond),
      SECOND_CHAIN_ENTRY(kSpecPortalCsvSecond),
      SECOND_CHAIN_ENTRY(kP3tSecond),
      SECOND_CHAIN_ENTRY(kSpalaxSecond),
      SECOND_CHAIN_ENTRY(kProtectUsSecond),
      SECOND_CHAIN_ENTRY(kSmithsCsvSecond),
      SECOND_CHAIN_ENTRY(kPagerXTextSecond),
      SECOND_CHAIN_ENTRY(kRadware1dSecond),
      SECOND_CHAIN_ENTRY(kN42Sam940Second),
      SECOND_CHAIN_ENTRY(kSpkBinarySecond),
      SECOND_CHAIN_ENTRY(kGr460BinarySecond),
      SECOND_CHAIN_ENTRY(kN42Icd2CanberraSecond),
      SECOND_CHAIN_ENTRY(kN42SpecPortalRaytheonSecond),
      SECOND_CHAIN_ENTRY(kN42SpecPortalThermoSecond),
      SECOND_CHAIN_ENTRY(kArisTextSecond),
      SECOND_CHAIN_ENTRY(kArisXmlSecond),
      SECOND_CHAIN_ENTRY(kTracsType1Second),
      SECOND_CHAIN_ENTRY(kTracsType2Second),
      SECOND_CHAIN_ENTRY(kIaeaSpeSecond),
      SECOND_CHAIN_ENTRY(kGr135DatSecond),
      SECOND_CHAIN_ENTRY(kTextType1Second),
      SECOND_CHAIN_ENTRY(kTextType3Second),
      SECOND_CHAIN_ENTRY(kTextType2Second),
      SECOND_CHAIN_ENTRY(kAramXmlSecond),
      SECOND_CHAIN_ENTRY(kN42Icd1PortalSecond),
      SECOND_CHAIN_ENTRY(kMptBinarySecond),
      SECOND_CHAIN_ENTRY(kN42PortalRpmSecond),
      SECOND_CHAIN_ENTRY(kN42Icd2HprdsSecond),
      SECOND_CHAIN_ENTRY(kN42v2011SystemSecond),
      SECOND_CHAIN_ENTRY(kRadAssistSecond),
      SECOND_CHAIN_ENTRY(kN42v2011HandheldSecond),
      SECOND_CHAIN_ENTRY(kN42RiidEyeSecond),
      SECOND_CHAIN_ENTRY(kN42v2006Second),
      SECOND_CHAIN_ENTRY(kMcaBinarySecond),
      SECOND_CHAIN_ENTRY(kPpcztSecond),
      SECOND_CHAIN_ENTRY(kNeutron2ALogSecond),
      SECOND_CHAIN_ENTRY(kGh100BinarySecond),
      SECOND_CHAIN_ENTRY(kBacchusSecond),
      SECOND_CHAIN_ENTRY(kAspectMkcSecond),
      SECOND_CHAIN_ENTRY(kSpawarLogSecond),
      SECOND_CHAIN_ENTRY(kCsvReportSecond),
      SECOND_CHAIN_ENTRY(kCsvRateRowsSecond),
      SECOND_CHAIN_ENTRY(kFlexSpecMobileSecond),
      SECOND_CHAIN_ENTRY(kTextType5Second),
      SECOND_CHAIN_ENTRY(kCanberraTkaSecond),
      SECOND_CHAIN_ENTRY(kRsvBinarySecond),
      SECOND_CHAIN_ENTRY(kAspDailyFileSecond),
      SECOND_CHAIN_ENTRY(kPortalDailyLogSecond),
      SECOND_CHAIN_ENTRY(kN42AnalysisOnlySecond),
      SECOND_CHAIN_ENTRY(kFissionMeterLogSecond),
      SECOND_CHAIN_ENTRY(kQmtListSecond),
      SECOND_CHAIN_ENTRY(kListModeLmxSecond),
      SECOND_CHAIN_ENTRY(kQeltDataSecond),
  };
  // The array is static, so the span and the row pointers that SecondRowForCode and
  // SecondRowForReader take from it stay valid until the program ends.
  return rows;
}
