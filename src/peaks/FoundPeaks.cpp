#include "peaks/FoundPeaks.h"

// g_FoundPeaks and g_FoundPeakCount are defined with their declaration (plot/LaterStores.cpp).
