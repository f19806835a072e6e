// The probe chain: the format readers asked in a fixed order whether a file is theirs, and the
// claim of the first that says yes (its record count, its first record installed in record slot
// 1, and the state it leaves for record navigation, the charts and the load's completion).
//
// The chain is a table with one row per reader.  Every reader has its loaded-by flag here, set
// by its claim and cleared by every new load; record navigation and the other capabilities find
// the reader of the loaded file by it (and by g_SystemType).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderEntry.h"
#include "load/SpectrumDefaults.h"
#include "load/SpectrumReader.h"
#include "stores/LoadStores.h"

// ---- Loaded-by flags: 1 for the reader that claimed the loaded file ---------------------------------

// ---- What a claim leaves for the rest of the load and for record navigation ------------------------

// ---- The chain -------------------------------------------------------------------------------------
//
// The rows, their claim steps and the entries of the built readers: load/ReaderEntry.h.

enum class ProbeOutcome {
  Claimed,     // a reader claimed and read the file: the completion follows
  NoClaimant,  // no reader took the file: the fallback loaders follow
  Ended,       // the chain ended the load (failure, refusal or a closed question)
};

// Asks the readers in the chain's order and runs the claim of the first that takes the file.
ProbeOutcome RunProbeChain();

// The chain's order (load/ProbeRows.cpp): all 70 rows, built or not.
std::span<const ProbeRow> ProbeOrder();
// The rows of the built readers, in the chain's order (every one has its binding).
std::span<const ProbeRow> BuiltProbeRows();
// The rows the chain asks (the chain's order unless a test installed its own); returns the
// previous ones.  Rows without a binding are passed, keeping only their marks of the order.
std::span<const ProbeRow> ProbeRows();
std::span<const ProbeRow> SetProbeRows(std::span<const ProbeRow> rows);

// The end of a load that the chain stops: the progress window closes, the display goes back to no
// file, g_Busy becomes 0 and a quiet load is marked failed (-1).
void EndLoadWithoutFile();

// The failure message of `message` for the file `fileName`, support address included.
std::string FailureMessageText(FailureMessage message, const std::string& fileName);

// Every loaded-by flag and every switch above back to its state before any file (g_DisplayCleared
// becomes 1, g_SpectrumMultiplier 1).
void ResetReaderFileState();
// The per-file flags ResetReaderFileState puts back to 0 (the loaded-by flags among them).
std::span<int* const> PerFileFlags();
