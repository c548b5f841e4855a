// Cost of one block of the product processor (64 samples at 48 kHz, 24
// outputs, the internal sequencer playing) under hostile MIDI input:
//   quiet        no MIDI;
//   farFlood     every block brings 4096 events 2000 samples and more beyond
//                it (notes on every key, controllers), so the event queue is
//                always full and events keep falling due;
//   blockFlood   every block brings 4096 note-ons inside it, all handled now
//                (the internal sequencer off, so every one plays a voice).
// One iteration is one block; pct_of_block is the share of the block's real
// time (1333 us) that it takes.

#include "drummachine/Talvoren.h"
#include "framework/MidiBufferAppend.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

std::unique_ptr<Talvoren> startProcessor(bool sequencerOn)
{
    auto processor = std::make_unique<Talvoren>();
    processor->initialise();
    processor->parameterManager.refreshAll();
    processor->setPlayConfigDetails(0, processor->getMaxNumOutputChannels(), rate, blockSize);
    processor->prepareToPlay(rate, blockSize);
    processor->storeInternalSequencerOn(sequencerOn);
    processor->requestTransport(DrumMachine::startRequest);
    return processor;
}

juce::MidiBuffer makeFlood(int firstPosition, int spacing)
{
    juce::MidiBuffer flood;
    for (int k = 0; k < MidiEventQueue::capacity; ++k)
    {
        const auto m = k % 4 == 3 ? juce::MidiMessage::controllerEvent(1, 1 + k % 100, k % 128)
                                  : juce::MidiMessage::noteOn(1, k % 128, static_cast<juce::uint8>(1 + k % 127));
        midibuffer::appendInOrder(flood, m.getRawData(), m.getRawDataSize(), firstPosition + k / spacing);
    }
    return flood;
}

void run(benchmark::State& state, const juce::MidiBuffer& input, bool sequencerOn)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = startProcessor(sequencerOn);
    juce::AudioBuffer<float> buffer(processor->getMaxNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize(static_cast<size_t>(input.data.size() * 2 + 65536));
    for (auto _ : state)
    {
        midi.clear();
        midi.data.addArray(input.data.begin(), input.data.size());
        const juce::ScopedLock sl(processor->getCallbackLock());
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    const double blocks = static_cast<double>(state.iterations());
    state.counters["pct_of_block"] = benchmark::Counter(blocks * blockSize / rate / 100.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["queued"] = processor->getNumQueuedMidiEvents();
}

void quiet(benchmark::State& state)
{
    run(state, {}, state.range(0) != 0);
}

void farFlood(benchmark::State& state)
{
    run(state, makeFlood(2000, 1), state.range(0) != 0);
}

void blockFlood(benchmark::State& state)
{
    run(state, makeFlood(0, MidiEventQueue::capacity / blockSize), false);
}
} // namespace

BENCHMARK(quiet)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(farFlood)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(blockFlood)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
