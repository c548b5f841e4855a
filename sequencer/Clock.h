#pragma once

#include "framework/PolledAsyncUpdater.h"
#include "sequencer/RelaxedAtomic.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A step clock: ticked once per sample on the audio thread, it keeps a
// position in beats and switches between step on and step off at exact
// samples. The position is an anchor plus a whole count of samples, and every
// target is turned into a sample count from that anchor, so long runs do not
// drift. Running-state and step changes reach the listeners on the message
// thread; the audio thread only raises atomic flags.
class Clock : public PolledAsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void clockRunningStateChanged(Clock* clock) = 0;
        virtual void clockStepChanged(Clock* clock) = 0;
    };

    Clock();
    ~Clock() override;

    void handleAsyncUpdate() override;

    // Advances one sample; true when the phase changed on this sample.
    virtual bool tick();
    virtual bool isStepOn() const;
    virtual bool isStepOff() const;
    // The position is nearer the start of its step than the start of the next.
    virtual bool isCloserToCurrentStep() const;

    // Each setting reschedules at the next tick when it changes; NaN is ignored.
    void setSampleRate(double newSampleRate) noexcept;
    void setTempo(double newTempo) noexcept;
    void setStepsPerBeat(double newStepsPerBeat) noexcept;
    void setGate(double newGate) noexcept;
    void setPosition(double newPosition) noexcept;

    double getTempo() const noexcept { return tempo; }
    double getStepsPerBeat() const noexcept { return stepsPerBeat; }
    double getGate() const noexcept { return gate; }
    double getPosition() const noexcept { return position; }
    bool isRunning() const noexcept { return running; }
    bool isFirstStep() const noexcept { return firstStep; }
    int getPhase() const noexcept { return phase; }

    // Reschedules at the next tick without a changed setting.
    void setDirty() noexcept { dirty = true; }

    // How many ticks from now on would change nothing but the position: no
    // phase change and no reschedule due. Every tick while stopped.
    std::int64_t getQuietTicks() const noexcept
    {
        if (!running)
            return neverCountdown;
        return dirty || samplesToNextPhase <= 0 ? 0 : samplesToNextPhase;
    }
    // As that many ticks would; at most getQuietTicks of them.
    void skipQuietTicks(std::int64_t numTicks) noexcept;

    void start() noexcept;
    // A start that joins a transport already under way: the first step comes
    // at the next boundary of a step (of a pair of steps in a shuffled clock)
    // from the position set before the first tick, at once on one.
    void startOnNextStep() noexcept;
    void stop() noexcept;
    // Starts over from position 0 whether running or not, with a running-state notification.
    void restart() noexcept;

    // Message thread. A listener is registered at most once; one that goes
    // before the clock removes itself.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    bool hasListener(const Listener* listener) const;

protected:
    // Recomputes the terms of the schedule; false when the position lies below
    // 0 and the phase tables do not apply.
    bool prepareSchedule() noexcept;
    // Steps 3 to 5 of a tick: the phase change and the advance by one sample.
    bool finishTick() noexcept;

    // Times are given in steps from position 0: a time u lies u / stepsPerBeat beats in.
    bool isAtMost(double steps) const noexcept;
    bool isAbove(double steps) const noexcept { return !isAtMost(steps); }
    std::int64_t samplesUntil(double steps) const noexcept;
    // The first multiple of unit steps at or after the position.
    double boundaryAtOrAfter(double unit) const noexcept;
    // The countdown to the first step of a joining clock, on multiples of unit steps.
    std::int64_t samplesUntilJoin(double unit) const noexcept;

    void setSchedule(int newNextPhase, std::int64_t countdown) noexcept
    {
        nextPhase = newNextPhase;
        samplesToNextPhase = countdown;
    }

    // The countdown of a target at no finite number of samples; ticking never wears it down to 0.
    static constexpr std::int64_t neverCountdown = std::int64_t(1) << 62;
    static constexpr double tolerance = 0.005; // of a step

    RelaxedAtomic<double> position { 0.0 };
    RelaxedAtomic<double> sampleRate { 44100.0 };
    RelaxedAtomic<double> tempo { 0.0 };
    RelaxedAtomic<double> stepsPerBeat { 4.0 };
    RelaxedAtomic<double> gate { 0.5 };
    double beatsPerSample = 0.0;
    std::int64_t samplesToNextPhase = 0;
    RelaxedAtomic<int> phase { -1 };
    int nextPhase = 0;
    RelaxedAtomic<bool> running { false };
    bool dirty = false;
    RelaxedAtomic<bool> firstStep { false };
    bool joining = false; // started by startOnNextStep, until its first phase change
    std::atomic<int> runningStateChangePending { 0 };
    std::atomic<int> stepChangePending { 0 };
    std::vector<Listener*> listeners;

private:
    void scheduleSteps() noexcept;
    void resetPosition() noexcept;
    void postRunningStateChange() noexcept;
    void setAnchor(double beats) noexcept;

    // position = anchorPosition + samplesSinceAnchor * beatsPerSample.
    double anchorPosition = 0.0;
    std::int64_t samplesSinceAnchor = 0;
    // The samples per beat that the anchor was laid with, and the anchor in samples.
    double samplesPerBeat = 0.0;
    double anchorSamples = 0.0;
    // False when tempo, rate or steps per beat give no finite schedule.
    bool finite = false;
};
