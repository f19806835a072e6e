// Services of the identification capability that the plot's drawing calls, declared here because
// the plot library sits below it.  The shell installs the identification's functions at start-up.
#pragma once

// Full-energy efficiency at `energy` keV of the current detector with its shielding; 0 while no
// source is installed, so the identification overlay then draws no line shapes.
double DetectorEfficiency(double energy);

// Installs the function DetectorEfficiency forwards to (nullptr removes it).
void SetDetectorEfficiencySource(double (*source)(double energy));
