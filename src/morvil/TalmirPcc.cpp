#include "morvil/TalmirPcc.h"

#include <algorithm>
#include <cstdint>

#include "morvil/BinaryFields.h"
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
    const std::shared_ptr<const std::string> loaded = LoadSharedInput(s.InputPath);
    const std::string& bytes = *loaded;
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
    // The record's header and as many words as a channel count can ask for, the records padded
    // with zero bytes: the counts of a record that claims more channels than it holds run on into
    // the next record, as the library has always read them.
    const int64_t start = (s.RecordNumber - 1) * recordBytes;
    const int64_t padding = static_cast<int64_t>(s.RecordCount) * recordBytes;
    if (start + 64 > padding) throw MorvilError("Short PCC record");
    std::string padded(static_cast<size_t>(std::min<int64_t>(padding - start, 64 + 2 * 32768)), '\0');
    const int64_t held = std::min<int64_t>(static_cast<int64_t>(padded.size()),
                                           static_cast<int64_t>(bytes.size()) - kHeaderBytes - start);
    if (held > 0) padded.replace(0, static_cast<size_t>(held), bytes, static_cast<size_t>(kHeaderBytes + start), static_cast<size_t>(held));
    // A record cut short by the file's end: its header is not read from zeros, and the counts it
    // lacks are named.
    const int64_t inFile = static_cast<int64_t>(bytes.size()) - kHeaderBytes - start;
    if (inFile < 64) throw MorvilError("The file ends inside a PCC record's header");
    const platform::ByteFields all(padded);
    std::string header;
    all.ReadBytes(0, 64, header);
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
    // Signed words, as the library has always read them; words past the data are 0.  A scale, or a
    // count it makes, that no spectrum can hold ends the record.
    const double scale = RecordValue(multiplier);
    for (int k = 1; k <= channels; ++k) {
      int16_t count = 0;
      all.ReadLE(64 + 2 * static_cast<int64_t>(k - 1), count);
      StoreCount(s, k, RecordValue(static_cast<double>(count) * scale));
    }
    const int64_t countsHeld = std::clamp<int64_t>((inFile - 64) / 2, 0, std::max<int16_t>(channels, 0));
    if (countsHeld < channels) {
      AddWarning(s, "The file ends early: " + std::to_string(channels - countsHeld) + " of its " + std::to_string(channels) +
                        " channels are missing and were read as 0.");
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
