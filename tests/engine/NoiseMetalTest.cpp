/*
 * Feeds synthetic noise and metal signals straight into the maracas, hand clap, hat and cymbal
 * voices, so that envelope timing can be checked tick by tick without the core. noiseTick and
 * metalTick build the input functions; a fixed seed makes each one repeat its sequence. The tests
 * set up a voice, trigger it, tick it and read its rates, indices and output between ticks, so an
 * extra or missing tick shifts the expected numbers.
 */
#include "EngineTestSupport.h"
#include "engine/TalvorenCymbal.h"
#include "engine/TalvorenHandClap.h"
#include "engine/TalvorenHiHat.h"
#include "engine/TalvorenMaracas.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace enginetest;

namespace
{
struct MaracasProbe : TalvorenMaracas
{
    using TalvorenMaracas::envelopeRate;
};

struct HandClapProbe : TalvorenHandClap
{
    using TalvorenHandClap::burst;
};

std::function<double(TalvorenInstrument&, int)> noiseTick(unsigned seed)
{
    // Copies of a std::function copy the closure too; the shared pointer lets them all draw from
    // one generator, so the noise continues instead of repeating.
    auto gen = std::make_shared<std::mt19937>(seed);
    return [gen](TalvorenInstrument& v, int) {
        std::uniform_real_distribution<double> d(-0.5, 0.5);
        return v.tickWithInput(d(*gen));
    };
}

// A stand-in for the metal bands: a band of noise around 7 kHz.
std::function<double(TalvorenInstrument&, int)> metalTick(unsigned seed)
{
    auto gen = std::make_shared<std::mt19937>(seed);
    auto phase = std::make_shared<double>(0.0);
    return [gen, phase](TalvorenInstrument& v, int) {
        std::uniform_real_distribution<double> d(-0.1, 0.1);
        *phase += 1.0;
        // One radian per sample is 44100 / 2 pi = 7019 Hz at 44100 Hz, and the second input runs
        // at half that. The sines follow the sample rate, so at 48000 Hz they lie higher.
        const double a = 0.2 * std::sin(*phase * 1.0) + d(*gen);
        const double b = 0.2 * std::sin(*phase * 0.5) + d(*gen);
        return v.tickWithTwoInputs(a, b) + v.tickWithInput(a); // each voice overrides one of them
    };
}
} // namespace

TEST(TalvorenMaracas, FoldingCurveAndTheFallAfterTwentyMilliseconds)
{
    const struct
    {
        // In these rows zero and negative inputs pass unchanged, while positive ones come out
        // negative.
        double in, out;
    } table[] = { { 0.0, 0.0 }, { -0.3, -0.3 }, { -0.5, -0.5 }, { 0.5, -0.4375 }, { 1.0, -2.0 } };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(TalvorenMaracas::fold(row.in), row.out) << row.in;

    for (float rate : { 44100.0f, 96000.0f })
    {
        MaracasProbe ma;
        ma.setTone(0.5);
        ma.setSampleRate(rate);
        ma.trigger(1.0f);
        // 882 ticks at 44100 Hz and 1920 at 96000 Hz. The last of them must still leave the attack
        // rate in place, and one more tick switches it.
        const int attack = static_cast<int>(std::ceil(rate * 0.02));
        std::vector<double> out;
        for (int i = 0; i < attack; ++i)
            out.push_back(ma.tickWithInput(0.25 - (i % 7) * 0.1));
        EXPECT_DOUBLE_EQ(ma.envelopeRate, 0.003 * ma.getRateConstants().smoothing);
        ma.tickWithInput(0.1);
        // The two rates scale in opposite directions: from 44100 to 96000 Hz the attack rate drops
        // from 0.003 to about 0.0016, while this one rises from 0.02 to about 0.0435.
        EXPECT_DOUBLE_EQ(ma.envelopeRate, 0.02 * rate / 44100.0);
        const auto tail = render(ma, static_cast<int>(3 * rate), noiseTick(1));
        out.insert(out.end(), tail.begin(), tail.end());
        EXPECT_TRUE(allFinite(out));
        EXPECT_GT(peak(out), 0.05);
        EXPECT_FALSE(ma.isActive());
    }
}

TEST(TalvorenHandClap, FourClapsStartOnFixedTicks)
{
    for (unsigned seed : { 1u, 2u })
    {
        TalvorenHandClap cp;
        cp.setTone(0.5);
        cp.setReverb(1.0);
        cp.setSampleRate(44100.0f);
        cp.trigger(1.0f);
        auto tick = noiseTick(seed);
        // The first clap starts with the trigger, before any change of index can be seen, so it is
        // entered by hand.
        std::vector<int> starts = { 1 };
        int index = cp.getBurstIndex();
        for (int t = 1; t <= 3000; ++t)
        {
            tick(cp, t);
            if (cp.getBurstIndex() != index)
            {
                index = cp.getBurstIndex();
                starts.push_back(t + 1); // the new clap sounds from the next tick
            }
        }
        // The claps last 498, 554 and 261 ticks before the next one starts. Both seeds must give
        // the same list: the timing may not depend on the noise.
        EXPECT_EQ(starts, (std::vector<int> { 1, 499, 1053, 1314 })) << seed;
    }
}

TEST(TalvorenHandClap, RetriggerInTheTailRestartsTheFirstClap)
{
    HandClapProbe cp;
    cp.setSampleRate(44100.0f);
    cp.trigger(1.0f);
    auto tick = noiseTick(3);
    std::vector<double> out;
    for (int t = 0; t < 5000; ++t)
        out.push_back(tick(cp, t));
    EXPECT_EQ(cp.getBurstIndex(), 3);
    cp.trigger(0.8f);
    EXPECT_EQ(cp.getBurstIndex(), 0);
    // An exact 0.4 rules out half the velocity, since 0.8f / 2 is about 0.400000006 as a double.
    EXPECT_EQ(cp.burst, 0.4);
    for (int t = 0; t < 44100; ++t)
        out.push_back(tick(cp, t));
    EXPECT_TRUE(allFinite(out));
    EXPECT_GT(peak(out), 0.05);
}

TEST(TalvorenHiHat, OpenHatDecaysAtItsRateUntilChoked)
{
    TalvorenOpenHiHat oh;
    oh.setTone(0.5);
    oh.setDecay(0.5);
    oh.setSampleRate(44100.0f);
    EXPECT_NEAR(oh.getDecayRate(), 0.0001, 1e-6);
    oh.trigger(1.0f);
    EXPECT_EQ(oh.getMode(), 1.0);
    auto tick = metalTick(1);
    for (int t = 1; t <= 43; ++t)
    {
        tick(oh, t);
        // the truncated counter is tested: the decay starts on tick 43
        EXPECT_EQ(oh.getEnvelopeRate(), t < 43 ? 0.2 : oh.getDecayRate()) << t;
    }
    oh.setMode(8.0);
    // A choke set after the attack takes effect on the very next tick.
    tick(oh, 44);
    EXPECT_EQ(oh.getEnvelopeRate(), 0.001);
    oh.trigger(1.0f);
    // The new hit clears the choke; otherwise the note would die away at the choked rate.
    EXPECT_EQ(oh.getMode(), 1.0);
}

TEST(TalvorenHiHat, ChokeDuringTheAttackLandsWhenTheCountdownRunsOut)
{
    TalvorenOpenHiHat oh;
    oh.setSampleRate(44100.0f);
    oh.trigger(1.0f);
    auto tick = metalTick(2);
    for (int t = 1; t <= 10; ++t)
        tick(oh, t);
    // Set after tick 10, the choke must leave the attack rate of 0.2 alone up to tick 42 and then
    // replace the normal decay rate on tick 43.
    oh.setMode(8.0);
    for (int t = 11; t <= 43; ++t)
    {
        tick(oh, t);
        EXPECT_EQ(oh.getEnvelopeRate(), t < 43 ? 0.2 : 0.001) << t;
    }
}

TEST(TalvorenHiHat, ClosedHatIsShorterThanTheOpenHat)
{
    TalvorenOpenHiHat oh;
    TalvorenClosedHiHat ch;
    for (TalvorenHiHat* hat : { static_cast<TalvorenHiHat*>(&oh), static_cast<TalvorenHiHat*>(&ch) })
    {
        hat->setTone(0.5);
        hat->setDecay(0.5);
        hat->setSampleRate(48000.0f);
        hat->trigger(1.0f);
    }
    EXPECT_NEAR(ch.getDecayRate(), 0.0013, 1e-4);
    std::vector<double> o, c;
    // Equal seeds but separate generators: both hats hear the same input sample for sample, so a
    // difference in length comes from the hats themselves.
    auto t1 = metalTick(4), t2 = metalTick(4);
    for (int i = 0; i < 3 * 48000; ++i)
    {
        o.push_back(t1(oh, i));
        c.push_back(t2(ch, i));
    }
    EXPECT_TRUE(allFinite(o));
    EXPECT_TRUE(allFinite(c));
    EXPECT_GT(peak(o), 0.01);
    EXPECT_GT(peak(c), 0.01);
    EXPECT_FALSE(ch.isActive());
    // base() of the reverse iterator points just past the last nonzero sample, so the difference
    // is the sounding length, and 0 for an all-zero render.
    const int closedLength =
        static_cast<int>(std::find_if(c.rbegin(), c.rend(), [](double v) { return v != 0.0; }).base() - c.begin());
    const int openLength =
        static_cast<int>(std::find_if(o.rbegin(), o.rend(), [](double v) { return v != 0.0; }).base() - o.begin());
    EXPECT_LT(closedLength, openLength);
}

TEST(TalvorenCymbal, RingsAndFallsSilentAtEveryTone)
{
    for (double tone : { 0.0, 0.5, 1.0 })
    {
        TalvorenCymbal cy;
        cy.setTone(tone);
        cy.setDecay(0.5);
        cy.setSampleRate(44100.0f);
        cy.trigger(1.0f);
        auto tick = metalTick(5);
        std::vector<double> out;
        // The first 100 ticks run whatever isActive() says; after that the loop stops at silence
        // or after 10 s, and the last check tells the two apart.
        for (int i = 0; i < 10 * 44100 && (i < 100 || cy.isActive()); ++i)
            out.push_back(tick(cy, i));
        EXPECT_TRUE(allFinite(out)) << tone;
        EXPECT_GT(peak(out), 0.01) << tone;
        // The upper bound catches a filter that builds up without yet reaching infinity, which
        // allFinite would let through.
        EXPECT_LT(peak(out), 2.0) << tone;
        EXPECT_FALSE(cy.isActive()) << tone;
    }
}
