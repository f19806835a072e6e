// The three ways a record that was read becomes the displayed spectrum: what a built-in reader
// left in the read result, a plug-in kit record, and a record of the multi-record instrument
// module.  Each copies the record into the displayed spectrum and record slot 1 (or the given
// slot), the file's calibration copies, and the flags the plot, the detector-class step and the
// writers read.  None refuses a record: missing times, dates and descriptions get their
// placeholders, and channel counts above 32,768 are cut.  The caller redraws the plot.
//
// Each installer remembers the channel count and gain of its previous install; a record whose
// count or gain differs empties the ROI table (unless the batch engine keeps ROIs) and the peak
// labels.
#pragma once

#include "load/ReaderTextHelpers.h"

#include "load/QSR_Records.h"
#include "load/SpectrumReader.h"
#include "load/SpectrumRecord.h"

// Installs the read result into record slot `slot` (callers pass 1; above 499 is taken as 499).
void AcceptReadResult(int slot);

// Installs a record a reader summed itself into record slot 1 and the displayed spectrum: its
// channels (above 32,768 cut), calibration when it gives one, times (both marked present), date and
// time (14 characters each), description, and neutron values with their display flags.
void InstallSummedReadRecord(const SummedRecordInstall& record);

// Adjusts a plug-in record before its install: captions and descriptions of the ORTEC formats,
// a default calibration for one detector family.  Chosen by g_FileDevicePath.
void DescribeQsrRecord(QSR_Record_Data& record);
// The label an ORTEC record's description is shown under ("Description: Shielded source").
inline constexpr const char* kOrtecDescriptionLabel = "Description: ";
void InstallQsrRecord(const QSR_Record_Data& record);

// Names the instrument kind of a module record and gives it its default calibration.
void DescribeModuleRecord(SpectrumRecord& record);
// Installs a module record; a count above 32,768 is cut after the message "Number of channels
// exceeds 32k.\nData will be truncated to 32k.".
void InstallModuleRecord(SpectrumRecord& record);

// A peak-label position from a file as the displayed spectrum can hold it: within 0 .. `channels`
// (NaN at 0), so that no later step meets a channel beyond any spectrum.
double LabelChannelWithin(double position, int channels);

// Forgets what the installers remember of their previous install (for a fresh state between
// fuzz inputs and tests).
void ResetInstallMemories();

// Values of a file that are not numbers ("nan", "inf", or beyond the largest double) make its record
// malformed, and so does a count or calibration term beyond kLargestFileValue
// (load/ReaderTextHelpers.h).  The installers above note a calibration with such a term (they
// install the record without it); NonFiniteRecordField then says which field of slot 1 is not a
// readable number (its channel counts, their sum, or its energy calibration, also one whose energy
// at the last channel overflows) in a clause for the message, or returns nullptr.
// ClearNonFiniteNote forgets the note before a new load.
const char* NonFiniteRecordField();
void ClearNonFiniteNote();
// The one box's text that refuses such a record, whether the file is opened or stepped through:
// "The file "<name>" is malformed: <field>.\n\nThe record is refused." (caption "File Read Error").
std::string MalformedRecordText(const std::string& fileName, const char* field);
