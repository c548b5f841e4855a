#include "sequencer/Clock.h"

#include "framework/ListenerWalk.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far a sample count computed in floating point may lie from a whole
// number and still count as that number: boundaries that fall exactly on a
// sample (120 beats per minute at 44100 Hz) must land on it and not one later.
double snapTolerance(double samples, double anchorSamples) noexcept
{
    return 1e-7 + (std::abs(samples) + std::abs(anchorSamples)) * 1e-14;
}
} // namespace

Clock::Clock() = default;

Clock::~Clock()
{
    cancelPendingUpdate();
}

void Clock::handleAsyncUpdate()
{
    // Newest first; a listener may add or remove listeners meanwhile.
    if (runningStateChangePending.exchange(0, std::memory_order_acq_rel) != 0)
        walkLastToFirst(listeners, [this](Listener* l) { l->clockRunningStateChanged(this); });

    if (stepChangePending.exchange(0, std::memory_order_acq_rel) != 0)
        walkLastToFirst(listeners, [this](Listener* l) { l->clockStepChanged(this); });
}

void Clock::addListener(Listener* listener)
{
    if (listener == nullptr || std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
}

void Clock::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool Clock::hasListener(const Listener* listener) const
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void Clock::setSampleRate(double newSampleRate) noexcept
{
    if (std::isnan(newSampleRate) || newSampleRate == sampleRate.get())
        return;
    sampleRate = newSampleRate;
    dirty = true;
}

void Clock::setTempo(double newTempo) noexcept
{
    if (std::isnan(newTempo) || newTempo == tempo.get())
        return;
    tempo = newTempo;
    dirty = true;
}

void Clock::setStepsPerBeat(double newStepsPerBeat) noexcept
{
    if (std::isnan(newStepsPerBeat) || newStepsPerBeat == stepsPerBeat.get())
        return;
    stepsPerBeat = newStepsPerBeat;
    dirty = true;
}

void Clock::setGate(double newGate) noexcept
{
    if (std::isnan(newGate) || newGate == gate.get())
        return;
    gate = newGate;
    dirty = true;
}

void Clock::setPosition(double newPosition) noexcept
{
    if (std::isnan(newPosition) || newPosition == position.get())
        return;
    setAnchor(newPosition);
    dirty = true;
}

void Clock::setAnchor(double beats) noexcept
{
    anchorPosition = beats;
    samplesSinceAnchor = 0;
    position = beats;
}

void Clock::resetPosition() noexcept
{
    setAnchor(0.0);
    phase = -1;
    joining = false;
    dirty = true;
}

void Clock::postRunningStateChange() noexcept
{
    runningStateChangePending.store(1, std::memory_order_release);
    triggerAsyncUpdate();
}

void Clock::start() noexcept
{
    if (running)
        return;
    resetPosition();
    running = true;
    postRunningStateChange();
}

void Clock::startOnNextStep() noexcept
{
    if (running)
        return;
    start();
    joining = true;
}

void Clock::stop() noexcept
{
    if (!running)
        return;
    resetPosition();
    running = false;
    postRunningStateChange();
}

void Clock::restart() noexcept
{
    resetPosition();
    running = true;
    postRunningStateChange();
}

bool Clock::isStepOn() const
{
    return phase == 0;
}

bool Clock::isStepOff() const
{
    return phase == 1;
}

bool Clock::isCloserToCurrentStep() const
{
    const double k = stepsPerBeat;
    const double p = position;
    const double next = std::ceil(k * p) / k;
    const double current = next - 1.0 / k;
    return p - current < next - p;
}

bool Clock::prepareSchedule() noexcept
{
    const double k = stepsPerBeat;
    const double newSamplesPerBeat = sampleRate * 60.0 / tempo;
    // A changed beat length lays a new anchor at the current position, so the
    // step boundaries stay where they are in beats.
    if (newSamplesPerBeat != samplesPerBeat)
    {
        setAnchor(position);
        samplesPerBeat = newSamplesPerBeat;
    }
    const bool finiteBeats = std::isfinite(samplesPerBeat) && samplesPerBeat > 0.0;
    beatsPerSample = finiteBeats ? 1.0 / samplesPerBeat : 0.0;
    anchorSamples = finiteBeats ? anchorPosition * samplesPerBeat : 0.0;
    finite = finiteBeats && std::isfinite(k) && k > 0.0;

    const bool belowZero =
        finite ? !(static_cast<double>(samplesSinceAnchor) >= -anchorSamples - snapTolerance(anchorSamples, 0.0))
               : !(position >= 0.0);
    if (belowZero)
    {
        // Recomputed at every sample until the position reaches 0.
        phase = -1;
        setSchedule(0, -1);
        return false;
    }
    return true;
}

bool Clock::isAtMost(double steps) const noexcept
{
    if (!finite)
        return position <= steps / stepsPerBeat;
    const double target = steps * samplesPerBeat / stepsPerBeat - anchorSamples;
    return static_cast<double>(samplesSinceAnchor) <= target + snapTolerance(target, anchorSamples);
}

std::int64_t Clock::samplesUntil(double steps) const noexcept
{
    if (!finite)
        return neverCountdown;
    const double target = steps * samplesPerBeat / stepsPerBeat - anchorSamples;
    const double nearest = std::round(target);
    const double whole =
        std::abs(target - nearest) <= snapTolerance(target, anchorSamples) ? nearest : std::ceil(target);
    const double countdown = whole - static_cast<double>(samplesSinceAnchor);
    if (std::isnan(countdown) || countdown >= static_cast<double>(neverCountdown))
        return neverCountdown;
    if (countdown <= -static_cast<double>(neverCountdown))
        return -neverCountdown;
    return static_cast<std::int64_t>(countdown);
}

double Clock::boundaryAtOrAfter(double unit) const noexcept
{
    // A first guess from the position in beats, corrected by the exact tests.
    double index = std::ceil(position * stepsPerBeat / unit);
    if (!std::isfinite(index))
        return index;
    for (int i = 0; i < 4 && !isAtMost(index * unit); ++i)
        index += 1.0;
    for (int i = 0; i < 4 && isAtMost((index - 1.0) * unit); ++i)
        index -= 1.0;
    return index * unit;
}

std::int64_t Clock::samplesUntilJoin(double unit) const noexcept
{
    const double next = boundaryAtOrAfter(unit);
    // Just past a boundary still counts as on it.
    return isAbove(next - unit + tolerance) ? samplesUntil(next) : 0;
}

void Clock::scheduleSteps() noexcept
{
    if (phase == -1)
    {
        setSchedule(0, joining ? samplesUntilJoin(1.0) : 0);
        return;
    }
    // In steps: the step in which the position lies runs from s to n (a
    // position on a boundary belongs to the step that ends there).
    const double n = boundaryAtOrAfter(1.0);
    const double s = n - 1.0;
    const double g = gate;
    const double off = s + g;
    if (phase == 0)
    {
        if (isAtMost(off))
            setSchedule(1, samplesUntil(off));
        else // a position followed into the last moment of the step keeps it on into the next step's gate
            setSchedule(1, isAbove(n - tolerance) ? samplesUntil(n + g) : 0);
    }
    else
    {
        if (isAtMost(off)) // a position followed into the first moment of a step turns it on at once
            setSchedule(0, isAbove(s + tolerance) ? samplesUntil(n) : 0);
        else
            setSchedule(0, samplesUntil(n));
    }
}

bool Clock::finishTick() noexcept
{
    bool changed = false;
    const int current = phase;
    if (samplesToNextPhase == 0 && (current == -1 || current != nextPhase))
    {
        firstStep = (current == -1);
        joining = false;
        phase = nextPhase;
        stepChangePending.store(1, std::memory_order_release);
        triggerAsyncUpdate();
        changed = true;
    }

    // A countdown of "never" is not worn down, so it cannot reach 0.
    if (samplesToNextPhase != neverCountdown)
        --samplesToNextPhase;
    ++samplesSinceAnchor;
    position = anchorPosition + static_cast<double>(samplesSinceAnchor) * beatsPerSample;
    if (samplesToNextPhase < 0)
        dirty = true;
    return changed;
}

void Clock::skipQuietTicks(std::int64_t numTicks) noexcept
{
    if (!running || numTicks <= 0)
        return;
    if (samplesToNextPhase != neverCountdown)
        samplesToNextPhase -= numTicks;
    samplesSinceAnchor += numTicks;
    position = anchorPosition + static_cast<double>(samplesSinceAnchor) * beatsPerSample;
}

bool Clock::tick()
{
    if (!running)
        return false;
    if (dirty)
    {
        dirty = false;
        if (prepareSchedule())
            scheduleSteps();
    }
    return finishTick();
}
