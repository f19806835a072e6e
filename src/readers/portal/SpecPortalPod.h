// The SpecPortal readers: N42 files that the SpecPortal software writes for an SSC Pacific MPS Pod
// (elements prefixed "n42ns:"), and its alarm logs, comma-separated rows that each carry an N42
// document without prefixes and with every double quote doubled.  Both are one reader with two
// dialects: the pod's first measurement gives two records (its background, then its item part),
// the log's measurements one record each, with coordinates and neutron rates.
//
// A record is the sum of the selected gamma detectors' spectra, each re-binned onto 1,024 channels
// of 3 keV, and the neutron counts of the selected neutron detectors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "load/SpectrumReader.h"

namespace specportal {

enum class Dialect { Pod, AlarmLog };

inline constexpr int kRecordCap = 99999;
inline constexpr size_t kChannelTextCap = 60000;
inline constexpr size_t kTokenCap = 99;
inline constexpr int kValueCap = 16999;
inline constexpr int kRecordChannels = 1024;
inline constexpr double kRecordGain = 3.0;
inline constexpr int kGammaSeriesDetectors = 8;
inline constexpr int kNeutronSeriesDetectors = 4;
inline constexpr int kSummedGammaDetectors = 9;
inline constexpr int kSummedNeutronDetectors = 4;

// The log's first 89 characters.
inline constexpr std::string_view kLogHeader =
    "\"Raw Timestamp\",\"Formatted Timestamp (GMT)\",\"Gamma Alarm\",\"Neutron Alarm\",\"Isotope Alarm\"";

// Whether the upper-cased tag is the element `name` (upper case, e.g. "LIVETIME>" or "CHANNELDATA"):
// the pod's elements carry a prefix ("<N42NS:LIVETIME>"), the log's none ("<LIVETIME>").
bool IsElement(Dialect dialect, std::string_view upperTag, std::string_view name);
// A measurement start tag without attributes.
bool IsMeasurementStart(Dialect dialect, std::string_view upperTag);
// The measurement's end tag.
bool IsMeasurementEnd(Dialect dialect, std::string_view upperTag);

// The channel text as these files' instruments write it, trimmed, one blank appended and cut to
// 60,000 characters, split into values: carriage return and line feed count as blanks; any other
// control byte or a byte from 0x80 restarts the value; at each blank the characters since the
// value's start form one value (at most 99 of them), and the character after that blank belongs
// to the next value whatever it is.  So three blanks in a row make one more value, 0.  Values are
// converted like atof.
template <typename Fn>
void ForEachChannelToken(std::string_view text, Fn&& take);
std::string PrepareChannelText(std::string text);
double TokenValue(std::string_view token);

// An attribute value written between plain double quotes or between doubled ones ("" value ""):
// the value after the first double quote at or after `from`; empty when the doubled quotes do not
// close.
std::string QuotedOrDoubled(std::string_view raw, size_t from);
// The Detector attribute's value of a DetectorMeasurement tag (as written).
std::string DetectorIdOf(std::string_view raw);
// An identifier naming a combined channel: a plus sign after its first character.
bool IsCombinedChannel(std::string_view id);

int Detect(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect);
int Info(SpectrumReader& reader, ReaderFrame& frame);
int Open(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect);
int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect, int record, int64_t position);
int ChartRescan(SpectrumReader& reader, ReaderFrame& frame);

// ---- template body ----

template <typename Fn>
void ForEachChannelToken(std::string_view text, Fn&& take) {
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (!blank && (c < 0x20 || c >= 0x80)) {
      start = i + 1;
      ++i;
      continue;
    }
    if (!blank) {
      ++i;
      continue;
    }
    take(TokenValue(text.substr(start, std::min(i - start, kTokenCap))));
    start = i + 1;
    i += 2;
  }
}

}  // namespace specportal
