#pragma once

#include "engine/TalvorenInstrument.h"

#include <cmath>
#include <functional>
#include <vector>

namespace enginetest
{
// Renders samples of a voice with a per-sample input (0 by default).
inline std::vector<double> render(TalvorenInstrument& voice, int count,
                                  const std::function<double(TalvorenInstrument&, int)>& tick)
{
    std::vector<double> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = tick(voice, i);
    return out;
}

inline double tickPlain(TalvorenInstrument& v, int) { return v.tick(); }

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
