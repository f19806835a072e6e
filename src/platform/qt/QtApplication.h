// Start of the Qt application: the QApplication and what the program expects once it exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace platform::qt {

// Creates the application object with the program's name alone and configures it (below).  No
// argument reaches Qt, which would take some as its own options: a file named "-reverse" would not
// be opened, and "-platformpluginpath DIR" among the names a wildcard gives would make Qt load
// plugins from a folder someone else chose.  `arguments` receives the program's name and every
// other argument, in order, each a file name; a first "--" only ends the options and is dropped.
std::unique_ptr<QApplication> InitApplication(int argc, char** argv, std::vector<std::string>& arguments);

// Once the application object exists: numbers are parsed and printed in the "C" locale again
// (creating the application adopts the user's locale), the Windows font names resolve to their
// metric-compatible substitutes, one-line edit boxes show the start of a text the program sets,
// and the application is named.  Safe to call more than once.
void ConfigureApplication();

}  // namespace platform::qt
