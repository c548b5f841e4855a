#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Cow bell: two pulse oscillators through asymmetric slew filters and a high-pass.
class TalvorenCowBell : public TalvorenInstrument
{
public:
    TalvorenCowBell() = default;

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTuning(double value); // "Cow Bell Tunning"
    void setDecay(double value);  // "Cow Bell Decay"

    double getPeriod1() const { return period1; }
    double getPeriod2() const { return period2; }
    double getThreshold1() const { return threshold1; }
    double getThreshold2() const { return threshold2; }

protected:
    double tuning = 0.0, decayValue = 0.0;
    double period1 = 0.0, period2 = 0.0, threshold1 = 0.0, threshold2 = 0.0;
    double decayFactor = 0.0; // D

    double velocityGain = 0.0; // V
    double countdown = 0.0;
    double gate = 0.0; // M
    double mainEnvelope = 0.0, mainRate = 0.0; // m
    double holdEnvelope = 0.0, holdRate = 0.0; // h
    double phase1 = 0.0, phase2 = 0.0;
    double slew1 = 0.0, slew2 = 0.0; // w, A
    synth::Biquad highPass;
};
