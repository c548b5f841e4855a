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
    double bodyMixTarget = 0.0, toneLevelTarget = 0.0; // T1t, T2t, from the tone knob
    double bodyMix = 0.0, toneLevel = 0.0;             // T1, T2: the same, smoothed
    double noiseDecay = 0.0;                           // D, from the decay knob
    double noiseDecayRate = 0.0;                       // D k 0.0005
    double snappyLevel = 0.0;                          // P, the snappy knob

    double velocityGainSquared = 0.0; // F = (velocity x 2.645)^2
    double bodyGate = 0.0;            // l: F, then 0 after countdown A
    int countdownA = 0, countdownB = 0;
    double noiseGate = 0.0;                      // c: 1, then 0 after countdown B
    double bodyEnvelope = 0.0, bodyRate = 0.0;   // e, N: follows l
    double noiseEnvelope = 0.0, noiseRate = 0.0; // H, O: follows c
    double shaper = 0.0;                         // G, the snares' random ramps

    synth::OnePoleHighPass bodyHighPass;  // at 12 kHz
    synth::OnePoleHighPass snareHighPass; // at 3400 Hz, with the body filter's gain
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
        if (synth::countDown(countdownA))
        {
            bodyGate = 0.0;
            bodyRate = 0.5 * k;
        }
        if (synth::countDown(countdownB))
            noiseGate = 0.0;
        // Read on every tick so that the decay knob acts on a sounding note.
        if (noiseGate == 0.0)
            noiseRate = noiseDecayRate;

        const double bodyEdge = bodyHighPass.process(bodyEnvelope);
        const double band1 = body1.process(20.0 * bodyEdge + bodyEnvelope, g1, 0.065);
        const double mix = 0.5 * bodyEdge + band1;
        const double band2 = body2.process(bodyGate, g2, 0.11);

        shaper = noiseEnvelope * synth::choose(noise >= 0.0, shaper - (shaper - 1.0) * 0.2, 0.0);

        const double snareEdge = snareHighPass.process(shaper);
        const double band3 = snares.process(velocityGainSquared * snareEdge, g3, 0.9);

        bodyEnvelope = synth::approach(bodyEnvelope, bodyGate, bodyRate);
        noiseEnvelope = synth::approach(noiseEnvelope, noiseGate, noiseRate);

        raw = ((5.0 * bodyMix * band2 + mix) * toneLevel * 0.06 - 2.0 * band3 * snappyLevel) * smoothedLevel;
    }
    const double out = outputStage(raw);
    bodyMix = synth::approach(bodyMix, bodyMixTarget, levelSmoothingRate);
    toneLevel = synth::approach(toneLevel, toneLevelTarget, levelSmoothingRate);
    return out;
}
