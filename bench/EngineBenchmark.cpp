// Cost of TalvorenCore::renderNextSample: idle, one voice, and the whole kit.
// Voices are retriggered every 1/8 s, well inside the 0.66 s a triggered voice
// stays active at least, so the timed voices sound all the time.
//
// One iteration is one sample, so the time column is the cost per sample;
// pct_of_core is the share of one core that rendering in real time at the
// benchmark's rate takes (Google Benchmark prints it with the suffix "s").

#include "engine/TalvorenCore.h"
#include "tests/engine/EngineTestSupport.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace
{
void run(benchmark::State& state, const std::vector<int>& voices)
{
    // As the processor renders: denormals flushed, so the two compare.
    const juce::ScopedNoDenormals noDenormals;
    const auto rate = static_cast<float>(state.range(0));
    auto core = std::make_unique<TalvorenCore>(nullptr);
    enginetest::setDefaults(*core);
    core->setSampleRate(rate);

    const long retriggerEvery = static_cast<long>(rate / 8.0f);
    long position = 0;
    double frame[numInstruments];
    for (auto _ : state)
    {
        if (position++ % retriggerEvery == 0)
            for (int v : voices)
                core->trigger(v, 0.8f);
        core->renderNextSample(frame);
        benchmark::DoNotOptimize(frame);
    }
    const double samples = static_cast<double>(state.iterations());
    state.counters["pct_of_core"] =
        benchmark::Counter(samples / rate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void idle(benchmark::State& state)
{
    run(state, {});
}

void oneVoice(benchmark::State& state)
{
    run(state, { static_cast<int>(state.range(1)) });
}

void allVoices(benchmark::State& state)
{
    std::vector<int> voices;
    for (int v = 0; v < numInstruments; ++v)
        voices.push_back(v);
    run(state, voices);
}

void rates(benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        b->Arg(rate);
}

void ratesAndVoices(benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int v = 0; v < numInstruments; ++v)
            b->Args({ rate, v });
}
} // namespace

BENCHMARK(idle)->Apply(rates)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(oneVoice)->Apply(ratesAndVoices);
BENCHMARK(allVoices)->Apply(rates)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
