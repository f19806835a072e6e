// The energy-calibration page lives with its capability.
#pragma once

#include "calibration/ui/CMainTab4Dlg.h"
