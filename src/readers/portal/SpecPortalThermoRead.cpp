// The Thermo spectroscopic-portal reader's sample reads: the selected detectors summed on the
// common scale (modes 3, 4 and 6), every operational gamma detector's window rates for the
// count-rate chart (mode 5), and the re-binning both the open and the reads use.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/ChunkedXmlScan.h"
#include "readers/portal/Icd1Portal.h"
#include "readers/portal/SpecPortalCommon.h"
#include "readers/portal/SpecPortalThermo.h"
#include "readers/portal/SpecPortalThermoKit.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace thermo {

using platform::Contains;
using portal::ReadXmlTagChunked;
using portal::ReadXmlTextChunked;
using specportal::Opens;

// Channel 0 lies two elements into the slot. With the longest scale, 2 + 8,993 channels + 5 spare
// ones end exactly at 9,000, where slot 2 begins.
double* SlotCounts(int slot) { return g_SumSlotSpectra + g_SumSlotStart[slot] + 2; }

int ReadChannels(platform::File& file, bool countedZeroes, double* counts) {
  n42::ChannelDataParser parser(counts, kValueLimit, countedZeroes, kValueLimit);
  ReadNumbers(file, [&parser](double v) { parser.Take(v); });
  return parser.Count();
}

void SetScale(const Scale& scale) {
  // The whole column is cleared first, so no higher term of an earlier calibration survives beside
  // the new offset and gain.
  for (int k = 0; k < 5; ++k) g_SumSlotCalibCoeffs[k][1] = 0.0;
  g_SumSlotCalibCoeffs[kOffsetCoeff][1] = scale.offset;
  g_SumSlotCalibCoeffs[kGainCoeff][1] = scale.gain;
}

void DefaultScaleIfNone() {
  // A gain below 0.0001 counts as no calibration. The replacement spreads 3072 keV over 512
  // channels.
  if (g_SumSlotCalibCoeffs[kGainCoeff][1] < 0.0001) SetScale({3.0, 6.0});
}

void PlaceInSlotTwo(const double* counts, int count) {
  g_SumSlotStart[2] = kSlotTwoStart;
  double* two = SlotCounts(2);
  // At most 9,000 values are copied, so slot 2 ends at element 9,000 + 2 + 9,000 = 18,002, the
  // length ReadChartRates clears.
  const int n = std::clamp(count, 0, kValueLimit);
  std::copy(counts, counts + n, two);
  std::fill(two + n, two + kValueLimit, 0.0);
}

void RebinDetector(SpectrumReader& reader, int d, int channels, bool edges) {
  ThermoCalibrations& t = g_ThermoCalibrations;
  const PortalDeviationTables& pairs = g_PortalDeviationTables;
  const bool listed = d >= 1 && d <= kThermoGammaDetectors;
  // Comes first because a detector without a calibration borrows the common scale just below.
  DefaultScaleIfNone();
  for (int k = 0; k < 5; ++k) g_SumSlotCalibCoeffs[k][2] = 0.0;
  // The borrowed values are written into the detector's own row, so they serve later calls too,
  // until a background spectrum of that detector sets others.
  if (listed && t.gain[d] < 0.0001) {
    t.offset[d] = g_SumSlotCalibCoeffs[kOffsetCoeff][1];
    t.gain[d] = g_SumSlotCalibCoeffs[kGainCoeff][1];
    t.x2[d] = 0.0;
  }
  g_SumSlotCalibCoeffs[kOffsetCoeff][2] = listed ? t.offset[d] : g_SumSlotCalibCoeffs[kOffsetCoeff][1];
  g_SumSlotCalibCoeffs[kGainCoeff][2] = listed ? t.gain[d] : g_SumSlotCalibCoeffs[kGainCoeff][1];
  g_SumSlotCalibCoeffs[kX2Coeff][2] = listed ? t.x2[d] : 0.0;

  // The scale keeps its own correction, the detector lends its pairs and, in the reads, its edges.
  const DeviationPairs primaryPairs = g_PrimaryCalibration.pairs, secondPairs = g_SecondCalibration.pairs;
  const int primaryTable = g_PrimaryCalibration.table.count, secondTable = g_SecondCalibration.table.count;
  const int secondBoundary = g_SecondCalibration.table.boundary;
  // Limited so that one element more than the count can be copied: the edge 1000 keV above the
  // last goes along with the table.
  const int lent = edges && listed ? std::clamp(t.lowerEdgeCounts[d], 0, kThermoLowerEdgeEntries - 1) : 0;
  std::vector<float> keptEdges;
  if (lent > 0) {
    // The elements are kept before the detector's edges overwrite them, and put back at the end.
    keptEdges.assign(g_SecondCalibration.table.elements, g_SecondCalibration.table.elements + lent + 3);
    std::copy(t.lowerEdges[d], t.lowerEdges[d] + lent + 1, &g_SecondCalibration.table[0]);
    g_SecondCalibration.table.boundary = 1;
  }
  // Both counts are set on each call, even to 0, so that neither working calibration keeps the
  // edge count it had before for the addition.
  g_SecondCalibration.table.count = lent;
  g_PrimaryCalibration.table.count = 0;
  const int on = pairs.read == 1 ? 1 : 0;
  auto load = [&](DeviationPairs& to, int from) {
    // An index outside the tables or an empty row gives a count of 0, which also switches the
    // pairs off below. Old energies and deviations may stay in the arrays behind that count.
    const int count = from >= 0 && from < kDetectorTableElements ? std::clamp(pairs.counts[from], 0, kDeviationPairCapacity) : 0;
    if (count > 0) {
      std::copy(pairs.energies[from], pairs.energies[from] + count, to.energies);
      std::copy(pairs.deviations[from], pairs.deviations[from] + count, to.deviations);
    }
    to.count = count;
    to.on = count > 0 ? on : 0;
  };
  // The common scale takes the pairs of the detector that defined it, and the added detector its
  // own, so each side is corrected by its own list. An unlisted detector uses row 0.
  load(g_PrimaryCalibration.pairs, pairs.firstCalibrated);
  load(g_SecondCalibration.pairs, listed ? d : 0);

  const int n = std::clamp(channels, 1, kScaleChannelLimit);
  g_SumSlotStart[1] = 0;
  g_SumSlotStart[2] = kSlotTwoStart;
  // The five spare channels take part in the addition and are then cut off and cleared, so what
  // lands in them does not reach later sums.
  g_SumSlotChannels[1] = g_SumSlotChannels[2] = n + 5;
  reader.AddDetectorSpectrumRebinned(1, 2);
  g_SumSlotChannels[1] = g_SumSlotChannels[2] = n;
  std::fill(SlotCounts(1) + n, SlotCounts(1) + n + 5, 0.0);

  // Only the working calibrations return to their former state. Slot 2 keeps its counts and
  // coefficients, so counts must be placed there again before the next call.
  g_PrimaryCalibration.pairs = primaryPairs;
  g_SecondCalibration.pairs = secondPairs;
  g_PrimaryCalibration.table.count = primaryTable;
  g_SecondCalibration.table.count = secondTable;
  g_SecondCalibration.table.boundary = secondBoundary;
  if (!keptEdges.empty()) std::copy(keptEdges.begin(), keptEdges.end(), g_SecondCalibration.table.elements);
}

}  // namespace thermo

namespace {

using namespace thermo;
using platform::Contains;
using portal::ReadXmlTagChunked;
using specportal::Opens;
using specportal::Text;

constexpr const char* kEndOfFile = "#";

struct Spectrum : specportal::SpectrumHead {
  double live = 0.0, real = 0.0;
  bool countedZeroes = false;
  int count = 0;
  // Each spectrum has its own zeroed list, so channels past its count are 0.
  std::vector<double> values = std::vector<double>(kValueLimit, 0.0);
};

// The tags of one spectrum after its start tag: its times first (RealTime, then LiveTime two tags
// on), then up to an end tag naming Spectrum, the sample's end or the file's.  A neutron list is
// taken as it stands, a gamma list with its zero runs expanded.
void ReadSpectrum(platform::File& file, Spectrum& sp, int64_t end) {
  std::string tag = ReadXmlTagChunked(file);
  if (Opens(tag, "RealTime")) {
    sp.real = IsoDurationToSeconds(Text(file));
    if (sp.live == 0.0) sp.live = sp.real;
  }
  // This tag is read and discarded whatever it is, as the live time is expected exactly two tags
  // after the first one.
  ReadXmlTagChunked(file);
  tag = ReadXmlTagChunked(file);
  if (Opens(tag, "LiveTime")) sp.live = IsoDurationToSeconds(Text(file));
  while (!(Contains(tag, "</") && Contains(tag, "Spectrum"))) {
    tag = ReadXmlTagChunked(file);
    // Stopping here leaves the spectrum not dropped, so the caller still uses the channels read up
    // to this point.
    if (tag == kEndOfFile || file.Tell() >= end) return;
    if (Opens(tag, "SourceType")) {
      if (!specportal::TakeSourceType(file, sp.type)) {
        sp.dropped = true;
        return;
      }
    } else if (Opens(tag, "ChannelData")) {
      const bool zeroes = Contains(platform::ToUpper(tag), "COUNTEDZERO") && !sp.neutron;
      sp.count = ReadChannels(file, zeroes, sp.values.data());
    }
  }
}

bool Match(const std::string& tag, Spectrum& sp) {
  // Only listed detectors index the tables.
  return specportal::MatchSpectrum(tag, sp) && sp.d <= (sp.neutron ? kNeutronLimit : kGammaLimit);
}

// The spectrum re-binned onto the common scale over `channels` channels, the count raised to the
// spectrum's length when that is longer.
void AddOntoScale(SpectrumReader& reader, const Spectrum& sp, int& channels) {
  // A detector with an edge table needs one channel more than its counts: 512 counts ask for a
  // scale of 513.
  const int edges = g_ThermoCalibrations.lowerEdgeCounts[sp.d] > 0 ? 1 : 0;
  // The count is passed back, so a long spectrum widens the scale for the detectors after it in
  // the same sample. It stops at 8,993.
  channels = std::clamp(std::max(channels, sp.count + edges), 1, kScaleChannelLimit);
  PlaceInSlotTwo(sp.values.data(), sp.count);
  RebinDetector(reader, sp.d, channels, true);
}

int ReadChartRates(SpectrumReader& reader, platform::File& file, int record, int64_t end, int channels) {
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile || file.Tell() >= end) break;
    if (!Opens(tag, "Spectrum Detector")) continue;
    Spectrum sp;
    if (!Match(tag, sp)) continue;
    ReadSpectrum(file, sp, end);
    if (sp.dropped || sp.neutron) continue;
    // Both slots are emptied for each detector, since the chart wants separate rates and not a
    // sum. Selection flags play no part here.
    std::fill(g_SumSlotSpectra, g_SumSlotSpectra + 18002, 0.0);
    AddOntoScale(reader, sp, channels);
    specportal::StoreWindowRates(sp.d, record, SlotCounts(1), channels);
  }
  return record;
}

}  // namespace

int ReadSpecPortalThermoSample(SpectrumReader& reader, ReaderFrame& frame, int mode, int record) {
  platform::File& file = frame.File();
  // The same limit the open uses when it stores positions, so a record outside it has none.
  if (record < 1 || record > kSampleLimit) return 0;
  const ThermoCalibrations& t = g_ThermoCalibrations;
  const specportal::SampleSpan span = specportal::SpanOfSample(frame, record);
  const int64_t start = span.start;
  int64_t end = span.end;
  // Every read starts from the scale the open found.
  std::fill(g_SumSlotSpectra, g_SumSlotSpectra + kSumSlotElements, 0.0);
  SetScale({t.scaleOffset, t.scaleGain});
  g_SumSlotStart[0] = g_SumSlotStart[1] = 0;
  int channels = std::clamp(t.scaleChannels, 1, kScaleChannelLimit);
  g_SumSlotChannels[0] = g_SumSlotChannels[1] = channels;
  // A start outside the file makes the span empty: the summing loop does not run, and the chart
  // read stops at its first tag.
  if (start <= 0 || start >= frame.Length()) end = start;
  frame.SeekTo(start);
  if (mode == READER_READ_FOR_CHART) return ReadChartRates(reader, file, record, end, channels);

  specportal::SampleTally tally;
  std::string date, time;
  // Neither bound changes inside the loop, so this only turns away an empty span; the break below
  // ends the reading.
  while (start < end) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile || file.Tell() >= end) break;
    if (specportal::TakeSampleElement(file, tag, record, date, time) || !Opens(tag, "Spectrum Detector")) continue;
    Spectrum sp;
    if (!Match(tag, sp)) continue;
    ReadSpectrum(file, sp, end);
    if (sp.dropped) continue;
    // The first spectrum kept from the sample gives it its kind, even a neutron one or a detector
    // not selected for the sum.
    if (tally.kind == 0) tally.kind = sp.type;
    if (!sp.neutron) {
      if (g_GammaSumFlags[sp.d] != 1) continue;
      AddOntoScale(reader, sp, channels);
      // A calibration the file spells "nan" or beyond the bound placed the counts nowhere it gave:
      // the sample holds a count that is not a number, and the load refuses it.
      if (t.unreadableTerm) SlotCounts(1)[0] = std::nan("");
      double total = 0.0;
      // Slot 1 is not cleared between detectors, so this is the running sum: detectors of 100 and
      // 150 counts hand over 100 and then 250.
      for (int c = 0; c < channels; ++c) total += SlotCounts(1)[c];
      tally.AddGamma(total, sp.live, sp.real);
    } else if (mode != READER_READ_FOR_WATERFALL && sp.d < kSumFlagElements && g_NeutronSumFlags[sp.d] == 1) {
      tally.AddNeutron(sp.values.data(), sp.count, sp.live, sp.real);
    }
  }

  if (mode == READER_READ_FOR_WATERFALL) {
    // The channel loop uses the count this call returns, not the one asked for.
    const int n = SetReadChannelCount(channels);
    for (int c = 0; c < n; ++c) SetReadChannel(c, SlotCounts(1)[c]);
    const double live = tally.Live(), real = tally.Real();
    // Both times are kept above zero: 0.1 stands in when nothing was summed or the tally has no
    // time.
    g_ReadLiveTime = tally.summed > 0 && live > 0.0 ? live : 0.1;
    g_ReadRealTime = tally.summed > 0 && real > 0.0 ? real : 0.1;
    return record;
  }
  // The other modes hand slot 1 over as it stands, together with the times and neutrons gathered
  // in the tally.
  specportal::SampleSum sum = tally.Sum(SlotCounts(1), channels, date, time);
  return specportal::FinishSample(sum, mode, record);
}
