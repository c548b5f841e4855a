#pragma once

#include <cmath>

// Rate-dependent constants shared by every voice and the drum machine core.
// Per-sample coefficients are tuned at 44100 Hz and scaled by k so that
// envelope times stay about the same at every rate.
struct SampleRateConstants
{
    double sampleRate = 44100.0;
    double rateRatio = 1.0;      // sampleRate / 44100
    double smoothing = 1.0;      // k = 2 * (1 - 0.5^(44100 / sampleRate))
    double smoothingCubed = 1.0; // k^3
};

void setSampleRateConstants(SampleRateConstants& constants, double sampleRate);

// The lowest rate the voices are built for: below it the resonators' and
// filters' corners near or past half the rate make them unstable, and at a few
// hertz the coefficients overflow.
constexpr double minimumSampleRate = 8000.0;

// Every coefficient divides by the rate: a rate below the minimum or not
// finite is refused, and whoever is given one keeps the rate it had.
inline bool isUsableSampleRate(double sampleRate)
{
    return std::isfinite(sampleRate) && sampleRate >= minimumSampleRate;
}
