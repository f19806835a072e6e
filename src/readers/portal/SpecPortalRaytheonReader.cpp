// The Raytheon spectroscopic-portal reader's calls: detection, the instrument text, the open (the
// detector lists, tables, common scale and sample positions with every detector's gross rates) and
// the sample reads.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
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

namespace raytheon {

using platform::Contains;
using portal::ReadXmlTagChunked;
using portal::ReadXmlTextChunked;
using specportal::Opens;
using specportal::Text;

// Only a space separates the numbers: "-12.5 2.9 0.0001" gives offset -12.5, gain 2.9 and x2
// 0.0001, while "2.9" alone gives gain 2.9 with offset and x2 at 0. Each Atof gets all the text
// that is left and relies on the conversion stopping after the first number.
Coefficients ParseCoefficients(std::string_view text) {
  const std::string trimmed = platform::Trimmed(text);
  std::string_view rest(trimmed);
  Coefficients c;
  const size_t blank = rest.find(' ');
  c.offset = blank == std::string_view::npos ? 0.0 : platform::Atof(rest.substr(0, blank));
  rest = blank == std::string_view::npos ? rest : rest.substr(blank + 1);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  c.gain = platform::Atof(rest);
  const size_t next = rest.find(' ');
  c.x2 = next == std::string_view::npos ? 0.0 : platform::Atof(rest.substr(next + 1));
  // The flag is set from the value as read, before a non-finite one becomes 0. With the steps
  // swapped, a "nan" would pass as a readable 0 and the sample read could no longer tell.
  for (double* v : {&c.offset, &c.gain, &c.x2}) {
    if (!IsReadableFileValue(*v)) c.unreadable = true;
    if (!std::isfinite(*v)) *v = 0.0;
  }
  if (c.x2 == 0.001) c.x2 = 0.0;
  return c;
}

// With the second gain this is 9000 / 2 = 4500. Otherwise it is 9000 - 2 - 5 = 8993: two lead
// elements, 8993 channels and five spare ones fill slot 1 exactly up to slot 2.
int ChannelCountLimit(bool secondGain) {
  return secondGain ? kChannelLimit / 2 : kSlotTwoStart - 2 - 5;
}

namespace {

constexpr const char* kEndOfFile = "#";
// Gamma live times up to this many seconds give no rate, which also keeps the division away from
// zero.
constexpr double kNoTime = 0.02;
constexpr int kGain = 3, kOffset = 4, kX2 = 2;

// The channel list whose text starts where the file stands, read whole, number by number.
struct ChannelValues {
  std::vector<double> values = std::vector<double>(kChannelLimit, 0.0);
  int count = 0;
  // The old values are not cleared here. TakeSampleNumber clears them at each matched spectrum, so
  // a list shorter than the buffer is followed by zeroes.
  void Read(platform::File& file, bool countedZeroes) {
    n42::ChannelDataParser parser(values.data(), kChannelLimit, countedZeroes, kChannelLimit);
    n42::StreamElementNumbers(
        file, file.Tell(), [](void* p, double v) { static_cast<n42::ChannelDataParser*>(p)->Take(v); }, &parser);
    count = parser.Count();
  }
  void Clear() {
    std::fill(values.begin(), values.end(), 0.0);
    count = 0;
  }
  // The range is half open and cut to the buffer, so a range reaching past either end sums fewer
  // channels instead of reading outside.
  double Sum(int from, int to) const {
    double s = 0.0;
    for (int c = std::max(from, 0); c < std::min(to, kChannelLimit); ++c) s += values[c];
    return s;
  }
};

// All five terms are cleared first, since this format fills three of them and the other two must
// not keep earlier values.
void SetSlotOneCalibration(const Coefficients& c) {
  for (int k = 0; k < 5; ++k) g_SumSlotCalibCoeffs[k][1] = 0.0;
  g_SumSlotCalibCoeffs[kOffset][1] = c.offset;
  g_SumSlotCalibCoeffs[kGain][1] = c.gain;
  g_SumSlotCalibCoeffs[kX2][1] = c.x2;
}

// The common scale when the file gave no calibration before its first spectrum.
void DefaultScaleIfNone() {
  // A gain below 0.0001 counts as no calibration. Over 1024 channels the default runs from -150 to
  // 9066 for the first gain and from -50 to about 2694 for the second. Once a gain is set, further
  // calls change nothing.
  if (g_SumSlotCalibCoeffs[kGain][1] >= 0.0001) return;
  const bool second = g_SecondGainChosen == 1;
  SetSlotOneCalibration({second ? -50.0 : -150.0, second ? 2.68 : 9.0, 0.0});
}

// ---- The gain question ----

int AskGain() {
  // The answer comes from the remembered choice if the last such question was also of mode 2, then
  // from the batch choice during a quiet load, and only then from the user. 0 means the question
  // was closed, 2 picks the second gain.
  g_DataSetDialogMode = 2;
  int answer = 0;
  if (g_DataSetChoiceMemory != 0 && g_LastDataSetDialogMode == 2) {
    answer = g_DataSetChoice;
  } else if (g_BatchGainChoice >= 1 && g_QuietLoad >= 1) {
    answer = g_BatchGainChoice;
  } else {
    g_BatchGainChoice = 0;
    CentreDialogs();
    answer = AskDataSetChoice();
    RedrawAfterQuestion();
  }
  // A quiet load keeps the answer, so the next file of the batch is not asked about. A closed
  // question stores 0, which fails the test above and asks again.
  if (g_QuietLoad > 0) g_BatchGainChoice = answer;
  return answer;
}

// ---- Detection and the instrument text ----

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  frame.SeekTo(0);
  return specportal::NamesPortalOf(frame, "RAYTHEON") ? 1 : 0;
}

int Info(ReaderFrame& frame, char* buffer) {
  specportal::InstrumentText(frame, buffer);
  return 1;
}

// ---- The open ----

void ResetOpen() {
  std::fill(g_SumSlotSpectra, g_SumSlotSpectra + 20000, 0.0);
  specportal::ResetPortalOpen();
  // A gain left from the previous file would make DefaultScaleIfNone take it for this file's own.
  for (int k = 0; k < 5; ++k) g_SumSlotCalibCoeffs[k][1] = 0.0;
}

void TakeDetectorStatus(const std::string& tag) {
  // Refused before anything is counted, so these entries take no number in either detector list.
  if (Contains(tag, "OccupancyDetectorStatus") || Contains(tag, "SpeedDetectorStatus")) return;
  const std::string name = icd1::FirstQuoted(tag);
  if (name.empty()) return;
  const std::string up = platform::ToUpper(tag);
  const bool on = Contains(up, "\"TRUE\"") || Contains(up, "OPERATIONAL=\"1\"");
  // The name alone decides the kind, and case matters: a capital N anywhere makes it a neutron
  // detector, anything else a gamma detector. Once a list is full, further detectors of that kind
  // are ignored.
  if (name.find('N') == std::string::npos) {
    if (g_GammaDetectorCount >= kGammaLimit) return;
    // Numbering starts at 1 in file order, which leaves 0 free to mean that a name matched no
    // detector.
    const int d = ++g_GammaDetectorCount;
    g_GammaDetectorNames[d] = name;
    g_GammaDetectorOn[d] = on ? 1 : 0;
  } else {
    if (g_NeutronDetectorCount >= kNeutronLimit) return;
    const int d = ++g_NeutronDetectorCount;
    g_NeutronDetectorNames[d] = name;
    g_NeutronDetectorOn[d] = on ? 1 : 0;
  }
}

}  // namespace

namespace {

// What the open's walk carries from tag to tag. The data position and occupied state last until
// the file gives new ones, while type, times and channels belong to one spectrum and are reset
// when the next matched one starts.
struct OpenScan {
  int sample = 0;
  int64_t detectorData = 0;
  int occupied = 0;
  bool calibrationSeen = false;
  bool firstTaken = false;
  int detector = 0;
  specportal::DetectorMatch spectrum;
  bool inSpectrum = false;
  int type = 0;
  double live = 0.0, real = 0.0;
  ChannelValues channels;
};

void StoreGammaRate(OpenScan& s) {
  const int d = s.spectrum.index;
  const bool second = g_SecondGainChosen == 1;
  DefaultScaleIfNone();
  // The second gain's counts follow the first's in the same list, so its gross sum covers channels
  // 1024 to 2047 instead of 0 to 1023.
  const int shift = second ? kScaleChannels : 0;
  const double gross = s.channels.Sum(shift, shift + kScaleChannels);
  double live = s.live;
  // Zeroing the live time makes the next test drop the rate. ReadSpecPortalRaytheonSample refuses
  // the same spectra, so the two conditions must change together.
  if (s.sample > 1 && live > 10.0 && g_PortalVariantL == 1 && s.type == icd1::kItem) live = 0.0;
  if (!(live > kNoTime) || s.sample <= 0) return;
  // Detectors 1 to 4 keep their first non-zero rate of a sample, later ones the last. If two
  // spectra of one sample give 310 and then 295, detector 2 keeps 310 and detector 5 ends with
  // 295.
  const bool firstWins = d <= 4;
  if (!firstWins || g_TimeSeries.Value(SeriesKind::Gamma, d, s.sample) == 0.0) {
    g_TimeSeries.SetValue(SeriesKind::Gamma, d, s.sample, static_cast<float>(gross / live));
    g_TimeSeries.SetTime(SeriesKind::Gamma, d, s.sample, live);
  }
  // This stands outside the first-wins test, so the last background spectrum sets the detector's
  // background rate even where the chart keeps an earlier value.
  if (s.type == icd1::kBackground) {
    g_GammaBkgRate[d] = gross / live;
    g_BackgroundSampleIndex = s.sample;
    g_BackgroundLabelCountdown = 2;
  }
}

// Neutron counts have no gain halves, so the sum covers as many channels as were read, and any
// positive live time is enough for a rate.
void StoreNeutronRate(OpenScan& s) {
  const int d = s.spectrum.index;
  const double sum = s.channels.Sum(0, s.channels.count);
  if (!(s.live > 0.0) || s.sample <= 0) return;
  if (d > 4 || g_TimeSeries.Value(SeriesKind::Neutron, d, s.sample) == 0.0) {
    g_TimeSeries.SetValue(SeriesKind::Neutron, d, s.sample, static_cast<float>(sum / s.live));
    g_TimeSeries.SetTime(SeriesKind::Neutron, d, s.sample, s.live);
  }
  if (s.type == icd1::kBackground) g_NeutronBkgRate[d] = sum / s.live;
}

void TakeSampleNumber(OpenScan& s, const std::string& tag) {
  s.inSpectrum = false;
  s.spectrum = specportal::MatchDetector(icd1::FirstQuoted(tag));
  if (s.spectrum.index == 0) return;
  s.detector = s.spectrum.index;
  s.inSpectrum = true;
  s.type = 0;
  s.live = s.real = 0.0;
  s.channels.Clear();
  // The tag must hold this attribute: substr throws when find returns npos.
  const size_t at = tag.find("SampleNumber=");
  const std::string value = icd1::FirstQuoted(std::string_view(tag).substr(at));
  int number = platform::Atol(value);
  if (number > kSampleLimit) number = 0;
  if (number >= kSampleLimit) {
    NoteReadTruncated();
    return;
  }
  // Skipped numbers are filled in: after sample 3, number 6 gives 4, 5 and 6 the current
  // DetectorData position. Further detectors of the same sample add nothing, so the first position
  // stays.
  while (s.sample < number) {
    ++s.sample;
    g_RecordPositions.Set(s.sample, s.detectorData);
    // Samples past the end of the state array share its last element.
    g_SampleOccupied[std::min(s.sample, kSampleStateElements - 1)] = s.occupied;
  }
}

// The Coefficients element of a header calibration; false when the gain question was closed.
bool TakeHeaderCoefficients(platform::File& file, OpenScan& s) {
  std::string text = ReadXmlTextChunked(file);
  if (!s.firstTaken) g_SecondGainChosen = 0;
  // The first tag read is the end tag, the second shows whether another Coefficients follows,
  // meaning two gains. Both are used up, so the open's walk does not see them.
  ReadXmlTagChunked(file);
  const std::string next = platform::ToUpper(ReadXmlTagChunked(file));
  const bool twoGains = next.rfind("<COEFFICIENTS", 0) == 0;
  // Only the first calibration asks. Later ones follow the gain already chosen, so all detectors
  // use the same half.
  if (twoGains && !s.firstTaken) {
    const int answer = AskGain();
    if (answer == 0) return false;
    if (answer == 2) g_SecondGainChosen = 1;
  }
  if (twoGains && g_SecondGainChosen == 1) text = ReadXmlTextChunked(file);
  g_DataSetDialogMode = 0;
  const Coefficients c = ParseCoefficients(text);
  if (!s.firstTaken) {
    SetSlotOneCalibration(c);
    if (g_PortalDeviationTables.firstCalibrated == 0) {
      g_PortalDeviationTables.firstCalibrated = s.detector;
      specportal::InstallScalePairs(s.detector);
    }
    s.firstTaken = true;
  }
  // Cleared so that a later Coefficients counts only after another energy Calibration of an
  // operational detector.
  s.calibrationSeen = false;
  return true;
}

// Any other element of the open's walk; false when the gain question was closed.
bool TakeOpenElement(ReaderFrame& frame, platform::File& file, const std::string& tag, OpenScan& s) {
  if (Opens(tag, "Calibration ") && tag.find("Type=\"Energy\"") != std::string::npos && s.detector > 0 &&
      g_GammaDetectorOn[s.detector] == 1) {
    s.calibrationSeen = true;
  } else if (Opens(tag, "Coefficients") && s.calibrationSeen) {
    return TakeHeaderCoefficients(file, s);
  } else if (Opens(tag, "DetectorData")) {
    s.detectorData = file.Tell();
    frame.StepOpenProgress(s.detectorData);
  } else if (Opens(tag, "Occupied")) {
    s.occupied = Text(file) == "1" ? 1 : 0;
  } else if (Opens(tag, "SampleNumber=")) {
    TakeSampleNumber(s, tag);
  } else if (Opens(tag, "RealTime")) {
    s.real = IsoDurationToSeconds(Text(file));
  } else if (Opens(tag, "LiveTime")) {
    s.live = IsoDurationToSeconds(Text(file));
  } else if (Opens(tag, "SourceType")) {
    s.type = specportal::SourceTypeOf(ReadXmlTextChunked(file), s.type);
  } else if (Opens(tag, "ChannelData")) {
    s.channels.Read(file, Contains(platform::ToUpper(tag), "COUNTEDZERO"));
  } else if (Contains(tag, "</") && Contains(tag, "Spectrum>") && s.inSpectrum) {
    // The closing bracket in the test keeps an end tag such as </SpectrumSize> from ending the
    // spectrum early. Clearing the mark lets each matched start tag store at most one rate.
    s.inSpectrum = false;
    if (s.type != icd1::kCalibrationSource) {
      if (s.spectrum.neutron) StoreNeutronRate(s);
      else StoreGammaRate(s);
    }
  }
  return true;
}

// Returns the number of samples, 0 when there are none, or -2 when the gain question was closed,
// which the loader's opening step turns into a failure without a message.
int Open(ReaderFrame& frame) {
  platform::File& file = frame.File();
  ResetOpen();
  OpenScan s;
  std::string tag = ReadXmlTagChunked(file);
  while (tag != kEndOfFile) {
    std::string following;
    if (Opens(tag, "DetectorStatus Detector")) {
      TakeDetectorStatus(tag);
    } else if (Opens(tag, "NonlinearityCorrection Detector")) {
      following = specportal::TakeCorrections(file, tag, s.detector, 1000000.0);
    } else if (!specportal::TakeSiteElement(file, tag, s.sample, true) && !TakeOpenElement(frame, file, tag, s)) {
      return -2;
    }
    // A tag handed back by TakeCorrections was already read from the file, so it is handled next;
    // reading on would lose it.
    tag = following.empty() ? ReadXmlTagChunked(file) : following;
  }
  const int n = specportal::FinishPortalOpen(frame, s.sample);
  if (n <= 0) return 0;
  // Needed when no gamma spectrum reached StoreGammaRate, as in a file with neutron spectra only.
  DefaultScaleIfNone();
  specportal::InstallOpenScale(kScaleChannels,
                              {g_SumSlotCalibCoeffs[kOffset][1], g_SumSlotCalibCoeffs[kGain][1], g_SumSlotCalibCoeffs[kX2][1]});
  return n;
}

int OpenFile(SpectrumReader&, ReaderFrame& frame) { return Open(frame); }

}  // namespace
}  // namespace raytheon

// Defined with the sample reads. The signature must match there exactly, since a difference
// declares another overload and shows up only at link time.
int ReadSpecPortalRaytheonSample(SpectrumReader& reader, ReaderFrame& frame, int mode, int record);

int SpectrumReader::ReadN42Icd1SpecPortalRaytheon(TextBufferReaderRequest request) {
  return specportal::RunPortalCall(*this, request,
                                   {raytheon::Detect, raytheon::Info, raytheon::OpenFile, ReadSpecPortalRaytheonSample});
}
