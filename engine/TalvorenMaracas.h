#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Maracas: the shared noise folded, shaped by a slow-rise envelope and high-passed.
class TalvorenMaracas : public TalvorenInstrument
{
public:
    TalvorenMaracas() = default;

    double tickWithInput(double noise) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    // "Maracas Tone": a pre-warped second-order high-pass at 10009 * (tone + 0.5) Hz, Q 1.5.
    void setTone(double value);

    // The folding curve applied to each noise sample.
    static double fold(double noise)
    {
        const double y = noise + 1.0;
        return synth::choose(noise > 0.0, 1.5 * y - 0.5 * y * y * y - 1.0, noise);
    }

protected:
    double tone = 0.0;
    double velocityGain = 0.0; // V = velocity x 2.645
    double countdown = 0.0;
    double gate = 0.0;                         // M: 1, then 0 after the countdown
    double envelope = 0.0, envelopeRate = 0.0; // o, rO: follows M
    double follower = 0.0, followerRate = 0.0; // b, follows o
    synth::Biquad highPass;
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenMaracas::tickWithInput(double noise)
{
    double raw = 0.0;
    if (active)
    {
        if (countdown <= 0.0)
        {
            gate = 0.0;
            // The rate ratio, not k: the fall is faster at higher rates.
            envelopeRate = 0.02 * rateConstants.rateRatio;
        }
        countdown -= 1.0;

        const double z = fold(noise);
        const double u = -(velocityGain * z * 1.1 * follower);
        const double y = highPass.process(u);
        raw = y * smoothedLevel * (-3.85);

        envelope = synth::approach(envelope, gate, envelopeRate);
        follower = synth::approach(follower, envelope, followerRate);
    }
    return outputStage(raw);
}
