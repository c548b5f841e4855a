/*
 * Strikes voices with known settings, measures pitch or decay on the result and compares it with
 * the value worked out from each voice's nominal frequency and damping. Most tests take a voice's
 * output from a full core through strike(); the rim shot and the metal oscillators are read at
 * their source instead. Each table row carries its own sample rate, so a coefficient that fails to
 * follow the rate shows up as a wrong pitch or time.
 */
#include "EngineTestSupport.h"
#include "engine/ParameterIds.h"
#include "engine/TalvorenCore.h"
#include "engine/TalvorenRimShot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

// Pitches and decay times measured on renders of the whole engine, against the
// frequencies and dampings the voices are specified with.

using namespace enginetest;

namespace
{
using Settings = std::initializer_list<std::pair<int, float>>;

// One voice at full level and main volume, struck at velocity 1 once the main
// volume has faded in; every other parameter at 0.5.
std::vector<double> strike(int voice, float rate, Settings settings, double seconds)
{
    TalvorenCore core(nullptr);
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, 0.5f);
    core.setParameter(voice, 1.0f);
    core.setParameter(paramids::mainVolume, 1.0f);
    // Applied after the defaults, so a row can override any of them, the voice's level included.
    for (const auto& s : settings)
        core.setParameter(s.first, s.second);
    core.setSampleRate(rate);
    double frame[numInstruments];
    // A volume fade still under way would add its own slope to the decay fits, so 0.2 s are
    // rendered and dropped first.
    for (int s = 0; s < static_cast<int>(rate * 0.2f); ++s)
        core.renderNextSample(frame);
    // Nothing is rendered between the trigger and the recording, so index 0 of the result is the
    // first sample of the note and the callers' times count from the strike.
    core.trigger(voice, 1.0f);
    std::vector<double> out(static_cast<size_t>(rate * seconds));
    for (auto& v : out)
    {
        core.renderNextSample(frame);
        v = frame[voice];
    }
    return out;
}

size_t at(double seconds, float rate)
{
    // The same product and truncation as the buffer length in strike(), so the end time of a
    // render maps to its size.
    return static_cast<size_t>(seconds * rate);
}

// The using declarations make the inherited resonators public here, so the test can read their
// state after each tick.
struct RimShotProbe : TalvorenRimShot
{
    using TalvorenRimShot::resonator1;
    using TalvorenRimShot::resonator2;
};

// Tuning factor of the tuning curve at 0, 0.5 and 1.
constexpr double low = 0.905, high = 1.131;
} // namespace

TEST(MeasuredSound, ResonatorsRingAtTheirTunedPitch)
{
    // Snappy 0 leaves the toms pure resonators.
    const struct
    {
        int voice;
        Settings settings;
        // For the low conga at tuning 0 this is 190 * 0.905 = 171.95 Hz, and the 0.5 % tolerance
        // below allows about 0.86 Hz either way.
        double hz;
        float rate;
    } table[] = {
        { LowConga, { { 24, 0.0f } }, 190.0 * low, 44100.0f },
        { MidConga, { { 26, 0.5f } }, 285.0, 44100.0f },
        { HiConga, { { 28, 1.0f } }, 400.0 * high, 96000.0f },
        { LowTom, { { 30, 0.5f }, { 32, 0.0f } }, 86.0, 44100.0f },
        { MidTom, { { 33, 1.0f }, { 35, 0.0f } }, 140.0 * high, 48000.0f },
        { HiTom, { { 36, 0.0f }, { 38, 0.0f } }, 186.0 * low, 44100.0f },
        { Claves, { { 39, 0.5f } }, 2424.0, 44100.0f },
        { Claves, { { 39, 1.0f } }, 2424.0 * high, 96000.0f },
    };
    for (const auto& row : table)
    {
        const auto out = strike(row.voice, row.rate, row.settings, 0.3);
        EXPECT_NEAR(measureFrequency(out, at(0.01, row.rate), at(0.3, row.rate), row.rate), row.hz, 0.005 * row.hz)
            << instrumentShortNames[row.voice] << " at " << row.rate;
    }
}

TEST(MeasuredSound, CowBellOscillatorsAreItsStrongestPartials)
{
    const struct
    {
        Settings settings;
        // The tuning scales a 210.1 Hz base by 0.5, 1 or 1.5, and the two partials are fixed
        // multiples of it. At 0.5 the factor is 1: 210.1 * 2.58686 = 543.5 and 210.1 * 3.8386482 =
        // 806.5.
        double first, second;
        float rate;
    } table[] = {
        { { { 46, 0.5f } }, 543.5, 806.5, 44100.0f },
        { { { 46, 0.0f } }, 210.1 * 0.5 * 2.58686, 210.1 * 0.5 * 3.8386482, 48000.0f },
        { { { 46, 1.0f } }, 210.1 * 1.5 * 2.58686, 210.1 * 1.5 * 3.8386482, 96000.0f },
    };
    for (const auto& row : table)
    {
        const auto out = strike(CowBell, row.rate, row.settings, 0.2);
        // Each partial is sought only within 10 % of its expected place, so the other one cannot
        // win the search. For 543.5 Hz that is 489 to 598 Hz, in quarter-hertz steps against a
        // tolerance of 2.7 Hz.
        for (double hz : { row.first, row.second })
            EXPECT_NEAR(spectralPeak(out, 0, out.size(), row.rate, 0.9 * hz, 1.1 * hz), hz, 0.005 * hz) << row.rate;
    }
}

TEST(MeasuredSound, RimShotResonatorsRingAtTheirTunedPitch)
{
    // The sound itself is the resonators through a one-sided switch and a
    // resonant 570 Hz high-pass, so the resonators are measured where they ring.
    const struct
    {
        double tuning, first, second;
        float rate;
    } table[] = { { 0.5, 442.0, 1745.0, 44100.0f },
                  { 1.0, 442.0 * high, 1745.0 * high, 96000.0f },
                  { 0.0, 442.0 * low, 1745.0 * low, 48000.0f } };
    for (const auto& row : table)
    {
        RimShotProbe rs;
        rs.setTuning(row.tuning);
        rs.setDecay(1.0);
        rs.setSampleRate(row.rate);
        rs.trigger(1.0f);
        std::vector<double> first, second;
        // With the first 2 ms left out of the measurement, 48 ms remain: about 21 periods at 442
        // Hz, enough for the average over the crossings to settle.
        for (int s = 0; s < static_cast<int>(row.rate * 0.05f); ++s)
        {
            rs.tick();
            first.push_back(rs.resonator1.band);
            second.push_back(rs.resonator2.band);
        }
        EXPECT_NEAR(measureFrequency(first, at(0.002, row.rate), first.size(), row.rate), row.first, 0.005 * row.first);
        EXPECT_NEAR(measureFrequency(second, at(0.002, row.rate), second.size(), row.rate), row.second,
                    0.005 * row.second);
    }
}

TEST(MeasuredSound, MetalOscillatorFrequencies)
{
    const double hz[6] = { 543.5, 806.5, 510.2, 292.4, 361.7, 210.1 };
    for (float rate : { 44100.0f, 96000.0f })
    {
        TalvorenCore core(nullptr);
        core.setSampleRate(rate);
        for (int i = 0; i < 6; ++i)
        {
            // count the rising edges of one second of the square wave
            auto osc = core.getOscillator(i);
            int edges = 0;
            // osc is a copy, so stepping it leaves the core's own oscillator where it was. Its
            // first sample only serves as the reference for the first comparison.
            double previous = osc.next();
            for (int s = 1; s < static_cast<int>(rate); ++s)
            {
                const double v = osc.next();
                edges += v > previous;
                previous = v;
            }
            // A whole count can't hit a fractional frequency: 543.5 Hz gives 543 or 544 edges,
            // depending on the starting phase.
            EXPECT_NEAR(edges, hz[i], 1.0) << i << " at " << rate;
        }
    }
}

TEST(MeasuredSound, ResonatorsFallBySixtyDecibelsAsTheirDampingSays)
{
    // A resonator with frequency coefficient g = 2 sin(pi f / rate) and damping q
    // loses a factor sqrt(1 - g q) per sample.
    const struct
    {
        int voice;
        Settings settings;
        // The decay setting divides the damping by 4 at 1, multiplies it by 4 at 0 and leaves it
        // alone at 0.5.
        double hz, q;
        float rate;
        // The fit assumes one constant decay rate, so it starts after the strike has passed,
        // latest for the bass drum. The end is also the length of the render.
        double from, to;
    } table[] = {
        { LowConga, { { 25, 0.5f } }, 190.0, 0.023, 44100.0f, 0.02, 0.5 },
        { MidConga, { { 27, 1.0f } }, 285.0, 0.028 / 4, 44100.0f, 0.02, 1.0 },
        { HiConga, { { 29, 0.0f } }, 400.0, 0.03 * 4, 96000.0f, 0.01, 0.045 },
        { LowTom, { { 31, 0.5f }, { 32, 0.0f } }, 86.0, 0.04, 44100.0f, 0.03, 0.6 },
        { HiTom, { { 37, 1.0f }, { 38, 0.0f } }, 186.0, 0.045 / 4, 96000.0f, 0.03, 1.0 },
        { Claves, { { 40, 0.5f } }, 2424.0, 0.015, 44100.0f, 0.005, 0.06 },
        { Claves, { { 40, 0.0f } }, 2424.0, 0.06, 48000.0f, 0.002, 0.015 },
        { BassDrum, { { 19, 0.5f } }, 47.5, 0.033, 44100.0f, 0.3, 1.4 },
    };
    for (const auto& row : table)
    {
        const double g = 2.0 * std::sin(3.141592653589793 * row.hz / row.rate);
        // Solves (1 - g q)^(n / 2) = 0.001 for n; the square root is where the factor 2 comes
        // from. Low conga: g = 0.02707, g q = 0.000623, n = 22183 samples, or 0.503 s at 44100 Hz.
        const double expected = 2.0 * std::log(1e-3) / std::log(1.0 - g * row.q) / row.rate;
        const auto out = strike(row.voice, row.rate, row.settings, row.to);
        EXPECT_NEAR(decayTime60(out, at(row.from, row.rate), out.size(), row.rate), expected, 0.02 * expected)
            << instrumentShortNames[row.voice] << " at " << row.rate;
    }
}
