/*
 * Feeds snare drum and tom voices with noise supplied by the tests and checks countdowns, smoothed
 * levels, pitch and the part noise plays in the output. The noise enters through tickWithInput,
 * either as a constant or from a seeded generator, so a run can be repeated exactly. Giving two
 * equal voices different seeds turns the question of whether noise is heard into a comparison of
 * their samples.
 */
#include "EngineTestSupport.h"
#include "engine/TalvorenSnareDrum.h"
#include "engine/TalvorenTom.h"

#include <gtest/gtest.h>

#include <random>

using namespace enginetest;

namespace
{
struct SnareProbe : TalvorenSnareDrum
{
    using TalvorenSnareDrum::bodyGate;
    using TalvorenSnareDrum::bodyMix;
    using TalvorenSnareDrum::noiseGate;
    using TalvorenSnareDrum::noiseRate;
    using TalvorenSnareDrum::toneLevel;
    using TalvorenSnareDrum::velocityGainSquared;
};

// Copies of the returned function share one generator through the shared_ptr, so the sequence goes
// on across copies. The same seed gives the same noise; the tick index is ignored.
std::function<double(TalvorenInstrument&, int)> noiseTick(unsigned seed)
{
    auto gen = std::make_shared<std::mt19937>(seed);
    return [gen](TalvorenInstrument& v, int) {
        std::uniform_real_distribution<double> d(-0.5, 0.5);
        return v.tickWithInput(d(*gen));
    };
}
} // namespace

TEST(TalvorenSnareDrum, CountdownsAndVelocityGain)
{
    SnareProbe sd;
    sd.setDecay(0.5);
    sd.setSampleRate(44100.0f);
    sd.trigger(1.0f);
    EXPECT_EQ(sd.velocityGainSquared, 6.996025085449219);
    EXPECT_EQ(sd.bodyGate, 6.996025085449219);
    for (int tick = 1; tick <= 178; ++tick)
    {
        sd.tickWithInput(0.1);
        if (tick == 42 || tick == 43)
        {
            EXPECT_EQ(sd.bodyGate, tick == 42 ? 6.996025085449219 : 0.0) << tick;
        }
        // 176 ticks at 44100 Hz are 3.99 ms and 177 are 4.01 ms: the noise gate closes between
        // them, and the noise rate drops from 0.015 to its slow value.
        if (tick == 176)
        {
            EXPECT_EQ(sd.noiseGate, 1.0);
            EXPECT_EQ(sd.noiseRate, 0.015);
        }
        if (tick == 177)
        {
            EXPECT_EQ(sd.noiseGate, 0.0);
            EXPECT_NEAR(sd.noiseRate, 0.0005, 1e-12); // decay 0.5 gives D = 1
        }
    }
    // the decay knob acts on the sounding note
    sd.setDecay(1.0);
    // Decay 1.0 scales the slow rate by 0.2, giving 0.0001, without a new trigger.
    sd.tickWithInput(0.1);
    EXPECT_NEAR(sd.noiseRate, 0.2 * 0.0005, 1e-12);
}

TEST(TalvorenSnareDrum, ToneLevelsFollowTheirTargetsEvenWhenSilent)
{
    SnareProbe sd;
    sd.setTone(1.0);
    sd.setSampleRate(44100.0f);
    for (int i = 0; i < 20000; ++i)
        EXPECT_EQ(sd.tickWithInput(0.3), 0.0);
    EXPECT_NEAR(sd.bodyMix, 1.0, 1e-6);
    EXPECT_NEAR(sd.toneLevel, 0.15, 1e-6);
    // The way back is the stricter half: without a trigger, bodyMix has to travel from 1 to 0 and
    // toneLevel from 0.15 to 1 in 20000 ticks, about 0.45 s.
    sd.setTone(0.0);
    for (int i = 0; i < 20000; ++i)
        sd.tickWithInput(0.3);
    EXPECT_NEAR(sd.bodyMix, 0.0, 1e-6);
    EXPECT_NEAR(sd.toneLevel, 1.0, 1e-6);
}

TEST(TalvorenSnareDrum, SnappyZeroIgnoresTheNoise)
{
    // The pass at 1 is the control: it shows that two seeds do lead to different samples once
    // noise is let through.
    for (double snappy : { 0.0, 1.0 })
    {
        TalvorenSnareDrum a, b;
        for (auto* sd : { &a, &b })
        {
            sd->setSnappy(snappy);
            sd->setSampleRate(44100.0f);
            sd->trigger(1.0f);
        }
        const auto x = render(a, 5000, noiseTick(1));
        const auto y = render(b, 5000, noiseTick(2));
        if (snappy == 0.0)
        {
            EXPECT_EQ(x, y);
        }
        else
        {
            EXPECT_NE(x, y);
        }
        EXPECT_TRUE(allFinite(x));
        EXPECT_GT(peak(x), 0.01);
    }
}

TEST(TalvorenTom, RingsAtItsPitchAndSnappyZeroIsAPureResonator)
{
    TalvorenLowTom a, b;
    for (auto* t : { &a, &b })
    {
        t->setTuning(0.5);
        t->setDecay(0.5);
        t->setSnappy(0.0);
        t->setSampleRate(44100.0f);
        EXPECT_DOUBLE_EQ(t->getFrequency(), 86.0);
        EXPECT_DOUBLE_EQ(t->getDamping(), 0.04);
        t->trigger(1.0f);
    }
    const auto x = render(a, 22050, noiseTick(3));
    const auto y = render(b, 22050, noiseTick(4));
    EXPECT_EQ(x, y);
    EXPECT_NEAR(measureFrequency(x, 500, 8000, 44100.0), 86.0, 1.0);

    // snappy starts at 1 and then the noise band is heard
    TalvorenHiTom c, d;
    for (auto* t : { &c, &d })
    {
        t->setSampleRate(44100.0f);
        t->trigger(1.0f);
    }
    EXPECT_NE(render(c, 2000, noiseTick(5)), render(d, 2000, noiseTick(6)));
}

TEST(TalvorenTom, ParameterSettingsSurviveARateChange)
{
    TalvorenMidTom t;
    t.setTuning(1.0);
    t.setDecay(1.0);
    t.setSampleRate(44100.0f);
    t.setSampleRate(192000.0f);
    // No setter runs after the second rate, so these values have to come from the kept settings:
    // 140 * 1.131 = 158.34 Hz and a damping of 0.01125.
    EXPECT_DOUBLE_EQ(t.getFrequency(), 140.0 * 1.131);
    EXPECT_DOUBLE_EQ(t.getDamping(), 0.25 * 0.045);
    t.trigger(1.0f);
    const auto out = render(t, 96000, noiseTick(7));
    EXPECT_TRUE(allFinite(out));
    EXPECT_NEAR(measureFrequency(out, 2000, 40000, 192000.0), 140.0 * 1.131, 1.5);
}
