#include "peaks/FoundPeaks.h"

