// What File > Save writes, File > Open reads back as written, field by field, or the save's
// Messages line states the change it made: a line excuses only that change (a zone dropped excuses
// a start without its zone, not a moved instant).  One row per hard-value spectrum
// (support/HardValueSpectra.h, and the cases below) and layout of the save: the spectrum is written
// as an N42 file and opened, so the program shows it as it shows any file; then saved in the
// layout and opened again.  A new layout joins kLayouts, a new hard value joins the cases, a new
// field joins Shown, a new kind of Messages line joins Unexcused.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordInstall.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "calibration/EnergyConversion.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/HardValueSpectra.h"
#include "support/RealSamples.h"
#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "stores/WriterStores.h"
#include "writers/Batch.h"
#include "writers/N42Writer.h"
#include "writers/SaveDispatcher.h"
#include "writers/WritersUpcalls.h"

namespace {

namespace hv = hardvalues;

// ---- The hard values that only the program's saves meet ---------------------------------------------

hv::Record BaseRecord() { return hv::FindCase("Plain")->records.front(); }

hv::Case OneRecord(std::string name, unsigned stresses, hv::Record record) {
  return {std::move(name), stresses, {std::move(record)}};
}

std::vector<hv::Case> BuildSaveCases() {
  std::vector<hv::Case> cases;
  hv::Record r = BaseRecord();
  r.counts[10] = 353.1235;
  r.counts[11] = 353.123456789;
  r.counts[12] = 1e-7;
  r.counts[13] = 2147483648.0;
  r.counts[14] = 0.123456789;
  cases.push_back(OneRecord("CountDigits", hv::kCounts, r));
  r = BaseRecord();
  r.counts[20] = 6515.9698;
  r.counts[21] = 999.9996;
  cases.push_back(OneRecord("CountDigitsAboveAThousand", hv::kCounts, r));

  // Each record its own pairs, the last none, each shown from record 2 on.
  hv::Case pairs{"RecordsWithOwnPairs", hv::kDeviationPairs | hv::kRecords, {}};
  for (const std::vector<hv::DeviationPair>& list : std::vector<std::vector<hv::DeviationPair>>{
           {{0.0, 0.0}, {661.7, -5.2}}, {{0.0, 0.0}, {661.7, 3.0}}, {}}) {
    r = BaseRecord();
    r.deviationPairs = list;
    pairs.records.push_back(r);
  }
  cases.push_back(pairs);

  r = BaseRecord();
  r.deviationPairs = {{0.0, 0.0}, {661.7123, -5.2345}, {1460.8201, 3.1}};
  cases.push_back(OneRecord("PairsToTheFourthDecimal", hv::kDeviationPairs, r));
  // Digits a pair keeps beyond three decimals at an energy where those are beyond 1e-6 of it.
  r.deviationPairs = {{0.0, 0.0}, {122.06065, 0.12345}, {1460.82012, 3.10001}};
  cases.push_back(OneRecord("PairsToTheFifthDecimal", hv::kDeviationPairs, r));

  r = BaseRecord();
  r.neutrons = 9.6972;
  cases.push_back(OneRecord("NeutronsFractional", hv::kNeutrons, r));
  r.neutrons = 3e9;
  cases.push_back(OneRecord("NeutronsBeyond32Bits", hv::kNeutrons, r));

  r = BaseRecord();
  r.title = "Long title\twith a tab,\na line break and\r\na second one: ";
  while (r.title.size() < 300) r.title += "word ";
  r.title.resize(300);
  r.title.back() = '.';
  cases.push_back(OneRecord("LongTitleWithBreaks", hv::kTitle, r));

  // A table of channel boundaries in place of the calibration, from a quadratic.
  r = BaseRecord();
  r.calibration = {0.0, 1.0, 0.0, 0.0, 0.0};
  for (size_t c = 0; c <= r.counts.size(); ++c) {
    const double x = static_cast<double>(c) - 0.5;
    r.energyBoundaries.push_back(0.41 + 1.4625 * x + 2.5e-7 * x * x);
  }
  cases.push_back(OneRecord("EnergyTable", hv::kCalibration, r));
  // Boundaries of a tenth of a keV and more digits than six decimals hold.
  r.energyBoundaries.clear();
  for (size_t c = 0; c <= r.counts.size(); ++c) {
    const double x = static_cast<double>(c);
    r.energyBoundaries.push_back(0.123456789 + 0.0012345679 * x + 1.23456789e-6 * x * x);
  }
  cases.push_back(OneRecord("SmallEnergyTable", hv::kCalibration, r));
  // Two records of one polynomial whose tables differ in their last edges: each keeps its own.
  {
    hv::Record second = r;
    second.energyBoundaries.back() += 0.5;
    cases.push_back(hv::Case{"OwnTableOfEachRecord", hv::kCalibration, {r, second}});
    // A record of boundaries after one of a polynomial alone: boundaries, not lower edges.
    cases.push_back(hv::Case{"TableAfterARecordWithout", hv::kCalibration | hv::kRecords, {BaseRecord(), r}});
  }

  r = BaseRecord();
  r.liveTime = 300.5;
  r.realTime = 299.25;
  cases.push_back(OneRecord("RealShorterThanLive", hv::kTimes, r));
  // Past the CHN field's 42,949,672.94 s (32-bit counts of 20 ms ticks).
  r.liveTime = 5e7;
  r.realTime = 6e8;
  cases.push_back(OneRecord("TimesPastTheChnField", hv::kTimes, r));

  for (const auto& [name, zone] : {std::pair<const char*, const char*>{"ZonePlusThirteen", "+13:00"}, {"ZonePlusFourteen", "+14:00"}}) {
    r = BaseRecord();
    r.start = {"2024-03-05", "23:45:19", zone};
    cases.push_back(OneRecord(name, hv::kStart, r));
  }

  // A whole range of 800 keV or less: the PCF gain field then holds keV per channel.
  r = BaseRecord();
  r.calibration = {0.3, 0.5, 0.0, 0.0, 0.0};
  cases.push_back(OneRecord("RangeOf512keV", hv::kCalibration, r));

  // Starts of the 1900s on both sides of the two-digit years' usual split, and milliseconds.
  for (const auto& [name, date, time] : {std::tuple<const char*, const char*, const char*>{"StartIn1998", "1998-06-15", "08:09:10"},
                                         {"StartIn1950", "1950-01-02", "08:09:10"},
                                         // The centuries' boundaries, and the years beyond the two a CHN file holds.
                                         {"StartIn1899", "1899-12-31", "23:59:59"},
                                         {"StartIn1900", "1900-01-01", "00:00:00"},
                                         {"StartIn1999", "1999-12-31", "23:59:59"},
                                         {"StartIn2000", "2000-01-01", "00:00:00"},
                                         {"StartIn2099", "2099-12-31", "23:59:59"},
                                         {"StartIn2100", "2100-01-01", "00:00:00"},
                                         {"StartAtALeapSecond", "2016-12-31", "23:59:60"},
                                         {"StartMilliseconds", "2024-03-05", "04:05:06.789"}}) {
    r = BaseRecord();
    r.start = {date, time, ""};
    cases.push_back(OneRecord(name, hv::kStart, r));
  }

  // A title of 2-byte characters longer than every layout's field: each cut falls inside one
  // character unless it is made at a character's boundary.
  r = BaseRecord();
  r.title.clear();
  for (int k = 0; k < 150; ++k) r.title += "\xC3\xA9";
  r.title += "x";
  cases.push_back(OneRecord("TitleOfTwoByteCharacters", hv::kTitle, r));

  // The fewest channels a spectrum has that every layout writes.
  r = BaseRecord();
  r.counts = {5.0, 7.0, 9.0};
  cases.push_back(OneRecord("ThreeChannels", hv::kChannelCount, r));
  // The most channels the program shows, as many as CHN, PCF and the text layouts hold; added to
  // a PCF file of 1,024 channels the record is cut to them.
  r = BaseRecord();
  r.counts.assign(32768, 3.0);
  cases.push_back(OneRecord("MostChannelsShown", hv::kChannelCount, r));
  // PCF leaves a quartic term out: the top energies come down from beyond the end of the one
  // pair's correction to within it, so the reopened energy is the cubic's with the correction of
  // that energy, not the shown one's.
  r.calibration = {-1000.0, 33.92, 7.02144e-4, 0.0, 3.9008e-13};
  r.deviationPairs = {{1157139.1988, -10.0}};
  cases.push_back(OneRecord("QuarticLeftOutUnderAPair", hv::kCalibration, r));
  // PCF keeps a whole range's terms from the channel's lower edge: at channel 0 the 4-byte offset
  // there (-16.42 keV) and half a channel (15.16 keV) cancel to -1.26 keV, seven digits of theirs.
  r = BaseRecord();
  r.counts.assign(129, 0.0);
  r.calibration = {-1.26, 30.32, 9.18696e-4, 0.0, 0.0};
  cases.push_back(OneRecord("OffsetSmallBesideTheGain", hv::kCalibration, r));
  // Pairs that turn the scale back: the saves that rebin (CHN, SPC) refuse it with the reason.
  r = BaseRecord();
  r.counts = {0.0, 0.0, 0.0};
  r.calibration = {-0.01, 0.01, 0.0, 0.0, 0.0};
  r.deviationPairs = {{0.001, 10.0}, {0.01, -10.0}};
  cases.push_back(OneRecord("PairsThatTurnTheScaleBack", hv::kDeviationPairs, r));
  // 1,005 channels, as many as the cleared display shows, under a table whose every energy lies
  // below zero; and a table that crosses zero.
  r = BaseRecord();
  r.counts.assign(1005, 1.0);
  r.calibration = {0.0, 1.0, 0.0, 0.0, 0.0};
  for (size_t c = 0; c <= r.counts.size(); ++c) r.energyBoundaries.push_back(-100.0 + 0.008 * static_cast<double>(c));
  cases.push_back(OneRecord("ChannelsOfTheClearedDisplay", hv::kChannelCount | hv::kCalibration, r));
  r.counts.assign(64, 3.0);
  r.energyBoundaries.clear();
  for (size_t c = 0; c <= r.counts.size(); ++c) r.energyBoundaries.push_back(-10.25 + 0.5 * static_cast<double>(c));
  cases.push_back(OneRecord("TableAcrossZero", hv::kCalibration, r));
  // 4,096 channels of 2 keV under a pair, a peak at 6,000 keV: the saves that rebin onto the SPC
  // layout's 1,024 channels of 3 keV cannot hold the counts above 3,072 keV.
  r = BaseRecord();
  r.counts.assign(4096, 10.0);
  for (int c = 2990; c <= 3010; ++c) r.counts[static_cast<size_t>(c)] += 1000.0 * std::exp(-0.5 * std::pow((c - 3000) / 3.0, 2));
  r.calibration = {0.0, 2.0, 0.0, 0.0, 0.0};
  r.deviationPairs = {{0.0, 0.0}, {4000.0, 2.0}};
  cases.push_back(OneRecord("PairsBeyondTheSpcRange", hv::kDeviationPairs | hv::kCounts, r));
  // A record of 4,097 channels with a quartic term after one of 257: a PCF file of the first's
  // width cuts the second to it and leaves the quartic term out.
  {
    hv::Record first = BaseRecord(), second = BaseRecord();
    first.counts.assign(257, 2.0);
    first.calibration = {-1000.0, 0.01, 0.0, 0.0, 0.0};
    second.counts.assign(4097, 1.0);
    second.calibration = {-900.42, 12.22, 0.0, 0.0, 4.50918e-13};
    cases.push_back(hv::Case{"QuarticCutToTheFileWidth", hv::kCalibration | hv::kChannelCount | hv::kRecords, {first, second}});
  }
  // A window of 5.0 to 5.1 MeV under a pair: wholly above the SPC range.
  r.counts.assign(100, 630.0);
  r.calibration = {5000.0, 1.0, 0.0, 0.0, 0.0};
  r.deviationPairs = {{5050.0, 0.5}};
  cases.push_back(OneRecord("WindowAboveTheSpcRange", hv::kDeviationPairs | hv::kCounts, r));
  return cases;
}

// The hard values of every round trip and of the program's saves.
const std::vector<hv::Case>& AllCases() {
  static const std::vector<hv::Case> cases = [] {
    std::vector<hv::Case> all = hv::Cases();
    for (hv::Case& c : BuildSaveCases()) all.push_back(std::move(c));
    return all;
  }();
  return cases;
}

const hv::Case* FindCase(const std::string& name) {
  for (const hv::Case& c : AllCases()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// ---- The source: a hard-value spectrum as an N42 file the program opens ---------------------------

void PutRecordInReadResult(const hv::Record& r) {
  ResetReadResult();
  g_ReadChannelCount = static_cast<int>(r.counts.size());
  std::copy(r.counts.begin(), r.counts.end(), g_ReadCounts + 1);
  g_ReadLiveTime = r.liveTime;
  g_ReadRealTime = r.realTime;
  for (int k = 0; k < 5; ++k) g_ReadCalibCoeffs[4 - k] = r.calibration[static_cast<size_t>(k)];
  if (!r.energyBoundaries.empty()) {
    std::copy(r.energyBoundaries.begin(), r.energyBoundaries.end(), g_ReadChannelEnergies);
    g_ReadChannelEnergyCount = static_cast<int>(r.energyBoundaries.size());
    g_ReadBoundaryEnergies = 1;
  }
  g_ReadDeviationPairCount = static_cast<int>(r.deviationPairs.size());
  g_ReadDeviationPairsOn = r.deviationPairs.empty() ? 0 : 1;
  for (size_t k = 0; k < r.deviationPairs.size(); ++k) {
    g_ReadDeviationEnergies[k] = r.deviationPairs[k].energy;
    g_ReadDeviations[k] = r.deviationPairs[k].deviation;
  }
  g_ReadNeutronCounts = r.neutrons ? *r.neutrons : -1.0;
  g_ReadNeutronTime = r.neutrons ? r.realTime : 0.0;
  g_ReadRemark = r.title;
  g_ReadStartDate = r.start.date.empty() ? "NA" : r.start.date;
  g_ReadStartTime = r.start.date.empty() ? "NA" : r.start.time + r.start.zone;
}

// The instrument an N42 source names: its maker, model and gamma detector's kind; an empty field
// is written as the writer writes it ("unknown").
struct Instrument {
  std::string maker, model, kind;
};

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    out += ch == '&' ? std::string("&amp;") : ch == '<' ? std::string("&lt;") : ch == '>' ? std::string("&gt;") : std::string(1, ch);
  }
  return out;
}

bool WriteSource(const hv::Case& c, const std::string& path, const Instrument& instrument = {}) {
  ResetAllStores();
  g_N42NewCalibrationId = 1;
  g_N42CalibrationRef = 1;
  if (WriteN42v2012File({0, 0, path}) != 0) return false;
  for (size_t m = 0; m < c.records.size(); ++m) {
    PutRecordInReadResult(c.records[m]);
    g_N42NewCalibrationId = static_cast<int>(m) + 1;
    g_N42CalibrationRef = static_cast<int>(m) + 1;
    if (WriteN42v2012File({1, static_cast<int>(m) + 1, path}) != 0) return false;
  }
  if (WriteN42v2012File({2, 0, path}) != 0) return false;
  // A start at a leap second as instruments write it, which the writer itself writes as the next
  // instant its layout holds.
  std::string text;
  if (!platform::ReadWholeFile(path, text)) return false;
  for (const auto& [element, value] : {std::pair<std::string, std::string>{"RadInstrumentManufacturerName", instrument.maker},
                                       {"RadInstrumentModelName", instrument.model},
                                       {"RadDetectorKindCode", instrument.kind}}) {
    const std::string written = "<" + element + ">unknown<";
    const size_t at = text.find(written);
    if (value.empty()) continue;
    if (at == std::string::npos) return false;
    text.replace(at, written.size(), "<" + element + ">" + XmlEscaped(value) + "<");
  }
  for (const hv::Record& r : c.records) {
    if (!StartAtLeapSecond(r.start.time)) continue;
    const std::string written = "<StartDateTime>" + N42StartDateTime(r.start.date, r.start.time + r.start.zone) + "<";
    const size_t at = text.find(written);
    if (at == std::string::npos) return false;
    text.replace(at, written.size(), "<StartDateTime>" + hv::IsoDateTime(r.start) + "<");
  }
  return platform::WriteWholeFile(path, text);
}

// ---- What the program shows, field by field ---------------------------------------------------------

struct Shown {
  int records = 0;
  int channels = 0;
  std::vector<double> counts;
  double liveTime = 0.0, realTime = 0.0;
  std::string start;                // xs:dateTime with its zone, as the program would write it next
  // The energies shown (table, polynomial and pairs) and those of the polynomial alone, at the
  // first channel, 1/4, 1/2, 3/4 of the way and the last.
  std::array<double, 5> energies{}, polynomial{};
  std::array<double, 5> quadratic{};  // the polynomial's offset, gain and quadratic terms alone
  std::array<double, 5> withoutQuartic{};  // the energies shown were the quartic term 0
  // The sum of the polynomial's terms' sizes at those channels: a layout that keeps the terms as
  // 4-byte numbers keeps an energy to seven digits of that, not of the energy (terms that cancel).
  std::array<double, 5> magnitude{};
  // The same for terms of the distance from the channel's lower edge (x + 0.5), as PCF keeps a
  // whole range's terms.
  std::array<double, 5> edgeMagnitude{};
  // Every channel's edges as shown (channel q from edges[q] to edges[q + 1]), and the sum of the
  // sizes of the polynomial's terms at each (both forms above, the larger): what a rebinned save's
  // counts are compared by.
  std::vector<double> edges, edgeSizes;
  std::vector<double> edgesWithoutQuartic;  // the edges were the quartic term 0
  std::vector<std::pair<double, double>> pairs;
  bool table = false;  // the energies come from a table of one per channel
  // For a start at a leap second (23:59:60), the start as xs:dateTime writes it: the instant after.
  std::string afterLeapSecond;
  std::optional<double> neutrons;
  std::string title;
  std::string instrument;  // the instrument line: maker, model, serial number, detector kind
  std::array<double, 3> shape{};  // the peak-shape calibration's terms
};

// An xs:dateTime with the zeros that end its fraction left out ("08:09:10.0" is "08:09:10").
std::string WithoutZeroFraction(std::string start) {
  const size_t point = start.find('.', start.find('T'));
  if (point == std::string::npos) return start;
  size_t end = point + 1;
  while (end < start.size() && start[end] >= '0' && start[end] <= '9') ++end;
  size_t last = end;
  while (last > point + 1 && start[last - 1] == '0') --last;
  start.erase(last == point + 1 ? point : last, end - (last == point + 1 ? point : last));
  return start;
}

// A description as a title: the ORTEC readers and the conversion of other files show a description
// under a label, and the file holds the text alone; blanks around it are no part of it.
std::string TitleText(std::string description) {
  description = platform::Trimmed(description);
  if (description.rfind(kOrtecDescriptionLabel, 0) == 0) description.erase(0, std::strlen(kOrtecDescriptionLabel));
  return platform::Trimmed(description);
}

// What the program shows.  `reopened`: a file a save wrote, whose title is taken as shown but for
// the label the CHN reader puts before it, so that a label a save wrote into a title shows.
Shown Displayed(bool reopened = false) {
  Shown s;
  s.records = g_ShownRecordCount;
  s.channels = g_PrimaryChannelCount;
  s.counts.assign(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + std::max(s.channels, 0));
  s.liveTime = g_RecordLiveTimes[1];
  s.realTime = g_RecordRealTimes[1];
  s.start = WithoutZeroFraction(N42StartDateTime(Controls().ControlText(kDateBoxId), Controls().ControlText(kTimeBoxId)));
  // A start at a leap second as shown: its second 60, which xs:dateTime has not.
  if (StartAtLeapSecond(Controls().ControlText(kTimeBoxId)) && s.start.size() >= 19) {
    s.afterLeapSecond = s.start;  // "<next day>T00:00:00[.f][zone]"
    const std::string day = N42StartDateTime(Controls().ControlText(kDateBoxId), "12:00:00").substr(0, 10);
    s.start = day + "T23:59:60" + s.afterLeapSecond.substr(19);
  }
  const CalibrationPolynomial p = g_PrimaryCalibration.Polynomial();
  for (int k = 0; k < 5; ++k) {
    const double x = std::round((s.channels - 1) * k / 4.0);
    s.energies[static_cast<size_t>(k)] = ChannelToEnergy(x);
    s.polynomial[static_cast<size_t>(k)] = p.offset + x * (p.gain + x * (p.second + x * (p.third + x * p.fourth)));
    s.quadratic[static_cast<size_t>(k)] = p.offset + x * (p.gain + x * p.second);
    s.magnitude[static_cast<size_t>(k)] = std::fabs(p.offset) + std::fabs(p.gain * x) + std::fabs(p.second * x * x) +
                                          std::fabs(p.third * x * x * x) + std::fabs(p.fourth * x * x * x * x);
    const double u = x + 0.5;
    s.edgeMagnitude[static_cast<size_t>(k)] =
        std::fabs(p.offset - 0.5 * p.gain + 0.25 * p.second - 0.125 * p.third + 0.0625 * p.fourth) +
        std::fabs((p.gain - p.second + 0.75 * p.third - 0.5 * p.fourth) * u) +
        std::fabs((p.second - 1.5 * p.third + 1.5 * p.fourth) * u * u) + std::fabs((p.third - 2.0 * p.fourth) * u * u * u) +
        std::fabs(p.fourth * u * u * u * u);
  }
  for (int q = 0; q <= std::max(s.channels, 0); ++q) {
    const double x = q - 0.5, u = q;
    s.edges.push_back(ChannelToEnergy(x));
    const double terms = std::fabs(p.offset) + std::fabs(p.gain * x) + std::fabs(p.second * x * x) +
                         std::fabs(p.third * x * x * x) + std::fabs(p.fourth * x * x * x * x);
    const double edgeTerms = std::fabs(p.offset - 0.5 * p.gain + 0.25 * p.second - 0.125 * p.third + 0.0625 * p.fourth) +
                             std::fabs((p.gain - p.second + 0.75 * p.third - 0.5 * p.fourth) * u) +
                             std::fabs((p.second - 1.5 * p.third + 1.5 * p.fourth) * u * u) +
                             std::fabs((p.third - 2.0 * p.fourth) * u * u * u) + std::fabs(p.fourth * u * u * u * u);
    s.edgeSizes.push_back(std::max(terms, edgeTerms));
  }
  const double quartic = std::exchange(g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm], 0.0);
  for (int k = 0; k < 5; ++k) s.withoutQuartic[static_cast<size_t>(k)] = ChannelToEnergy(std::round((s.channels - 1) * k / 4.0));
  for (int q = 0; q <= std::max(s.channels, 0); ++q) s.edgesWithoutQuartic.push_back(ChannelToEnergy(q - 0.5));
  g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] = quartic;
  s.table = g_PrimaryCalibration.table.count > 0;
  const DeviationPairs& pairs = g_PrimaryCalibration.pairs;
  if (pairs.on > 0) {
    for (int k = 1; k + 1 < pairs.count; ++k) s.pairs.emplace_back(pairs.energies[k], pairs.deviations[k]);
  }
  if (platform::Trimmed(Controls().ControlText(kNeutronBoxId)) != "NA" && g_FileNeutronCounts >= 0.0) {
    s.neutrons = g_FileNeutronCounts;
  }
  const std::string description(g_RecordDescriptions[1], strnlen(g_RecordDescriptions[1], kRecordDescriptionSize));
  s.title = reopened && !platform::StartsWith(g_FileDevicePath, "ORTEC/CHN/") ? platform::Trimmed(description)
                                                                             : TitleText(description);
  // The CHN reader shows the file's detector description as "Info: text;".
  s.instrument = platform::Trimmed(std::string(g_FileInstrumentInfo, strnlen(g_FileInstrumentInfo, kInstrumentInfoSize)));
  for (int k = 0; k < 3; ++k) s.shape[static_cast<size_t>(k)] = g_RecordShapeCoeffs[k];
  if (platform::StartsWith(g_FileDevicePath, "ORTEC/CHN/") && platform::StartsWith(s.instrument, "Info: ") &&
      s.instrument.back() == ';') {
    s.instrument = platform::Trimmed(s.instrument.substr(6, s.instrument.size() - 7));
  }
  return s;
}

// True when every channel shown ends at a higher energy than it starts: a save rebins no other
// onto a plain calibration.
bool ScaleRises() {
  for (int q = 0; q < g_PrimaryChannelCount; ++q) {
    if (!(ChannelToEnergy(q + 0.5) > ChannelToEnergy(q - 0.5))) return false;
  }
  return true;
}

// How closely a layout's numbers keep a value: counts and energies relative to the value (a float
// field keeps about seven digits), times in seconds.
struct Precision {
  double counts = 1e-9;
  double times = 1e-3;
  double energies = 1e-6;
  bool edgeTerms = false;  // the energy's terms may be kept from the channel's lower edge
};

bool Within(double got, double want, double relative) {
  return std::fabs(got - want) <= relative * std::max(std::fabs(want), 1e-3);
}

// A title that stands for none: the placeholder a read shows for a file without one ("No
// Description Provided", "None", nothing), which the writers leave out rather than write as a
// title, and the id the N42 save or batch append gives its measurement, which its reader shows
// in place of a missing title ("Saved1", "Sample2").
bool NoTitle(const std::string& title) {
  if (!HasDescription(title)) return true;
  for (const std::string id : {"Saved", "Sample"}) {
    if (title.rfind(id, 0) == 0 && title.size() > id.size() &&
        title.find_first_not_of("0123456789", id.size()) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// The fields in which `got` differs from `want`, each with what differs.
std::vector<std::pair<hv::Field, std::string>> Differences(const Shown& want, const Shown& got, const Precision& p,
                                                           int records) {
  std::vector<std::pair<hv::Field, std::string>> d;
  auto note = [&d](hv::Field field, const std::string& what) { d.emplace_back(field, what); };
  if (got.records != records) note(hv::kRecords, platform::FormatPrintf("%d records, %d saved", got.records, records));
  if (got.channels != want.channels) {
    note(hv::kChannelCount, platform::FormatPrintf("%d channels, %d saved", got.channels, want.channels));
  } else {
    for (int c = 0; c < want.channels; ++c) {
      const double w = want.counts[static_cast<size_t>(c)], g = got.counts[static_cast<size_t>(c)];
      if (Within(g, w, p.counts)) continue;
      note(hv::kCounts, platform::FormatPrintf("channel %d: %.9g, saved %.9g", c, g, w));
      break;
    }
  }
  if (std::fabs(got.liveTime - want.liveTime) > p.times || std::fabs(got.realTime - want.realTime) > p.times) {
    note(hv::kTimes, platform::FormatPrintf("times %.6g %.6g, saved %.6g %.6g", got.liveTime, got.realTime,
                                             want.liveTime, want.realTime));
  }
  if (got.start != want.start) note(hv::kStart, "start \"" + got.start + "\", saved \"" + want.start + "\"");
  for (size_t k = 0; k < want.energies.size(); ++k) {
    if (Within(got.energies[k], want.energies[k], p.energies)) continue;
    note(hv::kCalibration, platform::FormatPrintf("energy %.6g keV, saved %.6g keV", got.energies[k], want.energies[k]));
    break;
  }
  // A table of energies holds the pairs' correction in its energies.
  bool pairsKept = got.table || got.pairs.size() == want.pairs.size();
  for (size_t k = 0; !got.table && pairsKept && k < want.pairs.size(); ++k) {
    pairsKept = std::fabs(got.pairs[k].first - want.pairs[k].first) < 1e-3 &&
                std::fabs(got.pairs[k].second - want.pairs[k].second) < 1e-3;
  }
  if (!pairsKept) note(hv::kDeviationPairs, platform::FormatPrintf("%zu pairs, %zu saved", got.pairs.size(), want.pairs.size()));
  const bool neutronsKept = got.neutrons.has_value() == want.neutrons.has_value() &&
                            (!want.neutrons || Within(*got.neutrons, *want.neutrons, p.counts));
  if (!neutronsKept) {
    note(hv::kNeutrons, platform::FormatPrintf("neutrons %.9g, saved %.9g", got.neutrons.value_or(-1.0),
                                                want.neutrons.value_or(-1.0)));
  }
  if (got.title != want.title && !(NoTitle(got.title) && NoTitle(want.title))) {
    note(hv::kTitle, "title \"" + got.title + "\", saved \"" + want.title + "\"");
  }
  return d;
}

// ---- What a Messages line excuses ---------------------------------------------------------------
// A save names what it did not keep in one line, "the <layout> layout does not keep a, b and c.":
// each item excuses the one change it states, and only where the reload shows that change.

// True when the lines hold `item` as an item of their list (not merely the start of a longer one).
bool States(const std::string& messages, const std::string& item) {
  for (size_t at = messages.find(item); at != std::string::npos; at = messages.find(item, at + 1)) {
    const std::string_view rest = std::string_view(messages).substr(at + item.size());
    if (rest.rfind(",", 0) == 0 || rest.rfind(".", 0) == 0 || rest.rfind(" and ", 0) == 0) return true;
  }
  return false;
}

bool StatesPart(const std::string& messages, const char* words) { return messages.find(words) != std::string::npos; }

// N of "every digit of N channel value(s) (written rounded to its 4-byte numbers' seven digits)",
// as an item of the lines; 0 where they hold no such item.
long StatedFloatRoundedValues(const std::string& messages) {
  static const std::regex item(
      R"(every digit of (\d+) channel values? \(written rounded to its 4-byte numbers' seven digits\)(,|\.| and ))");
  std::smatch found;
  return std::regex_search(messages, found, item) ? std::stol(found[1].str()) : 0;
}

// An xs:dateTime without its zone, or without its fraction of a second.
std::string WithoutZone(const std::string& start) {
  const size_t t = start.find('T');
  if (t == std::string::npos) return start;
  const size_t zone = start.find_first_of("Z+-", t);
  return zone == std::string::npos ? start : start.substr(0, zone);
}

std::string WithoutFraction(const std::string& start) {
  const size_t point = start.find('.', start.find('T'));
  if (start.find('T') == std::string::npos || point == std::string::npos) return start;
  size_t end = point + 1;
  while (end < start.size() && start[end] >= '0' && start[end] <= '9') ++end;
  return start.substr(0, point) + start.substr(end);
}

// The first `length` characters of `text`, a character of several bytes counted once.
std::string FirstCharacters(std::string text, size_t length) {
  size_t characters = 0, end = 0;
  for (; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == length) break;
  }
  text.resize(end);
  return text;
}

// The titles a layout that states so may write: its line breaks as blanks, cut after its first N
// characters (a batch run's one line names each cut it made, so any of them, or none for a record
// the run did not cut).
std::vector<std::string> TitlesAsStated(std::string title, const std::string& messages) {
  if (StatesPart(messages, "the description's line breaks (written as blanks)")) {
    for (char& ch : title) {
      if (ch == '\r' || ch == '\n') ch = ' ';
    }
  }
  const char* cut = "the description's characters after the first ";
  std::vector<std::string> titles = {TitleText(title)};
  for (size_t at = messages.find(cut); at != std::string::npos; at = messages.find(cut, at + 1)) {
    const size_t length = static_cast<size_t>(std::atoi(messages.c_str() + at + std::strlen(cut)));
    titles.push_back(TitleText(FirstCharacters(platform::Trimmed(title), length)));
  }
  return titles;
}

// The counts of a shown spectrum over energy: each channel's count spread evenly over its own
// energies, as a rebin shares it.  Its channels' energies rise.
class CountsByEnergy {
 public:
  explicit CountsByEnergy(const Shown& s) : edges_(s.edges), counts_(s.counts) {
    sums_.push_back(0.0L);
    for (const double c : counts_) {
      sums_.push_back(sums_.back() + c);
      magnitude_ += std::fabs(c);
    }
  }
  double Total() const { return static_cast<double>(sums_.back()); }
  double Magnitude() const { return magnitude_; }
  // The counts at energies below `e`.
  double Below(double e) const {
    if (edges_.size() < 2 || !(e > edges_.front())) return 0.0;
    if (e >= edges_.back()) return Total();
    const size_t q = ChannelAt(e);
    return static_cast<double>(sums_[q] + static_cast<long double>(counts_[q]) * (e - edges_[q]) / (edges_[q + 1] - edges_[q]));
  }
  // The size of the counts per keV at `e`, 0 outside the spectrum.
  double Density(double e) const {
    if (edges_.size() < 2 || e < edges_.front() || e > edges_.back()) return 0.0;
    const size_t q = std::min(ChannelAt(e), counts_.size() - 1);
    return std::fabs(counts_[q]) / (edges_[q + 1] - edges_[q]);
  }

 private:
  size_t ChannelAt(double e) const {
    return static_cast<size_t>(std::upper_bound(edges_.begin(), edges_.end(), e) - edges_.begin()) - 1;
  }
  std::vector<double> edges_, counts_;
  std::vector<long double> sums_;
  double magnitude_ = 0.0;
};

// The counts and the energy that the lines name as lying `side` ("below", "above") the range a
// rebinned save wrote; nothing when they name none.
std::optional<std::pair<double, double>> StatedOutside(const std::string& messages, const std::string& side) {
  const std::regex item("the (\\S+) counts " + side + " (\\S+) keV, (from|up to) \\S+ keV( on)? \\(outside the range written\\)");
  std::smatch found;
  if (!std::regex_search(messages, found, item)) return std::nullopt;
  return std::pair<double, double>{std::stod(found[1].str()), std::stod(found[2].str())};
}

// True when the lines state that a record of `from` channels was cut to `to` to fit the PCF file
// it was added to.
bool CutToFit(const std::string& messages, int from, int to) {
  return messages.find(platform::FormatPrintf("cut from %d to %d channels to fit the PCF file", from, to)) != std::string::npos;
}

// Every change from `want` to `got` that no Messages line states, each with what changed.
// `ownLines`: the lines are the save's of this record alone (a batch run's one line names what it
// did not keep of any of its records).
std::vector<std::string> Unexcused(const Shown& want, const Shown& got, const Precision& p, int records,
                                   const std::string& messages, bool ownLines = true) {
  std::vector<std::string> d;
  auto says = [&messages](const std::string& item) { return States(messages, item); };
  const bool rebinned = StatesPart(messages, "(the spectrum was rebinned onto a plain calibration");
  if (got.records != records) d.push_back(platform::FormatPrintf("%d records, %d saved", got.records, records));
  long floatRounded = StatedFloatRoundedValues(messages);
  // True when the count `g` shown for `w` is `w` to the layout's digits (or within `slack`), or
  // differs as a line states.
  const auto countKept = [&](double w, double g, double slack) {
    if (Within(g, w, p.counts) || std::fabs(g - w) <= slack) return true;
    if (w < 0.0 && g == 0.0 && says("channel values below 0 (written as 0)")) return true;
    if (w >= -slack && std::fabs(g - w) <= 0.5 + slack && g == std::trunc(g) &&
        says("channel values' fractions (written rounded to whole counts)")) {
      return true;
    }
    if (w > 2147483647.0 && g == 2147483647.0 && says("channel values above 2147483647 (written as 2147483647)")) return true;
    // As the line states: three decimals below 100, two below 1000, one from 1000 on, each
    // within half a unit of the last kept.
    const double half = w > 999.999 ? 0.05 : w > 99.999 ? 0.005 : 0.0005;
    if (std::fabs(g - w) <= half * (1.0 + 1e-9) + slack &&
        says("channel values' digits beyond three decimals below 100, two below 1000 and one from 1000 on (written "
             "rounded)")) {
      return true;
    }
    // A value the 4-byte number holds rounded, as many as the line counts.
    if (floatRounded > 0 && std::fabs(g - w) <= std::fabs(w) * 0x1p-24 + slack) {
      --floatRounded;
      return true;
    }
    return false;
  };
  if (rebinned) {
    // Each channel written holds the counts the shown spectrum had over its energies, each shown
    // channel's count spread evenly over its own; the counts outside the range written are named
    // with their number and where the range ends.
    const CountsByEnergy source(want);
    const double rounding = 1e-12 * source.Magnitude();
    const auto slack = [&](size_t k) {
      return source.Density(got.edges[k]) * p.energies * std::max({std::fabs(got.edges[k]), got.edgeSizes[k], 1e-3});
    };
    for (int c = 0; c < got.channels; ++c) {
      const auto k = static_cast<size_t>(c);
      const double w = source.Below(got.edges[k + 1]) - source.Below(got.edges[k]);
      if (countKept(w, got.counts[k], slack(k) + slack(k + 1) + rounding + 1e-9 * std::fabs(w))) continue;
      d.push_back(platform::FormatPrintf("channel %d (%.10g to %.10g keV): %.10g, the shown spectrum's %.10g there", c,
                                         got.edges[k], got.edges[k + 1], got.counts[k], w));
      break;
    }
    const size_t last = got.edges.empty() ? 0 : got.edges.size() - 1;
    const double low = got.edges.empty() ? 0.0 : got.edges.front(), high = got.edges.empty() ? 0.0 : got.edges.back();
    for (const auto& [side, outside, edge, tolerance] :
         {std::tuple<std::string, double, double, double>{"below", source.Below(low), low, slack(0) + rounding},
          {"above", source.Total() - source.Below(high), high, slack(last) + rounding}}) {
      const std::optional<std::pair<double, double>> named = StatedOutside(messages, side);
      const double edgeSlack = p.energies * std::max(std::fabs(edge), 1e-3) + 1e-9 * std::fabs(edge) + 1e-9;
      const bool namedRightly = named && std::fabs(named->first - outside) <= tolerance + 1e-9 * std::fabs(outside) + 1e-9 &&
                                std::fabs(named->second - edge) <= edgeSlack + p.energies * got.edgeSizes[side == "below" ? 0 : last];
      if (named ? namedRightly : std::fabs(outside) <= tolerance + 1e-9) continue;
      d.push_back(platform::FormatPrintf("%.10g counts %s %.10g keV, the range written, ", outside, side.c_str(), edge) +
                  (named ? platform::FormatPrintf("named as %.10g counts %s %.10g keV", named->first, side.c_str(), named->second)
                         : std::string("not named")));
    }
  } else if (got.channels < want.channels && CutToFit(messages, want.channels, got.channels)) {
    // Cut to the channels of the file it was added to, as the line states: the channels kept
    // keep their counts and energies.
    for (int c = 0; c < got.channels; ++c) {
      const double w = want.counts[static_cast<size_t>(c)], g = got.counts[static_cast<size_t>(c)];
      if (countKept(w, g, 0.0)) continue;
      d.push_back(platform::FormatPrintf("channel %d: %.10g, saved %.10g", c, g, w));
      break;
    }
    for (int k = 0; k <= 4; ++k) {
      const auto q = static_cast<size_t>(std::lround(got.channels * k / 4.0));
      const double slack = p.energies * std::max({std::fabs(want.edges[q]), want.edgeSizes[q], got.edgeSizes[q], 1e-3});
      if (std::fabs(got.edges[q] - want.edges[q]) <= slack) continue;
      // Without its quartic term, as the line states.
      if (States(messages, kQuarticNotKept) && std::fabs(got.edges[q] - want.edgesWithoutQuartic[q]) <= slack) continue;
      d.push_back(platform::FormatPrintf("edge %zu at %.9g keV, saved %.9g keV", q, got.edges[q], want.edges[q]));
      break;
    }
  } else if (got.channels != want.channels) {
    d.push_back(platform::FormatPrintf("%d channels, %d saved", got.channels, want.channels));
  } else {
    for (int c = 0; c < want.channels; ++c) {
      const double w = want.counts[static_cast<size_t>(c)], g = got.counts[static_cast<size_t>(c)];
      if (countKept(w, g, 0.0)) continue;
      d.push_back(platform::FormatPrintf("channel %d: %.10g, saved %.10g", c, g, w));
      break;
    }
  }
  const auto timesNear = [](double g, double w, double tolerance) { return std::fabs(g - w) <= tolerance; };
  const bool timesKept = (timesNear(got.liveTime, want.liveTime, p.times) && timesNear(got.realTime, want.realTime, p.times)) ||
                         (says("live and real times to the millisecond (its 4-byte numbers hold seven digits)") &&
                          got.liveTime == static_cast<float>(want.liveTime) && got.realTime == static_cast<float>(want.realTime)) ||
                         says("the live and real times") ||
                         // CHN's 20 ms ticks in 32 bits end at 42,949,672.94 s.
                         (says("live and real times above 42949672.94 s (written as 42949672.94 s)") &&
                          timesNear(got.liveTime, std::min(want.liveTime, 42949672.94), p.times) &&
                          timesNear(got.realTime, std::min(want.realTime, 42949672.94), p.times));
  if (!timesKept) {
    d.push_back(platform::FormatPrintf("times %.10g %.10g, saved %.10g %.10g", got.liveTime, got.realTime, want.liveTime,
                                       want.realTime));
  }
  std::string start = want.start, shownStart = got.start;
  if (!want.afterLeapSecond.empty() && says(kLeapSecondNotKept)) start = want.afterLeapSecond;
  if (says("the time zone") || StatesPart(messages, "a time zone cut short (")) start = WithoutZone(start);
  if (StatesPart(messages, "the whole time zone (")) {
    start = WithoutZone(start);
    shownStart = WithoutZone(shownStart);
  }
  if (says("the start's fraction of a second")) start = WithoutFraction(start);
  static const std::regex fractionCut(R"(the start's fraction of a second after its first (\d+) digits? \(written cut\))");
  if (std::smatch cut; std::regex_search(messages, cut, fractionCut)) {
    // The fraction's first N digits, without the zeros that then end it.
    const size_t point = start.find('.', start.find('T'));
    if (point != std::string::npos) {
      size_t end = point + 1;
      while (end < start.size() && std::isdigit(static_cast<unsigned char>(start[end]))) ++end;
      start.erase(std::min(point + 1 + std::stoul(cut[1].str()), end), end - std::min(point + 1 + std::stoul(cut[1].str()), end));
      start = WithoutZeroFraction(start);
    }
  }
  // A year the layout cannot hold, written as the line states.
  static const std::regex yearMoved(R"(the start's year (\d+) \(written as (\d+): the layout holds the years)");
  for (auto at = std::sregex_iterator(messages.begin(), messages.end(), yearMoved); at != std::sregex_iterator(); ++at) {
    if (start.rfind((*at)[1].str() + "-", 0) == 0) start = (*at)[2].str() + start.substr((*at)[1].str().size());
  }
  const bool startKept = shownStart == start || got.start == want.start || says("the start date and time") ||
                         (want.start.empty() && says("the absence of a start date (its reader shows the file's own time)"));
  if (!startKept) d.push_back("start \"" + got.start + "\", saved \"" + want.start + "\"");
  // A line names only what the reload shows changed: a zone that comes back was kept.
  if (ownLines && says("the time zone") && got.start == want.start && WithoutZone(want.start) != want.start) {
    d.push_back("the lines name the time zone of \"" + want.start + "\" as not kept, and it came back");
  }

  const bool withoutPairs = says("the deviation pairs (the energy calibration is written without them)");
  const bool withoutHigher = says("the calibration's cubic and quartic terms") ||
                             says("the energy calibration's terms above the quadratic");
  const bool cut = got.channels < want.channels && CutToFit(messages, want.channels, got.channels);
  for (size_t k = 0; k < want.energies.size() && !rebinned && !cut; ++k) {
    // Within the precision of the energy, or of its terms' sizes where 4-byte terms cancel.
    const double terms = p.edgeTerms ? std::max(want.magnitude[k], want.edgeMagnitude[k]) : want.magnitude[k];
    const auto near = [&](double w) {
      return Within(got.energies[k], w, p.energies) || std::fabs(got.energies[k] - w) <= p.energies * terms;
    };
    if (near(want.energies[k])) continue;
    if (withoutPairs && near(withoutHigher ? want.quadratic[k] : want.polynomial[k])) continue;
    if (withoutHigher && want.pairs.empty() && near(want.quadratic[k])) continue;
    // A table whose boundaries fall is refused by its readers, which show the polynomial.
    if (StatesPart(messages, "the energy table, whose boundaries fall at channel") && near(want.polynomial[k])) continue;
    // Without its quartic term the energy is the cubic's, with the pairs' correction of that energy.
    const double withoutQuartic = want.withoutQuartic[k];
    if (says("the energy calibration's quartic term") &&
        std::fabs(got.energies[k] - withoutQuartic) <= p.energies * std::max({std::fabs(withoutQuartic), terms, 1e-3})) {
      continue;
    }
    d.push_back(platform::FormatPrintf("energy %.9g keV, saved %.9g keV", got.energies[k], want.energies[k]));
    break;
  }
  // A table of energies holds the pairs' correction in its energies.
  bool pairsKept = got.table || got.pairs.size() == want.pairs.size();
  for (size_t k = 0; !got.table && pairsKept && k < want.pairs.size(); ++k) {
    pairsKept = Within(got.pairs[k].first, want.pairs[k].first, p.energies) &&
                std::fabs(got.pairs[k].second - want.pairs[k].second) <= 1e-6 * std::max(1.0, std::fabs(want.pairs[k].second));
  }
  if (!pairsKept && !rebinned && !(withoutPairs && got.pairs.empty())) {
    d.push_back(platform::FormatPrintf("%zu pairs, %zu saved", got.pairs.size(), want.pairs.size()));
  }
  const double w = want.neutrons.value_or(-1.0), g = got.neutrons.value_or(-1.0);
  const bool neutronsKept =
      (got.neutrons.has_value() == want.neutrons.has_value() && (!want.neutrons || Within(g, w, p.counts))) ||
      (want.neutrons && !got.neutrons && says("the neutron counts")) ||
      (!want.neutrons && g == 0.0 && says("the absence of neutron data (its neutron count of 0 is no reading)")) ||
      (w > 2147483647.0 && g == 2147483647.0 && says("neutron counts above 2147483647 (written as 2147483647)")) ||
      (g == std::trunc(w) && says("the neutron count's fraction (written cut to a whole count)")) ||
      (g == static_cast<float>(w) && says("every digit of the neutron count (written rounded to its 4-byte number's seven digits)")) ||
      (g == 0.0 && w > 0.0 && w <= 0.2001 && says("neutron counts of 0.2001 or less (written as 0)"));
  if (!neutronsKept) d.push_back(platform::FormatPrintf("neutrons %.10g, saved %.10g", g, w));
  const std::vector<std::string> titles = TitlesAsStated(want.title, messages);
  const bool titleKept = std::find(titles.begin(), titles.end(), got.title) != titles.end() ||
                         (NoTitle(got.title) && NoTitle(want.title)) ||
                         (NoTitle(got.title) && says("the description"));
  if (!titleKept) d.push_back("title \"" + got.title + "\", saved \"" + want.title + "\"");
  // A layout that writes no instrument line shows its reader's own (the kind of file) in its place:
  // the source's is kept, or named, or was none.
  static const std::regex instrumentCut(R"(the instrument line's characters after the first (\d+) \(written cut\))");
  std::smatch instrumentKept;
  const bool instrumentCutAsStated =
      std::regex_search(messages, instrumentKept, instrumentCut) &&
      got.instrument == platform::Trimmed(FirstCharacters(want.instrument, std::stoul(instrumentKept[1].str())));
  // The peak-shape calibration, each term to the layout's digits.
  bool shapeKept = StatesPart(messages, "the peak-shape calibration");
  for (size_t k = 0; k < want.shape.size() && !shapeKept; ++k) {
    if (!Within(got.shape[k], want.shape[k], p.energies)) {
      d.push_back(platform::FormatPrintf("peak-shape term %zu %.9g, saved %.9g", k, got.shape[k], want.shape[k]));
      break;
    }
  }
  if (!want.instrument.empty() && got.instrument != want.instrument && !says("the instrument line") && !instrumentCutAsStated) {
    d.push_back("instrument line \"" + got.instrument + "\", saved \"" + want.instrument + "\"");
  }
  return d;
}

// ---- The layouts of File > Save --------------------------------------------------------------------

struct Layout {
  const char* name;
  int code;
  const char* extension;
  Precision precision;
};

// CHN keeps times in 20 ms steps and its calibration as floats; PCF its times and calibration as
// floats (its counts too, which its saves state), a whole range's terms from the channel's lower edge.
const Layout kLayouts[] = {
    {"CHN", kSaveChn, ".chn", {1e-9, 0.02, 1e-6}},
    {"SPE", kSaveSpe, ".spe", {}},
    {"PCF", kSavePcf, ".pcf", {1e-9, 1e-3, 1e-6, true}},
    {"N42", kSaveN42, ".n42", {}},
    {"SPC", kSaveSpc, ".spc", {}},
    {"Text", kSaveText, ".txt", {}},
    {"CSV", kSaveCsv, ".csv", {}},
};

class SaveReloadSource : public KitChnLoad {
  // The kit reads the CHN files, as in the program.
 protected:
  void SetUp() override {
    KitChnLoad::SetUp();
    WritersUpcallTable().askPcfTitle = [] { return true; };
  }
  // Opens `path` as File > Open does; the zone an earlier read kept is the earlier file's.
  void Open(const std::string& path) {
    g_ReadStartZone = {};
    Load(path);
  }
  // Writes `hard` as an N42 file, opens it, saves the record shown (the second of several) in
  // `layout`, opens that file and reports every change no Messages line of the save states.
  void SaveAndReopen(const hv::Case& hard, const Layout& layout) {
    const std::string source = files_ / "source.n42";
    ASSERT_TRUE(WriteSource(hard, source, instrument_));
    Open(source);
    ASSERT_EQ(g_SpectrumLoaded, 1) << (host_->Boxes().empty() ? "no box" : host_->Boxes().back().text);
    // A file of several records is saved from a later record: the one shown is the one saved.
    if (hard.records.size() > 1) ReadNextRecord();
    const Shown saved = Displayed();
    AnswerSaveQuestion(layout.code, saved);
    const std::string path = files_ / (std::string("saved") + layout.extension);
    platform::DeleteFile(path);  // a case that failed before its end may have left it
    host_->QueueSaveFile(path);
    const size_t linesBefore = host_->Lines().size();
    SaveSpectrumAs(layout.code);
    const std::string messages = LinesSince(linesBefore);
    // A rebin of energies that turn back is refused with the reason, and nothing is written.
    if (!platform::FileExists(path) && !host_->Boxes().empty() &&
        host_->Boxes().back().text.find("cannot be rebinned onto a plain calibration") != std::string::npos) {
      EXPECT_FALSE(ScaleRises());
      return;
    }
    // A rebin whose range holds none of the spectrum's energies is refused with both ranges.
    if (!platform::FileExists(path) && !host_->Boxes().empty()) {
      const std::string& box = host_->Boxes().back().text;
      static const std::regex outside(R"(lie wholly outside the range its rebinned calibration holds \(from (\S+) to (\S+) keV\))");
      std::smatch range;
      if (std::regex_search(box, range, outside)) {
        EXPECT_TRUE(saved.edges.back() <= std::stod(range[1].str()) || saved.edges.front() >= std::stod(range[2].str())) << box;
        return;
      }
      if (box.find("lie wholly below 0 keV, where its rebinned calibration starts") != std::string::npos) {
        EXPECT_LE(saved.edges.back(), 0.0) << box;
        return;
      }
    }
    ASSERT_TRUE(platform::FileExists(path)) << messages;

    const size_t boxesBefore = host_->Boxes().size();
    g_SpectrumLoaded = 0;  // a file the program refuses leaves the source on display
    Open(path);
    ASSERT_EQ(g_SpectrumLoaded, 1) << "the saved file does not open: "
                                   << (host_->Boxes().size() > boxesBefore ? host_->Boxes().back().text : "no box");
    for (const std::string& what : Unexcused(saved, Displayed(true), layout.precision, 1, messages)) {
      ADD_FAILURE() << what << ", and no Messages line states that change:\n" << messages;
    }
    platform::DeleteFile(path);
  }
  // Saves the record shown of the "Plain" case in `layout` as a new file, then adds the record
  // shown of `hard` to it with File > Save and reports every change of the added record no
  // Messages line of the save states.
  void AppendAndReopen(const hv::Case& hard, const Layout& layout) {
    const std::string path = files_ / (std::string("appended") + layout.extension);
    platform::DeleteFile(path);
    AppUpcallTable().runPromptDialog = [](PromptDialog) { return platform::IDOK; };
    ASSERT_TRUE(WriteSource(*FindCase("Plain"), files_ / "first.n42"));
    Open(files_ / "first.n42");
    host_->QueueSaveFile(path);
    SaveSpectrumAs(layout.code);
    ASSERT_TRUE(platform::FileExists(path));
  
    ASSERT_TRUE(WriteSource(hard, files_ / "source.n42", instrument_));
    Open(files_ / "source.n42");
    if (hard.records.size() > 1) ReadNextRecord();
    const Shown saved = Displayed();
    AnswerSaveQuestion(layout.code, saved);
    // "Add to the file" at the question an existing file asks.
    AppUpcallTable().runPromptDialog = [](PromptDialog dialog) {
      if (dialog == PromptDialog::SpecialMessage) g_SpecialMessageAnswer = 2;
      return platform::IDOK;
    };
    host_->QueueSaveFile(path);
    const size_t linesBefore = host_->Lines().size();
    const size_t boxesBefore = host_->Boxes().size();
    SaveSpectrumAs(layout.code);
    const std::string messages = LinesSince(linesBefore);
    // A rebin of energies that turn back is refused with the reason, and nothing is added.
    if (host_->Boxes().size() > boxesBefore &&
        host_->Boxes().back().text.find("cannot be rebinned onto a plain calibration") != std::string::npos) {
      EXPECT_FALSE(ScaleRises());
      return;
    }
    // The PCF file holds one list of deviation pairs for all its spectra: other pairs are refused.
    if (layout.code == kSavePcf && saved.pairs != std::vector<std::pair<double, double>>{} &&
        StatesPart(messages, "INFO> Spectrum Not Saved.")) {
      ASSERT_GT(host_->Boxes().size(), boxesBefore);
      EXPECT_NE(host_->Boxes().back().text.find("Its deviation pairs are not those of the file"), std::string::npos);
      return;
    }
    // A PCF spectrum wider than the file's is cut to its width after a box that says so (other
    // boxes may follow it).
    const bool cut = layout.code == kSavePcf &&
                     std::any_of(host_->Boxes().begin() + static_cast<std::ptrdiff_t>(boxesBefore), host_->Boxes().end(),
                                 [](const auto& box) { return box.text.find("Data will be truncated") != std::string::npos; });
    g_SpectrumLoaded = 0;  // a file the program refuses leaves the source on display
    Open(path);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_EQ(g_ShownRecordCount, 2) << messages;
    ReadNextRecord();
    Shown got = Displayed(true);
    if (cut) {
      ASSERT_LT(got.channels, saved.channels);
      return;
    }
    for (const std::string& what : Unexcused(saved, got, layout.precision, 2, messages)) {
      ADD_FAILURE() << what << ", and no Messages line states that change:\n" << messages;
    }
  }
  // "Yes" to the question File > Save asks before it writes the spectrum shown (`saved`) in the
  // layout `code`: rebin a calibration the layout cannot carry (CHN and SPC keep no pairs, no layout
  // but SPE and N42 a table), or cut a calibration's cubic and quartic terms (CHN).  A scale that
  // turns back is refused before the question.
  void AnswerSaveQuestion(int code, const Shown& saved) {
    const bool rebinned = saved.table || (!saved.pairs.empty() && (code == kSaveChn || code == kSaveSpc));
    if (rebinned && (code == kSaveChn || code == kSaveSpc || code == kSavePcf) && !ScaleRises()) return;
    const bool higherTerms = g_PrimaryCalibration.coeffs[EnergyCalibration::kCubicTerm] != 0.0 ||
                             g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] != 0.0;
    if ((rebinned && (code == kSaveChn || code == kSaveSpc || code == kSavePcf)) ||
        (code == kSaveChn && saved.pairs.empty() && !saved.table && higherTerms)) {
      host_->QueueAnswer(platform::IDOK);
    }
  }
  // The Messages lines posted since `from`, in one text.
  std::string LinesSince(size_t from) {
    std::string text;
    for (size_t k = from; k < host_->Lines().size(); ++k) text += host_->Lines()[k] + "\n";
    return text;
  }
  Instrument instrument_;  // the instrument the sources name
};

class SaveReload : public SaveReloadSource, public ::testing::WithParamInterface<std::tuple<std::string, Layout>> {};

TEST_P(SaveReload, ReadsBackEveryFieldOrTheSaveNamesIt) {
  const auto& [caseName, layout] = GetParam();
  SaveAndReopen(*FindCase(caseName), layout);
}

// File > Save adding a record to a file of the layout (SPE, PCF, N42): the record added reads back
// as the one shown, or the save names the change, after a first record saved as a new file.
class SaveReloadAppend : public SaveReload {};

TEST_P(SaveReloadAppend, TheAddedRecordReadsBackOrTheSaveNamesIt) {
  const auto& [caseName, layout] = GetParam();
  AppendAndReopen(*FindCase(caseName), layout);
}

// A CHN file's description is shown under the ORTEC readers' "Description: " label; a save in
// another layout writes the description alone, so the label does not become part of the title.
TEST_F(SaveReloadSource, TheOrtecDescriptionLabelStaysOutOfTheSavedTitle) {
  ASSERT_TRUE(WriteSource(*FindCase("Plain"), files_ / "source.n42"));
  Open(files_ / "source.n42");
  const std::string chn = files_ / "labelled.chn";
  host_->QueueSaveFile(chn);
  SaveSpectrumAs(kSaveChn);
  auto description = [] { return std::string(g_RecordDescriptions[1], strnlen(g_RecordDescriptions[1], kRecordDescriptionSize)); };
  for (const Layout& layout : kLayouts) {
    if (layout.code != kSaveN42 && layout.code != kSaveSpe && layout.code != kSavePcf) continue;
    SCOPED_TRACE(layout.name);
    Open(chn);
    ASSERT_EQ(description(), std::string(kOrtecDescriptionLabel) + "Hard values");
    const std::string path = files_ / (std::string("relabelled") + layout.extension);
    host_->QueueSaveFile(path);
    SaveSpectrumAs(layout.code);
    Open(path);
    EXPECT_EQ(platform::Trimmed(description()), "Hard values");
  }
}

// Instruments whose names hold what files quote, characters of several bytes, and more than the
// CHN field's 63 bytes, cut there inside a character.
const Instrument kInstruments[] = {
    {"Maker and Sons", "Model \xE2\x98\xA2 7, \"portable\" <a & b>", "NaI"},
    {"Detectors of the North", "Q" + std::string(48, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9", "HPGe"},
};

// The instrument line the source shows (maker, model, detector kind) reads back in every File >
// Save layout, or the save names it.
TEST_F(SaveReloadSource, EveryLayoutKeepsTheInstrumentLineOrNamesIt) {
  for (const Instrument& instrument : kInstruments) {
    instrument_ = instrument;
    for (const Layout& layout : kLayouts) {
      SCOPED_TRACE(std::string(layout.name) + " of " + instrument.model);
      SaveAndReopen(*FindCase("Plain"), layout);
      ReleaseKitFiles();  // the CHN file the save opened
      ASSERT_TRUE(WriteSource(*FindCase("Plain"), files_ / "shown.n42", instrument));
      Open(files_ / "shown.n42");
      EXPECT_NE(Displayed().instrument.find(instrument.maker), std::string::npos) << "the source does not show its maker: " << Displayed().instrument;
    }
  }
}

// What a hard-value record should show, to check that the source brings every hard value to the
// display (else the rows above would test less than they claim).
Shown Expected(const hv::Record& r, int records) {
  Shown s;
  s.records = records;
  s.channels = static_cast<int>(r.counts.size());
  s.counts = r.counts;
  s.liveTime = r.liveTime;
  s.realTime = r.realTime;
  s.start = hv::IsoDateTime(r.start);
  for (int k = 0; k < 5; ++k) {
    const double x = std::round((s.channels - 1) * k / 4.0);
    const auto c = static_cast<size_t>(x);
    s.energies[static_cast<size_t>(k)] =
        r.energyBoundaries.empty() ? hv::Energy(r, x) : (r.energyBoundaries[c] + r.energyBoundaries[c + 1]) / 2.0;
  }
  s.table = !r.energyBoundaries.empty();
  for (const hv::DeviationPair& pair : r.deviationPairs) s.pairs.emplace_back(pair.energy, pair.deviation);
  s.neutrons = r.neutrons;
  s.title = r.title;
  return s;
}

TEST_F(SaveReloadSource, ShowsEveryHardValue) {
  for (const hv::Case& hard : AllCases()) {
    SCOPED_TRACE(hard.name);
    const std::string source = files_ / "source.n42";
    ASSERT_TRUE(WriteSource(hard, source));
    Open(source);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    if (hard.records.size() > 1) ReadNextRecord();
    const hv::Record& shown = hard.records[hard.records.size() > 1 ? 1 : 0];
    Shown displayed = Displayed();
    if (!displayed.table) displayed.energies = displayed.polynomial;  // the expected energies leave the pairs out
    for (const auto& [field, what] : Differences(Expected(shown, static_cast<int>(hard.records.size())), displayed,
                                                 Precision{}, static_cast<int>(hard.records.size()))) {
      ADD_FAILURE() << what;
    }
  }
}

// ---- The real samples --------------------------------------------------------------------------------

// Every real instrument file of tests/fixtures that the program shows as a spectrum.
const std::vector<std::string> kSamples(std::begin(kRealSpectrumSamples), std::end(kRealSpectrumSamples));

class SampleSource : public SaveReloadSource {
 protected:
  void SetUp() override {
    SaveReloadSource::SetUp();
    ASSERT_TRUE(UseBuiltMorvilLibrary(MORVIL_LIBRARY_PATH, morvil_));
  }
  void TearDown() override {
    PutBackMorvilBinding(std::move(morvil_));
    SaveReloadSource::TearDown();
  }
  // The copy of the sample `sample` of tests/fixtures in the scratch folder.
  std::string SampleCopy(const std::string& sample) { return files_ / sample.substr(sample.find('/') + 1); }
  // Opens the sample `sample` of tests/fixtures from a copy in the scratch folder.
  void OpenSample(const std::string& sample) {
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/" + sample, bytes));
    ASSERT_TRUE(platform::WriteWholeFile(SampleCopy(sample), bytes));
    Open(SampleCopy(sample));
  }
  std::unique_ptr<MorvilBinding> morvil_;
};

// ---- The outputs of the batch processor ----------------------------------------------------------

// A convert writes each record of the input into a file of its own; an append writes every record
// into one file.  `type` is the page's choice of layout.
struct BatchOutput {
  const char* name;
  bool append;
  int type;
  const char* extension;
  Precision precision;
};

const BatchOutput kBatchOutputs[] = {
    {"ConvertSPE", false, 0, ".SPE", {}},
    {"ConvertPCF", false, 1, ".PCF", {1e-9, 1e-3, 1e-6, true}},
    {"ConvertText", false, 2, ".TXT", {}},
    {"ConvertCSV", false, 3, ".CSV", {}},
    {"ConvertCHN", false, 4, ".CHN", {1e-9, 0.02, 1e-6}},
    {"AppendN42", true, 0, ".N42", {}},
    {"AppendSPE", true, 1, ".SPE", {}},
    {"AppendPCF", true, 2, ".PCF", {1e-9, 1e-3, 1e-6, true}},
};

class BatchReload : public SampleSource,
                    public ::testing::WithParamInterface<std::tuple<std::string, BatchOutput>> {
 protected:
  void SetUp() override {
    SampleSource::SetUp();
    // The page's choices, and "Yes" to every question the run asks.
    WritersUpcallTable().runBatchDialog = [this] { choose_(); };
    AppUpcallTable().runPromptDialog = [](PromptDialog dialog) {
      if (dialog == PromptDialog::SpecialMessage) g_SpecialMessageAnswer = 1;
      return platform::IDOK;
    };
  }
  void TearDown() override {
    ResetWriterStores();
    SampleSource::TearDown();
  }
  // Every record of `source` into `out` as `output` says; the Messages lines the run posted.
  std::string Run(const std::string& source, const BatchOutput& output, const std::string& out) {
    choose_ = [&] {
      if (output.append) {
        g_BatchOperation = 2;
        g_BatchAppendChoice = output.type;
        g_BatchAppendPath = out + "/all" + output.extension;
        g_BatchAppendName = std::string("all") + output.extension;
      } else {
        g_BatchOperation = 3;
        g_BatchConvertType = output.type;
        g_BatchLastFolder = out + "/";
        g_BatchUseSameName = 0;
        g_BatchConvertName = std::string("Run") + output.extension;
      }
    };
    const size_t from = host_->Lines().size();
    g_BatchFileCount = 1;
    g_BatchFiles[0] = source;
    RunBatchOperation();
    return LinesSince(from);
  }

  // Runs the open file `source` through `output` and reads back every record written.
  void CheckEveryRecord(const std::string& source, const BatchOutput& output) {
    ASSERT_EQ(g_SpectrumLoaded, 1) << (host_->Boxes().empty() ? "no box" : host_->Boxes().back().text);
    const int records = std::max(g_ShownRecordCount, 1);
    // A CHN output of a calibration it cannot carry (in any record the run reaches: it stops at a
    // table) is written after one question.
    bool tableMet = false, cannotCarry = false;
    std::vector<Shown> shown;
    for (int r = 1; r <= records; ++r) {
      if (r > 1) ReadNextRecord();
      shown.push_back(Displayed());
      tableMet = tableMet || shown.back().table;
      cannotCarry = cannotCarry || (!tableMet && (!shown.back().pairs.empty() ||
                                                  g_PrimaryCalibration.coeffs[EnergyCalibration::kCubicTerm] != 0.0 ||
                                                  g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] != 0.0));
    }
    if (!output.append && output.type == 4 && cannotCarry) host_->QueueAnswer(platform::IDOK);
    platform::testing::ScratchFolder out;
    const size_t boxesBefore = host_->Boxes().size();
    const std::string messages = Run(source, output, out.Path());
    std::string boxes;
    for (size_t k = boxesBefore; k < host_->Boxes().size(); ++k) boxes += host_->Boxes()[k].text + "\n";
    std::vector<std::string> written;
    for (const std::string& name : platform::ListFolder(out.Path())) written.push_back(out / name);
    std::sort(written.begin(), written.end());
    // A run refuses, with its reason, what its outputs cannot hold, and writes nothing: a PCF file
    // holds one list of deviation pairs for all its records, and no output but N42 a table of energies.
    const std::string& refusal = boxes;
    if (written.empty() && refusal.find("other deviation pairs than the PCF file") != std::string::npos) {
      EXPECT_EQ(output.name, std::string("AppendPCF"));
      EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.pairs != shown.front().pairs; }));
      return;
    }
    // A table stops the run at its record; the records before it are written.
    int kept = records;
    if (refusal.find("boundary energy calibrations") != std::string::npos ||
        refusal.find("exact energy calibration parameters") != std::string::npos) {
      EXPECT_NE(output.name, std::string("AppendN42"));
      kept = static_cast<int>(std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.table; }) - shown.begin());
      ASSERT_LT(kept, records) << "refused without a table";
      if (kept == 0) {
        EXPECT_TRUE(written.empty());
        return;
      }
    }
    ASSERT_EQ(written.size(), output.append ? 1u : static_cast<size_t>(kept)) << messages << boxes;

    bool zoneLost = false;
    for (int r = 1; r <= kept; ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      if (output.append) {
        if (r == 1) g_SpectrumLoaded = 0;  // a file the program refuses leaves the source on display
        if (r == 1) Open(written[0]);
        if (r > 1) ReadNextRecord();
      } else {
        g_SpectrumLoaded = 0;
        Open(written[static_cast<size_t>(r - 1)]);
      }
      ASSERT_EQ(g_SpectrumLoaded, 1) << "the written file does not open";
      const Shown& want = shown[static_cast<size_t>(r - 1)];
      const Shown got = Displayed(true);
      zoneLost = zoneLost || (WithoutZone(want.start) != want.start && WithoutZone(got.start) == got.start);
      for (const std::string& what : Unexcused(want, got, output.precision, output.append ? kept : 1, messages, false)) {
        ADD_FAILURE() << what << ", and no Messages line of the run states that change:\n" << messages;
      }
    }
    // The run's line names only what the reload shows changed: a zone every record kept was kept.
    if (States(messages, "the time zone") && !zoneLost) {
      ADD_FAILURE() << "the run's line names the time zone as not kept, and every record's came back:\n" << messages;
    }
  }

  std::function<void()> choose_;
};

// Each record the batch wrote reads back as the source shows it, or the run's Messages lines state
// the change.
TEST_P(BatchReload, ReadsBackEveryRecordOrTheRunNamesTheField) {
  const auto& [caseName, output] = GetParam();
  const std::string source = files_ / "source.n42";
  ASSERT_TRUE(WriteSource(*FindCase(caseName), source));
  Open(source);
  CheckEveryRecord(source, output);
}

// The instrument line of the input reads back in every batch output, or the run names it.
TEST_F(BatchReload, EveryOutputKeepsTheInstrumentLineOrNamesIt) {
  for (const Instrument& instrument : kInstruments) {
    for (const BatchOutput& output : kBatchOutputs) {
      SCOPED_TRACE(std::string(output.name) + " of " + instrument.model);
      const std::string source = files_ / "source.n42";
      ASSERT_TRUE(WriteSource(*FindCase("Plain"), source, instrument));
      Open(source);
      CheckEveryRecord(source, output);
      ReleaseKitFiles();
    }
  }
}

// A record File > Save N42 adds to a file a batch Append N42 run wrote keeps its title, or the save
// names it: that file is a portal's, whose reader titles each record by its measurement.
TEST_F(BatchReload, ARecordSavedIntoABatchN42FileKeepsItsTitleOrTheSaveNamesIt) {
  ASSERT_TRUE(WriteSource(*FindCase("Plain"), files_ / "first.n42"));
  Open(files_ / "first.n42");
  platform::testing::ScratchFolder out;
  const BatchOutput& appendN42 = kBatchOutputs[5];
  ASSERT_EQ(std::string(appendN42.name), "AppendN42");
  Run(files_ / "first.n42", appendN42, out.Path());
  const std::string path = out / "all.N42";
  ASSERT_TRUE(platform::FileExists(path));

  ASSERT_TRUE(WriteSource(*FindCase("Plain"), files_ / "source.n42"));
  Open(files_ / "source.n42");
  const Shown saved = Displayed();
  ASSERT_FALSE(NoTitle(saved.title));
  AppUpcallTable().runPromptDialog = [](PromptDialog dialog) {
    if (dialog == PromptDialog::SpecialMessage) g_SpecialMessageAnswer = 2;  // add to the file
    return platform::IDOK;
  };
  host_->QueueSaveFile(path);
  const size_t before = host_->Lines().size();
  SaveSpectrumAs(kSaveN42);
  const std::string messages = LinesSince(before);
  Open(path);
  ASSERT_EQ(g_ShownRecordCount, 2) << messages;
  ReadNextRecord();
  for (const std::string& what : Unexcused(saved, Displayed(true), Precision{}, 2, messages)) {
    ADD_FAILURE() << what << ", and no Messages line states that change:\n" << messages;
  }
}

class SampleBatchReload : public BatchReload {};

// The same for every real sample: each record of a real file through each batch output.
TEST_P(SampleBatchReload, ReadsBackEveryRecordOrTheRunNamesTheField) {
  OpenSample(std::get<0>(GetParam()));
  CheckEveryRecord(SampleCopy(std::get<0>(GetParam())), std::get<1>(GetParam()));
}

// The real samples the program shows no spectrum of, each with the box that says why: the portal
// alarm and neutron files hold no spectrum, and the IEC text records lack the marker line that
// starts the counts (neither the A004 reader nor the conversion library reads them).
TEST_F(SampleSource, SamplesWithoutASpectrumSaySo) {
  const std::pair<const char*, const char*> samples[] = {
      {"iec/hpge_dummy_test_01.iec", "Sorry!  Could not read file:  hpge_dummy_test_01.iec"},
      {"iec/hpge_dummy_test_02a.iec", "Sorry!  Could not read file:  hpge_dummy_test_02a.iec"},
      {"iec/hpge_dummy_test_03.iec", "Sorry!  Could not read file:  hpge_dummy_test_03.iec"},
      {"n42-2011/Alarm.xml", "No spectra data found in this file!"},
      {"n42-2011/Neutron.xml", "No Spectra Found in file \"Neutron.xml\""},
  };
  for (const auto& [sample, box] : samples) {
    SCOPED_TRACE(sample);
    OpenSample(sample);
    EXPECT_EQ(g_SpectrumLoaded, 0);
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().text.rfind(box, 0), 0u) << host_->Boxes().back().text;
  }
}

class SampleReload : public SampleSource, public ::testing::WithParamInterface<std::tuple<std::string, Layout>> {};

// A real file opened and saved in each layout reads back as it was shown, or the save names the
// field.  The user answers Yes to the questions the save asks: rebin a calibration of pairs or a
// table, cut a calibration's higher terms, and the PCF title the dialog proposes.
TEST_P(SampleReload, ReadsBackEveryFieldOrTheSaveNamesIt) {
  const auto& [sample, layout] = GetParam();
  OpenSample(sample);
  ASSERT_EQ(g_SpectrumLoaded, 1) << (host_->Boxes().empty() ? "no box" : host_->Boxes().back().text);
  Shown saved = Displayed();
  AnswerSaveQuestion(layout.code, saved);
  const std::string path = files_ / (std::string("saved") + layout.extension);
  host_->QueueSaveFile(path);
  const size_t linesBefore = host_->Lines().size();
  SaveSpectrumAs(layout.code);
  const std::string messages = LinesSince(linesBefore);
  ASSERT_TRUE(platform::FileExists(path)) << messages;
  // The PCF file is titled as the user confirmed in its title dialog.
  if (layout.code == kSavePcf) saved.title = TitleText(g_PcfTitle);
  const size_t boxesBefore = host_->Boxes().size();
  Open(path);
  ASSERT_EQ(g_SpectrumLoaded, 1) << "the saved file does not open: "
                                 << (host_->Boxes().size() > boxesBefore ? host_->Boxes().back().text : "no box");
  for (const std::string& what : Unexcused(saved, Displayed(true), layout.precision, 1, messages)) {
    ADD_FAILURE() << what << ", and no Messages line states that change:\n" << messages;
  }
}

std::string SampleTestName(const std::string& sample) {
  std::string name;
  for (const char c : sample) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleReload, ::testing::Combine(::testing::ValuesIn(kSamples), ::testing::ValuesIn(kLayouts)),
                         [](const ::testing::TestParamInfo<SampleReload::ParamType>& info) {
                           return SampleTestName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const hv::Case& c : AllCases()) names.push_back(c.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(HardValues, SaveReload, ::testing::Combine(::testing::ValuesIn(CaseNames()), ::testing::ValuesIn(kLayouts)),
                         [](const ::testing::TestParamInfo<SaveReload::ParamType>& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

std::vector<Layout> AppendLayouts() {
  std::vector<Layout> layouts;
  for (const Layout& layout : kLayouts) {
    if (layout.code == kSaveSpe || layout.code == kSavePcf || layout.code == kSaveN42) layouts.push_back(layout);
  }
  return layouts;
}

INSTANTIATE_TEST_SUITE_P(HardValues, SaveReloadAppend,
                         ::testing::Combine(::testing::ValuesIn(CaseNames()), ::testing::ValuesIn(AppendLayouts())),
                         [](const ::testing::TestParamInfo<SaveReloadAppend::ParamType>& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Samples, SampleBatchReload,
                         ::testing::Combine(::testing::ValuesIn(kSamples), ::testing::ValuesIn(kBatchOutputs)),
                         [](const ::testing::TestParamInfo<SampleBatchReload::ParamType>& info) {
                           return SampleTestName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(HardValues, BatchReload,
                         ::testing::Combine(::testing::ValuesIn(CaseNames()), ::testing::ValuesIn(kBatchOutputs)),
                         [](const ::testing::TestParamInfo<BatchReload::ParamType>& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });


// ---- The round trip over each field's whole domain ------------------------------------------------
// The rows above hold values chosen by hand; these properties draw every field of a spectrum from
// its whole domain and ask the same of every File > Save layout and every batch output.  A case a
// property finds is shrunk to its smallest form; such a case joins the rows above.

// The texts titles are drawn from: ASCII, 2-, 3- and 4-byte UTF-8, and what files quote or break.
const std::vector<std::string> kTitlePieces = {"a",  "Zy9", " ",  "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                               "\"", ",",   "<",  "&",        "\t",           "\n",
                                               "\r\n", "'", ";"};

std::string DrawTitle() {
  // Lengths around each layout's cut (CHN 63, PCF 59 and 60, SPE 255) and short ones.
  const int length = *rc::gen::oneOf(rc::gen::inRange(0, 12), rc::gen::inRange(55, 68), rc::gen::inRange(250, 262));
  std::string title;
  while (static_cast<int>(title.size()) < length) title += kTitlePieces[*rc::gen::inRange<size_t>(0, kTitlePieces.size())];
  return title;
}

// An instrument's maker, model and detector kind: any of them left as the writer writes it
// ("unknown"), short or around the CHN field's 63 bytes.
Instrument DrawInstrument() {
  const auto name = [] {
    std::string text;
    const int length = *rc::gen::oneOf(rc::gen::just(0), rc::gen::inRange(1, 12), rc::gen::inRange(28, 40));
    while (static_cast<int>(text.size()) < length) text += kTitlePieces[*rc::gen::inRange<size_t>(0, kTitlePieces.size())];
    return text;
  };
  Instrument instrument;
  instrument.maker = name();
  instrument.model = name();
  instrument.kind = *rc::gen::element<std::string>("", "NaI", "HPGe", "CZT", "LaBr3", "NaI 3x3 <probe> & tube");
  return instrument;
}

std::string Described(const Instrument& instrument) {
  return "instrument: maker \"" + instrument.maker + "\", model \"" + instrument.model + "\", kind \"" + instrument.kind + "\"\n";
}

// A count from the values a writer most easily gets wrong.
double DrawCount() {
  switch (*rc::gen::inRange(0, 6)) {
    case 0: return *rc::gen::inRange(0, 100000);
    case 1: return *rc::gen::inRange(0, 1 << 20) / 1024.0;                 // binary fractions
    case 2: return *rc::gen::inRange(-99999999, 99999999) / 1e4;             // decimals, negatives
    case 3: return *rc::gen::element(16777217.0, 2147483648.0, 9007199254740993.0, 1e-7, 0.0);
    case 4: return *rc::gen::inRange(0, 1000000000) * 1.0;
    default: return *rc::gen::inRange(1, 1000000) * 1e-6;
  }
}

hv::Start DrawStart() {
  if (*rc::gen::inRange(0, 8) == 0) return {};
  // Mostly the two centuries every layout holds, now and then their boundaries and the years
  // beyond them.
  const int year = *rc::gen::weightedOneOf<int>({{8, rc::gen::inRange(1900, 2100)},
                                                 {1, rc::gen::element(1899, 1900, 1999, 2000, 2099, 2100)},
                                                 {1, rc::gen::inRange(1800, 2200)}});
  const int month = *rc::gen::inRange(1, 13);
  const int days[] = {31, (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int day = *rc::gen::inRange(1, days[month - 1] + 1);
  hv::Start start;
  start.date = platform::FormatPrintf("%04d-%02d-%02d", year, month, day);
  start.time = platform::FormatPrintf("%02d:%02d:%02d", *rc::gen::inRange(0, 24), *rc::gen::inRange(0, 60),
                                      *rc::gen::inRange(0, 60));
  if (*rc::gen::inRange(0, 12) == 0) start.time = "23:59:60";  // a leap second
  if (const int digits = *rc::gen::inRange(0, 7); digits > 0) {
    std::string fraction = std::to_string(*rc::gen::inRange(1, 1000000) + 1000000).substr(1, static_cast<size_t>(digits));
    start.time += "." + fraction;
  }
  switch (*rc::gen::inRange(0, 3)) {
    case 0: break;
    case 1: start.zone = "Z"; break;
    default: {
      const int minutes = *rc::gen::inRange(-12 * 4, 14 * 4 + 1) * 15;
      start.zone = platform::FormatPrintf("%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::abs(minutes) % 60);
    }
  }
  return start;
}

double DrawSeconds() {
  switch (*rc::gen::inRange(0, 4)) {
    case 0: return 0.0;
    case 1: return *rc::gen::inRange(1, 10000000) / 1000.0;
    case 2: return *rc::gen::inRange(0, 1000000000) * 1.0;
    default: return *rc::gen::inRange(1, 1000000) / 64.0;
  }
}

// `table`: the record's energies are a table of channel boundaries in place of its polynomial.
hv::Record DrawRecord(int channels, bool table) {
  hv::Record r;
  r.title = DrawTitle();
  // Counts: a smooth spectrum, some channels of it drawn from every kind of value.
  const double level = *rc::gen::inRange(0, 5000);
  for (int c = 0; c < channels; ++c) r.counts.push_back(std::round(level * std::exp(-c / (channels / 3.0 + 1.0))));
  for (int k = *rc::gen::inRange(0, 6); k > 0; --k) r.counts[*rc::gen::inRange(0, channels)] = DrawCount();
  r.liveTime = DrawSeconds();
  r.realTime = *rc::gen::inRange(0, 4) == 0 ? DrawSeconds() : r.liveTime + DrawSeconds();
  // A rising calibration: 0.01 to 100 keV per channel, an offset of either sign, higher terms.
  const double gain = *rc::gen::inRange(1, 10001) / 100.0;
  r.calibration = {*rc::gen::inRange(-100000, 100001) / 100.0, gain, 0.0, 0.0, 0.0};
  if (*rc::gen::inRange(0, 3) == 0) r.calibration[2] = *rc::gen::inRange(0, 1001) * gain * 1e-7;
  if (*rc::gen::inRange(0, 6) == 0) r.calibration[3] = *rc::gen::inRange(0, 1001) * gain * 1e-12;
  if (*rc::gen::inRange(0, 8) == 0) r.calibration[4] = *rc::gen::inRange(0, 1001) * gain * 1e-16;
  const double top = hv::Energy(r, channels);
  if (table) {
    r.calibration = {0.0, 1.0, 0.0, 0.0, 0.0};
    double edge = *rc::gen::inRange(-1000, 1001) / 10.0;
    for (int c = 0; c <= channels; ++c, edge += gain * *rc::gen::inRange(80, 121) / 100.0) {
      r.energyBoundaries.push_back(edge);
    }
    // Now and then a table that stays flat or steps back at one channel.
    if (*rc::gen::inRange(0, 8) == 0) {
      const auto c = static_cast<size_t>(*rc::gen::inRange(1, channels + 1));
      r.energyBoundaries[c] = r.energyBoundaries[c - 1] - gain * *rc::gen::inRange(0, 3) / 2.0;
    }
  } else if (const int pairs = *rc::gen::inRange(0, 4) == 0 ? *rc::gen::weightedOneOf<int>({{4, rc::gen::inRange(1, 5)},
                                                                                           {1, rc::gen::inRange(5, 13)}})
                                                           : 0;
             pairs > 0) {
    const double low = std::max(hv::Energy(r, 0), 0.0);
    for (int k = 0; k < pairs; ++k) {
      const double energy = std::round((low + (top - low) * (k + 1) / (pairs + 1)) * 1e4) / 1e4;
      r.deviationPairs.push_back({energy, *rc::gen::inRange(-10000, 10001) / 1000.0});
    }
  }
  switch (*rc::gen::inRange(0, 4)) {
    case 0: break;
    case 1: r.neutrons = 0.0; break;
    case 2: r.neutrons = *rc::gen::inRange(1, 1000000) / 1000.0; break;
    default: r.neutrons = *rc::gen::inRange(1, 1000000) * 1e6; break;
  }
  r.start = DrawStart();
  return r;
}

// A spectrum of 1 to 5 records, each with its own values: mostly of a few channels to a few
// thousand, now and then of the most each layout holds and beyond.  The program shows no spectrum
// of fewer than three channels (its reads refuse one, its N42 reads two), so none is ever saved.
hv::Case DrawCase() {
  const auto drawChannels = [] {
    return *rc::gen::weightedOneOf<int>({{12, rc::gen::inRange(3, 129)},
                                         {6, rc::gen::inRange(129, 4097)},
                                         {1, rc::gen::inRange(4097, 16384)},
                                         {1, rc::gen::element(16384, 32768, 32769, 65536, 65537)}});
  };
  const int channels = drawChannels();
  hv::Case c{"Drawn", hv::kAllFields, {}};
  const int records = *rc::gen::inRange(1, 6);
  // Each record a table of its own or none; now and then records of different channel counts.
  const bool ownCounts = *rc::gen::inRange(0, 5) == 0;
  for (int k = 0; k < records; ++k) {
    const int n = ownCounts && k > 0 ? drawChannels() : channels;
    c.records.push_back(DrawRecord(n, n < kReadChannelEnergyCapacity && *rc::gen::inRange(0, 6) == 0));
  }
  return c;
}

// A drawn case in a few lines, to turn a shrunk failure into a row.
std::string Described(const hv::Case& c) {
  std::string text;
  for (const hv::Record& r : c.records) {
    text += platform::FormatPrintf("record: %zu channels, live %.17g real %.17g, calibration %.17g %.17g %.17g %.17g %.17g, "
                                   "%zu boundaries, %zu pairs, neutrons %s, start \"%s\", title \"%s\"\n  counts:",
                                   r.counts.size(), r.liveTime, r.realTime, r.calibration[0], r.calibration[1],
                                   r.calibration[2], r.calibration[3], r.calibration[4], r.energyBoundaries.size(),
                                   r.deviationPairs.size(), r.neutrons ? std::to_string(*r.neutrons).c_str() : "none",
                                   hv::IsoDateTime(r.start).c_str(), r.title.c_str());
    for (size_t k = 0; k < std::min<size_t>(r.counts.size(), 8); ++k) text += platform::FormatPrintf(" %.17g", r.counts[k]);
    if (!r.energyBoundaries.empty()) text += "\n  boundaries:";
    for (size_t k = 0; k < std::min<size_t>(r.energyBoundaries.size(), 8); ++k) {
      text += platform::FormatPrintf(" %.17g", r.energyBoundaries[k]);
    }
    text += "\n";
  }
  return text;
}

// The GoogleTest failures `check` reports, in one text; nothing when it passes.
std::string FailuresOf(const std::function<void()>& check) {
  ::testing::TestPartResultArray results;
  {
    const ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  std::string text;
  for (int k = 0; k < results.size(); ++k) text += std::string(results.GetTestPartResult(k).message()) + "\n";
  return text;
}

class SaveProperty : public SaveReloadSource, public ::testing::WithParamInterface<Layout> {};

TEST_P(SaveProperty, EveryDrawnSpectrumReadsBackOrTheSaveNamesTheChange) {
  const Layout layout = GetParam();
  EXPECT_TRUE(rc::check(std::string("File > Save ") + layout.name, [&] {
    const hv::Case drawn = DrawCase();
    instrument_ = DrawInstrument();
    // Now and then added to a file of the layout, where the layout takes more than one record.
    const bool append = (layout.code == kSaveSpe || layout.code == kSavePcf || layout.code == kSaveN42) &&
                        *rc::gen::inRange(0, 4) == 0;
    const std::string failures = FailuresOf([&] { append ? AppendAndReopen(drawn, layout) : SaveAndReopen(drawn, layout); });
    ReleaseKitFiles();  // the CHN files the case opened
    if (!failures.empty()) RC_FAIL(Described(drawn) + Described(instrument_) + failures);
  }));
}

INSTANTIATE_TEST_SUITE_P(Drawn, SaveProperty, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

class BatchProperty : public BatchReload {};

TEST_P(BatchProperty, EveryDrawnRecordReadsBackOrTheRunNamesTheChange) {
  const BatchOutput output = std::get<1>(GetParam());
  EXPECT_TRUE(rc::check(std::string("batch ") + output.name, [&] {
    const hv::Case drawn = DrawCase();
    const Instrument instrument = DrawInstrument();
    const std::string failures = FailuresOf([&] {
      const std::string source = files_ / "source.n42";
      ASSERT_TRUE(WriteSource(drawn, source, instrument));
      Open(source);
      CheckEveryRecord(source, output);
    });
    ReleaseKitFiles();
    if (!failures.empty()) RC_FAIL(Described(drawn) + Described(instrument) + failures);
  }));
}

INSTANTIATE_TEST_SUITE_P(Drawn, BatchProperty, ::testing::Combine(::testing::Values(std::string("Drawn")), ::testing::ValuesIn(kBatchOutputs)),
                         [](const ::testing::TestParamInfo<BatchProperty::ParamType>& info) {
                           return std::string(std::get<1>(info.param).name);
                         });

}  // namespace
