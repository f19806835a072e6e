/*
 * Decodes a binary spectrum whose fields lie at fixed offsets that differ between two format
 * versions. VersionOf picks an offset table from characters near the start of the file, and
 * ReadAptecFile reads counts, texts, times and calibration through that table, so both versions
 * share one path. A standard exception on the way ends as a failed read.
 */
#include "morvil/Aptec.h"

#include <string>

#include "morvil/FixedLayoutInput.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

// Offsets count from the start of the file, except headerBytes and group1Bytes, which are lengths;
// headerBytes excludes the first kVersionBytes.
struct AptecLayout {
  const char* name;
  int64_t headerBytes;
  int64_t group1Count, group1Bytes, group2Count, group3Count, group4Count;
  int64_t channelCount, title1, title2, title3, description, second, year;
  int64_t realTime, liveTime, energyUnit, order, coefficients;
};

constexpr AptecLayout kVersion63{"Aptec Version 6.3", 1016, 330, 132, 620, 696, 788, 796, 32, 74, 106,
                                 154, 171, 176, 816, 824, 630, 646, 648};
// Each group-1 record of this version carries 62 bytes more.
constexpr AptecLayout kVersion43{"Aptec Version 4.3", 1024, 728, 194, 550, 640, 132, 36, 276, 318, 350,
                                 398, 415, 420, 60, 68, 534, 552, 560};

constexpr int64_t kVersionBytes = 16;
constexpr int kMostCoefficients = 6;

const AptecLayout* VersionOf(const std::string& bytes) {
  // The size test comes first because bytes 7 and 9 are indexed directly.
  if (bytes.size() < kVersionBytes || bytes[9] != '3') return nullptr;
  if (bytes[7] == '6') return &kVersion63;
  if (bytes[7] == '4') return &kVersion43;
  return nullptr;
}

}  // namespace

void ReadAptecFile(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string bytes = LoadInput(s);
    const AptecLayout* layout = VersionOf(bytes);
    if (!layout) return;
    const AptecLayout& at = *layout;
    const LayoutFields f(bytes);

    const int64_t n = f.Get<uint16_t>(at.channelCount);
    // The counts follow the four groups of records the header counts; their first value is not
    // a channel.
    const int64_t counts = kVersionBytes + at.headerBytes + f.Get<uint16_t>(at.group1Count) * at.group1Bytes +
                           8 * (f.Get<uint16_t>(at.group2Count) + f.Get<uint16_t>(at.group3Count)) +
                           256 * f.Get<uint16_t>(at.group4Count) + 4;
    // Channels are numbered from 1, so channel 1 is read at `counts` itself. With all four groups
    // empty in version 6.3 that is 16 + 1016 + 4 = 1036.
    for (int64_t k = 1; k <= n; ++k) PutCount(s, k, f.Get<int32_t>(counts + 4 * (k - 1)));
    s.ParentFileType = at.name;
    s.ChannelCount = static_cast<int32_t>(n);

    s.Title = f.Text(at.title1, 42) + "  " + f.Text(at.title2, 32) + " " + TrimText(f.Text(at.title3, 16));
    s.SampleDescription = TrimText(f.Text(at.description, 16));

    auto number = [&](int64_t offset) { return std::to_string(f.Get<uint8_t>(offset)); };
    // Five single bytes run upwards from the seconds and are written back in reverse, without
    // padding: 5, 7, 14, 2, 11 and the year 2001 give "11/2/2001 14:7:5".
    const std::string date = number(at.second + 4) + "/" + number(at.second + 3) + "/" +
                             std::to_string(f.Get<uint16_t>(at.year));
    const std::string time = number(at.second + 2) + ":" + number(at.second + 1) + ":" + number(at.second);
    s.DateTimeText = date + " " + time;

    s.TrueTime = f.Get<uint32_t>(at.realTime) / 1000.0;
    s.LiveTime = f.Get<uint32_t>(at.liveTime) / 1000.0;
    s.TrueTimeRead = 1;
    s.LiveTimeRead = 1;

    // Other units leave the spectrum uncalibrated.
    if (f.Text(at.energyUnit, 16) == "keV") {
      // The file stores the polynomial's degree, so degree 1 means two coefficients; the loop's
      // cap keeps a larger stated degree inside EnergyCoefficients.
      const int terms = f.Get<int16_t>(at.order) + 1;
      for (int k = 0; k < terms && k < kMostCoefficients; ++k) {
        s.EnergyCoefficients[k] = f.Get<double>(at.coefficients + 8 * k);
      }
      s.CalibrationValid = 1;
    }
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Aptec spectrum file");
  }
}

}  // namespace morvil
