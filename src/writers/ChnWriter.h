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
// where an ORTEC reader put it (the file's device path starts "ORTEC/"), so a title of another
// file that begins with those words stays whole.
std::string WithoutOrtecLabel(std::string description);

// True when the read result's live or real time is beyond what the file's 32-bit count of 20 ms
// ticks holds (42,949,672.94 s), which the file then holds instead; what a save names for it.
bool ChnCutsTimes();
inline constexpr const char* kChnTimesNotKept = "live and real times above 42949672.94 s (written as 42949672.94 s)";

// Sets g_LastErrorText to the system's text of error `code`.
void FormatSystemErrorText(int code);

// The CHN file's bytes from the read result.  Like the save, it changes the read result: times
// below 0.031 s become 0, the channel count is capped at 32768 and the remark is cut at 63 bytes
// after `WithoutDescriptionLabel`.
std::string BuildChnFile();

// Writes the read result as a CHN file at `path` (replacing it).  1 when written; 0 when the file
// could not be written, with the reason in g_LastErrorText and the old file as it was.  No retry.
int WriteChnFile(std::string path);
