#include "engine/TalvorenLaserGun.h"

#include <cmath>

void TalvorenLaserGun::setDepth(double value)
{
    depth = value;
    // a exp(b depth) + c through 0, 0.1 and 1 at depth 0, 0.5 and 1
    depthValue = 0.012499999999932523 * std::exp(4.394449154676355 * depth) - 0.012499999998941072;
}

void TalvorenLaserGun::setDecay(double value)
{
    decayValue = value;
    // the bracket through 0.15, 0.007 and 0.0014 at decay 0, 0.5 and 1
    amplitudeRelease = (0.14882823871913825 * std::exp(-6.480156065054237 * decayValue) + 0.0011717612809592545)
                       * rateConstants.smoothing * 0.1;
}

void TalvorenLaserGun::setSweep(double value)
{
    sweep = value;
    // the bracket through 0.29, 0.1 and 0.035 at sweep 0, 0.5 and 1
    sweepRelease = (0.2888000000010188 * std::exp(-2.145273604520082 * sweep) + 0.0011999999984554088)
                   * rateConstants.smoothing * 0.1;
}

void TalvorenLaserGun::setSampleRate(float rate)
{
    if (!acceptSampleRate(rate))
        return;
    setDepth(depth);
    setDecay(decayValue);
    setSweep(sweep);
}

void TalvorenLaserGun::trigger(float velocity)
{
    TalvorenInstrument::trigger(velocity);
    // At level 0 the sweep is not restarted, so raising the level continues the old sound.
    if (targetLevel != 0.0)
    {
        phase = 0.0;
        amplitude = 1.0;
        sweepEnvelope = 1.0;
        gate = 1.0;
        velocityGain = synth::velocityGain(velocity, 2.645f);
        countdown = rateConstants.sampleRate * 0.00097;
    }
}
