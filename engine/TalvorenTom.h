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

    double velocityGain = 0.0;  // v = velocity x 4.17
    synth::StrikePulse strike;  // of height v
    double noiseEnvelope = 0.0; // w, the noise's slow envelope
    synth::StateVariableFilter resonator;
    synth::OnePoleHighPass noiseHighPass;
    double noiseLpCoefficient = 0.0, noiseLpGain = 0.0, noiseLpState = 0.0; // c501 = exp(-2 pi 501 / rate), 1 - c501
    double noiseRelease = 0.0;                                              // 0.0002 k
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
        // The strike already carries the velocity.
        const double band = resonator.process(strike.click(rateConstants.smoothing), g, q);

        const double highNoise = noiseHighPass.process(lowNoise);
        noiseLpState = noiseLpGain * highNoise + noiseLpCoefficient * noiseLpState + synth::epsilon;

        // The toms' output gain, to its last bit.
        raw =
            (noiseEnvelope * snappy * noiseLpState * 0.15 + band) * smoothedLevel * 2.9312000000000005 + synth::epsilon;

        strike.advance();
        noiseEnvelope = synth::decay(noiseEnvelope, noiseRelease);
    }
    return outputStage(raw);
}
