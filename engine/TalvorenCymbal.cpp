/*
 * Turns the cymbal's knobs, sample rate and strikes into the rates and coefficients that the
 * per-sample tick reads. A rate change rebuilds the filters and then the decay rates, and a
 * trigger restarts the envelope chains. The tick then runs the three layers and mixes them by the
 * tone.
 */
#include "engine/TalvorenCymbal.h"

#include <cmath>

void TalvorenCymbal::setTone(double value)
{
    tone = value;
    toneWeight = 1.0 - 0.5 * tone;
}

double TalvorenCymbal::tickWithTwoInputs(double metalA, double metalB)
{
    // An idle voice skips the shaper, but the inner tick still runs so that the smoothed level
    // keeps following its target.
    return tickWithShapedInputs(active ? synth::metalShaper(metalA, 1000.0) : 0.0, metalB);
}

void TalvorenCymbal::setDecay(double value)
{
    decayValue = value;
    const double k = rateConstants.smoothing;
    rateAl = (0.00035 - 0.0001 * decayValue) * k;
    // a exp(b decay) + c through 0.0275, 0.01 and 0.005, and through 0.1, 0.028 and 0.02, at decay 0, 0.5 and 1
    rateAo = (0.02450000000009336 * std::exp(-2.5055259369629344 * decayValue) + 0.0029999999999678127) * k * 0.01;
    rateAq = (0.08100000000008598 * std::exp(-4.394449154698994 * decayValue) + 0.01899999999998158) * k * 0.001;
}

void TalvorenCymbal::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    const double w1 = synth::limitBelowNyquist(synth::twoPi * 2800.0 / sr);
    bq1.setHighPass(w1, std::sin(w1) / 4.0);
    const double w2 = synth::limitBelowNyquist(synth::twoPi * 8840.0 / sr);
    bq2.setHighPass(w2, std::sin(w2) / 3.0);
    bq3.setHighPass(w2, std::sin(w2) * 0.06666666666666667); // 1 / (2 Q), Q = 7.5
    lowPassCoefficient = std::exp(-synth::twoPi * 5000.0 / sr);
    lowPassGain = 1.0 - lowPassCoefficient;
    const double k = rateConstants.smoothing;
    stageGain = 192000.0 / sr;
    keepB = 1.0 - 0.1 * k;
    keepIJ = 1.0 - 0.3 * k;
    riseRate = 0.003 * k;
    swellRate = 0.00025 * k;
    bq1.clear();
    bq2.clear();
    bq3.clear();
    lowPass = 0.0;
    // The decay rates contain k, so they are stale until recomputed; the tone weight does not
    // depend on the rate.
    setDecay(decayValue);
}

void TalvorenCymbal::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    gate = 1.0;
    // al and aq start full and decay; ai, ao and ap start empty and chase them, which gives body
    // and ring a soft onset.
    al = 1.0;
    aq = 1.0;
    attack = 0.0;
    ai = 0.0;
    ao = 0.0;
    ap = 0.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    countdown = rateConstants.sampleRate * 0.00097;
    attackRate = 0.2 * rateConstants.smoothing;
}
