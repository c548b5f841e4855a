#include "framework/VstAdapter.h"

#include <cstring>

namespace juce
{
// JUCE's Linux message loop; JUCE's own plug-in code declares it the same way.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int maxParameterNameBytes = 32;
constexpr int maxParameterTextBytes = 24;

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

VstAdapter::VstAdapter(vst::audioMasterCallback hostCallback, std::unique_ptr<BasePlugin> p, const Identity& id,
                       std::unique_ptr<juce::ScopedJuceInitialiser_GUI> lifetime)
    : juceLifetime(std::move(lifetime)), host(hostCallback), processor(std::move(p)), identity(id)
{
    const int numInputs = processor->getMaxNumInputChannels();
    const int numOutputs = processor->getMaxNumOutputChannels();
    processor->setPlayConfigDetails(numInputs, numOutputs, 0.0, 0);
    processor->setPlayHead(this);
    processor->addListener(this);

    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &VstAdapter::dispatcherCallback;
    effect.process = &VstAdapter::processCallback;
    effect.setParameter = &VstAdapter::setParameterCallback;
    effect.getParameter = &VstAdapter::getParameterCallback;
    effect.numPrograms = processor->getNumPrograms();
    effect.numParams = processor->getNumParameters();
    effect.numInputs = numInputs;
    effect.numOutputs = numOutputs;
    effect.flags = vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsIsSynth
                   | vst::effFlagsProgramChunks;
    effect.initialDelay = processor->getLatencySamples();
    effect.ioRatio = 1.0f;
    effect.object = this;
    effect.uniqueID = identity.uniqueId;
    effect.version = identity.version;
    effect.processReplacing = &VstAdapter::processReplacingCallback;

    outgoingEvents.resize(maxOutgoingEvents);
    outgoingList.calloc(sizeof(vst::VstEvents) + sizeof(vst::VstEvent*) * maxOutgoingEvents);
}

VstAdapter::~VstAdapter()
{
    editorClose();
    if (resumed)
        suspend();
    processor->removeListener(this);
    processor->setPlayHead(nullptr);
    processor.reset();
    effect.object = nullptr;
}

//==============================================================================
vst::VstIntPtr VstAdapter::dispatcherCallback(vst::AEffect* e, vst::VstInt32 opcode, vst::VstInt32 index,
                                              vst::VstIntPtr value, void* ptr, float opt)
{
    auto* adapter = e != nullptr ? from(e) : nullptr;
    if (adapter == nullptr)
        return 0;
    try
    {
        if (opcode == vst::effClose)
        {
            delete adapter;
            return 1;
        }
        return adapter->dispatch(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        return 0;
    }
}

void VstAdapter::processReplacingCallback(vst::AEffect* e, float**, float** outputs, vst::VstInt32 frames)
{
    if (auto* adapter = from(e))
        adapter->process(outputs, frames, false);
}

void VstAdapter::processCallback(vst::AEffect* e, float**, float** outputs, vst::VstInt32 frames)
{
    if (auto* adapter = from(e))
        adapter->process(outputs, frames, true);
}

void VstAdapter::setParameterCallback(vst::AEffect* e, vst::VstInt32 index, float value)
{
    if (auto* adapter = from(e))
        adapter->processor->setParameter(index, value);
}

float VstAdapter::getParameterCallback(vst::AEffect* e, vst::VstInt32 index)
{
    if (auto* adapter = from(e))
        return adapter->processor->getParameter(index);
    return 0.0f;
}

vst::VstIntPtr VstAdapter::callHost(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                    float opt)
{
    return host != nullptr ? host(&effect, opcode, index, value, ptr, opt) : 0;
}

//==============================================================================
vst::VstIntPtr VstAdapter::dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                    float opt)
{
    auto* text = static_cast<char*>(ptr);
    switch (opcode)
    {
        case vst::effOpen:
            return 0;
        case vst::effGetProgram:
            return 0;
        case vst::effGetProgramName:
        case vst::effGetProgramNameIndexed:
            if (text != nullptr)
                text[0] = 0;
            return 0;
        case vst::effGetParamLabel:
            if (text != nullptr)
                text[0] = 0;
            return 0;
        case vst::effGetParamDisplay:
            if (text != nullptr)
                copyUtf8(processor->getParameterText(index), text, maxParameterTextBytes);
            return 0;
        case vst::effGetParamName:
            if (text != nullptr)
                copyUtf8(processor->getParameterName(index), text, maxParameterNameBytes);
            return 0;
        case vst::effSetSampleRate:
            if (opt > 0.0f)
                sampleRate = opt;
            return 0;
        case vst::effSetBlockSize:
            if (value > 0)
                blockSize = static_cast<int>(juce::jmin<vst::VstIntPtr>(value, 1 << 20));
            return 0;
        case vst::effMainsChanged:
            if (value != 0)
                resume();
            else
                suspend();
            return 0;
        case vst::effEditGetRect:
            return editorGetRect(static_cast<vst::ERect**>(ptr));
        case vst::effEditOpen:
            return editorOpen(ptr);
        case vst::effEditClose:
            editorClose();
            return 0;
        case vst::effEditIdle:
            editorIdle();
            return 0;
        case vst::effGetChunk:
            return getChunk(index != 0, static_cast<void**>(ptr));
        case vst::effSetChunk:
            return setChunk(index != 0, ptr, value);
        case vst::effProcessEvents:
            receiveEvents(static_cast<const vst::VstEvents*>(ptr));
            return 1;
        case vst::effCanBeAutomated:
            return processor->isParameterAutomatable(index) ? 1 : 0;
        case vst::effGetInputProperties:
            return getPinProperties(false, index, static_cast<vst::VstPinProperties*>(ptr));
        case vst::effGetOutputProperties:
            return getPinProperties(true, index, static_cast<vst::VstPinProperties*>(ptr));
        case vst::effGetPlugCategory:
            return vst::kPlugCategSynth;
        case vst::effGetEffectName:
            if (text != nullptr)
                copyUtf8(processor->getName(), text, vst::kVstMaxEffectNameLen);
            return 1;
        case vst::effGetVendorString:
            if (text != nullptr)
                copyUtf8(identity.vendor, text, vst::kVstMaxVendorStrLen);
            return 1;
        case vst::effGetProductString:
            if (text != nullptr)
                copyUtf8(processor->getName(), text, vst::kVstMaxProductStrLen);
            return 1;
        case vst::effGetVendorVersion:
            return identity.version;
        case vst::effCanDo:
            return canDo(text);
        case vst::effGetTailSize:
            return 0;
        case vst::effGetVstVersion:
            return vst::kVstVersion;
        case vst::effGetMidiKeyName:
            return getMidiKeyName(static_cast<vst::MidiKeyName*>(ptr));
        case vst::effSetProcessPrecision:
            return value == vst::kVstProcessPrecision32 ? 1 : 0;
        case vst::effGetNumMidiInputChannels:
        case vst::effGetNumMidiOutputChannels:
            return 16;
        default:
            return 0;
    }
}

vst::VstIntPtr VstAdapter::canDo(const char* text) const
{
    if (text == nullptr)
        return 0;
    static const char* const yes[] = { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                                       "sendVstEvents",    "sendVstMidiEvent",    "sendVstMidiEvents",
                                       "receiveVstTimeInfo", "conformsToWindowRules" };
    for (auto* capability : yes)
        if (std::strcmp(text, capability) == 0)
            return 1;
    if (std::strcmp(text, "openCloseAnyThread") == 0)
        return -1;
    return 0;
}

void VstAdapter::copyUtf8(const juce::String& text, char* destination, size_t maxBytes)
{
    if (destination == nullptr || maxBytes == 0)
        return;
    size_t written = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        char bytes[8];
        auto* end = bytes;
        juce::CharPointer_UTF8 out(bytes);
        out.write(p.getAndAdvance());
        end = out.getAddress();
        const auto length = static_cast<size_t>(end - bytes);
        if (written + length > maxBytes - 1)
            break;
        std::memcpy(destination + written, bytes, length);
        written += length;
    }
    destination[written] = 0;
}

//==============================================================================
void VstAdapter::resume()
{
    const juce::ScopedLock sl(processor->getCallbackLock());
    if (resumed)
        return;
    const int numOutputs = processor->getMaxNumOutputChannels();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    scratch.setSize(juce::jmax(1, numOutputs), blockSize);
    channelPointers.assign(static_cast<size_t>(juce::jmax(1, numOutputs)), nullptr);
    incomingMidi.ensureSize(static_cast<size_t>(maxOutgoingEvents) * 16);
    blockMidi.ensureSize(static_cast<size_t>(maxOutgoingEvents) * 16);
    processor->prepareToPlay(sampleRate, blockSize);
    resumed = true;
}

void VstAdapter::suspend()
{
    const juce::ScopedLock sl(processor->getCallbackLock());
    if (!resumed)
        return;
    resumed = false;
    processor->releaseResources();
    incomingMidi.clear();
}

void VstAdapter::receiveEvents(const vst::VstEvents* events)
{
    if (events == nullptr)
        return;
    for (int i = 0; i < events->numEvents; ++i)
    {
        const auto* e = events->events[i];
        if (e == nullptr || e->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(e);
        const auto status = static_cast<juce::uint8>(midi->midiData[0]);
        const int size = juce::MidiMessage::getMessageLengthFromFirstByte(status);
        if (status < 0x80 || status >= 0xf0)
            continue;
        incomingMidi.addEvent(midi->midiData, size, juce::jmax(0, midi->deltaFrames));
    }
}

void VstAdapter::process(float** outputs, int numFrames, bool accumulate)
{
    const int numOutputs = effect.numOutputs;
    if (numFrames <= 0 || outputs == nullptr)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock sl(processor->getCallbackLock());

    if (!resumed || processor->isSuspended() || (accumulate && numFrames > scratch.getNumSamples()))
    {
        if (!accumulate)
            for (int c = 0; c < numOutputs; ++c)
                if (outputs[c] != nullptr)
                    juce::FloatVectorOperations::clear(outputs[c], numFrames);
        incomingMidi.clear();
        return;
    }

    for (int c = 0; c < numOutputs; ++c)
        channelPointers[static_cast<size_t>(c)] = accumulate ? scratch.getWritePointer(c) : outputs[c];
    juce::AudioBuffer<float> buffer(channelPointers.data(), numOutputs, numFrames);

    // The processor decides what to do with events beyond the block's end.
    blockMidi.swapWith(incomingMidi);
    incomingMidi.clear();

    processor->processBlock(buffer, blockMidi);

    if (accumulate)
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::add(outputs[c], scratch.getReadPointer(c), numFrames);

    if (!blockMidi.isEmpty())
        sendMidiToHost(blockMidi, numFrames);
}

void VstAdapter::sendMidiToHost(const juce::MidiBuffer& midi, int numFrames)
{
    auto* list = reinterpret_cast<vst::VstEvents*>(outgoingList.get());
    int count = 0;
    for (const auto meta : midi)
    {
        if (count >= maxOutgoingEvents)
            break;
        if (meta.numBytes < 1 || meta.numBytes > 3)
            continue;
        auto& e = outgoingEvents[static_cast<size_t>(count)];
        e = {};
        e.type = vst::kVstMidiType;
        e.byteSize = sizeof(vst::VstMidiEvent);
        e.deltaFrames = juce::jlimit(0, numFrames - 1, meta.samplePosition);
        std::memcpy(e.midiData, meta.data, static_cast<size_t>(meta.numBytes));
        list->events[count] = reinterpret_cast<vst::VstEvent*>(&e);
        ++count;
    }
    list->numEvents = count;
    list->reserved = 0;
    if (count > 0)
        callHost(vst::audioMasterProcessEvents, 0, 0, list);
}

//==============================================================================
vst::VstIntPtr VstAdapter::getChunk(bool program, void** data)
{
    if (data == nullptr)
        return 0;
    chunk.reset();
    if (program)
        processor->getCurrentProgramStateInformation(chunk);
    else
        processor->getStateInformation(chunk);
    *data = chunk.getData();
    return static_cast<vst::VstIntPtr>(chunk.getSize());
}

vst::VstIntPtr VstAdapter::setChunk(bool program, const void* data, vst::VstIntPtr size)
{
    if (data == nullptr || size <= 0 || size > std::numeric_limits<int>::max())
        return 0;
    if (program)
        processor->setCurrentProgramStateInformation(data, static_cast<int>(size));
    else
        processor->setStateInformation(data, static_cast<int>(size));
    return 1;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
vst::VstIntPtr VstAdapter::getPinProperties(bool output, int index, vst::VstPinProperties* pin)
{
    const int count = output ? processor->getMaxNumOutputChannels() : processor->getMaxNumInputChannels();
    if (pin == nullptr || index < 0 || index >= count)
        return 0;

    // The processor names its channels through JUCE's channel-name operations.
    const auto name = output ? processor->getOutputChannelName(index) : processor->getInputChannelName(index);
    const bool stereo = output ? processor->isOutputChannelStereoPair(index) : processor->isInputChannelStereoPair(index);
    std::memset(pin, 0, sizeof(*pin));
    copyUtf8(name, pin->label, sizeof(pin->label));
    copyUtf8(name, pin->shortLabel, sizeof(pin->shortLabel));
    pin->flags = vst::kVstPinIsActive | vst::kVstPinUseSpeaker | (stereo ? vst::kVstPinIsStereo : 0);
    pin->arrangementType = stereo ? vst::kSpeakerArrStereo : vst::kSpeakerArrMono;
    return 1;
}
#pragma GCC diagnostic pop

vst::VstIntPtr VstAdapter::getMidiKeyName(vst::MidiKeyName* name)
{
    if (name != nullptr && processor != nullptr)
        copyUtf8(processor->getMidiKeyName(name->thisKeyNumber), name->keyName, sizeof(name->keyName));
    return 1;
}

//==============================================================================
vst::VstIntPtr VstAdapter::editorGetRect(vst::ERect** rect)
{
    auto* component = processor->getEditorComponent();
    if (rect == nullptr || component == nullptr)
        return 0;
    editorRect.top = 0;
    editorRect.left = 0;
    editorRect.bottom = static_cast<vst::VstInt16>(component->getHeight());
    editorRect.right = static_cast<vst::VstInt16>(component->getWidth());
    *rect = &editorRect;
    return 1;
}

vst::VstIntPtr VstAdapter::editorOpen(void* parentWindow)
{
    if (!isMessageThread())
        return 0;
    editorClose();
    editor.reset(processor->createEditorIfNeeded());
    if (editor == nullptr)
        return 0;
    editor->setOpaque(true);
    editor->setVisible(true);
    editor->addToDesktop(0, parentWindow);
    return 1;
}

void VstAdapter::editorClose()
{
    if (editor == nullptr)
        return;
    editor->removeFromDesktop();
    editor.reset();
}

void VstAdapter::editorIdle()
{
    // The thread that made the message manager is the message thread; while
    // the host idles the editor there, it runs the pending messages.
    if (!isMessageThread())
        return;
    for (int i = 0; i < 64 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    PolledAsyncUpdater::dispatchPendingUpdates();
}

//==============================================================================
void VstAdapter::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value)
{
    callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

void VstAdapter::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.parameterInfoChanged || details.programChanged)
        callHost(vst::audioMasterUpdateDisplay);
}

void VstAdapter::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    callHost(vst::audioMasterBeginEdit, index);
}

void VstAdapter::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    callHost(vst::audioMasterEndEdit, index);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> VstAdapter::getPosition() const
{
    const auto wanted = vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstBarsValid | vst::kVstTimeSigValid;
    auto* self = const_cast<VstAdapter*>(this);
    const auto* info = reinterpret_cast<const vst::VstTimeInfo*>(self->callHost(vst::audioMasterGetTime, 0, wanted));
    if (info == nullptr)
        return {};

    PositionInfo position;
    position.setTimeInSamples(static_cast<juce::int64>(info->samplePos));
    if (info->sampleRate > 0.0)
        position.setTimeInSeconds(info->samplePos / info->sampleRate);
    if ((info->flags & vst::kVstTempoValid) != 0)
        position.setBpm(info->tempo);
    if ((info->flags & vst::kVstPpqPosValid) != 0)
        position.setPpqPosition(info->ppqPos);
    if ((info->flags & vst::kVstBarsValid) != 0)
        position.setPpqPositionOfLastBarStart(info->barStartPos);
    if ((info->flags & vst::kVstTimeSigValid) != 0)
        position.setTimeSignature(juce::AudioPlayHead::TimeSignature { info->timeSigNumerator, info->timeSigDenominator });
    position.setIsPlaying((info->flags & vst::kVstTransportPlaying) != 0);
    position.setIsRecording((info->flags & vst::kVstTransportRecording) != 0);
    position.setIsLooping((info->flags & vst::kVstTransportCycleActive) != 0);
    return position;
}
