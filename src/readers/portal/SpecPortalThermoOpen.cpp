// The Thermo spectroscopic-portal reader's detection, instrument text and open: one pass over the
// file that lists the detectors, reads the calibration elements, builds the common scale, finds
// the sample positions and fills every detector's count-rate series.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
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
using specportal::Text;

// Also guards the arithmetic: an offset that is not finite becomes 0, a range that is not finite
// becomes 3072, and the channel count is at least 1. For example, offset 0, range 800 and 512
// channels give a gain of 3072 / 512 = 6 and an offset of 3, the same scale DefaultScaleIfNone
// installs.
Scale ScaleFromRange(double offset, double range, int channels) {
  if (!std::isfinite(offset)) offset = 0.0;
  if (!std::isfinite(range) || range <= 1000.0) range = kShortRangeReplacement;
  const int n = std::max(channels, 1);
  return {range / n / 2.0 + offset, range / n};
}

double Potassium40Gain(std::span<const double> counts, int channels, double offset, double range, double fallback) {
  if (channels < 1 || !(range > 0.0)) return fallback;
  // The channel where the line should lie if the nominal calibration held. With offset 0, range
  // 3072 and 512 channels it is 243.5, so c is 243, and with 51 channels either side the window
  // runs from 192 to 294, 103 channels.
  const double where = (1461.0 - offset) * channels / range;
  // Checked before the cast, because converting a double outside the range of int is undefined.
  if (!std::isfinite(where) || where < -1e9 || where > 1e9) return fallback;
  const int c = static_cast<int>(where);
  // The window stays within the spectrum; one cut short still has to hold the peak well inside.
  const int lo = std::clamp(c - channels / 10, 0, channels - 1);
  const int hi = std::clamp(c + channels / 10, 0, channels - 1);
  const int n = hi - lo + 1;
  std::vector<double> window(static_cast<size_t>(n) + 1, 0.0);
  for (int k = 0; k < n; ++k) {
    const size_t at = static_cast<size_t>(lo + k);
    // The spectrum may be shorter than the common channel count; channels past its end enter the
    // fit as zero.
    window[static_cast<size_t>(k)] = at < counts.size() ? counts[at] : 0.0;
  }
  std::vector<double> params(22, 0.0);
  params[0] = n;
  params[1] = 1.0;
  params[3] = 2.0;
  params[4] = 20.0;
  params[6] = n;
  RegionFit fit;
  const int status = FitPeakRegion(params, window, fit);
  const double p = fit.centroid;
  const bool fitted = status == 0 || status == 5 || status == 7;
  // The comparisons are written negated so that a NaN centroid or area also takes the fallback.
  if (!fitted || !(p >= 5.0) || !(p <= n - 5.0) || !(fit.area >= kPotassiumMinimumArea)) return fallback;
  // The centroid counts from the window's start, so lo is added, and 0.5 moves to the channel's
  // middle. A centroid of 51 in a window starting at 192 is channel 243, giving 1460.83 / 243.5 =
  // 5.9993 for offset 0. StoreGamma adds half the gain to the offset, which makes channel 243 read
  // 1460.83 keV.
  const double gain = (kPotassiumLine - offset) / (lo + p + 0.5);
  return std::isfinite(gain) && gain > 0.0 ? gain : fallback;
}

namespace {

constexpr const char* kEndOfFile = "#";
// The last valid index of an edge table. Counts stop here, so the additional edge written at
// [count] still fits.
constexpr int kEdgeListLimit = kThermoLowerEdgeEntries - 1;
constexpr int kFewEdges = 5;

// ---- Detection and the instrument text ----

bool RootWithoutDeclaration(ReaderFrame& frame) {
  // Forty bytes hold the 25 compared characters after at most 15 leading blanks.
  const std::string head = frame.ReadAt(0, 40);
  const size_t first = head.find_first_not_of(" \t\r\n");
  return first != std::string::npos && head.compare(first, 25, "<N42InstrumentData xmlns=") == 0;
}

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  if (reader.DetectXmlDeclaration(frame.File()) == 0 && !RootWithoutDeclaration(frame)) return 0;
  frame.SeekTo(0);
  // Cleared before the portal's name is tested, so a file turned down on the next line also loses
  // the mark, while the straddle-carrier flag is cleared only on acceptance. SecondCall saves and
  // restores both around this.
  g_LowerEdgeCalibPresent = 0;
  if (!specportal::NamesPortalOf(frame, "THERMO")) return 0;
  g_StraddleCarrierModel = 0;
  return 1;
}

int Info(ReaderFrame& frame, char* buffer) {
  g_StraddleCarrierModel = Contains(specportal::InstrumentText(frame, buffer), "Model: RDPC") ? 1 : 0;
  return 1;
}

// ---- The open ----

struct OpenScan {
  // The highest sample number given a position so far; it never goes down during the open.
  int sample = 0;
  // Where the file stood after the latest DetectorData tag. Samples first met under that element
  // take it as their start.
  int64_t detectorData = 0;
  int occupied = 0;
  int detector = 1;  // the detector the calibration elements speak of
  // All four only turn on during the open. Once one operational gamma detector has opened an
  // energy calibration, the calibration elements of later detectors are considered too.
  bool energyCalibration = false, lowerEdges = false, coefficientsRead = false, adjust = false;
  int scaleEdges = 0;  // entries of the edge list every detector shares
  // Kept as the file gives them, apart from the replaced short range, because StoreGamma derives
  // the scale again when the channel count has grown.
  double offset = 0.0, range = kDefaultRange;
  int channels = kStartChannels;  // the common channel count
  int highest = 0;                // the longest gamma spectrum met
  specportal::DetectorMatch spectrum;
  bool inSpectrum = false;
  bool ignored = false;
  int type = 0;
  double live = 0.0, real = 0.0;
  std::vector<double> values = std::vector<double>(kValueLimit, 0.0);
  int count = 0;
};

// Everything a previous file may have left is cleared before the pass, since the scan accumulates
// into global tables and tests some of them for "not set yet".
void ResetOpen() {
  std::fill(g_SumSlotSpectra, g_SumSlotSpectra + kSumSlotElements, 0.0);
  specportal::ResetPortalOpen();
  for (int k = 0; k < 5; ++k)
    for (int s = 0; s < kSumSlotCalibSlots; ++s) g_SumSlotCalibCoeffs[k][s] = 0.0;
  g_ThermoCalibrations = ThermoCalibrations{};
  g_PrimaryCalibration.pairs.on = g_SecondCalibration.pairs.on = g_FileCalibration.pairs.on = 0;
}

// Assumes one kind of quote throughout a tag: when a double quote occurs anywhere, single quotes
// are ignored. A missing or unclosed value gives an empty string.
std::string FirstQuotedEither(const std::string& tag) {
  const size_t dq = tag.find('"');
  const char quote = dq != std::string::npos ? '"' : '\'';
  const size_t open = tag.find(quote);
  if (open == std::string::npos) return {};
  const size_t close = tag.find(quote, open + 1);
  return close == std::string::npos ? std::string() : tag.substr(open + 1, close - open - 1);
}

void TakeDetectorStatus(const std::string& tag) {
  const std::string name = FirstQuotedEither(tag);
  const std::string up = platform::ToUpper(tag);
  const bool on = Contains(up, "\"TRUE\"") || Contains(up, "OPERATIONAL=\"1\"") || Contains(up, "'TRUE'") ||
                  Contains(up, "OPERATIONAL='1'");
  // The kind is told by a capital N anywhere in the name, tested on the original spelling and not
  // on the upper-cased copy.
  const bool neutron = name.find('N') != std::string::npos;
  int& count = neutron ? g_NeutronDetectorCount : g_GammaDetectorCount;
  // Detectors beyond the sixteenth of their kind are left out of the lists and their counts.
  if (count >= (neutron ? kNeutronLimit : kGammaLimit)) return;
  // The lists start at 1, in the order of the DetectorStatus elements.
  const int d = ++count;
  (neutron ? g_NeutronDetectorNames : g_GammaDetectorNames)[d] = name;
  (neutron ? g_NeutronDetectorOn : g_GammaDetectorOn)[d] = on ? 1 : 0;
}

bool GammaDetector(int d) { return d >= 1 && d <= std::min(g_GammaDetectorCount, kGammaLimit); }

// A lower-edge equation of the current detector: every Coefficients list up to the equation's end
// into its table, with one more edge 1000 keV above the last.
void TakeLowerEdgeEquation(platform::File& file, OpenScan& s) {
  ThermoCalibrations& t = g_ThermoCalibrations;
  // Edges of a detector that is not listed go to row 0, so the equation is still read through to
  // its end without touching a listed detector.
  const int d = GammaDetector(s.detector) ? s.detector : 0;
  int& count = t.lowerEdgeCounts[d];
  count = 0;
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile || Contains(tag, "</Equation")) break;
    if (!Contains(tag, "<Coefficients>")) continue;
    ReadNumbers(file, [&](double v) {
      if (!IsReadableFileValue(v)) t.unreadableTerm = true;
      // A value that is not finite is stored as 0 to keep later edges in their places; the flag
      // set above records that the calibration could not be read.
      t.lowerEdges[d][count] = static_cast<float>(std::isfinite(v) ? v : 0.0);
      // Once the table is full the index stays put, so surplus values overwrite the last element.
      if (count < kEdgeListLimit) ++count;
    });
    // Edges 0, 6 and 12 get a fourth of 1012 while count stays 3. A further Coefficients list in
    // the same equation starts at count and so replaces this edge.
    if (count > 0) t.lowerEdges[d][count] = t.lowerEdges[d][count - 1] + 1000.0f;
  }
  // Only detector 1 decides the common channel count and marks the file as having lower edges; the
  // others just fill their tables.
  if (count > 0 && d == 1) {
    s.channels = count;
    s.lowerEdges = true;
    g_LowerEdgeCalibPresent = 1;
  }
}

// An ArrayXY edge list every detector shares; false when it ends the open.
bool TakeEdgeArray(platform::File& file, OpenScan& s) {
  ThermoCalibrations& t = g_ThermoCalibrations;
  int n = 0;
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile || Contains(tag, "</ArrayXY")) break;
    if (tag.rfind("<Y>", 0) != 0) continue;
    const std::string text = Text(file);
    const size_t blank = text.find(' ');
    // Only the number before the first blank is used, so "12.5 0" gives 12.5, and a text with no
    // blank counts as 0.
    const double read = blank == std::string::npos ? 0.0 : platform::Atof(text.substr(0, blank));
    if (!IsReadableFileValue(read)) t.unreadableTerm = true;
    const float y = std::isfinite(read) ? static_cast<float>(read) : 0.0f;
    const int k = std::min(n, kEdgeListLimit);
    // The value goes into every row, row 0 included, so a later lookup by detector finds the same
    // edges.
    for (int d = 0; d <= kGammaLimit; ++d) t.lowerEdges[d][k] = y;
    if (n < kEdgeListLimit) ++n;
  }
  s.scaleEdges = n;
  if (n <= 0) return true;
  s.channels = n;
  s.lowerEdges = true;
  g_LowerEdgeCalibPresent = 1;
  for (int d = 0; d <= kGammaLimit; ++d) t.lowerEdgeCounts[d] = n;
  // A list of one to five edges lets the open go on; a longer one ends it. The lower-edge mark
  // stays set either way, and it is what TakeOpening tests.
  return n <= kFewEdges;
}

void TakeCoefficients(platform::File& file, OpenScan& s) {
  const std::string text = Text(file);
  // Numbers the text lacks stay 0, so a missing range falls under the 1000 keV rule and becomes
  // 3072.
  double numbers[3] = {};
  n42::ForEachBlankSeparated(text, 3, [&](int place, double v) {
    if (!IsReadableFileValue(v)) g_ThermoCalibrations.unreadableTerm = true;
    numbers[place] = std::isfinite(v) ? v : 0.0;
  });
  s.offset = numbers[0];
  s.range = numbers[1] <= 1000.0 ? kShortRangeReplacement : numbers[1];
  // For "0 3000 0" over 512 channels the gain is 5.859375 and the offset 2.9296875.
  const Scale scale = ScaleFromRange(s.offset, s.range, s.channels);
  SetScale(scale);
  s.coefficientsRead = true;
  PortalDeviationTables& t = g_PortalDeviationTables;
  // Zero means no detector has set the scale yet. RebinDetector later gives the common scale this
  // detector's deviation pairs, so the first one must not be replaced.
  if (t.firstCalibrated == 0) {
    t.firstCalibrated = std::clamp(s.detector, 0, kDetectorTableElements - 1);
    specportal::InstallScalePairs(t.firstCalibrated);
  }
}

void StoreGamma(SpectrumReader& reader, OpenScan& s) {
  ThermoCalibrations& t = g_ThermoCalibrations;
  const int d = s.spectrum.index;
  // Raised for every gamma spectrum, whatever its type, so that a background met later widens the
  // scale to the longest one seen so far.
  s.highest = std::max(s.highest, s.count);
  if (s.type == icd1::kBackground) {
    s.channels = std::clamp(std::max(s.channels, s.highest), 1, kScaleChannelLimit);
    // With edge tables the linear calibration is just channel numbers shifted by half: channel 10
    // stands at 9.5.
    if (s.lowerEdges) {
      t.defaultGain = 1.0;
      t.offset[d] = -0.5;
      t.gain[d] = 1.0;
    } else {
      // The first background met fixes the default for all later ones, even if the channel count
      // grows afterwards.
      if (t.defaultGain == 0.0) {
        const Scale scale = ScaleFromRange(s.offset, s.range, s.channels);
        t.defaultOffset = scale.offset;
        t.defaultGain = scale.gain;
      }
      t.offset[d] = t.defaultOffset;
      t.gain[d] = t.defaultGain;
      if (s.adjust) {
        const double gain =
            Potassium40Gain({s.values.data(), static_cast<size_t>(s.count)}, s.channels, s.offset, s.range, t.defaultGain);
        // When the fit falls back, this gives the default offset again for an unchanged channel
        // count, because ScaleFromRange also adds half a channel.
        t.offset[d] = s.offset + gain / 2.0;
        t.gain[d] = gain;
      }
    }
    t.x2[d] = 0.0;
  }
  double* one = SlotCounts(1);
  // Slot 1 is emptied, with its five spare channels, so that the total below is this detector's
  // alone.
  std::fill(one, one + s.channels + 5, 0.0);
  PlaceInSlotTwo(s.values.data(), s.count);
  RebinDetector(reader, d, s.channels, false);
  double total = 0.0;
  for (int c = 0; c < s.channels; ++c) total += one[c];
  // A spectrum without live time or sample gives no rate, but a background has already set its
  // detector's calibration above. The negated test also turns away NaN.
  if (!(s.live > 0.0) || s.sample <= 0) return;
  g_TimeSeries.SetValue(SeriesKind::Gamma, d, s.sample, static_cast<float>(total / s.live));
  g_TimeSeries.SetTime(SeriesKind::Gamma, d, s.sample, s.live);
  if (s.type == icd1::kBackground) {
    g_GammaBkgRate[d] = total / s.live;
    g_BackgroundSampleIndex = s.sample;
    g_BackgroundLabelCountdown = 2;
  }
}

void StoreNeutron(OpenScan& s) {
  const int d = s.spectrum.index;
  double total = 0.0;
  for (int c = 0; c < s.count; ++c) total += s.values[c];
  if (!(s.live > 0.0) || s.sample <= 0) return;
  // The series hold 12 neutron detectors while 16 can be listed; those above 12 still get a
  // background rate.
  if (d <= kNeutronSeriesLimit) {
    g_TimeSeries.SetValue(SeriesKind::Neutron, d, s.sample, static_cast<float>(total / s.live));
    g_TimeSeries.SetTime(SeriesKind::Neutron, d, s.sample, s.live);
  }
  if (s.type == icd1::kBackground) g_NeutronBkgRate[d] = total / s.live;
}

void TakeSampleNumber(OpenScan& s, const std::string& tag) {
  s.inSpectrum = false;
  s.spectrum = specportal::MatchDetector(icd1::FirstQuoted(tag));
  // With inSpectrum left false, the channel data of an unknown detector is read but not stored at
  // the spectrum's end tag.
  if (s.spectrum.index == 0) return;
  if (!s.spectrum.neutron) s.detector = s.spectrum.index;
  s.inSpectrum = true;
  s.type = 0;
  s.live = s.real = 0.0;
  s.count = 0;
  const size_t at = tag.find("SampleNumber=");
  // The first quoted text of the whole tag is the detector's name, so the search for the number
  // starts at its own attribute.
  long number = platform::Atol(icd1::FirstQuoted(std::string_view(tag).substr(at)));
  s.ignored = number > kSampleLimit || number < 0;
  if (s.ignored) {
    NoteReadTruncated();
    return;
  }
  // Further detectors of a sample repeat its number; the position and occupancy of the first one
  // stand.
  if (number <= s.sample) return;
  if (number == s.sample + 1) {
    s.sample = static_cast<int>(number);
    g_RecordPositions.Set(s.sample, s.detectorData);
    g_SampleOccupied[s.sample] = s.occupied;
    return;
  }
  // Gaps are filled so that each number up to this one has a position. Going from 3 to 6, samples
  // 4, 5 and 6 all get the current DetectorData position and occupancy 0.
  while (s.sample < number) {
    ++s.sample;
    g_RecordPositions.Set(s.sample, s.detectorData);
    g_SampleOccupied[s.sample] = 0;
  }
}

// The calibration elements; false when an edge list ends the open.
bool TakeCalibrationElement(platform::File& file, const std::string& tag, OpenScan& s) {
  if (Opens(tag, "Calibration ") && tag.find("Type=\"Energy\"") != std::string::npos && tag.find("Type=\"Energy\"") > 0) {
    if (GammaDetector(s.detector) && g_GammaDetectorOn[s.detector] == 1) s.energyCalibration = true;
  }
  if (Opens(tag, "Equation Model=\"Other\" Form=\"Lower edge") && s.energyCalibration) TakeLowerEdgeEquation(file, s);
  if (Opens(tag, "ArrayXY") && s.scaleEdges == 0 && s.energyCalibration && !TakeEdgeArray(file, s)) return false;
  // The first Coefficients list sets the common scale, and none is taken once lower edges are
  // known, which would otherwise be overruled by a linear range.
  if (Opens(tag, "Coefficients") && !s.coefficientsRead && s.energyCalibration && !s.lowerEdges)
    TakeCoefficients(file, s);
  return true;
}

int Open(SpectrumReader& reader, ReaderFrame& frame) {
  platform::File& file = frame.File();
  ResetOpen();
  OpenScan s;
  std::string tag = ReadXmlTagChunked(file);
  while (tag != kEndOfFile) {
    if (Opens(tag, "DetectorStatus Detector")) {
      TakeDetectorStatus(tag);
      tag = ReadXmlTagChunked(file);
      continue;
    }
    if (Opens(tag, "NonlinearityCorrection Detector")) {
      // The call hands back a tag it has read but not used, so the pass goes on with that tag
      // instead of fetching another.
      tag = specportal::TakeCorrections(file, tag, s.detector, 100000.0);
      if (tag == kEndOfFile) break;
    }
    if (specportal::TakeSiteElement(file, tag, s.sample, false)) {
      tag = ReadXmlTagChunked(file);
      continue;
    }
    if (!TakeCalibrationElement(file, tag, s)) {
      // This exit skips FinishPortalOpen, so the progress display has to be closed here.
      frame.FinishOpenProgress();
      return 0;
    }
    if (Opens(tag, "DetectorData")) {
      s.detectorData = file.Tell();
      frame.StepOpenProgress(s.detectorData, 0);
    } else if (Opens(tag, "Occupied")) {
      const std::string up = platform::ToUpper(Text(file));
      s.occupied = up == "1" || up == "TRUE" ? 1 : 0;
    } else if (Opens(tag, "SampleNumber=")) {
      TakeSampleNumber(s, tag);
    } else if (Opens(tag, "RealTime")) {
      s.real = IsoDurationToSeconds(Text(file));
      // Real time stands in until a LiveTime element replaces it; a live time already read is
      // kept.
      if (s.live == 0.0) s.live = s.real;
    } else if (Opens(tag, "LiveTime")) {
      s.live = IsoDurationToSeconds(Text(file));
    } else if (Opens(tag, "SourceType")) {
      s.type = specportal::SourceTypeOf(ReadXmlTextChunked(file), s.type);
    } else if (Opens(tag, "ChannelData")) {
      // The buffer is shared by all spectra, and a shorter list must not keep the tail of a longer
      // one.
      std::fill(s.values.begin(), s.values.end(), 0.0);
      s.count = ReadChannels(file, Contains(platform::ToUpper(tag), "COUNTEDZERO"), s.values.data());
    } else if (Opens(tag, "EnergyCalibrationAdjust")) {
      s.adjust = true;
    } else if (Contains(tag, "</") && Contains(tag, "Spectrum>") && s.inSpectrum) {
      s.inSpectrum = false;
      if (s.type != icd1::kCalibrationSource && !s.ignored) {
        if (s.spectrum.neutron) StoreNeutron(s);
        else StoreGamma(reader, s);
      }
    }
    tag = ReadXmlTagChunked(file);
  }
  const int n = specportal::FinishPortalOpen(frame, s.sample);
  if (n <= 0) return 0;
  // Must come before the scale is saved below, so that a file without calibration saves the 3 and
  // 6 default and not zeros.
  DefaultScaleIfNone();
  if (g_LowerEdgeCalibPresent == 1) g_SumSlotCalibCoeffs[kOffsetCoeff][1] = -0.5;
  ThermoCalibrations& t = g_ThermoCalibrations;
  // Saved because summing and re-binning work on slot 1's calibration; each sample read puts it
  // back from here.
  t.scaleOffset = g_SumSlotCalibCoeffs[kOffsetCoeff][1];
  t.scaleGain = g_SumSlotCalibCoeffs[kGainCoeff][1];
  t.scaleChannels = s.channels;
  specportal::InstallOpenScale(s.channels, {t.scaleOffset, t.scaleGain, 0.0});
  return n;
}

}  // namespace
}  // namespace thermo

// Defined beside the sample reads, outside the namespace, and declared here so it can be passed as
// the last of the four steps.
int ReadSpecPortalThermoSample(SpectrumReader& reader, ReaderFrame& frame, int mode, int record);

int SpectrumReader::ReadN42Icd1SpecPortalThermo(TextBufferReaderRequest request) {
  return specportal::RunPortalCall(*this, request, {thermo::Detect, thermo::Info, thermo::Open, ReadSpecPortalThermoSample});
}
