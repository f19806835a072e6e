// The ORTEC CHN writer: the read result as a 32-byte header, 32-bit counts and a 512-byte trailer.
#pragma once

#include <cstddef>
#include <string>

// The longest description the file holds, in bytes.
inline constexpr size_t kChnDescriptionLength = 63;

// `remark` without the "Description: " label under which the ORTEC readers show a description:
// the file holds the text alone, so a file saved again does not grow the label.
std::string WithoutDescriptionLabel(std::string remark);
// The same for a description of the loaded file, in every layout: the label is taken off only
// where the program put it, an ORTEC reader (the file's device path starts "ORTEC/") or the
// conversion of another file ("Description:  " and its text, two blanks after the colon), so a
// title of another file that begins with those words stays whole.
std::string WithoutOrtecLabel(std::string description);

// The instrument line `line` as the file's detector description holds it: without the label the
// program's CHN reader shows that description under ("Info: text;"), so a file saved again does
// not grow the label, cut at a character within the field's 63 bytes.
std::string ChnInstrumentText(std::string line);
// What a save names for the instrument line the open file shows: the characters the field cut
// off; nothing where the whole line fits.
std::string ChnInstrumentNotKept();

// True when the read result's live or real time is beyond what the file's 32-bit count of 20 ms
// ticks holds (42,949,672.94 s), which the file then holds instead; what a save names for it.
bool ChnCutsTimes();
inline constexpr const char* kChnTimesNotKept = "live and real times above 42949672.94 s (written as 42949672.94 s)";

// What a save names for a start year of the read result outside 1900 to 2099, which the file's
// two digits and century byte cannot hold (the year is written in the century nearer to it);
// empty for a year they hold.
std::string ChnYearNotKept();

// Sets g_LastErrorText to the system's text of error `code`.
void FormatSystemErrorText(int code);

// The CHN file's bytes from the read result.  Like the save, it changes the read result: times
// below 0.031 s become 0, the channel count is capped at 32768 and the remark is cut at 63 bytes
// after `WithoutDescriptionLabel`.
std::string BuildChnFile();

// Writes the read result as a CHN file at `path` (replacing it).  1 when written; 0 when the file
// could not be written, with the reason in g_LastErrorText and the old file as it was.  No retry.
int WriteChnFile(std::string path);
