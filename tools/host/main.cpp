// host: a plain VST 2.4 host for the command line. Loads a plug-in, prints what
// it says it is, optionally plays MIDI notes through it for some seconds and
// reports the output levels, the MIDI it sent, a WAV of the mix and a chunk
// round trip.

#include "tools/host/Host.h"
#include "tools/host/WavFile.h"
#if TV_HOST_HAS_WINDOW
#include "tools/host/HostWindow.h"
#include "tools/host/PngFile.h"
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{
// The numbers are printed in usageText too, so the two must change together. parseArguments also
// returns these codes, with -1 kept outside the set for --help.
enum ExitCode
{
    exitOk = 0,
    exitUsage = 1,
    exitCannotLoad = 2, // no library, or no VSTPluginMain in it
    exitNoPlugin = 3,   // VSTPluginMain gave no plug-in
    exitBadMagic = 4,
    exitChunkMismatch = 5,
    exitBadOutput = 6, // NaN or infinity in an output
    exitCannotWriteWav = 7,
    exitNoEditor = 8, // no display, no editor, or it did not paint
};

// One note to play. The position counts samples from the start of playback, not from the start of
// a block; the velocity stays at 100 when the text of --notes gives none.
struct NoteRequest
{
    int key = 0;
    std::int64_t samplePosition = 0;
    int velocity = 100;
};

// What the command line asked for. parseArguments fills it, and while it runs a negative seconds
// or noteLength means that the option was not given; once it answers exitOk both hold real values
// of zero or more. settings goes to the PluginHost constructor, the rest steers the report and the
// playing.
struct Options
{
    std::string pluginPath;
    host::HostSettings settings;
    double seconds = -1.0; // not given
    std::vector<NoteRequest> notes;
    int channel = 10;
    int noteLength = -1; // samples; not given: 50 ms
    std::string wavPath;
    host::WavFormat wavFormat = host::WavFormat::float32;
    bool chunkRoundTrip = false;
    bool listParameters = true;
    int midiToList = 32;
    std::vector<int> keys { 35, 36, 37, 38, 39, 42, 46, 49 }; // key names to ask for
    int demoBars = 0;
    bool editor = false; // open the editor in a window of ours and play in real time
    std::string screenshotPath;
};

// The defaults quoted here are copies of values set in the code, so a changed default needs a
// change here as well.
const char* const usageText = "usage: host [options] PLUGIN.so\n"
                              "\n"
                              "Loads a VST 2.4 plug-in, prints what it says it is and optionally plays it.\n"
                              "\n"
                              "  --seconds S          play S seconds (default: 0, or 1 s past the last note)\n"
                              "  --block N            block size in samples (default 512)\n"
                              "  --rate HZ            sample rate (default 44100)\n"
                              "  --tempo BPM          host tempo (default 120)\n"
                              "  --stopped            report the transport as stopped (default: playing)\n"
                              "  --notes LIST         MIDI notes, KEY@POS[:VELOCITY] separated by commas; POS in\n"
                              "                       samples, or in seconds with a trailing 's' (36@0,38@0.5s:127)\n"
                              "  --channel C          MIDI channel of the notes, 1 to 16 (default 10)\n"
                              "  --note-length N      samples from note-on to note-off, 0 for none (default 50 ms)\n"
                              "  --wav FILE           write the mix of the outputs as a stereo WAV\n"
                              "  --wav-format F       float (32-bit, default) or pcm16\n"
                              "  --demo BARS          play a drum beat of BARS 4/4 bars at the host tempo\n"
                              "  --keys LIST          MIDI keys whose names to ask, separated by commas\n"
                              "                       (default 35,36,37,38,39,42,46,49; \"none\" for none)\n"
                              "  --chunk-roundtrip    read the chunks, set them back, read again and compare\n"
                              "  --editor             open the editor in an X11 window of the host (DISPLAY) and\n"
                              "                       play in real time; reports the time the editor took to open\n"
                              "                       and the CPU of the plug-in's message thread while it played\n"
                              "  --screenshot FILE    as --editor, and write the window as a PNG at the end\n"
                              "  --host-version N     answer to audioMasterVersion (default 2400)\n"
                              "  --quiet              no parameter list\n"
                              "  --verbose            log every host callback to stderr\n"
                              "  --help               this text\n"
                              "\n"
                              "exit codes: 0 done, 1 usage, 2 cannot load the library or its entry, 3 the entry\n"
                              "returned no plug-in, 4 bad magic, 5 chunk round trip differs, 6 non-finite output,\n"
                              "7 cannot write the WAV or the PNG, 8 no display or no editor\n";

// Accepts the text only when the whole of it is one finite number: "12ab" stops short of the end,
// "" gives no number, and strtod itself would take "inf" and "nan". errno is cleared first because
// strtod sets it on a range error but leaves an old value standing otherwise. out changes only on
// success.
bool parseDouble(const char* text, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (end == text || *end != 0 || errno != 0 || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Same strict reading as parseDouble, in base 10 alone: "010" is 10, and "0x10" fails at the x.
bool parseInt(const char* text, long& out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || errno != 0)
        return false;
    out = value;
    return true;
}

bool parseNotes(const std::string& list, double sampleRate, std::vector<NoteRequest>& notes, std::string& problem)
{
    std::size_t start = 0;
    while (start <= list.size())
    {
        // The last item has no comma after it: find then gives npos, which min turns into the
        // list's size, so start ends one past it and the loop stops.
        const auto comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        start = comma + 1;
        if (item.empty())
            continue;
        const auto at = item.find('@');
        if (at == std::string::npos)
        {
            problem = "note \"" + item + "\" has no @position";
            return false;
        }
        const auto colon = item.find(':', at);
        const std::string keyText = item.substr(0, at);
        std::string positionText = item.substr(at + 1, colon == std::string::npos ? std::string::npos : colon - at - 1);
        NoteRequest note;
        long key = 0;
        if (!parseInt(keyText.c_str(), key) || key < 0 || key > 127)
        {
            problem = "note \"" + item + "\": the key must be 0 to 127";
            return false;
        }
        note.key = static_cast<int>(key);
        // The s has to go before parseDouble sees the text, as that refuses trailing characters. A
        // lone "s" leaves an empty text and is refused too.
        const bool inSeconds = !positionText.empty() && positionText.back() == 's';
        if (inSeconds)
            positionText.pop_back();
        double position = 0.0;
        if (!parseDouble(positionText.c_str(), position) || position < 0.0)
        {
            problem = "note \"" + item + "\": bad position";
            return false;
        }
        note.samplePosition = static_cast<std::int64_t>(std::llround(inSeconds ? position * sampleRate : position));
        if (colon != std::string::npos)
        {
            long velocity = 0;
            // Velocity 0 is refused because a MIDI note-on with velocity 0 means note off.
            if (!parseInt(item.substr(colon + 1).c_str(), velocity) || velocity < 1 || velocity > 127)
            {
                problem = "note \"" + item + "\": the velocity must be 1 to 127";
                return false;
            }
            note.velocity = static_cast<int>(velocity);
        }
        notes.push_back(note);
    }
    return true;
}

// A plain beat on the General MIDI drum keys: bass drum on 1 and 3, snare on
// 2 and 4, closed hi-hat on every eighth with an open one at the bar's end,
// a crash on the first beat.
void addDemoBeat(Options& options)
{
    // A beat lasts 60 / tempo seconds and an eighth half of that: 44100 * 30 / 120 is 11025
    // samples at 44100 Hz and 120 BPM.
    const double samplesPerEighth = options.settings.sampleRate * 30.0 / options.settings.tempo;
    auto note = [&](int key, int eighth, int velocity) {
        NoteRequest n;
        n.key = key;
        // Each position is rounded from the eighth's number, not added up from the one before, so
        // a fractional step does not drift over many bars.
        n.samplePosition = static_cast<std::int64_t>(std::llround(eighth * samplesPerEighth));
        n.velocity = velocity;
        options.notes.push_back(n);
    };
    for (int bar = 0; bar < options.demoBars; ++bar)
    {
        const int first = bar * 8;
        note(49, first, 110);
        for (int e = 0; e < 8; ++e)
            note(e == 7 ? 46 : 42, first + e, e % 2 == 0 ? 100 : 70);
        note(36, first, 120);
        note(36, first + 4, 110);
        note(36, first + 5, 80);
        note(38, first + 2, 115);
        note(38, first + 6, 115);
    }
    // Two bars at 120 BPM take 16 eighths or 4 s, and one more second follows for the last notes
    // to ring out. A length given by --seconds stays.
    if (options.seconds < 0.0)
        options.seconds = options.demoBars * 8 * samplesPerEighth / options.settings.sampleRate + 1.0;
}

// Answers exitOk to go on, anything else to stop with that code.
int parseArguments(int argc, char** argv, Options& options)
{
    // Kept as text until the options are all read, since positions in seconds depend on a --rate
    // that may come later on the line.
    std::string notesText;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value, even one that begins with a dash, and
        // steps i past it. In the conditions below it stands before the parser, so text is set by
        // the time it is read.
        auto value = [&](const char*& out) -> bool {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "host: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* text = nullptr;
        long integer = 0;
        double number = 0.0;
        // With text still null, value has already printed its own message, so this prints none and
        // only hands back the code.
        auto bad = [&]() {
            if (text != nullptr)
                std::fprintf(stderr, "host: bad value for %s: %s\n", arg.c_str(), text);
            return exitUsage;
        };
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(usageText, stdout);
            return -1;
        }
        else if (arg == "--seconds")
        {
            if (!value(text) || !parseDouble(text, number) || number < 0.0)
                return bad();
            options.seconds = number;
        }
        else if (arg == "--block")
        {
            if (!value(text) || !parseInt(text, integer) || integer < 1 || integer > 65536)
                return bad();
            options.settings.blockSize = static_cast<int>(integer);
        }
        else if (arg == "--rate")
        {
            if (!value(text) || !parseDouble(text, number) || number < 1000.0 || number > 768000.0)
                return bad();
            options.settings.sampleRate = number;
        }
        else if (arg == "--tempo")
        {
            if (!value(text) || !parseDouble(text, number) || number <= 0.0 || number > 1000.0)
                return bad();
            options.settings.tempo = number;
        }
        else if (arg == "--stopped")
            options.settings.playing = false;
        else if (arg == "--notes")
        {
            if (!value(text))
                return exitUsage;
            notesText = text;
        }
        else if (arg == "--channel")
        {
            if (!value(text) || !parseInt(text, integer) || integer < 1 || integer > 16)
                return bad();
            options.channel = static_cast<int>(integer);
        }
        else if (arg == "--note-length")
        {
            if (!value(text) || !parseInt(text, integer) || integer < 0 || integer > 100000000)
                return bad();
            options.noteLength = static_cast<int>(integer);
        }
        else if (arg == "--wav")
        {
            if (!value(text))
                return exitUsage;
            options.wavPath = text;
        }
        else if (arg == "--wav-format")
        {
            if (!value(text))
                return exitUsage;
            if (std::strcmp(text, "float") == 0)
                options.wavFormat = host::WavFormat::float32;
            else if (std::strcmp(text, "pcm16") == 0)
                options.wavFormat = host::WavFormat::pcm16;
            else
                return bad();
        }
        else if (arg == "--chunk-roundtrip")
            options.chunkRoundTrip = true;
        else if (arg == "--editor")
            options.editor = true;
        else if (arg == "--screenshot")
        {
            if (!value(text))
                return exitUsage;
            options.screenshotPath = text;
            options.editor = true;
        }
        else if (arg == "--demo")
        {
            if (!value(text) || !parseInt(text, integer) || integer < 1 || integer > 64)
                return bad();
            options.demoBars = static_cast<int>(integer);
        }
        else if (arg == "--keys")
        {
            if (!value(text))
                return exitUsage;
            // The list given replaces the default keys, it does not add to them; with "none" it
            // stays empty and printIdentity leaves out that section.
            options.keys.clear();
            if (std::strcmp(text, "none") != 0)
            {
                std::string list = text;
                std::size_t start = 0;
                while (start <= list.size())
                {
                    const auto comma = std::min(list.find(',', start), list.size());
                    const std::string item = list.substr(start, comma - start);
                    start = comma + 1;
                    // An empty item counts as an error here, unlike in parseNotes: "36,,38" is
                    // refused.
                    if (!parseInt(item.c_str(), integer) || integer < 0 || integer > 127)
                        return bad();
                    options.keys.push_back(static_cast<int>(integer));
                }
            }
        }
        else if (arg == "--host-version")
        {
            if (!value(text) || !parseInt(text, integer))
                return bad();
            options.settings.hostVersion = integer;
        }
        else if (arg == "--quiet")
            options.listParameters = false;
        else if (arg == "--verbose")
            options.settings.logCallbacks = true;
        else if (!arg.empty() && arg[0] == '-')
        {
            std::fprintf(stderr, "host: unknown option %s\n", arg.c_str());
            return exitUsage;
        }
        else if (options.pluginPath.empty())
            options.pluginPath = arg;
        else
        {
            std::fprintf(stderr, "host: one plug-in at a time (%s)\n", arg.c_str());
            return exitUsage;
        }
    }
    if (options.pluginPath.empty())
    {
        std::fputs(usageText, stderr);
        return exitUsage;
    }
    // The order from here on matters. Notes and demo beat need the final rate and tempo, and the
    // length to play is settled last, as it depends on where the notes lie.
    if (!notesText.empty())
    {
        std::string problem;
        if (!parseNotes(notesText, options.settings.sampleRate, options.notes, problem))
        {
            std::fprintf(stderr, "host: %s\n", problem.c_str());
            return exitUsage;
        }
    }
    if (options.demoBars > 0)
        addDemoBeat(options);
    if (options.noteLength < 0)
        options.noteLength = static_cast<int>(std::lround(options.settings.sampleRate * 0.05));
    // Reached with neither --seconds nor --demo. If the latest note is at sample 22050, the length
    // is 0.5 + 1 = 1.5 s at 44100 Hz; without notes it is 0 and play returns at once. The latest
    // position is searched for, as the notes may come in any order.
    if (options.seconds < 0.0)
    {
        options.seconds = 0.0;
        if (!options.notes.empty())
        {
            std::int64_t last = 0;
            for (const auto& note : options.notes)
                last = std::max(last, note.samplePosition);
            options.seconds = static_cast<double>(last) / options.settings.sampleRate + 1.0;
        }
    }
    return exitOk;
}

// From 65536 up the number is also shown split into three parts, of which the lower two take 8
// bits each: 66051 is 0x010203 and prints as "66051 (1.2.3)". Smaller ones, such as 2400, print
// plain.
std::string versionText(vst::VstIntPtr version)
{
    char text[64];
    if (version >= 65536)
        std::snprintf(text, sizeof text, "%ld (%ld.%ld.%ld)", static_cast<long>(version),
                      static_cast<long>(version >> 16), static_cast<long>((version >> 8) & 0xff),
                      static_cast<long>(version & 0xff));
    else
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(version));
    return text;
}

// Reads the id as four characters, high byte first: 0x41424344 gives 'ABCD'. Bytes outside
// printable ASCII become question marks, and the hex form beside them still shows their values.
std::string fourCharText(vst::VstInt32 id)
{
    std::string chars;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xff);
        chars += (c >= 32 && c < 127) ? c : '?';
    }
    char text[48];
    std::snprintf(text, sizeof text, "'%s' (0x%08x)", chars.c_str(), static_cast<unsigned>(id));
    return text;
}

// Names the known bits and gathers the others in rest, so a bit missing from the table still shows
// up, as a hex number with a question mark at the end of the text.
std::string flagsText(vst::VstInt32 flags)
{
    static const struct
    {
        vst::VstInt32 bit;
        const char* name;
    } names[] = {
        { vst::effFlagsHasEditor, "hasEditor" },
        { vst::effFlagsHasClip, "hasClip" },
        { vst::effFlagsHasVu, "hasVu" },
        { vst::effFlagsCanMono, "canMono" },
        { vst::effFlagsCanReplacing, "canReplacing" },
        { vst::effFlagsProgramChunks, "programChunks" },
        { vst::effFlagsIsSynth, "isSynth" },
        { vst::effFlagsNoSoundInStop, "noSoundInStop" },
        { vst::effFlagsExtIsAsync, "extIsAsync" },
        { vst::effFlagsExtHasBuffer, "extHasBuffer" },
        { vst::effFlagsCanDoubleReplacing, "canDoubleReplacing" },
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(flags));
    std::string text = hex;
    vst::VstInt32 rest = flags;
    for (const auto& n : names)
        if ((flags & n.bit) != 0)
        {
            text += std::string(" ") + n.name;
            rest &= ~n.bit;
        }
    if (rest != 0)
    {
        std::snprintf(hex, sizeof hex, " 0x%x?", static_cast<unsigned>(rest));
        text += hex;
    }
    return text;
}

const char* categoryName(vst::VstIntPtr category)
{
    switch (category)
    {
        case vst::kPlugCategUnknown: return "unknown";
        case vst::kPlugCategEffect: return "effect";
        case vst::kPlugCategSynth: return "synth";
        case vst::kPlugCategAnalysis: return "analysis";
        case vst::kPlugCategMastering: return "mastering";
        case vst::kPlugCategSpacializer: return "spacializer";
        case vst::kPlugCategRoomFx: return "room fx";
        case vst::kPlugSurroundFx: return "surround fx";
        case vst::kPlugCategRestoration: return "restoration";
        case vst::kPlugCategOfflineProcess: return "offline process";
        case vst::kPlugCategShell: return "shell";
        case vst::kPlugCategGenerator: return "generator";
        default: return "?";
    }
}

std::string withLimit(const std::string& text, std::size_t limit)
{
    std::string out = "\"" + text + "\"";
    if (text.size() > limit)
        out += " (" + std::to_string(text.size()) + " bytes; the interface allows " + std::to_string(limit) + ")";
    return out;
}

// Level relative to full scale at 1.0: 1.0 gives 0.0 and 0.5 gives -6.0. Zero is answered apart,
// as its logarithm is no finite number.
std::string decibels(double value)
{
    if (value <= 0.0)
        return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 20.0 * std::log10(value));
    return text;
}

// Puts three raw bytes into words: 99 24 64 in hex is a note on, channel 10, key 36, velocity 100.
// All three are read and printed whatever the message is, so the caller must supply three even for
// kinds that use two, such as a program change.
std::string midiText(const std::uint8_t* bytes)
{
    char text[96];
    const int status = bytes[0] & 0xf0;
    const int channel = (bytes[0] & 0x0f) + 1;
    const char* kind = nullptr;
    switch (status)
    {
        case 0x80: kind = "note off"; break;
        case 0x90: kind = bytes[2] == 0 ? "note off" : "note on"; break;
        case 0xa0: kind = "poly pressure"; break;
        case 0xb0: kind = "controller"; break;
        case 0xc0: kind = "program"; break;
        case 0xd0: kind = "pressure"; break;
        case 0xe0: kind = "pitch bend"; break;
        default: kind = "system"; break;
    }
    std::snprintf(text, sizeof text, "%02x %02x %02x  %s ch %d  %d %d", bytes[0], bytes[1], bytes[2], kind, channel,
                  bytes[1], bytes[2]);
    return text;
}

void printIdentity(host::PluginHost& plugin, const Options& options)
{
    auto* effect = plugin.getEffect();
    std::printf("Plug-in:        %s\n", options.pluginPath.c_str());
    std::printf("Effect name:    %s\n",
                withLimit(plugin.getText(vst::effGetEffectName), vst::kVstMaxEffectNameLen).c_str());
    std::printf("Vendor:         %s\n",
                withLimit(plugin.getText(vst::effGetVendorString), vst::kVstMaxVendorStrLen).c_str());
    std::printf("Product:        %s\n",
                withLimit(plugin.getText(vst::effGetProductString), vst::kVstMaxProductStrLen).c_str());
    std::printf("Vendor version: %s\n", versionText(plugin.dispatch(vst::effGetVendorVersion)).c_str());
    std::printf("Version:        %s\n", versionText(effect->version).c_str());
    std::printf("VST version:    %ld\n", static_cast<long>(plugin.dispatch(vst::effGetVstVersion)));
    std::printf("Unique id:      %s\n", fourCharText(effect->uniqueID).c_str());
    const auto category = plugin.dispatch(vst::effGetPlugCategory);
    std::printf("Category:       %ld (%s)\n", static_cast<long>(category), categoryName(category));
    std::printf("Flags:          %s\n", flagsText(effect->flags).c_str());
    std::printf("Inputs:         %d\n", effect->numInputs);
    std::printf("Outputs:        %d\n", effect->numOutputs);
    std::printf("Programs:       %d\n", effect->numPrograms);
    std::printf("Parameters:     %d\n", effect->numParams);
    std::printf("Initial delay:  %d\n", effect->initialDelay);
    std::printf("MIDI channels:  in %ld, out %ld\n",
                static_cast<long>(plugin.dispatch(vst::effGetNumMidiInputChannels)),
                static_cast<long>(plugin.dispatch(vst::effGetNumMidiOutputChannels)));

    std::printf("Can do:        ");
    for (const char* capability : { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "sendVstEvents",
                                    "sendVstMidiEvent", "conformsToWindowRules", "openCloseAnyThread", "bypass" })
        std::printf(" %s %ld", capability, static_cast<long>(plugin.canDo(capability)));
    std::printf("\n");

    std::printf("Output pins:\n");
    for (int i = 0; i <= effect->numOutputs; ++i)
    {
        const auto pin = plugin.getOutputPin(i);
        if (!pin.known)
        {
            std::printf("  %3d  (no answer)\n", i);
            continue;
        }
        std::printf("  %3d  \"%s\" / \"%s\"%s%s%s arrangement %d\n", i, pin.label.c_str(), pin.shortLabel.c_str(),
                    (pin.flags & vst::kVstPinIsActive) ? " active" : "",
                    (pin.flags & vst::kVstPinIsStereo) ? " stereo" : "",
                    (pin.flags & vst::kVstPinUseSpeaker) ? " useSpeaker" : "", pin.arrangementType);
    }

    if (!options.keys.empty())
    {
        std::printf("MIDI key names (channel %d):\n", options.channel);
        for (const int key : options.keys)
        {
            // getMidiKeyName is given the channel counted from 0, so channel 10 is asked for as 9.
            // No answer and an answer with an empty name are told apart in the output.
            const auto name = plugin.getMidiKeyName(options.channel - 1, key);
            std::printf("  %3d: %s%s\n", key, name.answered ? ("\"" + name.name + "\"").c_str() : "(no answer)",
                        name.answered && name.name.empty() ? " (empty)" : "");
        }
    }

    if (!options.listParameters)
        return;
    std::printf("Parameters (index: name = display label [value] automatable):\n");
    int longTexts = 0;
    for (int i = 0; i < effect->numParams; ++i)
    {
        const auto name = plugin.getParameterName(i);
        const auto display = plugin.getParameterDisplay(i);
        const auto label = plugin.getParameterLabel(i);
        const auto automatable = plugin.dispatch(vst::effCanBeAutomated, i);
        longTexts += (name.size() > vst::kVstMaxParamStrLen) + (display.size() > vst::kVstMaxParamStrLen)
                     + (label.size() > vst::kVstMaxParamStrLen);
        std::printf("  %4d: %s = %s %s [%.6f]%s\n", i, name.c_str(), display.c_str(), label.c_str(),
                    static_cast<double>(plugin.getParameter(i)), automatable != 0 ? " auto" : "");
    }
    if (longTexts > 0)
        std::printf("  (%d parameter texts are longer than kVstMaxParamStrLen, %d)\n", longTexts,
                    vst::kVstMaxParamStrLen);
}

// Running levels of one output, gathered over the blocks in play. The sum is a double so that
// small squares are not lost against a large total; non-finite samples are counted apart because a
// single NaN would spoil the sum for good.
struct ChannelStats
{
    double peak = 0.0;
    double sumSquares = 0.0;
    std::int64_t nonFinite = 0;
};

// Which side of the stereo mix each output goes to: stereo pins pair up, the
// rest sit in the centre. Without pin answers, pairs are assumed.
std::vector<int> mixSides(host::PluginHost& plugin, int numOutputs)
{
    // play tests these values as plain 1 and 2, so the numbers must not change here alone.
    enum
    {
        centre = 0,
        left = 1,
        right = 2
    };
    std::vector<int> sides(static_cast<std::size_t>(numOutputs), centre);
    bool anyKnown = false;
    for (int i = 0; i < numOutputs; ++i)
    {
        const auto pin = plugin.getOutputPin(i);
        anyKnown = anyKnown || pin.known;
        // A stereo pin takes the next output as its partner and the loop skips over it, so the
        // partner's own flag starts no new pair. With four outputs of which the first two are
        // stereo, the sides are left, right, centre, centre. A stereo pin at the very last output
        // has no partner and stays in the centre.
        if (pin.known && (pin.flags & vst::kVstPinIsStereo) != 0 && i + 1 < numOutputs)
        {
            sides[static_cast<std::size_t>(i)] = left;
            sides[static_cast<std::size_t>(i + 1)] = right;
            ++i;
        }
    }
    // Guessing is left to the case where no pin gave an answer; one answer is enough to keep the
    // sides found above. An odd count stays in the centre.
    if (!anyKnown && numOutputs > 1 && numOutputs % 2 == 0)
        for (int i = 0; i < numOutputs; ++i)
            sides[static_cast<std::size_t>(i)] = i % 2 == 0 ? left : right;
    return sides;
}

// Called after each block with the samples played so far.
using BlockHook = std::function<void(std::int64_t)>;

// Schedules the notes, runs the plug-in block by block, and gathers levels and a stereo mix as it
// goes; the levels and the WAV come out after the last block. afterBlock is where EditorSession
// slows the run to real time; without it the blocks follow each other with no wait between them.
// Answers exitOk, exitCannotWriteWav or exitBadOutput.
int play(host::PluginHost& plugin, const Options& options, const BlockHook& afterBlock = {})
{
    const auto& settings = plugin.getSettings();
    const auto total = static_cast<std::int64_t>(std::llround(options.seconds * settings.sampleRate));
    // With nothing to play, no report is printed and no WAV written, and the hook is not called.
    if (total <= 0)
        return exitOk;

    for (const auto& note : options.notes)
    {
        if (note.samplePosition >= total)
            std::printf("Note %d at sample %lld lies beyond the %lld samples played\n", note.key,
                        static_cast<long long>(note.samplePosition), static_cast<long long>(total));
        plugin.scheduleNote(note.samplePosition, options.channel, note.key, note.velocity, options.noteLength);
    }

    int numOutputs = plugin.getEffect()->numOutputs;
    std::vector<ChannelStats> stats(static_cast<std::size_t>(std::max(0, numOutputs)));
    auto sides = mixSides(plugin, numOutputs);
    std::vector<std::vector<float>> mix(2);
    if (!options.wavPath.empty())
        for (auto& side : mix)
            side.reserve(static_cast<std::size_t>(total));

    std::int64_t done = 0;
    int blocks = 0;
    while (done < total)
    {
        // The last block may be shorter: 44100 samples in blocks of 512 make 86 full ones and one
        // of 68.
        const int frames = static_cast<int>(std::min<std::int64_t>(settings.blockSize, total - done));
        plugin.processBlock(frames);
        ++blocks;
        // The output count can change while a block runs, so it is compared before the loops below
        // use it as a bound for stats, sides and getOutput. Outputs that remain keep their running
        // levels, and new ones start from zero. The sample number printed is the start of this
        // block.
        if (plugin.getNumOutputs() != numOutputs)
        {
            std::printf("The plug-in changed its output count from %d to %d at sample %lld\n", numOutputs,
                        plugin.getNumOutputs(), static_cast<long long>(done));
            numOutputs = plugin.getNumOutputs();
            stats.resize(static_cast<std::size_t>(numOutputs));
            sides = mixSides(plugin, numOutputs);
        }
        // Marks where this block begins in the mix. The new stretch must be zero first, since the
        // outputs are added to it one after another.
        const auto mixStart = mix[0].size();
        if (!options.wavPath.empty())
            for (auto& side : mix)
                side.resize(mixStart + static_cast<std::size_t>(frames), 0.0f);
        for (int c = 0; c < numOutputs; ++c)
        {
            const float* samples = plugin.getOutput(c);
            auto& s = stats[static_cast<std::size_t>(c)];
            for (int i = 0; i < frames; ++i)
            {
                const float x = samples[i];
                // A NaN or infinity is counted and then left out of peak, sum and mix, where its
                // place adds nothing.
                if (!std::isfinite(x))
                {
                    ++s.nonFinite;
                    continue;
                }
                s.peak = std::max(s.peak, static_cast<double>(std::fabs(x)));
                s.sumSquares += static_cast<double>(x) * x;
                if (!options.wavPath.empty())
                {
                    const int side = sides[static_cast<std::size_t>(c)];
                    // Side 2 is right and stays out of the left channel, side 1 the other way
                    // round, and centre goes to both at full level. Nothing scales the sum, so it
                    // can pass 1.0: a float WAV keeps that, pcm16 clips it.
                    if (side != 2)
                        mix[0][mixStart + static_cast<std::size_t>(i)] += x;
                    if (side != 1)
                        mix[1][mixStart + static_cast<std::size_t>(i)] += x;
                }
            }
        }
        done += frames;
        if (afterBlock)
            afterBlock(done);
    }

    std::printf("Played %.3f s (%lld samples) in %d blocks of at most %d at %g Hz, %g BPM, transport %s%s\n",
                static_cast<double>(total) / settings.sampleRate, static_cast<long long>(total), blocks,
                settings.blockSize, settings.sampleRate, settings.tempo, settings.playing ? "playing" : "stopped",
                plugin.usedAccumulatingProcess() ? " (accumulating process: no processReplacing)" : "");
    std::printf("MIDI sent:      %zu messages\n", options.notes.size() * (options.noteLength > 0 ? 2u : 1u));
    std::printf("Output levels (channel: peak, peak dBFS, RMS, RMS dBFS, non-finite samples, label):\n");
    std::int64_t nonFinite = 0;
    for (int c = 0; c < numOutputs; ++c)
    {
        const auto& s = stats[static_cast<std::size_t>(c)];
        // Divided by the length of the whole run, so samples left out as non-finite count as
        // silence, and so does the time before an output appeared.
        const double rms = std::sqrt(s.sumSquares / static_cast<double>(total));
        nonFinite += s.nonFinite;
        std::printf("  %3d: %.6f %7s  %.6f %7s  %lld  %s\n", c, s.peak, decibels(s.peak).c_str(), rms,
                    decibels(rms).c_str(), static_cast<long long>(s.nonFinite), plugin.getOutputPin(c).label.c_str());
    }

    const auto& received = plugin.getReceivedMidi();
    std::printf("MIDI received:  %zu messages\n", received.size());
    for (std::size_t i = 0; i < received.size() && static_cast<int>(i) < options.midiToList; ++i)
        std::printf("  sample %lld (delta %d): %s\n", static_cast<long long>(received[i].samplePosition),
                    received[i].deltaFrames, midiText(received[i].bytes).c_str());
    if (static_cast<int>(received.size()) > options.midiToList)
        std::printf("  ... %zu more\n", received.size() - static_cast<std::size_t>(options.midiToList));

    // Written before the non-finite count is judged, so a run that ends with exitBadOutput still
    // leaves its mix on disk. A failed write returns first, and its code wins.
    if (!options.wavPath.empty())
    {
        std::string problem;
        if (!host::writeWav(options.wavPath, mix, settings.sampleRate, options.wavFormat, problem))
        {
            std::fprintf(stderr, "host: %s\n", problem.c_str());
            return exitCannotWriteWav;
        }
        std::printf("WAV written:    %s (stereo mix of %d outputs)\n", options.wavPath.c_str(), numOutputs);
    }
    if (nonFinite > 0)
    {
        std::printf("Non-finite output samples: %lld\n", static_cast<long long>(nonFinite));
        return exitBadOutput;
    }
    return exitOk;
}

// Hands the plug-in its own state back and checks that it then reports the same bytes. An empty
// first chunk counts as a pass, since there is nothing to compare. The answer to setChunk is
// printed but does not decide the result; only the bytes do.
bool chunkRoundTrip(host::PluginHost& plugin, bool program)
{
    const char* kind = program ? "program" : "bank";
    const auto first = plugin.getChunk(program);
    if (first.empty())
    {
        std::printf("Chunk (%s):%s none given\n", kind, program ? "" : "   ");
        return true;
    }
    const auto answer = plugin.setChunk(first, program);
    const auto second = plugin.getChunk(program);
    std::printf("Chunk (%s):%s %zu bytes, set answered %ld, read back %zu bytes: ", kind, program ? "" : "   ",
                first.size(), static_cast<long>(answer), second.size());
    if (first == second)
    {
        std::printf("identical\n");
        return true;
    }
    // Given both ends, mismatch also copes with different lengths: if the 90 bytes read back equal
    // the start of the first 100, it stops at byte 90.
    const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    std::printf("different from byte %ld\n", static_cast<long>(differ.first - first.begin()));
    return false;
}

// main calls this before it suspends and closes the plug-in, so callbacks made during the shutdown
// are not in these numbers.
void printCallbacks(const host::PluginHost& plugin)
{
    const auto& counts = plugin.getCounts();
    std::printf("Host callbacks: automate %d, beginEdit %d, endEdit %d, ioChanged %d, updateDisplay %d, "
                "sizeWindow %d, sysex received %d\n",
                counts.automate, counts.beginEdit, counts.endEdit, counts.ioChanged, counts.updateDisplay,
                counts.sizeWindow, counts.sysexReceived);
    std::printf("  by opcode:");
    for (const auto& [opcode, count] : counts.byOpcode)
        std::printf(" %d:%d", opcode, count);
    std::printf("\n");
    if (!counts.canDoAsked.empty())
    {
        std::printf("  canDo asked:");
        for (const auto& capability : counts.canDoAsked)
            std::printf(" %s", capability.c_str());
        std::printf("\n");
    }
}

// The CPU time a thread of this process has used, in seconds: the kernel's
// scheduler statistics where it keeps them, else user and system ticks.
double threadCpuSeconds(long tid)
{
    const std::string folder = "/proc/self/task/" + std::to_string(tid);
    {
        // The first number in schedstat is the time spent running, in nanoseconds. If the file is
        // missing or empty the read fails and the coarser tick counts below are used.
        std::ifstream schedstat(folder + "/schedstat");
        unsigned long long ns = 0;
        if (schedstat >> ns)
            return static_cast<double>(ns) * 1e-9;
    }
    std::ifstream stat(folder + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field is the thread's name in parentheses, which may itself hold blanks and
    // parentheses. Fields are therefore counted from the last one that closes. A thread that has
    // gone leaves an empty line, and the answer is 0.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    // Two characters on, past the parenthesis and the blank, starts field 3, hence the loop
    // counter's first value. Fields 14 and 15 are user and system time in clock ticks; at 100
    // ticks per second, 250 ticks are 2.5 s.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15)
            system = std::strtoull(field.c_str(), nullptr, 10);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A thread of this process by the name it gave itself; -1 when there is none.
long findThread(const std::string& name)
{
    // Each thread has a folder here named after its number, with its name in the file comm. The
    // kernel keeps at most 15 characters of a name, so a longer one passed in finds nothing. With
    // several threads of one name, the first listed is taken.
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    long found = -1;
    while (const dirent* entry = ::readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        // A thread may end between the listing and this read; its name then reads as empty and
        // does not match the one looked for.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName == name)
        {
            found = std::strtol(entry->d_name, nullptr, 10);
            break;
        }
    }
    ::closedir(tasks);
    return found;
}

#if TV_HOST_HAS_WINDOW
// The editor open in a window of the host while the plug-in plays in real
// time, blocks paced by the clock as an audio device paces them.
class EditorSession
{
public:
    // Brings the editor up and waits until it has painted, then sets the marks that the other two
    // methods measure from: startTime, messageThread and startCpu. main goes on to play and finish
    // only after exitOk. Each reason to give up prints its own line and ends in exitNoEditor.
    int open(host::PluginHost& plugin)
    {
        if ((plugin.getEffect()->flags & vst::effFlagsHasEditor) == 0)
        {
            std::fprintf(stderr, "host: the plug-in has no editor\n");
            return exitNoEditor;
        }
        vst::ERect* rect = nullptr;
        if (plugin.dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        {
            std::fprintf(stderr, "host: the plug-in gives no editor size\n");
            return exitNoEditor;
        }
        std::string problem;
        if (!window.open(rect->right - rect->left, rect->bottom - rect->top, windowColour, problem))
        {
            std::fprintf(stderr, "host: %s\n", problem.c_str());
            return exitNoEditor;
        }
        // Started after the host's window exists, so the times printed cover the opening and
        // painting of the editor and not the making of the window.
        const auto start = std::chrono::steady_clock::now();
        if (plugin.dispatch(vst::effEditOpen, 0, 0, window.getParentHandle()) == 0)
        {
            std::fprintf(stderr, "host: the plug-in did not open its editor\n");
            return exitNoEditor;
        }
        const auto opened = std::chrono::steady_clock::now();
        // The editor may paint some time after effEditOpen returns, so it gets idle calls and
        // window events in turn until coveredShare passes 0.99. The 2 ms sleep keeps the loop from
        // spinning, and the 10 s limit ends the wait for an editor that paints nothing.
        const auto deadline = opened + std::chrono::seconds(10);
        bool painted = false;
        while (!painted && std::chrono::steady_clock::now() < deadline)
        {
            plugin.dispatch(vst::effEditIdle);
            window.processEvents();
            painted = window.coveredShare() > 0.99;
            if (!painted)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!painted)
        {
            std::fprintf(stderr, "host: the editor did not paint its window within 10 s\n");
            return exitNoEditor;
        }
        const auto shown = std::chrono::steady_clock::now();
        auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
        std::printf("Editor:         %d x %d, effEditOpen %.1f ms, window painted %.1f ms after the call\n",
                    window.getWidth(), window.getHeight(), ms(start, opened), ms(start, shown));
        // Looked up once the editor is on screen, and its CPU time read at once, so finish can
        // subtract what was used before. -1 stands for no such thread and turns the measurement
        // off.
        messageThread = findThread("Talvoren msg");
        startCpu = messageThread >= 0 ? threadCpuSeconds(messageThread) : 0.0;
        // Set last, as afterBlock counts the playing time from here: waiting for the editor must
        // not make the first blocks look late.
        startTime = std::chrono::steady_clock::now();
        return exitOk;
    }

    void afterBlock(host::PluginHost& plugin, std::int64_t samplesDone)
    {
        // The time is worked out from the start and the samples so far, so errors in single sleeps
        // do not add up. After 512 samples at 44100 Hz it is about 11.6 ms past startTime. If the
        // plug-in has fallen behind, the sleep returns at once and the blocks follow without a
        // pause until they catch up.
        const auto due =
            startTime
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(static_cast<double>(samplesDone) / plugin.getSettings().sampleRate));
        std::this_thread::sleep_until(due);
        // A host idles its editors at a display's pace.
        if (std::chrono::steady_clock::now() - lastIdle > std::chrono::milliseconds(30))
        {
            plugin.dispatch(vst::effEditIdle);
            lastIdle = std::chrono::steady_clock::now();
        }
        window.processEvents();
    }

    int finish(host::PluginHost& plugin, const std::string& screenshotPath)
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
        // 0.3 s of CPU time over 10 s prints as 3.00 %. The test on seconds keeps a zero out of
        // the division.
        if (messageThread >= 0 && seconds > 0.0)
            std::printf("Message thread: %.2f %% of one core over %.1f s with the editor open\n",
                        100.0 * (threadCpuSeconds(messageThread) - startCpu) / seconds, seconds);
        else
            std::printf("Message thread: not found (the plug-in runs no thread of that name)\n");
        int result = exitOk;
        if (!screenshotPath.empty())
        {
            // The last block's lights reach the window at the editor's next ticks.
            const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
            while (std::chrono::steady_clock::now() < settled)
            {
                window.processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::string problem;
            // Must come before effEditClose, while the editor is still in the window. A failed PNG
            // shares the exit code of a failed WAV.
            if (host::writePng(screenshotPath, window.getWidth(), window.getHeight(), window.grab(), problem))
                std::printf("PNG written:    %s (the editor's window)\n", screenshotPath.c_str());
            else
            {
                std::fprintf(stderr, "host: %s\n", problem.c_str());
                result = exitCannotWriteWav;
            }
        }
        plugin.dispatch(vst::effEditClose);
        window.processEvents();
        return result;
    }

private:
    static constexpr std::uint32_t windowColour = 0xff00ff; // no editor paints it
    host::HostWindow window;
    long messageThread = -1;
    double startCpu = 0.0;
    std::chrono::steady_clock::time_point startTime, lastIdle;
};
#endif
} // namespace

// Parses, loads, opens, resumes, reports, plays, checks the chunks and takes the plug-in down
// again. Until the plug-in is loaded a failure returns straight away; after that, failures are
// kept in result, where the first one stays, so the callbacks are still printed and the plug-in is
// still closed.
int main(int argc, char** argv)
{
    Options options;
    const int parsed = parseArguments(argc, argv, options);
    if (parsed < 0)
        return exitOk; // --help
    if (parsed != exitOk)
        return parsed;

    host::PluginHost plugin(options.settings);
    const auto loaded = plugin.load(options.pluginPath);
    switch (loaded)
    {
        case host::PluginHost::LoadResult::ok: break;
        case host::PluginHost::LoadResult::cannotOpenLibrary:
        case host::PluginHost::LoadResult::noEntryPoint:
            std::fprintf(stderr, "host: cannot load %s: %s\n", options.pluginPath.c_str(), plugin.getError().c_str());
            return exitCannotLoad;
        case host::PluginHost::LoadResult::entryReturnedNull:
        case host::PluginHost::LoadResult::entryThrew:
            std::fprintf(stderr, "host: %s: %s; there is no plug-in to open\n", options.pluginPath.c_str(),
                         host::PluginHost::describe(loaded));
            return exitNoPlugin;
        case host::PluginHost::LoadResult::badMagic:
            std::fprintf(stderr, "host: %s: %s (%s)\n", options.pluginPath.c_str(), host::PluginHost::describe(loaded),
                         plugin.getError().c_str());
            return exitBadMagic;
    }

    plugin.open();
    plugin.resume();
    printIdentity(plugin, options);

    int result = exitOk;
    if (options.editor)
    {
#if TV_HOST_HAS_WINDOW
        EditorSession session;
        result = session.open(plugin);
        if (result == exitOk)
        {
            // finish runs whatever play answered, so the editor is closed and a requested
            // screenshot tried even after a failure; its own code counts only if play had none.
            result = play(plugin, options, [&](std::int64_t done) { session.afterBlock(plugin, done); });
            const int finished = session.finish(plugin, options.screenshotPath);
            if (result == exitOk)
                result = finished;
        }
#else
        std::fprintf(stderr, "host: built without X11, so it opens no editor window\n");
        result = exitNoEditor;
#endif
    }
    else
        result = play(plugin, options);

    if (options.chunkRoundTrip)
    {
        // Both kinds are tried before either result is looked at, so both lines appear in the
        // report. An earlier failure keeps its code: 6 is not replaced by 5.
        const bool bankSame = chunkRoundTrip(plugin, false);
        const bool programSame = chunkRoundTrip(plugin, true);
        if ((!bankSame || !programSame) && result == exitOk)
            result = exitChunkMismatch;
    }

    printCallbacks(plugin);
    // Suspending and closing still need the plug-in's code, so the library can go only after them.
    plugin.suspend();
    plugin.close();
    plugin.unload();
    std::fflush(stdout);
    return result;
}
