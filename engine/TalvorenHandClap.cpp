#include "engine/TalvorenHandClap.h"

#include <cmath>

void TalvorenHandClap::setTone(double value)
{
    tone = value;
    g = 2.0 * std::sin((tone + 0.5) * 930.0 / rateConstants.sampleRate * synth::pi);
}

void TalvorenHandClap::setReverb(double value)
{
    reverb = value;
    reverbRate = (0.04500000000040698 * std::exp(-2.1972245772713475 * reverb) + 0.004999999999567403) * 0.01;
}

void TalvorenHandClap::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    burst = 0.0;
    burstIndex = 0;
    q = 0.9;
    band1.clear();
    band2.clear();
    hpState = hpPreviousInput = 0.0;
    lpState = 0.0;
    tail = 0.0;
    slow = 0.0;
    hpCoefficient = std::exp(-synth::twoPi * 7300.0 / sr);
    hpGain = (hpCoefficient + 1.0) / 2.0;
    lpCoefficient = std::exp(-synth::twoPi * 700.0 / sr);
    setReverb(reverb);
    setTone(tone);
}

void TalvorenHandClap::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    const double k = rateConstants.smoothing;
    gate = 1.0;
    burst = 0.4;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    burstIndex = 0;
    countdown = rateConstants.sampleRate * 0.00097;
    tail = 0.0;
    slowRate = 0.0022 * k;
    tailRate = 0.4 * k;
}

double TalvorenHandClap::tickWithInput(double noise)
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        if (countdown <= 0.0)
        {
            gate = 0.0;
            tailRate = reverbRate * k;
        }
        countdown -= 1.0;

        const double shape = (std::tanh((burst - 0.2) * 6.0) + 0.833654607) * 0.5;

        hpState = (noise - hpPreviousInput) * hpGain + hpCoefficient * hpState;
        hpPreviousInput = noise;
        const double b1 = band1.process(8.0 * hpState, g, q);
        const double b2 = band2.process(b1, g, q);
        const double t = 0.8 * (b2 + b1);
        lpState = (1.0 - lpCoefficient) * t + lpCoefficient * lpState;

        tail = tail - (tail - gate) * tailRate;
        slow = slow - (slow - tail) * slowRate;

        // The target level, not the smoothed one, scales the clap inside its path.
        raw = (2.0 * t * shape + 0.15 * slow * lpState) * velocityGain * targetLevel;

        burst = (1.0 - burstRates[burstIndex] * k) * burst;
        if ((burst <= 0.02 && burstIndex != 3) || (burst <= 0.1 && burstIndex == 2))
        {
            ++burstIndex;
            burst = burstIndex == 3 ? 0.25 : 0.4;
        }
    }
    return outputStage(raw);
}
