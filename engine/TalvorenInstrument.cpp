/*
 * Gives the voices default ticks that return silence, and the shared handling of sample rate,
 * trigger and level that their overrides build on.
 */
#include "engine/TalvorenInstrument.h"

#include "engine/SynthBlocks.h"

TalvorenInstrument::TalvorenInstrument()
{
    setSampleRateConstants(rateConstants, 44100.0);
}

double TalvorenInstrument::tick()
{
    return 0.0;
}

double TalvorenInstrument::tickWithInput(double)
{
    return 0.0;
}

double TalvorenInstrument::tickWithTwoInputs(double, double)
{
    return 0.0;
}

void TalvorenInstrument::setSampleRate(float rate)
{
    acceptSampleRate(rate);
}

bool TalvorenInstrument::acceptSampleRate(float rate)
{
    if (!isUsableSampleRate(static_cast<double>(rate)))
        return false;
    setSampleRateConstants(rateConstants, static_cast<double>(rate));
    levelSmoothingRate = 0.002 * rateConstants.smoothing;
    followerRelease = 0.0002 * rateConstants.smoothing;
    return true;
}

void TalvorenInstrument::trigger(float)
{
    active = true;
    // Starts above the 3e-5 silence threshold, so the voice is not switched off while its envelope
    // is still rising from 0.
    peakFollower = 0.01;
}

void TalvorenInstrument::setLevel(double level)
{
    targetLevel = level;
}
