// The chain's order: one line per reader, in the order the readers are asked.  Each line names the
// reader's entry (readers/<family>/<Format>Entry.cpp) through READER_ENTRY.
// The numbers keep their places, so the checks between rows (the ".XML" test before row 12, the
// ".XMN" end after row 48) stay where they belong.
#include <vector>

#include "load/ProbeChain.h"

std::span<const ProbeRow> ProbeOrder() {
  // Built on first use: the entries are constant-initialised, so they are in place whatever the
  // order in which the program's files are initialised.
  static const ProbeRow rows[] = {
      READER_ENTRY(kGh100BinaryEntry),
      READER_ENTRY(kRslPsEntry),
      READER_ENTRY(kN42Icd1RadSeekerEntry),
      READER_ENTRY(kN42Icd2SymetricaEntry),
      READER_ENTRY(kProtectUsEntry),
      READER_ENTRY(kPagerXTextEntry),
      READER_ENTRY(kIaeaSpeEntry),
      READER_ENTRY(kTextType3Entry),
      READER_ENTRY(kTextType2Entry),
      READER_ENTRY(kTextType1Entry),
      READER_ENTRY(kN42ArdimsEntry),
      READER_ENTRY(kWfsXmlEntry),
      READER_ENTRY(kMpsFileEntry),
      READER_ENTRY(kSmithsCsvEntry),
      READER_ENTRY(kGr460BinaryEntry),
      READER_ENTRY(kArisTextEntry),
      READER_ENTRY(kArisXmlEntry),
      READER_ENTRY(kN42MpsPodEntry),
      READER_ENTRY(kSpecPortalCsvEntry),
      READER_ENTRY(kTracsType1Entry),
      READER_ENTRY(kTracsType2Entry),
      READER_ENTRY(kN42Sam940Entry),
      READER_ENTRY(kN42Icd2CanberraEntry),
      READER_ENTRY(kPccBinaryEntry),
      READER_ENTRY(kN42SpecPortalRaytheonEntry),
      READER_ENTRY(kN42SpecPortalThermoEntry),
      READER_ENTRY(kN42Icd2RaytheonEntry),
      READER_ENTRY(kAramXmlEntry),
      READER_ENTRY(kMptBinaryEntry),
      READER_ENTRY(kN42PortalRpmEntry),
      READER_ENTRY(kN42Icd1PortalEntry),
      READER_ENTRY(kN42Icd2HprdsEntry),
      READER_ENTRY(kN42RsiEntry),
      READER_ENTRY(kN42RsiMultiEntry),
      READER_ENTRY(kN42RsiSpectrometerEntry),
      READER_ENTRY(kN42v2011SystemEntry),
      READER_ENTRY(kN42v2011HandheldEntry),
      READER_ENTRY(kN42RiidEyeEntry),
      READER_ENTRY(kN42Icd1OrtecEntry),
      READER_ENTRY(kN42v2006Entry),
      READER_ENTRY(kRadware1dEntry),
      READER_ENTRY(kSpalaxEntry),
      READER_ENTRY(kGr135DatEntry),
      READER_ENTRY(kPcfBinaryEntry),
      READER_ENTRY(kIdentifinderSpcEntry),
      READER_ENTRY(kRaiderShortXmlEntry),
      READER_ENTRY(kRaiderSpcEntry),
      READER_ENTRY(kP3tEntry),
      READER_ENTRY(kMcaBinaryEntry),
      READER_ENTRY(kTextType5Entry),
      READER_ENTRY(kCanberraTkaEntry),
      READER_ENTRY(kSpkBinaryEntry),
      READER_ENTRY(kPpcztEntry),
      READER_ENTRY(kNeutron2ALogEntry),
      READER_ENTRY(kFissionMeterLogEntry),
      READER_ENTRY(kListModeLmxEntry),
      READER_ENTRY(kQmtListEntry),
      READER_ENTRY(kQeltDataEntry),
      READER_ENTRY(kAspDailyFileEntry),
      READER_ENTRY(kBacchusEntry),
      READER_ENTRY(kSpawarLogEntry),
      READER_ENTRY(kPortalDailyLogEntry),
      READER_ENTRY(kN42AnalysisOnlyEntry),
      READER_ENTRY(kAspectMkcEntry),
      READER_ENTRY(kCsvReportEntry),
      READER_ENTRY(kCsvRateRowsEntry),
      READER_ENTRY(kCanberraAvaEntry),
      READER_ENTRY(kFlexSpecMobileEntry),
      READER_ENTRY(kRsvBinaryEntry),
      READER_ENTRY(kRadAssistEntry),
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
