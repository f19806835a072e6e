// Scripted readers for the probe chain.  Each of a few reader slots answers the chain's calls as
// its script says, applies the script's side effects to the stores, and notes every call; a
// test builds rows over the slots and installs them with ProbeRowsScope.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "load/ProbeChain.h"
#include "load/ReadResult.h"

struct ReaderScript {
  int detect = 0;  // the READER_DETECT answer
  int open = 1;    // the READER_OPEN answer
  int read = 1;    // the READER_READ answer
  std::string info = "Scripted instrument";
  std::string devicePath;
  // Runs on every call after the script's own effects (the stores a real reader would fill).
  std::function<void(const ReaderCall&)> effect;
  std::vector<ReaderCall> calls;

  int Count(int mode) const {
    int n = 0;
    for (const ReaderCall& c : calls) n += c.mode == mode ? 1 : 0;
    return n;
  }
};

inline constexpr int kScriptSlots = 6;
inline ReaderScript g_Scripts[kScriptSlots];
// The loaded-by flag of each slot.
inline int g_ScriptLoadedBy[kScriptSlots];

// A 16-channel record of 5 counts per channel at 3 keV per channel, 100 s live.
inline void FillScriptedRecord(int record) {
  ResetReadResult();
  g_ReadChannelCount = 16;
  for (int c = 1; c <= 16; ++c) g_ReadCounts[c] = 5.0 + record;
  g_ReadCalibCoeffs[3] = 3.0;
  g_ReadCalibForm = 3;
  g_ReadLiveTime = 100.0;
  g_ReadRealTime = 110.0;
}

template <int Slot>
int ScriptedReader(const ReaderCall& call) {
  ReaderScript& s = g_Scripts[Slot];
  s.calls.push_back(call);
  int answer = 0;
  switch (call.mode) {
    case READER_DETECT: answer = s.detect; break;
    case READER_INFO:
      CopyBounded(g_ReadInstrumentInfo, s.info);
      answer = 1;
      break;
    case READER_OPEN:
      CopyBounded(g_ReadInstrumentInfo, s.info);
      g_ReadDevicePath = s.devicePath;
      for (int r = 1; r <= s.open + 1 && r < kRecordPositionElements; ++r) g_ScanRecordPositions.Set(r, 1000 * r);
      answer = s.open;
      break;
    case READER_READ:
      if (s.read > 0) FillScriptedRecord(call.record);
      answer = s.read;
      break;
    default: break;
  }
  if (s.effect) s.effect(call);
  return answer;
}

inline constexpr ReaderBinding kScriptedReaders[kScriptSlots] = {ScriptedReader<0>, ScriptedReader<1>,
                                                                 ScriptedReader<2>, ScriptedReader<3>,
                                                                 ScriptedReader<4>, ScriptedReader<5>};

// A row of the common form over slot `slot`, numbered `number`.
inline ProbeRow ScriptedRow(int slot, int number) {
  ProbeRow row;
  row.number = number;
  row.reader = "scripted";
  row.call = kScriptedReaders[slot];
  row.loadedBy = &g_ScriptLoadedBy[slot];
  return row;
}

inline void ResetScripts() {
  for (ReaderScript& s : g_Scripts) s = ReaderScript{};
  for (int& flag : g_ScriptLoadedBy) flag = 0;
}

// Installs `rows` as the chain for one scope.
class ProbeRowsScope {
 public:
  explicit ProbeRowsScope(std::span<const ProbeRow> rows) : previous_(SetProbeRows(rows)) {}
  ~ProbeRowsScope() { SetProbeRows(previous_); }
  ProbeRowsScope(const ProbeRowsScope&) = delete;
  ProbeRowsScope& operator=(const ProbeRowsScope&) = delete;

 private:
  std::span<const ProbeRow> previous_;
};
