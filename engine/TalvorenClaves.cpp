/*
 * Derives the claves' resonator coefficients from the settings and loads the exciter that tick()
 * then decays. A new sample rate reruns both setters from their stored values, since g depends on
 * it.
 */
#include "engine/TalvorenClaves.h"

#include <cmath>

void TalvorenClaves::setTuning(double value)
{
    tuning = value;
    g = 2.0 * std::sin(synth::tuningCurve(tuning) / rateConstants.sampleRate * 7615.220592301658); // pi x 2424 Hz
}

void TalvorenClaves::setDecay(double value)
{
    decayValue = value;
    q = synth::decayCurve(decayValue) * 0.015;
}

void TalvorenClaves::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    resonator.clear();
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenClaves::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    exciter = synth::velocityGain(velocity, 2.645f);
    // Rescaled on each strike from the current rate.
    exciterRelease = 0.7 * rateConstants.smoothing;
}
