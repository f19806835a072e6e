#include "morvil/QccAns.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "morvil/FixedLayoutInput.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

// Where the fields lie in the two header versions (1 and older, 2 and newer).
struct QccLayout {
  int64_t start, realTime, liveTime, calibrationWord, kind, coefficients, firstChannel, counts;
};
constexpr QccLayout kOldLayout{86, 102, 110, 282, 288, 290, 1014, 1024};
constexpr QccLayout kNewLayout{80, 96, 104, 416, 418, 424, 1008, 1536};
constexpr int64_t kChannelCountField = 254;
constexpr uint16_t kQccKind = 4;

// Dates from year 1 to 9999 have a text; anything else is no date.
bool ConvertibleDate(double value) { return std::isfinite(value) && value > -693594.0 && value < 2958466.0; }

}  // namespace

void ReadQccAns(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string bytes = LoadInput(s);
    const LayoutFields f(bytes);
    const QccLayout& at = f.Get<uint16_t>(0) < 2 ? kOldLayout : kNewLayout;

    const double start = f.Get<double>(at.start);
    if (ConvertibleDate(start)) s.DateTimeText = DateTimeToStr(start);
    s.TrueTime = f.Get<double>(at.realTime);
    s.LiveTime = f.Get<double>(at.liveTime);
    s.TrueTimeRead = 1;
    s.LiveTimeRead = 1;

    // A file without coefficients keeps the reset calibration: offset 0, gain 1.
    if (f.Get<uint16_t>(at.calibrationWord) != 0) {
      for (int k = 0; k < 3; ++k) s.EnergyCoefficients[k] = f.Get<float>(at.coefficients + 4 * k);
    }
    s.CalibrationValid = 1;
    const bool qcc = f.Get<uint16_t>(at.kind) == kQccKind;
    s.QccBinning = qcc;

    // The first F and the last F channels are not stored.
    const int64_t n = f.Get<int16_t>(kChannelCountField);
    const int64_t first = f.Get<uint16_t>(at.firstChannel);
    // A file cut short (or one of another layout) does not hold the counts its header announces:
    // the missing ones are not 0.
    const int64_t stored = std::max<int64_t>(0, std::min<int64_t>(n, kMaxChannels) - 2 * first);
    if (at.counts + 4 * stored > static_cast<int64_t>(f.Size())) {
      FailRead(s, "The file ends early: its " + std::to_string(stored) + " stored counts need " +
                      std::to_string(at.counts + 4 * stored) + " bytes, and it holds " + std::to_string(f.Size()) + ".");
      return;
    }
    for (int64_t k = 1; k <= std::min<int64_t>(n, kMaxChannels); ++k) {
      const bool inside = k > first && k <= n - first;
      PutCount(s, k, inside ? f.Get<int32_t>(at.counts + 4 * (k - first - 1)) : 0);
    }
    s.ChannelCount = static_cast<int32_t>(n);
    s.ParentFileType = qcc ? "SAM-935 QCC" : "PGT Avalon ANS";
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s) && CheckTrueTime(s) && CheckLiveTime(s) && CheckAcquisitionDate(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading the QCC or ANS spectrum file");
  }
}

}  // namespace morvil
