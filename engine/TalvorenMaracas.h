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
    static double fold(double noise);

protected:
    double tone = 0.0;
    double velocityGain = 0.0; // V
    double countdown = 0.0;
    double gate = 0.0;                           // M
    double envelope = 0.0, envelopeRate = 0.0;   // o, rO
    double follower = 0.0, followerRate = 0.0;   // b
    synth::Biquad highPass;
};
