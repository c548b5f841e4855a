#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Bass drum: a state-variable resonator rung by a pulse, its pitch swept by a
// one-shot envelope, through a diode-like curve, a tone low-pass and a 50 Hz high-pass.
class TalvorenBassDrum : public TalvorenInstrument
{
public:
    TalvorenBassDrum() = default;

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);  // "Bass Drum Tone"
    void setDecay(double value); // "Bass Drum Decay"
    void setSweep(double value); // "Bass Drum Sweep"

    double getDamping() const { return damping; }
    double getSweepFactor() const { return sweepFactor; }

protected:
    void setPitchHighPass(double frequency);

    double tone = 0.0, decayValue = 0.0, sweep = 0.0;
    double toneCoefficient = 0.0; // aT
    double damping = 0.0;         // d
    double sweepFactor = 0.0;     // s

    double velocityGain = 0.0; // v
    double countdownA = 0.0, countdownB = 0.0;
    double gateA = 0.0;
    double attackRate = 0.0;        // kA
    double attackEnvelope = 0.0;    // E1
    double pitchEnvelope = 0.0;     // e
    double ramp1 = 0.0, ramp2 = 0.0, ramp3 = 0.0;
    int rampDone = 0;
    double pulse = 0.0, pulseRate = 0.0; // p, kP

    double hp1Coefficient = 0.0, hp1Gain = 0.0, hp1State = 0.0, hp1PreviousInput = 0.0;
    synth::StateVariableFilter resonator;
    double toneState = 0.0; // z
    double hp50Coefficient = 0.0, hp50Gain = 0.0, hp50State = 0.0, hp50PreviousInput = 0.0;
};
