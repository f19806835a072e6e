// Services of the identification capability that the plot's drawing calls, declared here because
// the plot library sits below it.  The identification capability fills them when it is built.
#pragma once

// Full-energy efficiency at `energy` keV of the current detector with its shielding.
//
// Until the identification capability is built (with its detector models) it is 0, so the
// identification overlay draws no line shapes.
double DetectorEfficiency(double energy);
