/*
 * Small conversions for spectrum file readers: date text, month names, stock energy calibrations,
 * 64-bit tick counts held as two 32-bit words, VAX floats and a blank PCF header. The functions
 * don't call one another and keep no state between calls. Results come back as return values,
 * except that the calibration and time zone go into the caller's TSpectrum and the header is
 * filled in place. Text that does not parse gives "" or "00", not an exception.
 */
#include "morvil/ReaderHelpers.h"

#include <cctype>
#include <cstring>

#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

// 2^32 ticks of 100 ns, in seconds.
constexpr double kHighWordSeconds = 429.4967296;
constexpr double kTicksPerSecond = 1e7;
// 17 November 1858 is this many days before 30 December 1899.
constexpr double kCnfEpochDays = 15018.0;

bool AllDigits(std::string_view s) {
  // Empty is refused here, so a date with a missing part, such as "2011--04T", fails.
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Cuts `text` at the first `separator`: the part before it is returned, `text` keeps the rest.
bool TakeUntil(std::string& text, char separator, std::string& part) {
  const size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  part = text.substr(0, at);
  text.erase(0, at + 1);
  return true;
}

}  // namespace

// "2011-03-04T05:06:07.256Z" becomes "03/04/2011 05:06:07.25", with "+00:00" as the zone: the
// seconds keep at most five characters.
std::string ParseIsoDateTime(std::string_view text, TSpectrum& s) {
  std::string rest = TrimText(text);
  std::string year, month, day, hours, minutes;
  if (!TakeUntil(rest, '-', year) || !TakeUntil(rest, '-', month) || !TakeUntil(rest, 'T', day)) return {};
  if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day)) return {};
  std::string zone;
  if (!rest.empty() && rest.back() == 'Z') {
    rest.pop_back();
    zone = "+00:00";
  } else {
    // The date is already cut off, so a '-' found here starts a zone offset.
    const size_t sign = rest.find_first_of("+-");
    if (sign != std::string::npos) {
      zone = rest.substr(sign);
      rest.resize(sign);
    }
  }
  if (!TakeUntil(rest, ':', hours) || !TakeUntil(rest, ':', minutes)) return {};
  const std::string seconds = rest.substr(0, 5);
  double value = 0;
  if (!AllDigits(hours) || !AllDigits(minutes) || !TryStrToFloat(seconds, value)) return {};
  // Set only once the whole time has parsed; text without a zone leaves the earlier value.
  if (!zone.empty()) s.TimeZoneText = zone;
  return month + "/" + day + "/" + year + " " + hours + ":" + minutes + ":" + seconds;
}

std::string MonthNameToNumber(std::string_view name) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::string upper = UpperCase(name);
  for (int m = 0; m < 12; ++m) {
    if (upper == kMonths[m]) return std::string(1, static_cast<char>('0' + (m + 1) / 10)) + static_cast<char>('0' + (m + 1) % 10);
  }
  return "00";
}

void SetDefaultCalibration(TSpectrum& s, int kind) {
  // ChannelCount must be set before the call, as the GR-130 terms scale with it.
  const double n1 = static_cast<double>(s.ChannelCount) + 1.0;
  double* c = s.EnergyCoefficients;
  switch (kind) {
    case kDefaultCalibrationPagerX:
      c[0] = 0.0;
      c[1] = 11.8149;
      c[2] = 0.0;
      s.WarningPresent = 1;
      s.WarningText = "A default energy calibration for the Pager-X has been applied to this spectrum";
      break;
    case kDefaultCalibrationGr130NaI:
      c[0] = -21.84;
      c[1] = 3111.04 / n1;
      c[2] = 432.84 / (n1 * n1);
      break;
    case kDefaultCalibrationGr135NaI:
      c[0] = 0.115338012576103;
      c[1] = 2.87604451179504;
      c[2] = 0.000602373736910522;
      break;
    case kDefaultCalibrationGr135Czt:
      c[1] = 0.9281034482758621;
      // Needs c[1] first: it puts channel 10 at 14.4.
      c[0] = 14.4 - 10.0 * c[1];
      c[2] = 0.0;
      break;
    default:
      // An unknown kind leaves the calibration and its valid flag untouched.
      return;
  }
  s.CalibrationValid = 1;
}

float CnfDuration(uint32_t low, uint32_t high) {
  // The duration is stored negated. Complementing each word undoes that to within one tick: 1 s,
  // stored as low 0xFF676980 and high 0xFFFFFFFF, gives 9999999 ticks.
  return static_cast<float>(static_cast<double>(~high) * kHighWordSeconds +
                            static_cast<double>(~low) / kTicksPerSecond);
}

double CnfDateTime(uint32_t low, uint32_t high) {
  const double seconds = static_cast<double>(high) * kHighWordSeconds + static_cast<double>(low) / kTicksPerSecond;
  return seconds / 86400.0 - kCnfEpochDays;
}

uint32_t SwapWords(uint32_t word) { return (word << 16) | (word >> 16); }

float VaxSingle(uint32_t stored) {
  const uint32_t bits = SwapWords(stored);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  // The VAX exponent reads four times too large as IEEE: 1.0 is stored as 0x00004080, swaps to
  // 0x40800000, which is 4.0, and is divided back.
  return value / 4.0f;
}

void ResetPcfHeader(std::array<uint8_t, kPcfHeaderBytes>& header) {
  // Bytes 0 and 1 keep what the caller had; the blanks go in first because the later lines
  // overwrite some of them.
  for (size_t i = 2; i < kPcfHeaderBytes; ++i) header[i] = ' ';
  header[2] = 'D';
  header[3] = 'H';
  header[4] = 'S';
  // The three 16-bit fields of the blank header are zero; every text field is blanks.
  for (size_t at : {size_t{64}, size_t{236}, size_t{238}}) header[at] = header[at + 1] = 0;
}

}  // namespace morvil
