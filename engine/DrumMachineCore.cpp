/*
 * Shapes a band-limited pulse after a trigger of the chosen track, leaving the voices to
 * overrides. The trigger rewinds a phase, which each rendered sample advances through two opposite
 * impulses, a leaky integrator and the removal of its slow mean. Reset requests wait in a flag
 * that the audio-thread calls check first.
 */
#include "engine/DrumMachineCore.h"

#include "engine/SynthBlocks.h"

#include <cmath>

DrumMachineCore::DrumMachineCore(DrumMachine* owner_) : owner(owner_)
{
    setSampleRateConstants(rateConstants, 44100.0);
}

void DrumMachineCore::prepareToPlay(double, int) {}

void DrumMachineCore::releaseResources() {}

void DrumMachineCore::setParameter(int, float) {}

void DrumMachineCore::trigger(int instrument, float)
{
    // Has to come first: a reset applied after the rewind would cancel the new pulse.
    beginAudioThreadCall();
    if (triggerOutputEnabled.load(std::memory_order_relaxed)
        && instrument == triggerOutputSource.load(std::memory_order_relaxed))
        pulsePhase = -60.1; // the first impulse 59 samples on; no sine argument on a multiple of the period
}

void DrumMachineCore::setSampleRate(float rate)
{
    if (!isUsableSampleRate(static_cast<double>(rate)))
        return;
    setSampleRateConstants(rateConstants, static_cast<double>(rate));
    triggerResetPending.store(false, std::memory_order_relaxed);
    applyTriggerOutputReset();
}

void DrumMachineCore::renderNextSample(double*)
{
    beginAudioThreadCall();
}

void DrumMachineCore::resetTriggerOutput()
{
    triggerResetPending.store(true, std::memory_order_release);
}

// At 44100 Hz the period is about 40090.9 samples and the width 39369, so the second impulse
// trails the first by about 722 samples. A phase equal to the period means idle.
void DrumMachineCore::applyTriggerOutputReset()
{
    const double sr = rateConstants.sampleRate;
    pulsePeriod = sr * 0.9090909090909091; // sr / 1.1: a pulse every 1/1.1 s
    pulseHarmonics = 2.0 * std::trunc(pulsePeriod * 0.5) + 1.0;
    pulseWidth = std::trunc(pulsePeriod * 0.982);
    pulsePhase = pulsePeriod;
    pulseValue = 0.0;
    integrator = 0.0;
    dcFollower = 0.0;
}

double DrumMachineCore::renderTriggerOutputSample()
{
    beginAudioThreadCall();
    // Past half the period the integrator holds its value and the follower closes in on it, so the
    // output fades out.
    if (pulsePhase < pulsePeriod * 0.5)
    {
        const double c = pulsePhase + 1.0;
        const double d = pulsePhase + pulseWidth;
        // two band-limited impulse trains, the second pulseWidth samples behind
        pulseValue =
            synth::impulseTrain(c, pulseHarmonics, pulsePeriod) - synth::impulseTrain(d, pulseHarmonics, pulsePeriod);
        pulsePhase = c;
        integrator = (pulseValue + integrator) * 0.997;
    }
    dcFollower = dcFollower - (rateConstants.smoothing * 0.001 * (dcFollower - integrator) + synth::epsilon);
    return (integrator - dcFollower) * 0.25;
}

void DrumMachineCore::takePendingTriggerReset()
{
    // The flag is cleared before the reset runs, so a request arriving meanwhile survives until
    // the next call.
    if (triggerResetPending.exchange(false, std::memory_order_acquire))
        applyTriggerOutputReset();
}
