#include "writers/PcfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "readers/binary/BinaryReaders.h"
#include "stores/WriterStores.h"
#include "writers/N42Writer.h"
#include "writers/WriterOutput.h"

namespace {

using platform::ByteOrder;
using platform::ByteWriter;

constexpr int kRecordBytes = 256;
constexpr int kMostChannels = 32768;
constexpr int kTitleBytes = 60;
constexpr int kDateBytes = 23;
constexpr int kDeviationRecords = 81;
constexpr int kMostDeviationPairs = 32;
constexpr auto kLe = ByteOrder::Little;

void PutFileHeader(ByteWriter& out, int records) {
  out.Append(kLe, static_cast<uint16_t>(records));
  out.AppendText("", kRecordBytes - 2, ' ');
}

// Every real pair the read result holds (the calibration's end entries never reach it), at most
// 32.  The reader takes the list as it stands, so what is written here is what loads back.
void PutDeviationPairs(ByteWriter& out) {
  const size_t start = out.Size();
  out.AppendText("DeviationPairsInFile", kRecordBytes, ' ');
  const int pairs = std::clamp(g_ReadDeviationPairCount, 0, kMostDeviationPairs);
  for (int k = 0; k < pairs; ++k) {
    out.Append(kLe, static_cast<float>(g_ReadDeviationEnergies[k]));
    out.Append(kLe, static_cast<float>(g_ReadDeviations[k]));
  }
  out.Resize(start + static_cast<size_t>(kDeviationRecords) * kRecordBytes);
}

using PairList = std::vector<std::pair<double, double>>;

// A list as its reader ends it: a later pair of energy 0 ends it, and the pair (0, 0) alone is none.
PairList AsRead(PairList pairs) {
  for (size_t k = 1; k < pairs.size(); ++k) {
    if (pairs[k].first == 0.0) pairs.resize(k);
  }
  if (pairs.size() == 1 && pairs[0].first == 0.0 && pairs[0].second == 0.0) pairs.clear();
  return pairs;
}

// The pairs of the read result as the file would hold them (4-byte floats).
PairList RecordPairs() {
  PairList pairs;
  if (g_ReadDeviationPairsOn <= 0) return pairs;
  for (int k = 0; k < std::clamp(g_ReadDeviationPairCount, 0, kMostDeviationPairs); ++k) {
    pairs.emplace_back(static_cast<float>(g_ReadDeviationEnergies[k]), static_cast<float>(g_ReadDeviations[k]));
  }
  return AsRead(pairs);
}

// The one list of the file, which its reader gives every spectrum of it; false when the file's
// bytes could not be read.
bool FilePairs(platform::File& file, PairList& pairs) {
  pairs.clear();
  std::string section(kRecordBytes + kMostDeviationPairs * 8, '\0');
  section.resize(file.Read(section.data(), section.size()));
  if (section.rfind("DeviationPairsInFile", 0) != 0) return true;
  const bool compressed = section.compare(20, 10, "Compressed") == 0;
  const platform::ByteFields fields(section);
  for (int k = 0; k < kMostDeviationPairs; ++k) {
    const int64_t at = kRecordBytes + static_cast<int64_t>(k) * (compressed ? 4 : 8);
    if (compressed) {
      uint16_t e = 0;
      int16_t d = 0;
      if (!fields.ReadLE(at, e) || !fields.ReadLE(at + 2, d)) return false;
      pairs.emplace_back(e, d / 10.0);
    } else {
      float e = 0.0f, d = 0.0f;
      if (!fields.ReadLE(at, e) || !fields.ReadLE(at + 4, d)) return false;
      pairs.emplace_back(e, d);
    }
  }
  pairs = AsRead(pairs);
  return true;
}

std::string TitleField() {
  std::string title = CutAtCharacter(g_PcfTitle, kTitleBytes);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  for (char& ch : title) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  return title;
}

// The neutron count the file holds: 0 for a count of 0.2001 or less.
double WrittenNeutrons() { return g_ReadNeutronCounts > 0.2001 ? g_ReadNeutronCounts : 0.0; }

bool FloatRounds(double value) { return static_cast<float>(value) != value && !std::isnan(value); }

// The spectrum header and `width` channel values, the ones beyond the spectrum 0.
void PutSpectrum(ByteWriter& out, int width) {
  const size_t start = out.Size();
  const int n = std::clamp(g_ReadChannelCount, 0, width);
  out.AppendText(TitleField(), kTitleBytes);
  out.AppendText("", 120);
  g_ReadStartDate = PcfStartDate();
  out.AppendText(g_ReadStartDate + " " + platform::Trimmed(g_ReadStartTime), kDateBytes);
  out.AppendText("N", 1);
  DropShortReadTimes();
  out.Append(kLe, static_cast<float>(g_ReadLiveTime));
  out.Append(kLe, static_cast<float>(g_ReadRealTime));
  out.AppendText("", 8);
  out.Append(kLe, 1.0f);
  // The read result keeps the highest power first: offset, gain, x^2, x^3 are elements 4 to 1.
  const auto c = PcfCalibrationFields(g_ReadCalibCoeffs[4], g_ReadCalibCoeffs[3], g_ReadCalibCoeffs[2],
                                      g_ReadCalibCoeffs[1], n);
  for (double term : c) out.Append(kLe, static_cast<float>(term));
  out.AppendText("", 8);
  out.Append(kLe, static_cast<float>(WrittenNeutrons()));
  out.Append(kLe, static_cast<int32_t>(n));
  for (int k = 1; k <= n; ++k) out.Append(kLe, static_cast<float>(g_ReadCounts[k]));
  out.Resize(start + kRecordBytes + 4 * static_cast<size_t>(width));
}

int CreateFile(const WriterRequest& request) {
  const int n = std::clamp(g_ReadChannelCount, 0, kMostChannels);
  const int records = PcfRecordsPerSpectrum(n);
  ByteWriter out;
  PutFileHeader(out, records);
  if (g_ReadDeviationPairsOn > 0) PutDeviationPairs(out);
  PutSpectrum(out, (records - 1) * 64);
  return WriteWriterOutput(request, out.Bytes(), WriteKind::kReplace, true) ? 1 : 0;
}

// Adds to a file only when its first record names a spectrum width of at least one record of
// data: anything else is not a PCF file this writer can extend.  The file holds one list of
// deviation pairs for all its spectra, so a spectrum whose pairs are not that list is refused.
int AppendToFile(const WriterRequest& request) {
  platform::File file;
  if (!OpenWriterInput(request, file)) return 0;
  const int64_t length = file.Size();
  std::string head(kRecordBytes, '\0');
  const bool read = file.Read(head.data(), head.size()) == head.size();
  PairList pairs;
  const bool pairsRead = read && FilePairs(file, pairs);
  file.Close();
  if (!read || !pairsRead || length < kRecordBytes) return 0;
  if (pairs != RecordPairs()) return kPcfOtherPairs;
  uint16_t records = 0;
  if (!platform::ByteFields(head).ReadLE(0, records) || records < 2) return 0;
  const int width = std::min((records - 1) * 64, kMostChannels);
  int result = 1;
  if (width < g_ReadChannelCount) {
    g_ReadChannelCount = width;
    if (g_QuietLoad == 0) result = 11;
  }
  ByteWriter out;
  if (request.staged == nullptr) {
    // The file's length is read again under the append's lock, once a torn tail an append killed
    // half way left is cut off, and the padding to a whole block reckoned from it.
    PutSpectrum(out, width);
    return AppendWriterRecords(request.path, out.Bytes(), kRecordBytes, true) ? result : 0;
  }
  // A staged copy is this save's own: its length is the one read above.
  if (length % kRecordBytes != 0) out.Resize(static_cast<size_t>(kRecordBytes - length % kRecordBytes));
  PutSpectrum(out, width);
  return WriteWriterOutput(request, out.Bytes(), WriteKind::kAppend, true) ? result : 0;
}

}  // namespace

std::string PcfStartDate() {
  std::string date = platform::Trimmed(g_ReadStartDate);
  std::replace(date.begin(), date.end(), '.', '-');
  // "2024-03-05" in place of "15-Mar-2024": the ten characters leave room for a time to the
  // millisecond in the field's 23.
  const std::string iso = N42DateText(date);
  const bool real = iso.size() == 10 && iso[4] == '-' && iso[7] == '-' && iso.compare(5, 2, "00") != 0 &&
                    iso.compare(8, 2, "00") != 0 && iso.find_first_not_of("0123456789-") == std::string::npos;
  return real ? iso : date;
}

int PcfStartFractionDigitsKept() {
  const std::string time = platform::Trimmed(g_ReadStartTime);
  const std::string field = PcfStartDate() + " " + time;
  const size_t point = field.find('.', field.size() - time.size());
  if (field.size() <= static_cast<size_t>(kDateBytes) || point == std::string::npos) return -1;
  size_t end = point + 1;
  while (end < field.size() && field[end] >= '0' && field[end] <= '9') ++end;
  const size_t kept = std::min(end, static_cast<size_t>(kDateBytes));
  if (kept >= end || field.find_first_not_of('0', kept) >= end) return -1;
  return static_cast<int>(kept > point ? kept - point - 1 : 0);
}

std::string PcfStartFractionNotKept(int digits) {
  return platform::FormatPrintf("the start's fraction of a second after its first %d digit%s (written cut)", digits,
                                digits == 1 ? "" : "s");
}

bool PcfMovesTime(double seconds) { return std::fabs(static_cast<float>(seconds) - seconds) >= 0.001; }

long PcfRoundedValues() {
  const double* counts = g_ReadCounts + 1;
  return std::count_if(counts, counts + std::clamp(g_ReadChannelCount, 0, kMostChannels), FloatRounds);
}

std::string PcfRoundedValuesNotKept(long values) {
  return platform::FormatPrintf("every digit of %ld channel value%s (written rounded to its 4-byte numbers' seven digits)",
                                values, values == 1 ? "" : "s");
}

bool PcfZeroesNeutrons() { return g_ReadNeutronCounts > 0.0 && WrittenNeutrons() == 0.0; }

bool PcfRoundsNeutrons() { return FloatRounds(WrittenNeutrons()); }

int PcfRecordsPerSpectrum(int channels) { return std::max((4 * channels + 255) / 256 + 1, 2); }

std::array<double, 4> PcfFullScaleCoefficients(double a, double b, double q, double d, int channels) {
  const double n = channels;
  return {a - 0.5 * b + 0.25 * q - 0.125 * d, n * (b - q + 0.75 * d), n * n * (q - 1.5 * d), d * n * n * n};
}

namespace {

// True when the full-scale fields of the calibration, as the file's 4-byte numbers hold them, read
// back in that form.
bool FullScaleReadsBack(const std::array<double, 4>& fullScale, int channels) {
  double stored[4];
  for (int k = 0; k < 4; ++k) stored[k] = static_cast<float>(fullScale[static_cast<size_t>(k)]);
  return PcfTermsAreFullRange(stored, channels);
}

}  // namespace

std::array<double, 4> PcfCalibrationFields(double a, double b, double q, double d, int channels) {
  const auto fullScale = PcfFullScaleCoefficients(a, b, q, d, channels);
  if (FullScaleReadsBack(fullScale, channels)) return fullScale;
  return {a, b, q, d};
}

std::string PcfCalibrationNotKept(int channels) {
  const double a = g_ReadCalibCoeffs[4], b = g_ReadCalibCoeffs[3], q = g_ReadCalibCoeffs[2], d = g_ReadCalibCoeffs[1];
  const auto fullScale = PcfFullScaleCoefficients(a, b, q, d, channels);
  if (FullScaleReadsBack(fullScale, channels)) return {};
  return platform::FormatPrintf("the energies other programs show (a range of %.6g keV over %d channels is written per "
                                "channel, which they read as the whole range)",
                                fullScale[1], channels);
}

int WritePcfFile(WriterRequest request) {
  if (request.mode == 1) return CreateFile(request);
  if (request.mode == 0) return AppendToFile(request);
  return 0;
}
