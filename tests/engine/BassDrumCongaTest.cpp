/*
 * Checks the bass drum and conga voices against fixed figures: parameter curves, the samples on
 * which their countdowns switch, pitch, decay and sound level. Each test makes its own voices,
 * sets parameters and sample rate, triggers, and then draws samples one by one with tick() or in
 * bulk with the shared render helper. Probe types open internal state to the tests that must look
 * between two ticks. Other tests run two voices side by side and compare their output, so nothing
 * carries over from one test to the next.
 */
#include "EngineTestSupport.h"
#include "engine/TalvorenBassDrum.h"
#include "engine/TalvorenConga.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
// The using declarations make inherited members public in this type, so tests can read them
// without the voice itself exposing them. Nothing is added or overridden, so the probe sounds
// exactly like the voice.
struct BassDrumProbe : TalvorenBassDrum
{
    using TalvorenBassDrum::gateA;
    using TalvorenBassDrum::pitchEnvelope;
    using TalvorenBassDrum::pitchHighPass;
    using TalvorenBassDrum::pulse;
    using TalvorenBassDrum::pulseRate;
    using TalvorenBassDrum::rampDone;
    using TalvorenBassDrum::velocityGain;
};

struct CongaProbe : TalvorenMidConga
{
    using TalvorenConga::strike;
};

// The sample rate is set last, after the parameters, so these tests also depend on setSampleRate
// keeping what was set before it.
TalvorenBassDrum makeBassDrum(double tone, double decay, double sweep, float rate = 44100.0f)
{
    TalvorenBassDrum bd;
    bd.setTone(tone);
    bd.setDecay(decay);
    bd.setSweep(sweep);
    bd.setSampleRate(rate);
    return bd;
}
} // namespace

// Both ends and the middle of each curve are pinned down. Damping falls as decay rises, so a
// longer decay setting means a longer ring.
TEST(TalvorenBassDrum, ParameterCurves)
{
    TalvorenBassDrum bd;
    bd.setSampleRate(44100.0f);
    const struct
    {
        double x, damping, sweep;
    } table[] = { { 0.0, 0.3, 5.0 }, { 0.5, 0.033, 1.0 }, { 1.0, 0.01, 0.05 } };
    for (const auto& row : table)
    {
        bd.setDecay(row.x);
        bd.setSweep(row.x);
        // The damping tolerance is absolute, the sweep tolerance relative: 0.005 at a factor of 5,
        // but 0.00005 at 0.05. A fixed one would be too loose at the small end.
        EXPECT_NEAR(bd.getDamping(), row.damping, 5e-4) << row.x;
        EXPECT_NEAR(bd.getSweepFactor(), row.sweep, 1e-3 * row.sweep) << row.x;
    }
}

// The first tick after the trigger counts as 1. Each switch is checked on the tick before and the
// tick itself, so a countdown off by one sample fails.
TEST(TalvorenBassDrum, CountdownsSwitchOnTheirSamples)
{
    BassDrumProbe bd;
    bd.setSweep(0.5);
    bd.setSampleRate(44100.0f);
    bd.trigger(1.0f);
    // The long decimal is the float 4.17 widened to double, which is why exact equality works.
    EXPECT_EQ(bd.velocityGain, 4.170000076293945);

    for (int tick = 1; tick <= 200; ++tick)
    {
        bd.tick();
        if (tick == 42)
        {
            EXPECT_EQ(bd.pulseRate, 0.5);
        }
        if (tick == 43)
        {
            EXPECT_EQ(bd.pulseRate, 0.05);
            EXPECT_LT(bd.pulse, 0.0);
        }
        if (tick == 189)
        {
            EXPECT_EQ(bd.gateA, 1.0);
        }
        if (tick == 190)
        {
            EXPECT_EQ(bd.gateA, 0.0);
            // the pitch high-pass moves to 10 * s / v Hz: about 2.398 Hz
            const double corner = -std::log(bd.pitchHighPass.coefficient) * 44100.0 / (2.0 * 3.141592653589793);
            // The corner is recovered by inverting coefficient = exp(-2 * pi * f / rate). A sweep
            // setting of 0.5 gives a factor of 1, so 10 * 1 / 4.17 = 2.398.
            EXPECT_NEAR(corner, 10.0 * bd.getSweepFactor() / 4.170000076293945, 1e-9);
            EXPECT_NEAR(corner, 2.398, 1e-3);
            EXPECT_GT(bd.pitchEnvelope, 0.9); // the attack has nearly reached 1
        }
    }
    // then the cubic ramp takes the pitch envelope to 0 in about 42 samples
    int ticks = 0;
    // The limit of 200 ends the loop if the ramp never finishes; the count then fails the check
    // below.
    while (!bd.rampDone && ticks < 200)
    {
        bd.tick();
        ++ticks;
    }
    // The loop above ran to tick 200, ten samples past the switch at 190, so about 32 of the 42
    // remain. The tolerance accepts 20 to 44.
    EXPECT_NEAR(ticks, 42 - 10, 12);
    EXPECT_EQ(bd.pitchEnvelope, 0.0);
}

TEST(TalvorenBassDrum, DecayLengthensTheTailAndTheVoiceFallsSilent)
{
    // last sample above 1 % of the peak: where the ring has audibly ended
    const auto ringLength = [](const std::vector<double>& x) {
        // The limit follows the signal's own peak, so voices of different loudness can be
        // compared. For pure silence the result is 0.
        const double limit = 0.01 * peak(x);
        size_t last = 0;
        for (size_t i = 0; i < x.size(); ++i)
            if (std::abs(x[i]) > limit)
                last = i;
        return static_cast<int>(last);
    };
    auto shortBd = makeBassDrum(0.5, 0.0, 0.5);
    auto longBd = makeBassDrum(0.5, 1.0, 0.5);
    shortBd.trigger(1.0f);
    longBd.trigger(1.0f);
    // At 44100 Hz the short setting must end within 0.1 s and the long one ring for more than 1 s
    // of the 4 s rendered.
    EXPECT_LT(ringLength(render(shortBd, 4 * 44100, tickPlain)), 4410);
    EXPECT_GT(ringLength(render(longBd, 4 * 44100, tickPlain)), 44100);

    // both fall silent and then stay at 0
    EXPECT_LT(ticksUntilInactive(shortBd, 10 * 44100), 10 * 44100);
    EXPECT_LT(ticksUntilInactive(longBd, 10 * 44100), 10 * 44100);
    // Exactly 0 is required: an inactive voice must not leak a tiny remainder.
    EXPECT_EQ(shortBd.tick(), 0.0);
    EXPECT_EQ(longBd.tick(), 0.0);
}

TEST(TalvorenBassDrum, SampleRateChangeKeepsSettingsAndSoundsAlike)
{
    auto a = makeBassDrum(0.2, 0.8, 0.3, 44100.0f);
    auto b = makeBassDrum(0.2, 0.8, 0.3, 44100.0f);
    // The second rate arrives after the settings were made for the first one, so the voice has to
    // recompute its coefficients from them.
    b.setSampleRate(96000.0f);
    EXPECT_DOUBLE_EQ(b.getDamping(), a.getDamping());
    a.trigger(1.0f);
    b.trigger(1.0f);
    const auto x = render(a, 44100, tickPlain);
    const auto y = render(b, 96000, tickPlain);
    // Both windows run from 0.2 s to 1 s, 8820 / 44100 and 19200 / 96000, which leaves out the
    // pitch sweep at the start.
    const double fa = measureFrequency(x, 8820, 44100, 44100.0);
    const double fb = measureFrequency(y, 19200, 96000, 96000.0);
    EXPECT_NEAR(fa, 47.5, 1.5);
    EXPECT_NEAR(fb, fa, 0.5);
    // The peak may differ by a quarter, as a short attack is sampled at different points at each
    // rate.
    EXPECT_NEAR(peak(y), peak(x), 0.25 * peak(x));
}

// Gate and envelope rate hold through tick 42 and change together on tick 43; tick 44 shows that
// they stay changed.
TEST(TalvorenConga, CountdownEndsOnTick43)
{
    CongaProbe c;
    c.setSampleRate(44100.0f);
    c.trigger(1.0f);
    for (int tick = 1; tick <= 44; ++tick)
    {
        c.tick();
        EXPECT_EQ(c.strike.gate, tick < 43 ? 1.0 : 0.0) << tick;
        EXPECT_EQ(c.strike.envelopeRate, tick < 43 ? 0.99 : 0.5) << tick;
    }
}

TEST(TalvorenConga, RingsAtItsTunedPitch)
{
    // The tuning ends scale 285 Hz to about 257.9 and 322.3. Decay moves the damping by a factor
    // of 4 each way: 0.028 / 4 = 0.007 and 0.028 * 4 = 0.112.
    const struct
    {
        double tuning, decay, frequency, damping;
    } table[] = { { 0.5, 0.5, 285.0, 0.028 }, { 0.0, 1.0, 285.0 * 0.905, 0.007 }, { 1.0, 0.0, 285.0 * 1.131, 0.112 } };
    for (const auto& row : table)
    {
        TalvorenMidConga c;
        c.setTuning(row.tuning);
        c.setDecay(row.decay);
        c.setSampleRate(48000.0f);
        EXPECT_NEAR(c.getFrequency(), row.frequency, 1e-9);
        EXPECT_NEAR(c.getDamping(), row.damping, 1e-12);
        c.trigger(1.0f);
        const auto out = render(c, 4800, tickPlain);
        // The window of 1400 samples spans about 29 ms, some eight periods at 285 Hz.
        EXPECT_NEAR(measureFrequency(out, 100, 1500, 48000.0), row.frequency, 0.01 * row.frequency);
    }
}

// If a trigger cleared the resonator, both outputs would be equal. A difference above 5 % of the
// peak shows that the old ring is still in the sum.
TEST(TalvorenConga, RetriggerAddsToTheRingingResonator)
{
    TalvorenLowConga ringing, fresh;
    ringing.setSampleRate(44100.0f);
    fresh.setSampleRate(44100.0f);
    ringing.trigger(1.0f);
    render(ringing, 300, tickPlain);
    ringing.trigger(1.0f);
    fresh.trigger(1.0f);
    const auto a = render(ringing, 200, tickPlain);
    const auto b = render(fresh, 200, tickPlain);
    double difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        difference = std::max(difference, std::abs(a[i] - b[i]));
    EXPECT_GT(difference, 0.05 * peak(b));

    // a new trigger after setSampleRate starts from cleared states again
    ringing.setSampleRate(44100.0f);
    // Setting the same rate again still clears the state, so the two outputs must now match in
    // every sample.
    fresh.setSampleRate(44100.0f);
    ringing.trigger(1.0f);
    fresh.trigger(1.0f);
    EXPECT_EQ(render(ringing, 200, tickPlain), render(fresh, 200, tickPlain));
}
