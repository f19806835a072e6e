/*
 * Converts between ORTEC CHN bytes and a TSpectrum, with little-endian fields at fixed offsets on
 * both sides. ReadOrtecChn resets the spectrum, lets ReadChn fill it, and turns an exception into
 * a failed read. The trailer has no stored address: reader and writer each work it out from the
 * number of channel words, so that number must be settled before any title or calibration field is
 * touched. WriteOrtecChn builds the whole image in memory and saves it as its last step.
 */
#include "morvil/OrtecChn.h"

#include <algorithm>

#include "morvil/BinaryFields.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int64_t kHeaderBytes = 32;
constexpr int64_t kTrailerBytes = 512;
constexpr int16_t kQuadraticTrailer = -102;
constexpr int kTextMost = 63;
constexpr double kTicksPerSecond = 50.0;
constexpr int64_t kLargestWord = 0xFFFFFFFFLL;

void ReadChn(TSpectrum& s) {
  const std::string bytes = LoadInputFile(s.InputPath);
  const ZeroFields f(bytes);
  int64_t n = f.Le<uint16_t>(30);
  // A count of 0 stands for "derive it from the size", the only way to state 65,536.
  if (n == 0) n = (f.Size() - kHeaderBytes - kTrailerBytes) / 4;
  if (!ChannelCountFits(s, n)) return;
  s.ChannelCount = static_cast<int32_t>(n);
  // Channels below `first` have no word in the file, which moves the trailer forward: 1,024
  // channels with `first` 24 leave 1,000 words and a trailer at 32 + 4,000 = 4,032.
  const int64_t first = f.Le<uint16_t>(28);
  const int64_t words = std::max<int64_t>(n - first, 0);
  const int64_t trailer = kHeaderBytes + 4 * words;

  s.Title = f.Bytes(trailer + 321, std::min<int>(f.Le<uint8_t>(trailer + 320), kTextMost));
  SplitTitle(s);
  s.Title = CleanOrtecTitle(s.Title);

  s.LiveTime = f.Le<uint32_t>(12) / kTicksPerSecond;
  s.LiveTimeRead = s.LiveTime >= 0;
  s.TrueTime = f.Le<uint32_t>(8) / kTicksPerSecond;
  // A real time shorter than the live time, or of 2,000,000 s or more, is kept but marked as not
  // read.
  s.TrueTimeRead = s.TrueTime >= s.LiveTime && s.TrueTime < 2000000.0;

  // Date "25JAN08", time "1059" and seconds "03" are rearranged as month/25/08 10:59:03.
  const std::string date = f.Bytes(16, 7);
  const std::string time = f.Bytes(24, 4);
  s.DateTimeText = MonthNameToNumber(date.substr(2, 3)) + "/" + date.substr(0, 2) + "/" + date.substr(5, 2) + " " +
                   time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + f.Bytes(6, 2);

  const double offset = f.Le<float>(trailer + 4);
  const double gain = f.Le<float>(trailer + 8);
  // The quadratic field counts only under the -102 trailer mark; under another mark it is ignored
  // and the term is 0.
  const double quadratic = f.Le<int16_t>(trailer) == kQuadraticTrailer ? f.Le<float>(trailer + 12) : 0.0;
  s.EnergyCoefficients[0] = offset;
  s.EnergyCoefficients[1] = gain;
  s.EnergyCoefficients[2] = quadratic;
  // The identity calibration is what an uncalibrated MCA stores.
  s.CalibrationValid = gain > 0 && (offset != 0 || gain != 1 || quadratic != 0);

  for (int64_t j = 1; j < n; ++j) {
    const double word = j >= first ? f.Le<uint32_t>(kHeaderBytes + 4 * (j - first)) : 0.0;
    PutCount(s, j, word);
  }
  // The end channels hold what the MCA counts outside its range.
  PutCount(s, 1, 0.0);
  PutCount(s, n, 0.0);
  s.ChannelCount = static_cast<int32_t>(n);
  // A file cut short keeps the channels it holds; the ones it lacks read as 0, and the caller
  // learns of it.
  const int64_t held = std::max<int64_t>((f.Size() - kHeaderBytes) / 4, 0);
  if (held < words) {
    AddWarning(s, "The file ends early: " + std::to_string(words - held) + " of its " + std::to_string(n) +
                      " channels are missing and were read as 0.");
  }

  FinishSpectrumRead(s);
  s.ReadOk = CheckChannelCount(s);
  s.ParentFileType = "ORTEC CHN";
}

}  // namespace

// The prefix tests run in sequence on what is left, so a title with "MCB" and then the DART text
// loses both. "MCB" takes the four characters after it too: "MCB 129Soil" becomes "Soil".
std::string CleanOrtecTitle(std::string title) {
  static constexpr std::string_view kDartPrefix = "\"READ SPECTRA FROM DART\"";
  if (Pos("SSSSS", title) > 0) title.clear();
  if (title.rfind("MCB", 0) == 0) Delete(title, 1, 7);
  if (title.rfind(kDartPrefix, 0) == 0) Delete(title, 1, static_cast<int>(kDartPrefix.size()));
  return title;
}

void ReadOrtecChn(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    ReadChn(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading an Ortec CHN spectrum");
  }
}

namespace {


}  // namespace

void WriteOrtecChn(TSpectrum& s) {
  const int n = s.ChannelCount;
  const double when = s.AcquisitionDateTime;
  platform::ByteWriter w;
  const auto le = platform::ByteOrder::Little;
  w.Put<int16_t>(0, le, -1);
  w.Put<uint16_t>(2, le, 1);
  w.Put<uint16_t>(4, le, 1);
  w.PutText(6, FormatDateTime("ss", when), 2);
  // Times are stored in ticks of 20 ms: 12.345 s gives 617.25, is written as 617 and reads back as
  // 12.34 s.
  w.Put<uint32_t>(8, le, static_cast<uint32_t>(RoundEven(s.TrueTime * kTicksPerSecond)));
  w.Put<uint32_t>(12, le, static_cast<uint32_t>(RoundEven(s.LiveTime * kTicksPerSecond)));
  w.PutText(16, UpperCase(FormatDateTime("ddmmmyy", when)), 7);
  // The century byte: readers take two-digit years after it as 20xx.
  w.Put<uint8_t>(23, le, when > EncodeDateTime(1999, 12, 31) ? '*' : 0);
  w.PutText(24, FormatDateTime("hhnn", when), 4);
  w.Put<uint16_t>(28, le, 0);
  // 65,536 channels wrap to 0 here, and ReadChn then derives the count from the file size.
  w.Put<uint16_t>(30, le, static_cast<uint16_t>(n & 0xFFFF));

  int clamped = 0;
  w.Put<uint32_t>(kHeaderBytes, le, 0);
  for (int j = 1; j < n && j <= kMaxChannels; ++j) {
    w.Put<uint32_t>(kHeaderBytes + 4 * j, le, static_cast<uint32_t>(FitCount(s.Counts[j], 0, kLargestWord, clamped)));
  }
  const int64_t t = kHeaderBytes + 4 * static_cast<int64_t>(std::max(n, 0));
  const bool calibrated = s.CalibrationValid != 0;
  w.Put<int16_t>(t, le, kQuadraticTrailer);
  // Without a valid calibration the terms become 0, 1, 0, which ReadChn recognises as
  // uncalibrated.
  w.Put<float>(t + 4, le, calibrated ? static_cast<float>(s.EnergyCoefficients[0]) : 0.0f);
  w.Put<float>(t + 8, le, calibrated && s.EnergyCoefficients[1] > 0 ? static_cast<float>(s.EnergyCoefficients[1]) : 1.0f);
  w.Put<float>(t + 12, le, calibrated ? static_cast<float>(s.EnergyCoefficients[2]) : 0.0f);
  w.Put<float>(t + 16, le, 1.0f);
  const std::string detector = FittedText(s, s.SampleDescription, "detector description", kTextMost, "a CHN file");
  const std::string sample = FittedText(s, s.Title, "title", kTextMost, "a CHN file");
  // Each text is a length byte plus at most 63 characters, so the description ends at 319, just
  // before the title's length byte at 320.
  w.Put<uint8_t>(t + 256, le, static_cast<uint8_t>(detector.size()));
  w.PutText(t + 257, detector, kTextMost);
  w.Put<uint8_t>(t + 320, le, static_cast<uint8_t>(sample.size()));
  w.PutText(t + 321, sample, kTextMost);
  // The trailer must be its full 512 bytes, or a count derived from the size would come out wrong.
  w.Resize(static_cast<size_t>(t + kTrailerBytes));
  WarnClampedCounts(s, clamped, 0, kLargestWord);
  SaveWrittenFile(s, w.Take());
}

}  // namespace morvil
