// READER_DETECT, READER_INFO and the opens of the ICD2 HPRDS reader.  The open walks the whole
// file once: it keeps where each gamma spectrum begins, the file's first start time and last
// energy calibration, the portal occupancy of its linkage name, and the threats and nuclides the
// instrument reported, which become the file's analysis text.
#include <algorithm>
#include <cstring>
#include <string>

#include "load/ReadResult.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42AnalysisResults.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42Icd2Hprds.h"

using n42::HoldsAfterFirst;
using n42::IsEndTag;
using n42::IsEmptyElement;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 10;
constexpr int kInfoRootTags = 100000;
constexpr int kInfoTags = 300;
constexpr int kRecordCap = 99999;
constexpr int kNamesCleared = 35;
constexpr int kOccupancyDigits = 6;

// Fills one slot from a single pass over the file. Run offers each tag to the handlers in turn,
// and a handler that returns true has claimed the tag, so the later ones never see it. The slot,
// the global record positions and the analysis text are what remains when the pass is over.
class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request)
      : frame_(frame),
        scan_(reader, frame.File()),
        slot_(request.mode == READER_OPEN_SECOND ? 2 : 1),
        primary_(slot_ == 1),
        state_(g_Icd2HprdsSlots[slot_]) {}

  int Run(const std::string& path);

 private:
  void Start(const std::string& path);
  void Coordinates();
  bool Record();
  bool StartTime();
  bool FileLinkage();
  bool Calibration();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  // Has to be declared before the next two members: members are initialized in order of
  // declaration, and both of those are worked out from it.
  const int slot_;
  const bool primary_;
  Icd2HprdsSlot& state_;

  int count_ = 0;
  int64_t measurement_ = 0;
  bool startTaken_ = false;
  bool inCalibration_ = false;
  n42::NuclideTable nuclides_;
};

void OpenScan::Start(const std::string& path) {
  ResetReadResult();
  g_ReadCalibCoeffs[n42::kGain] = 1.0;
  // The whole slot is this scan's (channel data seen or not, too: the scan meets every tag).
  state_ = Icd2HprdsSlot{};
  // Must follow the reset of the slot, which would wipe the path that reads use to find their
  // slot.
  state_.path = path;
  // A second spectrum's file takes the flags of its own READER_INFO only: the general reader's
  // dialects describe the primary file.
  state_.dialects.microDetective2 = g_DialectMicroDetective2;
  if (primary_) {
    state_.dialects.icx = g_DialectIcx;
    state_.dialects.saicRpm8 = g_DialectSaicRpm8;
    state_.dialects.icd1Hprds = g_DialectIcd1Hprds;
    state_.dialects.totemPlus = g_DialectTotemPlus;
  }
  // The tables below belong to the primary file, so the open of a second spectrum stops here and
  // leaves them alone.
  if (!primary_) return;
  g_GammaDetectorCount = 0;
  g_NeutronDetectorCount = 0;
  ClearRecordTables();
  g_TimeBinChartCount = 0;
  for (int k = 0; k < kNamesCleared; ++k) {
    g_GammaDetectorNames[k].clear();
    g_NeutronDetectorNames[k].clear();
  }
}

void OpenScan::Coordinates() {
  // The added blank gives the last number an end to be found by. "1.5 2.5" becomes "1.5 2.5 " with
  // blanks at 3 and 7: two values are stored, the third search fails and the elevation is left as
  // it was.
  std::string text = scan_.TrimmedText() + " ";
  double* gps = state_.gps;
  int from = 0;
  for (int k = 0; k < 3; ++k) {
    const int blank = platform::Find(text, ' ', from);
    if (blank < 0) return;
    gps[k] = platform::Atof(platform::Mid(text, from, blank - from));
    from = blank + 1;
  }
}

// Returns true for every spectrum tag it recognizes, including those it decides not to count;
// false means only that the tag is none of its business. The tests up to the count each rule out a
// tag that mentions a spectrum without starting a gamma record.
bool OpenScan::Record() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "SPECTRUM") || IsEndTag(up) || Contains(up, "<!--")) return false;
  const N42DialectSet& d = state_.dialects;
  if (d.icx == 1 && !Contains(up, "<SPECTRUM>")) return true;
  if (d.microDetective2 == 1 && !Contains(up, "<SPECTRUM DETECTOR=\"GAMMA\"")) return true;
  if (d.icd1Hprds == 1 && HoldsAfterFirst(up, "N\" QUALITY=")) return true;
  const size_t spectrum = up.find("SPECTRUM");
  // Equal positions mean that the tag's first "SPECTRUM" is merely the start of an ID attribute on
  // some other element. In <SPECTRUM SPECTRUMID="1"> they are 1 and 10, so that tag goes on to be
  // counted.
  if (spectrum == up.find("SPECTRUMID")) return true;
  if (HoldsAfterFirst(up, "\"SPECTRUM\"")) return true;
  if (HoldsAfterFirst(up, "RAWSPECTRUMSTART") || HoldsAfterFirst(up, "RAWSPECTRUMSTOP")) return true;
  // Neutron spectra are not records of their own; they belong to the gamma record before them.
  if (Contains(up, "SPECTRUM DETECTOR=\"NEUTRON")) return true;
  if (Contains(up, "SPECTRUM DETECTOR=\"") && HoldsAfterFirst(up, "N\" SAMPLENUMBER")) return true;

  if (count_ < kRecordCap) {
    ++count_;
  } else {
    NoteReadTruncated();  // later records overwrite the last position
  }
  // Records of the dialects that begin at their measurement keep its position; one met before
  // any measurement keeps its own.
  const bool atMeasurement = d.saicRpm8 == 1 || d.icx == 1 || d.microDetective2 == 1;
  g_ScanRecordPositions.Set(count_, atMeasurement && measurement_ > 0 ? measurement_ : scan_.Position());
  frame_.StepOpenProgress(scan_.Position(), 0);
  return true;
}

bool OpenScan::StartTime() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "STARTTIME") || IsEndTag(up)) return false;
  // Only the first start time is kept. Later ones are still claimed, so they go no further down
  // the chain.
  if (!startTaken_) {
    startTaken_ = true;
    n42::SplitStartTime(scan_.TrimmedText(), state_.startDate, state_.startTime);
  }
  return true;
}

// Takes the occupancy from the digits after the last underscore or letter O, whichever stands
// later, and the location from the text before the second underscore. "L_2_O00123" has them at 3
// and 4, so the digits are "00123", the occupancy is 123 and the location is "L_2".
bool OpenScan::FileLinkage() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "FILELINKAGEROOTNAME") || IsEndTag(up)) return false;
  const std::string text = scan_.Text();
  if (!primary_) return true;  // the portal values describe the primary file
  const bool totem = state_.dialects.totemPlus == 1;
  // For a TOTEM Plus file underscores play no part: only the letter O marks the number, and the
  // location is left untouched.
  const int underscore = totem ? -1 : platform::ReverseFind(text, '_');
  const int o = platform::ReverseFind(text, 'O');
  const int at = std::max(underscore, o);
  // Without a marker the first six characters serve as the number.
  const std::string digits = at < 0 ? platform::Left(text, kOccupancyDigits) : platform::Mid(text, at + 1, kOccupancyDigits);
  g_FileOccupancy = static_cast<int>(platform::Atol(digits));
  if (!totem) {
    const int first = platform::Find(text, '_');
    const int second = first < 0 ? -1 : platform::Find(text, '_', first + 1);
    g_MeasurementLocation = second < 0 ? std::string() : platform::Left(text, second);
  }
  return true;
}

// Works across several tags: an energy calibration tag opens the state, an equation tag may set
// the form, and the coefficients close it again. Coefficients met outside that state are ignored,
// and each further energy calibration overwrites the one before, so the last in the file stands.
bool OpenScan::Calibration() {
  const std::string& up = scan_.Up();
  if (IsEndTag(up)) return false;
  if (Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"")) {
    inCalibration_ = true;
    return true;
  }
  if (!inCalibration_) return false;
  if (Contains(up, "EQUATION ") && HoldsAfterFirst(up, "MODEL") && !Contains(up, "<!")) {
    state_.calibForm = kN42Polynomial;
    if (Contains(up, "FULLRANGEFRACTION")) state_.calibForm = kN42FullRangeFraction;
    return true;
  }
  if (!Contains(up, "<COEFFICIENTS")) return false;
  inCalibration_ = false;
  std::string text;
  // Some files carry the coefficients in an attribute of the tag instead of in the element's text.
  // MicroDetective2 files always use the element's text.
  if (Contains(up, "<COEFFICIENTS SUBEQUATION") && state_.dialects.microDetective2 != 1) {
    const int first = platform::Find(up, '"');
    const int last = platform::ReverseFind(up, '"');
    if (first >= 0 && last > first) text = platform::Trimmed(platform::Mid(up, first + 1, last - first - 1));
    // A value under 15 characters is not taken for a coefficient list: "1 2 3" has five, so the
    // numbers are read from the element's text instead.
    if (text.size() < 15) text.clear();
  }
  double a[5] = {};
  int n = 0;
  auto take = [&](double v) {
    // Numbers after the fifth are dropped, which keeps the array within its bounds.
    if (n < 5) a[n++] = v;
  };
  if (!text.empty()) {
    n42::ForEachNumber(text, take);
  } else {
    scan_.Numbers(take);
  }
  static constexpr int kSlotOf[5] = {n42::kOffset, n42::kGain, n42::kX2, n42::kX3, n42::kX4};
  // Moves the values from file order to slot order, offset first and gain second. Only the numbers
  // present are written: with two given, the higher terms keep what the slot already held.
  for (int k = 0; k < n; ++k) state_.calib[kSlotOf[k]] = a[k];
  return true;
}

int OpenScan::Run(const std::string& path) {
  Start(path);
  frame_.SeekTo(0);
  scan_.Next();  // the declaration
  // Cleared after the declaration has been passed, so the count covers only the tags that follow
  // it.
  g_CorruptCharCount = 0;
  while (scan_.Next()) {
    const std::string& up = scan_.Up();
    if (primary_ && state_.dialects.microDetective2 == 1 && StartsWith(up, "<COORDINATES QUALITY=\"GOOD")) {
      Coordinates();
      continue;
    }
    // This test and the measurement position come ahead of the handlers: a handler may claim the
    // tag and end the round, and Record needs the position of the measurement it is in.
    if (Contains(up, "CHANNELDATA") && !IsEndTag(up) && !IsEmptyElement(up)) state_.channelDataSeen = 1;
    if (Contains(up, "<MEASUREMENT") && !IsEndTag(up)) measurement_ = scan_.Position();
    if (Record()) continue;
    if (StartTime() || FileLinkage() || n42::CollectAnalysisTag(scan_, nuclides_, g_ReadAnalysisText)) continue;
    Calibration();
  }
  // The result has three cases: 0 for no records, -1 for records without any channel data,
  // otherwise the count. The analysis text is built only when there is a record, and only now,
  // since nuclides are gathered up to the last tag.
  if (count_ == 0) return 0;
  nuclides_.BuildIcd2Text(g_ReadAnalysisText);
  return state_.channelDataSeen == 0 ? -1 : count_;
}

}  // namespace

int Icd2HprdsDetect(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool declaration = false, format = false;
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    const std::string& up = scan.Up();
    if (Contains(up, "?XML VERSION=")) declaration = true;
    if (Contains(up, "THISDATAFORMAT") && Contains(scan.Text(), "ICD2/HPRDS")) format = true;
    // Both marks must be met within the first ten tags, in either order. The flag is cleared here
    // so that one left by an earlier file does not carry over; Icd2HprdsInfo sets it again where
    // it applies.
    if (declaration && format) {
      g_DialectMicroDetective2 = 0;
      return 1;
    }
  }
  return 0;
}

// Gathers the instrument's make, model, version and ID in file order and derives the
// MicroDetective2 flag from them. OpenScan::Start copies that flag into the slot, so this has to
// run before the open.
int Icd2HprdsInfo(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool root = false;
  for (int n = 0; n < kInfoRootTags && scan.Next(); ++n) {
    if (HoldsAfterFirst(scan.Raw(), "N42InstrumentData")) {
      root = true;
      break;
    }
  }
  g_DialectMicroDetective2 = 0;
  // A file without the root element still returns 1, with the flag cleared and the earlier
  // instrument text left in place.
  if (!root) return 1;
  g_ReadInstrumentInfo[0] = '\0';
  struct Piece {
    const char* name;
    const char* label;
    bool taken;
  } pieces[] = {{"MANUFACTURER", "Make: ", false},
                {"INSTRUMENTMODEL", "Model: ", false},
                {"INSTRUMENTVERSION", "Ver: ", false},
                {"INSTRUMENTID", "ID: ", false}};
  for (int n = 0; n < kInfoTags && scan.Next(); ++n) {
    const std::string& up = scan.Up();
    // Must stand before the general skip of end tags, or the end of the instrument block would
    // pass unnoticed and the scan would run on to its tag limit.
    if (StartsWith(up, "</") && Contains(up, "INSTRUMENTINFORMATION")) break;
    if (IsEndTag(up)) continue;
    for (Piece& p : pieces) {
      if (!Contains(up, p.name)) continue;
      // A repeated element is not appended again, but it still ends the search, so a tag is only
      // ever matched to the first name it contains.
      if (!p.taken) {
        p.taken = true;
        n42::AppendInstrumentPiece(std::string(p.label) + scan.Text() + "  ");
      }
      break;
    }
  }
  g_DialectMicroDetective2 = Contains(platform::ToUpper(g_ReadInstrumentInfo), "MICRODETECTIVE2") ? 1 : 0;
  // Comes after the flag is derived and gives the file a plain label when no instrument element
  // was found.
  if (g_ReadInstrumentInfo[0] == '\0') std::strcpy(g_ReadInstrumentInfo, "ICD2/HPRDS");
  return 1;
}

int Icd2HprdsOpen(SpectrumReader& reader, ReaderFrame& frame, const ShortReaderRequest& request) {
  OpenScan scan(reader, frame, request);
  return scan.Run(request.path);
}
