/*
 * Sets up the hand clap: knobs and sample rate give the filter coefficients and envelope rates,
 * and a trigger rewinds the sequence to its first clap. The tick then steps through the four claps
 * by itself, while a separate tail envelope feeds the reverb part.
 */
#include "engine/TalvorenHandClap.h"

#include <cmath>

void TalvorenHandClap::setTone(double value)
{
    tone = value;
    // Tone 0.5 tunes both bands to 930 Hz, tone 0 to 465 Hz.
    g = 2.0 * std::sin((tone + 0.5) * 930.0 / rateConstants.sampleRate * synth::pi);
}

void TalvorenHandClap::setReverb(double value)
{
    reverb = value;
    // (a exp(b reverb) + c) / 100 through 0.0005, 0.0002 and 0.0001 at reverb 0, 0.5 and 1
    reverbRate = (0.04500000000040698 * std::exp(-2.1972245772713475 * reverb) + 0.004999999999567403) * 0.01;
    // The tick copies this into tailRate after the countdown, so a knob move also reaches a tail
    // already sounding.
    reverbTailRate = reverbRate * rateConstants.smoothing;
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
    noiseHighPass.clear();
    lpState = 0.0;
    tail = 0.0;
    slow = 0.0;
    noiseHighPass.setCorner(7300.0, sr);
    lpCoefficient = std::exp(-synth::twoPi * 700.0 / sr);
    lpGain = 1.0 - lpCoefficient;
    for (int i = 0; i < 4; ++i)
        burstKeep[i] = 1.0 - burstRates[i] * rateConstants.smoothing;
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
