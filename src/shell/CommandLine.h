// Files and folders named on the command line, taken on the first tick: one file is loaded, one
// folder opens the file dialog there, two or more files go to the batch engine.
#pragma once

#include <string>
#include <vector>

// The program's arguments as given (UTF-8, the program itself first).  The main window stores them
// before its first tick.
void SetCommandLineArguments(std::vector<std::string> arguments);
const std::vector<std::string>& CommandLineArguments();

// Takes `arguments` (the program itself first).  Each path is used byte for byte as given.  False
// when the one file named could not be opened: the error was shown and the start-up goes no
// further.
bool OpenCommandLineFiles(const std::vector<std::string>& arguments);
