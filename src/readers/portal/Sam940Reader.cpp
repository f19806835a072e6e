#include <cmath>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/ChunkedXmlScan.h"
#include "readers/portal/Sam940.h"
#include "stores/ReadResultStores.h"

namespace {

using portal::ReadXmlTagChunked;
using portal::ReadXmlTextChunked;
using platform::Contains;

constexpr const char* kEndOfFile = "#";

// A start (or empty-element) tag that holds `name`; end tags never count.
bool Opens(const std::string& tag, std::string_view name) { return Contains(tag, name) && !Contains(tag, "</"); }

// "</Spectrum>", with or without a namespace prefix.
bool EndsSpectrum(const std::string& tag) {
  if (tag.size() < 3 || tag.compare(0, 2, "</") != 0) return false;
  std::string_view name(tag);
  name.remove_prefix(2);
  name = name.substr(0, name.find_first_of(" >"));
  if (const size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
  return name == "Spectrum";
}

std::string TrimmedText(platform::File& file) { return platform::Trimmed(ReadXmlTextChunked(file)); }

// ---- Detection and the instrument text ----

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  platform::File& file = frame.File();
  if (reader.DetectXmlDeclaration(file) == 0) return 0;
  frame.SeekTo(0);
  bool model = false, type = false, maker = false;
  for (int i = 0; i < sam940::kDetectTags; ++i) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile) return 0;
    if (Opens(tag, "InstrumentModel")) {
      model = model || Contains(platform::ToUpper(ReadXmlTextChunked(file)), "SAM940");
    } else if (Opens(tag, "InstrumentType")) {
      type = type || Contains(platform::ToUpper(ReadXmlTextChunked(file)), "RADIONUCLIDEIDENTIFIER");
    } else if (Opens(tag, "Manufacturer")) {
      maker = maker || Contains(platform::ToUpper(ReadXmlTextChunked(file)), "PRINCETON");
    }
    if (model && type && maker) return 1;
  }
  return 0;
}

int Info(platform::File& file) {
  std::string info;
  for (int i = 0; i < sam940::kInfoTags; ++i) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile) break;
    const char* label = Opens(tag, "InstrumentModel") ? "Model: "
                        : Opens(tag, "InstrumentID") ? "Ident: "
                        : Opens(tag, "ProbeType")    ? "Probe: "
                                                     : nullptr;
    if (label != nullptr) info += label + TrimmedText(file) + "  ";
  }
  CopyBounded(g_ReadInstrumentInfo, info);
  return 1;
}

// ---- The open: records, reported nuclides, calibration ----

// Up to five blank-separated numbers, offset first, into coeffs (memory order x^4 .. offset); the
// ones after the last number keep their values.  A term spelled "nan" or "inf" is kept.
void TakeCoefficients(std::string_view text, double coeffs[5]) {
  for (int k = 0; k < 5; ++k) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const double value = platform::Atof(text);
    // A term that is not finite stays as it is: the load refuses the record.
    coeffs[4 - k] = value;
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return;
    text.remove_prefix(blank + 1);
  }
}

struct FileScan {
  int records = 0;
  double calib[5] = {0.0, 0.0, 0.0, 1.0, 0.0};
  std::string analysis;
  std::string remark = "No Description Provided.";
};

// Walks the whole file; with `frame` the record positions are stored and the progress shown.
FileScan ScanFile(platform::File& file, ReaderFrame* frame) {
  FileScan scan;
  std::string name, confidence;
  bool energyCalibration = false;
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    if (tag == kEndOfFile) break;
    if (Opens(tag, "Spectrum ")) {
      if (scan.records >= sam940::kRecordLimit) {
        NoteReadTruncated();
        continue;
      }
      ++scan.records;
      if (frame != nullptr) {
        const int64_t position = file.Tell();
        g_ScanRecordPositions.Set(scan.records, position);
        frame->StepOpenProgress(position);
      }
    } else if (Opens(tag, "NuclideName")) {
      name = TrimmedText(file);
    } else if (Opens(tag, "NuclideIDConfidenceIndication")) {
      confidence = TrimmedText(file);
    } else if (Opens(tag, "NuclideIDConfidenceDescription")) {
      const std::string description = TrimmedText(file);
      if (Contains(platform::ToUpper(description), "NOT PRESENT")) continue;
      if (scan.analysis.empty()) scan.analysis = scan.remark = "Nuclides Reported:";
      scan.analysis += "\r\n" + name + "   " + confidence + "   (" + description + ")";
      scan.remark += "   " + name;
    } else if (Opens(tag, "Calibration ") && tag.find("Type=\"Energy\"") != std::string::npos) {
      energyCalibration = true;
    } else if (Opens(tag, "Coefficients") && energyCalibration) {
      energyCalibration = false;
      TakeCoefficients(TrimmedText(file), scan.calib);
    }
  }
  return scan;
}

void Remember(const std::string& path, const FileScan& scan) {
  Sam940FileState* state = nullptr;
  for (Sam940FileState& s : g_Sam940Files) {
    if (s.path == path) state = &s;
  }
  if (state == nullptr) {
    state = &g_Sam940Files[g_Sam940NextFileSlot];
    g_Sam940NextFileSlot = (g_Sam940NextFileSlot + 1) % kSam940FileSlots;
  }
  state->path = path;
  std::copy(scan.calib, scan.calib + 5, state->calib);
  state->remark = scan.remark;
}

int Open(ReaderFrame& frame, const std::string& path) {
  const FileScan scan = ScanFile(frame.File(), &frame);
  g_ReadAnalysisText = scan.analysis;
  g_ReadRemark = scan.remark;
  std::copy(scan.calib, scan.calib + 5, g_ReadCalibCoeffs);
  Remember(path, scan);
  // The second spectrum's chain takes the instrument key from the open.
  g_ReadDevicePath = "SAM940/";
  frame.FinishOpenProgress();
  return scan.records;
}

// ---- A record read ----

// The calibration and remark the file's open found; a file read without an open of its own (or
// one whose memory another file took) is scanned again for them.
void PutBackFileState(ReaderFrame& frame, const std::string& path) {
  for (const Sam940FileState& s : g_Sam940Files) {
    if (!s.path.empty() && s.path == path) {
      std::copy(s.calib, s.calib + 5, g_ReadCalibCoeffs);
      g_ReadRemark = s.remark;
      return;
    }
  }
  frame.SeekTo(0);
  const FileScan scan = ScanFile(frame.File(), nullptr);
  std::copy(scan.calib, scan.calib + 5, g_ReadCalibCoeffs);
  g_ReadRemark = scan.remark;
  Remember(path, scan);
}

void TakeStartTime(const std::string& text) {
  std::string date = text, time = g_ReadStartTime;
  n42::SplitStartTime(text, date, time);
  g_ReadStartDate = n42::MonthNameDate(date);
  g_ReadStartTime = time;
}

void TakeSourceType(const std::string& text) {
  g_ReadSourceTypeText = text;
  if (Contains(text, "Item")) g_ReadSourceType = 3;
  if (Contains(text, "Background")) g_ReadSourceType = 1;
  if (Contains(text, "Calibration")) g_ReadSourceType = 2;
}

// The list is read whole from the file, number by number, so a long one keeps its upper channels.
void TakeChannelData(platform::File& file, bool countedZeroes) {
  n42::ChannelDataParser parser(g_ReadCounts + 1, sam940::kChannelLimit, countedZeroes, sam940::kChannelLimit);
  n42::StreamElementNumbers(
      file, file.Tell(), [](void* p, double v) { static_cast<n42::ChannelDataParser*>(p)->Take(v); }, &parser);
  if (parser.Cut()) NoteReadTruncated();
  SetReadChannelCount(parser.Count());
}

int Read(ReaderFrame& frame, const ShortReaderRequest& request) {
  ResetReadResult();
  PutBackFileState(frame, request.path);
  // The file's calibration is a polynomial up to x^4.
  g_ReadCalibForm = 5;
  g_ReadSourceTypeText.clear();
  platform::File& file = frame.File();
  frame.SeekTo(request.position);
  for (;;) {
    const std::string tag = ReadXmlTagChunked(file);
    // The record ends with its channel data, its end tag, or the next record's start.
    if (tag == kEndOfFile || Contains(tag, "/ChannelData") || EndsSpectrum(tag) || Opens(tag, "Spectrum ")) break;
    if (Opens(tag, "StartTime")) {
      TakeStartTime(TrimmedText(file));
    } else if (Opens(tag, "RealTime")) {
      g_ReadRealTime = IsoDurationToSeconds(TrimmedText(file));
    } else if (Opens(tag, "LiveTime")) {
      g_ReadLiveTime = IsoDurationToSeconds(TrimmedText(file));
    } else if (Opens(tag, "SourceType")) {
      TakeSourceType(TrimmedText(file));
    } else if (Opens(tag, "ChannelData")) {
      TakeChannelData(file, Contains(platform::ToUpper(tag), "COUNTEDZERO"));
    }
  }
  return request.record;
}

}  // namespace

int SpectrumReader::ReadN42Sam940(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_READ},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return Detect(*this, frame);
                           case READER_INFO:
                             return Info(frame.File());
                           case READER_OPEN:
                             return Open(frame, request.path);
                           default:
                             return Read(frame, request);
                         }
                       });
}
