#include "engine/ParameterIds.h"
#include "engine/SynthBlocks.h"
#include "engine/TalvorenCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
void setAll(TalvorenCore& core, float value)
{
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, value);
}

// A value that may leave the engine: finite and not a denormal.
bool isClean(double v)
{
    return std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL;
}
} // namespace

TEST(TalvorenCore, UnusableSampleRatesAreIgnored)
{
    const float unusable[] = { 0.0f,
                               -0.0f,
                               -44100.0f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               1.0f,
                               50.0f,
                               7999.0f };
    constexpr int numUnusable = static_cast<int>(sizeof unusable / sizeof unusable[0]);
    TalvorenCore core(nullptr), reference(nullptr);
    for (auto* c : { &core, &reference })
    {
        setAll(*c, 0.5f);
        c->setSampleRate(96000.0f);
        c->triggerOutputEnabled = true;
        c->resetTriggerOutput();
    }
    double a[numInstruments], b[numInstruments];
    for (int s = 0; s < 500 * numUnusable; ++s)
    {
        if (s % 500 == 0)
        {
            for (auto* c : { &core, &reference })
                for (int i = 0; i < numTracks; ++i)
                    c->trigger(i, 1.0f);
        }
        if (s % 500 == 250)
        {
            const float rate = unusable[s / 500];
            core.setSampleRate(rate);
            core.prepareToPlay(static_cast<double>(rate), 512);
            for (int i = 0; i < numInstruments; ++i)
                core.getVoice(i).setSampleRate(rate);
        }
        core.renderNextSample(a);
        reference.renderNextSample(b);
        ASSERT_EQ(core.renderTriggerOutputSample(), reference.renderTriggerOutputSample()) << s;
        for (int i = 0; i < numInstruments; ++i)
            ASSERT_EQ(a[i], b[i]) << "voice " << i << " at " << s;
    }
    EXPECT_EQ(core.getRateConstants().sampleRate, 96000.0);
    EXPECT_EQ(core.getPulsePeriod(), reference.getPulsePeriod());
    for (int i = 0; i < numInstruments; ++i)
        EXPECT_EQ(core.getVoice(i).getRateConstants().smoothing, reference.getRateConstants().smoothing) << i;

    DrumMachineCore plain(nullptr);
    plain.setSampleRate(48000.0f);
    for (float rate : unusable)
        plain.setSampleRate(rate);
    EXPECT_EQ(plain.getRateConstants().sampleRate, 48000.0);
    EXPECT_EQ(plain.getPulsePeriod(), 48000.0 * 0.9090909090909091);
}

TEST(DrumMachineCore, ImpulseTrainTakesItsLimitAtWholePeriods)
{
    // At 44100 and 96000 Hz: without the limit these are 0 / 0 at x = 0 and
    // rounding noise (about 0.57 and 3.5) at whole periods.
    const struct
    {
        double harmonics, period;
    } trains[] = { { 40091.0, 40090.90909090909 }, { 87273.0, 87272.72727272726 } };
    for (const auto& t : trains)
    {
        for (double x : { 0.0, t.period, 2.0 * t.period, -t.period, t.period * (1.0 + 1e-15) })
            EXPECT_NEAR(synth::impulseTrain(x, t.harmonics, t.period), 1.0, 1e-6) << t.period << " " << x;
        // elsewhere the quotient itself, bounded by 1
        for (double x : { 0.9, -59.1, 1234.9, t.period * 0.5 - 0.1, t.period + 0.4 })
        {
            const double direct =
                std::sin(synth::pi * t.harmonics * x / t.period) / (t.harmonics * std::sin(synth::pi * x / t.period));
            EXPECT_EQ(synth::impulseTrain(x, t.harmonics, t.period), direct) << x;
            EXPECT_LE(std::abs(direct), 1.0);
        }
    }
}

// Random and extreme settings, triggers and levels: nothing that leaves the
// engine is NaN, infinite or a denormal.
TEST(TalvorenCore, OutputsStayCleanUnderRandomAndExtremeSettings)
{
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> level(0.0f, 1.378f);
    std::uniform_int_distribution<int> track(0, numTracks - 1);
    for (float rate : { static_cast<float>(minimumSampleRate), 22050.0f, 44100.0f, 96000.0f })
    {
        TalvorenCore core(nullptr);
        core.setSampleRate(rate);
        core.triggerOutputEnabled = true;
        core.resetTriggerOutput();
        double frame[numInstruments];
        for (int round = 0; round < 16; ++round)
        {
            // random values, then all at 0, all at 1, and random extremes
            for (int id = 0; id < TalvorenCore::numParameters; ++id)
            {
                const int style = round % 4;
                const float value = style == 0   ? unit(gen)
                                    : style == 1 ? 0.0f
                                    : style == 2 ? 1.0f
                                                 : (gen() & 1 ? 1.0f : 0.0f);
                core.setParameter(id, value);
            }
            if (round % 6 == 5)
                core.setSampleRate(rate); // restarts the shared sources, keeps the settings
            core.triggerOutputSource = track(gen);
            core.resetTriggerOutput();
            const int length = static_cast<int>(rate * (round % 8 == 7 ? 4.0f : 0.4f)); // now and then a long tail
            for (int s = 0; s < length; ++s)
            {
                if (s < length / 2 && gen() % 1500 == 0)
                    core.trigger(track(gen), level(gen));
                core.renderNextSample(frame);
                const double pulse = core.renderTriggerOutputSample();
                ASSERT_TRUE(isClean(pulse)) << rate << " round " << round << " pulse at " << s << ": " << pulse;
                for (int i = 0; i < numInstruments; ++i)
                    ASSERT_TRUE(isClean(frame[i]))
                        << rate << " round " << round << " voice " << i << " at " << s << ": " << frame[i];
            }
        }
    }
}

// Storms of triggers a few samples apart at the highest trigger level. The
// bass drum's output grew without bound under them (to 1e6 after 50 hits 4
// samples apart); now it stays below one and a half single hits, at the
// factory settings and with every other parameter at 0 or 1. The other voices
// are linear resonators: a storm at a resonator's own period (or twice it)
// builds its swing up only as far as its damping allows, to about 18 single
// hits for the claves and the short cow bell.
TEST(TalvorenCore, TriggerStormsStayNearTheSingleHitPeak)
{
    const auto peakOf = [](int voice, float setting, int hits, int gap) {
        TalvorenCore core(nullptr);
        setAll(core, setting);
        for (int id : { 32, 35, 38, 45, 47, 48 }) // the factory preset's other values
            core.setParameter(id, setting == 0.5f ? 1.0f : setting);
        if (setting == 0.0f)
            for (int id = 0; id < numInstruments; ++id)
                core.setParameter(id, 1.0f); // audible levels
        core.setParameter(paramids::mainVolume, 1.0f);
        double frame[numInstruments];
        double peak = 0.0;
        for (int s = 0; s < hits * gap + 11025; ++s)
        {
            if (s % gap == 0 && s / gap < hits)
                core.trigger(voice, 1.378f);
            core.renderNextSample(frame);
            peak = std::max(peak, std::abs(frame[voice]));
        }
        return peak;
    };
    const struct
    {
        int hits, gap;
    } storms[] = { { 10, 16 }, { 50, 4 }, { 200, 4 }, { 50, 1 }, { 50, 2 }, { 20, 8 }, { 20, 43 }, { 20, 44 } };
    for (int voice = 0; voice < numInstruments; ++voice)
    {
        const double bound = voice == BassDrum ? 1.5 : 20.0;
        for (float setting : { 0.0f, 0.5f, 1.0f })
        {
            const double single = peakOf(voice, setting, 1, 1);
            ASSERT_GT(single, 1e-3) << instrumentShortNames[voice] << " at " << setting;
            for (const auto& storm : storms)
                EXPECT_LE(peakOf(voice, setting, storm.hits, storm.gap), bound * single)
                    << instrumentShortNames[voice] << " at " << setting << ": " << storm.hits << " hits " << storm.gap
                    << " samples apart";
        }
    }
}
