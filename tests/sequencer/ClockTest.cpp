#include "sequencer/ShuffledClock.h"

#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct Change
{
    std::int64_t sample;
    int phase;
    bool firstStep;

    bool operator==(const Change& o) const
    {
        return sample == o.sample && phase == o.phase && firstStep == o.firstStep;
    }
};

std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << "{" << c.sample << ", phase " << c.phase << (c.firstStep ? ", first" : "") << "}";
}

// Ticks the clock over samples first..last-1 and lists its phase changes.
std::vector<Change> run(Clock& clock, std::int64_t first, std::int64_t last)
{
    std::vector<Change> changes;
    for (auto i = first; i < last; ++i)
        if (clock.tick())
            changes.push_back({ i, clock.getPhase(), clock.isFirstStep() });
    return changes;
}

void configure(Clock& clock, double rate, double tempo, double stepsPerBeat, double gate)
{
    clock.setSampleRate(rate);
    clock.setTempo(tempo);
    clock.setStepsPerBeat(stepsPerBeat);
    clock.setGate(gate);
}

// Ticks until the next phase change; the number of ticks before the changing one, or -1.
std::int64_t ticksToNextChange(Clock& clock, std::int64_t limit = 1000000)
{
    for (std::int64_t i = 0; i < limit; ++i)
        if (clock.tick())
            return i;
    return -1;
}
} // namespace

TEST(Clock, StepsAtTheSamplesOfTheSchedule)
{
    Clock plain;
    configure(plain, 44100, 120, 4, 0.5);
    plain.start();
    const std::vector<Change> expected {
        { 0, 0, true }, { 2757, 1, false }, { 5513, 0, false }, { 8269, 1, false }, { 11025, 0, false }
    };
    EXPECT_EQ(run(plain, 0, 11026), expected);

    ShuffledClock shuffled;
    configure(shuffled, 44100, 120, 4, 0.5);
    shuffled.setShuffle(0.5);
    shuffled.start();
    const std::vector<Change> expectedShuffled {
        { 0, 0, true }, { 4135, 1, false }, { 8269, 2, false }, { 9647, 3, false }, { 11025, 0, false }
    };
    EXPECT_EQ(run(shuffled, 0, 11026), expectedShuffled);

    // Without shuffle the pairs fall on the plain clock's samples.
    ShuffledClock straight;
    configure(straight, 44100, 120, 4, 0.5);
    straight.start();
    const std::vector<Change> expectedStraight {
        { 0, 0, true }, { 2757, 1, false }, { 5513, 2, false }, { 8269, 3, false }, { 11025, 0, false }
    };
    EXPECT_EQ(run(straight, 0, 11026), expectedStraight);
    EXPECT_TRUE(straight.isStepOn());
    run(straight, 11026, 16539);
    EXPECT_EQ(straight.getPhase(), 2);
    EXPECT_TRUE(straight.isStepOn());
    run(straight, 16539, 19295);
    EXPECT_EQ(straight.getPhase(), 3);
    EXPECT_TRUE(straight.isStepOff());
}

// Over long runs every phase change lands on the first sample at or after its
// exact time: time in steps x, sample = ceil(x * 600 * rate / (tenths * stepsPerBeat)).
TEST(Clock, LongRunsFollowTheExactScheduleWithoutDrift)
{
    struct Case
    {
        bool shuffled;
        std::int64_t rate;
        std::int64_t tenths; // the tempo in tenths of a beat per minute
        std::int64_t stepsPerBeat;
        std::int64_t gateNum, gateDen;
        std::int64_t shuffleNum, shuffleDen;
        int steps;
    } cases[] = {
        { false, 44100, 1200, 4, 1, 2, 0, 1, 10000 }, { false, 48000, 2999, 6, 3, 4, 0, 1, 10000 },
        { false, 96000, 3000, 8, 1, 2, 0, 1, 10000 }, { false, 22050, 1777, 3, 1, 4, 0, 1, 10000 },
        { true, 44100, 2400, 4, 1, 2, 1, 2, 10000 },  { true, 48000, 2400, 8, 1, 4, 4, 5, 10000 },
        { true, 44100, 1235, 6, 3, 4, 1, 4, 10000 },  { true, 22050, 1500, 3, 1, 2, 0, 1, 10000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " tempo " + std::to_string(c.tenths) + "/10 steps per beat "
                     + std::to_string(c.stepsPerBeat) + (c.shuffled ? " shuffled" : ""));
        std::unique_ptr<Clock> clock;
        if (c.shuffled)
        {
            auto shuffled = std::make_unique<ShuffledClock>();
            shuffled->setShuffle((double) c.shuffleNum / (double) c.shuffleDen);
            clock = std::move(shuffled);
        }
        else
            clock = std::make_unique<Clock>();
        configure(*clock, (double) c.rate, (double) c.tenths / 10.0, (double) c.stepsPerBeat,
                  (double) c.gateNum / (double) c.gateDen);
        clock->start();

        // Times are num / den steps from the start.
        const std::int64_t den = c.gateDen * c.shuffleDen;
        auto sampleAt = [&](std::int64_t num) {
            const std::int64_t a = num * 600 * c.rate, b = den * c.tenths * c.stepsPerBeat;
            return (a + b - 1) / b;
        };
        auto expectedChange = [&](int index) {
            const std::int64_t step = index / 2;
            const bool off = index % 2 == 1;
            if (!c.shuffled)
                return Change { sampleAt(step * den + (off ? c.gateNum * c.shuffleDen : 0)), off ? 1 : 0, index == 0 };
            const std::int64_t pairStart = (step / 2) * 2 * den;
            const std::int64_t second = pairStart + den + c.shuffleNum * c.gateDen;
            std::int64_t num;
            if (step % 2 == 0)
                num = off ? pairStart + c.gateNum * (c.shuffleDen + c.shuffleNum) : pairStart;
            else
                num = off ? second + c.gateNum * (c.shuffleDen - c.shuffleNum) : second;
            return Change { sampleAt(num), (int) (index % 4), index == 0 };
        };

        std::int64_t sample = 0;
        int mismatches = 0;
        for (int index = 0; index < 2 * c.steps && mismatches < 3; ++index)
        {
            const auto expected = expectedChange(index);
            while (!clock->tick())
                ++sample;
            const Change actual { sample, clock->getPhase(), clock->isFirstStep() };
            ++sample;
            if (!(actual == expected))
            {
                ++mismatches;
                ADD_FAILURE() << "change " << index << ": " << actual << ", expected " << expected;
                sample = expected.sample + 1;
            }
        }
        const double exactPosition = (double) sample * (double) c.tenths / (600.0 * (double) c.rate);
        EXPECT_NEAR(clock->getPosition(), exactPosition, exactPosition * 1e-13);
    }
}

TEST(Clock, TempoChangeKeepsTheStepBoundariesInBeats)
{
    Clock clock;
    configure(clock, 44100, 120, 4, 0.5);
    clock.start();
    run(clock, 0, 6000); // inside the second step, which runs from beat 0.25 to 0.5
    clock.setTempo(60);
    // Beat 0.375 and 0.5 now lie 0.102891 and 0.227891 beats of 44100 samples ahead.
    const std::vector<Change> expected { { 10538, 1, false }, { 16050, 0, false }, { 21563, 1, false } };
    EXPECT_EQ(run(clock, 6000, 21564), expected);

    // Steps per beat take effect at the next tick too, from the same position:
    // at 2 steps per beat the clock is off within the step from beat 0.5 to 1.0
    // and turns on at beat 1.0, 44100 - 12000 samples after the tempo change.
    clock.setStepsPerBeat(2);
    EXPECT_EQ(run(clock, 21564, 38101), (std::vector<Change> { { 38100, 0, false } }));
}

TEST(Clock, GateZeroTurnsTheStepOffOnTheNextTick)
{
    Clock aux;
    configure(aux, 48000, 133, 4, 0.0);
    for (int round = 0; round < 3; ++round)
    {
        aux.restart();
        const std::vector<Change> expected { { 0, 0, true }, { 1, 1, false } };
        EXPECT_EQ(run(aux, 0, 2), expected);
    }

    // With a gate the off comes after that fraction of a step.
    aux.setGate(0.3);
    aux.restart();
    const std::vector<Change> expected { { 0, 0, true },
                                         { (std::int64_t) std::ceil(0.3 * 48000 * 60 / 133.0 / 4), 1, false } };
    EXPECT_EQ(run(aux, 0, 5000), expected);
}

TEST(Clock, NegativePositionWaitsForZeroThenStartsAFirstStep)
{
    for (bool shuffled : { false, true })
    {
        std::unique_ptr<Clock> clock = shuffled ? std::make_unique<ShuffledClock>() : std::make_unique<Clock>();
        configure(*clock, 44100, 120, 4, 0.5);
        clock->start();
        run(*clock, 0, 3000);
        ASSERT_TRUE(clock->isStepOff());
        clock->setPosition(-1.0);
        // One beat is 22050 samples: the tick that finds the position at 0 turns the step on.
        const std::vector<Change> expected { { 22050, 0, true } };
        EXPECT_EQ(run(*clock, 0, 22051), expected) << (shuffled ? "shuffled" : "plain");
        EXPECT_EQ(clock->getPhase(), 0);
    }
}

// When the owner moves the position (following the host) a step lying within
// 0.005 of a step of a boundary keeps or takes the boundary's side.
TEST(Clock, FollowedPositionsUseTheToleranceAtBoundaries)
{
    struct Case
    {
        bool shuffled;
        int phaseBefore;
        double position;
        int nextPhase;
        double atBeat; // -1: at once
    } cases[] = {
        { false, 0, 0.499, 1, 0.625 }, // on, just before a boundary: stays on into the next step's gate
        { false, 0, 0.49, 1, -1 },     // on, well before: off at once, then on at 0.5
        { false, 1, 0.251, 0, -1 },    // off, just after a boundary: on at once
        { false, 1, 0.26, 0, 0.5 },    // off, too late for this step: waits for the next
        { false, 1, 0.2, 0, 0.25 },
        { true, 0, 0.499, 1, 0.5 + 0.125 * 1.25 }, // shuffle 0.25: first off of the next pair
        { true, 3, 0.501, 0, -1 },
        { true, 3, 0.51, 0, 1.0 },
        { true, 2, 0.499, 3, -1 },   // no tolerance inside a pair
        { true, 1, 0.3, 2, 0.3125 }, // first step off before the shuffled second step
        { true, 1, 0.32, 2, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.shuffled ? "shuffled" : "plain") + " phase " + std::to_string(c.phaseBefore)
                     + " position " + std::to_string(c.position));
        std::unique_ptr<Clock> clock;
        if (c.shuffled)
        {
            auto s = std::make_unique<ShuffledClock>();
            s->setShuffle(0.25);
            clock = std::move(s);
        }
        else
            clock = std::make_unique<Clock>();
        configure(*clock, 44100, 120, 4, 0.5);
        clock->start();
        for (int i = 0; i < 100000 && !(clock->tick() && clock->getPhase() == c.phaseBefore && !clock->isFirstStep());
             ++i)
            ;
        ASSERT_EQ(clock->getPhase(), c.phaseBefore);
        clock->setPosition(c.position);
        const auto ticks = ticksToNextChange(*clock);
        EXPECT_EQ(clock->getPhase(), c.nextPhase);
        const std::int64_t expected =
            c.atBeat < 0 ? 0 : (std::int64_t) std::ceil((c.atBeat - c.position) * 22050.0 - 1e-9);
        EXPECT_EQ(ticks, expected);
    }
}

TEST(Clock, NearnessToTheCurrentStep)
{
    struct Case
    {
        bool shuffled;
        double position;
        bool closer;
    } cases[] = {
        { false, 1.05, true },
        { false, 1.2, false },
        { false, 1.125, false },
        { false, 0.0, false },
        // shuffle 0.5: the pair from 1.0 to 1.5 has its second step at 1.375
        { true, 1.1, true },
        { true, 1.25, false },
        { true, 1.1875, false },
        { true, 1.4, true },
        { true, 1.45, false },
    };
    for (const auto& c : cases)
    {
        ShuffledClock shuffled;
        shuffled.setShuffle(0.5);
        Clock plain;
        Clock& clock = c.shuffled ? static_cast<Clock&>(shuffled) : plain;
        clock.setStepsPerBeat(4);
        clock.setPosition(c.position);
        EXPECT_EQ(clock.isCloserToCurrentStep(), c.closer) << c.position << (c.shuffled ? " shuffled" : "");
    }
}

TEST(Clock, ZeroTempoHoldsTheFirstStep)
{
    for (bool shuffled : { false, true })
    {
        std::unique_ptr<Clock> clock = shuffled ? std::make_unique<ShuffledClock>() : std::make_unique<Clock>();
        clock->setSampleRate(44100);
        clock->start();
        const std::vector<Change> expected { { 0, 0, true } };
        EXPECT_EQ(run(*clock, 0, 200000), expected);
        EXPECT_EQ(clock->getPosition(), 0.0);

        clock->setTempo(120);
        // Still on at position 0: off after half a step, 2757 samples.
        EXPECT_EQ(ticksToNextChange(*clock), 2757);
        EXPECT_TRUE(clock->isStepOff());
    }
}

TEST(Clock, StoppedClocksAndSettings)
{
    Clock clock;
    configure(clock, 44100, 120, 4, 0.5);
    EXPECT_FALSE(clock.tick());
    EXPECT_EQ(clock.getPosition(), 0.0);
    EXPECT_EQ(clock.getPhase(), -1);

    clock.setTempo(std::nan(""));
    clock.setGate(std::nan(""));
    EXPECT_EQ(clock.getTempo(), 120.0);
    EXPECT_EQ(clock.getGate(), 0.5);

    clock.start();
    run(clock, 0, 3000);
    EXPECT_TRUE(clock.isRunning());
    EXPECT_NEAR(clock.getPosition(), 3000.0 / 22050.0, 1e-15);
    clock.stop();
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(clock.getPosition(), 0.0);
    EXPECT_EQ(clock.getPhase(), -1);
    EXPECT_FALSE(clock.tick());

    // A start begins again with a first step.
    clock.start();
    EXPECT_TRUE(clock.tick());
    EXPECT_TRUE(clock.isFirstStep());
    EXPECT_TRUE(clock.isStepOn());
}

namespace
{
struct RecordingListener : Clock::Listener
{
    RecordingListener(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}

    void clockRunningStateChanged(Clock* clock) override
    {
        log.push_back(name + (clock->isRunning() ? " running" : " stopped"));
        EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }

    void clockStepChanged(Clock*) override { log.push_back(name + " step"); }

    std::string name;
    std::vector<std::string>& log;
};
} // namespace

TEST(Clock, NotificationsReachTheListenersOncePerPendingUpdate)
{
    std::vector<std::string> log;
    RecordingListener first("first", log), second("second", log);
    ShuffledClock clock;
    clock.addListener(&first);
    clock.addListener(&second);
    clock.addListener(&first);
    clock.addListener(nullptr);
    configure(clock, 44100, 120, 4, 0.5);
    testsupport::pumpMessages();
    EXPECT_TRUE(log.empty());

    // The audio thread only raises flags; nothing is told before the message thread runs.
    clock.start();
    clock.start();
    EXPECT_TRUE(log.empty());
    testsupport::pumpMessages();
    EXPECT_EQ(log, (std::vector<std::string> { "second running", "first running" }));

    // Several steps before a delivery give one call.
    log.clear();
    EXPECT_EQ(run(clock, 0, 11026).size(), 5u);
    testsupport::pumpMessages();
    EXPECT_EQ(log, (std::vector<std::string> { "second step", "first step" }));

    // Both kinds pending: the running state first; a stopped clock's stop posts nothing.
    log.clear();
    run(clock, 0, 5000);
    clock.stop();
    clock.stop();
    testsupport::pumpMessages();
    EXPECT_EQ(log, (std::vector<std::string> { "second stopped", "first stopped", "second step", "first step" }));

    log.clear();
    testsupport::pumpMessages();
    EXPECT_TRUE(log.empty());

    // A clock destroyed with a pending notification tells nobody.
    {
        Clock doomed;
        doomed.addListener(&first);
        doomed.start();
    }
    testsupport::pumpMessages();
    EXPECT_TRUE(log.empty());
}

TEST(Clock, NotificationsArriveThroughTheMessageThreadTimer)
{
    std::vector<std::string> log;
    RecordingListener listener("clock", log);
    Clock clock;
    clock.addListener(&listener);
    configure(clock, 44100, 120, 4, 0.5);
    std::thread audio([&] {
        clock.start();
        for (int i = 0; i < 44100; ++i)
            clock.tick();
    });
    audio.join();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string> { "clock running", "clock step" }));
}

// The block skips the ticks a clock reports quiet: skipped, a clock must change
// phase on the same samples and hold the same position as one ticked each sample.
TEST(Clock, SkippedQuietTicksAreTheTicksThemselves)
{
    struct Case
    {
        bool shuffled;
        double tempo, stepsPerBeat, gate, shuffle;
    };
    const Case cases[] = {
        { false, 120.0, 4.0, 0.5, 0.0 },
        { false, 97.3, 3.0, 0.0, 0.0 }, // gate 0: off on the tick after each step
        { true, 133.7, 4.0, 0.25, 0.37 },
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Clock> ticked = c.shuffled ? std::make_unique<ShuffledClock>() : std::make_unique<Clock>();
        std::unique_ptr<Clock> skipped = c.shuffled ? std::make_unique<ShuffledClock>() : std::make_unique<Clock>();
        for (Clock* clock : { ticked.get(), skipped.get() })
        {
            configure(*clock, 44100, c.tempo, c.stepsPerBeat, c.gate);
            if (c.shuffled)
                static_cast<ShuffledClock*>(clock)->setShuffle(c.shuffle);
        }
        EXPECT_EQ(skipped->getQuietTicks(), std::int64_t(1) << 62) << "stopped: every tick is quiet";
        ticked->start();
        skipped->start();

        // At one sample a reschedule and a followed position.
        constexpr std::int64_t length = 200000, moved = 70000;
        const auto move = [&c](Clock& clock) {
            clock.setTempo(c.tempo * 1.5);
            clock.setPosition(17.3);
        };
        std::vector<Change> expected, got;
        for (std::int64_t i = 0; i < length; ++i)
        {
            if (i == moved)
                move(*ticked);
            if (ticked->tick())
                expected.push_back({ i, ticked->getPhase(), ticked->isFirstStep() });
        }
        for (std::int64_t i = 0; i < length;)
        {
            if (i == moved)
                move(*skipped);
            const std::int64_t quiet = std::min(skipped->getQuietTicks(), (i < moved ? moved : length) - i);
            if (quiet > 0)
            {
                skipped->skipQuietTicks(quiet);
                i += quiet;
                continue;
            }
            if (skipped->tick())
                got.push_back({ i, skipped->getPhase(), skipped->isFirstStep() });
            ++i;
        }
        EXPECT_GT(expected.size(), 50u);
        EXPECT_EQ(got, expected) << c.tempo;
        EXPECT_EQ(skipped->getPosition(), ticked->getPosition()) << c.tempo;
    }
}

// A clock that joins a transport under way waits for the next step (a
// shuffled one for the next pair of steps, so that its shuffle keeps its
// places); on a boundary, or within the tolerance past one, it steps at once.
TEST(Clock, AJoiningStartWaitsForTheNextStepOrPair)
{
    const struct
    {
        bool shuffled;
        double position; // beats; a step is 0.25 beats, 5512.5 samples
        std::int64_t firstStep;
    } cases[] = {
        { false, 1.1, 3308 }, { false, 1.0, 0 },    { false, 1.0 + 0.001 * 0.25, 0 },
        { false, 1.2, 1103 }, { true, 1.1, 8820 },  { true, 1.3, 4410 },
        { true, 1.5, 0 },     { true, 1.75, 5513 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.shuffled ? "shuffled at " : "plain at ") + std::to_string(c.position));
        std::unique_ptr<Clock> clock = c.shuffled ? std::make_unique<ShuffledClock>() : std::make_unique<Clock>();
        configure(*clock, 44100, 120, 4, 0.5);
        clock->startOnNextStep();
        clock->setPosition(c.position);
        const auto changes = run(*clock, 0, c.firstStep + 1);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], (Change { c.firstStep, 0, true }));

        // then on as any clock, and a later start steps at once again
        EXPECT_GT(ticksToNextChange(*clock), 0);
        EXPECT_TRUE(clock->isStepOff());
        clock->stop();
        clock->start();
        clock->setPosition(c.position);
        EXPECT_EQ(ticksToNextChange(*clock), 0);
    }
}
