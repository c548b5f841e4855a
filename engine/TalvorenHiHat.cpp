/*
 * Covers both hats: the shared base turns decay, sample rate and velocity into envelope rates and
 * a target, and each hat supplies its own tone corner, decay curve and output gain. A trigger aims
 * the envelope at the velocity's target; after the countdown the hat's tick aims it at 0. The
 * sample rate must be set before a hat can sound, since the stage gain starts at 0.
 */
#include "engine/TalvorenHiHat.h"

#include <cmath>

TalvorenHiHat::TalvorenHiHat(double outputGain_) : outputGain(outputGain_) {}

void TalvorenHiHat::setHighPass(double w)
{
    // At a rate of 22050 Hz the open hat's tone 1 asks for 13260 Hz, above half the rate, so the
    // angle is limited first.
    w = synth::limitBelowNyquist(w);
    highPass.setHighPass(w, std::sin(w) / 3.0);
}

void TalvorenHiHat::setDecay(double value)
{
    decayValue = value;
    decayRate = decayRateFor(decayValue);
    decayEnvelopeRate = decayRate * rateConstants.smoothing;
}

void TalvorenHiHat::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    integratorKeep = 1.0 - 0.3 * rateConstants.smoothing;
    stageGain = 192000.0 / rateConstants.sampleRate;
    highPass.clear();
    setTone(tone);
    setDecay(decayValue);
}

void TalvorenHiHat::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    envelope = 0.0;
    target = synth::velocityGain(velocity, 2.645f);
    countdown = rateConstants.sampleRate * 0.00097;
    envelopeRate = 0.2 * rateConstants.smoothing;
}

TalvorenOpenHiHat::TalvorenOpenHiHat() : TalvorenHiHat(0.22) {}

double TalvorenOpenHiHat::tickWithInput(double metalA)
{
    return tickWithShapedInput(active ? synth::metalShaper(metalA, 1000.0) : 0.0);
}

void TalvorenOpenHiHat::trigger(float velocity)
{
    TalvorenHiHat::trigger(velocity);
    // Cancels a choke left by the closed hat: with any value but 1 the tick releases at 0.001 k in
    // place of the decay knob's rate.
    mode = 1.0;
}

void TalvorenOpenHiHat::setTone(double value)
{
    tone = value;
    setHighPass((tone + 0.5) * 8840.0 / rateConstants.sampleRate * synth::twoPi);
}

double TalvorenOpenHiHat::decayRateFor(double decay) const
{
    // (a exp(b decay) + c) / 1000 through 0.00032, 0.0001 and 0.00006 at decay 0, 0.5 and 1
    return (0.2688888888889135 * std::exp(-3.409496184475471 * decay) + 0.05111111111139488) * 0.001;
}

TalvorenClosedHiHat::TalvorenClosedHiHat() : TalvorenHiHat(0.44) {}

double TalvorenClosedHiHat::tickWithInput(double metalA)
{
    return tickWithShapedInput(active ? synth::metalShaper(metalA, 1000.0) : 0.0);
}

void TalvorenClosedHiHat::setTone(double value)
{
    tone = value;
    setHighPass((tone + 0.5) / rateConstants.sampleRate * 64088.49013323178); // 2 pi x 10200 Hz
}

double TalvorenClosedHiHat::decayRateFor(double decay) const
{
    // (a exp(b decay) + c) / 100 through 0.004, 0.0013 and 0.00032 at decay 0, 0.5 and 1
    return (0.423837209300238 * std::exp(-2.0269089606884894 * decay) - 0.023837209300276788) * 0.01;
}
