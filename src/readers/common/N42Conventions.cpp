/*
 * Gives the N42 readers their common rules for tags, number lists, times, energy calibrations and
 * result texts. Element text comes through the shared scan window and g_XmlText; a text too long
 * for that buffer is read again from the file, so the file position and the window have to be kept
 * in step. Calibration values end up in five coefficient slots, and nuclide entries are collected
 * first, filtered for repeats and then written as text. The two run functions at the end send a
 * loader call to the reader's own functions by its mode.
 */
#include "readers/common/N42Conventions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/XmlScan.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace n42 {

using platform::Contains;

// ---- Matching ------------------------------------------------------------------------------------

bool HoldsAfterFirst(std::string_view text, std::string_view x) {
  // Looks at the first occurrence alone: a text that begins with x gives false even when x comes
  // again later.
  const size_t at = text.find(x);
  return at != std::string_view::npos && at > 0;
}

// Without an opening quote the result is empty; without a closing one it is the rest of the text.
std::string QuotedValue(std::string_view raw, int from) {
  const int open = platform::Find(raw, '"', std::max(from, 0));
  if (open < 0) return {};
  const int close = platform::Find(raw, '"', open + 1);
  if (close < 0) return platform::Mid(raw, open + 1);
  return platform::Mid(raw, open + 1, close - open - 1);
}

// "</n42:Spectrum>" becomes "</Spectrum>" and "n42" is returned. The search ends at the first
// blank, '/' or '>' after the name begins, so a colon inside an attribute value is not taken for a
// prefix. Declarations and comments ("<?", "<!") stay as they are.
std::string TakeOffPrefix(std::string& tag) {
  size_t name = 1;
  if (tag.size() > 1 && tag[1] == '/') name = 2;
  if (tag.empty() || tag[0] != '<' || name >= tag.size() || tag[name] == '?' || tag[name] == '!') return {};
  size_t end = name;
  size_t colon = std::string::npos;
  while (end < tag.size() && tag[end] != '>' && tag[end] != '/' && tag[end] != ' ' && tag[end] != '\t' &&
         tag[end] != '\r' && tag[end] != '\n') {
    if (tag[end] == ':') colon = end;
    ++end;
  }
  if (colon == std::string::npos || colon == name) return {};
  std::string prefix = tag.substr(name, colon - name);
  tag.erase(name, colon + 1 - name);
  return prefix;
}

// ---- Number lists --------------------------------------------------------------------------------

double NumberStream::Convert() {
  // Both flags are cleared before the token is valued, so a stray byte spoils this number and not
  // the next one.
  inNumber_ = false;
  if (std::exchange(stray_, false)) return StrayByteTokenValue(token_);
  return ListTokenValue(token_);
}

double StrayByteTokenValue(std::string_view token) {
  NoteReadDamage("A list of numbers in the file holds a stray byte before \"" + ShownToken(token) +
                 "\": the number is damaged.");
  // NaN sets the damaged number apart from a real 0.
  return std::nan("");
}

double ListTokenValue(std::string_view token) {
  if (IsNumberToken(token)) return ConvertNumber(token);
  NoteReadDamage("A list of numbers in the file holds \"" + ShownToken(token) + "\", which is no number.");
  return std::nan("");
}

// Numbers beyond capacity are read but dropped; the result is how many were stored, not how many
// the text holds.
int ParseList(std::string_view text, double* values, int capacity) {
  int n = 0;
  ForEachNumber(text, [&](double v) {
    if (n < capacity) values[n++] = v;
  });
  return n;
}

namespace {

// The file position of the byte after the last one the scanners examined.
int64_t PositionAfterScan(platform::File& file) {
  const XmlScanWindow& w = g_XmlWindow;
  // A used-up window means the file itself stands at the next unread byte. Otherwise the place is
  // counted from the window: start 1000 and index 24 give 1025.
  if (w.index >= w.count) return file.Tell();
  return w.start + w.index + 1;
}

bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')) return false;
  }
  return true;
}

// The element's text read straight from the file: every byte up to the next '<' (zero bytes
// dropped, as the scanners drop them).  Leaves the file at that '<' with the scan window used up.
void StreamNumbersFromFile(platform::File& file, int64_t start, NumberCallback take, void* context) {
  file.Seek(start);
  NumberStream stream;
  auto hand = [&](double v) { take(context, v); };
  char chunk[65536];
  int64_t position = start;
  bool found = false;
  while (!found) {
    const size_t n = file.Read(chunk, sizeof chunk);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      if (chunk[i] == '<') {
        // Position counts whole chunks plus the offset in this one: from start 1000, a '<' at
        // offset 5 of the second chunk lies at 66541.
        position += static_cast<int64_t>(i);
        found = true;
        break;
      }
      // The stream lives across chunks, so a number cut by a chunk's end is put together again.
      if (chunk[i] != 0) stream.Put(chunk[i], hand);
    }
    if (!found) position += static_cast<int64_t>(n);
  }
  stream.Finish(hand);
  // The last chunk was read beyond the '<', so the file has to be set back. The window still
  // describes older bytes and must be dropped, or the next scan would go on from those.
  file.Seek(position);
  MarkXmlWindowUsedUp();
}

}  // namespace

int ScanElementText(platform::File& file, int64_t& start) {
  // Must be taken before the scan, which moves the window on. StreamElementNumbers needs this
  // start to read the same text again.
  start = PositionAfterScan(file);
  const int length = ScanXmlText(file);
  if (length < 0) return -1;
  const std::string_view text(g_XmlText, static_cast<size_t>(length));
  if (text == kXmlEndOfFile || IsBlank(text)) return -1;  // a text "#" reads as the end, as ever
  return length;
}

void StreamElementNumbers(platform::File& file, int64_t start, NumberCallback take, void* context) {
  StreamNumbersFromFile(file, start, take, context);
}

bool ReadElementNumbers(SpectrumReader& reader, platform::File& file, NumberCallback take, void* context) {
  (void)reader;
  int64_t start = 0;
  const int length = ScanElementText(file, start);
  if (length < 0) return false;
  // A text that fills the buffer may have been cut there. No number has been handed on yet at this
  // point, so reading again from start gives none twice.
  if (length < kXmlTextCapacity) {
    ForEachNumber(std::string_view(g_XmlText, static_cast<size_t>(length)), [&](double v) { take(context, v); });
  } else {
    StreamElementNumbers(file, start, take, context);
  }
  return true;
}

// Clears the first dirty elements and no more, so dirty must cover all that earlier use left in
// counts; otherwise old counts remain behind the new ones. The clamp keeps the clearing inside
// capacity.
ChannelDataParser::ChannelDataParser(double* counts, int capacity, bool countedZeroes, int dirty)
    : counts_(counts), capacity_(capacity), countedZeroes_(countedZeroes), dirty_(std::clamp(dirty, 0, capacity)) {
  std::fill(counts_, counts_ + dirty_, 0.0);
}

// ---- Times ---------------------------------------------------------------------------------------

double DurationSeconds(const std::string& text) {
  // An ISO duration such as "PT30S" has a T; anything else is read as plain seconds.
  if (Contains(text, "T")) return IsoDurationToSeconds(text);
  return platform::Atof(text);
}

void SplitStartTime(const std::string& text, std::string& date, std::string& time) {
  const int t = platform::Find(text, 'T');
  if (t >= 0) {
    date = platform::Left(text, t);
    int dot = platform::Find(text, '.');
    if (dot < 0) dot = static_cast<int>(text.size());
    // The length takes in the point and one decimal: "2010-05-06T07:08:09.52Z" gives "07:08:09.5".
    time = platform::Mid(text, t + 1, dot - t + 1);
    // Asks the whole text, since the cut above may have removed the Z. The mark is put back behind
    // a blank: "07:08:09.5 Z".
    if (Contains(text, "Z")) {
      const int z = platform::Find(time, 'Z');
      time = (z >= 0 ? platform::Left(time, z) : time) + " Z";
    }
    return;
  }
  const std::string trimmed = platform::Trimmed(text);
  const int blank = platform::Find(trimmed, ' ');
  // With neither a T nor a blank, date and time keep the values they came with.
  if (blank < 0) return;
  date = platform::Left(trimmed, blank);
  time = platform::Mid(trimmed, blank + 1);
}

// "2011.03.07" becomes "07-Mar-2011". A text with fewer than two separators comes back trimmed,
// with its points turned into dashes.
std::string MonthNameDate(std::string_view text) {
  std::string date = platform::Trimmed(std::string(text));
  std::replace(date.begin(), date.end(), '.', '-');
  const size_t first = date.find('-');
  const size_t second = first == std::string::npos ? first : date.find('-', first + 1);
  if (second == std::string::npos) return date;
  std::string out = date.substr(second + 1, 2);
  if (const char* month = platform::EnglishMonthAbbreviation(platform::Atoi(date.substr(first + 1)))) {
    out += std::string("-") + month + "-";
  }
  return out + date.substr(0, 4);
}

// ---- Energy calibration --------------------------------------------------------------------------

void ApplyCoefficients(const double* a, int n, double coeffs[5]) {
  // The k-th coefficient goes to the slot named here. Slots from n on are not written, so the
  // caller must have set them beforehand.
  static constexpr int kSlotOf[5] = {kOffset, kGain, kX2, kX3, kX4};
  n = std::clamp(n, 0, 5);
  for (int k = 0; k < n; ++k) coeffs[kSlotOf[k]] = a[k];
  // A gain of nearly 0 with exactly 3.0 in third place is taken as a gain of 3 without a quadratic
  // term.
  if (n >= 3 && a[1] < 0.0001 && a[2] == 3.0) {
    coeffs[kGain] = 3.0;
    coeffs[kX2] = 0.0;
  }
  // A tiny first value with a large third one is taken as a list in reverse order: {0.0002, 3.0,
  // -5.0} becomes offset -5.0 and quadratic term 0.0002. An offset of exactly 0 is ordinary and is
  // not swapped.
  if (n == 3 && a[0] != 0.0 && std::fabs(a[0]) < 0.001 && std::fabs(a[2]) > 0.1) {
    std::swap(coeffs[kOffset], coeffs[kX2]);
  }
}

int CalibFormOf(const double coeffs[5]) { return (coeffs[kX3] != 0.0 || coeffs[kX4] != 0.0) ? 5 : 3; }

bool FullRangeFractionIsPlain(const double coeffs[5]) {
  // A gain between 2 and 3 is taken as that of a single channel, not of the full range. The
  // quadratic term is compared with its sign, so a negative one passes.
  return coeffs[kGain] > 2.0 && coeffs[kGain] < 3.0 && coeffs[kX2] < 0.0001;
}

// Puts x = (c + 0.5) / channels into the cubic and sorts it by powers of channel c. With a1 =
// 3000, 1024 channels and the rest 0, the gain becomes about 2.93 and the offset about 1.46, half
// a channel. It must run once per calibration, since a second run would divide again.
bool ConvertFullRangeFraction(double coeffs[5], int channels) {
  if (channels <= 0) return false;
  const double n = channels;
  // Copied first, because the slots are overwritten while the later formulas still need the old
  // values.
  const double a0 = coeffs[kOffset], a1 = coeffs[kGain], a2 = coeffs[kX2], a3 = coeffs[kX3];
  coeffs[kOffset] = a0 + a1 / (2 * n) + a2 / (4 * n * n) + a3 / (8 * n * n * n);
  coeffs[kGain] = a1 / n + a2 / (n * n) + 3 * a3 / (4 * n * n * n);
  coeffs[kX2] = a2 / (n * n) + 3 * a3 / (2 * n * n * n);
  coeffs[kX3] = a3 / (n * n * n);
  coeffs[kX4] = 0.0;
  return true;
}

// One point gives a line through zero, two a straight line, more a quadratic fit. When it returns
// false coeffs is unchanged; on success the kX3 and kX4 slots still keep what they held.
bool CalibrationFromPoints(const double* x, const double* y, int n, double coeffs[5]) {
  if (n <= 0) return false;
  if (n == 1) {
    // Keeps the division below away from zero; written as a negation it refuses NaN too.
    if (!(x[0] > 0.01)) return false;
    coeffs[kGain] = y[0] / x[0];
    coeffs[kOffset] = 0.0;
    coeffs[kX2] = 0.0;
    return true;
  }
  if (n == 2) {
    double line[2];
    if (!FitLine(line, x, y, 2)) return false;
    coeffs[kOffset] = line[0];
    coeffs[kGain] = line[1];
    coeffs[kX2] = 0.0;
    return true;
  }
  const unsigned char enable[5] = {1, 1, 1, 1, 1};
  double coef[5] = {};
  if (!FitPolynomial(x, y, enable, coef, n, 3)) return false;
  coeffs[kOffset] = coef[0];
  coeffs[kGain] = coef[1];
  coeffs[kX2] = coef[2];
  return true;
}

bool IsEquationModelTag(std::string_view upperTag) {
  return HoldsAfterFirst(upperTag, "EQUATION ") && HoldsAfterFirst(upperTag, "MODEL") && !IsEndTag(upperTag) &&
         !Contains(upperTag, "<!");
}

// The first match decides, and -1 means a form not known here. The third test needs the two
// attributes in just this order, with one blank between them.
int EquationModel(std::string_view upperTag) {
  if (Contains(upperTag, "POLY")) return 0;
  if (Contains(upperTag, "FULLRANGEFRACTION")) return 1;
  if (Contains(upperTag, "=\"OTHER\" FORM=\"LOWER EDGE")) return 2;
  return -1;
}

bool IsEnergyCalibrationStart(std::string_view upperTag) {
  // The closing quote is part of the match, so a longer type value that merely begins with ENERGY
  // is not taken.
  return Contains(upperTag, "CALIBRATION") && !IsEndTag(upperTag) && Contains(upperTag, "TYPE=\"ENERGY\"");
}

// ---- Analysis texts ------------------------------------------------------------------------------

std::string NuclideNumberText(double v) {
  if (v == 0.0) return "0.0";
  // The tests run upward and the last one that holds wins: 0.05 gets "%.3f" and prints as 0.050,
  // 12.3 prints as 12. Negative values pass none and stay in exponent form.
  const char* format = "%.1e";
  if (v >= 0.001) format = "%.4f";
  if (v >= 0.01) format = "%.3f";
  if (v >= 0.1) format = "%.2f";
  if (v >= 1) format = "%.1f";
  if (v >= 10) format = "%.0f";
  return platform::FormatPrintf(format, v);
}

void NuclideTable::Open(const std::string& name) {
  // A full table gives up its last entry for the new name, so the values that follow go to the new
  // nuclide and not to the one before.
  if (Size() >= kCapacity) {
    entries_.back() = Entry{};
    entries_.back().name = name;
    return;
  }
  entries_.push_back(Entry{});
  entries_.back().name = name;
}

void NuclideTable::SetActivity(const std::string& text) {
  Entry* e = Current();
  if (e == nullptr) return;
  std::string value = platform::Trimmed(text);
  const int blank = platform::Find(value, ' ');
  if (blank >= 0) value = platform::Left(value, blank);
  e->activity = platform::Atof(value);
  // Set for a value of 0 as well, so that a reported zero is printed as 0.0 and not left out.
  e->hasActivity = true;
}

void NuclideTable::SetType(const std::string& text) {
  if (Entry* e = Current()) e->type = text;
}

void NuclideTable::SetConfidence(const std::string& text) {
  Entry* e = Current();
  if (e == nullptr) return;
  e->confidence = platform::Atof(text);
  // The text is kept beside the number because BuildIcd2Text prints it as written, and a word such
  // as "High" has no number.
  e->confidenceText = text;
  e->hasConfidence = true;
}

void NuclideTable::SetDescription(const std::string& text) {
  Entry* e = Current();
  if (e == nullptr) return;
  // Brought to one spelling, because Shown compares the whole description with "NOT PRESENT".
  e->description = Contains(platform::ToUpper(text), "NOT PRESENT") ? std::string("NOT PRESENT") : text;
}

std::vector<bool> NuclideTable::Shown() const { return Shown(Policy::BetterReportHides); }

std::vector<bool> NuclideTable::Shown(Policy policy) const {
  std::vector<bool> shown(entries_.size());
  if (policy == Policy::ExactRepeatHidden) {
    // Activities are compared as printed, to two digits: 1234 and 1210 both give 1.2e+03 and count
    // as equal. A missing activity gives an empty text and so differs from a reported 0.
    auto printed = [](const Entry& e) { return e.hasActivity ? platform::FormatPrintf("%.1e", e.activity) : std::string(); };
    for (size_t j = 0; j < entries_.size(); ++j) {
      const Entry& later = entries_[j];
      shown[j] = later.description != "NOT PRESENT" && !later.name.empty();
      for (size_t i = 0; i < j && shown[j]; ++i) {
        const Entry& earlier = entries_[i];
        if (shown[i] && earlier.name == later.name && earlier.confidenceText == later.confidenceText &&
            earlier.description == later.description && printed(earlier) == printed(later)) {
          shown[j] = false;
        }
      }
    }
    return shown;
  }
  for (size_t j = 0; j < entries_.size(); ++j) {
    const Entry& later = entries_[j];
    shown[j] = later.description != "NOT PRESENT";
    if (!shown[j]) continue;
    for (size_t i = 0; i < j && shown[j]; ++i) {
      const Entry& earlier = entries_[i];
      // Hidden entries no longer compete, and different nuclides never hide each other.
      if (!shown[i] || earlier.name != later.name) continue;
      // The later entry goes when the earlier is at least as good in both values, so of two equal
      // ones the first stays. Confidence 5 with activity 10 against confidence 7 with activity 5
      // hides neither.
      if (earlier.confidence >= later.confidence && earlier.activity >= later.activity) {
        shown[j] = false;
      } else if ((later.confidence > earlier.confidence && later.activity >= earlier.activity) ||
                 (later.confidence == earlier.confidence && later.activity > earlier.activity)) {
        shown[i] = false;
      }
    }
  }
  return shown;
}

void NuclideTable::BuildTexts(std::string& analysis, std::string& reported) const {
  BuildTexts(analysis, &reported, kConfidenceLayout);
}

void NuclideTable::BuildTexts(std::string& analysis, std::string* reported, const SummaryLayout& layout) const {
  // An empty table leaves both texts untouched, so reported may still hold what the caller had in
  // it. With entries present the heading is written even when all of them are hidden.
  if (entries_.empty()) return;
  if (!analysis.empty()) analysis += "\r\n";
  analysis += "Reported Nuclides:";
  if (reported != nullptr) *reported = " Reported in File:   ";
  const std::vector<bool> shown = Shown();
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (!shown[k]) continue;
    const Entry& e = entries_[k];
    if (reported != nullptr) *reported += e.name + "   ";
    analysis += "\r\n" + e.name + layout.afterName;
    if (!e.type.empty()) analysis += "  " + e.type;
    if (e.hasActivity) analysis += "   (" + NuclideNumberText(e.activity) + " " + units_ + ")";
    if (e.hasConfidence) {
      // The parenthesis opened here is left to layout.afterConfidence to close.
      analysis += "   (" + NuclideNumberText(e.confidence) + "  " + e.description + layout.afterConfidence;
    } else if (layout.descriptionAlone && !e.description.empty()) {
      analysis += "   " + e.description;
    }
  }
}

void NuclideTable::BuildIcd2Text(std::string& analysis, Policy policy) const {
  if (entries_.empty()) return;
  if (!analysis.empty()) analysis += "\r\n";
  analysis += "Reported Nuclides:";
  const std::vector<bool> shown = Shown(policy);
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (!shown[k]) continue;
    const Entry& e = entries_[k];
    analysis += "\r\n" + e.name;
    if (!e.type.empty()) analysis += "  " + e.type;
    if (e.hasActivity) analysis += "  (" + NuclideNumberText(e.activity) + " " + units_ + ")";
    if (!e.confidenceText.empty()) analysis += "  (" + e.confidenceText + " " + e.description + " confidence)";
  }
}

void AddThreatLine(std::string& analysis, const std::string& threat) {
  // A threat text of more than 20 bytes is dropped, not shortened.
  if (threat.size() > 20) return;
  const std::string line = "Threat: " + threat;
  size_t start = 0;
  while (start <= analysis.size()) {
    size_t end = analysis.find("\r\n", start);
    if (end == std::string::npos) end = analysis.size();
    // Whole lines are compared, so "Threat: Cs" is still added when "Threat: Cs-137" is there.
    if (std::string_view(analysis).substr(start, end - start) == line) return;
    start = end + 2;
  }
  if (!analysis.empty()) analysis += "\r\n";
  analysis += line;
}

std::string ActivityUnitsOfTag(std::string_view raw) {
  int open = platform::Find(raw, '"');
  char quote = '"';
  if (open < 0) {
    open = platform::Find(raw, '\'');
    quote = '\'';
  }
  if (open < 0) return {};
  int close = platform::Find(raw, quote, open + 1);
  // Without a closing quote the value ends before the tag's last character, so a final '>' stays
  // out of the units.
  if (close < 0) close = static_cast<int>(raw.size()) - 1;
  if (close <= open) return {};
  return platform::Mid(raw, open + 1, close - open - 1);
}

void AddToNuclideList(std::string& list, std::string name) {
  const int comma = platform::Find(name, ',');
  // "Cs-137, industrial" is listed as "Cs-137"; added to "Co-60" it gives "Co-60 + Cs-137".
  if (comma >= 0) name = platform::Left(name, comma);
  if (name.empty() || Contains(list, name)) return;
  if (!list.empty()) list += " + ";
  list += name;
}

// ---- Instrument text -----------------------------------------------------------------------------

void AppendInstrumentPiece(std::string_view piece, int limit) {
  const int length = static_cast<int>(std::strlen(g_ReadInstrumentInfo));
  // The limit counts the text already there: with limit 20 and 15 bytes present, 5 more fit. One
  // byte of the buffer is held back for the terminator, and a text already past the limit gets
  // nothing added.
  const int room = std::max(std::min(limit, kInstrumentInfoSize - 1) - length, 0);
  const std::string kept = platform::Left(piece, room);
  std::memcpy(g_ReadInstrumentInfo + length, kept.data(), kept.size());
  g_ReadInstrumentInfo[length + static_cast<int>(kept.size())] = '\0';
}

void ClearDetectorTables() {
  ClearRecordTables();
  g_ProfilePresent = 0;
  // Runs over the full tables, not over the detectors in use, so nothing of an earlier file with
  // more detectors remains.
  for (int d = 0; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
}

int RunHandheldCall(SpectrumReader& reader, const ReaderRequest& request, const HandheldCalls& calls) {
  return RunRecordReaderCall(request, {READER_DETECT, READER_OPEN, READER_READ, READER_OPEN_SECOND, READER_READ_SECOND},
                             [&](ReaderFrame& frame) {
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return calls.detect(reader, frame);
                                 case READER_OPEN:
                                 case READER_OPEN_SECOND:
                                   // Both opens share one function, as do both reads; the request
                                   // goes along so that they can tell the modes apart.
                                   return calls.open(reader, frame, request);
                                 default:
                                   return calls.read(reader, frame, request);
                               }
                             });
}

int RunSystemCall(SpectrumReader& reader, const ReaderRequest& request, const SystemCalls& calls) {
  return RunRecordReaderCall(request,
                             {READER_DETECT, READER_OPEN, READER_READ, READER_READ_SECOND, READER_READ_FOR_SUM,
                              READER_READ_FOR_CHART},
                             [&](ReaderFrame& frame) {
                               if (request.mode == READER_DETECT) return calls.detect(reader, frame);
                               if (request.mode == READER_OPEN) return calls.open(reader, frame);
                               // A reader without a chart function answers this mode with its
                               // ordinary read, as it does the second spectrum and the sum.
                               if (request.mode == READER_READ_FOR_CHART && calls.chart != nullptr)
                                 return calls.chart(reader, frame, request);
                               return calls.read(reader, frame, request);
                             });
}

}  // namespace n42
