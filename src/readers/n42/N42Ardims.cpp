// SpectrumReader::ReadN42Ardims: N42 files written by ARDIMS survey meters during a survey.  Every
// Measurement is one periodic sample with a gamma spectrum and a neutron count rate; one of them
// also carries the background spectrum, which becomes record 1, so the first measurement is
// record 2.  The instrument's own nuclide results are summed up over the whole file at the open and
// listed per record at a read.  The file gives no energy calibration: reads are 3 keV per channel.
#include <algorithm>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42RsiMultiRules.h"
#include "readers/n42/N42ValueSplit.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 10;
constexpr int kHeaderTags = 101;
constexpr int kInstrumentLimit = 254;
constexpr int kRecordCap = 99999;
constexpr int kNeutronBlockTags = 20;
constexpr int kAnalysisTags = 100;
constexpr int kNuclideCap = 99;
constexpr int kChannelCap = 33000;
constexpr int kValueCap = 34000;
constexpr int kPadBlanks = 200;
constexpr int kNameColumnPixels = 100;
constexpr int kTypeColumnPixels = 200;

// Compared for equality, so a neutron block with other attributes, another attribute order or
// another quality is passed over by open and read alike.
constexpr const char* kNeutronTag = "<CountDoseData DetectorType=\"Neutron\" Quality=\"Good\">";
constexpr const char* kRateTag = "<CountRate Units=\"CPS\"";
constexpr const char* kBackgroundRateTag = "<Nucsafe:BackgroundRate Units=\"CPS\"";

enum Source : int { kNoSource = 0, kBackground = 1, kItem = 3 };

// The match is exact after trimming. Any other source type gives kNoSource, and the open and the
// read take no ChannelData while that is the source.
int SourceOf(const std::string& text) {
  const std::string t = platform::Trimmed(text);
  if (t == "Item") return kItem;
  if (t == "Background") return kBackground;
  return kNoSource;
}

// The mean of a rate text's values, 0 when negative; an empty text is one value 0.
double MeanRate(const std::string& text) {
  double sum = 0.0;
  const int n = n42::SplitValues(text, kValueCap, [&](double v) { sum += v; });
  const double mean = n > 0 ? sum / n : 0.0;
  // Written as a test for greater than zero, so a mean that is not a number fails it too and gives
  // 0.
  return mean > 0.0 ? mean : 0.0;
}

// The channel values of the ChannelData element the scanner stands on (at most 33,000 channels,
// at most 34,000 values); the channel count.
int ReadChannels(N42TagScanner& scan, double* counts, double& total) {
  return n42::ReadChannelList(scan, HoldsAfterFirst(scan.Up(), "COUNTEDZERO"), counts, kChannelCap, kValueCap, total);
}

// Three tags must turn up in this order within the first ten: a periodic Measurement, an
// InstrumentType holding SurveyMeter, an InstrumentModel beginning with ARDIMS. Closing tags use
// up the count too, and a first Measurement of another type rejects the file at once.
int ArdimsDetect(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool measurement = false, surveyMeter = false;
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    const std::string& tag = scan.Raw();
    if (StartsWith(tag, "</")) continue;
    if (!measurement) {
      if (!StartsWith(tag, "<Measurement ")) continue;
      if (!Contains(tag, "Nucsafe:MeasurementType=\"Periodic")) return 0;
      measurement = true;
    } else if (!surveyMeter) {
      surveyMeter = StartsWith(tag, "<InstrumentType>") && Contains(scan.Text(), "SurveyMeter");
    } else if (StartsWith(tag, "<InstrumentModel>") && StartsWith(scan.Text(), "ARDIMS")) {
      return 1;
    }
  }
  return 0;
}

// The confidence stays text so that the summary shows it as the file wrote it; Report turns it
// into a number only to compare.
struct Nuclide {
  std::string name, type, confidence;
};

// The file's nuclide table, one entry per name; a later report of a name keeps the larger
// confidence.
class NuclideSummary {
 public:
  // Reports of one name with confidences 4, 7 and 5 leave a single entry with 7 and the type of
  // the first report. Once 99 names are held, a new name is dropped, but known ones can still
  // rise.
  void Report(const std::string& name, const std::string& type, const std::string& confidence) {
    for (Nuclide& n : table_) {
      if (n.name != name) continue;
      if (platform::Atof(n.confidence) < platform::Atof(confidence)) n.confidence = confidence;
      return;
    }
    if (static_cast<int>(table_.size()) < kNuclideCap) table_.push_back({name, type, confidence});
  }

  // The summary text: a line per nuclide, its type and confidence in columns measured on screen
  // in the main window's font, so they line up there.
  std::string Text() const {
    if (table_.empty()) return {};
    const platform::Font font{};
    // Adds blanks until the line is wider than the column. The limit of 200 ends the loop even if
    // the measured width does not grow; a text already past the column gets no blank.
    const auto padTo = [&font](std::string& line, int pixels) {
      for (int k = 0; k < kPadBlanks && platform::Host().TextExtent(font, line).cx <= pixels; ++k) line += ' ';
    };
    std::string text = "Analysis Results in File:";
    for (const Nuclide& n : table_) {
      std::string line = n.name;
      padTo(line, kNameColumnPixels);
      line += n.type;
      // The 200 pixels count from the start of the line, name included, not from the end of the
      // first column.
      padTo(line, kTypeColumnPixels);
      text += "\r\n" + line + "Confidence:   " + n.confidence + "   (largest)";
    }
    return text;
  }

 private:
  std::vector<Nuclide> table_;
};

// One pass over the file for both open modes. Handle gathers live time, real time and source in
// members until a ChannelData tag uses them up, so the order of the tags matters. Run returns the
// number of the last record, which is 1 for a file without measurements because record 1 is set
// aside for the background.
class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame)
      : frame_(frame), scan_(reader, frame.File()), primary_(frame.Mode() == READER_OPEN) {}

  int Run() {
    ResetReadResult();
    if (primary_) Clear();
    frame_.SeekTo(0);
    g_CorruptCharCount = 0;
    g_ScanRecordPositions.Set(1, 0);
    // Allocated once for all spectra. scratch_ borrows this buffer, which ends with Run, so
    // Spectrum may only be called from within Run.
    std::vector<double> scratch(kChannelCap);
    scratch_ = scratch.data();
    while (scan_.Next()) Handle();
    if (primary_) {
      g_ReadAnalysisText = summary_.Text();
      g_GammaDetectorNames[1] = "Gam Det";
      g_NeutronDetectorNames[1] = "Neut Det";
    }
    Finish();
    return record_;
  }

 private:
  void Clear() {
    n42::ClearDetectorTables();
    g_GammaDetectorCount = g_NeutronDetectorCount = 1;
    for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), 1, 0.0);
  }

  void Handle() {
    const std::string& tag = scan_.Raw();
    if (StartsWith(tag, "</") || StartsWith(tag, "<!")) return;
    if (StartsWith(tag, "<Measurement ")) {
      Measurement();
      return;
    }
    // From here on only the primary open continues; the second file's open takes just the record
    // count and positions from the tags.
    if (!primary_) return;
    // Only the first 101 tags that get this far are tried as instrument text; closing tags,
    // comments and Measurement tags do not use up the count.
    if (headerTags_ < kHeaderTags) {
      ++headerTags_;
      if (Header()) return;
    }
    if (StartsWith(tag, "<MeasurementLocation>") && !located_) {
      Location();
    } else if (StartsWith(tag, "<AnalysisResults>")) {
      Analysis();
    } else if (StartsWith(tag, "<RealTime") && real_ == 0.0) {
      // The first nonzero time is kept. Later ones are ignored until Measurement or Spectrum sets
      // the member back to 0.
      real_ = IsoDurationToSeconds(scan_.Text());
    } else if (StartsWith(tag, "<LiveTime") && live_ == 0.0) {
      live_ = IsoDurationToSeconds(scan_.Text());
    } else if (StartsWith(tag, "<SourceType>") && source_ == kNoSource && live_ > 0.0) {
      // A source type counts only after a positive live time, and ChannelData only after a known
      // source type. This order guarantees Spectrum a time to divide by.
      source_ = SourceOf(scan_.Text());
    } else if (tag == kNeutronTag) {
      Neutron();
    } else if (source_ != kNoSource && StartsWith(tag, "<ChannelData")) {
      Spectrum();
    }
  }

  void Measurement() {
    // At the cap the record number stops at 99,999, and each further measurement takes over the
    // position of that last record.
    if (record_ < kRecordCap) {
      ++record_;
    } else {
      NoteReadTruncated();
    }
    g_ScanRecordPositions.Set(record_, scan_.Position());
    // Until a background spectrum is taken, record 1 follows the latest measurement; afterwards it
    // stays put. A background in the third measurement leaves records 1 and 4 at the same
    // position, and the read tells them apart by record number.
    if (!backgroundMet_) g_ScanRecordPositions.Set(1, scan_.Position());
    // Times and source left over from the previous measurement must not be credited to a spectrum
    // of this one.
    live_ = real_ = 0.0;
    source_ = kNoSource;
    located_ = false;
    if (primary_) {
      for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis)
        g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), record_, 0.0);
    }
    frame_.StepOpenProgress(scan_.Position());
  }

  // The instrument text: the first model, maker, ID and serial tags, each once.
  bool Header() {
    static constexpr const char* kElements[] = {"InstrumentModel", "Manufacturer", "InstrumentID", "InstrumentSerial"};
    static constexpr const char* kLabels[] = {"Model:", "Manufacturer:", "Id:", "Serial:"};
    for (int k = 0; k < 4; ++k) {
      if (!Contains(scan_.Raw(), kElements[k])) continue;
      // A repeated element returns false, so Handle still tries the tag against its other tests;
      // true means the tag is used up.
      if (headerTaken_[k]) return false;
      headerTaken_[k] = true;
      n42::AppendInstrumentPiece(std::string(kLabels[k]) + scan_.Text() + "  ", kInstrumentLimit);
      return true;
    }
    return false;
  }

  void Location() {
    // Coordinates must be the very next tag. Another tag there is consumed without effect, and
    // located_ stays false so that a later MeasurementLocation is tried.
    if (!scan_.Next() || !StartsWith(scan_.Raw(), "<Coordinates Time=")) return;
    int axis = kGpsLatitude;
    // The values go to the axes in enum order, starting at latitude, and at most three are taken.
    // Axes without a value keep the 0 that Measurement wrote.
    n42::SplitValues(scan_.Text(), 3, [&](double v) { g_TimeSeries.SetGps(static_cast<GpsAxis>(axis++), record_, v); });
    located_ = axis > kGpsLatitude;
  }

  void Analysis() {
    std::string name, type, confidence;
    // The limit of 100 tags ends the block when its closing tag is absent.
    for (int n = 0; n < kAnalysisTags && scan_.Next(); ++n) {
      const std::string& tag = scan_.Raw();
      if (StartsWith(tag, "</NuclideAnalysis")) return;
      if (StartsWith(tag, "<NuclideName")) {
        name = scan_.TrimmedText();
      } else if (StartsWith(tag, "<NuclideType")) {
        type = scan_.TrimmedText();
      } else if (StartsWith(tag, "<NuclideIDConfidence")) {
        // The prefix also fits longer names such as NuclideIDConfidenceDescription; the last one
        // before the closing Nuclide tag is kept.
        confidence = scan_.TrimmedText();
      } else if (StartsWith(tag, "</Nuclide>")) {
        // A nuclide is reported only when its element closes, by which time all its pieces are in.
        // Clearing them afterwards keeps a nuclide without a type or confidence from inheriting
        // its predecessor's.
        if (!name.empty()) summary_.Report(name, type, confidence);
        name.clear();
        type.clear();
        confidence.clear();
      }
    }
  }

  void Neutron() {
    for (int n = 0; n < kNeutronBlockTags && scan_.Next(); ++n) {
      const std::string& tag = scan_.Raw();
      if (StartsWith(tag, "</CountDoseData")) return;
      if (StartsWith(tag, kRateTag)) {
        SetNeutron(record_, MeanRate(scan_.Text()));
      } else if (StartsWith(tag, kBackgroundRateTag) && !backgroundRateMet_) {
        // Only the first background rate of the file is used; it goes to record 1, whichever
        // measurement carries it.
        backgroundRateMet_ = true;
        const double mean = MeanRate(scan_.Text());
        SetNeutron(1, mean);
        g_NeutronBkgRate[1] = mean;
      }
    }
  }

  // The tag gives counts per second, so a time of 1 second makes rate times time equal to the
  // stored value.
  static void SetNeutron(int record, double rate) {
    g_TimeSeries.SetValue(SeriesKind::Neutron, 1, record, static_cast<float>(rate));
    g_TimeSeries.SetTime(SeriesKind::Neutron, 1, record, 1.0);
  }

  void Spectrum() {
    const bool background = source_ == kBackground;
    const double live = live_;
    // The times and source are used up even when the spectrum is skipped below, so the next
    // spectrum in the measurement needs its own.
    live_ = real_ = 0.0;
    source_ = kNoSource;
    // Only the first background spectrum of a file is record 1's.
    if (background && backgroundMet_) return;
    double total = 0.0;
    const int count = ReadChannels(scan_, scratch_, total);
    // Keeps the largest channel count met in the file, since spectra may differ in length.
    g_ReadChannelCount = std::max(g_ReadChannelCount, count);
    if (!(live > 0.0)) return;
    total = std::max(total, 0.0);
    const int record = background ? 1 : record_;
    // The chart holds rates: 3,000 counts in a live time of 1.5 seconds are stored as 2,000 with
    // the time 1.5.
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, record, static_cast<float>(total / live));
    g_TimeSeries.SetTime(SeriesKind::Gamma, 1, record, live);
    if (!background) return;
    g_GammaBkgRate[1] = total / live;
    g_BackgroundSampleIndex = 1;
    g_BackgroundLabelCountdown = 2;
    backgroundMet_ = true;
  }

  // The closing steps of both opens.
  void Finish() {
    g_ReadDevicePath = "NUCSAFE/ARDIMS";
    const std::string up = platform::ToUpper(g_ReadInstrumentInfo);
    for (const char* kind : {"NAI", "LABR", "CZT", "HPGE"}) {
      if (HoldsAfterFirst(up, kind)) g_ReadDevicePath += std::string(kind) + "/";
    }
    // Comes after the scan, because record 1 gets its rates only when the background measurement
    // is met, which may be late in the file.
    CopyFirstRecordToSlotZero();
    // Clamping the count keeps the index within the detector tables, whose last element is
    // kDetectorTableElements - 1.
    for (int d = 1; d <= std::clamp(g_GammaDetectorCount, 0, kDetectorTableElements - 1); ++d) g_GammaDetectorOn[d] = 1;
    for (int d = 1; d <= std::clamp(g_NeutronDetectorCount, 0, kDetectorTableElements - 1); ++d) g_NeutronDetectorOn[d] = 1;
    // Must follow the two loops above: the sum and chart flags are derived from the detectors
    // switched on there, and detectors that are off get 0.
    for (int d = 1; d < kDetectorTableElements; ++d) {
      g_GammaSumFlags[d] = g_ChartGammaSelected[d] = g_GammaDetectorOn[d] == 1 ? 1 : 0;
      g_NeutronSumFlags[d] = g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d] == 1 ? 1 : 0;
    }
    g_ProfilePresent = 0;
  }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const bool primary_;
  double* scratch_ = nullptr;
  int record_ = 1;
  int headerTags_ = 0;
  bool headerTaken_[4] = {};
  double live_ = 0.0, real_ = 0.0;
  int source_ = kNoSource;
  bool located_ = false, backgroundMet_ = false, backgroundRateMet_ = false;
  NuclideSummary summary_;
};

// Reads one record, from the position given to the closing Measurement tag. Since the background
// shares a measurement with an ordinary sample, record_ decides which spectrum and which neutron
// rate are taken.
class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, int record)
      : frame_(frame), scan_(reader, frame.File()), mode_(frame.Mode()), record_(record) {}

  int Run(int64_t position) {
    ResetReadResult();
    frame_.SeekTo(position);
    g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
    g_ReadNeutronTime = g_ReadNeutronCounts = 0.0;
    g_ReadLiveTimeReplaced = 0;
    g_ReadRemark = "No Description Provided";
    while (scan_.Next()) {
      const std::string& tag = scan_.Raw();
      // Without this stop the scan would run into the next measurement and replace this record's
      // values.
      if (tag == "</Measurement>") break;
      if (StartsWith(tag, "<!--") || StartsWith(tag, "</")) continue;
      Handle();
    }
    g_ReadNeutronAlarmLevel = 1000000.0;
    if (mode_ == READER_READ_FOR_SUM) {
      HandOverReadToSumSlot();
    } else {
      g_ReadRemark = "None";
    }
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    g_ReadCalibCoeffs[n42::kGain] = 3.0;
    return 1;
  }

 private:
  void Handle() {
    const std::string& tag = scan_.Raw();
    if (Contains(tag, "<StartTime")) {
      // Only the main read takes the start time; reads for a second spectrum or a sum pass over
      // it.
      if (mode_ == READER_READ) rsi::IsoStartTime(platform::Trimmed(scan_.Text()));
    } else if (Contains(tag, "<RealTime")) {
      real_ = IsoDurationToSeconds(scan_.Text());
    } else if (Contains(tag, "<LiveTime")) {
      live_ = IsoDurationToSeconds(scan_.Text());
    } else if (StartsWith(tag, "<SourceType>") && live_ > 0.0) {
      source_ = SourceOf(scan_.Text());
    } else if (tag == kNeutronTag) {
      Neutron();
    } else if (StartsWith(tag, "<AnalysisResults>")) {
      Analysis();
    } else if (source_ != kNoSource && live_ > 0.0 && StartsWith(tag, "<ChannelData")) {
      // An unwanted spectrum leaves the times and source standing, and the tags before the next
      // spectrum overwrite them. If two wanted spectra occur, the later one replaces the earlier.
      const bool wanted = record_ == 1 ? source_ == kBackground : source_ == kItem;
      if (wanted) Spectrum();
    }
  }

  void Neutron() {
    // Record 1 shows the background rate of the block and the other records the measured rate; the
    // first match ends the search.
    const char* wanted = record_ == 1 ? kBackgroundRateTag : kRateTag;
    for (int n = 0; n < kNeutronBlockTags && scan_.Next(); ++n) {
      if (!StartsWith(scan_.Raw(), wanted)) continue;
      g_ReadNeutronCounts = MeanRate(scan_.Text());
      g_ReadNeutronTime = 1.0;
      return;
    }
  }

  void Analysis() {
    // The first name gets the heading and later ones a comma, giving for example "Results in file:
    // Cs-137 (8),   Co-60 (5)". The flag is local, so another results block starts with the
    // heading again.
    bool named = false;
    for (int n = 0; n < kAnalysisTags && scan_.Next(); ++n) {
      const std::string& tag = scan_.Raw();
      if (StartsWith(tag, "</NuclideAnalysis")) return;
      if (StartsWith(tag, "</")) continue;
      if (StartsWith(tag, "<NuclideName")) {
        g_ReadAnalysisText += (named ? ",   " : "  Results in file:   ") + scan_.TrimmedText();
        named = true;
      } else if (StartsWith(tag, "<NuclideIDConfidence")) {
        g_ReadAnalysisText += " (" + scan_.TrimmedText() + ")";
      }
    }
  }

  // Every channel of the record is this spectrum's: channels it does not reach read 0.
  void Spectrum() {
    std::vector<double> counts(kChannelCap);
    double total = 0.0;
    const int count = ReadChannels(scan_, counts.data(), total);
    for (int c = 0; c < kChannelCap; ++c) SetReadChannel(c, counts[static_cast<size_t>(c)]);
    SetReadChannelCount(count);
    g_ReadLiveTime = live_;
    g_ReadRealTime = real_;
    live_ = real_ = 0.0;
    source_ = kNoSource;
  }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const int mode_;
  const int record_;
  double live_ = 0.0, real_ = 0.0;
  int source_ = kNoSource;
};

}  // namespace

int SpectrumReader::ReadN42Ardims(ReaderRequest request) {
  return RunRecordReaderCall(request,
                             {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND,
                              READER_READ_FOR_SUM},
                             [&](ReaderFrame& frame) {
                               g_CorruptCharCount = 0;
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return ArdimsDetect(*this, frame);
                                 case READER_OPEN:
                                 case READER_OPEN_SECOND:
                                   return OpenScan(*this, frame).Run();
                                 default:
                                   // The position says where to start and the record number which
                                   // spectrum to want, so both must belong to the same record.
                                   return RecordRead(*this, frame, request.record).Run(request.position);
                               }
                             });
}
