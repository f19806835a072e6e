// The rules shared by the multi-sample Radiation Solutions reader's scan and reads.
#include "readers/n42/N42RsiMultiRules.h"

#include <algorithm>

#include "load/ReadResult.h"
#include "platform/Text.h"
#include "readers/n42/N42ValueSplit.h"

using platform::Contains;
using platform::StartsWith;

namespace rsi {

namespace {
// Values of one counts text that are summed; later ones are left out.
constexpr int kNeutronValues = 33999;
// Bounds two searches: the extra tags read to reach GrossCounts, and the tags after it in which a
// background sample's BackgroundCounts must turn up.
constexpr int kCountsTagsAhead = 2;
}  // namespace

bool IsDetectorStart(const std::string& raw) { return StartsWith(raw, "<DetectorMeasurement Detector=\""); }

bool DetectorOfTag(const std::string& raw, const std::string& up, std::string& name, DetectorKind& kind) {
  if (!QuotedAfter(raw, 1, name)) return false;
  // GAM is tested first, so a tag holding both words counts as gamma.
  kind = Contains(up, "GAM") ? DetectorKind::Gamma : Contains(up, "NEUT") ? DetectorKind::Neutron : DetectorKind::Unknown;
  return true;
}

int IndexOf(const std::vector<std::string>& list, const std::string& name) {
  const auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

NeutronCounts ReadNeutronCounts(N42TagScanner& scan, bool background) {
  NeutronCounts result;
  if (!scan.Next()) return {.step = Step::End};
  // With the tag read just before, up to three tags are looked at. If none is GrossCounts, the
  // scanner is left on the last one, and Step::Again tells the caller to handle it.
  for (int n = 0; n < kCountsTagsAhead && !Contains(scan.Raw(), "<GrossCounts>"); ++n) {
    if (!scan.Next()) return {.step = Step::End};
  }
  if (!StartsWith(scan.Raw(), "<GrossCounts>")) return {.step = Step::Again};
  if (background) {
    bool found = false;
    for (int n = 0; n < kCountsTagsAhead && !found; ++n) {
      if (!scan.Next()) return {.step = Step::End};
      found = Contains(scan.Raw(), "<BackgroundCounts>");
    }
    // Nothing found, but the step stays Next: the tags read here are used up.
    if (!found) return result;
  }
  double sum = 0.0;
  n42::SplitValues(scan.Text(), kNeutronValues, [&](double v) { sum += v; });
  result.found = true;
  result.counts = sum > 0.0 ? sum : 0.0;
  return result;
}

bool SampleSource::Takes(int choice) {
  // This return comes before `taken` is set, so a spectrum of the other source type does not use
  // up the detector's first place.
  if (currentBackground != sampleBackground) return false;
  const bool first = !taken;
  taken = true;
  if (choice == 1) return first;
  if (choice == 2) return !first;
  return true;
}

bool SpectrumCalibrationId(const std::string& raw, std::string& id) { return QuotedAfter(raw, 20, id); }

void IsoStartTime(const std::string& text) {
  const size_t t = text.find('T');
  // Both globals keep their earlier values here.
  if (t == std::string::npos || t < 1) return;
  g_ReadStartDate = text.substr(0, t);
  std::string time = text.substr(t + 1);
  const size_t z = time.find('Z');
  if (z != std::string::npos) time = time.substr(0, z) + " Z";
  g_ReadStartTime = time;
}

}  // namespace rsi
