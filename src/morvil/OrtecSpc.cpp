#include "morvil/OrtecSpc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morvil/BinaryFields.h"
#include "app/ProgramInfo.h"
#include "morvil/OrtecChn.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int64_t kRecordBytes = 128;
constexpr int16_t kIntegerSpectrum = 1;
constexpr int16_t kRealSpectrum = 5;
constexpr int64_t kNeutronLinesAt = 1155;
constexpr int64_t kNeutronLinesEnd = 1293;
constexpr int64_t kSerialSearchEnd = 2048;
constexpr int64_t kNeutronWindow = 1024;
// The readings of the acquisition record the template holds by example, and the serial number's
// places: each written from the source, or left blank when the source has none.
constexpr int64_t kLiveTextAt = 300;
constexpr int64_t kRealTextAt = 310;
constexpr int64_t kTimeTextWidth = 8;
constexpr int64_t kDateCopiesAt[] = {348, 366};
constexpr int64_t kDateCopyWidth = 18;
constexpr int64_t kSerialLineAt = 923;  // after "SN: " at 919
constexpr int64_t kSerialLineEnd = 1024;
constexpr int64_t kSerialRecordAt = 13 * 128 + 118;
constexpr int64_t kSerialRecordWidth = 8;
constexpr auto kLe = platform::ByteOrder::Little;

int64_t RecordStart(const ZeroFields& f, int64_t wordOffset) { return kRecordBytes * (f.Le<int16_t>(wordOffset) - 1); }

// The header words of the template, by 1-based word number.
constexpr std::pair<int, int16_t> kTemplateWords[] = {
    {1, 1},   {2, 1},    {5, 3},    {6, 4},    {7, 5},   {12, 14}, {17, 8}, {18, 6}, {19, 7},
    {28, 280}, {29, 280}, {31, 25}, {32, 256}, {33, 8192}, {42, 4}, {43, 1}, {56, 2},
};

std::string BuildTemplate() {
  platform::ByteWriter w;
  w.Resize(kDetectiveTemplateBytes);
  for (const auto& [word, value] : kTemplateWords) w.Put<int16_t>(2 * (word - 1), kLe, value);
  // The start as days from 1 January 1979, in single and double precision.
  w.Put<float>(68, kLe, 10616.458f);
  w.Put<double>(72, kLe, 10616.45767361111);
  w.Put<float>(90, kLe, 1013.38f);
  w.Put<float>(94, kLe, 959.4f);
  w.Put<uint8_t>(128, kLe, 111);
  w.Put<uint8_t>(132, kLe, 9);
  // Record 3, acquisition.
  w.PutText(256, "DetectiveEX.SPC ", 16);
  w.PutText(272, "25-JAN-081", 10);
  w.PutText(284, "10:59:03", 8);
  w.PutText(300, "959", 8, ' ');
  w.PutText(310, "1013", 8, ' ');
  w.PutText(348, "25-JAN-08110:59:03", 18);
  w.PutText(366, "25-JAN-08110:59:03", 18);
  // Records 4 and 5, sample and detector descriptions.
  w.PutText(384, "", 128, ' ');
  w.PutText(512, "502", 128, ' ');
  // Record 6, first calibration: offset, gain, quadratic, then two width terms.
  w.Put<float>(660, kLe, -0.42f);
  w.Put<float>(664, kLe, 0.3681f);
  w.Put<float>(668, kLe, 1.2e-8f);
  w.Put<float>(672, kLe, 1.1f);
  w.Put<float>(676, kLe, 0.0004f);
  w.Put<uint8_t>(712, kLe, 3);
  w.PutText(768, "", 64, ' ');
  // Record 8, calibration description with the instrument's serial number on its own line.
  w.PutText(896, "DetectiveEX CalibrationSN: 502\r\n", 128, ' ');
  // Records 9 on: the chain word of the report records, then the instrument settings. The
  // identification report, its nuclide lists and the state-of-health readings are left empty:
  // no analysis and no instrument readings belong to a converted spectrum.
  w.PutBytes(1024, std::string("\x6F\x02\x01\x00", 4));
  w.PutBytes(kNeutronLinesAt,
             "Neutron Count Rate = 3 cps\r\nTotal neutron counts = 3040\r\n"
             "Total neutron count time = 1013.38 (s)\r\nAverage neutron count rate = 3.0 (cps)\r\n");
  // The instrument settings (detector, mode, states) are no reading of a converted spectrum:
  // their fields stay empty.  Record 14, named by header word 12, holds the serial number at its
  // byte 118; the writer puts the source's there.
  w.PutText(kSerialRecordAt, "502", kSerialRecordWidth, ' ');
  return w.Take();
}

// From `at`: the run of bytes in `accepted`, keeping those in `kept`.
std::string NumberAt(std::string_view all, size_t at, std::string_view accepted, std::string_view kept) {
  std::string digits;
  for (; at < all.size() && accepted.find(all[at]) != std::string_view::npos; ++at) {
    if (kept.find(all[at]) != std::string_view::npos) digits += all[at];
  }
  return digits;
}

// The number after the first of `heads` found in `all` from `start` (to `limit`, 0 = the end).
bool FindNumber(std::string_view all, std::initializer_list<std::string_view> heads, size_t start, size_t limit,
                bool decimals, double& value) {
  for (std::string_view head : heads) {
    const StreamMatch m = FindBytes(all, head, start, limit);
    if (!m.found) continue;
    const std::string text = decimals ? NumberAt(all, m.after, " 0123456789.", "0123456789.")
                                      : NumberAt(all, m.after, " 0123456789", "0123456789");
    return !text.empty() && TryStrToFloat(text, value);
  }
  return false;
}

void ReadNeutrons(TSpectrum& s, std::string_view all) {
  const StreamMatch word = FindBytes(all, "eutron", 0);
  bool counted = false;
  if (word.found) {
    const size_t start = word.at >= 10 ? word.at - 10 : 0;
    const size_t limit = start + kNeutronWindow;
    double value = 0.0;
    if (FindNumber(all, {"Total neutron counts =", "Total Neutron Counts ="}, start, limit, false, value)) {
      s.NeutronCounts = value;
      s.NeutronsPresent = 1;
      counted = true;
    }
    if (FindNumber(all, {"Total neutron count time =", "Total Neutron Count Time ="}, start, limit, true, value)) {
      s.NeutronRealTime = value;
      s.NeutronRealTimePresent = 1;
    }
  }
  double rate = 0.0;
  if (!counted && FindNumber(all, {"Neutron Count Rate ="}, 0, 0, true, rate) && s.TrueTimeRead) {
    s.NeutronCounts = rate * s.TrueTime;
    s.NeutronsPresent = 1;
    AddWarning(s, "Neutron count was determined only from a rounded count rate and the real time");
  }
}

void ReadSerialNumber(TSpectrum& s, std::string_view all) {
  const StreamMatch m = FindBytes(all, "SN:", 0, kSerialSearchEnd);
  if (!m.found) return;
  size_t end = m.after;
  while (end < all.size() && all[end] != '\r' && all[end] != '\n') ++end;
  std::string serial(all.substr(m.after, end - m.after));
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; };
  while (!serial.empty() && blank(serial.back())) serial.pop_back();
  serial.erase(0, std::find_if_not(serial.begin(), serial.end(), blank) - serial.begin());
  s.SerialNumber = serial;
  s.SerialNumberPresent = !serial.empty();
  if (s.SerialNumberPresent) s.ParentFileType += " Serial Number: " + serial;
}

void ReadSpc(TSpectrum& s) {
  const std::string bytes = LoadInputFile(s.InputPath);
  const ZeroFields f(bytes);
  const int16_t infoType = f.Le<int16_t>(0);
  const int16_t fileType = f.Le<int16_t>(2);
  if (infoType != 1 || (fileType != kIntegerSpectrum && fileType != kRealSpectrum)) {
    AddWarning(s, "Unusual SPC type: INFTYP = " + std::to_string(infoType) + "; FILTYP = " + std::to_string(fileType) +
                      ". Please send the file to " + kSupportEmail + ".");
    return;
  }
  const int n = f.Le<uint16_t>(64);
  s.ChannelCount = n;
  const int64_t data = RecordStart(f, 60);
  for (int j = 1; j < n; ++j) {
    const int64_t at = data + 4 * static_cast<int64_t>(j);
    PutCount(s, j, fileType == kIntegerSpectrum ? static_cast<double>(f.Le<int32_t>(at)) : f.Le<float>(at));
  }
  if (fileType == kIntegerSpectrum) PutCount(s, 1, 0.0);
  PutCount(s, n, 0.0);
  s.ChannelCount = n;

  if (fileType == kIntegerSpectrum) {
    s.ParentFileType = "ORTEC SPC Integer";
    const StreamMatch ex = FindBytes(bytes, "DetectiveEX", 0);
    if (ex.found) {
      const size_t from = ex.at >= 20 ? ex.at - 20 : 0;
      const bool hundred = FindBytes(bytes, "DetectiveEX100", from, ex.after + 20).found;
      s.ParentFileType = hundred ? "ORTEC DetectiveEX100 SPC" : "ORTEC DetectiveEX SPC";
    }
  } else {
    s.ParentFileType = "ORTEC SPC Real";
  }

  const int64_t acquisition = RecordStart(f, 8);
  const std::string date = f.Bytes(acquisition + 16, 9);
  s.DateTimeText = MonthNameToNumber(date.substr(3, 3)) + "/" + date.substr(0, 2) + "/" + date.substr(7, 2) + " " +
                   TrimText(f.Bytes(acquisition + 28, 8));

  s.Title = CleanOrtecTitle(TrimText(f.Text(RecordStart(f, 10), kRecordBytes)));
  SplitTitle(s);

  s.TrueTime = f.Le<float>(90);
  s.LiveTime = f.Le<float>(94);
  s.LiveTimeRead = s.LiveTime >= 0;
  s.TrueTimeRead = s.TrueTime >= s.LiveTime && s.TrueTime < 2000000.0;

  ReadNeutrons(s, bytes);
  ReadSerialNumber(s, bytes);

  const int64_t calibration = RecordStart(f, 34);
  s.EnergyCoefficients[0] = f.Le<float>(calibration + 20);
  s.EnergyCoefficients[1] = f.Le<float>(calibration + 24);
  s.EnergyCoefficients[2] = f.Le<float>(calibration + 28);
  s.CalibrationValid = s.EnergyCoefficients[1] > 0;

  FinishSpectrumRead(s);
  s.ReadOk = CheckChannelCount(s);
}

}  // namespace

const std::string& DetectiveSpcTemplate() {
  static const std::string image = BuildTemplate();
  return image;
}

void ReadOrtecSpc(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    ReadSpc(s);
  } catch (const std::exception&) {
    FailRead(s, "General error reading an Ortec *.spc spectrum");
  }
}

void WriteDetectiveExSpc(TSpectrum& s) {
  const std::string& image = DetectiveSpcTemplate();
  platform::ByteWriter w(image);
  const int n = std::clamp(s.ChannelCount, 0, kMaxChannels);
  // The channel count is a 16-bit word: 65,536 channels would be stored as none.
  if (n > std::numeric_limits<uint16_t>::max())
    throw SaveRefused("the spectrum has " + std::to_string(n) + " channels, more than the 65535 a DetectiveEX SPC file holds");
  const double when = s.AcquisitionDateTime;
  w.Put<uint16_t>(64, kLe, static_cast<uint16_t>(n));
  w.Put<float>(90, kLe, static_cast<float>(s.TrueTime));
  w.Put<float>(94, kLe, static_cast<float>(s.LiveTime));
  // An undated spectrum leaves the date blank (a date here reads back as the start).
  w.PutText(272, s.DateTimeRead ? FormatDateTime("dd-mmm-yy", when) : std::string(), 9, ' ');
  w.PutText(284, s.DateTimeRead ? FormatDateTime("hh:nn:ss", when) : std::string(), 8, ' ');
  w.PutText(kLiveTextAt, s.LiveTimeRead ? FormatFixed(s.LiveTime, 0) : std::string(), kTimeTextWidth, ' ');
  w.PutText(kRealTextAt, s.TrueTimeRead ? FormatFixed(s.TrueTime, 0) : std::string(), kTimeTextWidth, ' ');
  const std::string copy =
      s.DateTimeRead ? FormatDateTime("dd-mmm-yy", when) + "1" + FormatDateTime("hh:nn:ss", when) : std::string();
  for (int64_t at : kDateCopiesAt) w.PutText(at, copy, kDateCopyWidth, ' ');
  const std::string serial = s.SerialNumberPresent ? TrimText(OneLine(s.SerialNumber)) : std::string();
  const int64_t room = kSerialLineEnd - kSerialLineAt - 2;
  w.PutText(kSerialLineAt, serial.substr(0, static_cast<size_t>(room)) + "\r\n", kSerialLineEnd - kSerialLineAt, ' ');
  w.PutText(kSerialRecordAt, serial, kSerialRecordWidth, ' ');
  // Each text keeps to its record so that the fields after it stay in place.
  w.PutText(384, s.Title, kRecordBytes);
  w.PutText(512, s.SampleDescription, kRecordBytes);
  const std::array<double, 6> calibration = WrittenCalibration(s);
  for (int k = 0; k < 3; ++k) w.Put<float>(660 + 4 * k, kLe, static_cast<float>(calibration[static_cast<size_t>(k)]));

  double rate = 0.0;
  if (s.NeutronsPresent) {
    if (!s.NeutronRealTimePresent) s.NeutronRealTime = s.TrueTime;
    // A file that counted no neutrons states a counting time of 0: its rate is 0, and its counts
    // are kept, so the library's own output converts again.
    rate = s.NeutronRealTime != 0.0 ? s.NeutronCounts / s.NeutronRealTime : 0.0;
  } else {
    s.NeutronCounts = 0.0;
  }
  // Either value may be refused; the rate is checked first, so the refusal names the same value
  // with every compiler.
  const int64_t wholeRate = WholeValueForFile(rate, "neutron count rate");
  const int64_t wholeCounts = WholeValueForFile(s.NeutronCounts, "neutron count");
  const std::string lines = "Neutron Count Rate = " + std::to_string(wholeRate) + " cps\r\n" +
                            "Total neutron counts = " + std::to_string(wholeCounts) + "\r\n" +
                            "Total neutron count time = " + FormatFixed(s.NeutronRealTime, 2) + " (s)\r\n" +
                            "Average neutron count rate = " + FormatFixed(rate, 1) + " (cps)\r\n";
  w.PutText(kNeutronLinesAt, lines, std::max<int64_t>(kNeutronLinesEnd - kNeutronLinesAt, lines.size()));
  if (kNeutronLinesAt + static_cast<int64_t>(lines.size()) > kNeutronLinesEnd) {
    w.PutBytes(kNeutronLinesAt + lines.size(), image.substr(kNeutronLinesAt + lines.size()));
  }

  w.Resize(3072 + 4 * static_cast<size_t>(std::max(n, 1)));
  int clamped = 0;
  for (int j = 1; j < n; ++j) {
    const int64_t count = FitCount(s.Counts[j], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), clamped);
    w.Put<int32_t>(3072 + 4 * j, kLe, static_cast<int32_t>(count));
  }
  WarnClampedCounts(s, clamped, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  SaveWrittenFile(s, w.Take());
}

}  // namespace morvil
