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
    double noiseDecayRate = 0.0;                       // D k 0.0005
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

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenSnareDrum::tickWithInput(double noise)
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        if (countdownA >= 0)
        {
            if (countdownA == 0)
            {
                bodyGate = 0.0;
                bodyRate = 0.5 * k;
            }
            --countdownA;
        }
        if (countdownB >= 0)
        {
            if (countdownB == 0)
                noiseGate = 0.0;
            --countdownB;
        }
        // Read on every tick so that the decay knob acts on a sounding note.
        if (noiseGate == 0.0)
            noiseRate = noiseDecayRate;

        hp12State = (bodyEnvelope - hp12PreviousInput) * h12 + c12 * hp12State + synth::epsilon;
        hp12PreviousInput = bodyEnvelope;
        const double band1 = body1.process(20.0 * hp12State + bodyEnvelope, g1, 0.065);
        const double mix = 0.5 * hp12State + band1;
        const double band2 = body2.process(bodyGate, g2, 0.11);

        shaper = noiseEnvelope * synth::choose(noise >= 0.0, shaper - (shaper - 1.0) * 0.2, 0.0);

        hp34State = (shaper - hp34PreviousInput) * h12 + c34 * hp34State + synth::epsilon;
        hp34PreviousInput = shaper;
        const double band3 = snares.process(velocityGainSquared * hp34State, g3, 0.9);

        bodyEnvelope = synth::approach(bodyEnvelope, bodyGate, bodyRate);
        noiseEnvelope = synth::approach(noiseEnvelope, noiseGate, noiseRate);

        raw = ((5.0 * bodyMix * band2 + mix) * toneLevel * 0.06 - 2.0 * band3 * snappyLevel) * smoothedLevel;
    }
    const double out = outputStage(raw);
    bodyMix = synth::approach(bodyMix, bodyMixTarget, levelSmoothingRate);
    toneLevel = synth::approach(toneLevel, toneLevelTarget, levelSmoothingRate);
    return out;
}
