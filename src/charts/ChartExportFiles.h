// What every file the chart writes shares: the dialogs' starting folders, the refusal to write
// over the file the chart shows (under whatever spelling), and the staged write that replaces
// its target only once every byte is in.
#pragma once

#include <string>
#include <string_view>

// The folder of a remembered path with its last separator ('/' or '\\'), or "" when the path has
// none after its first character.
std::string RememberedFolder(const std::string& path);
// True when both name one file on disk: the same file identity, or, when either cannot be
// examined, the same canonical path.
bool SameFileOnDisk(const std::string& a, const std::string& b);
// True when `target` is the loaded file or the chart's file.
bool TargetsLoadedFile(const std::string& target);
// Writes `bytes` to a staged copy that replaces `target` on success; false with `error` (errno)
// and the target untouched otherwise.
bool WriteStagedFile(const std::string& target, std::string_view bytes, int& error);
// Up to `limit` bytes of the file's start; false with `error` when it cannot be read.
bool ReadFileStart(const std::string& path, size_t limit, std::string& out, int& error);
