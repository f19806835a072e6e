/*
 * Sorts one scanned tag into the threat text or the nuclide table. A name tag opens an entry, and
 * the activity, type and confidence tags after it fill that entry, so tags must come in file
 * order.
 */
#include "readers/common/N42AnalysisResults.h"

#include "platform/Text.h"

namespace n42 {

using platform::Contains;

bool CollectAnalysisTag(N42TagScanner& scan, NuclideTable& nuclides, std::string& analysis) {
  const std::string& up = scan.Up();
  if (IsEndTag(up)) return false;
  const bool empty = IsEmptyElement(up);
  if (Contains(up, "THREATDESCRIPTION")) {
    if (!empty) AddThreatLine(analysis, scan.Text());
  } else if (Contains(up, "NUCLIDEANALYSIS ACTIVITYUNITS")) {
    nuclides.SetUnits(ActivityUnitsOfTag(scan.Raw()));
  } else if (Contains(up, "NUCLIDENAME")) {
    if (!empty) nuclides.Open(scan.Text());
  } else if (Contains(up, "NUCLIDEACTIVITY")) {
    // An empty activity element is still claimed, but it changes neither the units nor the entry.
    if (empty) return true;
    // The first quoted value of the tag, whatever attribute it belongs to, when the tag names units.
    const std::string& raw = scan.Raw();
    const int open = platform::Find(raw, '"');
    const int close = open < 0 ? -1 : platform::Find(raw, '"', open + 1);
    if (HoldsAfterFirst(up, "UNITS=\"") && open > 0 && close > open) nuclides.SetUnits(platform::Mid(raw, open + 1, close - open - 1));
    nuclides.SetActivity(scan.Text());
  } else if (Contains(up, "NUCLIDETYPE")) {
    if (!empty) nuclides.SetType(scan.Text());
  } else if (Contains(up, "NUCLIDEIDCONFIDENCE>") || Contains(up, "NUCLIDEIDCONFIDENCEINDICATION")) {
    // The closing '>' keeps the longer NUCLIDEIDCONFIDENCEDESCRIPTION from matching here, so that
    // it reaches its own branch below.
    if (!empty) nuclides.SetConfidence(scan.Text());
  } else if (Contains(up, "NUCLIDEIDCONFIDENCEDESCRIPTION")) {
    if (!empty) nuclides.SetDescription(scan.Text());
  } else {
    return false;
  }
  return true;
}

}  // namespace n42
