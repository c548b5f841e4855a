#pragma once

#include "sequencer/Clock.h"

// A clock of pairs of steps whose second step starts late by the shuffle, a
// fraction of a step. Phases: 0 first step on, 1 first step off, 2 second step
// on, 3 second step off.
class ShuffledClock : public Clock
{
public:
    ShuffledClock() = default;
    ~ShuffledClock() override;

    bool tick() override;
    bool isStepOn() const override;
    bool isStepOff() const override;
    bool isCloserToCurrentStep() const override;

    // Not clamped: the sequencer gives 0..0.8.
    void setShuffle(double newShuffle) noexcept;

private:
    void schedulePairs() noexcept;

    RelaxedAtomic<double> shuffle { 0.0 };
};
