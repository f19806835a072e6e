// Conversions several readers of the conversion library share: ISO 8601 and month-name dates, the
// VAX-era numbers of CNF files, the default calibrations of instruments whose files carry none,
// and the blank PCF header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvil {

struct TSpectrum;

// "YYYY-MM-DDThh:mm:ss[.fff][Z|±hh:mm]" as "MM/DD/YYYY hh:mm:ss[.ff]" (seconds are the five
// characters after the second ':'), the text FinishSpectrumRead understands.  A zone sets
// TimeZoneText ("Z" gives "+00:00").  Empty when the text is not of that form.
std::string ParseIsoDateTime(std::string_view text, TSpectrum& s);
// "JAN".."DEC" in any case -> "01".."12"; anything else "00".
std::string MonthNameToNumber(std::string_view name);

// The default calibrations readers ask for.
enum DefaultCalibrationKind {
  kDefaultCalibrationPagerX = 0,
  kDefaultCalibrationGr130NaI = 1,
  kDefaultCalibrationGr135NaI = 3,
  kDefaultCalibrationGr135Czt = 4,
};
// Sets c0..c2 (c3..c5 keep their values) and CalibrationValid; an unknown kind changes nothing.
void SetDefaultCalibration(TSpectrum& s, int kind);

// A negative 64-bit count of 100-ns ticks, as seconds.
float CnfDuration(uint32_t low, uint32_t high);
// A 64-bit count of 100-ns ticks since 17 November 1858, as a day count from 30 December 1899.
double CnfDateTime(uint32_t low, uint32_t high);
uint32_t SwapWords(uint32_t word);
// A VAX F-floating value as stored (16-bit halves in VAX order), as an IEEE single.
float VaxSingle(uint32_t stored);

inline constexpr size_t kPcfHeaderBytes = 256;
// The PCF header's blank form: "DHS" and blank or zero fields; bytes 0 and 1 are kept.
void ResetPcfHeader(std::array<uint8_t, kPcfHeaderBytes>& header);

}  // namespace morvil
