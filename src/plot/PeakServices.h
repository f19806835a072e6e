// Services of the peak capability that the plot's drawing calls: the ROI fits (peaks/RoiFit.h)
// and the continuum of a search region (peaks/SpectrumShape.h).
#pragma once

#include "peaks/RoiFit.h"
#include "peaks/SpectrumShape.h"
