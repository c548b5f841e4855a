#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Laser gun: a sine whose frequency falls exponentially toward 40 Hz.
class TalvorenLaserGun : public TalvorenInstrument
{
public:
    TalvorenLaserGun() = default;

    double tick() override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setDepth(double value); // "Laser Gun Depth"
    void setDecay(double value); // "Laser Gun Decay"
    void setSweep(double value); // "Laser Gun Sweep"

    // Frequency in Hz the sweep starts from.
    double getStartFrequency() const { return depthValue * 35050.0 + 40.0; }

protected:
    double depth = 0.0, decayValue = 0.0, sweep = 0.0;
    double depthValue = 0.0;       // Dv, from the depth knob
    double amplitudeRelease = 0.0; // Ra, from the decay knob
    double sweepRelease = 0.0;     // Rs, from the sweep knob

    double velocityGain = 0.0; // V = velocity x 2.645
    double countdown = 0.0;
    double gate = 0.0;          // M: 1, then 0 after the countdown
    double sweepEnvelope = 0.0; // b, the sweep, falling from 1
    double amplitude = 0.0;     // a, falling from 1
    double phase = 0.0;
    double sine = 0.0;
    double output = 0.0, outputRelease = 0.0; // E, the output after the countdown, released
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenLaserGun::tick()
{
    double raw = 0.0;
    if (active)
    {
        if (countdown > 0.0)
        {
            phase = 0.0;
            outputRelease = 0.11 * rateConstants.smoothing;
        }
        else
        {
            gate = 0.0;
            output = sine * velocityGain * amplitude * smoothedLevel;
        }
        countdown -= 1.0;

        const double frequency = sweepEnvelope * depthValue * 35050.0 + 40.0;
        sine = std::sin(phase);
        phase = phase + synth::twoPi / (rateConstants.sampleRate / frequency);

        sweepEnvelope = synth::decay(sweepEnvelope, sweepRelease);
        amplitude = synth::decay(amplitude, amplitudeRelease);
        output = synth::decay(output, outputRelease);
        raw = 0.5 * output;
    }
    return outputStage(raw);
}
