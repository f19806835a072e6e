// The second spectrum's commands: loading any file as the second spectrum, clearing it, stepping
// through its records, and the main window's menu commands that act on it.
#pragma once

#include <span>
#include <string>

// Loads a file as the second spectrum: g_LoadRequestPath with g_LoadMode 1 or a quiet load,
// otherwise the file the analyst picks.
void RunLoadSecondSpectrum();
// Empties the second spectrum, its trace and its panel.
void ClearSecondSpectrumNow();
// Record stepping with wrap-around.
void OnNextSecondRecord();
void OnPreviousSecondRecord();
// Ctrl+B / 32787: only while a primary spectrum is shown.
void OnLoadSecondSpectrumCommand();
// 32797 (undo and redo): clears and marks the store empty.
void OnClearSecondForUndo();
// The library-folder part of a path: up to the separator after "VantorelLib(", "VantorelLib (" or
// "VantorelLib" + separator, any case; empty when the path has none.
std::string LibraryFolderOf(const std::string& path);
// Refuses a file by the last three characters of its name (`ending`, as typed): one of `refused`
// says the kind is not supported for loading `purpose`, "XLS" hints at a CSV export.
bool RefusedByEnding(const std::string& ending, std::span<const char* const> refused, const std::string& purpose);
