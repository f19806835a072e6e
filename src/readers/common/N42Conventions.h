// The reading rules the N42 readers share.  They walk a file tag by tag with the loader's XML
// scanners and react to the tags they know; this header holds one function per rule: how tags
// are matched, how number lists, durations and start times are read, how an energy calibration
// is taken from its elements, and the texts the readers build (instrument line, nuclide lines).
//
// Tags are matched on an ASCII upper-cased copy (bytes from 0x80 keep their value); values are
// cut from the tag as written.  Numbers go through the locale-free conversions of the platform.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace n42 {

// ---- Matching ------------------------------------------------------------------------------------

// The first `x` of `text` stands after its first character.
bool HoldsAfterFirst(std::string_view text, std::string_view x);
// An end tag holds "</".
inline bool IsEndTag(std::string_view upperTag) { return platform::Contains(upperTag, "</"); }
// An empty element has "/>" after its first character.
inline bool IsEmptyElement(std::string_view tag) { return HoldsAfterFirst(tag, "/>"); }
// The text between the first double quote at or after `from` and the next double quote (to the
// end of the text when that one is missing); empty without a quote.
std::string QuotedValue(std::string_view raw, int from = 0);
// Takes the namespace prefix off the element name of a start or end tag ("<n42:Spectrum id=...>"
// becomes "<Spectrum id=...>") and returns it without its ':'; empty, with the tag unchanged, for a
// name without one and for instructions, comments and declarations.
std::string TakeOffPrefix(std::string& tag);

// ---- Number lists --------------------------------------------------------------------------------

// The split takes a stray byte (IsStrayByte) for a separator, so a damaged byte inside a number
// ("6\x0155e-03") would leave two numbers; the number after it is taken for damaged instead.
using ::IsStrayByte;

// Splits characters into numbers as they come: a number starts at a character above ',' and ends
// at the next character below '-' that is not '+' (so "e+001" stays in its number); bytes from
// 0x80 count as separators.  Each number is converted like atof; one that is no number, or that
// follows a stray byte, is named and not a number (ListTokenValue).
class NumberStream {
 public:
  // Characters of one number kept for its conversion; a longer run is no number atof would read
  // differently.
  static constexpr size_t kTokenKeep = 400;

  template <typename Fn>
  void Put(char c, Fn&& take) {
    const auto s = static_cast<signed char>(c);
    if (inNumber_) {
      if (s < '-' && c != '+') {
        take(Convert());
        stray_ = IsStrayByte(c);
      } else if (token_.size() < kTokenKeep) {
        token_.push_back(c);
      }
    } else if (s > ',') {
      inNumber_ = true;
      token_.assign(1, c);
    } else if (IsStrayByte(c)) {
      stray_ = true;
    }
  }
  template <typename Fn>
  void Finish(Fn&& take) {
    if (inNumber_) take(Convert());
  }

 private:
  double Convert();
  std::string token_;
  bool inNumber_ = false;
  bool stray_ = false;  // a stray byte came since the last number
};

// atof of one number: plain digit strings (most channel counts) directly, the rest through the
// platform's conversion.  Both give the same value.
inline double ConvertNumber(std::string_view token) {
  if (token.size() <= 15) {
    double value = 0.0;
    bool digits = true;
    for (char c : token) {
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      value = value * 10.0 + (c - '0');
    }
    if (digits) return value;
  }
  return platform::Atof(token);
}

// A token of a number list as ForEachNumber and NumberStream split them: its value when the whole
// token is one number, else (a letter or a stray byte inside, "1x", "x0") the damage named and a
// value that is not a number, which the load refuses rather than read the digits around the
// damage as counts or a calibration.
double ListTokenValue(std::string_view token);
// The value of a token that follows a stray byte: the damage named, not a number.
double StrayByteTokenValue(std::string_view token);

// How many of the eight bytes at p, from the first, are digits.  A byte below '0' borrows into
// the bytes after it, but only after the first non-digit, which ends the count anyway.
static_assert(std::endian::native == std::endian::little, "the digit words take the first byte as the lowest");
inline int LeadingDigits(const char* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  const uint64_t t = x - 0x3030303030303030ULL;
  const uint64_t nonDigit = ((t + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
  return nonDigit == 0 ? 8 : std::countr_zero(nonDigit) / 8;
}
// The value of the `run` (1 .. 8) digits at p, eight bytes readable: the digits are moved to the
// top of a word, below them zeros read as leading zero digits, and pairs, fours and eights of
// digits are joined by multiplication.
inline uint64_t DigitsValue(const char* p, int run) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  x = (x << (8 * (8 - run))) & 0x0F0F0F0F0F0F0F0FULL;
  x = (x * 2561) >> 8;
  x = ((x & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return ((x & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

// Every number of `text`, in order (the same split as NumberStream, without copying characters).
// Channel lists are mostly short digit runs: those are converted while they are found, in one
// pass; any other token goes through ConvertNumber, which gives the same value for digit runs.
template <typename Fn>
void ForEachNumber(std::string_view text, Fn&& take) {
  const char* const p = text.data();
  const size_t n = text.size();
  auto ends = [](char c) { return static_cast<signed char>(c) < '-' && c != '+'; };
  size_t i = 0;
  bool stray = false;
  for (;;) {
    // Every separator is stepped over, whether or not a stray byte came before it.
    for (; i < n && !(static_cast<signed char>(p[i]) > ','); ++i) {
      if (IsStrayByte(p[i])) stray = true;
    }
    if (i >= n) return;
    if (stray) {
      stray = false;
      size_t j = i + 1;
      while (j < n && !ends(p[j])) ++j;
      take(StrayByteTokenValue(text.substr(i, std::min(j - i, NumberStream::kTokenKeep))));
      i = j;
      continue;
    }
    // Up to seven digits and their separator within the next eight bytes: converted at once.
    if (n - i >= 8) {
      const int run = LeadingDigits(p + i);
      if (run > 0 && run < 8 && ends(p[i + static_cast<size_t>(run)])) {
        take(static_cast<double>(DigitsValue(p + i, run)));
        i += static_cast<size_t>(run);
        continue;
      }
    }
    size_t j = i;
    uint64_t digits = 0;
    while (j < n && static_cast<unsigned char>(p[j] - '0') < 10) digits = digits * 10 + static_cast<unsigned>(p[j++] - '0');
    // Up to 15 digits are exact in a double, as ConvertNumber's own digit loop needs.
    if (j > i && j - i <= 15 && (j >= n || ends(p[j]))) {
      take(static_cast<double>(digits));
      i = j;
      continue;
    }
    if (j == i) ++j;  // the first character belongs to the token whatever it is
    while (j < n && !ends(p[j])) ++j;
    take(ListTokenValue(text.substr(i, std::min(j - i, NumberStream::kTokenKeep))));
    i = j;
  }
}

// The numbers of a list that portal instruments separate by single blanks: the text is trimmed of
// blanks and controls, and every blank ends one number converted like atof, so two blanks in a
// row stand for a 0 between them and a tab or line end is part of the number before it.  At most
// `capacity` numbers are handed over by their place; later ones take the last place again.
template <typename Fn>
void ForEachBlankSeparated(std::string_view text, int capacity, Fn&& take) {
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.empty() || capacity <= 0) return;
  int place = 0;
  for (;;) {
    const size_t blank = text.find(' ');
    take(place, ConvertNumber(text.substr(0, std::min(blank, NumberStream::kTokenKeep))));
    if (place < capacity - 1) ++place;
    if (blank == std::string_view::npos) return;
    text.remove_prefix(blank + 1);
  }
}

// Up to `capacity` numbers of `text` into values[0 ..]; the count.
int ParseList(std::string_view text, double* values, int capacity);

using NumberCallback = void (*)(void* context, double value);
// Reads the text of the element whose start tag ReadXmlTag returned last and hands every number
// in it to `take`, with no cut however long the list is (a text longer than the scanner's text
// buffer is read again from the file, number by number).  Returns false, having handed nothing
// over, when the text is empty or blank.
bool ReadElementNumbers(SpectrumReader& reader, platform::File& file, NumberCallback take, void* context);
// The parts of ReadElementNumbers: the element's text scanned into the scanner's buffer
// (g_XmlText[0 .. length - 1]; start: the file position it began at), -1 when it is empty or
// blank; and the numbers of a text too long for that buffer, read again from the file.
int ScanElementText(platform::File& file, int64_t& start);
void StreamElementNumbers(platform::File& file, int64_t start, NumberCallback take, void* context);
// The same for any callable; the usual short list is parsed in place with `take` called directly.
template <typename Fn>
bool ReadElementNumbers(SpectrumReader& reader, platform::File& file, Fn&& take) {
  (void)reader;
  int64_t start = 0;
  const int length = ScanElementText(file, start);
  if (length < 0) return false;
  if (length < kXmlTextCapacity) {
    ForEachNumber(std::string_view(g_XmlText, static_cast<size_t>(length)), take);
  } else {
    using F = std::remove_reference_t<Fn>;
    StreamElementNumbers(
        file, start, [](void* context, double value) { (*static_cast<F*>(context))(value); },
        const_cast<void*>(static_cast<const void*>(&take)));
  }
  return true;
}

// Channel data into counts[0 .. capacity - 1].  With CountedZeroes a finite number of 0 or below is a
// zero marker and the next number the length of the run of zero channels.  A run that is not a
// positive finite number advances nothing; a longer one stops at the capacity.  Numbers beyond the
// capacity are dropped; a count that is not finite (also "-inf" in a counted-zeroes list) is kept
// as it is, so that the load refuses the record rather than showing a 0 the file never held.
// Every channel below Count() is written (runs as zeros); the first `dirty` channels are set to 0
// first, so a caller that needs zeros beyond the count passes how many leading channels may hold
// values from before.
class ChannelDataParser {
 public:
  ChannelDataParser(double* counts, int capacity, bool countedZeroes, int dirty);
  void Take(double value);  // inline below: once per channel
  int Count() const { return index_; }
  // Whether a number or a zero run went past the capacity and was dropped.
  bool Cut() const { return cut_; }

 private:
  double* counts_;
  int capacity_;
  bool countedZeroes_;
  int dirty_;
  bool awaitingRun_ = false;
  bool cut_ = false;
  int index_ = 0;
};

inline void ChannelDataParser::Take(double value) {
  // A list without the compression never awaits a run: every number is the next channel.
  if (!countedZeroes_) {
    if (index_ >= capacity_) {
      cut_ = true;
      return;
    }
    counts_[index_++] = value;
    return;
  }
  if (awaitingRun_) {
    awaitingRun_ = false;
    // The run is clamped while it is still a double, so no value can overflow the index.
    if (std::isfinite(value) && value > 0.0) {
      const double room = static_cast<double>(capacity_ - index_);
      if (value > room) cut_ = true;
      const int end = index_ + static_cast<int>(std::min(value, room));
      // The run's channels are written as zeros, so every channel below the count is this list's
      // own even where the caller did not ask for a clear.
      if (end > dirty_) std::fill(counts_ + std::max(index_, dirty_), counts_ + end, 0.0);
      index_ = end;
    }
    return;
  }
  if (countedZeroes_ && value <= 0.0 && std::isfinite(value)) {
    awaitingRun_ = true;
    return;
  }
  if (index_ >= capacity_) {
    cut_ = true;
    return;
  }
  counts_[index_++] = value;
}

inline constexpr int kChannelCapacity = 33000;
inline constexpr int kLowerEdgeCapacity = 32999;
inline constexpr int kSeriesSampleCapacity = 99000;

// ---- Times ---------------------------------------------------------------------------------------

// A duration text that holds 'T' is an ISO 8601 duration; any other text is seconds.
double DurationSeconds(const std::string& text);
// Splits a start time into its date and time texts (unchanged when the text has neither a 'T'
// nor a blank).  "2012-03-04T05:06:07Z" gives "2012-03-04" and "05:06:07 Z"; a fraction keeps its
// first digit.
void SplitStartTime(const std::string& text, std::string& date, std::string& time);
// A numeric date written year first ("2010-03-12", or with points) as day, month name and year
// ("12-Mar-2010"): the two characters after the second '-', the English month of the number after
// the first '-' between dashes (nothing for a number that names no month), then the first four
// characters.  The text is trimmed first; one with fewer than two '-' comes back as it is.
std::string MonthNameDate(std::string_view text);

// ---- Energy calibration --------------------------------------------------------------------------

// coeffs is in memory order x^4, x^3, x^2, gain, offset.
enum CoefficientIndex : int { kX4 = 0, kX3 = 1, kX2 = 2, kGain = 3, kOffset = 4 };

// a[0 .. n - 1] are offset, gain, x^2, x^3, x^4 (at most five used); missing ones leave their
// coefficient.  A file writing 0, 0, 3 means 3 keV per channel; three numbers with a tiny
// non-zero first and a large third were written highest order first.
void ApplyCoefficients(const double* a, int n, double coeffs[5]);
// 5 when x^3 or x^4 is non-zero, else 3.
int CalibFormOf(const double coeffs[5]);
// A full-range-fraction set whose gain lies between 2 and 3 and whose x^2 is below 0.0001 gives
// keV per channel: it is a plain polynomial.
bool FullRangeFractionIsPlain(const double coeffs[5]);
// E = a0 + a1 x + a2 x^2 + a3 x^3 with x = (c + 1/2) / N, turned into channel coefficients.  No
// conversion (false) when N is not positive.
bool ConvertFullRangeFraction(double coeffs[5], int channels);
// Channel / energy points: one gives a gain (channel above 0.01), two a line, three or more a
// quadratic.  False, with nothing changed, when the points give no calibration (two points on
// one channel, a failed fit).
bool CalibrationFromPoints(const double* x, const double* y, int n, double coeffs[5]);

// The Equation tag's model: 0 polynomial, 1 full-range fraction, 2 lower edge, -1 another model.
int EquationModel(std::string_view upperTag);
// An Equation tag with a model attribute (and no comment, no end tag).
bool IsEquationModelTag(std::string_view upperTag);
// A calibration block start: a Calibration tag of type Energy.
bool IsEnergyCalibrationStart(std::string_view upperTag);

// ---- Analysis texts ------------------------------------------------------------------------------

// "%.1e", or fixed decimals by the size of the value; 0 as "0.0".
std::string NuclideNumberText(double value);

// The nuclides a file reports: one entry per nuclide element, filled by the elements after it.
class NuclideTable {
 public:
  static constexpr int kCapacity = 999;
  void Open(const std::string& name);
  void SetActivity(const std::string& text);  // trimmed, cut at its first blank
  void SetType(const std::string& text);
  void SetConfidence(const std::string& text);
  void SetDescription(const std::string& text);
  void SetUnits(const std::string& units) { units_ = units; }
  int Size() const { return static_cast<int>(entries_.size()); }
  // How entries of one name hide each other.  BetterReportHides: a later report of a nuclide hides
  // an earlier one whose confidence and activity it matches or beats (and the other way round).
  // ExactRepeatHidden: an entry is hidden only by an earlier shown entry that repeats it (same name,
  // confidence text and description, activities alike when printed "%.1e"); empty names and
  // "NOT PRESENT" are never shown.
  enum class Policy { BetterReportHides, ExactRepeatHidden };
  std::vector<bool> Shown(Policy policy) const;
  // Which entries are shown (same name: the better report hides the other).
  std::vector<bool> Shown() const;
  // "Reported Nuclides:" and one line per shown entry appended to `analysis`; `reported` becomes
  // " Reported in File:   " and the shown names.  Nothing when the table is empty.
  void BuildTexts(std::string& analysis, std::string& reported) const;
  // How a summary line ends its parts: after the name, after the confidence and its description,
  // and whether a description without a confidence is shown.
  struct SummaryLayout {
    const char* afterName;
    const char* afterConfidence;
    bool descriptionAlone;
  };
  static constexpr SummaryLayout kConfidenceLayout{"", " confidence)", true};
  // The same, leaving out a description that comes without a confidence value.
  static constexpr SummaryLayout kConfidenceOnlyLayout{"", " confidence)", false};
  // Confidences that are quality figures: "name:" and "(figure  description QFN)".
  static constexpr SummaryLayout kQfnLayout{":", " QFN)", false};
  // The same summary in `layout`; `reported` (when given) gets the names.
  void BuildTexts(std::string& analysis, std::string* reported, const SummaryLayout& layout) const;
  // The ICD2 layout (under ExactRepeatHidden by default): "Reported Nuclides:" (also when no entry is shown),
  // then per shown entry "name  type  (activity units)  (confidence description confidence)",
  // each part present only when the file gave it.
  void BuildIcd2Text(std::string& analysis, Policy policy = Policy::ExactRepeatHidden) const;

 private:
  struct Entry {
    std::string name, type, description, confidenceText;
    double activity = 0.0, confidence = 0.0;
    bool hasActivity = false, hasConfidence = false;
  };
  Entry* Current() { return entries_.empty() ? nullptr : &entries_.back(); }
  std::vector<Entry> entries_;
  std::string units_;
};

// Appends "Threat: <text>" as a line of its own to `analysis`, unless the text is longer than 20
// characters or a "Threat: " line of the text already says exactly the same.
void AddThreatLine(std::string& analysis, const std::string& threat);
// The units a NuclideAnalysis tag's first quoted attribute gives (the tag as written): between the
// first double quote (else apostrophe) and the next; without a closing quote, up to the tag's last
// character.  Empty without any quote.
std::string ActivityUnitsOfTag(std::string_view raw);

// Adds a nuclide name (cut at a comma) to a " + " list unless the list holds it already.
void AddToNuclideList(std::string& list, std::string name);

// ---- Instrument text -----------------------------------------------------------------------------

inline constexpr int kInstrumentTextLimit = 254;
// Appends as much of `piece` as keeps the instrument text within the limit.
void AppendInstrumentPiece(std::string_view piece, int limit = kInstrumentTextLimit);

// ---- Detector tables -----------------------------------------------------------------------------

// Before a survey file's open: the record tables cleared, no profile, and every detector of both
// kinds off, without name or background rate.
void ClearDetectorTables();

// ---- The hand-held readers' calls ------------------------------------------------------------------

// The calls of a hand-held reader: detection, the open of the primary file or of the second
// spectrum, and the read of a record of either.
struct HandheldCalls {
  int (*detect)(SpectrumReader& reader, ReaderFrame& frame);
  int (*open)(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
  int (*read)(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
};
// Runs the call `request.mode` asks for, the record reads on the file kept open between them; 0
// for any other mode.
int RunHandheldCall(SpectrumReader& reader, const ReaderRequest& request, const HandheldCalls& calls);

// The calls of a reader of multi-detector system files: detection, the open, the record reads
// (READER_READ, READER_READ_SECOND, READER_READ_FOR_SUM) and the count-rate chart's read
// (READER_READ_FOR_CHART), which the record read serves when `chart` is null.
struct SystemCalls {
  int (*detect)(SpectrumReader& reader, ReaderFrame& frame);
  int (*open)(SpectrumReader& reader, ReaderFrame& frame);
  int (*read)(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
  int (*chart)(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
};
// Runs the call `request.mode` asks for, the record reads on the file kept open between them; 0
// for any other mode (the second spectrum's open among them).
int RunSystemCall(SpectrumReader& reader, const ReaderRequest& request, const SystemCalls& calls);

}  // namespace n42
