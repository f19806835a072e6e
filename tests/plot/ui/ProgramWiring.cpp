// The plot's window tests build the main window: they run with the program's start-up wiring.
#include "support/ProgramWiring.h"
