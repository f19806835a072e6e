// The library file: the displayed spectrum as an SPE record whose second line is the library
// marker and a description, kept in the library folder as a reference spectrum.
#pragma once

#include <string>

// The description as the marker line carries it: a text that holds the marker loses its first
// 22 characters, then one leading ':', then blanks at both ends.
std::string LibraryDescription(std::string entered);

// The displayed spectrum as a library file's text (lines ending CR LF); the peak labels go with it,
// strongest first, when the analyst placed some and they are shown.  The formatted date is kept
// as the read result's start date.
std::string FormatLibraryFile(const std::string& description);

// Writes FormatLibraryFile into `path` through a staged copy; false with errno on failure, the
// file then as it was.
bool WriteLibraryFile(const std::string& path, const std::string& description);

// Runs the description dialog (writers/WritersUpcalls.h): given the default text, true when
// accepted, the text then as entered.
bool AskLibraryDescription(std::string& text);
