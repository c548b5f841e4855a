#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Claves: a tuned resonator struck by a short decaying exciter.
class TalvorenClaves : public TalvorenInstrument
{
public:
    TalvorenClaves() = default;

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTuning(double value); // "Claves Tunning"
    void setDecay(double value);  // "Claves Decay"

    double getDamping() const { return q; }

protected:
    double tuning = 0.0, decayValue = 0.0;
    double g = 0.0, q = 0.0;
    double exciter = 0.0, exciterRelease = 0.0;
    synth::StateVariableFilter resonator;
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenClaves::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double band = resonator.process(4.3 * exciter, g, q);
        exciter = synth::decay(exciter, exciterRelease);
        raw = band * smoothedLevel * 0.181;
    }
    return outputStage(raw);
}
