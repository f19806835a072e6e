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
#include "stores/ReadResultStores.h"

// ---- Dialect flags (1 when set) -----------------------------------------------------------------
// g_DialectSaicRpm8, g_DialectIcx, g_DialectFlir and g_DialectMicroDetective2 are read by the
// loader too (stores/ReadResultStores.h declares them).

// The namespace strings by which two makers' files are known, as they appear in the upper-cased
// tag: the Nucsafe namespace domain (11 characters) and the Thermo ICD1 namespace (22 characters,
// ending "/ICD1").  Placeholders of the right length until the makers' published strings are
// put here; the test fixtures take them from these constants.
inline constexpr const char* kNucsafeNamespaceDomain = "NUCSAFE-NS1";
inline constexpr const char* kThermoIcd1Namespace = "THERMO-NS.EXAMPLE/ICD1";

// ---- File-level values, per slot (element 1 primary, element 2 second spectrum) ---------------------

// The flags as they stand now.
N42DialectSet CurrentN42Dialects();

// ---- The modes (each runs inside the reader's frame; readers/n42/N42v2006*.cpp) ------------------

int N42v2006Detect(SpectrumReader& reader, ReaderFrame& frame);
int N42v2006Info(SpectrumReader& reader, ReaderFrame& frame);
int N42v2006Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request);
// The record reads run on the file the reader kit keeps open between them (RunRecordReaderCall).
int N42v2006Read(SpectrumReader& reader, platform::File& file, const ReaderRequest& request);

// The device path READER_INFO derives from the upper-cased instrument text.
std::string N42v2006DevicePath(const std::string& upperInstrumentText);

// The claim step the N42 readers share after the install: an RPM8 file's instrument ID, when a
// read found one, is appended to the instrument text with " + ".
struct ClaimContext;
void AppendFileInstrumentId(ClaimContext& claim);
