/*
 * Copies one spectrum from fixed byte offsets of the loaded input into the caller's TSpectrum. The
 * live time and date pass through the two helpers first; counts and calibration are taken as
 * stored. FinishSpectrumRead runs once the fields are filled, and the channel check then decides
 * ReadOk. A std::exception on the way ends in FailRead.
 */
#include "morvil/OxfordSpm.h"

#include "morvil/FixedLayoutInput.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int64_t kCountsOffset = 512;

// Three bytes of packed decimal digits, least significant byte first.
double BcdSeconds(const LayoutFields& f) {
  // Each pass moves the value up two digits, starting at the highest byte: 45 23 01 (hex) in the
  // file gives 1, 123, then 12345.
  double value = 0.0;
  for (int64_t at = 2; at >= 0; --at) {
    const unsigned byte = f.Get<uint8_t>(at);
    if ((byte >> 4) > 9 || (byte & 15) > 9) throw MorvilError("The live time is not a decimal number");
    value = value * 100 + (byte >> 4) * 10 + (byte & 15);
  }
  return value;
}

// "Mar 5, 2004" and a time of day as "03/05/2004 " + time.
std::string DateText(std::string date, const std::string& time) {
  const std::string month = MonthNameToNumber(Copy(date, 1, 3));
  // Positions count from 1: "Mar 5, 2004" has its blank at 4 and its comma at 6, so the day is the
  // one character between.
  const int blank = Pos(" ", date);
  const int comma = Pos(",", date);
  std::string day = TrimText(Copy(date, blank + 1, comma - blank - 1));
  if (day.size() == 1) day = "0" + day;
  const std::string year = TrimText(Copy(date, comma + 1, static_cast<int>(date.size())));
  return month + "/" + day + "/" + year + " " + time;
}

}  // namespace

void ReadOxfordSpm(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string bytes = LoadInput(s);
    const LayoutFields f(bytes);
    s.LiveTime = BcdSeconds(f);
    s.LiveTimeRead = 1;
    const int64_t n = f.Get<uint16_t>(266);
    s.ChannelCount = static_cast<int32_t>(n);
    s.Title = TrimText(f.Text(7, 15)) + " " + TrimText(f.Text(284, 32));
    s.TrueTime = f.Get<uint32_t>(358);
    s.TrueTimeRead = 1;
    s.DateTimeText = DateText(f.Text(375, 12), TrimText(f.Text(362, 11)));
    for (int64_t k = 1; k <= n; ++k) PutCount(s, k, f.Get<int32_t>(kCountsOffset + 4 * (k - 1)));
    for (int k = 0; k < 4; ++k) s.EnergyCoefficients[k] = f.Get<double>(52 + 8 * k);
    s.CalibrationValid = 1;
    s.ParentFileType = "Oxford SPM";
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
  } catch (const std::exception&) {
    // What the conversion job says of a file it cannot read.
    FailRead(s, "Could not open file " + s.InputPath);
  }
}

}  // namespace morvil
