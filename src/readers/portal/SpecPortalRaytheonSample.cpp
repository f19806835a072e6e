// The Raytheon spectroscopic-portal reader's sample reads: the selected detectors summed on the
// common scale (modes 3, 4 and 6), and every operational gamma detector's window rates for the
// count-rate chart (mode 5).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/ChunkedXmlScan.h"
#include "readers/portal/Icd1Portal.h"
#include "readers/portal/SpecPortalRaytheon.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using namespace raytheon;
using platform::Contains;
using portal::ReadXmlTagChunked;
using portal::ReadXmlTextChunked;
using specportal::Opens;
using specportal::Text;

constexpr const char* kEndOfFile = "#";
constexpr int kGain = 3, kOffset = 4, kX2 = 2;

// Channel c of a slot lies at its start + 2 + c; these are the two lead elements that
// ChannelCountLimit subtracts.
double* Slot(int slot) { return g_SumSlotSpectra + g_SumSlotStart[slot] + 2; }

// The times stay at 0.1 unless the spectrum gives its own, and chart reads do not read them. The
// channel count starts at 1024 and can only grow.
struct Spectrum : specportal::SpectrumHead {
  double live = 0.1, real = 0.1;
  int channels = kScaleChannels;
  bool calibrationSeen = false, taken = false;
  Coefficients calib;
  std::vector<double> values = std::vector<double>(kChannelLimit, 0.0);
};

// The tags of one spectrum after its start tag, up to an end tag naming Spectrum (so also a
// SpectrumSize's), the sample's end or the file's.
void ReadSpectrum(platform::File& file, Spectrum& sp, int64_t end, bool times) {
  const int limit = ChannelCountLimit(g_SecondGainChosen == 1);
  std::string tag;
  if (times) {
    // The times are taken by position: the first tag should be RealTime, the second is its end tag
    // and the third should be LiveTime. A time found elsewhere is passed over and 0.1 stays.
    tag = ReadXmlTagChunked(file);
    if (Opens(tag, "RealTime")) sp.real = IsoDurationToSeconds(Text(file));
    ReadXmlTagChunked(file);
    tag = ReadXmlTagChunked(file);
    if (Opens(tag, "LiveTime")) sp.live = IsoDurationToSeconds(Text(file));
  }
  for (;;) {
    // This matters on the first pass, where the third tag read above may already close the
    // spectrum. Without times the tag is still empty then.
    if (!times || !tag.empty()) {
      if (Contains(tag, "</") && Contains(tag, "Spectrum")) return;
    }
    tag = ReadXmlTagChunked(file);
    // A tag that reaches the end position belongs to the next sample.
    if (tag == kEndOfFile || file.Tell() >= end) return;
    if (Contains(tag, "</") && Contains(tag, "Spectrum")) return;
    if (Opens(tag, "SourceType")) {
      if (!specportal::TakeSourceType(file, sp.type)) {
        sp.dropped = true;
        return;
      }
    } else if (Opens(tag, "Calibration ") && tag.find("Type=\"Energy\"") != std::string::npos) {
      sp.calibrationSeen = true;
    } else if (Opens(tag, "Coefficients") && sp.calibrationSeen && !sp.taken) {
      std::string text = ReadXmlTextChunked(file);
      // The file stands after the first gain's text. The two tags passed over are its end tag and
      // the start tag of the second Coefficients.
      if (g_SecondGainChosen == 1) {
        ReadXmlTagChunked(file);
        ReadXmlTagChunked(file);
        text = ReadXmlTextChunked(file);
      }
      sp.calib = ParseCoefficients(text);
      sp.taken = true;
    } else if (Opens(tag, "ChannelData")) {
      std::fill(sp.values.begin(), sp.values.end(), 0.0);
      n42::ChannelDataParser parser(sp.values.data(), kChannelLimit, Contains(platform::ToUpper(tag), "COUNTEDZERO"),
                                    kChannelLimit);
      n42::StreamElementNumbers(
          file, file.Tell(), [](void* p, double v) { static_cast<n42::ChannelDataParser*>(p)->Take(v); }, &parser);
    } else if (Opens(tag, "SpectrumSize")) {
      // A larger size than the slots hold is taken as their limit.
      const long size = platform::Atol(Text(file));
      // 512 leaves the count at 1024, 2048 raises it to 2048, and 20000 becomes 8993, or 4500 with
      // the second gain.
      if (size > sp.channels) sp.channels = static_cast<int>(std::min<long>(size, limit));
    }
  }
}

// Detector d's spectrum re-binned onto the common scale and added into slot 1.
void AddOntoScale(SpectrumReader& reader, const Spectrum& sp) {
  // The spectrum is laid into slot 2 with its own calibration, then the reader's re-binning adds
  // it to slot 1. Slot 1 is not cleared here: the caller decides whether spectra pile up or stand
  // alone.
  const int n = sp.channels;
  double* two = g_SumSlotSpectra + kSlotTwoStart + 2;
  std::fill(two, two + kChannelLimit, 0.0);
  // The second gain's half starts right after the first's n channels. At the limit of 4500 the
  // copy ends exactly at the list's 9,000 values.
  const int shift = g_SecondGainChosen == 1 ? n : 0;
  for (int c = 0; c < n && c + shift < kChannelLimit; ++c) two[c] = sp.values[c + shift];
  g_SumSlotStart[1] = 0;
  g_SumSlotStart[2] = kSlotTwoStart;
  // The re-binning gets five channels beyond the spectrum's own; the count goes back to n
  // afterwards.
  g_SumSlotChannels[1] = g_SumSlotChannels[2] = n + 5;
  // Without a usable gain of its own the spectrum is taken to lie on the common scale already.
  const bool own = sp.calib.gain >= 0.0001;
  for (int k = 0; k < 5; ++k) g_SumSlotCalibCoeffs[k][2] = 0.0;
  g_SumSlotCalibCoeffs[kOffset][2] = own ? sp.calib.offset : g_SumSlotCalibCoeffs[kOffset][1];
  g_SumSlotCalibCoeffs[kGain][2] = own ? sp.calib.gain : g_SumSlotCalibCoeffs[kGain][1];
  g_SumSlotCalibCoeffs[kX2][2] = own ? sp.calib.x2 : g_SumSlotCalibCoeffs[kX2][1];

  // The scale keeps the first calibrated detector's correction, the spectrum gets its own.
  const EnergyCalibration primary = g_PrimaryCalibration, second = g_SecondCalibration;
  const PortalDeviationTables& t = g_PortalDeviationTables;
  const int on = t.read == 1 ? 1 : 0;
  auto load = [&](DeviationPairs& pairs, int d) {
    // A detector number outside the table or a count out of range loads no pairs, and with none
    // the correction is switched off.
    const int count = d > 0 && d < kDetectorTableElements && t.counts[d] >= 0 && t.counts[d] <= kDeviationPairCapacity
                          ? t.counts[d]
                          : 0;
    std::copy(t.energies[d], t.energies[d] + count, pairs.energies);
    std::copy(t.deviations[d], t.deviations[d] + count, pairs.deviations);
    pairs.count = count;
    pairs.on = count > 0 ? on : 0;
  };
  load(g_PrimaryCalibration.pairs, t.firstCalibrated);
  load(g_SecondCalibration.pairs, sp.d);
  g_PrimaryCalibration.table.count = g_SecondCalibration.table.count = 0;
  reader.AddDetectorSpectrumRebinned(1, 2);
  // The pairs were swapped in for this one call. Both calibrations are shared globals, so they
  // must be put back before anything else uses them.
  g_PrimaryCalibration = primary;
  g_SecondCalibration = second;
  g_SumSlotChannels[1] = g_SumSlotChannels[2] = n;
  Slot(1)[n] = Slot(1)[n + 1] = 0.0;
}

void NoCalibration(int record, const std::string& name) {
  platform::Host().MessageBox(
      platform::FormatPrintf("Calibration not found for Sample:%ld  Det:%s", static_cast<long>(record), name.c_str()),
      "Vantorel", platform::MB_OK);
}

int ReadChartRates(SpectrumReader& reader, platform::File& file, int record, int64_t end) {
  // The open stored gross rates in this same series. Clearing them keeps a detector without a
  // spectrum in this sample from showing its gross rate as a window rate.
  for (int d = 1; d <= 4; ++d) g_TimeSeries.SetValue(SeriesKind::Gamma, d, record, 0.0);
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile || file.Tell() >= end) break;
    if (!Opens(tag, "Spectrum Detector")) continue;
    Spectrum sp;
    if (!specportal::MatchSpectrum(tag, sp)) continue;
    ReadSpectrum(file, sp, end, false);
    if (sp.dropped) continue;
    if (!sp.neutron && !sp.calibrationSeen) {
      NoCalibration(record, sp.name);
      return 0;
    }
    if (sp.neutron || sp.d > kGammaLimit) continue;
    // Cleared for each spectrum so that slot 1 holds one detector alone. Slot 2's values start at
    // 9002 and run for 9000, hence 18002 elements for both slots.
    std::fill(g_SumSlotSpectra, g_SumSlotSpectra + 18002, 0.0);
    AddOntoScale(reader, sp);
    specportal::StoreWindowRates(sp.d, record, Slot(1), sp.channels);
  }
  return record;
}

}  // namespace

// Returns 0 for a record below 1 or a gamma spectrum without calibration. The sample's span and
// the common scale come from the open, which must have run first.
int ReadSpecPortalRaytheonSample(SpectrumReader& reader, ReaderFrame& frame, int mode, int record) {
  platform::File& file = frame.File();
  if (record < 1) return 0;
  const specportal::SampleSpan span = specportal::SpanOfSample(frame, record);
  const int64_t end = span.end;
  // Slot 1 is cleared once for the whole sample, since each selected detector is added onto what
  // is already there.
  std::fill(g_SumSlotSpectra, g_SumSlotSpectra + 20000, 0.0);
  g_SumSlotStart[0] = g_SumSlotStart[1] = 0;
  g_SumSlotChannels[0] = g_SumSlotChannels[1] = kScaleChannels;
  frame.SeekTo(span.start);
  if (mode == READER_READ_FOR_CHART) return ReadChartRates(reader, file, record, end);

  specportal::SampleTally tally;
  int channels = kScaleChannels;
  bool gammaDone[kDetectorTableElements] = {}, neutronDone[kDetectorTableElements] = {};
  std::string date = "NA", time = "NA";
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile || file.Tell() >= end) break;
    if (specportal::TakeSampleElement(file, tag, record, date, time) || !Opens(tag, "Spectrum Detector")) continue;
    Spectrum sp;
    if (!specportal::MatchSpectrum(tag, sp)) continue;
    ReadSpectrum(file, sp, end, true);
    if (sp.dropped) continue;
    // The first spectrum with a non-zero type decides the sample's kind, whether or not its
    // detector is selected.
    if (tally.kind == 0) tally.kind = sp.type;
    if (!sp.neutron) {
      // This comes before the selection test, so a missing calibration ends the read even for a
      // detector that would not be summed.
      if (!sp.calibrationSeen) {
        NoCalibration(record, sp.name);
        return 0;
      }
      const bool variantRefused = record > 1 && sp.live > 10.0 && g_PortalVariantL == 1 && sp.type == icd1::kItem;
      const bool use = g_GammaSumFlags[sp.d] == 1 && !variantRefused && !gammaDone[sp.d];
      // A refused spectrum does not use up its detector's turn, so a later one in the same sample
      // can still be added. Otherwise only the first counts.
      if (!variantRefused) gammaDone[sp.d] = true;
      if (!use) continue;
      channels = sp.channels;
      AddOntoScale(reader, sp);
      // A detector calibration the file spells "nan" or beyond the bound placed its counts nowhere
      // it gave: the sample holds a count that is not a number, and the load refuses it.
      if (sp.taken && sp.calib.unreadable) Slot(1)[0] = std::nan("");
      // The total covers all that slot 1 holds so far, not this detector alone: with 400 counts
      // from the first and 300 from the second, the calls pass 400 and then 700.
      double total = 0.0;
      for (int c = 0; c < channels; ++c) total += Slot(1)[c];
      tally.AddGamma(total, sp.live, sp.real);
    } else if (g_NeutronSumFlags[sp.d] == 1 && !neutronDone[sp.d]) {
      neutronDone[sp.d] = true;
      // The number of values read is not kept, so the full buffer is passed; elements past the
      // list's end are zero.
      tally.AddNeutron(sp.values.data(), kChannelLimit, sp.live, sp.real);
    } else {
      neutronDone[sp.d] = true;
    }
  }

  specportal::SampleSum sum = tally.Sum(Slot(1), channels, date, time);
  return specportal::FinishSample(sum, mode, record);
}
