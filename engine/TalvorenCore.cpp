#include "engine/TalvorenCore.h"

#include <cmath>

namespace
{
struct OscillatorTuning
{
    double periodPerHz, thresholdFraction;
};

// Periods as a fraction of the rate: about 543.5, 806.5, 510.2, 292.4, 361.7 and 210.1 Hz.
constexpr OscillatorTuning oscillatorTunings[6] = {
    { 0.0018399288200720838, 0.4375 }, { 0.0012399256247268688, 0.4354 }, { 0.001960016038552521, 0.4336 },
    { 0.003419972663353988, 0.4289 },  { 0.0027647222439515337, 0.4339 }, { 0.00475963826749167, 0.4197 },
};
} // namespace

TalvorenCore::TalvorenCore(DrumMachine* owner_)
    : DrumMachineCore(owner_),
      voices { &bassDrum, &snareDrum, &lowConga, &midConga, &hiConga,  &lowTom,    &midTom,    &hiTom,      &claves,
               &rimShot,  &maracas,   &handClap, &cowBell,  &laserGun, &cymbal,    &openHiHat, &closedHiHat }
{
    for (auto& value : pendingValues)
        value.store(0.0f, std::memory_order_relaxed);
    setSampleRate(44100.0f);
}

void TalvorenCore::setParameter(int index, float value)
{
    if (index < 0 || index >= numParameters)
        return;
    pendingValues[index].store(value, std::memory_order_relaxed);
    pendingMask.fetch_or(std::uint64_t { 1 } << index, std::memory_order_release);
}

void TalvorenCore::applyHandedInParameters()
{
    std::uint64_t mask = pendingMask.exchange(0, std::memory_order_acquire);
    while (mask != 0)
    {
        const int index = __builtin_ctzll(mask);
        mask &= mask - 1;
        applyParameter(index, static_cast<double>(pendingValues[index].load(std::memory_order_relaxed)));
    }
}

void TalvorenCore::applyParameter(int index, double value)
{
    if (index >= 0 && index < numInstruments)
    {
        voices[index]->setLevel(value);
        return;
    }
    switch (index)
    {
        case 18: bassDrum.setTone(value); break;
        case 19: bassDrum.setDecay(value); break;
        case 20: bassDrum.setSweep(value); break;
        case 21: snareDrum.setTone(value); break;
        case 22: snareDrum.setDecay(value); break;
        case 23: snareDrum.setSnappy(value); break;
        case 24: lowConga.setTuning(value); break;
        case 25: lowConga.setDecay(value); break;
        case 26: midConga.setTuning(value); break;
        case 27: midConga.setDecay(value); break;
        case 28: hiConga.setTuning(value); break;
        case 29: hiConga.setDecay(value); break;
        case 30: lowTom.setTuning(value); break;
        case 31: lowTom.setDecay(value); break;
        case 32: lowTom.setSnappy(value); break;
        case 33: midTom.setTuning(value); break;
        case 34: midTom.setDecay(value); break;
        case 35: midTom.setSnappy(value); break;
        case 36: hiTom.setTuning(value); break;
        case 37: hiTom.setDecay(value); break;
        case 38: hiTom.setSnappy(value); break;
        case 39: claves.setTuning(value); break;
        case 40: claves.setDecay(value); break;
        case 41: rimShot.setTuning(value); break;
        case 42: rimShot.setDecay(value); break;
        case 43: maracas.setTone(value); break;
        case 44: handClap.setTone(value); break;
        case 45: handClap.setReverb(value); break;
        case 46: cowBell.setTuning(value); break;
        case 47: cowBell.setDecay(value); break;
        case 48: laserGun.setDepth(value); break;
        case 49: laserGun.setDecay(value); break;
        case 50: laserGun.setSweep(value); break;
        case 51: cymbal.setTone(value); break;
        case 52: cymbal.setDecay(value); break;
        case 53: openHiHat.setTone(value); break;
        case 54: openHiHat.setDecay(value); break;
        case 55: closedHiHat.setTone(value); break;
        case 56: closedHiHat.setDecay(value); break;
        case 57: setHiHatFilterFrequency(value); break;
        case 58: mainVolumeTarget = value; break;
        default: break; // 17 ("Accent Level") belongs to the drum machine
    }
}

void TalvorenCore::trigger(int instrument, float velocity)
{
    DrumMachineCore::trigger(instrument, velocity);
    applyPendingParameters();
    if (instrument == ClosedHiHat)
        openHiHat.setMode(8.0); // choke, even when the open hat is silent
    if (instrument >= 0 && instrument < numInstruments)
        voices[instrument]->trigger(velocity);
}

void TalvorenCore::updateMetalBands()
{
    const double sr = rateConstants.sampleRate;
    const double wA = synth::limitBelowNyquist(synth::twoPi * (7117.0 * (hiHatFilterPosition + 0.5)) / sr);
    metalBandA.setBandPass(wA, std::sin(wA) * 0.125);
    const double wB = synth::limitBelowNyquist(synth::twoPi * (3553.0 * (hiHatFilterPosition + 0.5)) / sr);
    metalBandB.setBandPass(wB, std::sin(wB) * 0.2);
}

void TalvorenCore::setHiHatFilterFrequency(double position)
{
    hiHatFilterPosition = position;
    updateMetalBands();
}

void TalvorenCore::setSampleRate(float rate)
{
    if (!isUsableSampleRate(static_cast<double>(rate)))
        return; // every part keeps the rate it has
    // Nothing renders now: take the latest parameter values before deriving from them.
    applyPendingParameters();
    DrumMachineCore::setSampleRate(rate);
    const double sr = rateConstants.sampleRate;
    mainVolumeRate = 0.002 * rateConstants.smoothing;

    updateMetalBands();
    metalBandA.clear();
    metalBandB.clear();

    for (int i = 0; i < 6; ++i)
    {
        auto& osc = oscillators[i];
        osc.period = sr * oscillatorTunings[i].periodPerHz;
        osc.threshold = std::trunc(osc.period * oscillatorTunings[i].thresholdFraction);
        osc.phase = 0.0;
        osc.value = 0.5;
    }

    noiseCoefficient = std::exp(-synth::twoPi * 2000.0 / sr);
    noiseState = 0.0;
    const double w = synth::twoPi * 170.0 / sr;
    lowNoiseFilter.setLowPass(w, std::sin(w) * 0.4424778761061947); // 1 / (2 Q), Q = 1.13
    lowNoiseFilter.clear();

    noiseGenerator.reset();

    for (auto* voice : voices)
        voice->setSampleRate(rate);
}

void TalvorenCore::renderNextSample(double out[numInstruments])
{
    beginAudioThreadCall();
    applyPendingParameters();

    double sum = 0.0;
    for (auto& osc : oscillators)
        sum += osc.next();
    const double metal = 0.5 * sum;
    const double metalA = metalBandA.process(metal);
    const double metalB = metalBandB.process(metal);

    const double w = noiseGenerator.next();
    noiseState = (1.0 - noiseCoefficient) * w + noiseCoefficient * noiseState + synth::epsilon;
    const double noise = 1.5 * noiseState;
    const double lowNoise = 4.0 * lowNoiseFilter.process(noise);

    mainVolume = synth::approach(mainVolume, mainVolumeTarget, mainVolumeRate);

    // Every voice ticks on every sample, sounding or not.
    out[BassDrum] = bassDrum.tick() * mainVolume;
    out[SnareDrum] = snareDrum.tickWithInput(noise) * mainVolume;
    out[LowConga] = lowConga.tick() * mainVolume;
    out[MidConga] = midConga.tick() * mainVolume;
    out[HiConga] = hiConga.tick() * mainVolume;
    out[LowTom] = lowTom.tickWithInput(lowNoise) * mainVolume;
    out[MidTom] = midTom.tickWithInput(lowNoise) * mainVolume;
    out[HiTom] = hiTom.tickWithInput(lowNoise) * mainVolume;
    out[Claves] = claves.tick() * mainVolume;
    out[RimShot] = rimShot.tick() * mainVolume;
    out[Maracas] = maracas.tickWithInput(noise) * mainVolume;
    out[HandClap] = handClap.tickWithInput(noise) * mainVolume;
    out[CowBell] = cowBell.tick() * mainVolume;
    out[LaserGun] = laserGun.tick() * mainVolume;
    // The three metal voices shape metal band A alike: once is enough.
    const bool metalSounds = cymbal.isActive() || openHiHat.isActive() || closedHiHat.isActive();
    const double shapedA = metalSounds ? synth::metalShaper(metalA, 1000.0) : 0.0;
    out[Cymbal] = cymbal.tickWithShapedInputs(shapedA, metalB) * mainVolume;
    out[OpenHiHat] = openHiHat.tickWithShapedInput(shapedA) * mainVolume;
    out[ClosedHiHat] = closedHiHat.tickWithShapedInput(shapedA) * mainVolume;
}
