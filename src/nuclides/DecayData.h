// The decay-series data file's stream, kept for the program's run.  Nothing reads the file yet:
// the stream starts closed and closes its file, if one was opened, when the program ends.  Its
// path is g_DecayDataPath (stores/IdentStores.h).
#pragma once

#include "platform/Files.h"

extern platform::File g_DecayDataStream;
