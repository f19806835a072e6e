// The missing-calibration warning as a reader gives it while it opens a file: the text goes to
// g_CalibrationWarningText and, unless the load is quiet or the analyst switched the warning off,
// the calibration warning window shows it.
#pragma once

void ShowReaderCalibrationWarning(const char* text);
