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
    double decayFactor = 0.0; // D, from the decay knob

    double velocityGain = 0.0; // V = velocity x 2.645
    double countdown = 0.0;
    double gate = 0.0;                         // M: 1, then 0 after the countdown
    double mainEnvelope = 0.0, mainRate = 0.0; // m, the strike
    double holdEnvelope = 0.0, holdRate = 0.0; // h, the long tail
    double phase1 = 0.0, phase2 = 0.0;
    double slew1 = 0.0, slew2 = 0.0;                         // w, A: the oscillators' slew filters
    double riseRateU = 0.0, riseRateV = 0.0, fallRate = 0.0; // 0.1 k, 0.12 k, 0.7 k
    synth::Biquad highPass;

private:
    // An asymmetric slew filter: it follows a positive input at riseRate and a
    // negative one, scaled down, at fallRate.
    static double slew(double state, double input, double riseRate, double fallRate);
};

inline double TalvorenCowBell::slew(double state, double input, double riseRate, double fallRate)
{
    if (!(input >= 0.0))
        return synth::approach(state, 0.077 * input, fallRate);
    return synth::approach(state, input, riseRate);
}

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenCowBell::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        const double s1 = synth::pulseValue(phase1, threshold1);
        const double s2 = synth::pulseValue(phase2, threshold2);
        phase1 = synth::advancePhase(phase1, period1);
        phase2 = synth::advancePhase(phase2, period2);

        if (synth::truncatesToZero(countdown))
        {
            gate = 0.0;
            holdRate = decayFactor * k * 0.00022;
            mainRate = decayFactor * k * 0.003;
        }
        countdown -= 1.0;

        mainEnvelope = synth::approach(mainEnvelope, gate, mainRate);
        holdEnvelope = synth::approach(holdEnvelope, gate, holdRate);
        const double r = (0.15 * holdEnvelope + mainEnvelope) * velocityGain;

        slew1 = slew(slew1, r * s1, riseRateU, fallRate);
        slew2 = slew(slew2, r * s2, riseRateV, fallRate);

        const double y = highPass.process(slew2 + slew1);
        raw = y * smoothedLevel * 0.4;
    }
    return outputStage(raw);
}
