// The main window's tests run with the wiring the program installs at start-up.
#include "support/ProgramWiring.h"
