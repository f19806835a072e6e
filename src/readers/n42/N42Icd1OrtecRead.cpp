// The record reads of the ORTEC ICD1 reader: one Measurement from its start tag into the read
// result, with the calibration its gamma spectrum names from the table its mode's open filled.
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Icd1Ortec.h"

using platform::Contains;
using platform::StartsWith;

namespace icd1ortec {
namespace {

// Seconds at or below this count as no time at all: 0.03 is stored as 0.0, while 0.04 stays 0.04.
constexpr double kNoTime = 0.03;

double TimeOrZero(double seconds) { return seconds <= kNoTime ? 0.0 : seconds; }

// The value of `name` (which ends in its opening quote) when it stands after the first character
// and its closing quote follows.
std::string AttributeValue(const std::string& raw, const char* name) {
  // For <Spectrum SpectrumID="7"> and the name SpectrumID=", the name is found at 10 and is 12
  // long, so the value opens at 22, its closing quote is at 23 and the result is "7". A missing
  // attribute and an empty one both give an empty string.
  const size_t at = raw.find(name);
  if (at == std::string::npos || at == 0) return {};
  const size_t open = at + std::char_traits<char>::length(name);
  const size_t close = raw.find('"', open);
  if (close == std::string::npos) return {};
  return raw.substr(open, close - open);
}

// Reads one record as a walk over its tags: Run finds the record's bounds and passes the tags
// between them to OnTag, which sends them on by name. The kind, times, remark and spectrum ID
// belong to the current spectrum and are cleared at its end tag; the two taken flags last for the
// whole record, so the first readable gamma and the first readable neutron spectrum win.
class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request)
      : frame_(frame), scan_(reader, frame.File()), request_(request) {}

  int Run();

 private:
  void OnTag();
  void OnSpectrum();
  void Channels();
  // Joins the two parts with two blanks, "Background" and "7" giving "Background  7"; without a
  // remark the ID stands alone. It must run before the spectrum's fields are cleared.
  void StoreRemark() { g_ReadRemark = remark_ + (remark_.empty() ? "" : "  ") + spectrumId_; }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const ReaderRequest& request_;
  // 1 inside a gamma spectrum, 2 inside a neutron one, 0 once a spectrum has ended.
  int kind_ = 0;
  double liveTime_ = 0.0, realTime_ = 0.0;
  std::string remark_, spectrumId_;
  bool gammaTaken_ = false, neutronTaken_ = false;
};

// The first table entry whose ID the spectrum names.
void TakeCalibration(const Icd1OrtecCalibTable& table, const std::string& ids) {
  for (int k = 0; k < table.count; ++k) {
    const Icd1OrtecCalibration& entry = table.entries[k];
    // An entry without an ID can never supply coefficients. When no entry matches, the
    // coefficients stay as ResetReadResult left them.
    if (entry.id.empty() || !Contains(ids, entry.id)) continue;
    std::copy(entry.coeffs, entry.coeffs + 5, g_ReadCalibCoeffs);
    return;
  }
}

void RecordRead::OnSpectrum() {
  const std::string& raw = scan_.Raw();
  kind_ = DetectorKind(raw);
  // Only a gamma spectrum carries an ID into the remark and names a calibration.
  if (kind_ != 1) return;
  spectrumId_ = AttributeValue(raw, "SpectrumID=\"");
  const std::string ids = AttributeValue(raw, "CalibrationIDs=\"");
  // The primary read uses table 1 and the second spectrum's read table 2; a read for a sum takes
  // no calibration from either.
  if (request_.mode == READER_READ) TakeCalibration(g_Icd1OrtecCalibTables[1], ids);
  if (request_.mode == READER_READ_SECOND) TakeCalibration(g_Icd1OrtecCalibTables[2], ids);
}

void RecordRead::Channels() {
  if (kind_ == 1 && !gammaTaken_) {
    const int count = ReadGammaChannels(scan_, nullptr);
    // The flag is set only after the channels were read, so a failed spectrum leaves the place
    // open for a later one in the same record.
    if (count < 0) return;
    gammaTaken_ = true;
    SetReadChannelCount(count);
    // The times are taken at this moment, so they count only when their tags came before the
    // channel data.
    g_ReadLiveTime = TimeOrZero(liveTime_);
    g_ReadRealTime = TimeOrZero(realTime_);
  } else if (kind_ == 2 && !neutronTaken_) {
    // Neutron counts are accepted only from a <Data> tag directly after the channel data tag; with
    // anything else there the spectrum is not taken.
    if (!scan_.Next() || scan_.Raw() != "<Data>") return;
    neutronTaken_ = true;
    g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
    // Without a live time of its own, the neutron spectrum gets the real time already stored for
    // the record: if the gamma spectrum before it stored 10 s, that is 10.
    g_ReadNeutronTime = liveTime_ > 0.0 ? liveTime_ : g_ReadRealTime;
  }
}

void RecordRead::OnTag() {
  if (StartsWith(scan_.Raw(), "</Spectrum>")) {
    if (kind_ == 1) StoreRemark();
    kind_ = 0;
    liveTime_ = realTime_ = 0.0;
    remark_.clear();
    spectrumId_.clear();
    return;
  }
  if (StartsWith(scan_.Raw(), "</")) return;
  if (StartsWith(scan_.Raw(), "<Coordinates ")) {
    double gps[3] = {};
    int taken = 0;
    if (!ReadCoordinates(scan_, gps, taken)) return;
    g_ReadGpsLatitude = gps[0];
    g_ReadGpsLongitude = gps[1];
    // With only two values read, the elevation is left as it was.
    if (taken == 3) g_ReadGpsElevation = gps[2];
    return;
  }
  // The scan moves on by one tag here. If that is not a <Remark>, it still goes through the tests
  // below, so a <Spectrum> directly after the detector data is not lost; that is why the raw tag
  // is fetched afresh.
  if (StartsWith(scan_.Raw(), "<DetectorData")) {
    if (!scan_.Next()) return;
    if (scan_.Raw() == "<Remark>") remark_ = scan_.Text();
  }
  const std::string& raw = scan_.Raw();
  if (Contains(raw, "<StartTime")) {
    // Every read mode takes the start, so a chart sum names its first record's.
    n42::SplitStartTime(scan_.TrimmedText(), g_ReadStartDate, g_ReadStartTime);
  } else if (StartsWith(raw, "<Spectrum ")) {
    OnSpectrum();
  } else if (Contains(raw, "<LiveTime>")) {
    liveTime_ = IsoDurationToSeconds(scan_.Text());
  } else if (Contains(raw, "<RealTime>")) {
    realTime_ = IsoDurationToSeconds(scan_.Text());
  } else if (Contains(raw, "<SourceType>")) {
    // This replaces a remark taken from the detector data.
    if (Contains(scan_.Text(), "Background")) remark_ = "Background";
  } else if (StartsWith(raw, "<ChannelData")) {
    Channels();
  }
}

int RecordRead::Run() {
  ResetReadResult();
  frame_.SeekTo(request_.position);
  // A count of -1 marks a record in which no neutron data was read, which keeps it apart from a
  // measured zero. It is set after the reset so that it stands.
  g_ReadNeutronCounts = -1.0;
  g_ReadNeutronTime = 0.0;
  g_ReadLiveTimeReplaced = 0;
  bool started = false;
  while (scan_.Next()) {
    const std::string& raw = scan_.Raw();
    if (raw == "</Measurement>") break;
    if (StartsWith(raw, "<Measurement ")) {
      // A second start tag ends the record even without an end tag. The remark is stored here
      // because the open spectrum's own end tag, which normally does it, was not met.
      if (started) {
        if (kind_ == 1) StoreRemark();
        break;
      }
      started = true;
      continue;
    }
    OnTag();
  }
  // The hand-over comes last, when every part of the record has been stored.
  if (request_.mode == READER_READ_FOR_SUM) HandOverReadToSumSlot();
  return 1;
}

}  // namespace

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return RecordRead(reader, frame, request).Run();
}

}  // namespace icd1ortec

int SpectrumReader::ReadN42Icd1Ortec(ReaderRequest request) {
  return RunRecordReaderCall(request,
                             {READER_DETECT, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_OPEN_SECOND,
                              READER_READ_SECOND},
                             [&](ReaderFrame& frame) {
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return icd1ortec::Detect(*this, frame);
                                 case READER_OPEN:
                                 case READER_OPEN_SECOND:
                                   return icd1ortec::Open(*this, frame, request.mode);
                                 default:
                                   return icd1ortec::Read(*this, frame, request);
                               }
                             });
}
