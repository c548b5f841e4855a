/*
 * Runs the voices from one render call per sample and feeds them the oscillator and noise signals
 * they share. Parameter changes arrive through atomic slots and a bit mask, and are applied on the
 * rendering side before a trigger, a sample or a rate change uses them. Each sample then advances
 * the shared sources first, the main volume next and the voices last, so that all outputs of a
 * sample see the same inputs and volume. The voices array is indexed by instrument number and,
 * through the level ids, by parameter.
 */
#include "engine/TalvorenCore.h"

#include <cmath>

namespace
{
// At 44100 Hz the first row gives a period of about 81.14 samples and a threshold of 35.499,
// truncated to 35.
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

// The order of this list must match the instrument numbers and the level ids, as both index it
// directly. It points at members of this object, so it stays valid for the object's life.
TalvorenCore::TalvorenCore(DrumMachine* owner_)
    : DrumMachineCore(owner_), voices { &bassDrum, &snareDrum, &lowConga, &midConga,  &hiConga,    &lowTom,
                                        &midTom,   &hiTom,     &claves,   &rimShot,   &maracas,    &handClap,
                                        &cowBell,  &laserGun,  &cymbal,   &openHiHat, &closedHiHat }
{
    for (auto& value : pendingValues)
        value.store(0.0f, std::memory_order_relaxed);
    // Inside the constructor this virtual call runs this class's version. The mask is still empty,
    // so no zero from the slots is applied as a setting.
    setSampleRate(44100.0f);
}

void TalvorenCore::setParameter(int index, float value)
{
    if (index < 0 || index >= numParameters)
        return;
    pendingValues[index].store(value, std::memory_order_relaxed);
    // The value is stored before its bit is set with release order, so a reader that acquires the
    // bit also sees this value or a newer one.
    pendingMask.fetch_or(std::uint64_t { 1 } << index, std::memory_order_release);
}

void TalvorenCore::applyHandedInParameters()
{
    // Taking and clearing the mask in one step loses no change: a bit set after this point stays
    // for the next call. If a newer value is already in its slot, it is merely applied twice.
    std::uint64_t mask = pendingMask.exchange(0, std::memory_order_acquire);
    while (mask != 0)
    {
        // Picks the lowest set bit, and the next line removes it: a mask of binary 10100 applies
        // index 2, then 4. Values therefore go in by index, not by arrival, and several writes to
        // one index collapse into the latest. The loop condition keeps zero away from the builtin,
        // whose result is undefined there.
        const int index = __builtin_ctzll(mask);
        mask &= mask - 1;
        applyParameter(index, static_cast<double>(pendingValues[index].load(std::memory_order_relaxed)));
    }
}

void TalvorenCore::applyParameter(int index, double value)
{
    if (index >= paramids::bassDrumLevel && index <= paramids::closedHiHatLevel)
    {
        voices[index - paramids::bassDrumLevel]->setLevel(value);
        return;
    }
    switch (index)
    {
        case paramids::bassDrumTone: bassDrum.setTone(value); break;
        case paramids::bassDrumDecay: bassDrum.setDecay(value); break;
        case paramids::bassDrumSweep: bassDrum.setSweep(value); break;
        case paramids::snareDrumTone: snareDrum.setTone(value); break;
        case paramids::snareDrumDecay: snareDrum.setDecay(value); break;
        case paramids::snareDrumSnappy: snareDrum.setSnappy(value); break;
        case paramids::lowCongaTunning: lowConga.setTuning(value); break;
        case paramids::lowCongaDecay: lowConga.setDecay(value); break;
        case paramids::midCongaTunning: midConga.setTuning(value); break;
        case paramids::midCongaDecay: midConga.setDecay(value); break;
        case paramids::hiCongaTunning: hiConga.setTuning(value); break;
        case paramids::hiCongaDecay: hiConga.setDecay(value); break;
        case paramids::lowTomTunning: lowTom.setTuning(value); break;
        case paramids::lowTomDecay: lowTom.setDecay(value); break;
        case paramids::lowTomSnappy: lowTom.setSnappy(value); break;
        case paramids::midTomTunning: midTom.setTuning(value); break;
        case paramids::midTomDecay: midTom.setDecay(value); break;
        case paramids::midTomSnappy: midTom.setSnappy(value); break;
        case paramids::hiTomTunning: hiTom.setTuning(value); break;
        case paramids::hiTomDecay: hiTom.setDecay(value); break;
        case paramids::hiTomSnappy: hiTom.setSnappy(value); break;
        case paramids::clavesTunning: claves.setTuning(value); break;
        case paramids::clavesDecay: claves.setDecay(value); break;
        case paramids::rimShotTunning: rimShot.setTuning(value); break;
        case paramids::rimShotDecay: rimShot.setDecay(value); break;
        case paramids::maracasTone: maracas.setTone(value); break;
        case paramids::handClapTone: handClap.setTone(value); break;
        case paramids::handClapReverb: handClap.setReverb(value); break;
        case paramids::cowBellTunning: cowBell.setTuning(value); break;
        case paramids::cowBellDecay: cowBell.setDecay(value); break;
        case paramids::laserGunDepth: laserGun.setDepth(value); break;
        case paramids::laserGunDecay: laserGun.setDecay(value); break;
        case paramids::laserGunSweep: laserGun.setSweep(value); break;
        case paramids::cymbalTone: cymbal.setTone(value); break;
        case paramids::cymbalDecay: cymbal.setDecay(value); break;
        case paramids::openHiHatTone: openHiHat.setTone(value); break;
        case paramids::openHiHatDecay: openHiHat.setDecay(value); break;
        case paramids::closedHiHatTone: closedHiHat.setTone(value); break;
        case paramids::closedHiHatDecay: closedHiHat.setDecay(value); break;
        case paramids::hiHatFiltersFreq: setHiHatFilterFrequency(value); break;
        // Only the target moves here; renderNextSample() glides towards it, which avoids a jump in
        // the output.
        case paramids::mainVolume: mainVolumeTarget = value; break;
        default: break; // the accent level belongs to the drum machine
    }
}

void TalvorenCore::trigger(int instrument, float velocity)
{
    DrumMachineCore::trigger(instrument, velocity);
    // Applied before the voice starts, so that the strike uses settings handed in just before it.
    applyPendingParameters();
    if (instrument == ClosedHiHat)
        openHiHat.setMode(8.0); // choke, even when the open hat is silent
    if (instrument >= 0 && instrument < numInstruments)
        voices[instrument]->trigger(velocity);
}

void TalvorenCore::updateMetalBands()
{
    const double sr = rateConstants.sampleRate;
    // Position 0.5 gives the factor 1 and a 7117 Hz centre; 0 and 1 give 3558.5 and 10675.5 Hz.
    // The limit matters at low rates, where the upper positions would pass half the sample rate.
    const double wA = synth::limitBelowNyquist(synth::twoPi * (7117.0 * (hiHatFilterPosition + 0.5)) / sr);
    // The factor is 1 / (2 Q), so 0.125 means Q = 4 here and 0.2 means Q = 2.5 for band B.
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
    // Must come before the reads of rateConstants below.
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
        // A whole number of samples, while the period keeps its fraction and so its exact pitch.
        osc.threshold = std::trunc(osc.period * oscillatorTunings[i].thresholdFraction);
        osc.phase = 0.0;
        osc.value = 0.5;
    }

    // One-pole coefficient for a 2000 Hz corner, about 0.752 at 44100 Hz.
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
    // The two weights add up to 1, so the low-pass leaves the lowest frequencies at unity gain.
    noiseState = (1.0 - noiseCoefficient) * w + noiseCoefficient * noiseState + synth::epsilon;
    const double noise = 1.5 * noiseState;
    // Filters the noise after its 1.5 gain, so the toms' input carries a total gain of 6 over
    // noiseState.
    const double lowNoise = 4.0 * lowNoiseFilter.process(noise);

    mainVolume = synth::approach(mainVolume, mainVolumeTarget, mainVolumeRate);

    // Every voice ticks on every sample, sounding or not.
    out[BassDrum] = bassDrum.tick() * mainVolume;
    // The snare drum, maracas and hand clap share the 2000 Hz noise, the toms its low band; both
    // are computed once per sample above.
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
    // Skips only the shaping while all three are silent. The oscillators and band filters above
    // keep running, so a later stroke meets a signal already in motion.
    const double shapedA = metalSounds ? synth::metalShaper(metalA, 1000.0) : 0.0;
    // The cymbal alone also takes band B, which is passed on unshaped.
    out[Cymbal] = cymbal.tickWithShapedInputs(shapedA, metalB) * mainVolume;
    out[OpenHiHat] = openHiHat.tickWithShapedInput(shapedA) * mainVolume;
    out[ClosedHiHat] = closedHiHat.tickWithShapedInput(shapedA) * mainVolume;
}
