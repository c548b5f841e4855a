#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Rim shot: two ringing resonators drive a one-sided exponential switch, gated
// by a short envelope and high-passed.
class TalvorenRimShot : public TalvorenInstrument
{
public:
    TalvorenRimShot() = default;

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTuning(double value); // "Rim Shot Tunning"
    void setDecay(double value);  // "Rim Shot Decay"

protected:
    double tuning = 0.0, decayValue = 0.0;
    double g1 = 0.0, g2 = 0.0, q1 = 0.0, q2 = 0.0;

    double velocityGain = 0.0; // V
    double countdown = 0.0;
    double gate = 0.0;                       // M
    double envelope = 0.0, envelopeRate = 0.0; // f, O
    double drive = 0.0, driveRate = 0.0;       // d, P
    double ring = 0.0, ringRate = 0.0;         // e2, N
    synth::StateVariableFilter resonator1, resonator2;
    double hp10Coefficient = 0.0, hp10Gain = 0.0, hp10State = 0.0, hp10PreviousInput = 0.0;
    synth::Biquad highPass;
};
