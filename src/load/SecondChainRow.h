// What the second spectrum needs of one reader: its row of the second spectrum's own probe chain
// (how a claimed file is opened and how its count is judged) and its code row (how a record is
// read and copied into the second spectrum).  Each built reader describes itself in its entry file
// beside its primary `ProbeRow`, as `constinit const SecondChainRow k<Format>Second`; the ordered
// list of second/SecondChainRows.cpp names the entries.
//
// Requests carry the second spectrum's file (g_SecondReadPath) and device path
// (g_SecondDevicePath), never the primary's, so a second load leaves the displayed file alone.
#pragma once

#include <cstdint>

#include "load/SpectrumReader.h"
#include "stores/SecondStores.h"

// One call of a reader on the second spectrum's file.
using SecondBinding = int (*)(int mode, int record, int64_t position);

template <auto Reader>
int SecondShortForm(int mode, int record, int64_t position) {
  return (g_SpectrumReader.*Reader)(ShortReaderRequest{mode, record, g_SecondReadPath, position});
}
template <auto Reader>
int SecondTextBufferForm(int mode, int record, int64_t) {
  return (g_SpectrumReader.*Reader)(TextBufferReaderRequest{mode, record, g_SecondReadPath, nullptr});
}
template <auto Reader>
int SecondLongForm(int mode, int record, int64_t position) {
  return (g_SpectrumReader.*Reader)(ReaderRequest{mode, record, g_SecondReadPath, position, g_SecondDevicePath});
}

// How a claimed file is opened: not at all (the claim alone hands the file on), READER_OPEN,
// READER_OPEN_SECOND, or READER_INFO first (its device path kept) and then READER_OPEN_SECOND.
enum class SecondOpen { None, Open, OpenSecond, InfoThenSecond };
// A count of 0: the load is refused, or the next row is asked.
enum class SecondCountZero { Refuse, Next };
// A count below 0: taken as 0; refused; the read-error warning; the type-mismatch warning; or
// handed on as an unsupported kind (code 99, record 1).
enum class SecondNegative { AsZero, Refuse, ReadError, Mismatch, Unsupported };
// The device path after the open: left empty, or the read result's.
enum class SecondDevice { Kept, Result };
// What a claim means besides the table columns.
enum class SecondClaim {
  Load,        // open as the columns say
  PortalMark,  // only marks the file as a portal file; the next row is asked
  Neutron,     // a neutron kind the second spectrum refuses (message by the reader's name)
};

// How a record read lands in the second spectrum.
enum class SecondCopy {
  None,       // the code is not read (refused as a multi-parameter file)
  Standard,   // the full copy-in with its own calibration rules (guarded)
  Capped,     // channel cap, read calibration, no table or pairs (guarded)
  Plain,      // no cap beyond the store, any result copied (unguarded)
  Quadratic,  // as Plain, the offset, gain and x^2 terms only
};

// The code row: the reader mode of a record read, the copy-in and its extras.
struct SecondCodeRow {
  int mode = READER_READ_SECOND;  // READER_READ or READER_READ_SECOND
  SecondCopy copy = SecondCopy::None;
  bool guarded = false;           // Plain/Quadratic: copy only when the read returned more than 0
  int cap = 32900;                // Capped (and capped Quadratic): the channel cap
  bool capped = false;            // Quadratic: also capped
  bool marksPrimary = false;      // a missing calibration marks g_SecondUsesPrimaryCalibration
  bool energyTable = false;       // the read energy table is taken
  bool pairs = false;             // the read deviation pairs are taken
  bool peakLabels = false;        // the read peak labels are taken (at most 500)
  bool libraryMark = false;       // "Vantorel Library File:" remarks mark a library spectrum
  bool deviceFromResult = false;  // each read takes the read result's device path
  bool allDetectors = false;      // the read sums gamma and neutron detectors 1 and 2, whatever is selected
  double timeFloor = 0.0;         // live and real times below it are taken as not given (0)
};

inline constexpr int kSecondRecordCap = 99999;
inline constexpr int kNoSecondCap = 0;

struct SecondChainRow {
  int number = 0;           // place in the second chain (1 .. 71)
  const char* reader = "";  // the reader's name, as in its primary row
  SecondBinding call = nullptr;  // null: no reader to call, and the row claims nothing
  SecondClaim claim = SecondClaim::Load;
  SecondOpen open = SecondOpen::OpenSecond;
  SecondCountZero zero = SecondCountZero::Refuse;
  SecondNegative negative = SecondNegative::AsZero;
  SecondDevice device = SecondDevice::Result;
  int cap = kNoSecondCap;
  int code = 0;
  int fixedRecordCount = 0;  // rows without an open: the record count they hand on
  // The starts the open keeps are byte offsets in the file, so a file cut short before one since
  // can be told before the read (other readers keep starts of their own kind, or none).
  bool startsInFile = false;
  SecondCodeRow read{};
};

