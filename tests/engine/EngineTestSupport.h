#pragma once

#include "engine/TalvorenCore.h"
#include "engine/TalvorenInstrument.h"

#include <cmath>
#include <functional>
#include <vector>

namespace enginetest
{
// The factory default preset, as the engine tests and benchmarks play it.
inline void setDefaults(TalvorenCore& core)
{
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, 0.5f);
    for (int id : { 32, 35, 38, 45, 47, 48 })
        core.setParameter(id, 1.0f);
    for (int id : { 49, 50 })
        core.setParameter(id, 0.0f);
}

// Renders samples of a voice with a per-sample input (0 by default).
inline std::vector<double> render(TalvorenInstrument& voice, int count,
                                  const std::function<double(TalvorenInstrument&, int)>& tick)
{
    std::vector<double> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = tick(voice, i);
    return out;
}

inline double tickPlain(TalvorenInstrument& v, int)
{
    return v.tick();
}

// Frequency from the rising zero crossings of a stretch of signal, interpolated.
inline double measureFrequency(const std::vector<double>& x, size_t from, size_t to, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0 && x[i] >= 0.0)
        {
            const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    if (crossings == 0)
        return 0.0;
    return crossings * sampleRate / (last - first);
}

// Frequency of the strongest component between low and high Hz in a
// Hann-windowed stretch of signal, searched in steps of a quarter of a hertz.
inline double spectralPeak(const std::vector<double>& x, size_t from, size_t count, double sampleRate, double low,
                           double high)
{
    const double pi = 3.141592653589793;
    std::vector<double> windowed(count);
    for (size_t i = 0; i < count; ++i)
        windowed[i] =
            x[from + i] * (0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(i) / static_cast<double>(count)));
    double best = 0.0, bestFrequency = 0.0;
    for (double f = low; f <= high; f += 0.25)
    {
        // Goertzel: the power of one DFT bin at any frequency
        const double c = 2.0 * std::cos(2.0 * pi * f / sampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (double v : windowed)
        {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > best)
        {
            best = power;
            bestFrequency = f;
        }
    }
    return bestFrequency;
}

// Time in seconds a ringing signal takes to fall by 60 dB, from a straight-line
// fit of the logarithm of its half-cycle peaks between two samples.
inline double decayTime60(const std::vector<double>& x, size_t from, size_t to, double sampleRate)
{
    double n = 0.0, st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0;
    double peakValue = 0.0;
    size_t peakAt = from;
    for (size_t i = from + 1; i < to && i < x.size(); ++i)
    {
        if (std::abs(x[i]) > peakValue)
        {
            peakValue = std::abs(x[i]);
            peakAt = i;
        }
        if ((x[i - 1] < 0.0) != (x[i] < 0.0)) // a half cycle ends
        {
            if (peakValue > 0.0)
            {
                const double t = static_cast<double>(peakAt), y = std::log(peakValue);
                n += 1.0;
                st += t;
                sy += y;
                stt += t * t;
                sty += t * y;
            }
            peakValue = 0.0;
        }
    }
    const double slope = (n * sty - st * sy) / (n * stt - st * st); // nepers per sample
    return std::log(1e-3) / slope / sampleRate;
}

inline double peak(const std::vector<double>& x)
{
    double p = 0.0;
    for (double v : x)
        p = std::max(p, std::abs(v));
    return p;
}

inline bool allFinite(const std::vector<double>& x)
{
    for (double v : x)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Number of ticks until the voice reports itself inactive (limit when it never does).
inline int ticksUntilInactive(TalvorenInstrument& voice, int limit,
                              const std::function<double(TalvorenInstrument&, int)>& tick = tickPlain)
{
    for (int i = 0; i < limit; ++i)
    {
        tick(voice, i);
        if (!voice.isActive())
            return i + 1;
    }
    return limit;
}
} // namespace enginetest
