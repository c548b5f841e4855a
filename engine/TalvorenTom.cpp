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

double TalvorenTom::tickWithInput(double lowNoise)
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        if (countdown >= 0)
        {
            if (countdown == 0)
            {
                gate = 0.0;
                envelopeRate = 0.5 * k;
            }
            --countdown;
        }

        clickState = clickCoefficient * clickState - (envelope - clickPreviousInput) * clickGain + synth::epsilon;
        clickPreviousInput = envelope;
        const double click = clickState > 0.0 ? 0.1 * clickState : clickState;
        // The envelope already carries the velocity.
        const double band = resonator.process(click, g, q);

        noiseHpState = (lowNoise - noiseHpPreviousInput) * noiseHpGain + noiseHpCoefficient * noiseHpState
                       + synth::epsilon;
        noiseHpPreviousInput = lowNoise;
        noiseLpState = (1.0 - noiseLpCoefficient) * noiseHpState + noiseLpCoefficient * noiseLpState + synth::epsilon;

        raw = (noiseEnvelope * snappy * noiseLpState * 0.15 + band) * smoothedLevel * 2.9312000000000005
              + synth::epsilon;

        envelope = synth::approach(envelope, gate, envelopeRate);
        noiseEnvelope = synth::decay(noiseEnvelope, 0.0002 * k);
    }
    return outputStage(raw);
}
