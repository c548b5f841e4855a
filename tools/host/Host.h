#pragma once

// A plain VST 2.4 host without a GUI: loads a plug-in's shared object, answers
// its callback like a simple sequencer host (fixed tempo, running transport),
// feeds it MIDI and renders blocks with processReplacing. One thread drives it:
// the thread that loads the plug-in also dispatches and processes. The
// callback itself is safe on any thread, since a plug-in calls it from its
// own message thread and the audio thread at once: counts are atomics, the
// lists behind a lock, and each thread gets its own time info.
//
// Self-contained (framework/VstAbi.h and the standard library only), so that
// tests can link Host.cpp beside their own code.

#include "framework/VstAbi.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace host
{
struct HostSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double tempo = 120.0; // BPM
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    bool playing = true;                           // transport state reported through audioMasterGetTime
    vst::VstIntPtr hostVersion = vst::kVstVersion; // answer to audioMasterVersion
    std::string vendor = "Talvoren";
    std::string product = "Talvoren test host";
    vst::VstInt32 vendorVersion = 1;
    bool logCallbacks = false; // print every host callback to stderr
};

// A MIDI message to send at an absolute sample position.
struct MidiMessage
{
    std::int64_t samplePosition = 0;
    std::uint8_t bytes[3] = { 0, 0, 0 };
    std::int32_t noteLength = 0; // samples, 0 when not a note-on or unknown
};

// A MIDI event the plug-in sent through audioMasterProcessEvents.
struct ReceivedMidi
{
    std::int64_t samplePosition = 0; // block start + deltaFrames
    std::int32_t deltaFrames = 0;
    std::uint8_t bytes[4] = { 0, 0, 0, 0 };
};

// A snapshot of the callbacks counted so far.
struct CallbackCounts
{
    int automate = 0;
    int beginEdit = 0;
    int endEdit = 0;
    int ioChanged = 0;
    int updateDisplay = 0;
    int sizeWindow = 0;
    int sysexReceived = 0;
    std::map<vst::VstInt32, int> byOpcode;             // every opcode asked, with its count
    std::map<vst::VstInt32, float> lastAutomatedValue; // parameter index -> value
    std::vector<std::string> canDoAsked;               // audioMasterCanDo texts in order
};

struct KeyName
{
    bool answered = false; // effGetMidiKeyName answered true
    std::string name;
};

struct PinInfo
{
    bool known = false; // the plug-in answered the query
    std::string label;
    std::string shortLabel;
    vst::VstInt32 flags = 0;
    vst::VstInt32 arrangementType = 0;
};

class PluginHost
{
public:
    enum class LoadResult
    {
        ok,
        cannotOpenLibrary,
        noEntryPoint,
        entryReturnedNull,
        entryThrew,
        badMagic,
    };

    explicit PluginHost(HostSettings settings = {});
    ~PluginHost(); // suspends, closes and unloads whatever is still up
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // dlopen, VSTPluginMain with our callback, magic check.
    LoadResult load(const std::string& path);
    // The same with an entry linked into this program (tests of a plug-in in process).
    LoadResult load(vst::PluginEntryProc entry);
    const std::string& getError() const { return error; }
    static const char* describe(LoadResult);

    // effOpen, then sample rate, block size and 32-bit precision.
    void open();
    // effMainsChanged 1 and effStartProcess; the transport starts at the current position.
    void resume();
    // effStopProcess and effMainsChanged 0.
    void suspend();
    // effClose; the descriptor is gone afterwards.
    void close();
    // dlclose (closes first when still open).
    void unload();

    vst::AEffect* getEffect() const { return effect; }
    bool isOpen() const { return opened; }
    bool isResumed() const { return resumed; }
    const HostSettings& getSettings() const { return settings; }

    vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    // A text query (effGetEffectName, effGetParamName, ...) into a zeroed buffer far
    // larger than the interface's limit, so an overlong answer does no harm.
    std::string getText(vst::VstInt32 opcode, vst::VstInt32 index = 0);
    std::string getParameterName(int index) { return getText(vst::effGetParamName, index); }
    std::string getParameterDisplay(int index) { return getText(vst::effGetParamDisplay, index); }
    std::string getParameterLabel(int index) { return getText(vst::effGetParamLabel, index); }
    float getParameter(int index);
    void setParameter(int index, float value);
    vst::VstIntPtr canDo(const std::string& capability);
    PinInfo getOutputPin(int index);
    PinInfo getInputPin(int index);
    // effGetMidiKeyName for a key (0 to 127) on a MIDI channel (0 to 15).
    KeyName getMidiKeyName(int channel, int key);

    // MIDI to send: each message goes out in the block that holds its position.
    void scheduleMidi(const MidiMessage& message);
    void scheduleNote(std::int64_t samplePosition, int channel, int key, int velocity, int lengthSamples);

    // One block of numFrames (at most the block size): due MIDI through
    // effProcessEvents, then processReplacing (or the accumulating process when
    // the plug-in has no replacing call), then the transport advances.
    void processBlock(int numFrames);
    int getNumOutputs() const { return static_cast<int>(outputs.size()); }
    int getNumInputs() const { return static_cast<int>(inputs.size()); }
    // The last block's output channel, numFrames valid samples.
    const float* getOutput(int channel) const { return outputs[static_cast<std::size_t>(channel)].data(); }
    std::int64_t getSamplePosition() const { return samplePosition; } // samples rendered so far
    // Starting or stopping the transport: a stopped transport keeps its position.
    void setPlaying(bool shouldPlay);
    bool usedAccumulatingProcess() const { return usedAccumulating; }

    // Chunks (index 0 bank, 1 program); empty when the plug-in gives none.
    std::vector<char> getChunk(bool program);
    vst::VstIntPtr setChunk(const std::vector<char>& data, bool program);

    CallbackCounts getCounts() const;
    std::vector<ReceivedMidi> getReceivedMidi() const;
    // The calling thread's time info; valid until that thread asks again.
    const vst::VstTimeInfo& getTimeInfo() { return updateTimeInfo(); }

private:
    LoadResult start(vst::PluginEntryProc entry);
    static vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                       vst::VstIntPtr value, void* ptr, float opt);
    vst::VstIntPtr handleCallback(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                  float opt);
    const vst::VstTimeInfo& updateTimeInfo();
    void matchChannelCounts();
    void sendDueEvents(int numFrames);
    void receiveEvents(const vst::VstEvents* events);
    PinInfo getPin(vst::VstInt32 opcode, int index);

    HostSettings settings;
    void* library = nullptr;
    vst::AEffect* effect = nullptr;
    bool opened = false;
    bool resumed = false;
    std::atomic<bool> playing { true };
    std::atomic<bool> transportChanged { true }; // reported once after each resume
    bool usedAccumulating = false;
    std::string error;

    std::atomic<std::int64_t> samplePosition { 0 };
    std::atomic<std::int64_t> transportPosition { 0 }; // advances while playing

    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;

    std::vector<MidiMessage> pendingMidi;       // sorted by position
    std::vector<vst::VstMidiEvent> blockEvents; // the events of the current block
    std::unique_ptr<unsigned char[]> eventList; // VstEvents with room for all pointers
    std::size_t eventListCapacity = 0;

    // What the callback records, from whichever thread calls it.
    struct LiveCounts
    {
        std::atomic<int> automate { 0 }, beginEdit { 0 }, endEdit { 0 }, ioChanged { 0 }, updateDisplay { 0 },
            sizeWindow { 0 }, sysexReceived { 0 };
        static constexpr int numOpcodes = 128; // beyond every host opcode of the interface
        std::array<std::atomic<int>, numOpcodes> byOpcode {};
        std::mutex lock; // for the containers below
        std::map<vst::VstInt32, int> otherOpcodes;
        std::map<vst::VstInt32, float> lastAutomatedValue;
        std::vector<std::string> canDoAsked;
        std::vector<ReceivedMidi> receivedMidi;
    };
    mutable LiveCounts live;
};
} // namespace host
