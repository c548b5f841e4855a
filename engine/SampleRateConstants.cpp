#include "engine/SampleRateConstants.h"

#include <cmath>

void setSampleRateConstants(SampleRateConstants& constants, double sampleRate)
{
    constants.sampleRate = sampleRate;
    constants.rateRatio = sampleRate * 2.2675736961451248e-05;
    // (1 / rate) * 44100 rather than 44100 / rate: the product is exactly 1 at 44100 Hz.
    const double k = 2.0 * (1.0 - std::pow(0.5, (1.0 / sampleRate) * 44100.0));
    constants.smoothing = k;
    constants.smoothingCubed = k * k * k;
}
