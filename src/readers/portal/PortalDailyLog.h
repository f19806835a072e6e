// The portal daily log reader: the day-long text logs of radiation portal monitors with four gamma
// and four neutron detectors.  They hold no spectra, only counts per detector, one event a line;
// every background line and every occupancy sample becomes a count-only record, and the counts
// become the count-rate chart's series.  Two dialects: plain lines, or each event wrapped in a
// "TSA" line that carries its date and time (with "GPS" lines between them).
#pragma once

#include <string>
#include <string_view>

namespace dailylog {

inline constexpr char kPlainDevice[] = "RPMLOG/VER1/";
inline constexpr char kTsaDevice[] = "RPMLOG/TSA/";
inline constexpr int kRecordLimit = 149999;
inline constexpr int kHeldBackLimit = 1000;

// The file-name part of a path: the text after its last '/' or '\' (the whole path without one).
std::string_view NamePart(std::string_view path);
// "17-May-2012" from a name ending in "2012-05-17" and an extension; empty without such a date.
std::string DateFromPath(std::string_view path);
// "L1_North" from "L1_North_2012-05-17.log": the text from two characters before the first '_'
// up to the next '_', for a name that has a date; empty otherwise.
std::string LocationFromPath(std::string_view path);

}  // namespace dailylog
