// Path helpers and the private folders of the program (the Linux stand-in for the Windows
// path functions and GetTempPath).
//
// Every helper that takes a part out of a path accepts both '/' and '\\' as separators,
// because paths written by the Windows program (in INI files, job files, ...) use '\\'.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// "a/b/name.ext" -> "name.ext"; the whole path when it has no separator.
std::string FileNameOf(std::string_view path);
// "a/b/name.ext" -> "a/b/" (with its trailing separator); "" when the path has no separator.
std::string FolderOf(std::string_view path);
// "a/b/name.ext" -> "ext" (without the dot); "" when the file name has no dot.  A dot in a
// folder name is not an extension.  As on Windows (_splitpath), ".profile" has the
// extension "profile" and an empty stem, and "name." has an empty extension.
std::string ExtensionOf(std::string_view path);
// "a/b/name.ext" -> "name"; the file name without its last dot and extension.
std::string StemOf(std::string_view path);
// "a" + "b" -> "a/b"; "a/" + "b" -> "a/b"; "" + "b" -> "b".  Separators at the start of
// `name` are dropped, so the result never has a doubled separator at the join.
std::string JoinPath(std::string_view folder, std::string_view name);

// The loader makes the data folder the working folder while it reads, so a relative path that
// came in from outside (command line, dialogs, drops, saved lists) would name another file there.
// RememberStartFolder records the folder the program was started in (call it first thing in
// main); AbsolutePath resolves a relative path against it (against the working folder when none
// was recorded), dropping leading "./".  An absolute or empty path is returned as it is.
void RememberStartFolder();
std::string AbsolutePath(std::string_view path);

// The system temporary folder: $XDG_CACHE_HOME/Temp/, or ~/.cache/Temp/ when XDG_CACHE_HOME
// is unset, empty or relative (the XDG rule).  The home folder is $HOME, or the password
// database entry when HOME is unset or empty.  The folder is created 0700 (with its missing
// parents) and must pass PreparePrivateFolder.  Returned with a trailing '/'.
// Returns "" when the folder cannot be made or is not private; the overload says why.
std::string TempPath();
std::string TempPath(std::string& error);
// The same; a folder refused is named in `refused` (empty when there is no home to look in), and
// errno says why (EPERM for a folder that is not private, as no system call failed for it).
std::string TempPath(std::string& error, std::string& refused);

// Makes sure `path` is a folder private to this user: creates it 0700 (with missing parents,
// also 0700) when it does not exist, then checks it with IsPrivateFolder.  Refuses (false,
// with a message naming the path in `error`) a symbolic link, something that is not a
// folder, a folder owned by another user, or a folder that other users can write.
// It never changes an existing folder.
bool PreparePrivateFolder(const std::string& path, std::string& error);

// "Nothing is loaded or run from a place another user can write."
// A folder is private when it is a real folder (not a symbolic link) owned by this user
// and not writable by group or others.
bool IsPrivateFolder(const std::string& path, std::string& error);
// A file is private when it is a regular file (not a symbolic link) owned by this user, not
// writable by group or others, and its folder is private too (else another user could
// replace it).
bool IsPrivateFile(const std::string& path, std::string& error);

}  // namespace platform
