// The loader's stores: the read result that every format reader fills for one record, the
// file-level fields of a reader's opening, the summing slots, the record positions, the record-slot
// tables, the displayed spectrum, the per-sample time series, and the state the record installers
// leave for the plot, the detector-class step and the writers.
//
// One reader call fills the read result (the g_Read... fields together: "g_ReadResult"); the
// installers of load/RecordInstall.h copy it into the displayed spectrum and record slot 1.  The
// next reader call overwrites it, so callers take it over at once.
//
// Index conventions every reader and writer keeps:
// - g_ReadCounts and g_PrimaryCounts are 1-based by channel: channel c (from 0) is element c + 1;
//   g_LoadedCounts and the summing slots' channels are 0-based (slots start 2 elements in);
// - record positions and per-sample series are 1-based: element r belongs to record or sample r,
//   and element 0 of a series is a copy of sample 1;
// - detector tables are 1-based: element d belongs to detector d;
// - five calibration coefficients in one array are in the memory order x^4, x^3, x^2, gain,
//   offset; the record-slot tables keep one named array per coefficient instead.
//
// Capacities are limits: the large tables (BoundedTable) take memory as they are written.  Every
// index that comes from a file or a caller is checked against the capacity before a write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BoundedTable.h"
// The displayed spectrum's counts, channel count and loaded flag, the record count and the system
// type are declared below the loader (with the calibration and the plot, which read them).
#include "stores/ChartStores.h"
#include "stores/ReadResultStores.h"

// Copies at most N - 1 bytes of `text` into a fixed text field and ends it.
template <size_t N>
void CopyBounded(char (&field)[N], std::string_view text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data
  field[n] = '\0';
}

// ---- Capacities ---------------------------------------------------------------------------------

inline constexpr int kMaxDisplayedChannels = 32768;    // channels the installers keep

inline constexpr int kMaxRecordCount = 99999;  // what the loader keeps of most readers' counts

inline constexpr int kSumSlotTwoStart = 9000;

// ---- The read result: single-record fields (ResetReadResult clears them) ------------------------

// ---- The read result: tables ResetReadResult leaves alone -----------------------------------------

// ---- File-level fields of READER_INFO and READER_OPEN ------------------------------------------------

// ---- Summing slots --------------------------------------------------------------------------------

// ---- The primary file -----------------------------------------------------------------------------

// ---- Record-slot tables ------------------------------------------------------------------------------

// Slot s's calibration from five coefficients in memory order x^4, x^3, x^2, gain, offset.
void SetRecordCalibration(int slot, const double coeffs[5]);

// ---- The displayed spectrum ------------------------------------------------------------------------
// g_PrimaryCounts (channel c at element c + 1), g_PrimaryChannelCount and g_SpectrumLoaded are
// declared with the plot and the calibration code.

// g_SpectrumLoaded for `channels` shown from record slot `slot`: more than 2 channels, and not the
// cleared display (1005 empty channels shown with no record).  A record of 1005 channels is a
// spectrum like any other: taking it for the cleared display left a file of that many channels
// open but refused by every command, with no word.
inline constexpr int kClearedDisplayChannels = 1005;
inline int SpectrumLoadedFor(int slot, int channels) {
  return channels > 2 && !(slot == 0 && channels == kClearedDisplayChannels) ? 1 : 0;
}

// ---- What the installers leave for the rest of the program ----------------------------------------

// ---- Per-sample time series ----------------------------------------------------------------------

inline constexpr int kNeutronSeriesDetectors = 22;
// The last sample every series of detectors 1-4 holds, and every series of all detectors.
inline constexpr int kMaxSeriesSamples = kLongValueElements - 1;
inline constexpr int kMaxSamplesAllDetectors = kShortSeriesElements - 1;

// ---- Operations ---------------------------------------------------------------------------------

// Clears the single-record fields of the read result before a reader fills it.  Counts beyond
// element 3 are left as they were: a reader writes every channel it reports.
void ResetReadResult();

// Keeps the zone of a start time whole in g_ReadStartZone, beside the start date and time texts the
// read has just handed over (which may cut or mark it): `clock` is the whole time text; the zone is
// what follows the clock from its first "Z", "+" or "-" on (empty when there is none).  Only a
// primary read calls it.
void KeepStartZone(std::string_view clock);
// Clears the per-sample series before a reader of a sampled format fills them.
void ClearRecordTables();
// Makes element 0 of every value and time series the copy of sample 1, once a scan filled it.
void CopyFirstRecordToSlotZero();

// ---- Damage a reader found ---------------------------------------------------------------------
//
// What a reader could tell was damaged in the file it read (a cut, a record without data, a value
// that is no number), one sentence each.  The values it did read stay as read; the loader shows each
// note as a Messages line once the record is shown, so that a damaged file never passes for a whole
// one.  The notes belong to the file opened, or to the record stepped to: each opening and each
// record step starts with none.  At most kKeptReadDamageNotes notes are kept, each once; a further
// one adds kMoreReadDamageNote in its place, and nothing after that.
inline constexpr size_t kKeptReadDamageNotes = 20;
inline constexpr std::string_view kMoreReadDamageNote = "The file holds more damage than these lines name.";
void NoteReadDamage(std::string note);
const std::vector<std::string>& ReadDamageNotes();
void ClearReadDamageNotes();
// Posts each note as a warning line of the Messages pane ("WARNING> <note>") and forgets them.
void PostReadDamageNotes();

// ---- Bounded writers of the read result ---------------------------------------------------------
//
// Readers write the counts and the channel count through these.  Each keeps within the store's
// capacity: what does not fit is left out and the cut is noted in g_ReadStatusCode
// (kReadTruncated), which the probe chain turns into the program's "File size exceeded Vantorel
// memory. Data will be truncated." after any reader's open.  A reader that bounds its tables
// itself notes its own cut with NoteReadTruncated.
inline constexpr int kReadTruncated = 234;
void NoteReadTruncated();
// Channel `channel` (from 0) of the read counts; false for a negative channel, and false with the
// cut noted for one beyond kReadChannelCapacity.
bool SetReadChannel(int channel, double value);
// The channel count of the read, kept within 0 .. kReadChannelCapacity (a larger one is cut and
// noted); returns what was stored.
int SetReadChannelCount(int count);
