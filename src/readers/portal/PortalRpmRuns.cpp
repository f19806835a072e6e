// The RPM portal reader's look at the whole file: the claim, the runs, the identifier's
// measurement and the instrument text of the selected run.
#include <algorithm>

#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/portal/PortalRpm.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"

namespace rpm {

using platform::Contains;
using platform::StartsWith;

namespace {

// What one detection found; published only when the file is claimed.
struct RunScan {
  // Run positions count from 1. A slot above runCount can hold a measurement that was not
  // confirmed as a run.
  RpmRunTable table;
  int runCount = 0;
  int hasIdentifier = 0;
  std::string modelText;
  std::string identifierText = "NaI/LaBr";
};

std::string ElementText(N42TagScanner& tags) {
  std::string text = tags.Text();
  // The end-of-file marker becomes an empty text, so it is neither matched against a name nor
  // shown as instrument text.
  return text == kXmlEndOfFile ? std::string() : text;
}

// First looks for proof that this is an RPM file, then goes on from that point to list the further
// measurements. On false, scan may be partly filled, so callers use it on true alone.
bool ScanRuns(SpectrumReader& reader, ReaderFrame& frame, RunScan& scan) {
  if (reader.DetectXmlDeclaration(frame.File()) == 0) {
    if (frame.ReadAt(0, 30).substr(0, 25) != "<N42InstrumentData xmlns=") return false;
  }
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  bool root = false, space = false, measurement = false;
  // A claim takes three points: a portal monitor type, RPM in the model, and SAIC RPM or NUCSAFE
  // RPM in the ID. The limit counts end tags too.
  int score = 0, limit = 50;
  for (int n = 0;; ++n) {
    if (n >= limit || !tags.Next()) return false;
    const std::string& up = tags.Up();
    if (n42::IsEndTag(up)) continue;
    if (Contains(up, "N42INSTRUMENTDATA")) root = true;
    if (Contains(up, "XMLNS")) space = true;
    if (Contains(up, "MEASUREMENT")) measurement = true;
    // Overwritten at each such tag until the claim is decided, so run 1 starts at the last one
    // before the deciding tag and not at a hand-held identifier's measurement listed earlier.
    if (StartsWith(up, "<MEASUREMENT")) scan.table.positions[1] = tags.Position();
    // The type sets the score to 1 instead of adding to it, so points gathered before it are
    // dropped and the model and ID must follow it.
    if (Contains(up, "INSTRUMENTTYPE") && Contains(platform::ToUpper(ElementText(tags)), "PORTALMONITOR")) score = 1;
    if (Contains(up, "INSTRUMENTMODEL")) {
      const std::string model = platform::ToUpper(ElementText(tags));
      if (Contains(model, "RPM")) {
        ++score;
        scan.modelText = model;
      }
      if (Contains(model, "IDENTIFINDER")) {
        // An identifier's data ahead of the portal's can take many tags, so the search may then go
        // on to 1000.
        limit = 1000;
        scan.hasIdentifier = 1;
        scan.identifierText = "Identifinder";
      }
    }
    if (Contains(up, "INSTRUMENTID")) {
      const std::string id = platform::ToUpper(ElementText(tags));
      if (Contains(id, "SAIC RPM")) ++score;
      if (Contains(id, "NUCSAFE RPM")) ++score;
    }
    if (root && space && measurement && score >= 3) break;
  }

  scan.runCount = 1;
  for (int n = 0; n < 10000 && tags.Next(); ++n) {
    if (!StartsWith(tags.Up(), "<MEASUREMENT UUID")) continue;
    bool identifierType = false;
    // The position is tentative until an RPM instrument ID raises runCount. With two runs found, a
    // hand-held's measurement goes into slot 3 and the count stays 2; the next portal measurement
    // overwrites slot 3 and makes the count 3.
    if (scan.runCount + 1 <= kRunLimit) scan.table.positions[scan.runCount + 1] = tags.Position();
    for (int inner = 0; inner < 15 && tags.Next(); ++inner) {
      const std::string& up = tags.Up();
      if (n42::IsEndTag(up)) continue;
      if (Contains(up, "INSTRUMENTID")) {
        const std::string id = platform::ToUpper(ElementText(tags));
        if ((Contains(id, "SAIC RPM") || Contains(id, "NUCSAFE RPM")) && scan.runCount < kRunLimit) ++scan.runCount;
      } else if (StartsWith(up, "<INSTRUMENTMODEL")) {
        const std::string model = ElementText(tags);
        if (Contains(platform::ToUpper(model), "IDENTIFINDER")) {
          scan.hasIdentifier = 1;
          scan.identifierText = "Identifinder";
        }
        if (identifierType) {
          // This needs the type ahead of the model. The model text as written in the file then
          // replaces the general name set just above.
          scan.hasIdentifier = 1;
          scan.identifierText = model;
        }
      } else if (StartsWith(up, "<INSTRUMENTTYPE>")) {
        if (Contains(platform::ToUpper(ElementText(tags)), "RADIONUCLIDEIDENTIFIER")) identifierType = true;
      }
    }
  }
  return true;
}

}  // namespace

// A detection that claims publishes what the loader's questions read; one that does not leaves
// every store as it was, so probing other files never disturbs the file on display.
int Detect(SpectrumReader& reader, ReaderFrame& frame, const std::string& path) {
  RunScan scan;
  if (!ScanRuns(reader, frame, scan)) return 0;
  // SeekRunStart compares path and length to tell whether the table belongs to the file at hand.
  scan.table.path = path;
  scan.table.length = frame.Length();
  g_RpmRunTable = scan.table;
  g_RpmRunCount = scan.runCount;
  g_RpmHasIdentifier = scan.hasIdentifier;
  g_RpmModelText = scan.modelText;
  g_IdentifierModelText = scan.identifierText;
  return 1;
}

// Positions the scanner at the selected run of this file, finding the runs again when the ones
// held belong to another file (or this file changed since).
void SeekRunStart(SpectrumReader& reader, ReaderFrame& frame, const std::string& path) {
  if (g_RpmRunTable.path != path || g_RpmRunTable.length != frame.Length()) {
    RunScan scan;
    if (ScanRuns(reader, frame, scan)) {
      g_RpmRunTable = scan.table;
    } else {
      // A file that does not qualify gets an empty table, and its path and length are still stored
      // below, so the next call does not scan it again.
      g_RpmRunTable = RpmRunTable{};
    }
    g_RpmRunTable.path = path;
    g_RpmRunTable.length = frame.Length();
  }
  // The clamp keeps a selection outside 0 to 9 from indexing beyond the run slots.
  frame.SeekTo(g_RpmRunTable.positions[std::clamp(g_SelectedRun, 0, kRunLimit)]);
}

int Info(SpectrumReader& reader, ReaderFrame& frame, const std::string& path) {
  SeekRunStart(reader, frame, path);
  N42TagScanner tags(reader, frame.File());
  g_ReadInstrumentInfo[0] = '\0';
  n42::AppendInstrumentPiece("ICD1: ");
  static constexpr struct {
    const char* name;
    const char* label;
    const char* separator;
  } kFields[] = {{"INSTRUMENTTYPE", "Type:", ":  "},
                 {"MANUFACTURER", "Make:", "  "},
                 {"INSTRUMENTMODEL", "Model:", "  "},
                 {"INSTRUMENTID", "ID:", "  "},
                 {"INSTRUMENTVERSION", "Ver:", "  "}};
  bool taken[std::size(kFields)] = {};
  for (int n = 0; n < 30 && tags.Next(); ++n) {
    for (size_t f = 0; f < std::size(kFields); ++f) {
      // The first tag that names a field supplies it; its end tag and later repeats are passed
      // over. The pieces therefore appear in file order, not in table order.
      if (taken[f] || !Contains(tags.Up(), kFields[f].name)) continue;
      taken[f] = true;
      const std::string text = ElementText(tags);
      n42::AppendInstrumentPiece(std::string(kFields[f].label) + text + kFields[f].separator);
      break;
    }
  }
  return 1;
}

}  // namespace rpm

// Both read modes go to ReadRecord, which is given the mode to tell them apart.
int SpectrumReader::ReadN42PortalRpm(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return rpm::Detect(*this, frame, request.path);
                           case READER_INFO: return rpm::Info(*this, frame, request.path);
                           case READER_OPEN: return rpm::Open(*this, frame, request.path);
                           default: return rpm::ReadRecord(*this, frame, request.path, request.mode, request.record);
                         }
                       });
}
