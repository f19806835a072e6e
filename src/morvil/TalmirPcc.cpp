#include "morvil/TalmirPcc.h"

#include <cstdint>

#include "morvil/CountStore.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

namespace {

constexpr int64_t kHeaderBytes = 32;

std::string Word(const platform::ByteFields& record, int64_t offset) {
  int16_t value = 0;
  if (!record.ReadLE(offset, value)) throw MorvilError("Short PCC record");
  return std::to_string(value);
}

}  // namespace

void ReadTalmirPcc(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "Varnes TALMIR PCC";
  try {
    std::string bytes;
    if (!ReadWholeFile(s.InputPath, bytes)) throw MorvilError("Cannot open file " + s.InputPath);
    const platform::ByteFields file(bytes);
    uint16_t blocks = 0;
    std::string version;
    if (!file.ReadLE(0, blocks) || !file.ReadText(2, 3, version) || version != "296") return;
    if (blocks == 0) throw MorvilError("A PCC record cannot be empty");
    const int64_t recordBytes = 32 * static_cast<int64_t>(blocks);
    // The records, the last one padded with zero bytes: a partial record counts as a record, a
    // lone last byte does not.
    const int64_t data = static_cast<int64_t>(bytes.size()) - kHeaderBytes - 1;
    s.RecordCount = data > 0 ? static_cast<int32_t>((data + recordBytes - 1) / recordBytes) : 0;
    if (s.RecordCount == 0) throw MorvilError("No PCC record");
    ClampRecordNumber(s);
    std::string records = bytes.substr(kHeaderBytes);
    records.resize(static_cast<size_t>(s.RecordCount) * static_cast<size_t>(recordBytes), '\0');
    const int64_t start = (s.RecordNumber - 1) * recordBytes;
    const platform::ByteFields all(records);
    std::string header;
    if (!all.ReadBytes(start, 64, header)) throw MorvilError("Short PCC record");
    const platform::ByteFields record(header);
    std::string title;
    record.ReadBytes(0, 16, title);
    s.Title = TrimText(title.substr(0, title.find('\0')));
    float live = 0.0f, real = 0.0f, multiplier = 0.0f;
    int16_t channels = 0;
    uint8_t second = 0, tag = 0;
    record.ReadLE(16, live);
    record.ReadLE(20, real);
    record.ReadLE(24, channels);
    record.ReadLE(36, tag);
    record.ReadLE(42, second);
    record.ReadLE(44, multiplier);
    s.LiveTime = live;
    s.TrueTime = real;
    s.ChannelCount = channels;
    s.DateTimeText = Word(record, 28) + "/" + Word(record, 26) + "/" + Word(record, 30) + " " + Word(record, 32) +
                     ":" + Word(record, 34) + ":" + std::to_string(second);
    s.PcfTagChar = static_cast<char>(tag);
    // Signed words, as the library has always read them; words past the data are 0.
    for (int k = 1; k <= channels; ++k) {
      int16_t count = 0;
      all.ReadLE(start + 64 + 2 * static_cast<int64_t>(k - 1), count);
      StoreCount(s, k, static_cast<double>(count) * multiplier);
    }
    s.LiveTimeRead = s.LiveTime > 0;
    s.TrueTimeRead = s.TrueTime > 0;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
  } catch (const std::exception&) {
    FailRead(s, "Error reading TALMIR PCC format");
  }
}

}  // namespace morvil
