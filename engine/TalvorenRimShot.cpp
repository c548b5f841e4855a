/*
 * Turns knob values and note starts into the coefficients and starting levels that tick() runs on.
 * Each knob setter also stores its raw value, so setSampleRate can clear the filters and then work
 * both knobs out again for the new rate.
 */
#include "engine/TalvorenRimShot.h"

#include <cmath>

void TalvorenRimShot::setTuning(double value)
{
    tuning = value;
    const double t = synth::tuningCurve(tuning);
    // pi x 442 and pi x 1745 Hz
    g1 = 2.0 * std::sin(t / rateConstants.sampleRate * 1388.5839528866886);
    g2 = 2.0 * std::sin(t / rateConstants.sampleRate * 5482.079180514189);
}

void TalvorenRimShot::setDecay(double value)
{
    decayValue = value;
    const double d = synth::decayCurve(decayValue);
    q2 = 0.1 * d;
    q1 = 0.15 * d;
}

void TalvorenRimShot::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    switchHighPass.setCorner(10000.0, sr);
    const double w = synth::limitBelowNyquist(synth::twoPi * 570.0 / sr);
    highPass.setHighPass(w, std::sin(w) / 6.0);
    resonator1.clear();
    resonator2.clear();
    switchHighPass.clear();
    highPass.clear();
    gate = 0.0;
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenRimShot::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    const double k = rateConstants.smoothing;
    // The envelope starts at 0 and climbs towards the gate, so the switch opens over several
    // samples.
    envelope = 0.0;
    gate = 1.0;
    drive = 1.0;
    ring = 1.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    // At 48000 Hz this is 46.56; tick() tests before subtracting 1, so the gate stays open for 47
    // samples.
    countdown = rateConstants.sampleRate * 0.00097;
    driveRate = 0.04 * k;
    envelopeRate = 0.09 * k;
    ringRate = 0.5 * k;
}
