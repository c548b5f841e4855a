#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Hand clap: four bursts of band-passed noise and a reverb-like tail.
class TalvorenHandClap : public TalvorenInstrument
{
public:
    TalvorenHandClap() = default;

    double tickWithInput(double noise) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);   // "Hand Clap Tone"
    void setReverb(double value); // "Hand Clap Reverb"

    int getBurstIndex() const { return burstIndex; }

protected:
    static constexpr double burstRates[4] = { 0.006, 0.0054, 0.0053, 0.0008 };

    double tone = 0.0, reverb = 0.0;
    double g = 0.0, q = 0.9;
    double reverbRate = 0.0;     // R, from the reverb knob
    double reverbTailRate = 0.0; // R k
    double burstKeep[4] = {};    // 1 - rate k, per clap

    int burstIndex = 0;        // i, the clap sounding, 0 to 3
    double burst = 0.0;        // P, that clap's envelope
    double velocityGain = 0.0; // V = velocity x 2.645
    double countdown = 0.0;
    double gate = 0.0;                    // M: 1, then 0 after the countdown
    double tail = 0.0, tailRate = 0.0;    // A, rA: the reverb's tail, follows M
    double slow = 0.0, slowRate = 0.0;    // w, follows A slowly
    synth::OnePoleHighPass noiseHighPass; // at 7300 Hz
    synth::StateVariableFilter band1, band2;
    double lpCoefficient = 0.0, lpGain = 0.0, lpState = 0.0; // c700 = exp(-2 pi 700 / rate), 1 - c700
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenHandClap::tickWithInput(double noise)
{
    double raw = 0.0;
    if (active)
    {
        if (countdown <= 0.0)
        {
            gate = 0.0;
            tailRate = reverbTailRate;
        }
        countdown -= 1.0;

        // 0.833654607 is tanh(1.2): the shape is 0 at P = 0.
        const double shape = (std::tanh((burst - 0.2) * 6.0) + 0.833654607) * 0.5;

        const double highNoise = noiseHighPass.processWithoutEpsilon(noise);
        const double b1 = band1.process(8.0 * highNoise, g, q);
        const double b2 = band2.process(b1, g, q);
        const double t = 0.8 * (b2 + b1);
        lpState = lpGain * t + lpCoefficient * lpState;

        tail = tail - (tail - gate) * tailRate;
        slow = slow - (slow - tail) * slowRate;

        // The target level, not the smoothed one, scales the clap inside its path.
        raw = (2.0 * t * shape + 0.15 * slow * lpState) * velocityGain * targetLevel;

        burst = burstKeep[burstIndex] * burst;
        if ((burst <= 0.02 && burstIndex != 3) || (burst <= 0.1 && burstIndex == 2))
        {
            ++burstIndex;
            burst = burstIndex == 3 ? 0.25 : 0.4;
        }
    }
    return outputStage(raw);
}
