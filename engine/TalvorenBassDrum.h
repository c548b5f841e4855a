#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Bass drum: a state-variable resonator rung by a pulse, its pitch swept by a
// one-shot envelope, through a diode-like curve, a tone low-pass and a 50 Hz high-pass.
class TalvorenBassDrum : public TalvorenInstrument
{
public:
    TalvorenBassDrum() = default;

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);  // "Bass Drum Tone"
    void setDecay(double value); // "Bass Drum Decay"
    void setSweep(double value); // "Bass Drum Sweep"

    double getDamping() const { return damping; }
    double getSweepFactor() const { return sweepFactor; }

protected:
    void setPitchHighPass(double frequency);

    // exp(-0.1) - 1: moves the diode curve through 0.
    static const double curveOffset;

    // The diode curve: exponential in its forward direction (negative band
    // swings) down to a knee well beyond the deepest swing of any single stroke
    // (about -0.35), then saturating like a diode whose current is limited, so
    // that a resonance built up by triggers in phase with it stays bounded.
    static constexpr double diodeKnee = -0.6;
    static constexpr double diodeSaturationWidth = 0.5;
    static const double kneeValue; // the curve at the knee
    static const double kneeSlope; // its slope there
    static double diodeCurve(double band)
    {
        if (band >= diodeKnee)
            return (std::exp(-(band + 0.1)) - 1.0) - curveOffset;
        return kneeValue + kneeSlope * diodeSaturationWidth * std::tanh((diodeKnee - band) / diodeSaturationWidth);
    }

    double tone = 0.0, decayValue = 0.0, sweep = 0.0;
    double toneCoefficient = 0.0; // aT = exp(-2 pi fT / rate), fT the tone corner
    double toneGain = 0.0;        // 1 - aT
    double rampStep = 0.0;        // 0.0008 k^3, the pitch fall's cubic step
    double damping = 0.0;         // d, the resonator's damping, from the decay knob
    double sweepFactor = 0.0;     // s, the pitch filter's sweep, from the sweep knob

    double velocityGain = 0.0; // v = velocity x 4.17
    double countdownA = 0.0, countdownB = 0.0;
    double gateA = 0.0;
    double attackRate = 0.0;     // kA = 0.1 k
    double attackEnvelope = 0.0; // E1, the attack rising to 1
    double pitchEnvelope = 0.0;  // e: E1, then the cubic fall
    double ramp1 = 0.0, ramp2 = 0.0, ramp3 = 0.0;
    int rampDone = 0;
    double pulse = 0.0, pulseRate = 0.0; // p, kP: the striking pulse and its decay

    synth::OnePoleHighPass pitchHighPass; // HP1: the pitch envelope's edges
    synth::StateVariableFilter resonator;
    double toneState = 0.0;                // z, the tone low-pass
    synth::OnePoleHighPass outputHighPass; // at 50 Hz
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenBassDrum::tick()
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
            pitchHighPass.setCoefficient(std::exp(-synth::twoPi * (1.0 / velocityGain) * sweepFactor * 10.0 / sr));
        }
        countdownA -= 1.0;

        if (synth::truncatesToZero(countdownB))
        {
            pulse = -0.03;
            pulseRate = 0.05 * k;
        }
        countdownB -= 1.0;

        const double edge = pitchHighPass.processInverted(pitchEnvelope);

        const double excitation = 50.0 * pulse + 0.1 * edge;
        const double frequency = 45.0 * pitchEnvelope + 35.0 * edge;
        const double g = 2.0 * std::sin(synth::pi * (frequency + 47.5) / sr);
        const double band = resonator.process(excitation, g, damping);

        const double curve = diodeCurve(band);
        toneState = (curve - 2.0 * pulse) * toneGain + toneCoefficient * toneState + synth::epsilon;
        const double y = outputHighPass.process(toneState);

        raw = velocityGain * smoothedLevel * y * 1.3;

        pulse = synth::decay(pulse, pulseRate);

        if (gateA == 1.0)
        {
            attackEnvelope = synth::approach(attackEnvelope, 1.0, attackRate);
            pitchEnvelope = attackEnvelope;
        }
        else if (rampDone == 0)
        {
            ramp1 += rampStep;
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
