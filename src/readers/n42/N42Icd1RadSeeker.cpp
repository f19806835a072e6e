// The reader of RadSeeker ICD1 HPRDS files (SpectrumReader::ReadN42Icd1RadSeeker): N42 documents
// of the Symetrica (or Smiths) RadSeeker hand-held in the ICD1 HPRDS convention.  Records follow
// the upper-case model (N42UpperCaseModel.h); an open keeps the position of the file's first
// energy calibration for its mode's reads (g_RadSeekerCalibPositions).
#include <string>

#include "load/ReadResult.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42UpperCaseModel.h"
#include "stores/ChartStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 100;
// The format tag must turn up among the first 21 tags. End tags are counted too, though the limit
// is tested only at other tags: a format at tag 21 still counts, but a start tag at 22 without one
// ends the detection.
constexpr int kFormatWithin = 21;
constexpr const char* kDevicePath = "SYMETRICA/RADSEEKER/";

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  const int declaration = reader.DetectXmlDeclaration(frame.File());
  if (declaration != 1 && declaration != 2) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool document = false, format = false, maker = false, model = false;
  for (int n = 1; n <= kDetectTags; ++n) {
    if (!scan.Next()) return 0;
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</")) continue;
    if (!format && n > kFormatWithin) return 0;
    if (HoldsAfterFirst(raw, "N42InstrumentData")) document = true;
    // A format tag with other text leaves the flag unset, so a later one within the limit can
    // still meet it. Maker and model work the same way, and all four marks are needed for a match,
    // in whatever order the last three come.
    if (!format && HoldsAfterFirst(raw, "ThisDataFormat")) {
      format = Contains(platform::ToUpper(scan.Text()), "ICD1/HPRDS");
    } else if (!maker && HoldsAfterFirst(raw, "Manufacturer")) {
      const std::string text = platform::ToUpper(scan.Text());
      maker = Contains(text, "SYMETRICA") || Contains(text, "SMITH");
    } else if (!model && HoldsAfterFirst(raw, "InstrumentModel")) {
      model = Contains(platform::ToUpper(scan.Text()), "RADSEEKER");
    }
    if (document && format && maker && model) return 1;
  }
  return 0;
}

// Walks the file once and counts its records. A record is built up over several tags:
// <DetectorData> gives the position, <SourceType> says what was measured, and <DetectorType>
// finally adds the record unless it is a neutron detector. The source type therefore has to come
// before the detector type within its spectrum.
class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame, int mode)
      : frame_(frame), scan_(reader, frame.File()), calibration_(g_RadSeekerCalibPositions[mode == READER_OPEN ? 1 : 2]) {}

  int Run() {
    n42::BeginUpperCaseOpen(frame_, scan_, "Symetrica RADSEEKER;  ", kDevicePath, calibration_);
    while (scan_.Next()) OnTag();
    frame_.FinishOpenProgress();
    return records_;
  }

 private:
  enum class Source { None, Item, Background, Stabilization };

  // Appends the first element of this name only, as label, text and two blanks. The flag it sets
  // also tells OnTag that the tag has been used up.
  void Instrument(const char* name, const char* label, bool& taken) {
    if (taken || !Contains(scan_.Up(), name)) return;
    taken = true;
    n42::AppendInstrumentPiece(label + scan_.Text() + "  ");
  }

  void AddRecord(int64_t position) {
    if (records_ < kMaxRecordCount) {
      ++records_;
    } else {
      // At the cap the count stays put, so each further record overwrites the position of the last
      // one.
      NoteReadTruncated();
    }
    g_ScanRecordPositions.Set(records_, position);
    // Clears any coordinates an earlier file left at this index.
    for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, records_, 0.0);
  }

  void DetectorType() {
    const std::string text = scan_.TrimmedText();
    const std::string up = platform::ToUpper(text);
    // Each detector type that names a crystal replaces the path, so the last one in the file
    // stands; text naming both ends as LABR.
    if (Contains(up, "NAI")) g_ReadDevicePath = std::string(kDevicePath) + "NAI";
    if (Contains(up, "LABR")) g_ReadDevicePath = std::string(kDevicePath) + "LABR";
    if (!StartsWith(text, "Neutron")) {
      if (source_ == Source::Item || source_ == Source::Background) AddRecord(pending_);
      // A stabilization record is placed two past its detector data, which keeps it distinct from
      // an Item or Background record of the same block: with the block at 5000 they get 5002 and
      // 5000. A spectrum with no known source adds nothing.
      if (source_ == Source::Stabilization) AddRecord(pending_ + 2);
    }
    frame_.StepOpenProgress(scan_.Position());
  }

  void OnTag() {
    const std::string& up = scan_.Up();
    if (StartsWith(up, "</SPECTRUM")) {
      inSpectrum_ = false;
      return;
    }
    if (StartsWith(up, "</")) return;
    // Comparing the flag before and after shows whether this very tag was taken; a repeated
    // element changes nothing and falls through to the tests below.
    const bool versionBefore = version_;
    Instrument("INSTRUMENTVERSION", "Instrument Ver: ", version_);
    if (version_ != versionBefore) return;
    const bool idBefore = id_;
    Instrument("INSTRUMENTID", "Instrument ID: ", id_);
    if (id_ != idBefore) return;
    if (StartsWith(up, "<MEASUREMENT")) measurements_ = true;
    // Tried before the measurement test, because a calibration may stand ahead of the first
    // measurement.
    if (n42::TakeCalibrationStart(scan_, calibration_)) return;
    if (!measurements_) return;
    if (StartsWith(up, "<DETECTORDATA")) {
      pending_ = scan_.Position();
    } else if (StartsWith(up, "<SPECTRUM DETECTOR=")) {
      inSpectrum_ = true;
      // Forgets the previous spectrum's source, so one without a source type cannot be counted
      // under it.
      source_ = Source::None;
    } else if (inSpectrum_ && StartsWith(up, "<SOURCETYPE>")) {
      const std::string text = scan_.TrimmedText();
      if (StartsWith(text, "Item")) source_ = Source::Item;
      if (StartsWith(text, "Background")) source_ = Source::Background;
      if (StartsWith(text, "Stabilization")) source_ = Source::Stabilization;
    } else if (inSpectrum_ && StartsWith(up, "<DETECTORTYPE>")) {
      DetectorType();
    }
  }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  // Refers straight to the mode's global slot, so what the scan finds is there for later reads
  // without a copy step.
  int64_t& calibration_;
  int records_ = 0;
  int64_t pending_ = 0;
  bool measurements_ = false, inSpectrum_ = false, version_ = false, id_ = false;
  Source source_ = Source::None;
};

int Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return OpenScan(reader, frame, request.mode).Run();
}

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  // Must match the choice in OpenScan: slot 1 for the primary file, slot 2 for the second
  // spectrum.
  const int slot = request.mode == READER_READ ? 1 : 2;
  n42::ReadUpperCaseRecord(reader, frame, request.position, g_RadSeekerCalibPositions[slot]);
  return 1;
}

}  // namespace

int SpectrumReader::ReadN42Icd1RadSeeker(ReaderRequest request) {
  return n42::RunHandheldCall(*this, request, {Detect, Open, Read});
}
