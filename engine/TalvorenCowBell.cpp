#include "engine/TalvorenCowBell.h"

#include <cmath>

void TalvorenCowBell::setTuning(double value)
{
    tuning = value;
    const double sr = rateConstants.sampleRate;
    const double base = 210.1 * (tuning + 0.5);
    // Two oscillators at fixed ratios to the base (about 543.5 and 806.5 Hz at
    // tuning 0.5), each high for its own fraction of the period.
    period1 = sr / (base * 2.58686);
    period2 = sr / (base * 3.8386482);
    threshold1 = std::trunc(period1 * 0.4375);
    threshold2 = std::trunc(period2 * 0.4354);
}

void TalvorenCowBell::setDecay(double value)
{
    decayValue = value;
    // a exp(b (1 - decay)) + c through 10, 2 and 1 at decay 0, 0.5 and 1
    decayFactor = 0.14285714286308415 * std::exp((1.0 - decayValue) * 4.158883083319521) + 0.8571428571313702;
}

void TalvorenCowBell::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    riseRateU = 0.1 * rateConstants.smoothing;
    riseRateV = 0.12 * rateConstants.smoothing;
    fallRate = 0.7 * rateConstants.smoothing;
    phase1 = phase2 = 0.0;
    slew1 = slew2 = 0.0;
    highPass.clear();
    const double w = synth::limitBelowNyquist(synth::twoPi * 806.0 / rateConstants.sampleRate);
    highPass.setHighPass(w, std::sin(w) / 6.0);
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenCowBell::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    gate = 1.0;
    mainEnvelope = 0.0;
    holdEnvelope = 0.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    countdown = rateConstants.sampleRate * 0.00097;
    mainRate = holdRate = 0.025 * rateConstants.smoothing;
}
