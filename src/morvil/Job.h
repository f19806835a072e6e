// One conversion job: the request in the job file "MorvilDll.ini" of the work folder, the read
// of one record (or every record), the write, and the answers in the section "Morvil".
#pragma once

#include <string>

namespace morvil {

inline constexpr const char* kJobFileName = "MorvilDll.ini";
inline constexpr const char* kAnswerSection = "Morvil";

// Records `path` (ending in a separator) as the folder the next jobs work in, as SetSpecialPath
// does: 1 when it exists and is a private folder of this user's, else 0.  A job with a folder that
// exists but is not private is refused, and answers why.
int SetSpecialWorkFolder(const std::string& path);
// `section` is the request section, "ReadAnyWriteSpe" or "ReadAnyWriteAny".
void RunConversionJob(const std::string& section);
// The format caption a "SaveAsFileType" key selects; "" when the key is none of them.
std::string CaptionForTypeKey(const std::string& key);

}  // namespace morvil
