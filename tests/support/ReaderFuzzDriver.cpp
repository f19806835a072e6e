/*
 * Carries one fuzz input from raw bytes to installed spectrum records. The FuzzReader overloads
 * differ only in the request they build: each wraps its member pointer in a callable of one shape
 * and hands it to RunReaderOnInput, which does the rest. That function writes the file, swaps in
 * the quiet host, resets the stores and then calls the reader mode by mode, stopping at the first
 * refusal. The steps communicate through the loader's global stores, so the reset has to come
 * before anything is set for the new input.
 */
#include "support/ReaderFuzzDriver.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/CProgressBarDlg.h"
#include "app/ShellHelpers.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ReadResult.h"
#include "load/RecordInstall.h"
#include "load/XmlScan.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/ScriptedHost.h"
#include "stores/PeakStores.h"

namespace {

// The private folder the inputs are written to, removed with its contents when the process ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "vantorel-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name. On failure path_
    // stays empty, which the destructor and WriteReaderFuzzInput both test for.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& ScratchPath() {
  // Built on the first call and shared by all later inputs; its destructor runs at normal process
  // exit.
  static const ScratchFolder folder;
  return folder.Path();
}

// The host of a quiet load: every question gets its default answer; the boxes are recorded and
// forgotten at the next input.
platform::ScriptedHost& QuietHost() {
  static platform::ScriptedHost host;
  static const bool ready = [] {
    host.SetUnexpectedHandler([](const std::string&) {});
    return true;
  }();
  (void)ready;
  return host;
}

// Scope guard: the previous host comes back on every early return of RunReaderOnInput. Clearing
// the records at the start of each input keeps them from piling up over a long run.
class HostForInput {
 public:
  HostForInput() {
    QuietHost().ClearRecords();
    previous_ = platform::SetHost(&QuietHost());
  }
  ~HostForInput() { platform::SetHost(previous_); }
  HostForInput(const HostForInput&) = delete;
  HostForInput& operator=(const HostForInput&) = delete;

 private:
  platform::HostServices* previous_ = nullptr;
};

}  // namespace

std::string WriteReaderFuzzInput(const uint8_t* data, size_t size, const std::string& extension) {
  // A fuzz run never sleeps: the pause a probe takes before it re-reads a file is skipped.
  static const bool waitsSkipped = (SetWaitHook([](int) {}), true);
  (void)waitsSkipped;
  const std::string& folder = ScratchPath();
  if (folder.empty()) return {};
  const std::string path = folder + "/input" + extension;
  if (!platform::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size))) return {};
  return path;
}

void ResetLoaderStores() {
  ResetReadResult();
  ClearRecordTables();
  g_ScanRecordPositions.Clear();
  g_RecordPositions.Clear();
  g_RecordCount = 0;
  g_CurrentRecord = 0;
  g_CurrentFilePath[0] = '\0';
  g_FileDevicePath.clear();
  g_FileIcdType = 0;
  g_XmlWindow = XmlScanWindow{};
  g_XmlTagStart = 0;
  ResetInstallMemories();
  g_PeakLabelCount = 0;
  g_RoiCount = 0;
  g_PeakLabelsShown = 0;
  // The end pointer is exclusive, so elements 1 to kSumFlagElements - 2 are set; element 0 and the
  // last one are left alone.
  std::fill(g_GammaSumFlags + 1, g_GammaSumFlags + kSumFlagElements - 1, 1);
  std::fill(g_NeutronSumFlags + 1, g_NeutronSumFlags + kSumFlagElements - 1, 1);
}

int RunReaderOnInput(const uint8_t* data, size_t size, const FuzzReaderCall& call,
                     const FuzzReaderOptions& options) {
  const std::string path = WriteReaderFuzzInput(data, size, options.extension);
  if (path.empty()) return 0;
  HostForInput host;
  ResetLoaderStores();
  g_QuietLoad = 1;
  g_ProgressDialog = nullptr;
  // Must follow ResetLoaderStores, which empties this path.
  CopyBounded(g_CurrentFilePath, path);

  if (call(READER_DETECT, 0, 0, path) != 1) return 0;
  if (options.hasInfo) {
    call(READER_INFO, 0, 0, path);
    // Later full-form requests pass this value; without READER_INFO it stays empty from the reset.
    g_FileDevicePath = g_ReadDevicePath;
  }
  const int opened = call(READER_OPEN, 0, 0, path);
  if (opened <= 0) return 0;

  // The loader keeps the positions of records 1 .. n, and of n + 1 for the readers that store
  // where the last record ends.
  const int count = std::min(opened, kRecordPositionElements - 2);
  // The cap above leaves room for the extra entry: an open that returns 3 copies positions 1 to 4.
  if (options.positionsFromScan) {
    for (int r = 1; r <= count + 1; ++r) g_RecordPositions.Set(r, g_ScanRecordPositions.Get(r));
  }
  g_RecordCount = count;

  // The set drops duplicates: a count of 1 reads record 1 once, 2 reads 1 and 2, and 5 reads 1, 2
  // and 5.
  for (int record : std::set<int>{1, std::min(2, count), count}) {
    platform::WinSrand(1);  // as every read for display
    g_CurrentRecord = record;
    if (call(READER_READ, record, g_RecordPositions.Get(record), path) > 0 && options.installsReadResult) {
      AcceptReadResult(1);
    }
  }
  return 0;
}

int FuzzReader(const uint8_t* data, size_t size, FullFormReader reader, const FuzzReaderOptions& options) {
  return RunReaderOnInput(
      data, size,
      [reader](int mode, int record, int64_t position, const std::string& path) {
        // g_FileDevicePath is looked up at each call, not captured, so the open and the reads see
        // what READER_INFO stored.
        return (g_SpectrumReader.*reader)(ReaderRequest{mode, record, path, position, g_FileDevicePath});
      },
      options);
}

int FuzzReader(const uint8_t* data, size_t size, ShortFormReader reader, const FuzzReaderOptions& options) {
  return RunReaderOnInput(
      data, size,
      [reader](int mode, int record, int64_t position, const std::string& path) {
        return (g_SpectrumReader.*reader)(ShortReaderRequest{mode, record, path, position});
      },
      options);
}

// As the probe chain's binding: READER_INFO's text goes to g_ReadInstrumentInfo.
int FuzzReader(const uint8_t* data, size_t size, TextBufferFormReader reader, const FuzzReaderOptions& options) {
  return RunReaderOnInput(
      data, size,
      [reader](int mode, int record, int64_t, const std::string& path) {
        // Zeroed afresh for each call, so a reader that writes nothing yields empty text. This
        // request form has no position field; the reader gets only the record number.
        char buffer[kTextBufferRequestSize] = {};
        const int result = (g_SpectrumReader.*reader)(TextBufferReaderRequest{mode, record, path, buffer});
        if (mode == READER_INFO) CopyBounded(g_ReadInstrumentInfo, std::string_view(buffer));
        return result;
      },
      options);
}
