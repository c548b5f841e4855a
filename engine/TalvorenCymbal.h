#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Cymbal: the two metal bands through switched integrators in three layers, a
// stick attack, a body and a low ring, crossfaded by the tone.
class TalvorenCymbal : public TalvorenInstrument
{
public:
    TalvorenCymbal() = default;

    double tickWithTwoInputs(double metalA, double metalB) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);  // "Cymbal Tone"
    void setDecay(double value); // "Cymbal Decay"

protected:
    double tone = 0.0, decayValue = 0.0;
    double rateAl = 0.0, rateAo = 0.0, rateAq = 0.0;

    double velocityGain = 0.0; // V
    double countdown = 0.0;
    double gate = 0.0;                     // M1
    double attack = 0.0, attackRate = 0.0; // P1, rP1
    double al = 0.0, ai = 0.0, ao = 0.0, body = 0.0; // body = Q = ao + ai
    double aq = 0.0, ap = 0.0, drive = 0.0;          // drive = d
    double integratorB = 0.0, integratorI = 0.0, integratorJ = 0.0; // g, I, J
    synth::Biquad bq1, bq2, bq3;
    double lowPass = 0.0, lowPassCoefficient = 0.0; // F, cF
};
