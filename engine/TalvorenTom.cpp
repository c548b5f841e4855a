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
    q = decayFactor * baseDamping;
}

void TalvorenTom::setSnappy(double value) { snappy = value; }

void TalvorenTom::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    clickCoefficient = std::exp(-synth::twoPi * clickCorner / sr);
    clickGain = (clickCoefficient + 1.0) / 2.0;
    noiseHpCoefficient = std::exp(-synth::twoPi * noiseHighCorner / sr);
    noiseHpGain = (noiseHpCoefficient + 1.0) / 2.0;
    noiseLpCoefficient = std::exp(-synth::twoPi * noiseLowCorner / sr);
    noiseLpGain = 1.0 - noiseLpCoefficient;
    noiseRelease = 0.0002 * rateConstants.smoothing;
    clickState = clickPreviousInput = 0.0;
    resonator.clear();
    noiseHpState = noiseHpPreviousInput = 0.0;
    noiseLpState = 0.0;
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenTom::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    envelope = 0.0;
    velocityGain = synth::velocityGain(velocity, 4.17f);
    gate = velocityGain;
    noiseEnvelope = velocityGain;
    envelopeRate = 0.99 * rateConstants.smoothing;
    countdown = static_cast<int>(rateConstants.sampleRate * 0.00097);
}
