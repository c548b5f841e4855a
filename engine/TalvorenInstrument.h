#pragma once

#include "engine/SampleRateConstants.h"
#include "engine/SynthBlocks.h"

// Base of the 17 drum voices: the tick operations the synthesis core drives, the
// rate constants, the smoothed output level and the activity detection that
// reports when a voice has fallen silent. Each voice overrides the one tick
// operation that matches its inputs, setSampleRate and trigger.
//
// The short symbols in the voices' member comments (V, M, e, N) are the names
// the voice's design equations give those values, so the two read side by
// side; k is the rate's smoothing factor (SampleRateConstants). The fitted
// curves of the knobs say which values they pass through.
class TalvorenInstrument
{
public:
    TalvorenInstrument();
    virtual ~TalvorenInstrument() = default;

    virtual double tick();
    virtual double tickWithInput(double input);
    virtual double tickWithTwoInputs(double first, double second);
    virtual void setSampleRate(float rate);
    virtual void trigger(float velocity);
    virtual void setLevel(double level);

    bool isActive() const { return active; }
    double getTargetLevel() const { return targetLevel; }
    double getSmoothedLevel() const { return smoothedLevel; }
    double getPeakFollower() const { return peakFollower; }
    const SampleRateConstants& getRateConstants() const { return rateConstants; }

protected:
    // The part of setSampleRate every voice performs first; false, with nothing
    // changed, for a rate that is not usable (the voice then keeps its rate).
    bool acceptSampleRate(float rate);

    // The stage every tick ends with: level smoothing, peak follower, activity.
    // Inline, so that the core's render call compiles as one function.
    double outputStage(double raw)
    {
        smoothedLevel = smoothedLevel - ((smoothedLevel - targetLevel) * levelSmoothingRate + synth::epsilon);
        // A silent voice's follower is reset by its next trigger before anything
        // reads it again: only the level has to follow.
        if (!active)
            return smoothedLevel * raw;
        peakFollower = peakFollower - (peakFollower * followerRelease + synth::epsilon);
        const double out = smoothedLevel * raw;
        const double magnitude = std::abs(out); // differs from out > 0 ? out : -out only in the sign of a zero
        if (magnitude > peakFollower)
            peakFollower = magnitude;
        if (peakFollower < 3e-5)
            active = false;
        return out;
    }

    SampleRateConstants rateConstants;
    bool active = false;
    double targetLevel = 1.0;
    double smoothedLevel = 1.0;
    double levelSmoothingRate = 0.0;
    double peakFollower = 0.0;
    double followerRelease = 0.0;
};
