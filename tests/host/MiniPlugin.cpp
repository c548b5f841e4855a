// A tiny VST 2.4 instrument written on framework/VstAbi.h alone, to test the
// host (tools/host) without the product: every note-on starts a decaying sine
// on both outputs and is echoed to the host; each note also automates
// parameter 0 inside a begin/end gesture; the bank chunk holds the parameter
// values. A host version of 0 makes the entry answer null, as the product's
// entry must.

#include "framework/VstAbi.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Parameter accessors mask the index with 1, which fits exactly two parameters; another count
// needs another range check.
constexpr int numParams = 2;
constexpr int numOutputs = 2;

struct MiniPlugin
{
    // Embedded, so the pointer the host holds lives exactly as long as the instance.
    // Zero-initialised: what the entry does not fill in, such as the input count, stays 0.
    vst::AEffect effect {};
    vst::audioMasterCallback host = nullptr;
    float params[numParams] = { 0.5f, 0.25f };
    double sampleRate = 44100.0;
    // The level is the running envelope as well as the start volume; at 0 the output is silent
    // until the first note.
    double phase = 0.0, frequency = 0.0, level = 0.0;
    // The frame in the next block where the note starts; -1 when none waits.
    int pendingDelta = -1;
    float chunk[numParams] = {};
    vst::VstMidiEvent echo {};
    vst::VstEvents echoList {};
    int timeQueries = 0;

    vst::VstIntPtr callHost(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f)
    {
        return host(&effect, opcode, index, value, ptr, opt);
    }

    // Holds one voice: a further note restarts the tone, and of several in one block the last
    // decides pitch, level and start frame.
    void noteOn(const vst::VstMidiEvent& event)
    {
        const int key = event.midiData[1] & 0x7f;
        // Equal temperament around key 69: key 81 gives 880 Hz, key 57 gives 220 Hz.
        frequency = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        level = (event.midiData[2] & 0x7f) / 127.0;
        phase = 0.0;
        pendingDelta = event.deltaFrames;

        // The copy keeps deltaFrames, so the echo carries the same offset as the note that came
        // in.
        echo = event;
        echoList.numEvents = 1;
        echoList.events[0] = reinterpret_cast<vst::VstEvent*>(&echo);
        callHost(vst::audioMasterProcessEvents, 0, 0, &echoList);

        callHost(vst::audioMasterBeginEdit, 0);
        // Stored before the automate call, so a host that reads the parameter back inside the
        // callback gets the new value.
        params[0] = static_cast<float>(level);
        callHost(vst::audioMasterAutomate, 0, 0, nullptr, params[0]);
        callHost(vst::audioMasterEndEdit, 0);
    }

    void render(float** outputs, int frames)
    {
        const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
            callHost(vst::audioMasterGetTime, 0, vst::kVstTempoValid | vst::kVstPpqPosValid));
        if (time != nullptr && (time->flags & vst::kVstTempoValid) != 0)
            ++timeQueries;
        // The level falls to 1/e in 0.1 seconds, which is 4410 samples at 44100 Hz.
        const double decay = std::exp(-1.0 / (0.1 * sampleRate));
        for (int i = 0; i < frames; ++i)
        {
            // With an offset of 3, frames 0 to 2 are silent and the tone begins at frame 3.
            // Skipping the rest of the loop keeps phase and level untouched until then.
            if (pendingDelta > i)
            {
                outputs[0][i] = outputs[1][i] = 0.0f;
                continue;
            }
            const auto x = static_cast<float>(level * std::sin(phase));
            phase += 6.283185307179586 * frequency / sampleRate;
            level *= decay;
            outputs[0][i] = x;
            // The default of 0.25 makes both sides equal; 1.0 makes the right side four times the
            // left.
            outputs[1][i] = x * params[1] * 4.0f;
        }
        // Without this, every later block would begin with the same silent gap.
        pendingDelta = -1;
    }
};

MiniPlugin* self(vst::AEffect* effect)
{
    return static_cast<MiniPlugin*>(effect->object);
}

void copyText(void* ptr, const char* text)
{
    std::strcpy(static_cast<char*>(ptr), text);
}

vst::VstIntPtr dispatcher(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                          void* ptr, float opt)
{
    auto* p = self(effect);
    switch (opcode)
    {
        // This frees the AEffect too, so the host's pointer is dead once the call returns.
        case vst::effClose: delete p; return 1;
        case vst::effSetSampleRate: p->sampleRate = opt; return 0;
        case vst::effGetParamName: copyText(ptr, index == 0 ? "Level" : "Width"); return 0;
        case vst::effGetParamLabel: copyText(ptr, index == 0 ? "dB" : "%"); return 0;
        case vst::effGetParamDisplay:
        {
            char text[16];
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(p->params[index & 1]));
            copyText(ptr, text);
            return 0;
        }
        case vst::effCanBeAutomated: return 1;
        case vst::effGetChunk:
            // The host gets a pointer to this snapshot, not to the live values; it changes only at
            // the next effGetChunk and lasts until effClose.
            std::memcpy(p->chunk, p->params, sizeof p->chunk);
            *static_cast<void**>(ptr) = p->chunk;
            return sizeof p->chunk;
        case vst::effSetChunk:
            // A chunk of another length leaves both values as they were.
            if (value == static_cast<vst::VstIntPtr>(sizeof p->params))
                std::memcpy(p->params, ptr, sizeof p->params);
            return 1;
        case vst::effProcessEvents:
        {
            const auto* events = static_cast<const vst::VstEvents*>(ptr);
            // VstEvents heads a list of variable length, so the pointers are reached by byte
            // offset: numEvents may exceed the array's declared size.
            auto* const* list = reinterpret_cast<vst::VstEvent* const*>(reinterpret_cast<const unsigned char*>(events)
                                                                        + offsetof(vst::VstEvents, events));
            for (int i = 0; i < events->numEvents; ++i)
                if (list[i]->type == vst::kVstMidiType)
                {
                    const auto& midi = *reinterpret_cast<const vst::VstMidiEvent*>(list[i]);
                    // Masking drops the channel, so 0x93 counts as a note-on. Velocity 0 means
                    // note-off in MIDI and is passed over; the tone fades by itself.
                    if ((midi.midiData[0] & 0xf0) == 0x90 && midi.midiData[2] != 0)
                        p->noteOn(midi);
                }
            return 1;
        }
        case vst::effGetOutputProperties:
        {
            if (index < 0 || index >= numOutputs)
                return 0;
            auto* pin = static_cast<vst::VstPinProperties*>(ptr);
            copyText(pin->label, index == 0 ? "Mini L" : "Mini R");
            // The stereo flag goes on the left pin alone, as it marks the first of a pair.
            pin->flags = vst::kVstPinIsActive | (index == 0 ? vst::kVstPinIsStereo : 0);
            pin->arrangementType = vst::kSpeakerArrStereo;
            return 1;
        }
        case vst::effGetPlugCategory: return vst::kPlugCategSynth;
        case vst::effGetEffectName:
        case vst::effGetProductString: copyText(ptr, "Mini"); return 1;
        case vst::effGetVendorString: copyText(ptr, "Talvoren tests"); return 1;
        case vst::effGetVendorVersion: return 0x010203;
        case vst::effCanDo: return std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0 ? 1 : 0;
        case vst::effGetVstVersion: return vst::kVstVersion;
        default: return 0;
    }
}

void processReplacing(vst::AEffect* effect, float**, float** outputs, vst::VstInt32 frames)
{
    self(effect)->render(outputs, frames);
}

void setParameter(vst::AEffect* effect, vst::VstInt32 index, float value)
{
    // Makes no call to the host, so a change the host makes is not reported back as automation.
    self(effect)->params[index & 1] = value;
}

float getParameter(vst::AEffect* effect, vst::VstInt32 index)
{
    return self(effect)->params[index & 1];
}
} // namespace

// C linkage and default visibility let a host find the entry by its plain name in the shared
// object.
extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::audioMasterCallback host)
{
    // Asked with a null effect because no instance exists yet; refusing here leaves nothing to
    // free.
    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    auto* p = new (std::nothrow) MiniPlugin;
    if (p == nullptr)
        return nullptr;
    p->host = host;
    auto& e = p->effect;
    e.magic = vst::kEffectMagic;
    e.dispatcher = dispatcher;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.processReplacing = processReplacing;
    e.numParams = numParams;
    e.numOutputs = numOutputs;
    e.flags = vst::effFlagsCanReplacing | vst::effFlagsIsSynth | vst::effFlagsProgramChunks;
    // Each callback finds its instance through this pointer, so it must be set before the effect
    // is handed out.
    e.object = p;
    e.uniqueID = vst::fourCharCode('M', 'i', 'n', 'i');
    e.version = 0x010203;
    return &e;
}
