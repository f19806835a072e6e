// The text and CSV writers: the read result as rows of energy (or channel) and count.
#pragma once

#include <string>

#include "writers/WriterOutput.h"

enum class TextLayout { kFixedWidth, kCsv };

// The rows of the read result; holds its channel count to 2 .. 32768 (a second channel that the
// spectrum did not have is 0).
std::string BuildTextSpectrum(TextLayout layout);

// 1 when written; 0 when the file could not be written (no retry), the old file then as it was.
int WriteTextSpectrum(WriterRequest request);
int WriteCsvSpectrum(WriterRequest request);
