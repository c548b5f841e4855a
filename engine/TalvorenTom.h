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
    double noiseLpCoefficient = 0.0, noiseLpState = 0.0;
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
