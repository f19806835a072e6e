/*
 * Reads and writes Accuspec DAT spectra: a fixed header followed by one 32-bit count per channel.
 * The reader loads the whole file, takes times, date, calibration and texts from fixed offsets,
 * and finds the counts through an offset stored in the header. The writer starts from a template
 * header, overwrites the fields it knows, appends the counts and saves the finished image in one
 * step. Both directions share the offset constants and the word-swapped number form, so a change
 * to either must suit both.
 */
#include "morvil/AccuspecDat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "morvil/BinaryFields.h"
#include "morvil/FreeFormatText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

namespace {

using platform::ByteOrder;

constexpr int kDataOffsetAt = 24;
constexpr int kChannelsAt = 36;
constexpr int kLiveAt = 48;
constexpr int kRealAt = 56;
constexpr int kDayAt = 80;
constexpr int kYearAt = 82;
constexpr int kSecondsAt = 84;
constexpr int kCalibrationAt = 108;
// The two text fields touch: 332 + 63 = 395, so widening the title would run into the second text.
constexpr int kTitleAt = 332;
constexpr int kTitleWidth = 63;
constexpr int kSecondTextAt = 395;
constexpr int kSecondTextWidth = 15;
// The header keeps the channel count in 16 bits.
constexpr int kMostChannels = 65535;

struct TemplateBytes {
  int offset;
  std::initializer_list<uint8_t> bytes;
};

std::array<uint8_t, kAccuspecHeaderBytes> BuildTemplate() {
  std::array<uint8_t, kAccuspecHeaderBytes> t{};
  const TemplateBytes fields[] = {
      {2, {0x2C, 0x01}}, {20, {0x16}}, {26, {0x01, 0x00, 0x01}}, {34, {0x04}}, {37, {0x40, 0x01}}, {52, {0x07}},
      {55, {0x08}}, {106, {0x01}},
      // The date fields: what a spectrum without a date carries.
      {80, {0x05, 0x00, 0xCE, 0x07}}, {86, {0x73, 0xDD}},
      {168, {0x40, 0x41}}, {172, {0x95, 0x41, 0xB8, 0x1E, 0x55, 0x43, 0x49, 0x00, 0x80, 0x40}}, {188, {'N', 'O'}},
      {256, {0xA0, 0x41}}, {260, {0xA0, 0x41}}, {264, {0x20, 0x42}}, {268, {0x80, 0x40}}, {272, {0x80, 0x47}},
      {277, {0x42}}, {280, {0xA0, 0x43}}, {284, {0xA0, 0x40}}, {288, {0x80, 0x40}},
      {292, {0x0C, 0x00, 0xCE, 0x07}}, {298, {0x29, 0xB4}}, {308, {0xEC, 0x40, 0x00, 0x84}},
      {460, {'N', 'U', 'L', 'L'}}, {508, {'N', 'O'}},
  };
  // Bytes not listed stay 0 from the initialiser. The copy checks no bounds, so offset plus length
  // must stay within kAccuspecHeaderBytes.
  for (const TemplateBytes& f : fields) std::copy(f.bytes.begin(), f.bytes.end(), t.begin() + f.offset);
  return t;
}

bool ReadSwapped(const platform::ByteFields& fields, int64_t offset, int32_t& value) {
  uint32_t stored = 0;
  if (!fields.ReadLE(offset, stored)) return false;
  // The high 16-bit half comes first in the file, each half little-endian: 70000 (0x00011170) is
  // stored as the bytes 01 00 70 11. On a short read the function returns earlier and leaves value
  // untouched.
  value = static_cast<int32_t>(SwapWords(stored));
  return true;
}

constexpr int64_t kLowestWord = std::numeric_limits<int32_t>::min();
constexpr int64_t kHighestWord = std::numeric_limits<int32_t>::max();

// A whole number held within the word's range (`clamped` counts a value outside it).
void PutSwapped(platform::ByteWriter& out, int64_t offset, double value, int& clamped) {
  const int64_t whole = FitCount(value, kLowestWord, kHighestWord, clamped);
  // Going through int32_t keeps the two's complement bits of a negative value, which ReadSwapped
  // casts back.
  out.Put(offset, ByteOrder::Little, SwapWords(static_cast<uint32_t>(static_cast<int32_t>(whole))));
}

// Times and seconds of the day, which the reader's bounds keep far inside the word.
void PutSwapped(platform::ByteWriter& out, int64_t offset, double value) {
  int clamped = 0;
  PutSwapped(out, offset, value, clamped);
}

std::string FieldText(const platform::ByteFields& fields, int64_t offset, int64_t width) {
  std::string text;
  fields.ReadText(offset, width, text);
  // Zeros become spaces before trimming, so a field padded with zeros trims like one padded with
  // spaces.
  std::replace(text.begin(), text.end(), '\0', ' ');
  return TrimText(text);
}

void ReadDate(TSpectrum& s, const platform::ByteFields& fields) {
  uint16_t day = 0, year = 0;
  int32_t seconds = 0;
  if (!fields.ReadLE(kDayAt, day) || !fields.ReadLE(kYearAt, year) || !ReadSwapped(fields, kSecondsAt, seconds)) return;
  double newYear = 0.0;
  // Year 0 is the mark of a file without a date.
  if (year == 0 || day == 0 || !TryEncodeDateTime(year, 1, 1, 0, 0, 0, 0, newYear)) return;
  // The day of the year counts from 1, hence the -1: day 32 with 21600 seconds is New Year +
  // 31.25, 1 February 06:00.
  s.AcquisitionDateTime = newYear - 1.0 + day + seconds / 86400.0;
  s.DateTimeText = DateTimeToStr(s.AcquisitionDateTime);
  s.DateTimeRead = 1;
}

}  // namespace

const std::array<uint8_t, kAccuspecHeaderBytes>& AccuspecTemplate() {
  static const std::array<uint8_t, kAccuspecHeaderBytes> kTemplate = BuildTemplate();
  return kTemplate;
}

uint32_t ToVaxSingle(double value) {
  // The VAX exponent bias and mantissa convention make the same bits worth a quarter of their IEEE
  // value, so the number is scaled by 4 first. For 1.0 the bits of 4.0f are 0x40800000, and
  // swapping the halves gives 0x00004080.
  const float scaled = static_cast<float>(value) * 4.0f;
  uint32_t bits = 0;
  std::memcpy(&bits, &scaled, sizeof bits);
  return SwapWords(bits);
}

void ReadAccuspecDat(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    std::string bytes;
    if (!ReadWholeFile(s.InputPath, bytes)) throw MorvilError("Cannot open file " + s.InputPath);
    const platform::ByteFields fields(bytes);
    uint16_t dataOffset = 0, channels = 0;
    int32_t live = 0, real = 0;
    if (!fields.ReadLE(kDataOffsetAt, dataOffset) || !fields.ReadLE(kChannelsAt, channels) ||
        !ReadSwapped(fields, kLiveAt, live) || !ReadSwapped(fields, kRealAt, real))
      throw MorvilError("Short header");
    s.ChannelCount = channels;
    s.LiveTime = live;
    s.LiveTimeRead = 1;
    s.TrueTime = real;
    s.TrueTimeRead = 1;
    ReadDate(s, fields);
    for (int i = 0; i < 3; ++i) {
      uint32_t stored = 0;
      if (!fields.ReadLE(kCalibrationAt + 4 * i, stored)) throw MorvilError("Short header");
      s.EnergyCoefficients[i] = VaxSingle(stored);
    }
    s.CalibrationValid = CheckCalibration(s);
    // Counts is filled from index 1. With a stored data offset of 512, channel 3 is read at 512 +
    // 4 * 2 = 520. A file that ends before its last channel fails the whole read.
    for (int k = 1; k <= channels; ++k) {
      int32_t count = 0;
      if (!ReadSwapped(fields, dataOffset + 4LL * (k - 1), count)) throw MorvilError("The counts end early");
      s.Counts[k] = static_cast<float>(count);
    }
    s.Title = FieldText(fields, kTitleAt, kTitleWidth);
    const std::string second = FieldText(fields, kSecondTextAt, kSecondTextWidth);
    // The second text is joined to the title, so a sample description saved by WriteAccuspecDat
    // comes back as part of Title and not in its own field.
    if (!second.empty()) s.Title += " " + second;
    FinishSpectrumRead(s);
    // A time stored as 0 is one the writer could not keep (below half a second): the default
    // stands in for it, as for any file without a time, and the spectrum still reads.
    s.ReadOk = CheckChannelCount(s) && (s.TrueTimeRead || real == 0) && (s.LiveTimeRead || live == 0);
    s.ParentFileType = "Canberra Accuspec DAT";
  } catch (const std::exception&) {
    // The exception is caught unnamed: the texts thrown above are dropped, and the caller gets
    // this one message for them.
    FailRead(s, "Error reading the Accuspec DAT file");
  }
}

void WriteAccuspecDat(TSpectrum& s) {
  // Refused before the cast to 16 bits below, which would turn 65536 channels into 0.
  if (s.ChannelCount > kMostChannels) {
    throw SaveRefused("the spectrum has " + std::to_string(s.ChannelCount) + " channels, more than the " +
                      std::to_string(kMostChannels) + " an Accuspec DAT file holds");
  }
  const int n = std::max(s.ChannelCount, 0);
  const auto& header = AccuspecTemplate();
  // The template goes in first and the fields are put over it, so header bytes not written below
  // keep the template's values.
  platform::ByteWriter out(std::string(header.begin(), header.end()));
  out.Put(kDataOffsetAt, ByteOrder::Little, static_cast<uint16_t>(kAccuspecHeaderBytes));
  out.Put(kChannelsAt, ByteOrder::Little, static_cast<uint16_t>(n));
  PutSwapped(out, kLiveAt, s.LiveTime);
  PutSwapped(out, kRealAt, s.TrueTime);
  // The layout keeps whole seconds: a time that rounds to none is lost, and the caller is told.
  const std::pair<const char*, double> times[] = {{"live time", s.LiveTime}, {"real time", s.TrueTime}};
  for (const auto& [name, seconds] : times) {
    // A time of 0.4 s rounds to 0 and earns the warning, 0.6 s is kept as 1 s, and a time that is
    // exactly 0 passes silently.
    if (seconds != 0.0 && std::nearbyint(seconds) == 0.0) {
      AddWarning(s, std::string("The ") + name + " of " + FloatToStr(seconds) +
                        " s was written as 0 s: an Accuspec DAT file holds whole seconds.");
    }
  }
  // An undated spectrum keeps no date: day, year and seconds 0 (the template's are an example's).
  out.Put(kDayAt, ByteOrder::Little, static_cast<uint16_t>(0));
  out.Put(kYearAt, ByteOrder::Little, static_cast<uint16_t>(0));
  PutSwapped(out, kSecondsAt, 0.0);
  if (s.DateTimeRead) {
    int year, month, day, hour, minute, second, ms;
    DecodeDateTime(s.AcquisitionDateTime, year, month, day, hour, minute, second, ms);
    const double sinceNewYear = s.AcquisitionDateTime - EncodeDateTime(year, 1, 1);
    // The inverse of ReadDate: 1 February 06:00 is 31.25 days after New Year, so the day is
    // floor(32.25) = 32 and the remaining 0.25 day becomes 21600 seconds.
    const double dayOfYear = std::floor(sinceNewYear + 1.0);
    out.Put(kDayAt, ByteOrder::Little, static_cast<uint16_t>(dayOfYear));
    out.Put(kYearAt, ByteOrder::Little, static_cast<uint16_t>(year));
    PutSwapped(out, kSecondsAt, (sinceNewYear + 1.0 - dayOfYear) * 86400.0);
  }
  const std::array<double, 6> calibration = WrittenCalibration(s);
  // The layout has room for three coefficients, so the other three of the six are not stored.
  for (int i = 0; i < 3; ++i) out.Put(kCalibrationAt + 4 * i, ByteOrder::Little, ToVaxSingle(calibration[static_cast<size_t>(i)]));
  out.PutText(kTitleAt, FittedText(s, s.Title, "title", kTitleWidth, "an Accuspec DAT file"), kTitleWidth, ' ');
  out.PutText(kSecondTextAt, FittedText(s, s.SampleDescription, "sample description", kSecondTextWidth, "an Accuspec DAT file"),
              kSecondTextWidth, ' ');
  // One tally runs over all channels, so the clamped counts are reported together after the loop.
  int clamped = 0;
  for (int k = 1; k <= n; ++k)
    PutSwapped(out, static_cast<int64_t>(kAccuspecHeaderBytes) + 4LL * (k - 1), s.Counts[k], clamped);
  WarnClampedCounts(s, clamped, kLowestWord, kHighestWord);
  // The output path is handed over only once the image is complete, so a refusal thrown earlier
  // happens before this save begins.
  SaveFileReplacing(s.OutputPath, out.Take(), WriterSource(s));
}

}  // namespace morvil
