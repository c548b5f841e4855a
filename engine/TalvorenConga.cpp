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
    hp900Coefficient = std::exp(-synth::twoPi * 900.0 / rateConstants.sampleRate);
    hp900Gain = (hp900Coefficient + 1.0) / 2.0;
    hp900State = hp900PreviousInput = 0.0;
    resonator.clear();
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenConga::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    envelope = 0.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    envelopeRate = 0.99 * rateConstants.smoothing;
    countdown = static_cast<int>(rateConstants.sampleRate * 0.00097);
    gate = 1.0;
}
