#include "engine/TalvorenCymbal.h"

#include <cmath>

void TalvorenCymbal::setTone(double value) { tone = value; }

void TalvorenCymbal::setDecay(double value)
{
    decayValue = value;
    const double k = rateConstants.smoothing;
    rateAl = (0.00035 - 0.0001 * decayValue) * k;
    rateAo = (0.02450000000009336 * std::exp(-2.5055259369629344 * decayValue) + 0.0029999999999678127) * k * 0.01;
    rateAq = (0.08100000000008598 * std::exp(-4.394449154698994 * decayValue) + 0.01899999999998158) * k * 0.001;
}

void TalvorenCymbal::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    const double sr = rateConstants.sampleRate;
    const double w1 = synth::limitBelowNyquist(synth::twoPi * 2800.0 / sr);
    bq1.setHighPass(w1, std::sin(w1) / 4.0);
    const double w2 = synth::limitBelowNyquist(synth::twoPi * 8840.0 / sr);
    bq2.setHighPass(w2, std::sin(w2) / 3.0);
    bq3.setHighPass(w2, std::sin(w2) * 0.06666666666666667);
    lowPassCoefficient = std::exp(-synth::twoPi * 5000.0 / sr);
    bq1.clear();
    bq2.clear();
    bq3.clear();
    lowPass = 0.0;
    setDecay(decayValue);
}

void TalvorenCymbal::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    gate = 1.0;
    al = 1.0;
    aq = 1.0;
    attack = 0.0;
    ai = 0.0;
    ao = 0.0;
    ap = 0.0;
    velocityGain = synth::velocityGain(velocity, 2.645f);
    countdown = rateConstants.sampleRate * 0.00097;
    attackRate = 0.2 * rateConstants.smoothing;
}

double TalvorenCymbal::tickWithTwoInputs(double metalA, double metalB)
{
    double raw = 0.0;
    if (active)
    {
        const double k = rateConstants.smoothing;
        const double stage = 192000.0 / rateConstants.sampleRate;

        if (synth::truncatesToZero(countdown))
        {
            gate = 0.0;
            attackRate = 0.0007 * k;
        }
        countdown -= 1.0;

        // low ring from metal band B
        const double hb = synth::metalShaper(metalB, 300.0) * drive * (-0.01);
        integratorB = (1.0 - 0.1 * k) * integratorB + (0.01 * drive * drive * drive + 0.05) * drive + 0.7 * hb;
        if (integratorB < 0.0)
            integratorB = 0.1 * integratorB;
        const double t = bq1.process(stage * integratorB * 0.2);
        lowPass = (1.0 - lowPassCoefficient) * t + lowPassCoefficient * lowPass;

        // body and stick attack from metal band A
        const double ha = synth::metalShaper(metalA, 1000.0) * (-0.002);
        integratorI = (0.01 * body * body * body + 0.05) * body + (1.0 - 0.3 * k) * integratorI + 1.7 * body * ha;
        if (integratorI < 0.0)
            integratorI = 0.01 * integratorI;
        const double bodyOut = 2.4 * bq2.process(stage * integratorI);

        integratorJ = (0.01 * attack * attack * attack + 0.05) * attack + (1.0 - 0.3 * k) * integratorJ
                      + 1.7 * attack * ha;
        if (integratorJ < 0.0)
            integratorJ = 0.01 * integratorJ;
        const double attackOut = bq3.process(stage * integratorJ);

        attack = synth::approach(attack, gate, attackRate);
        al = synth::decay(al, rateAl);
        ai = synth::approach(ai, al, 0.003 * k);
        ao = synth::approach(ao, ai, rateAo);
        body = ao + ai;
        aq = synth::decay(aq, rateAq);
        ap = synth::approach(ap, aq, 0.00025 * k);
        drive = ap - 0.01 >= 0.0 ? ap - 0.01 : 0.0;

        raw = ((bodyOut + lowPass) * (1.0 - 0.5 * tone) + 2.0 * attackOut * tone) * velocityGain * smoothedLevel
              * 0.13999999999999999;
    }
    return outputStage(raw);
}
