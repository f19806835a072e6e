// The work folder and the per-job settings of the library.
#pragma once

#include <string>

namespace morvil {

// Holds the work folder (HoldWorkFolder): the program's folder when it is a private folder
// (IsPrivateFolder) and writable; otherwise a private folder in the user's cache ($XDG_CACHE_HOME or
// ~/.cache, then "/Temp/Morvil/"), created 0700 and refused when it is not private.  False, with the
// refusal shown to the user, when no folder may be used: the job then stops.
bool ChooseWorkFolder();
// Opens `folder` (a trailing '/' or '\\' allowed) by the rule of platform::OpenPrivateFolder: the
// folder this user's, written by no one else and no link, and every folder above it the user's or
// the superuser's and not open to other users' renames.  The descriptor, or -1 with errno
// (EPERM for a refusal, `parentAtFault` then naming the folder above at fault, or empty).
int OpenPrivateFolder(const std::string& folder, std::string& parentAtFault);
// Opens `folder` as OpenPrivateFolder does and keeps it open as the work folder until the next job:
// g_WorkFolder becomes the descriptor's entry in /proc/self/fd, so that every file the job reaches
// in its work folder by name is reached in the folder checked.  False (nothing changed) when refused.
bool HoldWorkFolder(const std::string& folder, std::string& parentAtFault);
// The name of the folder held, with a trailing '/', for messages.
const std::string& WorkFolderName();
// The bounds of g_Limits; the number and date settings are fixed in the run-time helpers.
void SetDefaultSettings();
// Creates or empties `path` and writes the line "foo"; false on any error.
bool CanWriteFile(const std::string& path);
// Why `folder` is not used as a work folder, after OpenPrivateFolder refused it.
std::string FolderRefusal(const std::string& folder, const std::string& parentAtFault);
// Whether `folder` passes OpenPrivateFolder.
bool IsPrivateFolder(const std::string& folder);
// The outside ASP converter is a Windows program: nothing is ever started.
void RunProgramMinimised(const std::string& commandLine);

}  // namespace morvil
