// Readers of the line-oriented text files of hand-held and portable instruments: a CZT
// spectrometer logged by a palm computer, the Polaris, the LB-125, the TK-2 and the TK-3.
#pragma once

#include <string>

#include "morvil/Spectrum.h"

namespace morvil {

void ReadPalmCztText(TSpectrum& s);
void ReadPolarisText(TSpectrum& s);
void ReadBertholdText(TSpectrum& s);
void ReadTk2Text(TSpectrum& s);
void ReadTk3Text(TSpectrum& s);

// The TK-3 gives "month/day time" without a year: the latest year that puts the date no later
// than `now` (this year or the one before).
std::string AssumeTk3Year(const std::string& monthDayTime, double now);

}  // namespace morvil
