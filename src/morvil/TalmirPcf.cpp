#include "morvil/TalmirPcf.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/Calibration.h"
#include "morvil/CountStore.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int64_t kBlock = 256;
constexpr int64_t kTextArea = 180;
constexpr int64_t kFieldText = 60;
constexpr int64_t kDateWidth = 23;
constexpr int64_t kSerialAt = 166;
constexpr int64_t kSerialWidth = 18;
constexpr char kLongForm = '\xFF';
constexpr auto kLe = platform::ByteOrder::Little;

struct Vendor {
  const char* text;
  size_t lastStart;
  const char* type;
};
// In the order they name the file's type.
constexpr Vendor kVendors[] = {
    {"Raytheon", 200, "Raytheon ASP"},
    {"Canberra Industries", 200, "Canberra ASP"},
    {"Thermo Electron Corporation", 200, "Thermo ASP"},
    {"Thermo Fisher Scientific", 600, "SAIC PVT RPM"},
};

void ReadHeaderFields(TSpectrum& s, const ZeroFields& f) {
  s.PcfDhsHeader = 1;
  struct Text {
    std::string TSpectrum::*field;
    int64_t at, width;
  };
  const Text texts[] = {
      {&TSpectrum::PcfHeaderText1, 12, 36},  {&TSpectrum::PcfHeaderText2, 48, 16},
      {&TSpectrum::PcfHeaderText3, 66, 26},  {&TSpectrum::PcfHeaderText4, 92, 28},
      {&TSpectrum::PcfHeaderText5, 120, 28}, {&TSpectrum::PcfHeaderText6, 148, 18},
      {&TSpectrum::PcfHeaderText7, 166, 18}, {&TSpectrum::PcfHeaderText8, 184, 20},
      {&TSpectrum::PcfHeaderText9, 204, 16}, {&TSpectrum::PcfHeaderText10, 220, 16},
      {&TSpectrum::PcfHeaderText11, 240, 16},
  };
  for (const Text& t : texts) s.*t.field = f.Bytes(t.at, t.width);
  s.PcfHeaderWord = f.Le<int16_t>(64);
  s.PcfHeaderNumber = f.Le<uint16_t>(236);
  s.PcfHeaderInteger = f.Le<uint16_t>(238);
}

// "dd-Mmm-yyyy hh:mm:ss[.ff]" as the month-first text FinishSpectrumRead parses; ISO texts
// through the ISO parser; anything else as it stands.
std::string RecordDateText(TSpectrum& s, const std::string& stored) {
  const std::string text = TrimText(stored);
  if (Pos("T", text) > 0 && Pos("Z", text) > 0) return ParseIsoDateTime(text, s);
  const std::string month = MonthNameToNumber(Copy(text, 4, 3));
  if (text.size() < 20 || month == "00") return text;
  return month + "/" + Copy(text, 1, 2) + "/" + Copy(text, 10, 2) + " " + Copy(text, 13, 2) + ":" + Copy(text, 16, 2) +
         ":" + Copy(text, 19, 2);
}

void ReadTexts(TSpectrum& s, const std::string& area) {
  if (area[0] == kLongForm) {
    std::string pieces[3];
    int piece = 0;
    for (size_t k = 1; k < area.size(); ++k) {
      if (area[k] == kLongForm) {
        if (++piece > 2) break;
      } else {
        pieces[piece] += area[k];
      }
    }
    s.Title = pieces[0];
    s.SourceText = pieces[1];
    s.SampleDescription = pieces[2];
  } else {
    s.Title = area.substr(0, kFieldText);
    s.SourceText = area.substr(kFieldText, kFieldText);
    s.SampleDescription = area.substr(2 * kFieldText, kFieldText);
  }
  s.Title = TrimText(s.Title);
  s.SourceText = TrimText(s.SourceText);
  for (const char* tag : {"<DetectorType>", "</DetectorType>", "<Type>", "</Type>"}) RemoveFromSourceText(s, tag);
  s.SampleDescription = TrimText(s.SampleDescription);
}

void ReadPcf(TSpectrum& s) {
  // A job reading every record of a long file loads it once.
  const std::shared_ptr<const std::string> loaded = LoadSharedInput(s.InputPath);
  const std::string& bytes = *loaded;
  const ZeroFields f(bytes);
  const int64_t blocks = f.Le<uint16_t>(0);
  if (blocks == 0) throw MorvilError("A PCF file header with no blocks per record");
  s.RecordCount = static_cast<int32_t>(std::min<int64_t>(PcfRecordCount(f.Size(), blocks), INT32_MAX));
  if (s.RecordCount < s.RecordNumber && s.RecordCount > 0) s.RecordNumber = s.RecordCount;

  const char* vendorType = nullptr;
  for (const Vendor& v : kVendors) {
    if (!vendorType && FindBytes(bytes, v.text, 0, v.lastStart).found) vendorType = v.type;
  }
  if (f.Bytes(2, 3) == "DHS") {
    ReadHeaderFields(s, f);
    // The writer keeps the instrument's serial number in the header's seventh text.
    const std::string serial = TrimText(f.Text(kSerialAt, kSerialWidth));
    if (!serial.empty()) {
      s.SerialNumber = serial;
      s.SerialNumberPresent = 1;
    }
  }

  const int64_t record = kBlock + (static_cast<int64_t>(s.RecordNumber) - 1) * blocks * kBlock;
  const int32_t n = f.Le<int32_t>(record + 252);
  if (n < 0) throw MorvilError("A PCF record with a negative channel count");
  if (!ChannelCountFits(s, n)) return;
  s.ChannelCount = n;

  s.DateTimeText = RecordDateText(s, f.Bytes(record + kTextArea, kDateWidth));
  s.LiveTime = f.Le<float>(record + 204);
  s.LiveTimeRead = 1;
  s.TrueTime = f.Le<float>(record + 208);
  s.TrueTimeRead = 1;
  s.PcfTagChar = f.Bytes(record + 203, 1)[0];

  const double fullScale[4] = {f.Le<float>(record + 224), f.Le<float>(record + 228), f.Le<float>(record + 232),
                               f.Le<float>(record + 236)};
  s.CalibrationValid = 0;
  if (fullScale[1] > 10 && n > 0) {
    FullScaleToPolynomial(s, fullScale);
    s.CalibrationValid = 1;
  }
  ReadTexts(s, f.Bytes(record, kTextArea));
  s.NeutronCounts = f.Le<float>(record + 248);
  s.NeutronsPresent = 1;
  // A record cut short reads zeros for the channels it lacks, never an earlier spectrum's, and
  // the caller learns of it; a count no spectrum can hold ends the record.
  for (int32_t j = 1; j <= n; ++j)
    PutCount(s, j, RecordValue(f.Le<float>(record + kBlock + 4 * static_cast<int64_t>(j - 1))));
  const int64_t held = std::clamp<int64_t>((f.Size() - record - kBlock) / 4, 0, n);
  if (held < n) {
    AddWarning(s, "The file ends early: " + std::to_string(n - held) + " of its " + std::to_string(n) +
                      " channels are missing and were read as 0.");
  }

  FinishSpectrumRead(s);
  s.ReadOk = 1;
  s.ParentFileType = vendorType ? vendorType : "Varnes TALMIR PCF";
  if (vendorType) {
    s.InformationPresent = 1;
    s.InformationText =
        "To sum all sample data from this ASP individual detector use Ctrl-D or select \"Sum ASP data\" from the "
        "Utilities menu";
  }
}

// The 180-byte text area: three fixed fields, or the 0xFF-separated long form.
std::string TextArea(TSpectrum& s) {
  std::string area(kTextArea, ' ');
  const size_t fixed = static_cast<size_t>(kFieldText);
  if (s.Title.size() <= fixed && s.SourceText.size() <= fixed && s.SampleDescription.size() <= fixed) {
    area.replace(0, s.Title.size(), s.Title);
    area.replace(fixed, s.SourceText.size(), s.SourceText);
    area.replace(2 * fixed, s.SampleDescription.size(), s.SampleDescription);
    return area;
  }
  const size_t room = kTextArea - 3;
  std::string text;
  if (s.Title.size() + s.SourceText.size() + s.SampleDescription.size() <= room) {
    text = kLongForm + s.Title + kLongForm + s.SourceText + kLongForm + s.SampleDescription;
  } else {
    // No room for the source: it is dropped, and the description keeps what the title leaves.
    const std::string description = s.SampleDescription.substr(0, room);
    if (s.Title.size() > room - description.size()) s.Title.resize(room - description.size());
    text = kLongForm + s.Title + kLongForm + kLongForm + description;
  }
  area.replace(0, text.size(), text);
  return area;
}

// Whether the bytes of a file found at the output path are a PCF file this writer may extend: a
// header naming at least one block per record, at least one block after it, in every record a
// channel count of at least one channel that fits the record, and at least a first record that
// reaches its last block (PCF writers size records to a spectrum they wrote and never shorten a
// file; a record of no channels is no spectrum, and none is ever written). Anything else is
// another file, which is never rewritten.
bool IsPcfFile(const std::string& bytes) {
  const ZeroFields f(bytes);
  const int64_t blocks = f.Le<uint16_t>(0);
  if (blocks < 1 || f.Size() < 2 * kBlock || f.Size() <= blocks * kBlock) return false;
  const int64_t most = (blocks * kBlock - kBlock) / 4;
  // The record count's rule makes every record but the last whole; the last holds its header.
  const int64_t count = PcfRecordCount(f.Size(), blocks);
  for (int64_t r = 0; r < count; ++r) {
    const int32_t n = f.Le<int32_t>(kBlock + r * blocks * kBlock + 252);
    if (n < 1 || n > most) return false;
  }
  return true;
}

// Room for `records` records of `blocks` blocks each in the output a job keeps, reserved once:
// grown record by record, the output would be copied whole at each doubling, both copies held.
// A job of more records than any reads, or room not to be had, leaves the output to grow.
void ReserveRecords(std::string& bytes, int64_t records, int64_t blocks) {
  const int64_t wanted = kBlock + std::min<int64_t>(records, kMaxJobRecords) * blocks * kBlock;
  if (wanted <= static_cast<int64_t>(bytes.capacity())) return;
  try {
    bytes.reserve(static_cast<size_t>(wanted));
  } catch (const std::bad_alloc&) {
  }
}

void WritePcf(TSpectrum& s) {
  // A file this job wrote and keeps is a PCF file: it is neither loaded nor looked over again.
  const std::string* kept = KeptOutput(s.OutputPath);
  const bool fromKept = kept != nullptr;
  std::string old;
  std::array<uint8_t, kPcfHeaderBytes> header{};
  int64_t oldBlocks = 0;
  int64_t count = 0;
  if (fromKept || ReadExistingOutput(s.OutputPath, old)) {
    if (!fromKept && !IsPcfFile(old)) throw SaveRefused("The file at the output path is not a PCF file");
    const ZeroFields f(fromKept ? *kept : old);
    const std::string stored = f.Bytes(0, kBlock);
    std::copy(stored.begin(), stored.end(), header.begin());
    oldBlocks = f.Le<uint16_t>(0);
    count = PcfRecordCount(f.Size(), oldBlocks);
  } else {
    ResetPcfHeader(header);
  }
  if (s.PcfSaveRecordNumber < 1 || s.PcfSaveRecordNumber > count + 1) s.PcfSaveRecordNumber = static_cast<int32_t>(count + 1);
  const bool replacing = s.PcfSaveRecordNumber <= count;

  const int64_t n = std::clamp(s.ChannelCount, 0, kMaxChannels);
  const int64_t blocks = std::max((kBlock + 4 * n + kBlock - 1) / kBlock, oldBlocks);
  if (blocks > UINT16_MAX) throw MorvilError("A PCF record too large for its header");
  if (fromKept) old = TakeKeptOutput();
  platform::ByteWriter out;
  if (count > 0 && blocks == oldBlocks) {
    if (fromKept) ReserveRecords(old, s.RecordCount, blocks);
    // The records keep their size: the file is written over in place, each record where it was
    // (the last one made whole, anything after it dropped).
    out = platform::ByteWriter(std::move(old));
    out.Resize(static_cast<size_t>(kBlock + count * blocks * kBlock));
  } else {
    out = platform::ByteWriter(std::string(header.begin(), header.end()));
    // Earlier records, each moved to the new record size; the bytes added are zeros.
    for (int64_t r = 0; r < count; ++r) {
      const int64_t from = kBlock + r * oldBlocks * kBlock;
      const int64_t length = std::min<int64_t>(oldBlocks * kBlock, static_cast<int64_t>(old.size()) - from);
      out.Resize(static_cast<size_t>(kBlock + (r + 1) * blocks * kBlock));
      out.PutBytes(kBlock + r * blocks * kBlock,
                   std::string_view(old).substr(static_cast<size_t>(from), static_cast<size_t>(length)));
    }
  }
  out.Put<uint16_t>(0, kLe, static_cast<uint16_t>(blocks));
  if (s.SerialNumberPresent && !s.SerialNumber.empty()) {
    out.PutBytes(kSerialAt, s.SerialNumber.substr(0, kSerialWidth));
  }

  const int64_t at = kBlock + (static_cast<int64_t>(s.PcfSaveRecordNumber) - 1) * blocks * kBlock;
  platform::ByteWriter record;
  record.PutText(0, TextArea(s), kTextArea);
  record.PutText(kTextArea, s.DateTimeDisplay, kDateWidth, ' ');
  record.Put<uint8_t>(203, kLe, static_cast<uint8_t>(s.PcfTagChar));
  record.Put<float>(204, kLe, static_cast<float>(s.LiveTime));
  record.Put<float>(208, kLe, static_cast<float>(s.TrueTime));
  double fullScale[4] = {0.0, 0.0, 0.0, 0.0};
  if (s.CalibrationValid && PolynomialToFullScale(s, fullScale)) {
    for (int k = 0; k < 4; ++k) record.Put<float>(224 + 4 * k, kLe, static_cast<float>(fullScale[k]));
  }
  if (s.NeutronsPresent) {
    const double neutrons = s.NeutronRealTime > 0 ? s.NeutronCounts * s.TrueTime / s.NeutronRealTime : s.NeutronCounts;
    record.Put<float>(248, kLe, static_cast<float>(neutrons));
  }
  record.Put<int32_t>(252, kLe, static_cast<int32_t>(n));
  for (int64_t j = 1; j <= n; ++j) record.Put<float>(kBlock + 4 * (j - 1), kLe, s.Counts[j]);
  out.PutBytes(at, record.Bytes());

  SaveOutput(s, out.Take(), fromKept);
  if (replacing) {
    AddWarning(s, "Record " + std::to_string(s.PcfSaveRecordNumber) + " already in " + s.OutputPath + " was replaced.");
  }
}

}  // namespace

int64_t PcfRecordCount(int64_t fileBytes, int64_t blocksPerRecord) {
  const int64_t body = fileBytes - kBlock;
  if (body <= 0 || blocksPerRecord <= 0) return 0;
  const int64_t size = blocksPerRecord * kBlock;
  return body / size + (body % size > kBlock ? 1 : 0);
}

void ReadTalmirPcf(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    ReadPcf(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading TALMIR PCF format");
  }
}

void WriteTalmirPcf(TSpectrum& s) {
  try {
    WritePcf(s);
  } catch (const SaveRefused&) {
    throw;  // a save refused says why
  } catch (const std::exception&) {
    s.ErrorFlag = 1;
    s.ErrorMessage = "Error writing TALMIR PCF format";
  }
}

}  // namespace morvil
