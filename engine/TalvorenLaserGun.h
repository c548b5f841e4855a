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
    double depthValue = 0.0;                     // Dv
    double amplitudeRelease = 0.0;               // Ra
    double sweepRelease = 0.0;                   // Rs

    double velocityGain = 0.0; // V
    double countdown = 0.0;
    double gate = 0.0;          // M
    double sweepEnvelope = 0.0; // b
    double amplitude = 0.0;     // a
    double phase = 0.0;
    double sine = 0.0;
    double output = 0.0, outputRelease = 0.0; // E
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
