#pragma once

#include "framework/BasePlugin.h"
#include "framework/IncomingMidiQueue.h"
#include "framework/ModuleMessageThread.h"
#include "framework/VstAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The VST 2.4 face of one plug-in instance: owns the processor and turns the
// host's dispatcher, parameter, chunk, editor and processing calls into calls
// of it; automation, gestures and the processor's MIDI go back through the
// host's callback.
//
// Threads: the audio path (processReplacing, process) never allocates. It
// takes the processor's callback lock for each block and waits for it: other
// threads hold it only to hand over data built beforehand, or while the host
// prepares the processor, when it sends no audio. Events reach it from any
// thread through a queue without a lock; its MIDI buffers are its own. Chunks
// handed to hosts are kept per request, so two threads saving at once each
// get their own.
class VstAdapter : private juce::AudioProcessorListener, private juce::AudioPlayHead
{
public:
    // What the descriptor says of the product besides what the processor says.
    struct Identity
    {
        vst::VstInt32 uniqueId;
        vst::VstInt32 version; // major * 65536 + minor * 256 + patch
        const char* vendor;
    };

    // Who runs JUCE's message loop while an editor is shown.
    enum class MessageLoop
    {
        // The thread that made the message manager stays the message thread;
        // effEditIdle runs the pending messages. For processes that run the
        // loop themselves (tests).
        hostIdle,
        // The module's own message thread runs the loop whether or not the
        // host ever sends effEditIdle; editor and instance creation and
        // deletion are handed to it. The plug-in's.
        ownThread,
    };

    // Takes the processor after its start-up steps; the channel counts are
    // asked of it here, once. With the module's own message thread the
    // adapter is made on it, and holds it as one of its users.
    VstAdapter(vst::audioMasterCallback host, std::unique_ptr<BasePlugin> processor, const Identity& identity,
               std::unique_ptr<ModuleMessageThread::User> messageThreadUser,
               MessageLoop messageLoop = MessageLoop::hostIdle);
    ~VstAdapter() override;

    vst::AEffect* getEffect() { return &effect; }
    BasePlugin& getProcessor() { return *processor; }

    // Copies text as UTF-8, whole characters only, within maxBytes bytes, then a zero byte.
    static void copyUtf8(const juce::String& text, char* destination, size_t maxBytes);

    // Field sizes, terminating zero included, for the parameter texts. The
    // interface names 8 characters, which no host keeps to and no name fits;
    // hosts give these sizes at least, as JUCE's own wrapper relies on.
    static constexpr size_t parameterNameBytes = 32;
    static constexpr size_t parameterTextBytes = 24; // label and display

    // The most events that one block sends to the host.
    static constexpr int maxOutgoingEvents = 4096;
    // The most events the host's lists may hold until the next block; more are dropped.
    static constexpr int maxIncomingEvents = 4096;
    // Channels the processor may write in one block, announced ones included.
    static constexpr int maxRenderChannels = 64;

private:
    static VstAdapter* from(vst::AEffect* e) { return static_cast<VstAdapter*>(e->object); }
    static void close(VstAdapter* adapter);
    static vst::VstIntPtr dispatcherCallback(vst::AEffect*, vst::VstInt32, vst::VstInt32, vst::VstIntPtr, void*, float);
    static void processReplacingCallback(vst::AEffect*, float**, float**, vst::VstInt32);
    static void processCallback(vst::AEffect*, float**, float**, vst::VstInt32);
    static void setParameterCallback(vst::AEffect*, vst::VstInt32, float);
    static float getParameterCallback(vst::AEffect*, vst::VstInt32);

    vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr, float opt);
    vst::VstIntPtr callHost(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    void setMainsOn(bool on);
    void setSampleRate(float rate);
    void setBlockSize(vst::VstIntPtr size);
    void prepare();
    void process(float** outputs, int numFrames, bool accumulate);
    void receiveEvents(const vst::VstEvents* events);
    void takeIncomingMidi();
    void collectOutgoingMidi(const juce::MidiBuffer& midi, int offset, int numFrames, int& count);
    void sendOutgoingMidi(int count);

    vst::VstIntPtr getChunk(bool program, void** data);
    vst::VstIntPtr setChunk(bool program, const void* data, vst::VstIntPtr size);
    vst::VstIntPtr setParameterFromText(int index, const char* text);
    vst::VstIntPtr getPinProperties(bool output, int index, vst::VstPinProperties* pin);
    vst::VstIntPtr getMidiKeyName(vst::MidiKeyName* name);
    vst::VstIntPtr canDo(const char* text) const;

    vst::VstIntPtr editorGetRect(vst::ERect** rect);
    vst::VstIntPtr editorOpen(void* parentWindow);
    void editorClose();
    void editorIdle();
    bool onMessageThreadOrHandOver(const std::function<void()>& job);

    // AudioProcessorListener
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    // AudioPlayHead: the host's transport through audioMasterGetTime.
    juce::Optional<PositionInfo> getPosition() const override;

    std::unique_ptr<ModuleMessageThread::User> messageThreadUser;
    const MessageLoop messageLoop;
    vst::audioMasterCallback host;
    std::unique_ptr<BasePlugin> processor;
    Identity identity;
    vst::AEffect effect {};

    // Set by the dispatcher's thread under the processor's callback lock.
    double sampleRate = 0.0; // 0 until the host names a valid rate
    int blockSize = 0;       // 0 until the host names one
    bool mainsOn = false;
    bool prepared = false; // the processor may render
    int renderChannels = 0;
    juce::AudioBuffer<float> renderBuffer;

    // Audio thread: processReplacing renders straight into the host's channels
    // when they are distinct and the processor writes no more than them. The
    // buffer only refers to them; below this many channels it keeps their
    // pointers in place, so it never allocates.
    static constexpr int maxDirectChannels = 31;
    bool canRenderIntoHostChannels(float** outputs, int numChannels, int numFrames);
    juce::AudioBuffer<float> hostChannels;
    std::array<float*, maxDirectChannels> hostChannelPointers {};
    // The host's channels last found distinct, as hosts pass the same ones block after block.
    std::array<float*, maxDirectChannels> distinctOutputs {};
    int numDistinctOutputs = 0;
    int distinctFrames = 0;
    std::vector<vst::VstMidiEvent> outgoingEvents;
    juce::HeapBlock<char> outgoingList;

    // Filled by whichever thread the host delivers events on.
    IncomingMidiQueue incomingQueue { static_cast<size_t>(maxIncomingEvents) };

    // Events the host delivers on the thread that renders, as hosts do before
    // each block, go here instead: another thread's delivery, still under way
    // in the queue, can never hold them back to a later block. The state says
    // who holds the list (0 nobody, 1 a delivery, 2 the block); neither side
    // ever waits for the other.
    std::atomic<std::thread::id> renderingThread {};
    std::atomic<int> deliveredHereState { 0 };
    std::array<IncomingMidiQueue::Event, maxIncomingEvents> deliveredHere {};
    int numDeliveredHere = 0;

    // The audio thread's: a block's events as taken, to be sorted.
    struct TakenEvent
    {
        IncomingMidiQueue::Event event;
        int order = 0;
    };
    std::array<TakenEvent, maxIncomingEvents> takenEvents {};

    // The audio thread's alone; their room is reserved once, here.
    juce::MidiBuffer incomingMidi;
    juce::MidiBuffer blockMidi;
    int numIncomingEvents = 0;

    // The chunks handed out, one per asking thread: each stays valid until
    // that thread asks again (or, past this many threads, until it is the
    // longest unused).
    static constexpr int numKeptChunks = 16;
    struct KeptChunk
    {
        std::thread::id thread;
        juce::MemoryBlock data;
        juce::uint64 lastUse = 0;
    };
    std::mutex chunksLock;
    KeptChunk chunks[numKeptChunks];
    juce::uint64 chunkRequests = 0;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    vst::ERect editorRect {};
};
