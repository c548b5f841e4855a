#include "engine/TalvorenCowBell.h"

#include <cmath>

void TalvorenCowBell::setTuning(double value)
{
    tuning = value;
    const double sr = rateConstants.sampleRate;
    const double base = 210.1 * (tuning + 0.5);
    period1 = sr / (base * 2.58686);
    period2 = sr / (base * 3.8386482);
    threshold1 = std::trunc(period1 * 0.4375);
    threshold2 = std::trunc(period2 * 0.4354);
}

void TalvorenCowBell::setDecay(double value)
{
    decayValue = value;
    decayFactor = 0.14285714286308415 * std::exp((1.0 - decayValue) * 4.158883083319521) + 0.8571428571313702;
}

void TalvorenCowBell::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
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

namespace
{
inline double advancePhase(double phase, double period)
{
    return phase > period ? phase + 1.0 - period : phase + 1.0;
}
} // namespace

double TalvorenCowBell::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        const double s1 = phase1 > threshold1 ? 0.5 : -0.5;
        const double s2 = phase2 > threshold2 ? 0.5 : -0.5;
        phase1 = advancePhase(phase1, period1);
        phase2 = advancePhase(phase2, period2);

        if (synth::truncatesToZero(countdown))
        {
            gate = 0.0;
            holdRate = decayFactor * k * 0.00022;
            mainRate = decayFactor * k * 0.003;
        }
        countdown -= 1.0;

        mainEnvelope = synth::approach(mainEnvelope, gate, mainRate);
        holdEnvelope = synth::approach(holdEnvelope, gate, holdRate);
        const double r = (0.15 * holdEnvelope + mainEnvelope) * velocityGain;

        double u = r * s1;
        double rateU = 0.1 * k;
        if (!(u >= 0.0))
        {
            u = 0.077 * u;
            rateU = 0.7 * k;
        }
        slew1 = synth::approach(slew1, u, rateU);

        double v = r * s2;
        double rateV = 0.12 * k;
        if (!(v >= 0.0))
        {
            v = 0.077 * v;
            rateV = 0.7 * k;
        }
        slew2 = synth::approach(slew2, v, rateV);

        const double y = highPass.process(slew2 + slew1);
        raw = y * smoothedLevel * 0.4;
    }
    return outputStage(raw);
}
