#include "nuclides/DecayData.h"

// A stream object with behaviour rather than plain data, so it lives with its code and not in
// the stores; its destructor closes the file at exit.
platform::File g_DecayDataStream;
