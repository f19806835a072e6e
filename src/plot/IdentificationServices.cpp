/*
 * Forwards efficiency queries through one replaceable function pointer and answers 0.0 while it is
 * null.
 */
#include "plot/IdentificationServices.h"

namespace {
double (*efficiencySource)(double) = nullptr;
}  // namespace

double DetectorEfficiency(double energy) { return efficiencySource ? efficiencySource(energy) : 0.0; }

void SetDetectorEfficiencySource(double (*source)(double)) { efficiencySource = source; }
