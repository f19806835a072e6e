#include "morvil/Pfpa.h"

#include <cmath>
#include <string>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/FixedLayoutInput.h"
#include "morvil/Huffman.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int kPfpaChannels = 1024;
constexpr int kCodedPayloadBytes = 4096;

struct RecordKind {
  uint32_t marker;
  const char* name;
  int64_t headerBytes;    // after the marker
  int64_t lengthField;    // offset in the header of the coded payload's length
  int64_t plainBytes;
  int64_t neutronField;   // offset in the header, or -1
  int detectors;
};

constexpr RecordKind kKinds[] = {
    {kPfpaPedestrianMarker, "PFPA Pedestrian", 24, 20, 2048, -1, 1},
    {kPfpaWaypointMarker, "PFPA Waypoint", 112, 108, 4096, 40, 2},
    {kPfpaVehicleMarker, "PFPA Vehicle", 96, 92, 2048, 24, 1},
};

struct Record {
  const RecordKind* kind;
  int64_t header;       // offset of the header, just after the marker
  int64_t payload;
  uint32_t codedBytes;  // 0: stored plainly
};

const RecordKind* KindOf(uint32_t word) {
  for (const RecordKind& k : kKinds) {
    if (k.marker == word) return &k;
  }
  return nullptr;
}

// The records of a file, and the bytes after the last whole word that follows them: a file cut
// inside a record's marker leaves some.
struct Records {
  std::vector<Record> records;
  int64_t partWord = 0;
};

// Every record of the file, stepping over words that are no marker.
Records FindRecords(const LayoutFields& f) {
  Records found;
  const int64_t size = static_cast<int64_t>(f.Size());
  int64_t at = 0;
  while (at + 4 <= size) {
    const RecordKind* kind = KindOf(f.Get<uint32_t>(at));
    at += 4;
    if (!kind) continue;
    Record r{kind, at, at + kind->headerBytes, f.Get<uint32_t>(at + kind->lengthField)};
    found.records.push_back(r);
    at = r.payload + (r.codedBytes ? static_cast<int64_t>(r.codedBytes) : kind->plainBytes);
  }
  found.partWord = at < size ? size - at : 0;
  return found;
}

// The record's channel bytes, expanded when coded; false when the coded block is refused.
bool Payload(const std::string& bytes, const Record& r, std::string& payload) {
  const int64_t size = static_cast<int64_t>(bytes.size());
  const int64_t wanted = r.codedBytes ? static_cast<int64_t>(r.codedBytes) : r.kind->plainBytes;
  const int64_t available = std::max<int64_t>(0, std::min(wanted, size - r.payload));
  const std::string_view stored = std::string_view(bytes).substr(r.payload < size ? r.payload : size, available);
  if (!r.codedBytes) {
    payload.assign(stored);
    return true;
  }
  return HuffmanDecode(stored, payload, kCodedPayloadBytes);
}

void ReadRecord(TSpectrum& s, const std::string& bytes, const LayoutFields& f, const Record& r, uint32_t& timeOfDay) {
  timeOfDay = f.Get<uint32_t>(r.header) & 0xFFFFFFu;
  // A record the file ends inside (an interrupted copy): its header's fields or counts past the end
  // would read as 0, a spectrum the file does not hold.
  const int64_t end = r.payload + (r.codedBytes ? static_cast<int64_t>(r.codedBytes) : r.kind->plainBytes);
  if (end > static_cast<int64_t>(bytes.size())) {
    RefuseRead();
    FailRead(s, "Record " + std::to_string(s.RecordNumber) + " of " + s.InputPath + " is cut short: the file ends inside it");
    return;
  }
  std::string payload;
  if (!Payload(bytes, r, payload)) {
    FailRead(s, "Record " + std::to_string(s.RecordNumber) + " of " + s.InputPath +
                    " holds a damaged compressed spectrum");
    return;
  }
  const LayoutFields channels(payload);
  for (int k = 1; k <= kPfpaChannels; ++k) {
    double count = 0.0;
    for (int d = 0; d < r.kind->detectors; ++d) count += channels.Get<uint16_t>(2 * (d * kPfpaChannels + k - 1));
    PutCount(s, k, count);
  }
  s.ChannelCount = kPfpaChannels;
  s.ReadOk = 1;
  s.ParentFileType = r.kind->name;
  if (r.kind->neutronField >= 0) {
    s.NeutronCounts = f.Get<uint32_t>(r.header + r.kind->neutronField);
    s.NeutronsPresent = 1;
  }
}

// The file holds no real time, calibration or date: the instrument's usual ones, the date of the
// file and the record's time of day.
void ApplyDefaults(TSpectrum& s, uint32_t timeOfDay) {
  s.TrueTime = 1.0;
  s.TrueTimeRead = 1;
  s.EnergyCoefficients[1] = 3.0;
  s.CalibrationValid = 1;
  double fileDate = 0.0;
  FileDateTime(s.InputPath, fileDate);
  s.AcquisitionDateTime = std::floor(fileDate) + timeOfDay / 86400.0;
  s.DateTimeText = DateTimeToStr(s.AcquisitionDateTime);
  s.TimeZoneText = "+00:00";
  s.InformationText = "Time of day is UTC. Real time and energy calibration are assumed from system defaults.";
  s.InformationPresent = 1;
  s.WarningText = "Warning: The date has been assumed from the file date. Edit if need be before saving. ";
  s.WarningPresent = 1;
}

}  // namespace

void ReadPfpaBinary(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const std::string> loaded = LoadSharedInput(s.InputPath);
    const std::string& bytes = *loaded;
    const LayoutFields f(bytes);
    const std::shared_ptr<const Records> kept = KeptParse<Records>(
        s.InputPath, "PFPA records", [](const std::shared_ptr<const std::string>& all) {
          return FindRecords(LayoutFields(*all));
        });
    const std::vector<Record>& records = kept->records;
    s.RecordCount = static_cast<int32_t>(records.size());
    uint32_t timeOfDay = 0;
    if (s.RecordNumber >= 1 && s.RecordNumber <= s.RecordCount) {
      ReadRecord(s, bytes, f, records[static_cast<size_t>(s.RecordNumber - 1)], timeOfDay);
    }
    ApplyDefaults(s, timeOfDay);
    FinishSpectrumRead(s);
    if (s.ReadOk && s.RecordNumber == s.RecordCount && kept->partWord > 0)
      AddWarning(s, "The file ends early: its last " + std::to_string(kept->partWord) +
                        " bytes are part of a word, as a record's marker cut short leaves them.");
  } catch (const std::exception&) {
    FailRead(s, "Error reading the PFPA spectrum file");
  }
}

}  // namespace morvil
