// The second spectrum's probe chain: finds the reader of the file in g_SecondReadPath, its record
// count, positions and device path, and the reader code by which every record is read later.
#pragma once

#include <span>
#include <string_view>

#include "load/SecondChainRow.h"

// The ordered rows (second/SecondChainRows.cpp).
std::span<const SecondChainRow> SecondChainOrder();
// The rows the chain and the record loader use: SecondChainOrder(), or rows a test installs
// (an empty span puts the built order back).
std::span<const SecondChainRow> ActiveSecondChain();
void SetSecondChainRows(std::span<const SecondChainRow> rows);
// The built row of a reader code, or of a reader name; null when there is none.
const SecondChainRow* SecondRowForCode(int code);
const SecondChainRow* SecondRowForReader(std::string_view reader);

enum class SecondChainEnd {
  HandOff,  // g_SecondFileKind, g_SecondRecordCount and the positions are set
  Refused,  // the failure path: "Problem finding spectra in file." and a clear
  Ended,    // a row showed its own message; the caller clears without another message
};
SecondChainEnd RunSecondChain();
