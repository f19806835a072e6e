#include "peaks/FoundPeaks.h"

int g_FoundPeakCount = 0;
