#pragma once

#include "engine/InstrumentNames.h"
#include "engine/SampleRateConstants.h"

#include <atomic>

class DrumMachine;

// The sound-engine interface of the drum machine processor, and the generator of
// the trigger-output pulse: a short band-limited signal that follows every
// trigger of one chosen track, for external gear. This class renders no voices.
//
// Threads: trigger and the render operations run on the audio thread, and
// setSampleRate while no block is rendered. The trigger output's settings and
// resetTriggerOutput may come from any thread; a reset is always carried out
// by the audio thread at its next call, so the pulse state is only ever
// touched by the thread that renders (hosts render consecutive blocks on
// different threads, so no caller can tell that it is the renderer).
class DrumMachineCore
{
public:
    explicit DrumMachineCore(DrumMachine* owner);
    virtual ~DrumMachineCore() = default;

    virtual void prepareToPlay(double sampleRate, int samplesPerBlock);
    virtual void releaseResources();
    virtual void setParameter(int index, float value);
    virtual void trigger(int instrument, float velocity);
    virtual void setSampleRate(float rate);
    virtual void renderNextSample(double out[numInstruments]);

    // Restarts the pulse generator idle from the current rate; called after the
    // enabled flag or the source changes.
    void resetTriggerOutput();

    // The next sample of the trigger pulse; called once per output sample while
    // the trigger output is enabled.
    double renderTriggerOutputSample();

    DrumMachine* getOwner() const { return owner; }
    const SampleRateConstants& getRateConstants() const { return rateConstants; }

    // Whether the trigger output is on, and the track (0..17) whose triggers restart it.
    std::atomic<bool> triggerOutputEnabled { false };
    std::atomic<int> triggerOutputSource { 0 };

    double getPulsePeriod() const { return pulsePeriod; }
    double getPulseHarmonics() const { return pulseHarmonics; }
    double getPulseWidth() const { return pulseWidth; }
    bool isPulseRunning() const { return pulsePhase < pulsePeriod * 0.5; }

protected:
    // First step of every audio-thread operation: takes over what other
    // threads handed in. Inline: it runs on every sample.
    void beginAudioThreadCall()
    {
        if (triggerResetPending.load(std::memory_order_relaxed))
            takePendingTriggerReset();
    }

    SampleRateConstants rateConstants;

private:
    void applyTriggerOutputReset();
    void takePendingTriggerReset();

    double pulsePeriod = 0.0;    // Pp, the period in samples
    double pulseHarmonics = 0.0; // N, the impulse trains' odd number of harmonics
    double pulseWidth = 0.0;     // W, the second train's delay in samples
    double pulsePhase = 0.0;     // phi, the place in the period
    double pulseValue = 0.0;     // f, the two trains' difference
    double integrator = 0.0;     // y, its leaky integral
    double dcFollower = 0.0;     // z, y's slow mean, taken off the output

    std::atomic<bool> triggerResetPending { false };

    DrumMachine* const owner;
};
