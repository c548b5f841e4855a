#pragma once

#include "engine/SynthBlocks.h"
#include "engine/TalvorenInstrument.h"

// Cymbal: the two metal bands through switched integrators in three layers, a
// stick attack, a body and a low ring, crossfaded by the tone.
class TalvorenCymbal : public TalvorenInstrument
{
public:
    TalvorenCymbal() = default;

    double tickWithTwoInputs(double metalA, double metalB) override;

    // The tick with metal band A already through the shaper (scale 1000), which
    // the core shares between the metal voices.
    double tickWithShapedInputs(double shapedA, double metalB);
    void setSampleRate(float rate) override;
    void trigger(float velocity) override;

    void setTone(double value);  // "Cymbal Tone"
    void setDecay(double value); // "Cymbal Decay"

protected:
    double tone = 0.0, decayValue = 0.0;
    double toneWeight = 1.0; // 1 - tone / 2
    double rateAl = 0.0, rateAo = 0.0, rateAq = 0.0;
    // per-sample factors of the rate: 192000 / rate, 1 - 0.1 k, 1 - 0.3 k, 0.003 k, 0.00025 k, 1 - cF
    double stageGain = 0.0, keepB = 0.0, keepIJ = 0.0, riseRate = 0.0, swellRate = 0.0, lowPassGain = 0.0;

    double velocityGain = 0.0; // V = velocity x 2.645
    double countdown = 0.0;
    double gate = 0.0;                               // M1: 1, then 0 after the countdown
    double attack = 0.0, attackRate = 0.0;           // P1, rP1: the stick attack, follows M1
    double al = 0.0, ai = 0.0, ao = 0.0, body = 0.0; // the body's envelopes in a chain; body = Q = ao + ai
    double aq = 0.0, ap = 0.0, drive = 0.0;          // the low ring's swell; drive = d = ap - 0.01, not below 0
    double integratorB = 0.0, integratorI = 0.0, integratorJ = 0.0; // g (ring), I (body), J (attack)
    synth::Biquad bq1, bq2, bq3;
    double lowPass = 0.0, lowPassCoefficient = 0.0; // F, cF = exp(-2 pi 5000 / rate): the ring's low-pass
};

// Per sample; inline so that the core's render call compiles as one function.
inline double TalvorenCymbal::tickWithShapedInputs(double shapedA, double metalB)
{
    double raw = 0.0;
    if (active)
    {
        if (synth::truncatesToZero(countdown))
        {
            gate = 0.0;
            attackRate = 0.0007 * rateConstants.smoothing;
        }
        countdown -= 1.0;

        // low ring from metal band B
        const double hb = synth::metalShaper(metalB, 300.0) * drive * (-0.01);
        integratorB = keepB * integratorB + (0.01 * drive * drive * drive + 0.05) * drive + 0.7 * hb;
        integratorB = synth::choose(integratorB < 0.0, 0.1 * integratorB, integratorB);
        const double t = bq1.process(stageGain * integratorB * 0.2);
        lowPass = lowPassGain * t + lowPassCoefficient * lowPass;

        // body and stick attack from metal band A
        const double ha = shapedA * (-0.002);
        integratorI = (0.01 * body * body * body + 0.05) * body + keepIJ * integratorI + 1.7 * body * ha;
        integratorI = synth::choose(integratorI < 0.0, 0.01 * integratorI, integratorI);
        const double bodyOut = 2.4 * bq2.process(stageGain * integratorI);

        integratorJ = (0.01 * attack * attack * attack + 0.05) * attack + keepIJ * integratorJ + 1.7 * attack * ha;
        integratorJ = synth::choose(integratorJ < 0.0, 0.01 * integratorJ, integratorJ);
        const double attackOut = bq3.process(stageGain * integratorJ);

        attack = synth::approach(attack, gate, attackRate);
        al = synth::decay(al, rateAl);
        ai = synth::approach(ai, al, riseRate);
        ao = synth::approach(ao, ai, rateAo);
        body = ao + ai;
        aq = synth::decay(aq, rateAq);
        ap = synth::approach(ap, aq, swellRate);
        drive = ap - 0.01 >= 0.0 ? ap - 0.01 : 0.0;

        // The double just below 0.14 (0.7 x 0.2 as it rounds), kept to the bit.
        raw = ((bodyOut + lowPass) * toneWeight + 2.0 * attackOut * tone) * velocityGain * smoothedLevel
              * 0.13999999999999999;
    }
    return outputStage(raw);
}
