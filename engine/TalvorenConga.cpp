/*
 * Combines each conga's fixed base pitch and damping with the tuning and decay settings into the
 * resonator's g and q. Both setters and a rate change end in updateResonator(), while a trigger
 * only starts the strike pulse and stores its gain.
 */
#include "engine/TalvorenConga.h"

#include <cmath>

TalvorenConga::TalvorenConga(double baseFrequency_, double baseDamping_)
    : baseFrequency(baseFrequency_), baseDamping(baseDamping_)
{
}

void TalvorenConga::updateResonator()
{
    // Depends only on the settings and the rate, so it is kept between ticks.
    g = 2.0 * std::sin(tuningFactor / rateConstants.sampleRate * baseFrequency * synth::pi);
    q = decayFactor * baseDamping;
}

void TalvorenConga::setTuning(double value)
{
    tuning = value;
    tuningFactor = synth::tuningCurve(tuning);
    updateResonator();
}

void TalvorenConga::setDecay(double value)
{
    decayValue = value;
    decayFactor = synth::decayCurve(decayValue);
    updateResonator();
}

void TalvorenConga::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    strike.edges.setCorner(900.0, rateConstants.sampleRate);
    strike.edges.clear();
    resonator.clear();
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenConga::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    velocityGain = synth::velocityGain(velocity, 2.645f);
    // The pulse keeps height 1 because tick() multiplies the click by velocityGain, so velocity
    // counts once.
    strike.trigger(1.0, rateConstants.smoothing, rateConstants.sampleRate);
}
