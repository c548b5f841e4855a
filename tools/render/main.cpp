// Renders voices of the sound engine to a WAV file and prints peak and RMS, for
// listening and for measuring without a host.
//
//   render [options] VOICE          one voice (index 0..16 or short name, e.g. BD)
//   render [options] SEQUENCE       triggers TRACK@SAMPLE:LEVEL[,...], e.g. BD@0:1.0,SD@22050:0.8
//   render [options] --all          every voice alone, one line each
//
// Options:
//   -r, --rate HZ          sample rate (8000..384000, default 44100)
//   -l, --length SECONDS   length (default 2)
//   -n, --samples N        length in samples (instead of --length)
//   -v, --velocity X       trigger level of a single voice (default 1)
//   -p, --param ID=VALUE[,ID=VALUE...]   normalised parameter values (repeatable)
//   -i, --init default|half              starting parameters: the factory default preset
//                                        (default) or every parameter at 0.5
//   -w, --warmup SAMPLES   samples rendered and dropped first, so the main volume
//                          has faded in (default 0.1 s)
//   -o, --out FILE.wav     write the mix (and the pulse, see --pulse) to a WAV file
//   -f, --format float|16  WAV sample format (default float)
//   -t, --pulse TRACK      trigger output on with TRACK as source; written as a second channel
//   -s, --voices           print peak and RMS of every voice of the render
//   --bench                time 10 s of the whole kit retriggered every 1/8 s

#include "WavWriter.h"

#include "engine/InstrumentNames.h"
#include "engine/ParameterIds.h"
#include "engine/TalvorenCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One hit to play. The sample counts from the first one kept after the warm-up, so 0 is the start
// of the output.
struct Trigger
{
    int track;
    long sample;
    float level;
};

// What the command line asks for, as parseOptions fills it. A negative sample count or warm-up
// stands for "not given": renderTriggers then works out the length from the seconds and warms up
// for a tenth of a second.
struct Options
{
    double rate = 44100.0;
    double seconds = 2.0;
    long samples = -1;
    float velocity = 1.0f;
    // Kept and applied in the order given, so the last value for a repeated id is the one that is
    // set last.
    std::vector<std::pair<int, float>> params;
    bool halfInit = false;
    long warmup = -1;
    std::string out;
    bool asFloat = true;
    int pulseTrack = -1;
    bool perVoice = false;
    bool all = false;
    bool bench = false;
    std::string target;
};

// Exits with 2, which keeps bad arguments apart from the 1 that main returns for a failed write or
// non-finite output. It does not return, so callers carry on below it without an else.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "render: %s\n(run with --help for the usage)\n", message.c_str());
    std::exit(2);
}

void usage()
{
    std::puts("usage: render [options] VOICE | SEQUENCE | --all\n"
              "  VOICE      index 0..16 or short name (BD SD LC MC HC LT MT HT CL RS MA CP CB LG CY OH CH)\n"
              "  SEQUENCE   TRACK@SAMPLE:LEVEL[,...], e.g. BD@0:1.0,SD@22050:0.8 (AC = accent track)\n"
              "  -r HZ  -l SECONDS  -n SAMPLES  -v LEVEL  -p ID=VALUE[,...]  -i default|half\n"
              "  -w WARMUP_SAMPLES  -o FILE.wav  -f float|16  -t PULSE_TRACK  -s (per-voice table)\n"
              "  --bench    time 10 s of the whole kit retriggered every 1/8 s");
}

// Accepts text that is a finite number from end to end. strtod stops at the first character it
// cannot use, so "12x" leaves end on the x and fails; "nan", "inf" and an overflowing 1e999 fail
// the finite test.
double parseNumber(const std::string& text, const char* what)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod answers 0 for it with end on the terminator, which
    // would pass for a full match.
    if (text.empty() || end == nullptr || *end != '\0' || !std::isfinite(v))
        fail(std::string("bad ") + what + ": '" + text + "'");
    return v;
}

// Names are tried first, ignoring case, then the text has to be a whole number below numTracks.
// "bd" and "0" both give track 0; "2.5" is a number but no track.
int parseTrack(const std::string& text)
{
    for (int i = 0; i < numTracks; ++i)
        if (juce::String(text).equalsIgnoreCase(instrumentShortNames[i]))
            return i;
    const double v = parseNumber(text, "track");
    if (v != std::floor(v) || v < 0 || v >= numTracks)
        fail("no track '" + text + "'");
    return static_cast<int>(v);
}

// Keeps empty parts: "a,,b" gives three and empty text gives one. A stray comma in a list
// therefore reaches the caller as an empty item, which the parsers here refuse.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t at = text.find(separator, start);
        // After the last separator, at is npos and the length becomes huge; substr cuts it to what
        // is left of the text.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Reads the arguments from left to right, so a repeated option overrides the earlier one, except
// for -p, which adds up. A dash followed by a digit, or a dash alone, is taken as the target and
// not as an unknown option.
Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Steps i past the value, so the loop does not read it again as an option. The value may
        // itself begin with a dash, as a negative number does.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help")
        {
            usage();
            std::exit(0);
        }
        else if (arg == "-r" || arg == "--rate")
            o.rate = parseNumber(value(), "rate");
        else if (arg == "-l" || arg == "--length")
            o.seconds = parseNumber(value(), "length");
        else if (arg == "-n" || arg == "--samples")
            o.samples = static_cast<long>(parseNumber(value(), "sample count"));
        else if (arg == "-v" || arg == "--velocity")
            o.velocity = static_cast<float>(parseNumber(value(), "velocity"));
        else if (arg == "-p" || arg == "--param")
        {
            for (const auto& pair : split(value(), ','))
            {
                const auto eq = pair.find('=');
                if (eq == std::string::npos)
                    fail("parameter '" + pair + "' is not ID=VALUE");
                const double id = parseNumber(pair.substr(0, eq), "parameter id");
                const double v = parseNumber(pair.substr(eq + 1), "parameter value");
                // The id is still a double here, so a fraction such as 3.5 is refused instead of
                // being cut to 3 by the cast below.
                if (id != std::floor(id) || id < 0 || id >= TalvorenCore::numParameters)
                    fail("parameter id out of 0.." + std::to_string(TalvorenCore::numParameters - 1));
                if (v < 0.0 || v > 1.0)
                    fail("parameter values are normalised, 0..1");
                o.params.emplace_back(static_cast<int>(id), static_cast<float>(v));
            }
        }
        else if (arg == "-i" || arg == "--init")
        {
            const auto v = value();
            if (v != "default" && v != "half")
                fail("--init is default or half");
            o.halfInit = v == "half";
        }
        else if (arg == "-w" || arg == "--warmup")
            o.warmup = static_cast<long>(parseNumber(value(), "warm-up"));
        else if (arg == "-o" || arg == "--out")
            o.out = value();
        else if (arg == "-f" || arg == "--format")
        {
            const auto v = value();
            if (v != "float" && v != "16")
                fail("--format is float or 16");
            o.asFloat = v == "float";
        }
        else if (arg == "-t" || arg == "--pulse")
            o.pulseTrack = parseTrack(value());
        else if (arg == "-s" || arg == "--voices")
            o.perVoice = true;
        else if (arg == "--all")
            o.all = true;
        else if (arg == "--bench")
            o.bench = true;
        else if (!arg.empty() && arg[0] == '-' && arg.size() > 1 && !std::isdigit(static_cast<unsigned char>(arg[1])))
            fail("unknown option " + arg);
        else if (o.target.empty())
            o.target = arg;
        else
            fail("more than one voice or sequence given");
    }
    if (o.rate < 8000.0 || o.rate > 384000.0)
        fail("rate must be 8000..384000");
    // A target may be absent with --all or --bench, since main returns from those modes before it
    // reads the target.
    if (o.target.empty() && !o.all && !o.bench)
        fail("no voice or sequence given");
    return o;
}

// Turns the target into triggers in rising sample order, which renderTriggers relies on. Without
// an '@' the target is one voice, hit at sample 0 with the level from -v; in a sequence -v plays
// no part and a missing level is 1.
std::vector<Trigger> parseTarget(const Options& o)
{
    if (o.target.find('@') == std::string::npos)
    {
        const int track = parseTrack(o.target);
        return { { track, 0, o.velocity } };
    }
    std::vector<Trigger> triggers;
    for (const auto& item : split(o.target, ','))
    {
        const auto at = item.find('@');
        // The search for the colon starts at the '@', so a colon before it is not taken for the
        // level's.
        const auto colon = item.find(':', at);
        if (at == std::string::npos)
            fail("trigger '" + item + "' is not TRACK@SAMPLE:LEVEL");
        Trigger t {};
        t.track = parseTrack(item.substr(0, at));
        // For "SD@22050:0.8" the '@' is at 2 and the colon at 8, so 8 - 2 - 1 = 5 characters,
        // "22050", are the sample.
        const auto sampleText = item.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
        const double sample = parseNumber(sampleText, "trigger sample");
        if (sample < 0 || sample != std::floor(sample))
            fail("trigger samples are whole numbers from 0");
        t.sample = static_cast<long>(sample);
        t.level = colon == std::string::npos ? 1.0f : static_cast<float>(parseNumber(item.substr(colon + 1), "level"));
        triggers.push_back(t);
    }
    // Stable, so triggers on the same sample are fired in the order they were typed.
    std::stable_sort(triggers.begin(), triggers.end(),
                     [](const Trigger& a, const Trigger& b) { return a.sample < b.sample; });
    return triggers;
}

// The factory default preset: every sound parameter at 0.5 except the toms'
// snappy, the clap's reverb, the cow bell's decay and the laser gun's depth at 1,
// and the laser gun's decay and sweep at 0; main volume 0.5.
void initialise(TalvorenCore& core, bool half)
{
    // The common value goes in first, because the lists below overwrite their own entries.
    for (int id = 0; id < TalvorenCore::numParameters; ++id)
        core.setParameter(id, 0.5f);
    if (!half)
    {
        for (int id : { paramids::lowTomSnappy, paramids::midTomSnappy, paramids::hiTomSnappy, paramids::handClapReverb,
                        paramids::cowBellDecay, paramids::laserGunDepth })
            core.setParameter(id, 1.0f);
        for (int id : { paramids::laserGunDecay, paramids::laserGunSweep })
            core.setParameter(id, 0.0f);
    }
}

// Running peak and RMS of one signal. For 0.5, -1, 1 the peak is 1 at index 1, since an equal
// later value does not replace it, and the RMS is sqrt(2.25 / 3) = 0.866.
struct Meter
{
    double peak = 0.0, sumSquares = 0.0;
    long peakAt = 0, count = 0, nonFinite = 0;

    void add(double v)
    {
        if (!std::isfinite(v))
        {
            // Left out of the sums, as one NaN or infinity would spoil the RMS for the rest of the
            // render. The count makes main return 1.
            ++nonFinite;
            return;
        }
        if (std::abs(v) > peak)
        {
            peak = std::abs(v);
            peakAt = count;
        }
        sumSquares += v * v;
        ++count;
    }

    double rms() const { return count > 0 ? std::sqrt(sumSquares / static_cast<double>(count)) : 0.0; }
};

// Full scale is 1, so 0.5 gives -6.02. Zero is caught before the logarithm and shows as minus
// infinity.
double dB(double v)
{
    return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY;
}

// What one render yields. The meters are filled whether or not samples are kept; interleaved stays
// empty unless they are.
struct Result
{
    Meter mix, pulse;
    Meter voices[numInstruments];
    std::vector<float> interleaved;
};

// Plays the triggers on a newly built core, so no tail or setting carries over from an earlier
// call; --all depends on that to measure voices alone. The starting parameters are set before
// those from -p, which would otherwise be overwritten.
Result renderTriggers(const Options& o, const std::vector<Trigger>& triggers, bool keepSamples)
{
    auto core = std::make_unique<TalvorenCore>(nullptr);
    initialise(*core, o.halfInit);
    for (const auto& p : o.params)
        core->setParameter(p.first, p.second);
    core->setSampleRate(static_cast<float>(o.rate));
    if (o.pulseTrack >= 0)
    {
        core->triggerOutputEnabled = true;
        core->triggerOutputSource = o.pulseTrack;
        core->resetTriggerOutput();
    }

    double frame[numInstruments];
    // 4410 samples at 44100 Hz. They pass before the output is counted, so they shift neither the
    // trigger times nor the peak time.
    const long warmup = o.warmup >= 0 ? o.warmup : static_cast<long>(o.rate * 0.1);
    for (long s = 0; s < warmup; ++s)
        core->renderNextSample(frame);

    const long length = o.samples >= 0 ? o.samples : static_cast<long>(std::llround(o.seconds * o.rate));
    // With a pulse, the loop below pushes mix then pulse for each sample. The channel count main
    // hands to writeWav has to match this.
    const int channels = o.pulseTrack >= 0 ? 2 : 1;
    Result r;
    if (keepSamples)
        r.interleaved.reserve(static_cast<size_t>(length) * static_cast<size_t>(channels));
    // A single cursor into the sorted triggers. On an unsorted list it would wait at a sample
    // already passed and block those behind it.
    size_t next = 0;
    for (long s = 0; s < length; ++s)
    {
        // A loop and not an if, since several triggers can share a sample. They are fired before
        // that sample is rendered; those at or beyond the length are not reached.
        while (next < triggers.size() && triggers[next].sample == s)
        {
            core->trigger(triggers[next].track, triggers[next].level);
            ++next;
        }
        core->renderNextSample(frame);
        double mix = 0.0;
        for (int i = 0; i < numInstruments; ++i)
        {
            // A plain sum without scaling, so several loud voices can take the mix above 1.
            mix += frame[i];
            r.voices[i].add(frame[i]);
        }
        r.mix.add(mix);
        if (keepSamples)
            r.interleaved.push_back(static_cast<float>(mix));
        if (o.pulseTrack >= 0)
        {
            const double p = core->renderTriggerOutputSample();
            r.pulse.add(p);
            if (keepSamples)
                r.interleaved.push_back(static_cast<float>(p));
        }
    }
    return r;
}

// The time is the peak's index over the rate: index 22050 at 44100 Hz prints 0.5 s. The temporary
// string for the warning lives until printf has returned, so its c_str() may be passed.
void printMeter(const char* name, const Meter& m, double rate)
{
    std::printf("%-14s peak %.6f (%7.2f dBFS) at %.4f s   rms %.6f (%7.2f dBFS)%s\n", name, m.peak, dB(m.peak),
                static_cast<double>(m.peakAt) / rate, m.rms(), dB(m.rms()),
                m.nonFinite > 0 ? ("   NON-FINITE: " + std::to_string(m.nonFinite)).c_str() : "");
}
} // namespace

// Tries the modes in the order bench, all, target, and the first one set decides. Returns 0 on
// success, and 1 when a metered output held non-finite samples or the WAV file could not be
// written.
int main(int argc, char** argv)
{
    const Options o = parseOptions(argc, argv);
    long nonFinite = 0;
    if (o.bench)
    {
        Options b = o;
        b.seconds = 10.0;
        std::vector<Trigger> triggers;
        // Cut to whole samples: 44100 / 8 gives 5512, so the hits start slightly early and 81 of
        // them fit into 441000 samples. At 48000 Hz it is exactly 6000, giving 80.
        const long spacing = static_cast<long>(o.rate / 8.0);
        for (long s = 0; s < static_cast<long>(o.rate * b.seconds); s += spacing)
            for (int t = 0; t < numTracks; ++t)
                triggers.push_back({ t, s, o.velocity });
        // The clock runs around the whole call, so building the core and the warm-up count towards
        // the time.
        const auto start = std::chrono::steady_clock::now();
        const Result r = renderTriggers(b, triggers, false);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double samples = o.rate * b.seconds;
        std::printf("%.0f samples of 17 voices at %.0f Hz in %.3f s: %.1f ns per sample, %.0fx real time\n", samples,
                    o.rate, elapsed, elapsed * 1e9 / samples, b.seconds / elapsed);
        return r.mix.nonFinite > 0 ? 1 : 0;
    }
    if (o.all)
    {
        std::printf("every voice alone at %.0f Hz, level %.3f, %s parameters\n", o.rate, o.velocity,
                    o.halfInit ? "half" : "default");
        for (int i = 0; i < numInstruments; ++i)
        {
            // The instrument's index serves as its track number. Samples are not kept, as this
            // mode writes no file.
            const Result r = renderTriggers(o, { { i, 0, o.velocity } }, false);
            const std::string name = (instrumentShortNames[i] + " " + instrumentNames[i]).toStdString();
            printMeter(name.c_str(), r.mix, o.rate);
            nonFinite += r.mix.nonFinite;
        }
        return nonFinite > 0 ? 1 : 0;
    }

    const auto triggers = parseTarget(o);
    const Result r = renderTriggers(o, triggers, !o.out.empty());
    printMeter("mix", r.mix, o.rate);
    // The voices need no count of their own: one non-finite voice makes the sum non-finite too.
    nonFinite += r.mix.nonFinite;
    if (o.pulseTrack >= 0)
    {
        printMeter("trigger pulse", r.pulse, o.rate);
        nonFinite += r.pulse.nonFinite;
    }
    if (o.perVoice)
        for (int i = 0; i < numInstruments; ++i)
            printMeter(instrumentShortNames[i].toRawUTF8(), r.voices[i], o.rate);
    if (!o.out.empty())
    {
        if (!writeWav(o.out, r.interleaved, o.pulseTrack >= 0 ? 2 : 1, static_cast<int>(std::lround(o.rate)),
                      o.asFloat))
        {
            std::fprintf(stderr, "render: cannot write %s\n", o.out.c_str());
            return 1;
        }
        std::printf("wrote %s\n", o.out.c_str());
    }
    return nonFinite > 0 ? 1 : 0;
}
