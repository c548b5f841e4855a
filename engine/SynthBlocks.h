#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The voices rely on IEEE semantics (exp(-inf) = 0 for a zero-velocity bass drum,
// NaN-safe comparisons), which fast-math builds do not keep.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the sound engine must be built without -ffast-math / -ffinite-math-only"
#endif

// Building blocks shared by the voices and the synthesis core. Every recursive
// step adds epsilon where the voice formulas call for it, which keeps the states
// out of the denormal range; the order of operations is part of the sound.
namespace synth
{
constexpr double epsilon = 1e-20;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

// Highest normalised angular frequency a biquad design or a pre-warped corner is
// given: corners at or above half the rate would make the filters unstable at
// low sample rates. Every corner the voices use stays below it from 31 kHz up.
constexpr double maxAngularFrequency = 0.98 * pi;

inline double limitBelowNyquist(double w)
{
    return w < maxAngularFrequency ? w : maxAngularFrequency;
}

// x approaches target at the given rate.
inline double approach(double x, double target, double rate)
{
    return x - ((x - target) * rate + epsilon);
}

// x decays toward 0 at the given rate.
inline double decay(double x, double rate)
{
    return x - (x * rate + epsilon);
}

// Tuning parameter (0..1) to frequency factor: 0.905, 1.0, 1.131 at 0, 0.5, 1.
inline double tuningCurve(double x)
{
    return (0.072 * x + 0.154) * x + 0.905;
}

// Decay parameter (0..1) to factor: 4, 1, 0.25 at 0, 0.5, 1.
inline double decayCurve(double x)
{
    return 4.0 * std::pow(0.0625, x);
}

// Velocity times a gain constant in single precision, then widened.
inline double velocityGain(float velocity, float gain)
{
    return static_cast<double>(velocity * gain);
}

// ifTrue when the condition holds, otherwise ifFalse, without a branch: for
// conditions that follow noise or an oscillator, which no branch predictor can.
inline double choose(bool condition, double ifTrue, double ifFalse)
{
    std::uint64_t a, b;
    std::memcpy(&a, &ifTrue, sizeof a);
    std::memcpy(&b, &ifFalse, sizeof b);
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(condition);
    const std::uint64_t bits = (a & mask) | (b & ~mask);
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// Phase counter of a pulse oscillator, in samples: one step on, wrapped by the
// period once it has passed it (subtracting 0 otherwise changes nothing).
inline double advancePhase(double phase, double period)
{
    return (phase + 1.0) - choose(phase > period, period, 0.0);
}

// The output of a pulse oscillator: 0.5 above its threshold, -0.5 up to it.
inline double pulseValue(double phase, double threshold)
{
    static constexpr double levels[2] = { -0.5, 0.5 };
    return levels[phase > threshold];
}

// A countdown in whole samples, one step a tick: true on the tick it is found
// at 0, after which it rests at -1 until set again.
inline bool countDown(int& counter)
{
    const bool due = counter == 0;
    if (counter >= 0)
        --counter;
    return due;
}

// Zero-countdown test: the counter truncated toward zero is 0.
inline bool truncatesToZero(double counter)
{
    return counter > -1.0 && counter < 1.0;
}

// Exponential shaper of the metal voices: S x / (exp(S x) - 1) - 1, with its
// limit 0 where the quotient would be 0 / 0 (or would divide by a rounded 0).
inline double metalShaper(double x, double scale)
{
    const double sx = scale * x;
    const double denominator = std::exp(sx) - 1.0;
    if (denominator == 0.0)
        return 0.0;
    return sx / denominator - 1.0;
}

// Band-limited impulse train of a period in samples with an odd number of
// harmonics, at a position x in samples: sin(pi N x / P) / (N sin(pi x / P)).
// At whole multiples of the period both sines are rounding noise (or 0 / 0 at
// x = 0); there the train takes its limit, 1.
inline double impulseTrain(double x, double harmonics, double period)
{
    const double denominator = std::sin(pi * x / period);
    if (std::abs(denominator) < 1e-9)
        return 1.0;
    return std::sin(pi * harmonics * x / period) / (harmonics * denominator);
}

// One-pole high-pass y = h (x - x1) + c y1 with c = exp(-2 pi f / rate) and
// h = (c + 1) / 2, which gives it unity gain at half the rate. Each voice
// keeps the variant its formula is written in: the three do not round alike.
struct OnePoleHighPass
{
    double coefficient = 0.0;   // c
    double gain = 0.0;          // h
    double state = 0.0;         // y1, the output
    double previousInput = 0.0; // x1

    void clear() { state = previousInput = 0.0; }

    void setCorner(double frequency, double sampleRate) { setCoefficient(std::exp(-twoPi * frequency / sampleRate)); }
    void setCoefficient(double c)
    {
        coefficient = c;
        gain = (coefficient + 1.0) / 2.0;
    }

    double process(double x)
    {
        state = (x - previousInput) * gain + coefficient * state + epsilon;
        previousInput = x;
        return state;
    }

    // The same step with no epsilon added.
    double processWithoutEpsilon(double x)
    {
        state = (x - previousInput) * gain + coefficient * state;
        previousInput = x;
        return state;
    }

    // The negated high-pass c y1 - h (x - x1) + epsilon: the voices' edge
    // detectors, whose falling edges give the positive output.
    double processInverted(double x)
    {
        state = coefficient * state - (x - previousInput) * gain + epsilon;
        previousInput = x;
        return state;
    }
};

// The strike of the conga and the toms: an envelope pulse 0.97 ms long whose
// edges, through the inverted high-pass, make the click that rings the
// resonator; the falling edge clicks at a tenth of the rising one.
struct StrikePulse
{
    OnePoleHighPass edges;
    double gate = 0.0;         // the pulse's height, then 0 after the countdown
    double envelope = 0.0;     // e, follows the gate
    double envelopeRate = 0.0; // N
    int countdown = 0;

    void trigger(double height, double smoothing, double sampleRate)
    {
        envelope = 0.0;
        gate = height;
        envelopeRate = 0.99 * smoothing;
        countdown = static_cast<int>(sampleRate * 0.00097);
    }

    double click(double smoothing)
    {
        if (countDown(countdown))
        {
            gate = 0.0;
            envelopeRate = 0.5 * smoothing;
        }
        const double edge = edges.processInverted(envelope);
        return edge > 0.0 ? 0.1 * edge : edge;
    }

    // After the click is taken, for the next tick.
    void advance() { envelope = approach(envelope, gate, envelopeRate); }
};

// Chamberlin state-variable filter; the output is the band state.
struct StateVariableFilter
{
    double low = 0.0;
    double band = 0.0;

    void clear() { low = band = 0.0; }

    double process(double input, double g, double q)
    {
        const double a = input - q * band + epsilon;
        low = low + g * band + epsilon;
        const double high = a - low + epsilon;
        band = band + g * high + epsilon;
        return band;
    }
};

// Direct form I biquad.
struct Biquad
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    void clear() { x1 = x2 = y1 = y2 = 0.0; }

    double process(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2 + epsilon;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // The designs take the angular frequency w = 2 pi f / rate and alpha = sin(w) / (2 Q).
    void setHighPass(double w, double alpha)
    {
        const double c = std::cos(w);
        const double n = 1.0 / (1.0 + alpha);
        b0 = (1.0 + c) / 2.0 * n;
        b1 = -(1.0 + c) * n;
        b2 = b0;
        a1 = -2.0 * c * n;
        a2 = (1.0 - alpha) * n;
    }

    void setBandPass(double w, double alpha)
    {
        const double c = std::cos(w);
        const double n = 1.0 / (1.0 + alpha);
        b0 = alpha * n;
        b1 = 0.0;
        b2 = -alpha * n;
        a1 = -2.0 * c * n;
        a2 = (1.0 - alpha) * n;
    }

    void setLowPass(double w, double alpha)
    {
        const double c = std::cos(w);
        const double n = 1.0 / (1.0 + alpha);
        b0 = (1.0 - c) / 2.0 * n;
        b1 = (1.0 - c) * n;
        b2 = b0;
        a1 = -2.0 * c * n;
        a2 = (1.0 - alpha) * n;
    }
};
} // namespace synth
