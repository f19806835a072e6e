/*
 * Reads and writes GR-130 and GR-135 binary records. For a read, FindGrRecords scans the whole
 * file for record starts and settles one kind for all of them; ReadGr then picks the record asked
 * for and takes its size from the neighbouring starts, and ReadRecord decodes it at the offsets
 * LayoutOf gives for that kind and size. The writers first fit the spectrum to the layout's
 * channel count, then fill a byte buffer at fixed offsets. PutChannelsAndSave has to come last,
 * because its check byte covers everything placed before it.
 */
#include "morvil/Gr135Dat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/Calibration.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int64_t kProbeBytes = 16;
constexpr auto kLe = platform::ByteOrder::Little;
// Offset, gain and quadratic term. As SearchIrregularCalibration evaluates such a polynomial, they
// put channel 1024 at about 0.115 + 2945.07 + 631.63 = 3576.8.
constexpr double kTypicalGr135[3] = {0.115, 2.876045, 0.000602373737};

enum class Kind { Gr130, Version1, Version2 };

// Where a record keeps its fields, as offsets from its "ZZZZ".
struct RecordLayout {
  int64_t date, serial, calibration, timeB, data;
  int64_t timeA;    // -1 when the record has none
  bool timeAInMs;   // else whole seconds in 16 bits
};

// Only version 1 depends on the size: its header comes in several shapes, and a size other than
// 2099, 2124 or 2127 falls to the last row with the date at 16. A wrong record size therefore
// moves the date, calibration and counts together.
RecordLayout LayoutOf(Kind kind, int64_t size) {
  switch (kind) {
    case Kind::Gr130:
      return {7, 27, 31, 47, 51, 14, false};
    case Kind::Version2:
      return {13, 40, 44, 75, 79, 21, true};
    case Kind::Version1:
      break;
  }
  if (size == 2099) return {7, 28, 31, 50, 54, -1, false};
  if (size == 2124) return {13, 28, 44, 75, 79, -1, false};
  return {size == 2127 ? 13 : 16, 28, 30, 42, 46, -1, false};
}

bool OneOf(char c, const char* letters) { return c != '\0' && std::string_view(letters).find(c) != std::string_view::npos; }

// The three tests look at different bytes and do not exclude each other, so a chance letter can
// make two hold at once; Holding() tells whether the answer is unique. The default probe is all
// NULs and matches none. "ZZZZ135UA" has '1', '5' and 'A' at offsets 4, 6 and 8, so only version2
// holds.
struct KindTests {
  bool gr130 = false, version1 = false, version2 = false;
  explicit KindTests(const std::string& probe = std::string(kProbeBytes, '\0'))
      : gr130(OneOf(probe[6], "ADS")), version1(OneOf(probe[4], "ACS")), version2(OneOf(probe[8], "ACS")) {}
  int Holding() const { return gr130 + version1 + version2; }
};

// Six BCD bytes (year, month, day, hour, minute, second) as "MM/DD/YY hh:mm:ss".
std::string BcdDateText(const ZeroFields& f, int64_t at) {
  std::string part[6];
  for (int k = 0; k < 6; ++k) {
    char digits[3];
    // Printing in hex turns BCD into its decimal digits: 0x24 becomes "24". A byte that is not
    // BCD, such as 0x3F, gives "3F", which makes the text fail as a date in ReadDate.
    std::snprintf(digits, sizeof digits, "%02X", f.Le<uint8_t>(at + k));
    part[k] = digits;
  }
  return part[1] + "/" + part[2] + "/" + part[0] + " " + part[3] + ":" + part[4] + ":" + part[5];
}

// Tries the layout's own offset first and searches the header only when those bytes are neither a
// date nor all 0. If the search finds nothing, DateTimeText keeps the unconverted text and
// DateTimeRead is not set here.
void ReadDate(TSpectrum& s, const ZeroFields& f, int64_t s0, int64_t at, int64_t searched) {
  double when = 0.0;
  std::string text = BcdDateText(f, at);
  s.DateTimeText = text;
  if (TryStrToDateTime(text, when)) {
    s.AcquisitionDateTime = when;
    s.DateTimeRead = 1;
    return;
  }
  // Date bytes of 0 are an undated spectrum's (the library writes one so): a date the header search
  // found elsewhere would be no reading.
  bool zero = true;
  for (int k = 0; k < 6; ++k) zero = zero && f.Le<uint8_t>(at + k) == 0;
  if (zero) {
    s.DateTimeText.clear();
    return;
  }
  // The first position that converts wins. k counts from 1, as the message reports it, so k = 1 is
  // the first 'Z' of the record. A record shorter than its full counts makes `searched` negative
  // and the loop does not run.
  for (int64_t k = 1; k <= searched; ++k) {
    text = BcdDateText(f, s0 + k - 1);
    if (!TryStrToDateTime(text, when)) continue;
    s.DateTimeText = text;
    s.AcquisitionDateTime = when;
    s.DateTimeRead = 1;
    s.InformationPresent = 1;
    s.InformationText = "A possible date and time was found in a search of the header at " + std::to_string(k) +
                        " but may not be correct.";
    return;
  }
}

// Tries three consecutive floats at every byte position and takes the first set that puts channel
// 1 between -100 and 100 and channel n between 400 and 4000. With n = 1024, the set 0, 3, 0 gives
// 3 and 3072 and is accepted. NaN fails the comparisons. ChannelCount must be set beforehand, and
// without a match the spectrum is left as it was.
void SearchIrregularCalibration(TSpectrum& s, const ZeroFields& f, int64_t s0, int64_t searched) {
  const double n = s.ChannelCount;
  for (int64_t k = 1; k <= searched; ++k) {
    const int64_t at = s0 + k - 1;
    const double offset = f.Le<float>(at), gain = f.Le<float>(at + 4), quadratic = f.Le<float>(at + 8);
    const double first = offset + gain + quadratic;
    const double last = offset + n * gain + n * n * quadratic;
    if (first > -100 && first < 100 && last > 400 && last < 4000) {
      s.EnergyCoefficients[0] = offset;
      s.EnergyCoefficients[1] = gain;
      s.EnergyCoefficients[2] = quadratic;
      s.CalibrationValid = 1;
      AddWarning(s, "Warning. Irregular GR energy calibration apparently found at HeaderStart + " + std::to_string(k));
      return;
    }
  }
}

void ReadRecord(TSpectrum& s, const ZeroFields& f, Kind kind, int64_t s0, int64_t size) {
  const std::string probe = f.Bytes(s0, kProbeBytes);
  bool czt = false;
  if (kind == Kind::Version2) {
    if (probe.substr(4, 3) != "135") AddWarning(s, "The header is missing the string \"135\" at offsets 5, 6, and 7");
    czt = probe[8] == 'C';
  } else if (kind == Kind::Version1) {
    // The explicit length 2 is needed because the first byte is NUL, which would otherwise end the
    // string. Low byte first, 00 04 is 0x0400, or 1024.
    if (probe.substr(5, 2) != std::string("\x00\x04", 2)) {
      AddWarning(s, "The header is missing the 16-bit integer \"1024\" at offsets 6 and 7");
    }
    czt = probe[4] == 'C';
  }
  const int n = kind == Kind::Gr130 ? 256 : 1024;
  s.ChannelCount = n;
  const RecordLayout at = LayoutOf(kind, size);
  // What remains of the record beside two bytes for each channel: 560 - 512 = 48 for a GR-130
  // record of 560 bytes. It bounds the date search so that it does not start inside most of the
  // counts.
  const int64_t headerSpace = size - (kind == Kind::Gr130 ? 512 : 2048);

  ReadDate(s, f, s0, s0 + at.date, headerSpace);
  if (kind == Kind::Version2) {
    s.NeutronCounts = f.Le<uint16_t>(s0 + 36);
    s.NeutronsPresent = 1;
  }
  // A serial of 0 is a file without one; coefficients without a gain are no calibration.
  const uint16_t serial = f.Le<uint16_t>(s0 + at.serial);
  s.SerialNumber = std::to_string(serial);
  s.SerialNumberPresent = serial != 0;
  for (int k = 0; k < 3; ++k) s.EnergyCoefficients[k] = f.Le<float>(s0 + at.calibration + 4 * k);
  s.CalibrationValid = std::isfinite(s.EnergyCoefficients[0]) && std::isfinite(s.EnergyCoefficients[1]) &&
                       std::isfinite(s.EnergyCoefficients[2]) && s.EnergyCoefficients[1] != 0.0;

  const double timeB = f.Le<uint32_t>(s0 + at.timeB) / 1000.0;
  // Version 1 stores a single time, so the live time stays 0. The other kinds store two, and the
  // larger is taken as the true time whichever field holds it: 100 whole seconds beside 100200 ms
  // give a true time of 100.2 and a live time of 100.
  if (kind == Kind::Version1) {
    s.TrueTime = timeB;
    s.LiveTime = 0.0;
  } else {
    const double timeA =
        at.timeAInMs ? f.Le<uint32_t>(s0 + at.timeA) / 1000.0 : static_cast<double>(f.Le<uint16_t>(s0 + at.timeA));
    s.TrueTime = std::max(timeA, timeB);
    s.LiveTime = std::min(timeA, timeB);
  }
  s.TrueTimeRead = CheckTrueTime(s);
  s.LiveTimeRead = CheckLiveTime(s);

  // A file cut inside the record's counts: the counts it lacks are not 0, and the answer says so.
  if (f.Size() < s0 + at.data) throw MorvilError("The file ends inside a record's header");
  // The layout stores n - 3 counts, for channels 3 to n - 1. If 1079 bytes follow the start of a
  // version 2 record, (1079 - 79) / 2 = 500 counts are held and 521 are reported missing.
  const int64_t held = std::min<int64_t>((f.Size() - s0 - at.data) / 2, n - 3);
  if (held < n - 3) {
    AddWarning(s, "The file ends early: " + std::to_string(n - 3 - held) + " of its " + std::to_string(n) +
                      " channels are missing and were read as 0.");
  }
  PutCount(s, 1, 0.0);
  PutCount(s, 2, 0.0);
  for (int j = 3; j <= n; ++j) PutCount(s, j, f.Le<uint16_t>(s0 + at.data + 2 * (j - 3)));
  // Has to follow the loop, whose last pass reads the word after the stored counts into channel n.
  // In a 560-byte GR-130 record that word is at 51 + 2 * 253 = 557, past the count of channel 255.
  PutCount(s, n, 0.0);

  FinishSpectrumRead(s);
  s.ReadOk = CheckChannelCount(s);
  switch (kind) {
    case Kind::Gr130:
      s.ParentFileType = "GR-130, Serial #" + s.SerialNumber + ", ";
      break;
    case Kind::Version1:
      s.ParentFileType = "GR-135 v1, ";
      break;
    case Kind::Version2:
      s.ParentFileType = "GR-135 v2, Serial #" + s.SerialNumber + ", ";
      break;
  }
  if (czt) s.ParentFileType += "CZT, ";
  s.ParentFileType += "RecordSize: " + std::to_string(size) + " bytes";

  // The search comes before the defaults so that coefficients found in the header win over an
  // assumed calibration. The defaults below apply only while CalibrationValid is still 0.
  if (kind == Kind::Version1 && !s.CalibrationValid && size > 2048) SearchIrregularCalibration(s, f, s0, size - 2048);
  if (!s.CalibrationValid) {
    if (kind == Kind::Gr130) {
      SetDefaultCalibration(s, kDefaultCalibrationGr130NaI);
      AddWarning(s, "Warning. Default GR130 energy calibration for NaI has been assumed. Select others from the "
                    "Calibration menu. ");
    } else if (czt) {
      SetDefaultCalibration(s, kDefaultCalibrationGr135Czt);
      AddWarning(s, "Warning. Default GR135 energy calibration for CZT has been assumed. Select others from the "
                    "Calibration menu. ");
    } else {
      SetDefaultCalibration(s, kDefaultCalibrationGr135NaI);
      AddWarning(s, "Warning. Default GR135 energy calibration for NaI has been assumed. Select others from the "
                    "Calibration menu. ");
    }
  }
}

// Where a file's records start (its end last), and the kind of its records; no starts when
// the file holds no record.
struct GrRecords {
  // One entry more than there are records: record i runs from starts[i] to starts[i + 1], so the
  // last record needs no special case.
  std::vector<int64_t> starts;
  KindTests fixed;
};

// The kind is taken anew at each "ZZZZ" until exactly one test holds, and then stays fixed for the
// rest of the file. A marker whose letter is 'S' can settle the kind but does not start a record.
GrRecords FindGrRecords(const std::string& bytes) {
  const ZeroFields f(bytes);
  GrRecords found;
  bool decided = false;
  std::vector<int64_t>& starts = found.starts;
  // A start needs 513 bytes up to the file's end. A GR-135 record cut short can still pass, and
  // ReadRecord then reports its missing channels.
  for (int64_t p = 0; p + 513 <= f.Size(); ++p) {
    if (bytes.compare(static_cast<size_t>(p), 4, "ZZZZ") != 0) continue;
    const std::string probe = f.Bytes(p, kProbeBytes);
    if (!decided) {
      found.fixed = KindTests(probe);
      decided = found.fixed.Holding() == 1;
    }
    const KindTests& fixed = found.fixed;
    const int n = fixed.gr130 ? 256 : 1024;
    const bool starting = (fixed.gr130 && probe[6] == 'A') || (fixed.version1 && OneOf(probe[4], "AC")) ||
                          (fixed.version2 && OneOf(probe[8], "AC"));
    // The distance test keeps a "ZZZZ" among the counts from splitting a record: after a GR-130
    // start at 0, one at 300 is ignored and one at 560 is accepted.
    if (starting && (starts.empty() || p - starts.back() > 2 * n)) starts.push_back(p);
  }
  if (!starts.empty()) starts.push_back(f.Size());
  return found;
}

void ReadGr(TSpectrum& s) {
  const std::shared_ptr<const std::string> loaded = LoadSharedInput(s.InputPath);
  const std::shared_ptr<const GrRecords> records = KeptParse<GrRecords>(
      s.InputPath, "GR records", [](const std::shared_ptr<const std::string>& bytes) { return FindGrRecords(*bytes); });
  const ZeroFields f(*loaded);
  s.RecordCount = 0;
  const std::vector<int64_t>& starts = records->starts;
  const KindTests& fixed = records->fixed;
  if (starts.empty()) {
    FailRead(s, "No synchronization string not found");
    return;
  }
  s.RecordCount = static_cast<int32_t>(std::min<size_t>(starts.size() - 1, INT32_MAX));
  // A record number past the end is moved to the last record and stored back. One below 1 reads
  // the first record but is left unchanged.
  if (s.RecordCount < s.RecordNumber && s.RecordCount > 0) s.RecordNumber = s.RecordCount;
  const size_t index = static_cast<size_t>(std::max(s.RecordNumber, 1) - 1);
  // If several tests still hold, GR-130 goes before version 1 and version 1 before version 2.
  const Kind kind = fixed.gr130 ? Kind::Gr130 : (fixed.version1 ? Kind::Version1 : Kind::Version2);
  int64_t size = starts[index + 1] - starts[index];
  // The records of a file are of one size: a last one longer than the one before holds the start
  // of a further record that the file's end cut off.
  if (index > 0 && index + 2 == starts.size() && size > starts[index] - starts[index - 1]) {
    const int64_t usual = starts[index] - starts[index - 1];
    AddWarning(s, "The file ends early: after its last whole record it holds " + std::to_string(size - usual) +
                      " bytes of another, which were left out.");
    // With starts 0, 560 and 1400, the second record measures 840 bytes; 560 are kept and 280
    // reported. The tail had no start of its own because fewer than 513 bytes followed its marker.
    // The first record has none before it to compare with and keeps its full size.
    size = usual;
  }
  ReadRecord(s, f, kind, starts[index], size);
}

// Two decimal digits as one BCD byte.
uint8_t Bcd(int value) { return static_cast<uint8_t>((value / 10 % 10) * 16 + value % 10); }

// An undated spectrum's date bytes stay 0; the layout has no way to say "no date" (its reader then
// searches the header for one), so the caller is told.
void PutBcdDate(platform::ByteWriter& w, int64_t at, TSpectrum& s, const char* layout) {
  if (!s.DateTimeRead) {
    for (int k = 0; k < 6; ++k) w.Put<uint8_t>(at + k, kLe, 0);
    AddWarning(s, std::string("The spectrum has no date: a ") + layout +
                      " file cannot say so, and its date was written as 0.");
    return;
  }
  const double when = s.AcquisitionDateTime;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(when, year, month, day, hour, minute, second, ms);
  // The century is dropped: 2024 gives 24, stored as 0x24.
  const int parts[6] = {year % 100, month, day, hour, minute, second};
  for (int k = 0; k < 6; ++k) w.Put<uint8_t>(at + k, kLe, Bcd(parts[k]));
}

// The record holds the layout's `channels`: a longer spectrum is cut, a shorter one's channels past
// its end are empty, and the warning names either.
void SetChannelCount(TSpectrum& s, int channels, const char* layout) {
  const std::string holds = std::string(": a ") + layout + " file holds " + std::to_string(channels) + " channels.";
  if (s.ChannelCount > channels) {
    AddWarning(s, "Only the first " + std::to_string(channels) + " of the spectrum's " +
                      std::to_string(s.ChannelCount) + " channels were written" + holds);
  } else if (s.ChannelCount < channels) {
    AddWarning(s, "The spectrum's " + std::to_string(std::max(s.ChannelCount, 0)) + " channels were written as " +
                      std::to_string(channels) + ", channels " + std::to_string(std::max(s.ChannelCount, 0) + 1) +
                      " to " + std::to_string(channels) + " as 0" + holds);
  }
  // Clears whatever the array holds past the spectrum's end, since those channels are about to be
  // written. ChannelCount changes only afterwards, because the warnings and this loop need the old
  // value.
  for (int j = std::max(s.ChannelCount, 0) + 1; j <= channels; ++j) s.Counts[j] = 0.0f;
  s.ChannelCount = channels;
}

// The source's serial as the file's word; 0 (no serial) when it has none, and a warning naming it
// when it is not a whole number the word holds.
uint16_t SerialWord(TSpectrum& s, const char* layout) {
  if (!s.SerialNumberPresent) return 0;
  const std::string serial = TrimText(s.SerialNumber);
  int value = 0;
  // 0 is refused as well, because ReadRecord takes a serial word of 0 as no serial.
  if (TryStrToInt(serial, value) && value >= 1 && value <= UINT16_MAX) return static_cast<uint16_t>(value);
  AddWarning(s, "The serial number " + serial + " was not written: a " + layout +
                    " file holds a whole number from 1 to 65535.");
  return 0;
}

uint32_t Milliseconds(double seconds) {
  int ignored = 0;
  return static_cast<uint32_t>(FitCount(seconds * 1000.0, 0, UINT32_MAX, ignored));
}

// Expects ChannelCount to be the layout's already. Channels 1, 2 and the last have no place in the
// file, so channel 3 lands at `data`.
void PutChannelsAndSave(TSpectrum& s, platform::ByteWriter& w, int64_t data, int64_t size) {
  int clamped = 0;
  for (int j = 3; j < s.ChannelCount; ++j) {
    w.Put<uint16_t>(data + 2 * (j - 3), kLe, static_cast<uint16_t>(FitCount(s.Counts[j], 0, UINT16_MAX, clamped)));
  }
  w.Resize(static_cast<size_t>(size));
  uint8_t check = 0;
  // XOR of all bytes but the last, which makes the XOR over the whole record 0. A field put into
  // the buffer after this would no longer match.
  for (char c : w.Bytes().substr(0, static_cast<size_t>(size - 1))) check ^= static_cast<uint8_t>(c);
  w.Put<uint8_t>(size - 1, kLe, check);
  WarnClampedCounts(s, clamped, 0, UINT16_MAX);
  SaveWrittenFile(s, w.Take());
}

}  // namespace

// Any exception, such as the one for a file ending inside a header, becomes a failed read with one
// general message, so callers need not catch it. ReadGr uses InputPath and RecordNumber after the
// reset, which must therefore keep them.
void ReadGr135Dat(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    ReadGr(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading an Exploranium GR-135 binary spectrum");
  }
}

void WriteGr130Dat(TSpectrum& s) {
  SetChannelCount(s, 256, "GR-130");
  platform::ByteWriter w;
  // The literal is split because "\x02A" would be read as a single hex escape. The 'A' has to
  // stand at offset 6, where KindTests looks for the GR-130 letter.
  w.PutBytes(0, std::string("ZZZZ0\x02" "A", 7));
  PutBcdDate(w, 7, s, "GR-130");
  w.Put<uint8_t>(13, kLe, 0x1A);
  int clamped = 0;
  const int64_t real = FitCount(s.TrueTime, 0, UINT16_MAX, clamped);
  w.Put<uint16_t>(14, kLe, static_cast<uint16_t>(real));
  if (clamped) {
    AddWarning(s, "The real time " + FloatToStr(s.TrueTime) + " s was written as " + std::to_string(real) +
                      " s: a GR-130 DAT file holds 0 to 65535 s.");
  }
  // Fills offsets 16 to 46, which include the serial at 27 and the calibration at 31, so it must
  // be written before those two.
  w.PutBytes(16, std::string("\x01\x70\x26\x02\x41\x00\x52\xAE\x0B\x00\x00\x49\x06\x03\x02\x00"
                             "\xF6\xD0\xD1\xC0\xD8\xB5\x3C\x41\x7D\x2F\xD7\x3B\x00\x00\x00",
                             31));
  // The source's serial and calibration in place of the template's (0 where it has none).
  w.Put<uint16_t>(27, kLe, SerialWord(s, "GR-130"));
  const std::array<double, 6> calibration = WrittenCalibration(s);
  for (int k = 0; k < 3; ++k) w.Put<float>(31 + 4 * k, kLe, static_cast<float>(calibration[static_cast<size_t>(k)]));
  w.Put<uint32_t>(47, kLe, Milliseconds(s.LiveTime));
  PutChannelsAndSave(s, w, 51, 560);
}

void WriteGr135Dat(TSpectrum& s) {
  // Without a calibration the coefficients are 0, which the reader takes as none.
  double calibration[3] = {0.0, 0.0, 0.0};
  // The file has room for three coefficients only, so a calibration held in another form is
  // converted by rebinning onto a typical polynomial.
  if (s.CalibrationValid && (s.QccBinning || s.PointCalibration || s.Sam940Source || s.EnergyTableCalibration)) {
    auto target = std::make_unique<TSpectrum>(s);
    // Clears the higher terms too; the copy below replaces just the first three, and leftovers
    // would distort the target scale.
    for (double& c : target->EnergyCoefficients) c = 0.0;
    std::copy(std::begin(kTypicalGr135), std::end(kTypicalGr135), target->EnergyCoefficients);
    target->QccBinning = target->PointCalibration = target->Sam940Source = target->EnergyTableCalibration = 0;
    target->ChannelCount = 1024;
    RebinSpectrum(s, *target);
    s = *target;
    // Set after the assignment, which would otherwise overwrite it with the target's own text.
    s.InformationPresent = 1;
    s.InformationText = "This spectrum was rebinned to 1024 channels with a typical GR-135 energy calibration";
  }
  if (s.CalibrationValid) std::copy(s.EnergyCoefficients, s.EnergyCoefficients + 3, calibration);
  // Comes after the rebinning, which aims at 1024 channels, so that a longer spectrum is rebinned
  // rather than cut.
  SetChannelCount(s, 1024, "GR-135");

  platform::ByteWriter w;
  w.PutBytes(0, std::string("ZZZZ135UA\x81UUU", 13));
  PutBcdDate(w, 13, s, "GR-135");
  w.PutBytes(19, std::string("\x00\x04", 2));
  w.Put<uint32_t>(21, kLe, Milliseconds(s.TrueTime));
  w.PutBytes(25, std::string("\x0C\x02\x96\x08\x43\x00\x00\x08\x02\x00\x00", 11));
  int clamped = 0;
  w.Put<int16_t>(36, kLe, static_cast<int16_t>(s.NeutronsPresent ? FitCount(s.NeutronCounts, 0, INT16_MAX, clamped) : 0));
  if (clamped) {
    AddWarning(s, "The neutron count " + WholeNumberText(s.NeutronCounts) + " was written as " +
                      std::to_string(s.NeutronCounts < 0 ? 0 : INT16_MAX) + ": a GR-135 file holds 0 to 32767.");
  }
  w.PutBytes(38, std::string("\x5F\x05\xBA\x0D\x7D\x00", 6));
  // Overwrites two of the template bytes just placed at 38 to 43, so the order of these two writes
  // matters.
  w.Put<uint16_t>(40, kLe, SerialWord(s, "GR-135"));
  for (int k = 0; k < 3; ++k) w.Put<float>(44 + 4 * k, kLe, static_cast<float>(calibration[k]));
  w.PutBytes(56, std::string("\x18\x1B\x19", 3));
  w.Put<uint32_t>(75, kLe, Milliseconds(s.LiveTime));
  PutChannelsAndSave(s, w, 79, 2124);
}

}  // namespace morvil
