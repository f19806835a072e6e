// What both Radiation Solutions readers take from the maker's N42 document.
#include <algorithm>

#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Rsi.h"
#include "readers/n42/N42ValueSplit.h"

using platform::StartsWith;

namespace rsi {

namespace {
constexpr int kMakerTags = 10;
constexpr std::string_view kMaker = "Radiation Solutions Inc.";
}  // namespace

// Closing tags and other tags also use up the ten looked at here, and a Manufacturer met before
// InstrumentInformation does not count.
bool MakerFound(SpectrumReader& reader, ReaderFrame& frame, N42TagScanner& scan) {
  frame.SeekTo(0);
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return false;
  // The declaration test has read from the file, so the scan starts over: its first tag is then
  // the declaration and its second the root.
  frame.SeekTo(0);
  if (!scan.Next() || !scan.Next()) return false;
  if (!StartsWith(scan.Raw(), "<N42InstrumentData ")) return false;
  bool information = false;
  for (int n = 0; n < kMakerTags && scan.Next(); ++n) {
    const std::string& tag = scan.Raw();
    if (!StartsWith(tag, "</") && StartsWith(tag, "<InstrumentInformation>")) information = true;
    if (information && StartsWith(tag, "<Manufacturer>") && platform::Contains(scan.Text(), kMaker)) return true;
  }
  return false;
}

int CoordinateValues(std::string_view text, double out[3]) { return n42::SplitValuesInto(text, out, 3); }

// The text lists the lowest power first, while memory holds x^4 first, so each value goes through
// kSlotOf. "0 3" writes 0 to kOffset and 3 to kGain and leaves the other three slots as they were.
void CoefficientValues(std::string_view text, double coeffs[5]) {
  static constexpr int kSlotOf[5] = {n42::kOffset, n42::kGain, n42::kX2, n42::kX3, n42::kX4};
  double values[5] = {};
  const int n = n42::SplitValuesInto(text, values, 5);
  for (int k = 0; k < n; ++k) coeffs[kSlotOf[k]] = values[k];
}

// The first entry wins when an ID occurs twice. The pointer goes into the vector, so it holds only
// until the table changes.
const RsiCalibEntry* FindCalibration(const std::vector<RsiCalibEntry>& table, std::string_view id) {
  const auto it = std::find_if(table.begin(), table.end(), [&](const RsiCalibEntry& e) { return e.id == id; });
  return it == table.end() ? nullptr : &*it;
}

// Clamping `from` to 1 keeps a negative position from turning into a huge size_t. In <a b="x"> the
// quotes stand at 5 and 7, which gives "x"; two adjacent quotes give an empty value and true.
bool QuotedAfter(std::string_view tag, int from, std::string& value) {
  const size_t open = tag.find('"', static_cast<size_t>(std::max(from, 1)));
  if (open == std::string_view::npos) return false;
  const size_t close = tag.find('"', open + 1);
  if (close == std::string_view::npos) return false;
  value.assign(tag.substr(open + 1, close - open - 1));
  return true;
}

}  // namespace rsi
