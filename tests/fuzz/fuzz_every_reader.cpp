// Every built reader on the same bytes, in the probe chain's order, with the state each one
// leaves for the next as the chain leaves it: a reader that claims the file is asked READER_INFO
// (where its row has it) and READER_OPEN, and when the open finds records, the first read its row
// makes is installed.  Unlike the chain, the walk goes on after a claim, so every reader that
// takes the bytes opens them, and each reader's detection runs after whatever its predecessors
// left behind.  Rows the chain does not probe (they own a file by its name or first line) are
// left out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/CProgressBarDlg.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/RecordInstall.h"
#include "platform/Random.h"
#include "platform/ScriptedHost.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// The first read the chain makes for the row, or false for rows that make none.
bool FirstReadOf(const ProbeRow& row, ReaderCall& call) {
  const int last = g_RecordCount;
  switch (row.firstRead) {
    case FirstRead::Record1:
    case FirstRead::Record1Untested: call = {READER_READ, 1, g_RecordPositions.Get(1)}; return true;
    case FirstRead::LastAtItsPosition: call = {READER_READ, last, g_RecordPositions.Get(last)}; return true;
    case FirstRead::LastAtZero: call = {READER_READ, last, 0}; return true;
    case FirstRead::None: break;
  }
  return false;
}

void AskRow(const ProbeRow& row) {
  if (row.condition != ProbeCondition::None || row.call == nullptr) return;
  g_ReadDevicePath.clear();
  if (row.call(ReaderCall{READER_DETECT, 0, 0}) != 1) return;
  // An own-form reader is called once, as READER_OPEN, and stores its records itself.
  if (row.form == RequestForm::Own) {
    row.call(ReaderCall{READER_OPEN, 0, 0});
    return;
  }
  const bool longForm = row.form == RequestForm::Long;
  if (row.info) {
    g_ReadInstrumentInfo[0] = '\0';
    row.call(ReaderCall{READER_INFO, 0, 0});
    if (longForm) g_FileDevicePath = g_ReadDevicePath;
  }
  const int opened = row.call(ReaderCall{READER_OPEN, 0, 0});
  if (opened <= 0) return;
  if ((longForm && !row.info) || row.takesDevicePath) g_FileDevicePath = g_ReadDevicePath;

  // The positions of records 1 .. n, and of n + 1 for the readers that store where the last ends.
  g_RecordCount = std::min(opened, std::min(row.cap, kNoRecordCap));
  for (int r = 1; r <= g_RecordCount + 1; ++r) g_RecordPositions.Set(r, g_ScanRecordPositions.Get(r));
  ReaderCall first;
  if (!FirstReadOf(row, first)) return;
  platform::WinSrand(1);  // as every read for display
  g_CurrentRecord = first.record;
  if (row.call(first) > 0 && row.install == Install::Accept) AcceptReadResult(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScriptedHost host;
  host.SetUnexpectedHandler([](const std::string&) {});  // every question takes its default answer
  host.ClearRecords();
  platform::SetHost(&host);
  const std::string path = WriteReaderFuzzInput(data, size, ".dat");
  if (path.empty()) return 0;

  ResetLoaderStores();
  ResetReaderFileState();
  g_QuietLoad = 1;
  g_ProgressDialog = nullptr;
  CopyBounded(g_CurrentFilePath, path);
  for (const ProbeRow& row : BuiltProbeRows()) AskRow(row);
  return 0;
}
