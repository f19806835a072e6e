// Poisson counts from a 64-bit Mersenne Twister, by our own arithmetic only: the standard
// distribution classes give different numbers with different standard libraries, and synthetic
// spectra must be the same everywhere for a given seed.
#pragma once

#include <cstdint>
#include <random>

namespace synth {

// A uniform double in the open interval (0, 1) from the top 53 bits of one raw output.
double OpenUniform(std::mt19937_64& engine);

// One Poisson draw of mean `mean`: search of the cumulative sum below a mean of 30, transformed
// rejection with squeeze above.  A mean that is 0, negative or not finite gives 0; one above
// 10^15 gives the mean itself.
std::int64_t PoissonDraw(std::mt19937_64& engine, double mean);

}  // namespace synth
