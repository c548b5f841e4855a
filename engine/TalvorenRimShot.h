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

    double velocityGain = 0.0; // V = velocity x 2.645
    double countdown = 0.0;
    double gate = 0.0;                         // M: 1, then 0 after the countdown
    double envelope = 0.0, envelopeRate = 0.0; // f, O: the gate envelope, follows M
    double drive = 0.0, driveRate = 0.0;       // d, P: the first resonator's drive
    double ring = 0.0, ringRate = 0.0;         // e2, N: the second resonator's drive
    synth::StateVariableFilter resonator1, resonator2;
    synth::OnePoleHighPass switchHighPass; // at 10 kHz, added back where the switch conducts hard
    synth::Biquad highPass;
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenRimShot::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        if (countdown <= 0.0)
        {
            gate = 0.0;
            driveRate = 0.4 * k;
            envelopeRate = 0.005 * k;
        }
        countdown -= 1.0;

        const double band1 = resonator1.process(0.5 * drive, g1, q1);
        double clipped = 2.5 * band1;
        clipped = clipped > 1.0 ? 1.0 : (clipped < -1.0 ? -1.0 : clipped);
        const double band2 = resonator2.process(ring, g2, q2);

        double t = (0.5 * clipped - 4.5 * 1.25 * band2) * 0.2;
        if (t >= 0.0)
            t = 0.0;
        const double s = t == 0.0 ? 0.0 : std::exp(50.0 * t) - 1.0; // exp(0) - 1 is 0
        const double a = envelope * velocityGain * s;

        const double high = switchHighPass.processWithoutEpsilon(a);
        const double x = a < -0.5 ? a + high : a;
        const double y = highPass.process(x);

        envelope = envelope - (envelope - gate) * envelopeRate + synth::epsilon;
        ring = synth::decay(ring, ringRate);
        drive = synth::decay(drive, driveRate);

        raw = y * smoothedLevel * (-0.5);
    }
    return outputStage(raw);
}
