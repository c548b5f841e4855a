#include "engine/TalvorenBassDrum.h"

#include <cmath>

namespace
{
const double curveOffset = std::exp(-0.1) - 1.0;
}

void TalvorenBassDrum::setTone(double value)
{
    tone = value;
    const double frequency = 200.0 + 2000.0 * tone * tone;
    toneCoefficient = std::exp(-synth::twoPi * frequency / rateConstants.sampleRate);
}

void TalvorenBassDrum::setDecay(double value)
{
    decayValue = value;
    damping = 0.2921680327867917 * std::exp(-4.903508884975746 * decayValue) + 0.007831967213314962;
}

void TalvorenBassDrum::setSweep(double value)
{
    sweep = value;
    sweepFactor = 1049.296197933348 * std::exp(11.553458178450429 / (sweep - 2.160964047443686));
}

void TalvorenBassDrum::setPitchHighPass(double frequency)
{
    hp1Coefficient = std::exp(-synth::twoPi * frequency / rateConstants.sampleRate);
    hp1Gain = (hp1Coefficient + 1.0) / 2.0;
}

void TalvorenBassDrum::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    hp50Coefficient = std::exp(-synth::twoPi * 50.0 / sr);
    hp50Gain = (hp50Coefficient + 1.0) / 2.0;
    setPitchHighPass(3.0);
    hp1State = hp1PreviousInput = 0.0;
    hp50State = hp50PreviousInput = 0.0;
    toneState = 0.0;
    resonator.clear();
    setTone(tone);
    setDecay(decayValue);
    setSweep(sweep);
}

void TalvorenBassDrum::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    const double k = rateConstants.smoothing;
    velocityGain = synth::velocityGain(velocity, 4.17f);
    countdownA = rateConstants.sampleRate * 0.0043;
    countdownB = rateConstants.sampleRate * 0.00097;
    gateA = 1.0;
    attackRate = 0.1 * k;
    attackEnvelope = 0.0;
    pitchEnvelope = 0.0;
    ramp1 = ramp2 = ramp3 = 0.0;
    rampDone = 0;
    pulse = 0.5;
    pulseRate = 0.5 * k;
    setPitchHighPass(1000.0);
}

double TalvorenBassDrum::tick()
{
    double raw = 0.0;
    if (active)
    {
        const double sr = rateConstants.sampleRate;
        const double k = rateConstants.smoothing;

        if (synth::truncatesToZero(countdownA))
        {
            gateA = 0.0;
            // With velocity 0 the corner is infinite: exp(-inf) gives the coefficient 0.
            hp1Coefficient = std::exp(-synth::twoPi * (1.0 / velocityGain) * sweepFactor * 10.0 / sr);
            hp1Gain = (hp1Coefficient + 1.0) / 2.0;
        }
        countdownA -= 1.0;

        if (synth::truncatesToZero(countdownB))
        {
            pulse = -0.03;
            pulseRate = 0.05 * k;
        }
        countdownB -= 1.0;

        hp1State = hp1Coefficient * hp1State - (pitchEnvelope - hp1PreviousInput) * hp1Gain + synth::epsilon;
        hp1PreviousInput = pitchEnvelope;

        const double excitation = 50.0 * pulse + 0.1 * hp1State;
        const double frequency = 45.0 * pitchEnvelope + 35.0 * hp1State;
        const double g = 2.0 * std::sin(synth::pi * (frequency + 47.5) / sr);
        const double band = resonator.process(excitation, g, damping);

        const double curve = (std::exp(-(band + 0.1)) - 1.0) - curveOffset;
        toneState = (curve - 2.0 * pulse) * (1.0 - toneCoefficient) + toneCoefficient * toneState + synth::epsilon;
        hp50State = (toneState - hp50PreviousInput) * hp50Gain + hp50Coefficient * hp50State + synth::epsilon;
        hp50PreviousInput = toneState;

        raw = velocityGain * smoothedLevel * hp50State * 1.3;

        pulse = synth::decay(pulse, pulseRate);

        if (gateA == 1.0)
        {
            attackEnvelope = synth::approach(attackEnvelope, 1.0, attackRate);
            pitchEnvelope = attackEnvelope;
        }
        else if (rampDone == 0)
        {
            ramp1 += 0.0008 * rateConstants.smoothingCubed;
            ramp2 += ramp1;
            ramp3 += ramp2;
            pitchEnvelope = 1.0 - 0.1 * ramp3;
            if (pitchEnvelope <= 0.0)
            {
                pitchEnvelope = 0.0;
                rampDone = 1;
            }
        }
    }
    return outputStage(raw);
}
