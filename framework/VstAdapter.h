#pragma once

#include "framework/BasePlugin.h"
#include "framework/VstAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The VST 2.4 face of one plug-in instance: owns the processor and turns the
// host's dispatcher, parameter, chunk, editor and processing calls into calls
// of it; automation, gestures and the processor's MIDI go back through the
// host's callback.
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

    // Takes the processor after its start-up steps; the channel counts are
    // asked of it here, once.
    VstAdapter(vst::audioMasterCallback host, std::unique_ptr<BasePlugin> processor, const Identity& identity,
               std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceLifetime);
    ~VstAdapter() override;

    vst::AEffect* getEffect() { return &effect; }
    BasePlugin& getProcessor() { return *processor; }

    // Copies text as UTF-8, whole characters only, within maxBytes bytes, then a zero byte.
    static void copyUtf8(const juce::String& text, char* destination, size_t maxBytes);

    // The most events that one block sends to the host.
    static constexpr int maxOutgoingEvents = 4096;

private:
    static VstAdapter* from(vst::AEffect* e) { return static_cast<VstAdapter*>(e->object); }
    static vst::VstIntPtr dispatcherCallback(vst::AEffect*, vst::VstInt32, vst::VstInt32, vst::VstIntPtr, void*, float);
    static void processReplacingCallback(vst::AEffect*, float**, float**, vst::VstInt32);
    static void processCallback(vst::AEffect*, float**, float**, vst::VstInt32);
    static void setParameterCallback(vst::AEffect*, vst::VstInt32, float);
    static float getParameterCallback(vst::AEffect*, vst::VstInt32);

    vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr, float opt);
    vst::VstIntPtr callHost(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    void resume();
    void suspend();
    void process(float** outputs, int numFrames, bool accumulate);
    void receiveEvents(const vst::VstEvents* events);
    void sendMidiToHost(const juce::MidiBuffer& midi, int numFrames);

    vst::VstIntPtr getChunk(bool program, void** data);
    vst::VstIntPtr setChunk(bool program, const void* data, vst::VstIntPtr size);
    vst::VstIntPtr getPinProperties(bool output, int index, vst::VstPinProperties* pin);
    vst::VstIntPtr getMidiKeyName(vst::MidiKeyName* name);
    vst::VstIntPtr canDo(const char* text) const;

    vst::VstIntPtr editorGetRect(vst::ERect** rect);
    vst::VstIntPtr editorOpen(void* parentWindow);
    void editorClose();
    void editorIdle();

    // AudioProcessorListener
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    // AudioPlayHead: the host's transport through audioMasterGetTime.
    juce::Optional<PositionInfo> getPosition() const override;

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceLifetime;
    vst::audioMasterCallback host;
    std::unique_ptr<BasePlugin> processor;
    Identity identity;
    vst::AEffect effect {};

    double sampleRate = 44100.0;
    int blockSize = 1024;
    bool resumed = false;

    juce::MidiBuffer incomingMidi;
    juce::MidiBuffer blockMidi;
    juce::AudioBuffer<float> scratch;
    std::vector<float*> channelPointers;

    std::vector<vst::VstMidiEvent> outgoingEvents;
    juce::HeapBlock<char> outgoingList;

    juce::MemoryBlock chunk;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    vst::ERect editorRect {};
};
