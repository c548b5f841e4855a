#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Conga: a resonator at a fixed base pitch struck by the differentiated edges of
// a 0.97 ms envelope pulse.
class TalvorenConga : public TalvorenInstrument
{
public:
    TalvorenConga(double baseFrequency, double baseDamping);

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTuning(double value); // "... Conga Tunning"
    void setDecay(double value);  // "... Conga Decay"

    // Resonance frequency in Hz and damping at the current settings.
    double getFrequency() const { return tuningFactor * baseFrequency; }
    double getDamping() const { return decayFactor * baseDamping; }

protected:
    void updateResonator();

    const double baseFrequency; // f0, the pitch at tuning 0.5
    const double baseDamping;   // q0, the damping at decay 0.5

    double tuning = 0.0, decayValue = 0.0;
    double tuningFactor = 0.0, decayFactor = 0.0; // t, D: the tuning and decay curves
    double g = 0.0, q = 0.0;

    double velocityGain = 0.0; // V = velocity x 2.645
    synth::StrikePulse strike; // of height 1, its edges at 900 Hz
    synth::StateVariableFilter resonator;
};

class TalvorenLowConga : public TalvorenConga
{
public:
    TalvorenLowConga() : TalvorenConga(190.0, 0.023) {}
};

class TalvorenMidConga : public TalvorenConga
{
public:
    TalvorenMidConga() : TalvorenConga(285.0, 0.028) {}
};

class TalvorenHiConga : public TalvorenConga
{
public:
    TalvorenHiConga() : TalvorenConga(400.0, 0.03) {}
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenConga::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double click = strike.click(rateConstants.smoothing);
        const double band = resonator.process(velocityGain * click, g, q);
        strike.advance();
        raw = band * smoothedLevel * 2.289;
    }
    return outputStage(raw);
}
