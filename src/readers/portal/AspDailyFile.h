// The ASP spectroscopic daily file: the text log an advanced spectroscopic portal writes over a
// day, one item a line, each line a two-letter code and a comma.  Background measurements (a
// spectrum per gamma detector, the neutron counts, a time stamp) and occupancies (samples of
// spectra and neutron counts, the identifications reported, a closing line with the alarm colour
// and the occupancy number) become records; SPM-T portals add deviation pairs per detector.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace asp {

inline constexpr int kRecordLimit = 99999;
inline constexpr int kSeriesGamma = 33;
inline constexpr int kSeriesNeutron = 16;
inline constexpr int kPairsPerRow = 98;

// The values of a list that starts at `from`: blanks are dropped wherever they stand, a comma or
// the end of the line closes a value (an empty one is 0, so a closing comma adds a last 0), and
// nothing at or after index `last` + 1 is looked at (a value cut there is not taken).
std::vector<double> ListValues(std::string_view line, size_t from, size_t last);

// "17-May-2012" from "2012-05-17" (other dates unchanged), and a time "12:34:56Z" as
// "12:34:56 Z".
std::string DateText(std::string_view date);
std::string TimeText(std::string_view time);

}  // namespace asp
