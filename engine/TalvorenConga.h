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

    const double baseFrequency; // f0
    const double baseDamping;   // q0

    double tuning = 0.0, decayValue = 0.0;
    double tuningFactor = 0.0, decayFactor = 0.0; // t, D
    double g = 0.0, q = 0.0;

    double velocityGain = 0.0; // V
    double gate = 0.0;
    double envelope = 0.0, envelopeRate = 0.0; // e, N
    int countdown = 0;
    double hp900Coefficient = 0.0, hp900Gain = 0.0, hp900State = 0.0, hp900PreviousInput = 0.0;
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
        if (countdown >= 0)
        {
            if (countdown == 0)
            {
                gate = 0.0;
                envelopeRate = 0.5 * rateConstants.smoothing;
            }
            --countdown;
        }

        hp900State = hp900Coefficient * hp900State - (envelope - hp900PreviousInput) * hp900Gain + synth::epsilon;
        hp900PreviousInput = envelope;

        const double click = hp900State > 0.0 ? 0.1 * hp900State : hp900State;
        const double band = resonator.process(velocityGain * click, g, q);
        envelope = synth::approach(envelope, gate, envelopeRate);
        raw = band * smoothedLevel * 2.289;
    }
    return outputStage(raw);
}
