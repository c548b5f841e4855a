#include "engine/TalvorenHiHat.h"

#include <cmath>

TalvorenHiHat::TalvorenHiHat(double outputGain_) : outputGain(outputGain_) {}

void TalvorenHiHat::setHighPass(double w)
{
    w = synth::limitBelowNyquist(w);
    highPass.setHighPass(w, std::sin(w) / 3.0);
}

void TalvorenHiHat::setDecay(double value)
{
    decayValue = value;
    decayRate = decayRateFor(decayValue);
}

void TalvorenHiHat::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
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

double TalvorenHiHat::tickWithInput(double metalA)
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        updateCountdown();
        countdown -= 1.0;

        const double drive = synth::metalShaper(metalA, 1000.0) * envelope * (-0.002);
        integrator = (1.0 - 0.3 * k) * integrator + (0.01 * envelope * envelope * envelope + 0.05) * envelope
                     + 1.7 * drive;
        if (integrator < 0.0)
            integrator = 0.01 * integrator;
        const double y = highPass.process(192000.0 / rateConstants.sampleRate * integrator);
        raw = outputGain * y;
        envelope = synth::approach(envelope, target, envelopeRate);
    }
    return outputStage(raw);
}

TalvorenOpenHiHat::TalvorenOpenHiHat() : TalvorenHiHat(0.22) {}

void TalvorenOpenHiHat::trigger(float velocity)
{
    TalvorenHiHat::trigger(velocity);
    mode = 1.0;
}

void TalvorenOpenHiHat::setTone(double value)
{
    tone = value;
    setHighPass((tone + 0.5) * 8840.0 / rateConstants.sampleRate * synth::twoPi);
}

void TalvorenOpenHiHat::updateCountdown()
{
    // Tested on the truncated counter, so a choke that arrives later still lands.
    if (std::trunc(countdown) <= 0.0)
    {
        target = 0.0;
        envelopeRate = mode == 1.0 ? decayRate * rateConstants.smoothing : 0.001 * rateConstants.smoothing;
    }
}

double TalvorenOpenHiHat::decayRateFor(double decay) const
{
    return (0.2688888888889135 * std::exp(-3.409496184475471 * decay) + 0.05111111111139488) * 0.001;
}

TalvorenClosedHiHat::TalvorenClosedHiHat() : TalvorenHiHat(0.44) {}

void TalvorenClosedHiHat::setTone(double value)
{
    tone = value;
    setHighPass((tone + 0.5) / rateConstants.sampleRate * 64088.49013323178);
}

void TalvorenClosedHiHat::updateCountdown()
{
    if (synth::truncatesToZero(countdown))
    {
        target = 0.0;
        envelopeRate = decayRate * rateConstants.smoothing;
    }
}

double TalvorenClosedHiHat::decayRateFor(double decay) const
{
    return (0.423837209300238 * std::exp(-2.0269089606884894 * decay) - 0.023837209300276788) * 0.01;
}
