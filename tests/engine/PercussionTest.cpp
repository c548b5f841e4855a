/*
 * Renders four percussion voices tick by tick and checks their timing, pitch and envelopes against
 * fixed numbers. The tests set the parameters, then the sample rate, then trigger, and read the
 * result from getters, from the rendered samples or from members that the probe structs open up.
 * Two tests compare instances whose histories differ in one step, with exact equality or
 * inequality of the samples as the verdict.
 */
#include "EngineTestSupport.h"
#include "engine/TalvorenClaves.h"
#include "engine/TalvorenCowBell.h"
#include "engine/TalvorenLaserGun.h"
#include "engine/TalvorenRimShot.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
// The using-declarations make inherited members public so that a test can read them between ticks;
// a member that is private in the voice would not compile here.
struct RimShotProbe : TalvorenRimShot
{
    using TalvorenRimShot::envelopeRate;
    using TalvorenRimShot::gate;
};

struct LaserGunProbe : TalvorenLaserGun
{
    using TalvorenLaserGun::amplitude;
    using TalvorenLaserGun::phase;
    using TalvorenLaserGun::sweepEnvelope;
};
} // namespace

TEST(TalvorenClaves, DecaySetsTheDampingAndTheRing)
{
    const struct
    {
        // Half a turn of decay divides the damping by four: 0.06, 0.015, 0.00375.
        double decay, damping;
    } table[] = { { 0.0, 0.06 }, { 0.5, 0.015 }, { 1.0, 0.00375 } };
    // Starting at zero also demands that the first row rings at all; after that a smaller damping
    // must give a longer ring.
    int previousLength = 0;
    for (const auto& row : table)
    {
        TalvorenClaves cl;
        cl.setTuning(0.5);
        cl.setDecay(row.decay);
        cl.setSampleRate(96000.0f);
        EXPECT_NEAR(cl.getDamping(), row.damping, 1e-15);
        cl.trigger(1.0f);
        const auto out = render(cl, 2000, tickPlain);
        EXPECT_NEAR(measureFrequency(out, 10, 400, 96000.0), 2424.0, 25.0);
        const int length = ticksUntilInactive(cl, 20 * 96000);
        EXPECT_GT(length, previousLength);
        previousLength = length;
    }
}

TEST(TalvorenRimShot, EnvelopeSwitchesOnceTheCountdownHasExpired)
{
    RimShotProbe rs;
    rs.setTuning(0.5);
    rs.setDecay(0.5);
    rs.setSampleRate(44100.0f);
    rs.trigger(1.0f);
    std::vector<double> out;
    for (int tick = 1; tick <= 45; ++tick)
    {
        out.push_back(rs.tick());
        EXPECT_EQ(rs.gate, tick <= 43 ? 1.0 : 0.0) << tick; // 42.777 samples: expired on tick 44
        EXPECT_EQ(rs.envelopeRate, tick <= 43 ? 0.09 : 0.005) << tick;
    }
    const auto rest = render(rs, 3 * 44100, tickPlain);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_TRUE(allFinite(out));
    EXPECT_GT(peak(out), 0.05);
    EXPECT_LT(peak(out), 2.0);
    EXPECT_FALSE(rs.isActive());
}

TEST(TalvorenCowBell, OscillatorsAtTuningHalfAndTheirFreeRunningPhases)
{
    TalvorenCowBell cb;
    cb.setTuning(0.5);
    cb.setDecay(1.0);
    cb.setSampleRate(44100.0f);
    EXPECT_NEAR(cb.getPeriod1(), 81.14, 0.005);
    EXPECT_EQ(cb.getThreshold1(), 35.0);
    EXPECT_NEAR(cb.getPeriod2(), 54.68, 0.005);
    EXPECT_EQ(cb.getThreshold2(), 23.0);

    // a trigger does not reset the oscillators: a second note differs from a fresh one
    TalvorenCowBell fresh = cb;
    cb.trigger(1.0f);
    // 1001 samples are about 12.34 periods of 81.14 and 18.31 of 54.68, so both oscillators stand
    // roughly a third of a cycle further on than in the copy taken before the first trigger.
    render(cb, 1001, tickPlain);
    cb.trigger(1.0f);
    fresh.trigger(1.0f);
    EXPECT_NE(render(cb, 300, tickPlain), render(fresh, 300, tickPlain));
}

TEST(TalvorenCowBell, LowerDecayValuesRingShorter)
{
    int previous = 0;
    for (double decay : { 0.0, 0.5, 1.0 })
    {
        TalvorenCowBell cb;
        cb.setDecay(decay);
        cb.setTuning(0.5);
        cb.setSampleRate(48000.0f);
        cb.trigger(1.0f);
        const int length = ticksUntilInactive(cb, 10 * 48000);
        EXPECT_GT(length, previous) << decay;
        EXPECT_LT(length, 10 * 48000);
        previous = length;
    }
}

TEST(TalvorenLaserGun, SilentForTheAttackThenSweeps)
{
    TalvorenLaserGun lg;
    lg.setDepth(1.0);
    lg.setDecay(0.0);
    lg.setSweep(0.0);
    lg.setSampleRate(44100.0f);
    EXPECT_NEAR(lg.getStartFrequency(), 35090.0, 1e-6); // above Nyquist: folds down first
    lg.trigger(1.0f);
    const auto out = render(lg, 44100, tickPlain);
    // 44 samples are just under 1 ms at 44100 Hz; index 44 is the first that must sound.
    for (int i = 0; i < 44; ++i)
        EXPECT_LT(std::abs(out[static_cast<size_t>(i)]), 1e-15) << i;
    EXPECT_GT(std::abs(out[44]), 1e-6);
    EXPECT_TRUE(allFinite(out));
    EXPECT_GT(peak(out), 0.1);
    EXPECT_LT(peak(out), 1.5);
}

TEST(TalvorenLaserGun, TriggerAtLevelZeroDoesNotRestartTheSweep)
{
    LaserGunProbe a, b;
    for (auto* lg : { &a, &b })
    {
        lg->setDepth(0.5);
        lg->setDecay(0.5);
        lg->setSampleRate(44100.0f);
        lg->trigger(1.0f);
        render(*lg, 2000, tickPlain);
        lg->setLevel(0.0);
    }
    const double phase = a.phase, amplitude = a.amplitude, sweep = a.sweepEnvelope;
    // Triggered at level 0, a must keep the sweep that b carries on with; equal samples after the
    // level returns also cover state the probe does not show.
    a.trigger(1.0f);
    EXPECT_EQ(a.phase, phase);
    EXPECT_EQ(a.amplitude, amplitude);
    EXPECT_EQ(a.sweepEnvelope, sweep);
    a.setLevel(1.0);
    b.setLevel(1.0);
    EXPECT_EQ(render(a, 500, tickPlain), render(b, 500, tickPlain));
}
