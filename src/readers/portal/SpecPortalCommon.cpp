// What the Raytheon and Thermo spectroscopic-portal readers share: detection, the instrument text,
// the open's site elements, detector matching and non-linearity tables, and one sample's walk and
// sums.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/portal/ChunkedXmlScan.h"
#include "readers/portal/Icd1Portal.h"
#include "readers/portal/SpecPortalCommon.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace specportal {

using platform::Contains;
using portal::ReadXmlTagChunked;
using portal::ReadXmlTextChunked;

namespace {

constexpr const char* kEndOfFile = "#";
constexpr int kDetectTags = 100;
constexpr int kInfoTags = 300;

}  // namespace

std::string Text(platform::File& file) { return platform::Trimmed(ReadXmlTextChunked(file)); }

// The match is a plain substring search over the whole tag, so a namespace prefix does not matter
// ("<dndo:Remark>" holds "Remark") and attribute text counts too, which is what lets a caller look
// for "Speed Units=". A longer element name that holds `name` matches as well, so test order
// matters where names overlap.
bool Opens(const std::string& tag, std::string_view name) { return Contains(tag, name) && !Contains(tag, "</"); }

void TakeSpeed(const std::string& tag, const std::string& text, int record) {
  const std::string units = icd1::FirstQuoted(tag);
  g_TimeSeries.SetSampleText(record, platform::FormatPrintf("%.3f %s", platform::Atof(text), units.c_str()));
}

DetectorMatch MatchDetector(const std::string& name) {
  DetectorMatch m;
  // The search starts at the second character: "AN1" is a neutron name, "N1" is not. The flag
  // comes from the name alone and is set even when the function returns index 0.
  m.neutron = name.size() > 1 && name.find('N', 1) != std::string::npos;
  int gamma = 0, neutron = 0;
  for (int d = 1; d <= std::min(g_GammaDetectorCount, kGammaLimit); ++d)
    if (g_GammaDetectorNames[d] == name) gamma = d;
  for (int d = 1; d <= std::min(g_NeutronDetectorCount, kNeutronLimit); ++d)
    if (g_NeutronDetectorNames[d] == name) neutron = d;
  const bool on = (gamma > 0 && g_GammaDetectorOn[gamma] == 1) || (neutron > 0 && g_NeutronDetectorOn[neutron] == 1);
  if (!on) return m;
  m.index = neutron > 0 ? neutron : gamma;
  return m;
}

// The tests are case-sensitive and a later match replaces an earlier one, so a text holding both
// "Item" and "Background" gives background. A text with none of the three words keeps `current`.
int SourceTypeOf(const std::string& text, int current) {
  int type = current;
  if (Contains(text, "Item")) type = icd1::kItem;
  if (Contains(text, "Background")) type = icd1::kBackground;
  if (Contains(text, "Calibration")) type = icd1::kCalibrationSource;
  return type;
}

// The four marks may come in any order, and the answer is given only after the full count of tags:
// an AnalysisResults start tag or the end of the file met earlier refuses the file, even with all
// four marks seen.
bool NamesPortalOf(ReaderFrame& frame, std::string_view maker) {
  platform::File& file = frame.File();
  bool space = false, remark = false, type = false, made = false;
  for (int i = 0; i < kDetectTags; ++i) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile) return false;
    if (Contains(tag, "AnalysisResults") && !Contains(tag, "</")) return false;
    if (Contains(tag, "xmlns:dndo")) space = true;
    if (Opens(tag, "Remark")) {
      // Once a mark is found the flag stays set, so a later Remark with other text cannot clear
      // it. The two marks below work the same way.
      remark = remark || Contains(platform::ToUpper(ReadXmlTextChunked(file)), "DNDORADIATIONMEASUREMENT");
    } else if (Opens(tag, "InstrumentType")) {
      type = type || Contains(platform::ToUpper(ReadXmlTextChunked(file)), "SPECPORTAL");
    } else if (Opens(tag, "Manufacturer")) {
      made = made || Contains(platform::ToUpper(ReadXmlTextChunked(file)), maker);
    }
  }
  return space && remark && type && made;
}

std::string InstrumentText(ReaderFrame& frame, char* buffer) {
  platform::File& file = frame.File();
  std::string info = "ICD1:  ";
  for (int i = 0; i < kInfoTags; ++i) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile) break;
    if (Opens(tag, "InstrumentType")) info += ReadXmlTextChunked(file) + ":  ";
    else if (Opens(tag, "Manufacturer")) info += "Make: " + ReadXmlTextChunked(file) + "  ";
    else if (Opens(tag, "InstrumentModel")) info += "Model: " + ReadXmlTextChunked(file) + "  ";
    else if (Opens(tag, "InstrumentID")) info += "Ident: " + ReadXmlTextChunked(file) + "  ";
  }
  // One character less than the request's buffer size leaves room for the terminating zero written
  // below.
  info.resize(std::min(info.size(), kTextBufferRequestSize - 1));
  if (buffer != nullptr) {
    std::memcpy(buffer, info.data(), info.size());
    buffer[info.size()] = '\0';
  }
  return info;
}

void ResetPortalOpen() {
  for (int s = 0; s < kSumSlotCount; ++s) {
    g_SumSlotStart[s] = 0;
    g_SumSlotChannels[s] = 2;
  }
  for (int d = 0; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
  // Starting from a fresh table keeps an earlier file's corrections from reaching this file's
  // scale through InstallScalePairs.
  g_PortalDeviationTables = PortalDeviationTables{};
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  g_BackgroundSampleIndex = 0;
  g_ReadGpsText = "GPS:  Not Available";
}

bool TakeSiteElement(platform::File& file, const std::string& tag, int sample, bool alsoEntryZero) {
  if (Opens(tag, "Remark")) {
    const std::string text = ReadXmlTextChunked(file);
    const size_t eq = text.find('=');
    // The number is whatever follows the first '=': "Occupancy number=17" gives 17. A Remark
    // without the phrase or the sign leaves the occupancy as it was, yet the function still
    // returns true because the element's text has been consumed.
    if (Contains(text, "Occupancy number") && eq != std::string::npos) g_FileOccupancy = platform::Atol(text.substr(eq + 1));
  } else if (Opens(tag, "MeasurementLocationName")) {
    const std::string text = ReadXmlTextChunked(file);
    const size_t bar = text.find('_');
    // The location is the part before the first underscore, "LANE3_A" giving "LANE3"; a name
    // without an underscore clears it.
    g_MeasurementLocation = bar == std::string::npos ? std::string() : text.substr(0, bar);
  } else if (Opens(tag, "Coordinates")) {
    // The text must be trimmed here: a leading blank would be taken for the separator and leave
    // the latitude empty.
    const std::string text = Text(file);
    const size_t blank = text.find(' ');
    const double latitude = platform::Atof(text.substr(0, blank));
    // At most eight characters of the longitude are used, so "-77.123456" is read as -77.1234.
    // With a single number in the text the longitude is 0.
    const double longitude = blank == std::string::npos ? 0.0 : platform::Atof(text.substr(blank + 1, 8));
    g_ReadGpsText = platform::FormatPrintf("GPS Data\r\n   Latitude:   %.6f\r\nLongitude: %.6f", latitude, longitude);
    // The loop writes one or two entries: sample 4 writes entry 4 only, sample 0 writes entry 1,
    // and sample 0 with `alsoEntryZero` writes entries 0 and 1.
    for (int e = sample == 0 && alsoEntryZero ? 0 : std::max(sample, 1); e <= std::max(sample, 1); ++e) {
      g_TimeSeries.SetGps(kGpsLatitude, e, latitude);
      g_TimeSeries.SetGps(kGpsLongitude, e, longitude);
    }
  } else {
    return false;
  }
  return true;
}

// Sample ends are not stored on their own: SpanOfSample takes the next entry's position as the
// end. With 3 samples, entry 4 therefore has to hold the file length. Progress is finished even
// when no sample was found.
int FinishPortalOpen(ReaderFrame& frame, int samples) {
  frame.FinishOpenProgress();
  if (samples <= 0) return 0;
  // The last sample runs to the end of the file, however little markup follows it.
  g_RecordPositions.Set(samples + 1, frame.Length());
  return samples;
}

// Everything goes to slot 1, the one FinishSample fills again after a sample read. Of the record's
// coefficients only offset, gain and the x2 term are written here.
void InstallOpenScale(int channels, const Coefficients& scale) {
  g_NeutronAlarmLevel = 100000.0;
  g_FileLiveTimeRead = g_FileRealTimeRead = 1;
  g_SumSlotStart[1] = 0;
  g_SumSlotChannels[1] = channels;
  g_ReadChannelCount = channels;
  g_RecordCalibCoeffs.offset[1] = scale.offset;
  g_RecordCalibCoeffs.gain[1] = scale.gain;
  g_RecordCalibCoeffs.x2[1] = scale.x2;
  g_RecordChannelCounts[1] = channels;
}

int RunPortalCall(SpectrumReader& reader, const TextBufferReaderRequest& request, const PortalCalls& calls) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM,
                        READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return calls.detect(reader, frame);
                           case READER_INFO: return calls.info(frame, request.buffer);
                           case READER_OPEN: return calls.open(reader, frame);
                           // The mode list above admits four modes beyond the three named cases,
                           // all of them sample reads. The mode is passed on because FinishSample
                           // delivers its result differently for each kind.
                           default: return calls.sample(reader, frame, request.mode, request.record);
                         }
                       });
}

std::string TakeCorrections(platform::File& file, const std::string& tag, int& current, double highEnd) {
  PortalDeviationTables& t = g_PortalDeviationTables;
  const std::string name = icd1::FirstQuoted(tag);
  int d = 0;
  // The loop runs on after a match, so the highest index wins among detectors of the same name. An
  // empty name skips the search and leaves entry 0.
  for (int g = 1; g <= g_GammaDetectorCount && !name.empty(); ++g)
    if (g_GammaDetectorNames[g] == name) d = g;
  current = d;
  int& count = t.counts[d];
  // Entry 0 is reserved for the low end, so the pairs read from the file start at entry 1.
  count = 1;
  std::string next = ReadXmlTagChunked(file);
  while (Contains(next, "Deviation") && next != kEndOfFile) {
    // When the table is full, further pairs overwrite its last entry instead of running past the
    // array.
    const int k = std::min(count, kPortalDeviationEntries - 1);
    const std::string text = Text(file);
    const size_t blank = text.find(' ');
    t.energies[d][k] = platform::Atof(text.substr(0, blank));
    t.deviations[d][k] = blank == std::string::npos ? 0.0 : platform::Atof(text.substr(blank + 1, 10));
    if (count < kPortalDeviationEntries) ++count;
    // This reads and drops the element's end tag; the read after it gives the next Deviation or
    // the tag that ends the list. Without it the end tag, which also holds "Deviation", would be
    // taken for another pair.
    ReadXmlTagChunked(file);
    next = ReadXmlTagChunked(file);
  }
  t.energies[d][0] = -100000.0;
  t.deviations[d][0] = t.deviations[d][1];
  // Pairs (100, 1) and (200, 2) leave count at 3, so the high end goes to entry 3 with deviation 2
  // and count becomes 4: -100000:1, 100:1, 200:2, highEnd:2. In a full table the high end replaces
  // the last pair read. An empty list gets no high end and does not set `read`.
  if (count > 1) {
    const int m = std::min(count, kPortalDeviationEntries - 1);
    t.energies[d][m] = highEnd;
    t.deviations[d][m] = t.deviations[d][m - 1];
    if (count < kPortalDeviationEntries) ++count;
    t.read = 1;
  }
  t.correctedDetectors = g_GammaDetectorCount;
  return next;
}

void InstallScalePairs(int d) {
  const PortalDeviationTables& t = g_PortalDeviationTables;
  // The clamp keeps the copies below within the destination arrays; a longer table loses its upper
  // entries. A detector without a table leaves both scales untouched.
  const int count = std::clamp(t.counts[d], 0, kDeviationPairCapacity);
  if (count <= 0) return;
  for (DeviationPairs* pairs : {&g_PrimaryCalibration.pairs, &g_FileCalibration.pairs}) {
    pairs->count = count;
    if (t.correctedDetectors <= 0) continue;
    std::copy(t.energies[d], t.energies[d] + count, pairs->energies);
    std::copy(t.deviations[d], t.deviations[d] + count, pairs->deviations);
    pairs->on = 1;
  }
}

int FinishSample(SampleSum& s, int mode, int record) {
  constexpr double kNone = 0.02;
  // The neutron time arrives as a sum over the lists and becomes their mean, while the counts stay
  // a total: two lists of 10 s each give 10 s. The division changes `s` in place, so a sum may be
  // finished only once.
  if (s.neutrons > 0) {
    s.neutronTime /= s.neutrons;
    g_NeutronDataPresent = 1;
  }
  // Written as a negated comparison so that a NaN time is replaced as well as a zero or negative
  // one.
  if (!(s.real > 0.0)) s.real = kNone;
  // Without a live time the real time is given up too: live 0 and real 5 both become 0.02.
  if (!(s.live > 0.0)) s.live = s.real = kNone;
  g_NeutronAlarmLevel = 100000.0;
  g_FileLiveTimeRead = g_FileRealTimeRead = 1;
  g_SumSlotStart[1] = 0;
  g_SumSlotChannels[1] = s.channels;
  g_SumSlotLiveTime = s.live;
  g_SumSlotRealTime = s.real;
  g_SumSlotNeutronTime = s.neutronTime;
  g_SumSlotNeutronCounts = s.neutronCounts;
  if (mode == READER_READ_FOR_WATERFALL) {
    // The loop below is bounded by the count the store returns, not by the sample's own channel
    // count.
    const int n = SetReadChannelCount(s.channels);
    for (int c = 0; c < n; ++c) SetReadChannel(c, s.counts[c]);
    g_ReadLiveTime = s.live;
    return record;
  }
  if (mode == READER_READ_FOR_SUM) {
    g_SumStartDate = s.date;
    g_SumStartTime = s.time;
    return record;
  }
  double calibration[5] = {};
  // The slot table is indexed by term first, so slot 1's five terms are gathered into one
  // contiguous array for the installer.
  for (int k = 0; k < 5; ++k) calibration[k] = g_SumSlotCalibCoeffs[k][1];
  // This text stays for any source type other than background or item, including the 0 of a sample
  // whose type was never set.
  std::string description = "No Data.";
  if (s.kind == icd1::kBackground)
    description = platform::FormatPrintf("Source = Background:  %ld Gamma Detectors Summed", static_cast<long>(s.summed));
  if (s.kind == icd1::kItem)
    description = platform::FormatPrintf("Source = Item:   %ld Gamma Detectors Summed", static_cast<long>(s.summed));
  SummedRecordInstall install;
  install.counts = s.counts;
  install.channels = s.channels;
  install.calibration = calibration;
  install.liveTime = s.live;
  install.realTime = s.real;
  install.date = s.date;
  install.time = s.time;
  install.description = description;
  install.hasNeutrons = s.neutrons > 0;
  install.neutronCounts = s.neutronCounts;
  install.neutronTime = s.neutronTime;
  install.neutronAlarmLevel = 100000.0;
  InstallSummedRecord(install);
  return record;
}

// `total` must be the running total of all spectra so far, not this spectrum's own counts, which
// are found by difference. With 1000 counts in 10 s and then a total of 2000 after 40 s more, the
// rates are 100 and 25, and the effective time is 2000 / 125 = 16 s, where the mean would be 25 s.
void SampleTally::AddGamma(double total, double live, double real) {
  ++summed;
  liveSum += live;
  realSum += real;
  const double increment = total - running;
  running = total;
  if (live > 0.0) perLive += increment / live;
  if (real > 0.0) perReal += increment / real;
  effectiveLive = perLive > 0.0 ? running / perLive : 0.0;
  effectiveReal = perReal > 0.0 ? running / perReal : 0.0;
}

void SampleTally::AddNeutron(const double* values, int count, double live, double real) {
  ++neutrons;
  for (int c = 0; c < count; ++c) neutronCounts += values[c];
  neutronTime += std::max(live, real);
}

// The effective time is 0 when no counts were summed, so the mean stands in: two empty spectra of
// 10 s and 20 s give 15 s. Testing `summed` first avoids a division by zero.
double SampleTally::Live() const {
  return summed > 0 ? (effectiveLive > 0.0 ? effectiveLive : liveSum / summed) : 0.0;
}

double SampleTally::Real() const {
  return summed > 0 ? (effectiveReal > 0.0 ? effectiveReal : realSum / summed) : 0.0;
}

// Only the pointer to the counts is handed over, so the caller's buffer must stay alive and
// unchanged until FinishSample returns. The neutron time is still undivided here.
SampleSum SampleTally::Sum(const double* counts, int channels, const std::string& date, const std::string& time) const {
  SampleSum sum;
  sum.counts = counts;
  sum.channels = channels;
  sum.summed = summed;
  sum.neutrons = neutrons;
  sum.kind = kind;
  sum.live = Live();
  sum.real = Real();
  sum.neutronTime = neutronTime;
  sum.neutronCounts = neutronCounts;
  sum.date = date;
  sum.time = time;
  return sum;
}

SampleSpan SpanOfSample(ReaderFrame& frame, int record) {
  SampleSpan span;
  span.start = g_RecordPositions.Get(record);
  span.end = g_RecordPositions.Get(record + 1);
  // A next position that is not beyond the start, such as an entry never set, cannot bound the
  // sample, so the span runs to the end of the file.
  if (span.end <= span.start) span.end = frame.Length();
  return span;
}

bool TakeSampleElement(platform::File& file, const std::string& tag, int record, std::string& date, std::string& time) {
  if (Opens(tag, "StartTime")) {
    icd1::SplitStartTime(Text(file), date, time);
  } else if (Opens(tag, "Speed Units=")) {
    TakeSpeed(tag, Text(file), record);
  } else {
    return false;
  }
  return true;
}

// The name, index and neutron flag are filled in even when the result is false. `type` and
// `dropped` are not touched, so a head used again keeps the previous spectrum's values.
bool MatchSpectrum(const std::string& tag, SpectrumHead& head) {
  head.name = icd1::FirstQuoted(tag);
  const DetectorMatch m = MatchDetector(head.name);
  head.d = m.index;
  head.neutron = m.neutron;
  return m.index > 0;
}

// A text that names no known type leaves `type` alone, so the answer then depends on the value
// passed in.
bool TakeSourceType(platform::File& file, int& type) {
  type = SourceTypeOf(ReadXmlTextChunked(file), type);
  return type != icd1::kCalibrationSource;
}

void StoreWindowRates(int d, int record, const double* counts, int channels) {
  // The rate is taken over the time already stored for this detector and sample, so that time must
  // be in the series before this call.
  const double seconds = g_TimeSeries.Time(SeriesKind::Gamma, d, record);
  const double rate = WindowRate(counts, channels, g_ChartSumChannelLow, g_ChartSumChannelEnd, 0, channels, seconds);
  g_TimeSeries.SetValue(SeriesKind::Gamma, d, record, static_cast<float>(rate));
  // The second window is stored only in normalisation mode 2 with the windows applied; otherwise
  // the GammaNorm value keeps what it held.
  if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
    const double norm = WindowRate(counts, channels, g_ChartNormChannelLow, g_ChartNormChannelEnd, 0, channels, seconds);
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, d, record, static_cast<float>(norm));
  }
}

}  // namespace specportal
