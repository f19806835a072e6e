// Elements that N42 readers of more than one family read alike: a detector's place in a name
// list, and a polynomial calibration's Coefficients element.
#pragma once

#include <string>

#include "readers/common/N42TagScanner.h"

// The place (from 1) of `name` among names[1 .. count]; a new name is appended (its on-flag set)
// while count is below `limit`.  0 when the list is full.
int FindOrAddDetector(std::string names[], int on[], int& count, const std::string& name, int limit);

// A Coefficients element of a polynomial calibration into g_ReadCalibCoeffs (at most five numbers,
// the others kept); g_ReadCalibForm 5 or 3 after five numbers, else 3.
void ReadCoefficientElement(N42TagScanner& scan);
