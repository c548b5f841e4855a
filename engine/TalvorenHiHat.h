#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// What the open and the closed hi-hat share: metal band A through the exponential
// shaper into an envelope-switched integrator and a high-pass. The hats apply
// their level only in the output stage.
class TalvorenHiHat : public TalvorenInstrument
{
public:
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    virtual void setTone(double value) = 0;
    void setDecay(double value);

    double getDecayRate() const { return decayRate; }
    double getEnvelopeRate() const { return envelopeRate; }

protected:
    explicit TalvorenHiHat(double outputGain);

    virtual double decayRateFor(double decay) const = 0;
    void setHighPass(double w);

    // The signal path of a sounding hat after its countdown test, from the
    // shaped metal sample.
    double renderSounding(double shaped);

    const double outputGain;

    double tone = 0.0, decayValue = 0.0;
    double decayRate = 0.0;                    // Rd, from the decay knob
    double decayEnvelopeRate = 0.0;            // Rd k
    double integratorKeep = 0.0;               // 1 - 0.3 k
    double stageGain = 0.0;                    // 192000 / rate
    double target = 0.0;                       // P: velocity x 2.645, then 0 after the countdown
    double envelope = 0.0, envelopeRate = 0.0; // b, rb: follows P
    double countdown = 0.0;
    double integrator = 0.0; // e, the envelope-switched integrator
    synth::Biquad highPass;
};

class TalvorenOpenHiHat : public TalvorenHiHat
{
public:
    TalvorenOpenHiHat();

    double tickWithInput(double metalA) override;
    void trigger(float velocity) override;
    void setTone(double value) override; // "Open Hi Hat Tone"

    // The tick with the metal sample already through the shaper (scale 1000),
    // which the core shares between the metal voices.
    double tickWithShapedInput(double shaped);

    // 1.0 after its own trigger; the closed hi-hat's trigger writes 8.0 (choke).
    void setMode(double value) { mode = value; }
    double getMode() const { return mode; }

protected:
    double decayRateFor(double decay) const override;

    double mode = 0.0;
};

class TalvorenClosedHiHat : public TalvorenHiHat
{
public:
    TalvorenClosedHiHat();

    double tickWithInput(double metalA) override;
    void setTone(double value) override; // "Closed Hi Hat Tone"

    // As the open hat's.
    double tickWithShapedInput(double shaped);

protected:
    double decayRateFor(double decay) const override;
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenHiHat::renderSounding(double shaped)
{
    countdown -= 1.0;
    const double drive = shaped * envelope * (-0.002);
    integrator = integratorKeep * integrator + (0.01 * envelope * envelope * envelope + 0.05) * envelope + 1.7 * drive;
    integrator = synth::choose(integrator < 0.0, 0.01 * integrator, integrator);
    const double y = highPass.process(stageGain * integrator);
    envelope = synth::approach(envelope, target, envelopeRate);
    return outputGain * y;
}

inline double TalvorenOpenHiHat::tickWithShapedInput(double shaped)
{
    double raw = 0.0;
    if (active)
    {
        // The truncated counter is not above 0 from the tick on which it drops
        // below 1, and the switch is applied on every tick from then on, so a
        // choke that arrives later still lands.
        if (countdown < 1.0)
        {
            target = 0.0;
            envelopeRate = mode == 1.0 ? decayEnvelopeRate : 0.001 * rateConstants.smoothing;
        }
        raw = renderSounding(shaped);
    }
    return outputStage(raw);
}

inline double TalvorenClosedHiHat::tickWithShapedInput(double shaped)
{
    double raw = 0.0;
    if (active)
    {
        if (synth::truncatesToZero(countdown))
        {
            target = 0.0;
            envelopeRate = decayEnvelopeRate;
        }
        raw = renderSounding(shaped);
    }
    return outputStage(raw);
}
