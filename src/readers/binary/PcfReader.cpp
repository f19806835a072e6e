// The TALMIR PCF reader of the program: records of R 256-byte blocks, which may follow a
// deviation-pairs section and an energy-bins section.  The deviation pairs are taken from the
// section directly after the file header only; the energy bins are stepped over, not read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/binary/BinaryReaders.h"
#include "readers/common/CountValues.h"
#include "readers/common/ReaderRunners.h"

namespace {

constexpr int64_t kBlockBytes = 256;
constexpr int64_t kPairsSectionBytes = 0x5100;
constexpr const char* kPairsMark = "DeviationPairsInFile";
constexpr const char* kCompressedMark = "Compressed";
constexpr const char* kEnergyMark = "Energy";
// Above this the gain field holds the full energy range of the full-range-fraction form.
constexpr double kFullRangeGainFloor = 800.0;
constexpr double kTimePresent = 0.02;

bool BlockStartsWith(ReaderFrame& frame, int64_t at, std::string_view mark) {
  return platform::StartsWith(frame.ReadAt(at, mark.size()), mark);
}

uint16_t BlocksPerRecord(ReaderFrame& frame) {
  const std::string bytes = frame.ReadAt(0, 2);
  uint16_t blocks = 0;
  platform::ByteFields(bytes).ReadLE(0, blocks);
  return blocks;
}

bool Claimed(const std::string& path, ReaderFrame& frame) {
  return PathNameEndsWith(path, ".PCF") && BlocksPerRecord(frame) != 0;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "TALMIR PCF Formatted File.");
  g_ReadDevicePath = "TALMIR/PCF/";
  const int64_t recordBytes = BlocksPerRecord(frame) * kBlockBytes;
  int64_t start = kBlockBytes;
  if (BlockStartsWith(frame, start, kPairsMark)) {
    g_ReadDevicePath += "DevPairs/";
    start += kPairsSectionBytes;
  }
  if (BlockStartsWith(frame, start, kEnergyMark)) {
    g_ReadDevicePath += "EnergyBins/";
    start += recordBytes + kBlockBytes;
    if (BlockStartsWith(frame, start, kPairsMark)) {
      g_ReadDevicePath += "DevPairs/";
      start += kPairsSectionBytes;
    }
  }
  if (recordBytes <= 0 || frame.Length() <= start) return 0;
  // A record cut by the end of the file counts when more than a quarter of it is there.
  const int64_t body = frame.Length() - start;
  int64_t count = body / recordBytes;
  if (static_cast<double>(body % recordBytes) / static_cast<double>(recordBytes) > 0.25) {
    ++count;
  } else if (body % recordBytes != 0) {
    // The bytes of a record the file's end cut short: too few to show, but the cut is said.
    NoteReadDamage(platform::FormatPrintf("The file ends inside record %lld: what it held of it is left out.",
                                          static_cast<long long>(count + 1)));
  }
  const int kept = static_cast<int>(std::min<int64_t>(count, kRecordPositionElements - 2));
  for (int r = 1; r <= kept; ++r) g_ScanRecordPositions.Set(r, start + (r - 1) * recordBytes);
  return kept;
}

// The pairs of a section right after the file header, as the file lists them: the calibration puts
// its own end entries around them, as it does for every reader's pairs.  A list may start with a
// pair at 0 keV, the usual first pair; any later pair of energy 0 ends the list (writers fill the
// section's rest with zeros), and a list that is that one pair (0, 0) alone is no list.  Beyond the
// tables' room the rest are left out.
void ReadDeviationPairs(ReaderFrame& frame) {
  const std::string mark = frame.ReadAt(kBlockBytes, 30);
  if (!platform::StartsWith(mark, kPairsMark)) return;
  const bool compressed = mark.size() >= 30 && mark.compare(20, 10, kCompressedMark) == 0;
  const int pairBytes = compressed ? 4 : 8;
  const std::string bytes = frame.ReadAt(2 * kBlockBytes, static_cast<size_t>(kPcfDeviationPairLimit * pairBytes));
  const platform::ByteFields pairs(bytes);
  int k = 0;
  for (; k < kPcfDeviationPairLimit; ++k) {
    const int64_t at = static_cast<int64_t>(k) * pairBytes;
    double energy = 0.0, deviation = 0.0;
    if (compressed) {
      uint16_t e = 0;
      int16_t d = 0;
      if (!pairs.ReadLE(at, e) || !pairs.ReadLE(at + 2, d)) break;
      energy = e;
      deviation = d / 10.0;
    } else {
      float e = 0.0f, d = 0.0f;
      if (!pairs.ReadLE(at, e) || !pairs.ReadLE(at + 4, d)) break;
      energy = e;
      deviation = d;
    }
    if (energy == 0.0 && k > 0) break;
    g_ReadDeviationEnergies[k] = energy;
    g_ReadDeviations[k] = deviation;
  }
  if (k == 0 || (k == 1 && g_ReadDeviations[0] == 0.0 && g_ReadDeviationEnergies[0] == 0.0)) return;
  g_ReadDeviationPairCount = k;
  g_ReadDeviationPairsOn = 1;
}

// From index 2 on, 0xFF, LF or CR ends the title; 0xFF before that reads as a blank.
void ReadTitle(const platform::ByteFields& head) {
  std::string title;
  head.ReadText(0, 60, title);
  const size_t end = title.find_first_of("\xFF\n\r", 2);
  if (end != std::string::npos) title.resize(end);
  platform::Trim(title);
  platform::Replace(title, '\xFF', ' ');
  platform::Trim(title);
  if (!title.empty()) g_ReadRemark = title;
  if (title.size() > 1) g_ReadAnalysisText = "Title:   " + title;
}

// "15-Jun-2009 12:30:45.00" or "2009-06-15T12:30:45.00Z".  The time is the rest of the field, so
// a fraction written to the millisecond ("2009-06-15 12:30:45.123") is read as written.
void ReadStart(const platform::ByteFields& head) {
  std::string raw;
  head.ReadText(180, 23, raw);
  const std::string text = platform::Trimmed(raw);
  const size_t blank = text.find(' ', 2);
  if (blank != std::string::npos) {
    g_ReadStartDate = text.substr(0, blank);
    g_ReadStartTime = platform::Trimmed(text.substr(blank + 1));
  }
  if (text.size() > 10 && text[10] == 'T') {
    g_ReadStartDate = text.substr(0, 10);
    std::string time = text.substr(11);
    const bool utc = !time.empty() && time.back() == 'Z';
    if (utc) time.pop_back();
    g_ReadStartTime = utc ? time + " Z" : time;
  }
}

// Above this the per-channel reading of a PCF record's terms ends beyond any gamma line a
// spectrometer records: the terms are the full-range form.
constexpr double kHighestPerChannelEnergy = 20000.0;

}  // namespace

bool PcfTermsAreFullRange(const double terms[4], int channels) {
  if (terms[1] > kFullRangeGainFloor) return true;
  const double x = channels - 0.5;  // the upper edge of the last channel
  return terms[0] + x * (terms[1] + x * (terms[2] + x * terms[3])) > kHighestPerChannelEnergy;
}

namespace {

// The full-range-fraction form E = a0 + a1 x + a2 x² + a3 x³, x = (channel + 1/2) / N, turned
// into a polynomial of the channel.  The division by N can bring a stored term beyond the bound
// (a full-scale gain of 1e31) under it, so the terms are checked as stored: one that is not a
// readable number leaves the gain NaN, and the load refuses the record.
void SetCalibration(const double a[4], int channels) {
  const double n = channels, n2 = n * n, n3 = n2 * n;
  double offset = a[0], gain = a[1], quadratic = a[2], cubic = a[3];
  if (PcfTermsAreFullRange(a, channels)) {
    offset = a[0] + a[1] / (2 * n) + a[2] / (4 * n2) + a[3] / (8 * n3);
    gain = a[1] / n + a[2] / n2 + 3 * a[3] / (4 * n3);
    quadratic = a[2] / n2 + 3 * a[3] / (2 * n3);
    cubic = a[3] / n3;
  }
  g_ReadCalibCoeffs[0] = 0.0;
  g_ReadCalibCoeffs[1] = cubic;
  g_ReadCalibCoeffs[2] = quadratic;
  g_ReadCalibCoeffs[3] = gain;
  g_ReadCalibCoeffs[4] = offset;
  if (!std::all_of(a, a + 4, platform::IsReadableFileValue)) g_ReadCalibCoeffs[3] = std::nan("");
}

int Read(ReaderFrame& frame, int64_t position) {
  ResetReadResult();
  ReadDeviationPairs(frame);
  const std::string headBytes = frame.ReadAt(position, kBlockBytes);
  const platform::ByteFields head(headBytes);
  ReadTitle(head);
  ReadStart(head);

  float live = 0.0f, real = 0.0f, multiplier = 0.0f, neutrons = 0.0f;
  float a[4] = {};
  int32_t channels = 0;
  head.ReadLE(204, live);
  head.ReadLE(208, real);
  head.ReadLE(220, multiplier);
  for (int k = 0; k < 4; ++k) head.ReadLE(224 + 4 * k, a[k]);
  head.ReadLE(248, neutrons);
  head.ReadLE(252, channels);
  g_ReadLiveTime = live;
  g_ReadRealTime = real;
  g_ReadNeutronCounts = neutrons;
  if (g_ReadLiveTime > kTimePresent) g_ReadNeutronTime = g_ReadLiveTime;
  if (g_ReadRealTime > kTimePresent) g_ReadNeutronTime = g_ReadRealTime;

  const int stored = SetReadChannelCount(channels);
  if (channels <= 0) return 0;
  const double coefficients[4] = {a[0], a[1], a[2], a[3]};
  SetCalibration(coefficients, channels);

  ReadCountValues<float>(frame, position + kBlockBytes, stored, multiplier > 1.0f ? multiplier : 1.0);
  return 1;
}

}  // namespace

int SpectrumReader::ReadPcfBinary(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {Claimed, Open, Read});
}
