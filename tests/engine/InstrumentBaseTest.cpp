/*
 * Drives single voices directly through setSampleRate, setLevel, trigger and tick, without the
 * core, and checks the rate-derived constants and the state behind every voice tested here. Level,
 * peak follower and activity are read back between ticks. That state carries over from tick to
 * tick and from note to note on the same object, so the order of calls in a test is part of what
 * it checks.
 */
#include "EngineTestSupport.h"
#include "engine/SampleRateConstants.h"
#include "engine/TalvorenBassDrum.h"
#include "engine/TalvorenConga.h"

#include <gtest/gtest.h>

using namespace enginetest;

TEST(SampleRateConstants, SmoothingFactorByRate)
{
    SampleRateConstants c;
    setSampleRateConstants(c, 44100.0);
    // A factor of exactly 1 leaves a product bit for bit unchanged, so at 44100 Hz nearly 1 would
    // not do.
    EXPECT_EQ(c.smoothing, 1.0);
    EXPECT_EQ(c.smoothingCubed, 1.0);
    EXPECT_DOUBLE_EQ(c.rateRatio, 1.0);

    setSampleRateConstants(c, 88200.0);
    EXPECT_EQ(c.smoothing, 0.5857864376269049);
    EXPECT_DOUBLE_EQ(c.rateRatio, 2.0);
    EXPECT_DOUBLE_EQ(c.smoothingCubed, c.smoothing * c.smoothing * c.smoothing);

    const struct
    {
        double rate, k;
    } table[] = { { 48000.0, 0.9421 }, { 96000.0, 0.5454 }, { 192000.0, 0.2944 } };
    for (const auto& row : table)
    {
        setSampleRateConstants(c, row.rate);
        EXPECT_NEAR(c.smoothing, row.k, 1e-4) << row.rate;
    }
}

TEST(TalvorenInstrument, UntriggeredVoiceIsSilentWhileItsLevelStillFollows)
{
    TalvorenMidConga voice;
    voice.setSampleRate(44100.0f);
    EXPECT_FALSE(voice.isActive());
    EXPECT_EQ(voice.getSmoothedLevel(), 1.0);
    voice.setLevel(0.0);
    EXPECT_EQ(voice.getTargetLevel(), 0.0);
    EXPECT_EQ(voice.getSmoothedLevel(), 1.0); // not at once

    // 0.2 % per sample: 1 % of the old level after about 2300 samples
    int reached = -1;
    for (int i = 0; i < 5000; ++i)
    {
        EXPECT_EQ(voice.tick(), 0.0);
        if (reached < 0 && voice.getSmoothedLevel() <= 0.01)
            reached = i + 1;
    }
    EXPECT_FALSE(voice.isActive());
    EXPECT_NEAR(reached, 2300, 10);
}

TEST(TalvorenInstrument, VelocityZeroRunsSilentlyUntilTheFollowerHasDecayed)
{
    // The bass drum also divides by its velocity gain at the end of the attack.
    TalvorenBassDrum voice;
    voice.setSampleRate(44100.0f);
    voice.trigger(0.0f);
    EXPECT_TRUE(voice.isActive());
    EXPECT_EQ(voice.getPeakFollower(), 0.01);
    int ticks = 0;
    // The limit ends the loop if the voice never goes inactive; the tick count below then fails.
    while (voice.isActive() && ticks < 100000)
    {
        const double out = voice.tick();
        ASSERT_TRUE(std::isfinite(out));
        ASSERT_LT(std::abs(out), 1e-12);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 29044, 50);

    // the silent note leaves nothing behind: a real hit sounds normally
    voice.trigger(1.0f);
    const auto out = render(voice, 4000, tickPlain);
    EXPECT_TRUE(allFinite(out));
    EXPECT_GT(peak(out), 0.1);
}

TEST(TalvorenInstrument, RetriggerKeepsLevelsAndRestartsTheFollower)
{
    TalvorenHiConga voice;
    voice.setSampleRate(44100.0f);
    voice.setLevel(0.25);
    voice.trigger(1.0f);
    // After 500 ticks the glide from 1 to 0.25 stands near 0.25 + 0.75 * 0.998^500 = 0.53, so a
    // retrigger that reset or completed it would show.
    render(voice, 500, tickPlain);
    const double level = voice.getSmoothedLevel();
    EXPECT_LT(level, 1.0);
    voice.trigger(0.5f);
    EXPECT_EQ(voice.getSmoothedLevel(), level);
    EXPECT_EQ(voice.getTargetLevel(), 0.25);
    EXPECT_EQ(voice.getPeakFollower(), 0.01);
}
