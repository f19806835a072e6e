/*
 * Uses RecordNumber to pick one row of a table of byte offsets, then fills the reset spectrum from
 * there; an exception on the way becomes a failed read.
 */
#include "morvil/TracsMps.h"

#include "morvil/FixedLayoutInput.h"

namespace morvil {

namespace {

struct MpsDetector {
  int64_t counts;
  int64_t neutrons;
  const char* title;
};

constexpr MpsDetector kDetectors[] = {
    {2184, 2144, "Pod 1, Det 1"},
    {4238, 2148, "Pod 1, Det 2"},
    {6340, 6300, "Pod 2, Det 1"},
    {8394, 6304, "Pod 2, Det 2"},
};
constexpr int kMpsRecords = 4;
constexpr int kMpsChannels = 1024;

}  // namespace

void ReadTracsMps(TSpectrum& s) {
  ResetSpectrum(s);
  s.RecordCount = kMpsRecords;
  // Keeps the table index below within 0 to 3; RecordCount is already set when this returns.
  if (s.RecordNumber < 1 || s.RecordNumber > kMpsRecords) return;
  try {
    const std::string bytes = LoadInput(s);
    const LayoutFields f(bytes);
    const MpsDetector& d = kDetectors[s.RecordNumber - 1];
    s.Title = d.title;
    for (int k = 1; k <= kMpsChannels; ++k) PutCount(s, k, f.Get<uint16_t>(d.counts + 2 * (k - 1)));
    // The times follow the 1,024 two-byte counts: record 2 has them at 4238 + 2048 = 6286 and 4238
    // + 2052 = 6290.
    s.TrueTime = f.Get<uint16_t>(d.counts + 2048);
    s.TrueTimeRead = 1;
    s.LiveTime = f.Get<uint16_t>(d.counts + 2052);
    s.LiveTimeRead = 1;
    s.NeutronCounts = f.Get<uint32_t>(d.neutrons);
    s.NeutronsPresent = 1;
    s.ChannelCount = kMpsChannels;
    s.ReadOk = 1;
    s.ParentFileType = "TRACS MPS";
    FinishSpectrumRead(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading the TRACS MPS spectrum file");
  }
}

}  // namespace morvil
