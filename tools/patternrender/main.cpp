// Renders factory patterns through a Talvoren instance, to check a bank by ear
// and by level without a host.
//
//   patternrender [options] host INDEX      host pattern 0..95, started by its MIDI key
//   patternrender [options] native INDEX    native pattern 0..15 as the sequence plays it
//   patternrender [options] host|native --all   one line per pattern: name, tempo, peak, RMS
//   patternrender [options] kits        each factory kit's peak per output pair over
//                                       every factory pattern (host, native A and B)
//
// Options:
//   -p, --passes N      passes of the pattern (default 2)
//   -B                  variation B of a native pattern (default A)
//   -o, --out FILE.wav  write output 1 (stereo, 32-bit float)
//   -r, --rate HZ       sample rate (default 44100)
//   -k, --kit N         factory kit (preset) 0..15 (default: the instance's own)

#include "tools/render/WavWriter.h"

#include "drummachine/Talvoren.h"
#include "sequencer/TalvorenSeq.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Upper limit for one processBlock call; the last block of a render may be shorter.
constexpr int blockSize = 512;
// Host pattern i is started by key 12 + i, so patterns 0..95 take keys 12..107, inside MIDI's
// 0..127.
constexpr int firstHostPatternKey = 12;

struct Options
{
    bool host = true;
    int index = 0;
    bool all = false;
    bool kits = false;
    // -1 means no kit was chosen, and render() then leaves the instance's preset alone.
    int kit = -1;
    int passes = 2;
    bool variationB = false;
    std::string out;
    double rate = 44100.0;
};

// Being noreturn, it lets callers go on as if the input were good. It exits with status 2, while a
// failed file write makes main() return 1.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr,
                 "patternrender: %s\nusage: patternrender [-p PASSES] [-B] [-o FILE.wav] [-r HZ] [-k KIT] "
                 "host|native INDEX|--all, or kits\n",
                 message.c_str());
    std::exit(2);
}

int parseInt(const char* text, const char* what)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Text without digits leaves end at its start, and trailing characters leave it short of the
    // terminator, so both "" and "12x" are refused.
    if (end == text || *end != '\0')
        fail(std::string("bad ") + what + ": '" + text + "'");
    return static_cast<int>(v);
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // Captures i by reference: taking a value also moves the loop past it. With "-p 3" at i =
        // 1, the call steps i to 2 and returns "3", and the loop goes on at 3.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "-p" || a == "--passes")
            o.passes = parseInt(value(), "pass count");
        else if (a == "-B")
            o.variationB = true;
        else if (a == "-o" || a == "--out")
            o.out = value();
        else if (a == "-r" || a == "--rate")
            o.rate = parseInt(value(), "rate");
        else if (a == "-k" || a == "--kit")
            o.kit = parseInt(value(), "kit");
        else if (a == "--all")
            o.all = true;
        else
            words.push_back(a);
    }
    if (o.kit < -1 || o.kit >= 16)
        fail("no kit " + std::to_string(o.kit));
    if (words.size() == 1 && words[0] == "kits")
    {
        o.kits = true;
        return o;
    }
    if (words.empty() || (words[0] != "host" && words[0] != "native"))
        fail("say host, native or kits");
    o.host = words[0] == "host";
    if (!o.all)
    {
        if (words.size() != 2)
            fail("which pattern?");
        o.index = parseInt(words[1].c_str(), "pattern");
        // render() indexes the pattern arrays with this number unchecked, so the range has to be
        // settled here, against the count for the chosen mode.
        if (o.index < 0 || o.index >= (o.host ? TalvorenSeq::numHostPatterns : TalvorenSeq::numNativePatterns))
            fail("no pattern " + words[1]);
    }
    if (o.passes < 1 || o.rate < 8000.0 || o.rate > 384000.0)
        fail("bad pass count or rate");
    return o;
}

struct Render
{
    juce::String name;
    juce::String kitName;
    double tempo = 0.0;
    double peak = 0.0; // of output 1
    double rms = 0.0;
    std::vector<double> pairPeaks; // per output pair (per output when mono)
    std::vector<float> interleaved;
};

// Samples of one pass at the tempo the pattern carries.
double passSamples(const SimplePattern& p, double tempo, double rate)
{
    // Steps over steps per beat gives beats, 60 / tempo the seconds per beat. 16 steps at 4 per
    // beat, 120 bpm and 44100 Hz give 16 * 44100 * 60 / 120 / 4 = 88200 samples. The double rate
    // enters first, so no integer division drops a fraction.
    return p.length.get() * rate * 60.0 / tempo / p.stepsPerBeat.get();
}

// Builds a new instance per call, so no instance state carries over from one pattern or kit to the
// next. It starts the pattern, pulls blocks as a host would, stops it after the requested passes
// and measures as it goes. The index must already be in range; the samples are stored only with
// keepAudio.
Render render(const Options& o, int index, bool keepAudio)
{
    Talvoren tv;
    tv.initialise();
    tv.parameterManager.refreshAll();
    if (o.kit >= 0)
        tv.selectPreset(o.kit);
    const int channels = tv.getMaxNumOutputChannels();
    // More channels than outputs is taken to mean stereo outputs. 32 channels on 16 outputs give 2
    // per output and 16 peaks, with channel 5 counting towards pair 5 / 2 = 2; equal numbers give
    // one peak per channel.
    const int channelsPerOutput = channels > tv.getNumOutputs() ? 2 : 1;
    tv.setPlayConfigDetails(0, channels, o.rate, blockSize);
    tv.prepareToPlay(o.rate, blockSize);
    // The cast is unchecked, so it relies on the instance's sequencer being a TalvorenSeq.
    auto& seq = static_cast<TalvorenSeq&>(*tv.getSequencer());

    Render r;
    r.pairPeaks.assign(static_cast<size_t>(channels / channelsPerOutput), 0.0);
    r.kitName = tv.getPresetName(tv.getCurrentPresetIndex());
    double samples = 0.0;
    juce::MidiBuffer midi;
    if (o.host)
    {
        tv.storeHostModeOn(true);
        const auto& p = seq.hostPatterns[index];
        r.name = p.getName();
        r.tempo = p.tempo.get();
        samples = o.passes * passSamples(p, r.tempo, o.rate);
        // Placed at sample 0 of the first block. The buffer is cleared after each block, so the
        // note is sent once.
        midi.addEvent(juce::MidiMessage::noteOn(1, firstHostPatternKey + index, 1.0f), 0);
    }
    else
    {
        const int variation = o.variationB ? TalvorenSeq::variationB : TalvorenSeq::variationA;
        // Indices below numBasicPatterns go through the basic pattern fields, the rest through the
        // intro/fill-in fields, which take the same index without an offset.
        if (index < TalvorenSeq::numBasicPatterns)
        {
            seq.basicPattern = index;
            seq.basicVariationMode = o.variationB ? TalvorenSeq::basicVariationB : TalvorenSeq::basicVariationA;
        }
        else
        {
            seq.introFillInPattern = index;
            seq.introFillInVariation = variation;
            seq.startPatternType = TalvorenSeq::fillInStart;
        }
        seq.applyStartPattern();
        const auto& v = variation == TalvorenSeq::variationB ? seq.nativePatterns[index].variationB
                                                             : seq.nativePatterns[index].variationA;
        r.name = seq.nativePatterns[index].getName();
        r.tempo = v.tempo.get();
        // One pass is part 1 followed by part 2. Each part has its own length and steps per beat,
        // so they are measured separately, at the variation's common tempo.
        samples = o.passes * (passSamples(v.part1, r.tempo, o.rate) + passSamples(v.part2, r.tempo, o.rate));
        tv.requestTransport(DrumMachine::startRequest);
    }

    // The passes and a second for the last sounds to ring out.
    const int total = static_cast<int>(samples) + static_cast<int>(o.rate);
    // Two passes of 88200 samples at 44100 Hz stop at 176400, and the loop runs on to 220500.
    const int stopAt = static_cast<int>(samples);
    double sumSquares = 0.0;
    juce::AudioBuffer<float> buffer(channels, blockSize);
    for (int done = 0; done < total; done += blockSize)
    {
        const int n = std::min(blockSize, total - done);
        // True for exactly one block, as the blocks don't overlap and total lies beyond stopAt.
        // For stopAt = 176400 that is the block at 176128, and the controller event (123, all
        // notes off) lands at offset 272. The transport request carries no offset, so it is made
        // ahead of that whole block.
        if (done <= stopAt && stopAt < done + blockSize)
        {
            if (o.host)
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 123, 0), stopAt - done);
            else
                tv.requestTransport(DrumMachine::stopRequest);
        }
        // Refers to the channel memory of buffer without copying it, cut to n samples so that the
        // last block ends at total.
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), channels, n);
        {
            // JUCE plug-in wrappers hold this lock around processBlock too; it keeps code that
            // takes the same lock from running in mid-block.
            const juce::ScopedLock sl(tv.getCallbackLock());
            tv.processBlock(block, midi);
        }
        // Without this the start note or the stop event would be sent again with each later block.
        midi.clear();
        for (int c = 0; c < channels; ++c)
        {
            auto& pairPeak = r.pairPeaks[static_cast<size_t>(c / channelsPerOutput)];
            pairPeak = std::max(pairPeak, static_cast<double>(block.getMagnitude(c, 0, n)));
        }
        // Peak, RMS and the kept audio come from channels 0 and 1, so at least two channels are
        // needed.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const double v = block.getSample(c, i);
                r.peak = std::max(r.peak, std::abs(v));
                sumSquares += v * v;
                if (keepAudio)
                    r.interleaved.push_back(static_cast<float>(v));
            }
    }
    // Two channels of total samples each went into the sum. The ring-out second counts too, so a
    // short pattern reads lower than it would over its passes alone.
    r.rms = std::sqrt(sumSquares / (2.0 * total));
    return r;
}

double dB(double v)
{
    // The logarithm of 0 is minus infinity, so silence prints as -999. A value of 1.0 gives 0 dB
    // and 0.5 about -6.
    return v > 0.0 ? 20.0 * std::log10(v) : -999.0;
}

void print(int index, const Render& r)
{
    std::printf("%2d %-20s %6.1f bpm  peak %.4f (%6.1f dBFS)  rms %.4f (%6.1f dBFS)\n", index, r.name.toRawUTF8(),
                r.tempo, r.peak, dB(r.peak), r.rms, dB(r.rms));
}
} // namespace

// Each kit over every factory pattern: the loudest output pair, and which
// pattern drove it there.
void printKits(Options o)
{
    // Works on its own copy of the options, since pass count, kit, mode and variation are all
    // overwritten here; the sample rate is kept.
    o.passes = 1;
    for (int kit = 0; kit < 16; ++kit)
    {
        o.kit = kit;
        double peak = 0.0;
        int loudestPair = 0;
        std::string loudestPattern;
        juce::String kitName;
        for (int host = 0; host < 2; ++host)
        {
            o.host = host == 1;
            const int count = o.host ? TalvorenSeq::numHostPatterns : 2 * TalvorenSeq::numNativePatterns;
            for (int i = 0; i < count; ++i)
            {
                // The native range is walked twice, first as variation A, then as B. With 16
                // native patterns, i = 19 is pattern 3 in variation B.
                o.variationB = !o.host && i >= TalvorenSeq::numNativePatterns;
                const int index = o.host ? i : i % TalvorenSeq::numNativePatterns;
                const Render r = render(o, index, false);
                kitName = r.kitName;
                // The strict comparison keeps the first of equal peaks. A kit that stays silent
                // reports output 0 and no pattern.
                for (size_t pair = 0; pair < r.pairPeaks.size(); ++pair)
                    if (r.pairPeaks[pair] > peak)
                    {
                        peak = r.pairPeaks[pair];
                        loudestPair = static_cast<int>(pair) + 1;
                        loudestPattern = std::string(o.host ? "host " : "native ") + std::to_string(index)
                                         + (o.host ? "" : (o.variationB ? "B" : "A"));
                    }
            }
        }
        std::printf("%2d %-20s peak %.4f (%6.2f dBFS) on output %2d, in %s\n", kit, kitName.toRawUTF8(), peak, dB(peak),
                    loudestPair, loudestPattern.c_str());
        // A kit takes many renders, so each line is pushed out at once, even into a pipe.
        std::fflush(stdout);
    }
}

int main(int argc, char** argv)
{
    const Options o = parseOptions(argc, argv);
    // Has to exist before render() creates the first instance. Options are parsed earlier, so a
    // bad argument exits before JUCE starts.
    const juce::ScopedJuceInitialiser_GUI juceInit;

    if (o.kits)
    {
        printKits(o);
        return 0;
    }

    if (o.all)
    {
        const int count = o.host ? TalvorenSeq::numHostPatterns : TalvorenSeq::numNativePatterns;
        for (int i = 0; i < count; ++i)
            print(i, render(o, i, false));
        return 0;
    }

    // Audio is collected just when there is a file to write, as it grows by two floats per sample
    // frame.
    const Render r = render(o, o.index, !o.out.empty());
    print(o.index, r);
    if (!o.out.empty() && !writeWav(o.out, r.interleaved, 2, static_cast<int>(o.rate), true))
    {
        std::fprintf(stderr, "patternrender: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
