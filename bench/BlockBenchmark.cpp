// Cost of the whole audio path as a host drives it: the product processor
// behind the adapter's processReplacing, the transport running and the
// sequencer playing, into the 24 outputs a host gets; once with every voice
// sounding (the playing pattern strikes each every 1/8 s, as the engine
// benchmark retriggers its voices) and once with none (transport stopped).
//
// One iteration is one block; the time column is divided into a cost per
// sample ("ns_per_sample") so it compares with the engine's per-sample rows.

#include "drummachine/Talvoren.h"
#include "framework/VstAdapter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
vst::VstTimeInfo timeInfo {};

vst::VstIntPtr hostCallback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr, void*, float)
{
    if (opcode == vst::audioMasterVersion)
        return vst::kVstVersion;
    if (opcode == vst::audioMasterGetTime)
        return reinterpret_cast<vst::VstIntPtr>(&timeInfo);
    return 0;
}

struct Instance
{
    Instance(double rate, int blockSize, bool playing)
    {
        auto processor = std::make_unique<Talvoren>();
        processor->initialise();
        processor->parameterManager.refreshAll();
        // The pattern a new instance plays, with every voice on every step:
        // each is struck every 1/8 s at 120 BPM.
        auto* sequencer = processor->getSequencer();
        for (int track = 0; track < numInstruments; ++track)
            for (int step = 0; step < SimplePattern::numSteps; ++step)
                sequencer->setEditedStep(track, step, stepstate::on);
        adapter = new VstAdapter(&hostCallback, std::move(processor),
                                 { vst::fourCharCode('T', 'L', 'V', '2'), 66817, "" }, nullptr);
        effect = adapter->getEffect();

        timeInfo = {};
        timeInfo.sampleRate = rate;
        timeInfo.tempo = 120.0;
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        timeInfo.flags = vst::kVstTempoValid | vst::kVstPpqPosValid | vst::kVstBarsValid | vst::kVstTimeSigValid
                         | (playing ? vst::kVstTransportPlaying : 0);

        dispatch(vst::effOpen);
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        dispatch(vst::effSetBlockSize, 0, blockSize);
        dispatch(vst::effMainsChanged, 0, 1);

        channels.assign(static_cast<size_t>(effect->numOutputs), std::vector<float>(static_cast<size_t>(blockSize)));
        for (auto& c : channels)
            pointers.push_back(c.data());
    }

    ~Instance() { dispatch(vst::effClose); }

    vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    void process(int frames)
    {
        effect->processReplacing(effect, nullptr, pointers.data(), frames);
        if ((timeInfo.flags & vst::kVstTransportPlaying) != 0)
        {
            timeInfo.samplePos += frames;
            timeInfo.ppqPos = timeInfo.samplePos / timeInfo.sampleRate * timeInfo.tempo / 60.0;
        }
    }

    VstAdapter* adapter = nullptr;
    vst::AEffect* effect = nullptr;
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
};

void block(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const int blockSize = static_cast<int>(state.range(1));
    const bool sounding = state.range(2) != 0;
    Instance instance(rate, blockSize, sounding);

    // A second of warm-up, so every voice has sounded before timing.
    for (long s = 0; s < static_cast<long>(rate); s += blockSize)
        instance.process(blockSize);
    for (auto _ : state)
    {
        instance.process(blockSize);
        benchmark::DoNotOptimize(instance.channels[0][0]);
    }
    const double samples = static_cast<double>(state.iterations()) * blockSize;
    state.counters["ns_per_sample"] =
        benchmark::Counter(samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pct_of_core"] =
        benchmark::Counter(samples / rate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void blockCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "rate", "block", "sounding" });
    for (int rate : { 44100, 96000 })
        for (int size : { 16, 64, 1024 })
            for (int sounding : { 1, 0 })
                b->Args({ rate, size, sounding });
}
} // namespace

BENCHMARK(block)->Apply(blockCases)->MinWarmUpTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
