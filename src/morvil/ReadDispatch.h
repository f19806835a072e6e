// The reading dispatch: picks the library's reader for a file by signature, contents and
// extension, and runs the candidates in a fixed order until one succeeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morvil/Spectrum.h"

namespace morvil {

// What the dispatch knows of a file before any reader runs.
struct FileProbe {
  std::string bytes;        // the whole file
  int16_t w0 = 0, w1 = 0, w24 = 0, w82 = 0;
  uint32_t d0 = 0;
  std::string extension;    // upper case, with its dot
  std::string probeText;    // the printable, tab and line-end bytes of the first 4096
  int lineFeeds = 0, carriageReturns = 0;
  bool text = false;
  // 1-based position of `sub` in the probe text, 0 when absent.
  int Pos(const char* sub) const;
};

FileProbe ProbeFile(std::string bytes, const std::string& path);

using ReaderFunction = void (*)(TSpectrum&);
using ProbeTest = bool (*)(const FileProbe&);

struct ReaderRow {
  const char* name;
  ProbeTest test;
  ReaderFunction reader;  // nullptr while the format's reader is not built: the row is skipped
  // The reader gives the same spectrum, the whole file's, whichever record is asked for.
  bool wholeFile = false;
};

// The dispatch's data, walked in order: signatures, then extension fallbacks, then last tries.
struct DispatchTables {
  std::vector<ReaderRow> signatures;
  std::vector<ReaderRow> fallbacks;
  std::vector<ReaderRow> lastTries;
};

const DispatchTables& BuiltInTables();

// Reads the record `s.RecordNumber` of `s.InputPath` into `s`; success is ReadOk.  The row whose
// reader read it is returned (nullptr when none did, or the CNF reader, which has no row).
void ReadAnySpectrumFile(TSpectrum& s);
// A `likely` row (the one that read the file's previous record) is tried before the others; with
// `onlyLikely` it is the only one tried (a later record of a file is its first record's reader's).
const ReaderRow* ReadAnySpectrumFile(TSpectrum& s, const DispatchTables& tables, const ReaderRow* likely = nullptr,
                                     bool onlyLikely = false);
// ReadAnySpectrumFile with the tables in use (the built-in ones unless a test put others).
const ReaderRow* ReadRecordOfAnyFile(TSpectrum& s, const ReaderRow* likely = nullptr, bool onlyLikely = false);

// The four counts the CNF reader leaves near the top of a 4096-channel spectrum it converted,
// the window of first channels where they may start, and the pair it exchanges.
inline constexpr int kProvenanceWindowFirst = 4080;
inline constexpr int kProvenanceWindowLength = 8;
inline constexpr float kProvenancePattern[4] = {7.0f, 3.0f, 5.0f, 7.0f};
// The message of the diagnostic check, or "" when the pattern is not there.
std::string ProvenanceCheck(const TSpectrum& s);

}  // namespace morvil
