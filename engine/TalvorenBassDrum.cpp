#include "engine/TalvorenBassDrum.h"

#include <cmath>

const double TalvorenBassDrum::curveOffset = std::exp(-0.1) - 1.0;
const double TalvorenBassDrum::kneeSlope = std::exp(-(diodeKnee + 0.1));
const double TalvorenBassDrum::kneeValue = (kneeSlope - 1.0) - curveOffset;

void TalvorenBassDrum::setTone(double value)
{
    tone = value;
    const double frequency = 200.0 + 2000.0 * tone * tone;
    toneCoefficient = std::exp(-synth::twoPi * frequency / rateConstants.sampleRate);
    toneGain = 1.0 - toneCoefficient;
}

void TalvorenBassDrum::setDecay(double value)
{
    decayValue = value;
    // a exp(b decay) + c through 0.3, 0.033 and 0.01 at decay 0, 0.5 and 1
    damping = 0.2921680327867917 * std::exp(-4.903508884975746 * decayValue) + 0.007831967213314962;
}

void TalvorenBassDrum::setSweep(double value)
{
    sweep = value;
    // a exp(b / (sweep - c)) through 5, 1 and 0.05 at sweep 0, 0.5 and 1
    sweepFactor = 1049.296197933348 * std::exp(11.553458178450429 / (sweep - 2.160964047443686));
}

void TalvorenBassDrum::setPitchHighPass(double frequency)
{
    pitchHighPass.setCorner(frequency, rateConstants.sampleRate);
}

void TalvorenBassDrum::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    outputHighPass.setCorner(50.0, sr);
    rampStep = 0.0008 * rateConstants.smoothingCubed;
    setPitchHighPass(3.0);
    pitchHighPass.clear();
    outputHighPass.clear();
    toneState = 0.0;
    resonator.clear();
    setTone(tone);
    setDecay(decayValue);
    setSweep(sweep);
}

void TalvorenBassDrum::trigger(float velocity)
{
    // The pulse charges the resonator, and only its negative phase after
    // countdown B takes part of that charge back. A trigger during the attack
    // of the previous stroke (gate A still open) therefore strikes no new pulse:
    // restarting it there cut the negative phase off every time, so that a
    // stream of triggers a few samples apart fed the resonator a growing
    // charge. The envelopes, the gain and the pitch filter restart as always.
    const bool strikesPulse = gateA != 1.0;
    TalvorenInstrument::trigger(velocity);
    const double k = rateConstants.smoothing;
    velocityGain = synth::velocityGain(velocity, 4.17f);
    countdownA = rateConstants.sampleRate * 0.0043;
    gateA = 1.0;
    attackRate = 0.1 * k;
    attackEnvelope = 0.0;
    pitchEnvelope = 0.0;
    ramp1 = ramp2 = ramp3 = 0.0;
    rampDone = 0;
    if (strikesPulse)
    {
        countdownB = rateConstants.sampleRate * 0.00097;
        pulse = 0.5;
        pulseRate = 0.5 * k;
    }
    setPitchHighPass(1000.0);
}
