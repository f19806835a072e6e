// The chain's order: one line per reader, in the order the readers are asked.  Each line names the
// reader's entry (readers/<family>/<Format>Entry.cpp) through BUILT_READER.
// The numbers keep their places, so the checks between rows (the ".XML" test before row 12, the
// ".XMN" end after row 48) stay where they belong.
#include <vector>

#include "load/ProbeChain.h"

std::span<const ProbeRow> ProbeOrder() {
  // Built on first use: the entries are constant-initialised, so they are in place whatever the
  // order in which the program's files are initialised.
  static const ProbeRow rows[] = {
      BUILT_READER(kGh100BinaryEntry),
      BUILT_READER(kRslPsEntry),
      BUILT_READER(kN42Icd1RadSeekerEntry),
      BUILT_READER(kN42Icd2SymetricaEntry),
      BUILT_READER(kProtectUsEntry),
      BUILT_READER(kPagerXTextEntry),
      BUILT_READER(kIaeaSpeEntry),
      BUILT_READER(kTextType3Entry),
      BUILT_READER(kTextType2Entry),
      BUILT_READER(kTextType1Entry),
      BUILT_READER(kN42ArdimsEntry),
      BUILT_READER(kWfsXmlEntry),
      BUILT_READER(kMpsFileEntry),
      BUILT_READER(kSmithsCsvEntry),
      BUILT_READER(kGr460BinaryEntry),
      BUILT_READER(kArisTextEntry),
      BUILT_READER(kArisXmlEntry),
      BUILT_READER(kN42MpsPodEntry),
      BUILT_READER(kSpecPortalCsvEntry),
      BUILT_READER(kTracsType1Entry),
      BUILT_READER(kTracsType2Entry),
      BUILT_READER(kN42Sam940Entry),
      BUILT_READER(kN42Icd2CanberraEntry),
      BUILT_READER(kPccBinaryEntry),
      BUILT_READER(kN42SpecPortalRaytheonEntry),
      BUILT_READER(kN42SpecPortalThermoEntry),
      BUILT_READER(kN42Icd2RaytheonEntry),
      BUILT_READER(kAramXmlEntry),
      BUILT_READER(kMptBinaryEntry),
      BUILT_READER(kN42PortalRpmEntry),
      BUILT_READER(kN42Icd1PortalEntry),
      BUILT_READER(kN42Icd2HprdsEntry),
      BUILT_READER(kN42RsiEntry),
      BUILT_READER(kN42RsiMultiEntry),
      BUILT_READER(kN42RsiSpectrometerEntry),
      BUILT_READER(kN42v2011SystemEntry),
      BUILT_READER(kN42v2011HandheldEntry),
      BUILT_READER(kN42RiidEyeEntry),
      BUILT_READER(kN42Icd1OrtecEntry),
      BUILT_READER(kN42v2006Entry),
      BUILT_READER(kRadware1dEntry),
      BUILT_READER(kSpalaxEntry),
      BUILT_READER(kGr135DatEntry),
      BUILT_READER(kPcfBinaryEntry),
      BUILT_READER(kIdentifinderSpcEntry),
      BUILT_READER(kRaiderShortXmlEntry),
      BUILT_READER(kRaiderSpcEntry),
      BUILT_READER(kP3tEntry),
      BUILT_READER(kMcaBinaryEntry),
      BUILT_READER(kTextType5Entry),
      BUILT_READER(kCanberraTkaEntry),
      BUILT_READER(kSpkBinaryEntry),
      BUILT_READER(kPpcztEntry),
      BUILT_READER(kNeutron2ALogEntry),
      BUILT_READER(kFissionMeterLogEntry),
      BUILT_READER(kListModeLmxEntry),
      BUILT_READER(kQmtListEntry),
      BUILT_READER(kQeltDataEntry),
      BUILT_READER(kAspDailyFileEntry),
      BUILT_READER(kBacchusEntry),
      BUILT_READER(kSpawarLogEntry),
      BUILT_READER(kPortalDailyLogEntry),
      BUILT_READER(kN42AnalysisOnlyEntry),
      BUILT_READER(kAspectMkcEntry),
      BUILT_READER(kCsvReportEntry),
      BUILT_READER(kCsvRateRowsEntry),
      BUILT_READER(kCanberraAvaEntry),
      BUILT_READER(kFlexSpecMobileEntry),
      BUILT_READER(kRsvBinaryEntry),
      BUILT_READER(kRadAssistEntry),
  };
  return rows;
}

std::span<const ProbeRow> BuiltProbeRows() {
  static const std::vector<ProbeRow> built = [] {
    std::vector<ProbeRow> rows;
    for (const ProbeRow& row : ProbeOrder()) {
      if (row.call != nullptr) rows.push_back(row);
    }
    return rows;
  }();
  return built;
}
