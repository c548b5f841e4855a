#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Tom: a resonator struck by the edges of a 0.97 ms envelope pulse, with a band
// of the shared low noise under a slow envelope.
class TalvorenTom : public TalvorenInstrument
{
public:
    TalvorenTom(double baseFrequency, double baseDamping, double clickHighPass, double noiseHighPass,
                double noiseLowPass);

    double tickWithInput(double lowNoise) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTuning(double value); // "... Tom Tunning"
    void setDecay(double value);  // "... Tom Decay"
    void setSnappy(double value); // "... Tom Snappy"

    double getFrequency() const { return tuningFactor * baseFrequency; }
    double getDamping() const { return q; }

protected:
    const double baseFrequency, baseDamping;
    const double clickCorner, noiseHighCorner, noiseLowCorner;

    double tuning = 0.0, decayValue = 0.0, snappy = 1.0;
    double tuningFactor = 0.0, decayFactor = 0.0, g = 0.0, q = 0.0;

    double velocityGain = 0.0; // v
    double gate = 0.0;
    double envelope = 0.0, envelopeRate = 0.0; // e, N
    double noiseEnvelope = 0.0;                // w
    int countdown = 0;
    double clickCoefficient = 0.0, clickGain = 0.0, clickState = 0.0, clickPreviousInput = 0.0;
    synth::StateVariableFilter resonator;
    double noiseHpCoefficient = 0.0, noiseHpGain = 0.0, noiseHpState = 0.0, noiseHpPreviousInput = 0.0;
    double noiseLpCoefficient = 0.0, noiseLpGain = 0.0, noiseLpState = 0.0; // c501, 1 - c501
    double noiseRelease = 0.0;                                             // 0.0002 k
};

class TalvorenLowTom : public TalvorenTom
{
public:
    TalvorenLowTom() : TalvorenTom(86.0, 0.04, 900.0, 353.0, 501.0) {}
};

class TalvorenMidTom : public TalvorenTom
{
public:
    TalvorenMidTom() : TalvorenTom(140.0, 0.045, 900.0, 353.0, 501.0) {}
};

class TalvorenHiTom : public TalvorenTom
{
public:
    TalvorenHiTom() : TalvorenTom(186.0, 0.045, 900.0, 353.0, 501.0) {}
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenTom::tickWithInput(double lowNoise)
{
    double raw = 0.0;
    if (active)
    {
        if (countdown >= 0)
        {
            if (countdown == 0)
            {
                gate = 0.0;
                envelopeRate = 0.5 * rateConstants.smoothing;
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
        noiseLpState = noiseLpGain * noiseHpState + noiseLpCoefficient * noiseLpState + synth::epsilon;

        raw = (noiseEnvelope * snappy * noiseLpState * 0.15 + band) * smoothedLevel * 2.9312000000000005
              + synth::epsilon;

        envelope = synth::approach(envelope, gate, envelopeRate);
        noiseEnvelope = synth::decay(noiseEnvelope, noiseRelease);
    }
    return outputStage(raw);
}
