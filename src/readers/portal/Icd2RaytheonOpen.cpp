// READER_DETECT and the opens of the Raytheon ICD2 portal reader: the instrument identity and lane,
// the occupancy of the file's linkage name, two record positions per summed spectrum block, and the
// threats and nuclides of the alarm analysis as the file's analysis text.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42AnalysisResults.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/portal/Icd2Raytheon.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 100;
constexpr int kRemarkBefore = 22;  // the Remark must come among the first 21 tags
constexpr int kRecordCap = 99998;

}  // namespace

int Icd2RaytheonDetect(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool ns = false, remark = false, maker = false, analysis = false;
  for (int n = 1; n <= kDetectTags && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</")) continue;
    if (!remark && n >= kRemarkBefore) return 0;
    const bool end = n42::IsEndTag(raw);
    if (Contains(raw, "xmlns:dndo")) ns = true;
    if (Contains(raw, "Remark") && !end) {
      if (Contains(platform::ToUpper(scan.Text()), "DNDORADIATIONMEASUREMENT")) remark = true;
    } else if (Contains(raw, "InstrumentID") && !end) {
      if (Contains(platform::ToUpper(scan.Text()), "RAYTHEON")) maker = true;
    }
    if (Contains(raw, "AnalysisResults") && !end) analysis = true;
    if (ns && remark && maker && analysis) return 1;
  }
  return 0;
}

int Icd2RaytheonOpen(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  const bool primary = request.mode != READER_OPEN_SECOND;
  const int slot = primary ? 1 : 2;
  ResetReadResult();
  g_ReadInstrumentInfo[0] = '\0';
  g_ReadDevicePath = kIcd2RaytheonDevicePath;
  g_Icd2RaytheonSlots[slot] = Icd2RaytheonSlot{};
  // The portal values describe the primary file.
  if (primary) g_MeasurementLocation = "Not Available";
  n42::NuclideTable nuclides;

  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  scan.Next();
  g_CorruptCharCount = 0;
  int n = 0;
  int64_t block = 0;
  bool inBlock = false;
  bool laneTaken = false, idTaken = false;
  g_ScanRecordPositions.Set(0, 0);
  while (scan.Next()) {
    const std::string& raw = scan.Raw();
    const std::string& up = scan.Up();
    if (StartsWith(raw, "</")) {
      if (n42::HoldsAfterFirst(raw, "SpectrumSummed>")) inBlock = false;
      if (block > 0 && n42::HoldsAfterFirst(raw, "SpectrumSummed>")) {
        frame.StepOpenProgress(scan.Position());
        if (n < kRecordCap) {
          g_ScanRecordPositions.Set(n + 1, -block);
          g_ScanRecordPositions.Set(n + 2, block);
          n += 2;
        } else {
          NoteReadTruncated();
        }
        block = 0;
      }
      continue;
    }
    if (StartsWith(raw, "<!--")) continue;
    if (!laneTaken && Contains(up, "LANENUMBER")) {
      laneTaken = true;
      n42::AppendInstrumentPiece("; Lane: " + scan.Text());
      continue;
    }
    if (!idTaken && Contains(up, "INSTRUMENTID")) {
      idTaken = true;
      n42::AppendInstrumentPiece("Instrument ID: " + scan.Text());
      continue;
    }
    if (Contains(up, "FILELINKAGEROOTNAME")) {
      const std::string text = scan.Text();
      const int o = platform::ReverseFind(text, 'O');
      const int keep = platform::ReverseFind(text, '_') - 1;
      if (primary) g_FileOccupancy = keep > 0 ? static_cast<int>(platform::Atol(platform::Mid(text, o + 1, keep))) : 0;
      continue;
    }
    // Portals write a block's background either inside the block or just before it, and either
    // way in every block: the block's records start at a background standing before it (since
    // the last block ended), else at the block's own start tag, so that both reads find their
    // spectrum after their position.
    if (Contains(up, "SPECTRUMSUMMED ")) {
      if (block == 0) block = scan.Position();
      inBlock = true;
    } else if (!inBlock && Contains(up, "BACKGROUNDSPECTRUM>")) {
      block = scan.Position();
    }
    n42::CollectAnalysisTag(scan, nuclides, g_ReadAnalysisText);
  }
  nuclides.BuildIcd2Text(g_ReadAnalysisText, n42::NuclideTable::Policy::BetterReportHides);
  frame.FinishOpenProgress();
  if (n > 0) return n;
  return g_ReadAnalysisText.empty() ? -2 : -1;
}
