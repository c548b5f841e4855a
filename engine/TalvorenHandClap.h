#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Hand clap: four bursts of band-passed noise and a reverb-like tail.
class TalvorenHandClap : public TalvorenInstrument
{
public:
    TalvorenHandClap() = default;

    double tickWithInput(double noise) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);   // "Hand Clap Tone"
    void setReverb(double value); // "Hand Clap Reverb"

    int getBurstIndex() const { return burstIndex; }

protected:
    static constexpr double burstRates[4] = { 0.006, 0.0054, 0.0053, 0.0008 };

    double tone = 0.0, reverb = 0.0;
    double g = 0.0, q = 0.9;
    double reverbRate = 0.0; // R

    int burstIndex = 0;        // i
    double burst = 0.0;        // P
    double velocityGain = 0.0; // V
    double countdown = 0.0;
    double gate = 0.0;                 // M
    double tail = 0.0, tailRate = 0.0; // A, rA
    double slow = 0.0, slowRate = 0.0; // w
    double hpCoefficient = 0.0, hpGain = 0.0, hpState = 0.0, hpPreviousInput = 0.0;
    synth::StateVariableFilter band1, band2;
    double lpCoefficient = 0.0, lpState = 0.0;
};
