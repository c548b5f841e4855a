#include "engine/TalvorenSnareDrum.h"

#include <cmath>

void TalvorenSnareDrum::setTone(double value)
{
    tone = value;
    // a exp(b tone) + c through 0, 0.15 and 1, and through 1, 0.5 and 0.15, at tone 0, 0.5 and 1
    bodyMixTarget = 0.03214285714290635 * std::exp(3.4692021107718554 * tone) - 0.03214285714214475;
    toneLevelTarget = 1.6666666666188559 * std::exp(-0.7133498879091811 * tone) - 0.6666666666160388;
}

void TalvorenSnareDrum::setDecay(double value)
{
    decayValue = value;
    // through 5, 1 and 0.2 at decay 0, 0.5 and 1
    noiseDecay = 0.13650287544670278 * std::exp(3.6008475114694884 - 3.218875824868201 * decayValue);
    noiseDecayRate = noiseDecay * rateConstants.smoothing * 0.0005;
}

void TalvorenSnareDrum::setSnappy(double value)
{
    snappy = value;
    snappyLevel = snappy;
}

void TalvorenSnareDrum::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    countdownA = 0;
    bodyGate = 0.0;
    bodyHighPass.clear();
    snareHighPass.clear();
    body1.clear();
    body2.clear();
    snares.clear();
    bodyHighPass.setCorner(12000.0, sr);
    // The snares' filter takes the body filter's gain, not (c + 1) / 2 of its own corner.
    snareHighPass.coefficient = std::exp(-synth::twoPi * 3400.0 / sr);
    snareHighPass.gain = bodyHighPass.gain;
    g1 = 2.0 * std::sin(synth::pi * 170.0 / sr);
    g2 = 2.0 * std::sin(synth::pi * 340.0 / sr);
    // The snare resonator's coefficient is not warped; below about 17 kHz it would
    // leave the filter's stable range, so it is held at 1.2 there.
    g3 = synth::twoPi * 3400.0 / sr;
    if (g3 > 1.2)
        g3 = 1.2;
    setTone(tone);
    setDecay(decayValue);
    setSnappy(snappy);
}

void TalvorenSnareDrum::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    const double sr = rateConstants.sampleRate;
    const double k = rateConstants.smoothing;
    countdownA = static_cast<int>(sr * 0.00097);
    const float u = velocity * 2.645f;
    velocityGainSquared = static_cast<double>(u * u);
    bodyGate = velocityGainSquared;
    countdownB = static_cast<int>(sr * 0.004);
    noiseGate = 1.0;
    bodyEnvelope = 0.0;
    noiseEnvelope = 0.0;
    noiseRate = 0.015 * k;
    bodyRate = 0.99 * k;
}
