#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Snare drum: two body resonators (170 and 340 Hz) and snares made of random
// ramps from the shared noise, rung through a 3400 Hz resonator.
class TalvorenSnareDrum : public TalvorenInstrument
{
public:
    TalvorenSnareDrum() = default;

    double tickWithInput(double noise) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);   // "Snare Drum Tone"
    void setDecay(double value);  // "Snare Drum Decay"
    void setSnappy(double value); // "Snare Drum Snappy"

protected:
    double tone = 0.0, decayValue = 0.0, snappy = 0.0;
    double bodyMixTarget = 0.0, toneLevelTarget = 0.0; // T1t, T2t
    double bodyMix = 0.0, toneLevel = 0.0;             // T1, T2
    double noiseDecay = 0.0;                           // D
    double snappyLevel = 0.0;                          // P

    double velocityGainSquared = 0.0; // F
    double bodyGate = 0.0;            // l
    int countdownA = 0, countdownB = 0;
    double noiseGate = 0.0;                              // c
    double bodyEnvelope = 0.0, bodyRate = 0.0;           // e, N
    double noiseEnvelope = 0.0, noiseRate = 0.0;         // H, O
    double shaper = 0.0;                                 // G

    double c12 = 0.0, h12 = 0.0, c34 = 0.0;
    double hp12State = 0.0, hp12PreviousInput = 0.0;
    double hp34State = 0.0, hp34PreviousInput = 0.0;
    double g1 = 0.0, g2 = 0.0, g3 = 0.0;
    synth::StateVariableFilter body1, body2, snares;
};
