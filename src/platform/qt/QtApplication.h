// Start of the Qt application: the QApplication and what the program expects once it exists.
#pragma once

#include <memory>

class QApplication;

namespace platform::qt {

// Creates the application object and configures it (below).
std::unique_ptr<QApplication> InitApplication(int& argc, char** argv);

// Once the application object exists: numbers are parsed and printed in the "C" locale again
// (creating the application adopts the user's locale), the Windows font names resolve to their
// metric-compatible substitutes, one-line edit boxes show the start of a text the program sets,
// and the application is named.  Safe to call more than once.
void ConfigureApplication();

}  // namespace platform::qt
