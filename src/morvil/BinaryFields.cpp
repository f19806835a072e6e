#include "morvil/BinaryFields.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "morvil/WriteDispatch.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

std::string ZeroFields::Bytes(int64_t offset, int64_t width) const {
  std::string out(static_cast<size_t>(width > 0 ? width : 0), '\0');
  for (int64_t k = 0; k < width; ++k) {
    const int64_t at = offset + k;
    if (at >= 0 && at < Size()) out[static_cast<size_t>(k)] = bytes_[static_cast<size_t>(at)];
  }
  return out;
}

std::string ZeroFields::Text(int64_t offset, int64_t width) const {
  std::string out = Bytes(offset, width);
  const size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}

namespace {

struct Kept {
  std::string path;
  int64_t size = -1;
  int64_t modified = 0;
  std::shared_ptr<const std::string> bytes;
  struct Reading {
    std::string maker;
    std::shared_ptr<void> made;
    bool used = true;  // asked for or kept since the last ForgetKeptReadingUse
  };
  std::vector<Reading> readings;
};
// The input and the repaired copy a job reads it through: more are never open at once.
constexpr size_t kMostKept = 2;
struct KeptFiles {
  bool active = false;
  std::vector<Kept> files;  // the latest first
};
KeptFiles g_Kept;

// The file's size and modification time in nanoseconds; false when it cannot be asked.
bool Stamp(const std::string& path, int64_t& size, int64_t& modified) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  size = static_cast<int64_t>(st.st_size);
  modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

Kept* KeptOf(const std::shared_ptr<const std::string>& bytes) {
  for (Kept& k : g_Kept.files) {
    if (bytes && k.bytes == bytes) return &k;
  }
  return nullptr;
}

}  // namespace

KeptInputFile::KeptInputFile() {
  g_Kept = KeptFiles{};
  g_Kept.active = true;
}

KeptInputFile::~KeptInputFile() { g_Kept = KeptFiles{}; }

std::shared_ptr<const std::string> LoadSharedInput(const std::string& path) {
  if (!g_Kept.active) return std::make_shared<const std::string>(LoadInputFile(path));
  int64_t size = -1, modified = 0;
  const bool stamped = Stamp(path, size, modified);
  for (const Kept& k : g_Kept.files) {
    if (stamped && k.path == path && k.size == size && k.modified == modified) return k.bytes;
  }
  auto bytes = std::make_shared<const std::string>(LoadInputFile(path));
  // A file that changed while it was read is not kept: the next read loads it again.
  int64_t after = -1, modifiedAfter = 0;
  if (stamped && Stamp(path, after, modifiedAfter) && after == size && modifiedAfter == modified &&
      static_cast<int64_t>(bytes->size()) == size) {
    auto& files = g_Kept.files;
    files.erase(std::remove_if(files.begin(), files.end(), [&](const Kept& k) { return k.path == path; }), files.end());
    if (files.size() >= kMostKept) files.pop_back();
    files.insert(files.begin(), Kept{path, size, modified, bytes, {}});
  }
  return bytes;
}

std::shared_ptr<const std::string> LoadSharedInputOrNothing(const std::string& path) {
  try {
    return LoadSharedInput(path);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::shared_ptr<void> KeptReading(const std::shared_ptr<const std::string>& bytes, const char* maker) {
  if (Kept* k = KeptOf(bytes)) {
    for (Kept::Reading& reading : k->readings) {
      if (reading.maker != maker) continue;
      reading.used = true;
      return reading.made;
    }
  }
  return nullptr;
}

void KeepReading(const std::shared_ptr<const std::string>& bytes, const char* maker, std::shared_ptr<void> reading) {
  Kept* k = KeptOf(bytes);
  if (!k) return;
  for (Kept::Reading& kept : k->readings) {
    if (kept.maker == maker) {
      kept.made = std::move(reading);
      kept.used = true;
      return;
    }
  }
  k->readings.push_back(Kept::Reading{maker, std::move(reading)});
}

void ForgetKeptReadingUse() {
  for (Kept& k : g_Kept.files) {
    for (Kept::Reading& reading : k.readings) reading.used = false;
  }
}

void DropUnusedKeptReadings() {
  size_t dropped = 0;
  for (Kept& k : g_Kept.files) {
    dropped += std::erase_if(k.readings, [](const Kept::Reading& reading) { return !reading.used; });
  }
  // A file's lines are many blocks amid what the job keeps: the memory they held is handed back
  // now, not left to the job's later records, which ask for few small blocks.
  if (dropped > 0) malloc_trim(0);
}

std::string LoadInputFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw MorvilError("Cannot open file " + path);
  return bytes;
}

bool ChannelCountFits(TSpectrum& s, int64_t channels) {
  if (channels <= kMaxChannels) return true;
  FailRead(s, "The spectrum has " + std::to_string(channels) + " channels, more than the " +
                  std::to_string(kMaxChannels) + " that can be converted");
  return false;
}

int64_t FitCount(double count, int64_t lowest, int64_t highest, int& clamped) {
  int64_t fitted = lowest;
  if (std::isnan(count) || count < static_cast<double>(lowest) - 1.0) {
    fitted = lowest;
  } else if (count > static_cast<double>(highest) + 1.0) {
    fitted = highest;
  } else {
    const int64_t rounded = RoundEven(count);
    if (rounded >= lowest && rounded <= highest) return rounded;
    fitted = rounded < lowest ? lowest : highest;
  }
  ++clamped;
  return fitted;
}

void WarnClampedCounts(TSpectrum& s, int clamped, int64_t lowest, int64_t highest) {
  if (clamped == 0) return;
  AddWarning(s, std::to_string(clamped) + " channel count(s) outside " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + " could not be stored and were written as the nearest limit.");
}

FileIdentity SaveWrittenFile(const TSpectrum& s, const std::string& bytes) {
  const std::string& input = s.OriginalInputPath.empty() ? s.InputPath : s.OriginalInputPath;
  return SaveFileReplacing(s.OutputPath, bytes, input);
}

namespace {

struct KeptOutputState {
  bool active = false;
  std::string path;    // "" while nothing is kept (or while it is taken)
  std::string bytes;
  std::string source;  // the input it must never be saved over
  bool unsaved = false;
  FileIdentity written;  // the file this job last put at the path
};
KeptOutputState g_KeptOutput;

// Saves the kept bytes over the file this job last wrote, under its lock.  A file another writer
// changed meanwhile (records added by the program or another job) is not replaced, which would lose
// what it added: the save fails and says why.
void SaveKeptOutput(const KeptOutputState& kept) {
  if (kept.path.empty() || !kept.unsaved) return;
  if (!HoldExistingOutput(kept.path, kept.written)) {
    throw SaveRefused("another program changed the file after this job wrote it; the records this job added "
                      "since were not saved, so that nothing it added is lost");
  }
  SaveFileReplacing(kept.path, kept.bytes, kept.source);
}

}  // namespace

KeptOutputFile::KeptOutputFile() {
  g_KeptOutput = KeptOutputState{};
  g_KeptOutput.active = true;
}

KeptOutputFile::~KeptOutputFile() {
  try {
    Finish();
  } catch (...) {
  }
}

std::string KeptOutputFile::Finish() {
  const KeptOutputState kept = std::move(g_KeptOutput);
  g_KeptOutput = KeptOutputState{};
  try {
    SaveKeptOutput(kept);
  } catch (const std::exception& e) {
    return CouldNotSaveText(kept.path, e.what()).substr(std::string(kCouldNotSave).size());
  }
  return {};
}

const std::string* KeptOutput(const std::string& path) {
  KeptOutputState& kept = g_KeptOutput;
  if (!kept.active || kept.path.empty()) return nullptr;
  if (kept.path == path) return &kept.bytes;
  const KeptOutputState earlier = std::move(kept);
  kept = KeptOutputState{};
  kept.active = true;
  SaveKeptOutput(earlier);
  return nullptr;
}

std::string TakeKeptOutput() {
  g_KeptOutput.path.clear();
  return std::move(g_KeptOutput.bytes);
}

void SaveOutput(const TSpectrum& s, std::string bytes, bool fromKept) {
  KeptOutputState& kept = g_KeptOutput;
  FileIdentity written = kept.written;
  if (!fromKept) written = SaveWrittenFile(s, bytes);
  if (!kept.active) return;
  kept.written = written;
  kept.path = s.OutputPath;
  kept.bytes = std::move(bytes);
  kept.source = s.OriginalInputPath.empty() ? s.InputPath : s.OriginalInputPath;
  kept.unsaved = fromKept;
}

}  // namespace morvil
