/*
 * Derives the tom's pitch, damping and noise-band coefficients from its fixed corner frequencies,
 * the knobs and the sample rate, and starts each note by arming the strike and the noise envelope
 * at one height. tickWithInput() then lets both run down.
 */
#include "engine/TalvorenTom.h"

#include <cmath>

TalvorenTom::TalvorenTom(double baseFrequency_, double baseDamping_, double clickHighPass, double noiseHighPass,
                         double noiseLowPass)
    : baseFrequency(baseFrequency_), baseDamping(baseDamping_), clickCorner(clickHighPass),
      noiseHighCorner(noiseHighPass), noiseLowCorner(noiseLowPass)
{
}

void TalvorenTom::setTuning(double value)
{
    tuning = value;
    tuningFactor = synth::tuningCurve(tuning);
    g = 2.0 * std::sin(baseFrequency * tuningFactor * synth::pi / rateConstants.sampleRate);
}

void TalvorenTom::setDecay(double value)
{
    decayValue = value;
    decayFactor = synth::decayCurve(decayValue);
    // The knob scales the tom's own damping, so one curve serves toms with different base values.
    q = decayFactor * baseDamping;
}

void TalvorenTom::setSnappy(double value)
{
    snappy = value;
}

void TalvorenTom::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    strike.edges.setCorner(clickCorner, sr);
    noiseHighPass.setCorner(noiseHighCorner, sr);
    // Coefficient and gain add up to 1, which gives the low-pass unity gain at 0 Hz.
    noiseLpCoefficient = std::exp(-synth::twoPi * noiseLowCorner / sr);
    noiseLpGain = 1.0 - noiseLpCoefficient;
    noiseRelease = 0.0002 * rateConstants.smoothing;
    strike.edges.clear();
    resonator.clear();
    noiseHighPass.clear();
    noiseLpState = 0.0;
    // The pitch coefficient depends on the rate, so it is worked out again from the stored knob.
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenTom::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    velocityGain = synth::velocityGain(velocity, 4.17f);
    strike.trigger(velocityGain, rateConstants.smoothing, rateConstants.sampleRate);
    noiseEnvelope = velocityGain;
}
