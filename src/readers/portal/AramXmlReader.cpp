#include "readers/portal/AramXml.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 15;
constexpr int kInfoTags = 10;
constexpr int kOpenTags = 50000;
constexpr int kRecordCap = 99999;
constexpr int kListValues = 10000;
constexpr int kProfileSamples = 100000;
constexpr double kSampleSeconds = 0.97;
constexpr int kChannelValues = 9000;
constexpr int kCountsCleared = 33000;  // the most channels a "size=" may clear
constexpr const char* kPlainDeclaration = "<?xml version=\"1.0\" ?>";

enum class Form { NotAram, Headed, Plain };

std::string Line(platform::File& file, int limit) {
  std::vector<char> buffer(static_cast<size_t>(limit) + 2, '\0');
  if (text_fgets(buffer.data(), limit, file) < 0) return {};
  return buffer.data();
}

// The form of the file by its first lines: plain XML, the three header lines, or neither.  A
// headed file whose first tags hold an XML declaration reads as plain too.
Form FormOf(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  Form form = Form::Headed;
  if (Contains(Line(frame.File(), 30), kPlainDeclaration)) {
    form = Form::Plain;
  } else {
    frame.SeekTo(0);
    if (!Contains(Line(frame.File(), 30), ":")) return Form::NotAram;
    const std::string kind = Line(frame.File(), 30);
    if (!StartsWith(kind, "Gamma") && !StartsWith(kind, "Neutron")) return Form::NotAram;
    if (!Contains(Line(frame.File(), 100), "Version")) return Form::NotAram;
  }
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    if (Contains(scan.Up(), "<?XML VERSION")) return Form::Plain;
  }
  return form;
}

// The value of `name` in the tag: between the first double quote after the name and the next.
std::string Attribute(const std::string& tag, const char* name) {
  const size_t at = tag.find(name);
  if (at == std::string::npos) return {};
  return n42::QuotedValue(tag, static_cast<int>(at));
}

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  if (FormOf(reader, frame) == Form::NotAram) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool event = false, monitor = false;
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    const std::string& up = scan.Up();
    if (Contains(up, "<EVENT")) event = true;
    if (Contains(up, "MONITOR_TYPE=\"ARAM\"") || Contains(up, "<INFO UNIT=\"")) monitor = true;
    if (event && monitor) return 1;
  }
  return 0;
}

int Info(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  g_ReadInstrumentInfo[0] = '\0';
  N42TagScanner scan(reader, frame.File());
  for (int n = 0; n < kInfoTags; ++n) {
    if (!scan.Next()) return 0;
    const std::string& up = scan.Up();
    if (!Contains(up, "<EVENT") || Contains(up, "</")) continue;
    if (n42::HoldsAfterFirst(up, "MONITOR_NAME=")) n42::AppendInstrumentPiece("Monitor Name: " + Attribute(up, "MONITOR_NAME=") + ":  ");
    if (n42::HoldsAfterFirst(up, "MONITOR_TYPE=")) n42::AppendInstrumentPiece("Monitor Type: " + Attribute(up, "MONITOR_TYPE=") + ":  ");
    if (n42::HoldsAfterFirst(up, " VERSION=")) n42::AppendInstrumentPiece("Ver: " + Attribute(up, " VERSION="));
  }
  return 1;
}

// One detector's profile: intervals merged into samples of just under a second or more, each the
// rate of its own counts.  Returns the last sample index.
int BuildProfile(SeriesKind kind, int detector, const std::vector<double>& counts, const std::vector<double>& ms) {
  int s = 1;
  double countSum = 0, timeSum = 0;
  const size_t n = counts.size();
  for (size_t i = 0; i < n; ++i) {
    countSum += counts[i];
    timeSum += ms[i] / 1000.0;
    if (detector <= kLongSeriesDetectors) {
      g_TimeSeries.SetValue(kind, detector, s, timeSum != 0 ? countSum / timeSum : 0.0);
      g_TimeSeries.SetTime(kind, detector, s, timeSum);
    }
    if (timeSum > kSampleSeconds) {
      countSum = timeSum = 0;
      if (s < kProfileSamples && i + 1 < n) ++s;
    }
  }
  return s;
}

std::vector<double> ListOf(const std::string& text) {
  std::vector<double> values(kListValues);
  values.resize(static_cast<size_t>(std::max(ParseNumberList(values.data(), kListValues, text, 0), 0)));
  return values;
}

int Open(SpectrumReader& reader, ReaderFrame& frame, bool primary) {
  if (primary) {
    ClearRecordTables();
    g_GammaDetectorCount = g_NeutronDetectorCount = 0;
    for (int d = 0; d <= 4; ++d) g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 1;
  }
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  scan.Next();
  g_CorruptCharCount = 0;
  int count = 0;
  int lastSample[2] = {0, 0};
  int section = 0, part = 0;  // section 1 gamma, 2 neutron; part 1 sample, 2 background
  for (int n = 0; n < kOpenTags && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "<gamma")) section = 1;
    if (StartsWith(raw, "<neutron")) section = 2;
    if (StartsWith(raw, "</gamma") || StartsWith(raw, "</neutron")) section = 0;
    if (StartsWith(raw, "<sample")) part = 1;
    if (StartsWith(raw, "<background")) part = 2;
    if (StartsWith(raw, "</sample") || StartsWith(raw, "</background")) part = 0;
    if (Contains(raw, "<channels") && section == 1) {
      if (count >= kRecordCap) {
        NoteReadTruncated();
        continue;
      }
      ++count;
      g_ScanRecordPositions.Set(count, 0);
      for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, count, 0.0);
      frame.StepOpenProgress(scan.Position(), 0);
      continue;
    }
    if (!primary || !StartsWith(raw, "<counts size=") || part != 1 || section == 0) continue;
    const std::vector<double> counts = ListOf(scan.Text());
    scan.Next();
    if (!scan.Next() || !StartsWith(scan.Raw(), "<realtime size=")) continue;
    const std::vector<double> ms = ListOf(scan.Text());
    if (counts.size() != ms.size() || counts.empty()) continue;
    const bool gamma = section == 1;
    int& detectors = gamma ? g_GammaDetectorCount : g_NeutronDetectorCount;
    lastSample[gamma ? 0 : 1] = BuildProfile(gamma ? SeriesKind::Gamma : SeriesKind::Neutron, detectors + 1, counts, ms);
    g_ProfilePresent = 1;
    ++detectors;
  }
  if (count == 0) return 0;
  if (primary) {
    g_TimeBinChartCount = std::max(lastSample[0], lastSample[1]);
    CopyFirstRecordToSlotZero();
  }
  return count;
}

class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request)
      : frame_(frame), scan_(reader, frame.File()), record_(request.record) {}
  int Run(Form form);

 private:
  void Channels();
  void Neutron();
  void Coefficients();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const int record_;
  Form form_ = Form::Plain;
  int part_ = 2, recordPart_ = 0;
  std::string kindText_ = "Background";
  std::string detector_ = "NONE", recordDetector_ = "NONE", calibDetector_ = "NONE";
  int spectra_ = 0, neutronSamples_ = 0, neutronBackgrounds_ = 0;
  bool recordRead_ = false, neutronStage_ = false, calibBegun_ = false, calibDone_ = false;
};

void RecordRead::Channels() {
  const std::string text = part_ == 2 ? scan_.Text() : std::string();
  if (++spectra_ != record_) return;
  recordDetector_ = detector_;
  const std::string& raw = scan_.Raw();
  const int size = std::clamp(static_cast<int>(platform::Atol(Attribute(raw, "size="))), 0, kCountsCleared);
  g_ReadRealTime = platform::Atof(Attribute(raw, "realtime=")) / 1000.0;
  g_ReadLiveTime = platform::Atof(Attribute(raw, "livetime=")) / 1000.0;
  std::fill(g_ReadCounts + 1, g_ReadCounts + 2 + size, 0.0);
  const std::string counts = part_ == 1 ? scan_.Text() : text;
  // One value per blank-separated token, so "12.0" is one channel.
  int c = 0;
  size_t i = 0;
  while (c < kChannelValues) {
    while (i < counts.size() && static_cast<unsigned char>(counts[i]) <= ' ') ++i;
    if (i >= counts.size()) break;
    const size_t end = std::min(counts.find_first_of(" \t\r\n\v\f", i), counts.size());
    g_ReadCounts[1 + c++] = platform::Atof(std::string_view(counts).substr(i, end - i));
    i = end;
  }
  SetReadChannelCount(size);
  recordPart_ = part_;
  g_ReadRemark = kindText_;
  recordRead_ = true;
}

void RecordRead::Neutron() {
  const bool sample = record_ <= 8 ? record_ % 2 == 0 : recordPart_ == 1;
  const int needed = record_ <= 8 ? (record_ + 1) / 2 : 1;
  if ((sample ? neutronSamples_ : neutronBackgrounds_) != needed || part_ != recordPart_) return;
  g_ReadNeutronCounts = platform::Atof(Attribute(scan_.Raw(), "total="));
  g_ReadNeutronTime = platform::Atof(Attribute(scan_.Raw(), "livetime=")) / 1000.0;
  neutronStage_ = false;
}

void RecordRead::Coefficients() {
  if (form_ == Form::Plain && calibDetector_ != recordDetector_) return;
  g_ReadCalibForm = 5;
  std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
  std::string text = scan_.TrimmedText();
  static constexpr int kSlotOf[5] = {n42::kOffset, n42::kGain, n42::kX2, n42::kX3, n42::kX4};
  g_ReadCalibCoeffs[kSlotOf[0]] = platform::Atof(text);
  for (int k = 1; k < 5; ++k) {
    const int blank = platform::Find(text, ' ');
    if (blank < 0) break;
    text = platform::Trimmed(platform::Mid(text, blank + 1));
    g_ReadCalibCoeffs[kSlotOf[k]] = platform::Atof(text);
  }
  calibDone_ = true;
}

int RecordRead::Run(Form form) {
  form_ = form;
  ResetReadResult();
  g_ReadNeutronCounts = -1.0;
  g_ReadNeutronTime = 0.0;
  std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
  if (form_ == Form::Headed) {
    frame_.SeekTo(0);
    const std::string line = platform::Trimmed(Line(frame_.File(), 99));
    g_ReadStartDate = platform::Mid(line, 4, 2) + "-" + platform::Mid(line, 6, 2) + "-" + platform::Left(line, 4);
    g_ReadStartTime = platform::Mid(line, 10, 8);
  }
  frame_.SeekTo(0);
  while (scan_.Next()) {
    const std::string& raw = scan_.Raw();
    if (n42::HoldsAfterFirst(raw, "start_iso")) {
      const int name = static_cast<int>(raw.find("start_iso"));
      const int open = static_cast<int>(raw.find("=\"", static_cast<size_t>(name)));
      const int t = open < 0 ? -1 : platform::Find(raw, 'T', open);
      const int close = t < 0 ? -1 : platform::Find(raw, '"', t);
      if (close > t) {
        g_ReadStartDate = platform::Mid(raw, open + 2, t - open - 2);
        std::string time = platform::Mid(raw, t + 1, close - t - 1);
        const size_t z = time.find('Z', 1);
        if (z != std::string::npos) time = time.substr(0, z) + " Z";
        g_ReadStartTime = time;
      }
    }
    if (form_ == Form::Plain && StartsWith(raw, "<info unit=")) {
      const std::string date = Attribute(raw, "date=");
      if (!date.empty()) g_ReadStartDate = platform::Mid(date, 4, 2) + "-" + platform::Mid(date, 6, 2) + "-" + platform::Left(date, 4);
      if (raw.find("time=") != std::string::npos) g_ReadStartTime = Attribute(raw, "time=");
    } else if (Contains(raw, "<sample>")) {
      part_ = 1, kindText_ = "Sample";
      if (neutronStage_) ++neutronSamples_;
    } else if (Contains(raw, "<background>")) {
      part_ = 2, kindText_ = "Background";
      if (neutronStage_) ++neutronBackgrounds_;
    } else if (StartsWith(raw, "<gamma type=\"mca\" id=\"mca.")) {
      const int dot = platform::Find(raw, '.');
      const int quote = platform::Find(raw, '"', dot + 1);
      detector_ = quote < 0 ? platform::Mid(raw, dot + 1) : platform::Mid(raw, dot + 1, quote - dot - 1);
    } else if (Contains(raw, "<channels")) {
      Channels();
    } else if (Contains(raw, "<neutron") && recordRead_) {
      neutronStage_ = true;
    } else if (Contains(raw, "<counts ") && neutronStage_) {
      Neutron();
    } else if (Contains(raw, "<Calibration") && !calibBegun_) {
      calibBegun_ = true;
    } else if (StartsWith(raw, "<Mca>") && calibBegun_) {
      const std::string id = scan_.TrimmedText();
      if (!id.empty()) calibDetector_ = id;
    } else if (Contains(raw, "<Coefficients>") && calibBegun_ && !calibDone_) {
      Coefficients();
    }
  }
  return record_;
}

}  // namespace

int SpectrumReader::ReadAramXml(ShortReaderRequest request) {
  g_ProfilePresent = 0;
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_OPEN_SECOND, READER_READ},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return Detect(*this, frame);
                           case READER_INFO:
                             return Info(*this, frame);
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return Open(*this, frame, request.mode == READER_OPEN);
                           default: {
                             RecordRead read(*this, frame, request);
                             return read.Run(FormOf(*this, frame));
                           }
                         }
                       });
}
