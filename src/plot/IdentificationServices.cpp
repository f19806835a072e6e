#include "plot/IdentificationServices.h"

double DetectorEfficiency(double) { return 0.0; }
