// Runs the benchmarks linked in, and where the whole audio path and the
// engine were both measured, ends with the path's cost per sample against
// the engine's at the same rate (medians of the repetitions).

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
// Undoes the unit a benchmark chose for its time column, so rows compare in nanoseconds: 2 in
// microseconds gives 2000. Nanoseconds themselves take the default.
double nanoseconds(const benchmark::BenchmarkReporter::Run& run)
{
    const double t = run.GetAdjustedRealTime();
    switch (run.time_unit)
    {
        case benchmark::kSecond: return t * 1e9;
        case benchmark::kMillisecond: return t * 1e6;
        case benchmark::kMicrosecond: return t * 1e3;
        default: return t;
    }
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            // Mean, deviation and the other aggregates are passed over; a plain run is no
            // aggregate and stays in.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const auto& name = run.run_name;
            // An engine iteration is one sample, so the row's time is already a cost per sample.
            if (name.function_name == "allVoices" || name.function_name == "idle")
                engine[name.function_name + "/" + name.args] = nanoseconds(run);
            else if (name.function_name == "block")
            {
                // A path iteration is a whole block, so its cost per sample comes from the
                // counter, not from the time column.
                const auto counter = run.counters.find("ns_per_sample");
                if (counter != run.counters.end())
                    path.push_back({ name.args, counter->second.value });
            }
        }
    }

    // The comparison waits until here because path rows may arrive before the engine rows they
    // need.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [args, ns] : path)
        {
            // args: rate:R/block:B/sounding:S
            const auto rate = args.substr(5, args.find('/') - 5);
            // For rate:44100/block:64/sounding:1 the first slash is at 10, so 10 - 5 = 5
            // characters give 44100, and the final 1 selects the key allVoices/44100.
            const bool sounding = args.back() == '1';
            const auto found = engine.find((sounding ? "allVoices/" : "idle/") + rate);
            // A command-line filter can leave the engine's row out, and a zero time cannot be
            // divided by.
            if (found == engine.end() || found->second <= 0.0)
                continue;
            if (!header)
                std::printf("\nwhole path against the engine alone, per sample (medians)\n");
            header = true;
            std::printf("%-36s %8.1f ns  engine %8.1f ns  ratio %.2f\n", args.c_str(), ns, found->second,
                        ns / found->second);
        }
    }

private:
    std::map<std::string, double> engine;
    std::vector<std::pair<std::string, double>> path;
};
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
