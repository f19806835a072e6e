// The general reader of N42 instrument data files of the 2006 form (SpectrumReader::ReadN42v2006)
// and the state it keeps between calls: the makers' dialect flags that READER_INFO sets, and the
// file-level values READER_OPEN gathers for the record reads.
//
// The file-level values exist once per slot: slot 1 belongs to the primary file (READER_OPEN,
// READER_READ, READER_READ_FOR_SUM), slot 2 to the second-spectrum file (READER_OPEN_SECOND,
// READER_READ_SECOND), so opening a second spectrum never changes what the primary file's records
// read.  Each open also keeps the dialect flags it ran with in its slot; the reads of that slot go
// by those, not by whatever the last READER_INFO left in the flags.
#pragma once

#include <string>

#include "load/SpectrumReader.h"

// ---- Dialect flags (1 when set) -----------------------------------------------------------------
// g_DialectSaicRpm8, g_DialectIcx, g_DialectFlir and g_DialectMicroDetective2 are read by the
// loader too (load/LaterServices.h declares them for it).

extern int g_DialectTotemPlus;
extern int g_DialectIcx;  // re-derived by every record read from the record's manufacturer
extern int g_DialectFlir;
extern int g_DialectMicroDetective2;
extern int g_DialectIcd1Hprds;
extern int g_DialectSaicRpm8;
extern int g_DialectNucsafePredator;
extern int g_DialectMirionSpirIdent;
extern int g_DialectRsiSpectrometer;
extern int g_DialectCanberra;
extern int g_DialectThermoIcd1;

// The namespace strings by which two makers' files are known, as they appear in the upper-cased
// tag: the Nucsafe namespace domain (11 characters) and the Thermo ICD1 namespace (22 characters,
// ending "/ICD1").  Placeholders of the right length until the makers' published strings are
// put here; the test fixtures take them from these constants.
inline constexpr const char* kNucsafeNamespaceDomain = "NUCSAFE-NS1";
inline constexpr const char* kThermoIcd1Namespace = "THERMO-NS.EXAMPLE/ICD1";

// ---- File-level values, per slot (element 1 primary, element 2 second spectrum) ---------------------

inline constexpr int kN42Slots = 3;
inline constexpr int kN42CalibEntries = 4;  // identified calibrations kept per slot

enum N42CalibForm : int { kN42Polynomial = 0, kN42FullRangeFraction = 1, kN42LowerEdge = 2 };

struct N42CalibEntry {
  std::string id;  // upper case
  int form = kN42Polynomial;
  double coeffs[5] = {};  // memory order x^4, x^3, x^2, gain, offset
};
// Entries 1 .. count; entry 0 repeats entry 1.
struct N42CalibTable {
  int count = 0;
  N42CalibEntry entries[kN42CalibEntries + 1];
};
struct N42DefaultCalib {
  double offset = 0.0;
  double gain = 0.0;
  double x2 = 0.0;
};
// The dialect flags an open ran with.
struct N42DialectSet {
  int totemPlus = 0, icx = 0, flir = 0, microDetective2 = 0, icd1Hprds = 0, saicRpm8 = 0, nucsafePredator = 0,
      mirionSpirIdent = 0, rsiSpectrometer = 0, canberra = 0, thermoIcd1 = 0;
};

extern N42CalibTable g_N42CalibTable[kN42Slots];
extern N42DefaultCalib g_N42DefaultCalib[kN42Slots];
// Date and time parts of the first start time of the file.
extern std::string g_N42StartDateText[kN42Slots];
extern std::string g_N42StartTimeText[kN42Slots];
// The last calibration Coefficients element of the file and the last Equation model's form.
extern double g_N42FileCalib[kN42Slots][5];
extern int g_N42FileCalibForm[kN42Slots];
// Neutron counts and their counting time from a file-level CountDoseData element; -1 = none.
extern double g_N42FileNeutronCounts[kN42Slots];
extern double g_N42FileNeutronTime[kN42Slots];
extern N42DialectSet g_N42SlotDialects[kN42Slots];

// The flags as they stand now.
N42DialectSet CurrentN42Dialects();

// ---- The modes (each runs inside the reader's frame; readers/n42/N42v2006*.cpp) ------------------

int N42v2006Detect(SpectrumReader& reader, ReaderFrame& frame);
int N42v2006Info(SpectrumReader& reader, ReaderFrame& frame);
int N42v2006Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
// The record reads take the file open, as N42v2006RecordFile gives it.
int N42v2006Read(SpectrumReader& reader, platform::File& file, const ReaderRequest& request);
// The file the record reads of `path` go through, kept open from one read to the next; nullptr
// when it cannot be opened.
platform::File* N42v2006RecordFile(const std::string& path);

// The device path READER_INFO derives from the upper-cased instrument text.
std::string N42v2006DevicePath(const std::string& upperInstrumentText);

// The reader's entry for the loader (N42v2006Entry.cpp): row 40 of the probe chain.
struct ProbeRow;
extern const ProbeRow kN42v2006Entry;
