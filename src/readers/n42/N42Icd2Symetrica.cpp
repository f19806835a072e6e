// The reader of Symetrica ICD2 HPRDS files (SpectrumReader::ReadN42Icd2Symetrica): N42 documents
// in the ICD2 HPRDS convention of instruments that name Symetrica or Smiths.  Every DetectorData
// element after the first Measurement is a record, read through the upper-case model
// (N42UpperCaseModel.h).  An open gathers the algorithm and version texts, the location name and
// the file's threats and nuclides; a file of results without any record answers -1, one with
// neither -2.  The position of the first energy calibration is kept per open mode
// (g_SymetricaCalibPositions).
#include <string>

#include "load/ReadResult.h"
#include "platform/Text.h"
#include "readers/common/N42AnalysisResults.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42UpperCaseModel.h"
#include "stores/ReadResultStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 300;
constexpr int kFormatWithin = 21;
constexpr const char* kDevicePath = "SYMETRICA/ICD2/";

bool NamesMaker(const std::string& upperText) { return Contains(upperText, "SYMETRICA") || Contains(upperText, "SMITH"); }

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  const int declaration = reader.DetectXmlDeclaration(frame.File());
  if (declaration != 1 && declaration != 2) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool format = false, maker = false, model = false;
  for (int n = 1; n <= kDetectTags; ++n) {
    if (!scan.Next()) return 0;
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</")) continue;
    if (!format && n > kFormatWithin) return 0;
    // A tag's text is read once, by the first test that needs it: reading moves the scanner on.
    if (!format && HoldsAfterFirst(raw, "ThisDataFormat")) {
      format = Contains(platform::ToUpper(scan.Text()), "ICD2/HPRDS");
    } else if (!maker && HoldsAfterFirst(raw, "symetrica.icd2")) {
      maker = true;
    } else if (!maker && HoldsAfterFirst(raw, "Manufacturer")) {
      maker = NamesMaker(platform::ToUpper(scan.Text()));
    } else if (!model && HoldsAfterFirst(raw, "InstrumentModel")) {
      model = Contains(platform::ToUpper(scan.Text()), "RADSEEKER");
    } else if (!model && HoldsAfterFirst(raw, "AlgorithmVendor")) {
      model = NamesMaker(platform::ToUpper(scan.Text()));
    }
    if (format && maker && model) return 1;
  }
  return 0;
}

class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame, int mode)
      : frame_(frame), scan_(reader, frame.File()), calibration_(g_SymetricaCalibPositions[mode == READER_OPEN ? 1 : 2]) {}

  int Run() {
    n42::BeginUpperCaseOpen(frame_, scan_, "Symetrica HPRDS ICD2;  ", kDevicePath, calibration_);
    while (scan_.Next()) OnTag();
    frame_.FinishOpenProgress();
    nuclides_.BuildTexts(g_ReadAnalysisText, nullptr, n42::NuclideTable::kQfnLayout);
    if (records_ > 0) return records_;
    return g_ReadAnalysisText.empty() ? -2 : -1;
  }

 private:
  // The first tag that holds `name` adds `label`, its text (or "NA" for an empty one, where
  // `orNa`) and ";  " to the instrument text.
  bool Instrument(const char* name, const char* label, bool& taken, bool orNa = false) {
    if (taken || !Contains(scan_.Up(), name)) return false;
    taken = true;
    std::string text = orNa ? scan_.TrimmedText() : scan_.Text();
    if (orNa && text.empty()) text = "NA";
    n42::AppendInstrumentPiece(label + text + ";  ");
    return true;
  }

  // The threat and nuclide elements, until the first AnalysisResults element ends.  A nuclide name
  // written with a namespace prefix starts no entry.
  bool Analysis() {
    const std::string& up = scan_.Up();
    if (StartsWith(up, "</ANALYSISRESULTS")) analysisDone_ = true;
    if (analysisDone_) return false;
    if (Contains(up, "NUCLIDENAME") && !Contains(up, "<NUCLIDENAME")) return false;
    return n42::CollectAnalysisTag(scan_, nuclides_, g_ReadAnalysisText);
  }

  void AddRecord() {
    if (records_ < kMaxRecordCount) {
      ++records_;
    } else {
      NoteReadTruncated();
    }
    g_ScanRecordPositions.Set(records_, scan_.Position());
    frame_.StepOpenProgress(scan_.Position());
  }

  void DetectorType() {
    const std::string up = platform::ToUpper(scan_.TrimmedText());
    if (Contains(up, "NAI")) {
      g_ReadDevicePath += "NAI";
    } else if (Contains(up, "LABR")) {
      g_ReadDevicePath += "LABR";
    } else {
      return;
    }
    detectorType_ = true;
  }

  void OnTag() {
    const std::string& up = scan_.Up();
    if (!location_ && StartsWith(up, "<INSTRUMENTLOCATIONNAME")) {
      location_ = true;
      g_ReadLocationName = scan_.TrimmedText();
      return;
    }
    if (Analysis() || StartsWith(up, "</")) return;
    if (Instrument("<ALGORITHMNAME", "AlgorithmName: ", algorithm_) ||
        Instrument("<ALGORITHMVERSION", "AlgorithmVer: ", algorithmVersion_, true) ||
        Instrument("<FIRMWAREVERSION", "FirmwareVer: ", firmware_) ||
        Instrument("<SOFTWAREVERSION", "SoftwareVer: ", software_)) {
      return;
    }
    if (StartsWith(up, "<MEASUREMENT")) measurements_ = true;
    if (n42::TakeCalibrationStart(scan_, calibration_)) return;
    if (!measurements_) return;
    if (!detectorType_ && StartsWith(up, "<DETECTORTYPE>")) DetectorType();
    if (StartsWith(up, "<DETECTORDATA")) AddRecord();
  }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  int64_t& calibration_;
  n42::NuclideTable nuclides_;
  int records_ = 0;
  bool measurements_ = false, detectorType_ = false, location_ = false, analysisDone_ = false;
  bool algorithm_ = false, algorithmVersion_ = false, firmware_ = false, software_ = false;
};

int Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return OpenScan(reader, frame, request.mode).Run();
}

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  const int slot = request.mode == READER_READ ? 1 : 2;
  n42::ReadUpperCaseRecord(reader, frame, request.position, g_SymetricaCalibPositions[slot],
                           n42::StabilizationRecords::None);
  return 1;
}

}  // namespace

int SpectrumReader::ReadN42Icd2Symetrica(ReaderRequest request) {
  return n42::RunHandheldCall(*this, request, {Detect, Open, Read});
}
