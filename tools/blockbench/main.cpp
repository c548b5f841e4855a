// Measures the drum machine's block loop: the product processor with its
// sequencer running and every voice sounding, in 64-sample blocks into 24
// outputs, reported as time per block and as a fraction of real time.
// Usage: blockbench [seconds of audio, default 60] [sample rate, default 48000]
#include "drummachine/Talvoren.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
// Keeps every voice sounding: each block retriggers the next instrument.
void retrigger(Talvoren& processor, int block)
{
    processor.triggerInstrument(block % 17, 1.0f);
}
} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const double rate = argc > 2 ? std::atof(argv[2]) : 48000.0;
    constexpr int blockSize = 64;

    juce::ScopedJuceInitialiser_GUI juce;
    Talvoren processor;
    processor.initialise();
    processor.parameterManager.refreshAll();
    processor.setPlayConfigDetails(0, processor.getMaxNumOutputChannels(), rate, blockSize);
    processor.prepareToPlay(rate, blockSize);
    processor.transportRequest = DrumMachine::startRequest;

    juce::AudioBuffer<float> buffer(processor.getMaxNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(1 << 16);
    const int blocks = static_cast<int>(seconds * rate / blockSize);

    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        midi.clear();
        const juce::ScopedLock sl(processor.getCallbackLock());
        retrigger(processor, b);
        processor.processBlock(buffer, midi);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const double audioSeconds = blocks * static_cast<double>(blockSize) / rate;
    std::printf("%d blocks of %d samples at %.0f Hz, %d outputs, sequencer running, every voice sounding\n", blocks,
                blockSize, rate, processor.getMaxNumOutputChannels());
    std::printf("%.3f s of audio in %.3f s: %.2f us per block, %.2f %% of real time on one core\n", audioSeconds,
                elapsed.count(), elapsed.count() / blocks * 1e6, 100.0 * elapsed.count() / audioSeconds);
    return 0;
}
