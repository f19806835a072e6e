// READER_DETECT and READER_INFO of the N42 2006 reader: whether a file is an N42 2006 file, and the
// instrument line, the dialect flags and the device path its header gives.
#include <cstring>
#include <string>

#include "load/ReadResult.h"
#include "load/XmlScan.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42v2006Reader.h"

using n42::HoldsAfterFirst;
using n42::IsEndTag;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 200;
constexpr int kInfoTags = 300;

// The case-sensitive test for a file without an XML declaration: its first bytes must be the root
// tag itself, so a blank before it already fails.
bool HasN42RootAtStart(ReaderFrame& frame) {
  frame.SeekTo(0);
  char head[30] = {};
  const size_t n = frame.File().Read(head, sizeof head);
  const std::string_view start(head, n);
  return StartsWith(start, "<N42InstrumentData xmlns=") || StartsWith(start, "<N42InstrumentData>");
}

// SetFlagsFromInstrumentText later writes these flags again from the header, except the ICD1/HPRDS
// one, which N42v2006Info takes from the ThisDataFormat tag.
void ZeroClaimFlags() {
  g_DialectTotemPlus = g_DialectIcx = g_DialectFlir = g_DialectMicroDetective2 = g_DialectIcd1Hprds = 0;
  g_DialectMirionSpirIdent = g_DialectRsiSpectrometer = 0;
}

// The once-only pieces of the instrument line.
struct InstrumentPieces {
  bool type = false, make = false, model = false, ident = false, algorithm = false;
};

// One of the five pieces: its text appended once as prefix + text + suffix.  Returns true when
// the tag was this piece's (a repeat skips the rest of the tag's tests).
bool TakeOncePiece(N42TagScanner& scan, const char* name, bool& taken, const char* prefix, const char* suffix) {
  if (!Contains(scan.Up(), name) || IsEndTag(scan.Up())) return false;
  if (taken) return true;
  const std::string text = scan.TrimmedText();
  // The prefix is part of what is matched later: N42v2006DevicePath looks for "MODEL: RAIDER".
  n42::AppendInstrumentPiece(std::string(prefix) + text + suffix);
  taken = true;
  return true;
}

void AppendProbeType(const std::string& text) {
  const std::string up = platform::ToUpper(text);
  if (HoldsAfterFirst(up, "CZT")) n42::AppendInstrumentPiece("Probe: CZT  ");
  if (HoldsAfterFirst(up, "NAI")) n42::AppendInstrumentPiece("Probe: NaI  ");
  if (HoldsAfterFirst(up, "LABR")) n42::AppendInstrumentPiece("Probe: LaBr3  ");
}

// Each flag gets 0 or 1, so no value from the file opened before stays. The text must be the whole
// instrument line in upper case, since several tests need maker and model together.
void SetFlagsFromInstrumentText(const std::string& up) {
  g_DialectTotemPlus = Contains(up, "TOTEM PLUS") ? 1 : 0;
  g_DialectIcx = (HoldsAfterFirst(up, "ICX TECHNOLOGIES") && !HoldsAfterFirst(up, "IDENTIFINDER")) ? 1 : 0;
  g_DialectFlir = HoldsAfterFirst(up, "FLIR RADIATION") ? 1 : 0;
  g_DialectMicroDetective2 = Contains(up, "MICRODETECTIVE2") ? 1 : 0;
  g_DialectSaicRpm8 = (Contains(up, "SAIC") && Contains(up, "RPM8")) ? 1 : 0;
  g_DialectNucsafePredator = (Contains(up, "PREDATOR") && Contains(up, "NUCSAFE")) ? 1 : 0;
  g_DialectMirionSpirIdent = (Contains(up, "SPIR-IDENT") && Contains(up, "MIRION TECHNOLOGIES")) ? 1 : 0;
  g_DialectRsiSpectrometer = (Contains(up, "SPECTROMETER") && Contains(up, "RADIATION SOLUTIONS INC.")) ? 1 : 0;
}

// A model row that also names the detector kind: the base path, then the kinds in order.
std::string WithKind(const std::string& up, const std::string& base, const char* nai, const char* labr) {
  std::string path = base;
  // The kind paths replace the base instead of extending it, and LABR wins when both kinds are
  // named.
  if (Contains(up, "NAI")) path = nai;
  if (Contains(up, "LABR")) path = labr;
  return path;
}

}  // namespace

// Picks the path from the upper-cased instrument line. The blocks run from top to bottom and a
// later match replaces an earlier one; a line with no known model gives an empty path.
std::string N42v2006DevicePath(const std::string& up) {
  std::string path;
  if (Contains(up, "MODEL: RAIDER")) {
    path = "XMLGENERIC/RAIDER/";
    // Raider kinds add up: a line with CZT and NAI gives XMLGENERIC/RAIDER/CZT/NAI/.
    if (HoldsAfterFirst(up, "CZT")) path += "CZT/";
    if (HoldsAfterFirst(up, "NAI")) path += "NAI/";
    if (HoldsAfterFirst(up, "LABR")) path += "LABR/";
    if (HoldsAfterFirst(up, "HPGE")) path += "HPGE/";
  }
  // Later rows win: a model name that holds an earlier one ("DETECTIVE-EX-100" holds
  // "DETECTIVE" and "DETECTIVE-EX") ends on its own row.
  static const struct {
    const char* text;
    const char* path;
  } kRows[] = {
      {"DETECTIVE", "HPGE/DETECTIVE/"},
      {"SAM EAGLE", "SAM/EAGLE/"},
      {"SAM EAGLE+", "SAM/EAGLE/PLUS/"},
      {"DETECTIVE-EX", "HPGE/DETECTIVE/EX/"},
      {"DETECTIVE-DX", "HPGE/DETECTIVE/DX/"},
      {"DETECTIVE-EX-100", "HPGE/DETECTIVE/EX100/"},
      {"MICRO-DETECTIVE", "HPGE/MICRO-DETECTIVE/"},
      {"MICRODETECTIVE2", "HPGE/MICRODETECTIVE2/"},
      {"DETECTIVE-200", "HPGE/DETECTIVE/200/"},
  };
  for (const auto& row : kRows) {
    if (Contains(up, row.text)) path = row.path;
  }
  if (Contains(up, "NUCTECH") && Contains(up, "PORTALMONITOR")) path = "NUCTECH/PORTAL/";
  // The 2 is tested first because its name holds the plain one too. "IDENTIFINDER 2" with "PROBE:
  // NAI" gives IDENTIFINDER2/NAI/.
  if (Contains(up, "IDENTIFINDER 2")) {
    path = WithKind(up, "IDENTIFINDER2/???", "IDENTIFINDER2/NAI/", "IDENTIFINDER2/LABR3/");
  } else if (Contains(up, "IDENTIFINDER")) {
    path = WithKind(up, "IDENTIFINDER/???", "IDENTIFINDER/NAI/", "IDENTIFINDER/LABR3/");
  }
  if (Contains(up, "RADHUNTER")) path = WithKind(up, "RADHUNTER/", "RADHUNTER/NAI/", "RADHUNTER/LABR/");
  if (Contains(up, "BRUKER DETECTION") && Contains(up, "RAD SENTRY")) path = "BRUKER/RADSENTRY/";
  return path;
}

// Claims a file (1) when root, measurement and spectrum marks have turned up within the first 200
// tags, in any order, or when the model is an identiFINDER. A file that starts with neither an XML
// declaration nor the root tag is turned down before the tag scan.
int N42v2006Detect(SpectrumReader& reader, ReaderFrame& frame) {
  g_DialectCanberra = 0;
  g_DialectThermoIcd1 = 0;
  frame.SeekTo(0);
  if (reader.DetectXmlDeclaration(frame.File()) == 0 && !HasN42RootAtStart(frame)) return 0;

  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool root = false, measurement = false, spectrum = false;
  for (int n = 0; n < kDetectTags; ++n) {
    if (!scan.Next()) return 0;
    const std::string& up = scan.Up();
    if (Contains(up, "N42INSTRUMENTDATA")) root = true;
    if (Contains(up, "MEASUREMENT")) measurement = true;
    // A namespace counts as the spectrum mark, so a root tag with xmlns sets two marks at once and
    // the first Measurement tag completes the claim.
    if (Contains(up, "SPECTRUM") || Contains(up, "XMLNS")) spectrum = true;
    if (StartsWith(up, "<INSTRUMENTTYPE>")) {
      if (Contains(scan.Text(), "SPIR-Ident")) spectrum = true;
    } else if (StartsWith(up, "<RADINSTRUMENTMODEL>")) {
      if (StartsWith(scan.Text(), "identiFINDER")) return 1;
    }
    if (root && measurement && spectrum) {
      ZeroClaimFlags();
      return 1;
    }
  }
  return 0;
}

// Scans up to 300 tags for the pieces of the instrument line, then derives dialect flags and the
// device path from the finished line. The result is 1 even when nothing was found.
int N42v2006Info(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  g_ReadDevicePath.clear();
  g_ReadInstrumentInfo[0] = '\0';
  g_DialectThermoIcd1 = 0;
  // Zeroed here too, not only by a claim: an identiFINDER file is claimed without the zeroing and
  // must not inherit the flag of the file opened before it.
  g_DialectIcd1Hprds = 0;
  InstrumentPieces pieces;
  bool nucsafeNamespace = false;
  bool kindAppended = false;

  N42TagScanner scan(reader, frame.File());
  for (int n = 0; n < kInfoTags && scan.Next(); ++n) {
    const std::string& up = scan.Up();
    if (Contains(up, kThermoIcd1Namespace)) g_DialectThermoIcd1 = 1;
    if (TakeOncePiece(scan, "INSTRUMENTTYPE", pieces.type, "Type: ", ":  ")) continue;
    if (TakeOncePiece(scan, "MANUFACTURER", pieces.make, "Make: ", "  ")) continue;
    if (TakeOncePiece(scan, "INSTRUMENTMODEL", pieces.model, "Model: ", "  ")) continue;
    if (Contains(up, "PROBETYPE") && !IsEndTag(up)) {
      AppendProbeType(scan.Text());
      continue;
    }
    if (TakeOncePiece(scan, "INSTRUMENTID", pieces.ident, "Ident: ", "  ")) continue;
    if (TakeOncePiece(scan, "ALGORITHMCREATOR", pieces.algorithm, "Algorithm: ", "  ")) continue;
    if (Contains(up, "<THISDATAFORMAT>") && !IsEndTag(up)) {
      if (scan.TrimmedText() == "ICD1/HPRDS") g_DialectIcd1Hprds = 1;
      continue;
    }
    // Remembered for the Name and Mode tags after it, which set a path only once this namespace
    // has been seen.
    if (HoldsAfterFirst(up, kNucsafeNamespaceDomain)) nucsafeNamespace = true;
    if (Contains(up, "<NAME>") && !IsEndTag(up)) {
      if (scan.TrimmedText() == "Dolphin" && nucsafeNamespace) g_ReadDevicePath = "XMLGENERIC/NUCSAFE/DOLPHIN/";
      continue;
    }
    if (Contains(up, "<MODE>") && !IsEndTag(up)) {
      if (scan.TrimmedText() == "Identify" && nucsafeNamespace) g_ReadDevicePath = "XMLGENERIC/NUCSAFE/IDENTIFY/";
      continue;
    }
    if (Contains(up, "<RADDETECTORKIND>") && !IsEndTag(up)) {
      // The model has to be in the line already, so a detector kind that comes before it is passed
      // over. Only the first kind after it counts, and "Type: NaI" then lets N42v2006DevicePath
      // choose IDENTIFINDER/NAI/.
      if (HoldsAfterFirst(g_ReadInstrumentInfo, "identiFINDER") && !kindAppended) {
        const std::string kind = platform::ToUpper(scan.Text());
        if (Contains(kind, "NAI")) n42::AppendInstrumentPiece("Type: NaI  ");
        if (Contains(kind, "LABR")) n42::AppendInstrumentPiece("Type: LaBr3  ");
        kindAppended = true;
      }
      continue;
    }
    // This puts CZT in the line, from which a Raider's path gets its CZT/ part.
    if (Contains(up, "<SPECTRUM DETECTOR=\"RAIDER CZT")) n42::AppendInstrumentPiece(" CZT");
  }

  const std::string up = platform::ToUpper(g_ReadInstrumentInfo);
  SetFlagsFromInstrumentText(up);
  // The copy in up was made before this, so the fallback text is shown but takes no part in
  // choosing the flags or the path.
  if (g_ReadInstrumentInfo[0] == '\0' && g_DialectIcd1Hprds == 1) CopyBounded(g_ReadInstrumentInfo, "ICD1/HPRDS");
  const std::string path = N42v2006DevicePath(up);
  // An empty answer keeps a Dolphin or Identify path set during the scan.
  if (!path.empty()) g_ReadDevicePath = path;
  // Set but not zeroed in this method; N42v2006Detect does the zeroing, so it has to run first.
  if (Contains(up, "CANBERRA")) g_DialectCanberra = 1;
  return 1;
}
