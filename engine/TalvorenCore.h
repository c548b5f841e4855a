#pragma once

#include "engine/DrumMachineCore.h"
#include "engine/ParameterIds.h"
#include "engine/SynthBlocks.h"
#include "engine/TalvorenBassDrum.h"
#include "engine/TalvorenClaves.h"
#include "engine/TalvorenConga.h"
#include "engine/TalvorenCowBell.h"
#include "engine/TalvorenCymbal.h"
#include "engine/TalvorenHandClap.h"
#include "engine/TalvorenHiHat.h"
#include "engine/TalvorenLaserGun.h"
#include "engine/TalvorenMaracas.h"
#include "engine/TalvorenRimShot.h"
#include "engine/TalvorenSnareDrum.h"
#include "engine/TalvorenTom.h"

#include <atomic>
#include <cstdint>

// The product's sound engine: the 17 voices, the sources several voices share
// (six pulse oscillators in two metal bands, white noise and its low band), the
// parameter mapping, the hi-hat choke and the smoothed main volume.
//
// setParameter may be called from any thread while the audio thread renders: the
// value is stored in an atomic slot and marked in a bit mask, and the audio
// thread applies every marked value before its next sample or trigger. A call
// never applies at once, not even on the thread that rendered last: hosts
// render consecutive blocks on different threads, so that thread may not be
// the one rendering now.
class TalvorenCore : public DrumMachineCore
{
public:
    // Parameter ids the core takes: the seventeen voice levels, the accent level
    // (unused here), the voices' sound parameters, the hi-hat filters and the
    // main volume, the document's first rows.
    static constexpr int numParameters = paramids::mainVolume + 1;
    static_assert(paramids::bassDrumLevel == 0 && paramids::closedHiHatLevel == numInstruments - 1,
                  "the levels come first, in the voices' order");
    static_assert(numParameters <= 64, "the pending mask holds one bit per parameter");

    explicit TalvorenCore(DrumMachine* owner);
    ~TalvorenCore() override = default;

    void setParameter(int index, float value) override;
    void trigger(int instrument, float velocity) override;
    void setSampleRate(float rate) override;
    void renderNextSample(double out[numInstruments]) override;

    // Moves both metal bands for "Hi Hat Filters Freq" (their states are kept).
    // Audio thread, or while nothing renders; other threads use setParameter.
    void setHiHatFilterFrequency(double position);

    TalvorenInstrument& getVoice(int index) { return *voices[index]; }
    const TalvorenInstrument& getVoice(int index) const { return *voices[index]; }
    const TalvorenOpenHiHat& getOpenHiHat() const { return openHiHat; }
    double getMainVolume() const { return mainVolume; }
    double getMainVolumeTarget() const { return mainVolumeTarget; }
    double getHiHatFilterPosition() const { return hiHatFilterPosition; }
    const synth::Biquad& getMetalBandA() const { return metalBandA; }

    // Free-running square wave with a period and a switching threshold in samples.
    struct PulseOscillator
    {
        double period = 0.0, threshold = 0.0, phase = 0.0, value = 0.5;

        double next()
        {
            value = synth::pulseValue(phase, threshold);
            phase = synth::advancePhase(phase, period);
            return value;
        }
    };

    // White noise from two 32-bit words, -0.5 <= w < 0.5, the same after every reset.
    struct NoiseGenerator
    {
        std::uint32_t a = 0x67452301u, b = 0xefcdab89u;

        void reset()
        {
            a = 0x67452301u;
            b = 0xefcdab89u;
        }

        double next()
        {
            const float w = static_cast<float>(static_cast<std::int32_t>(b)) * 2.3283064365386963e-10f; // 2^-32
            a ^= b;
            b = a + b;
            return static_cast<double>(w);
        }
    };

    // The six oscillators of the metal sound, as setSampleRate tuned them.
    const PulseOscillator& getOscillator(int index) const { return oscillators[index]; }

private:
    // Takes the values other threads handed in; inline, as it runs on every sample.
    void applyPendingParameters()
    {
        if (pendingMask.load(std::memory_order_relaxed) != 0)
            applyHandedInParameters();
    }
    void applyHandedInParameters();
    void applyParameter(int index, double value);
    void updateMetalBands();

    TalvorenBassDrum bassDrum;
    TalvorenSnareDrum snareDrum;
    TalvorenLowConga lowConga;
    TalvorenMidConga midConga;
    TalvorenHiConga hiConga;
    TalvorenLowTom lowTom;
    TalvorenMidTom midTom;
    TalvorenHiTom hiTom;
    TalvorenClaves claves;
    TalvorenRimShot rimShot;
    TalvorenMaracas maracas;
    TalvorenHandClap handClap;
    TalvorenCowBell cowBell;
    TalvorenLaserGun laserGun;
    TalvorenCymbal cymbal;
    TalvorenOpenHiHat openHiHat;
    TalvorenClosedHiHat closedHiHat;
    TalvorenInstrument* const voices[numInstruments];

    double mainVolumeTarget = 0.0;
    double mainVolume = 0.0;
    double mainVolumeRate = 0.0;
    double hiHatFilterPosition = 0.5;

    PulseOscillator oscillators[6];
    synth::Biquad metalBandA, metalBandB;
    NoiseGenerator noiseGenerator;
    double noiseState = 0.0, noiseCoefficient = 0.0; // n, the noise's low-pass; c2000 = exp(-2 pi 2000 / rate)
    synth::Biquad lowNoiseFilter;

    std::atomic<float> pendingValues[numParameters] {};
    std::atomic<std::uint64_t> pendingMask { 0 };
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
                  "parameter hand-over must not lock");
};
