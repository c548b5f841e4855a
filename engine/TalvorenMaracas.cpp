/*
 * Sets the maracas' high-pass from the tone knob and restarts its two chained envelopes on a
 * trigger, for the tick to apply to the folded noise.
 */
#include "engine/TalvorenMaracas.h"

#include <cmath>

void TalvorenMaracas::setTone(double value)
{
    tone = value;
    // Corners at or above half the rate would make K negative or infinite.
    const double angle =
        synth::limitBelowNyquist((tone + 0.5) * 10009.0 / rateConstants.sampleRate * synth::twoPi) * 0.5;
    // The tangent pre-warps the angle, so the digital filter's corner lands on the requested
    // frequency. The numerator n, -2n, n sums to 0, which blocks a constant input.
    const double K = std::tan(angle);
    const double b = K * 0.6666666666666666; // K / Q
    const double K2 = K * K;
    const double n = 1.0 / (b + K2 + 1.0);
    highPass.b0 = n;
    highPass.b1 = -2.0 * n;
    highPass.b2 = n;
    highPass.a1 = 2.0 * (K2 - 1.0) * n;
    highPass.a2 = (1.0 - b + K2) * n;
}

void TalvorenMaracas::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    gate = 0.0;
    highPass.clear();
    const double w = synth::limitBelowNyquist(synth::twoPi * 10009.0 / rateConstants.sampleRate);
    // These coefficients hold until the next tone change or trigger, which replaces them with
    // setTone's.
    highPass.setHighPass(w, std::sin(w) / 3.0);
}

void TalvorenMaracas::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    const double k = rateConstants.smoothing;
    gate = 1.0;
    envelope = 0.0;
    follower = 0.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    followerRate = 0.01 * k;
    countdown = rateConstants.sampleRate * 0.02;
    envelopeRate = 0.003 * k;
    setTone(tone);
}
