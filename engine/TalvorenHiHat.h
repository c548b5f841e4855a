#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// What the open and the closed hi-hat share: metal band A through the exponential
// shaper into an envelope-switched integrator and a high-pass. The hats apply
// their level only in the output stage.
class TalvorenHiHat : public TalvorenInstrument
{
public:
    double tickWithInput(double metalA) override;
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    virtual void setTone(double value) = 0;
    void setDecay(double value);

    double getDecayRate() const { return decayRate; }
    double getEnvelopeRate() const { return envelopeRate; }

protected:
    explicit TalvorenHiHat(double outputGain);

    // The end of the attack, tested once per tick before the counter is decremented.
    virtual void updateCountdown() = 0;
    virtual double decayRateFor(double decay) const = 0;
    void setHighPass(double w);

    const double outputGain;

    double tone = 0.0, decayValue = 0.0;
    double decayRate = 0.0; // Rd
    double target = 0.0;    // P
    double envelope = 0.0, envelopeRate = 0.0; // b, rb
    double countdown = 0.0;
    double integrator = 0.0; // e
    synth::Biquad highPass;
};

class TalvorenOpenHiHat : public TalvorenHiHat
{
public:
    TalvorenOpenHiHat();

    void trigger(float velocity) override;
    void setTone(double value) override; // "Open Hi Hat Tone"

    // 1.0 after its own trigger; the closed hi-hat's trigger writes 8.0 (choke).
    void setMode(double value) { mode = value; }
    double getMode() const { return mode; }

protected:
    void updateCountdown() override;
    double decayRateFor(double decay) const override;

    double mode = 0.0;
};

class TalvorenClosedHiHat : public TalvorenHiHat
{
public:
    TalvorenClosedHiHat();

    void setTone(double value) override; // "Closed Hi Hat Tone"

protected:
    void updateCountdown() override;
    double decayRateFor(double decay) const override;
};
