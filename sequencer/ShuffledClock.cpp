#include "sequencer/ShuffledClock.h"

#include <cmath>

ShuffledClock::~ShuffledClock() = default;

void ShuffledClock::setShuffle(double newShuffle) noexcept
{
    if (std::isnan(newShuffle) || newShuffle == shuffle.get())
        return;
    shuffle = newShuffle;
    dirty = true;
}

bool ShuffledClock::isStepOn() const
{
    const int p = phase;
    return p == 0 || p == 2;
}

bool ShuffledClock::isStepOff() const
{
    const int p = phase;
    return p == 1 || p == 3;
}

bool ShuffledClock::isCloserToCurrentStep() const
{
    const double step = 1.0 / stepsPerBeat;
    const double p = position;
    const double end = std::ceil(p / (2.0 * step)) * 2.0 * step;
    const double start = end - 2.0 * step;
    const double second = end - step + shuffle * step;
    if (p > second)
        return p - second < end - p;
    return p - start < second - p;
}

void ShuffledClock::schedulePairs() noexcept
{
    const int current = phase;
    if (current == -1)
    {
        // A joining clock waits for a pair, so that the shuffle keeps its steps.
        setSchedule(0, joining ? samplesUntilJoin(2.0) : 0);
        return;
    }
    // In steps: the pair in which the position lies runs from start to end,
    // its second step starts at second.
    const double end = boundaryAtOrAfter(2.0);
    const double start = end - 2.0;
    const double g = gate;
    const double second = end - 1.0 + shuffle;
    const double firstOff = start + g * (second - start);
    const double secondOff = second + g * (end - second);
    const double nextFirstOff = end + g * (second - start);

    const int row = isAtMost(firstOff) ? 0 : isAtMost(second) ? 1 : isAtMost(secondOff) ? 2 : 3;
    switch (current)
    {
        case 0:
            if (row == 0)
                setSchedule(1, samplesUntil(firstOff));
            else if (row == 3) // followed into the last moment of the pair: stays on into the next
                setSchedule(1, isAbove(end - tolerance) ? samplesUntil(nextFirstOff) : 0);
            else
                setSchedule(1, 0);
            break;
        case 1: setSchedule(2, row <= 1 ? samplesUntil(second) : 0); break;
        case 2: setSchedule(3, row <= 2 ? samplesUntil(secondOff) : 0); break;
        default:
            if (row == 0) // followed into the first moment of a pair: turns on at once
                setSchedule(0, isAbove(start + tolerance) ? samplesUntil(end) : 0);
            else
                setSchedule(0, samplesUntil(end));
            break;
    }
}

bool ShuffledClock::tick()
{
    if (!running)
        return false;
    if (dirty)
    {
        dirty = false;
        if (prepareSchedule())
            schedulePairs();
    }
    return finishTick();
}
