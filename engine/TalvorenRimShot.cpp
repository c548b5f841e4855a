#include "engine/TalvorenRimShot.h"

#include <cmath>

void TalvorenRimShot::setTuning(double value)
{
    tuning = value;
    const double t = synth::tuningCurve(tuning);
    g1 = 2.0 * std::sin(t / rateConstants.sampleRate * 1388.5839528866886);
    g2 = 2.0 * std::sin(t / rateConstants.sampleRate * 5482.079180514189);
}

void TalvorenRimShot::setDecay(double value)
{
    decayValue = value;
    const double d = synth::decayCurve(decayValue);
    q2 = 0.1 * d;
    q1 = 0.15 * d;
}

void TalvorenRimShot::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    hp10Coefficient = std::exp(-synth::twoPi * 10000.0 / sr);
    hp10Gain = (hp10Coefficient + 1.0) / 2.0;
    const double w = synth::limitBelowNyquist(synth::twoPi * 570.0 / sr);
    highPass.setHighPass(w, std::sin(w) / 6.0);
    resonator1.clear();
    resonator2.clear();
    hp10State = hp10PreviousInput = 0.0;
    highPass.clear();
    gate = 0.0;
    setTuning(tuning);
    setDecay(decayValue);
}

void TalvorenRimShot::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    const double k = rateConstants.smoothing;
    envelope = 0.0;
    gate = 1.0;
    drive = 1.0;
    ring = 1.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    countdown = rateConstants.sampleRate * 0.00097;
    driveRate = 0.04 * k;
    envelopeRate = 0.09 * k;
    ringRate = 0.5 * k;
}

double TalvorenRimShot::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        if (countdown <= 0.0)
        {
            gate = 0.0;
            driveRate = 0.4 * k;
            envelopeRate = 0.005 * k;
        }
        countdown -= 1.0;

        const double band1 = resonator1.process(0.5 * drive, g1, q1);
        double clipped = 2.5 * band1;
        clipped = clipped > 1.0 ? 1.0 : (clipped < -1.0 ? -1.0 : clipped);
        const double band2 = resonator2.process(ring, g2, q2);

        double t = (0.5 * clipped - 4.5 * 1.25 * band2) * 0.2;
        if (t >= 0.0)
            t = 0.0;
        const double s = std::exp(50.0 * t) - 1.0;
        const double a = envelope * velocityGain * s;

        hp10State = (a - hp10PreviousInput) * hp10Gain + hp10Coefficient * hp10State;
        hp10PreviousInput = a;
        const double x = a < -0.5 ? a + hp10State : a;
        const double y = highPass.process(x);

        envelope = envelope - (envelope - gate) * envelopeRate + synth::epsilon;
        ring = synth::decay(ring, ringRate);
        drive = synth::decay(drive, driveRate);

        raw = y * smoothedLevel * (-0.5);
    }
    return outputStage(raw);
}
