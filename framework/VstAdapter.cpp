#include "framework/VstAdapter.h"

#include "framework/MidiBufferAppend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>

namespace juce
{
// JUCE's Linux message loop; JUCE's own plug-in code declares it the same way.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// Below 8000 Hz no voice of an instrument can be rendered faithfully (nor
// stably); such a rate is refused like 0, and the blocks stay silent.
bool isValidSampleRate(double rate)
{
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 10.0e6;
}

// VstEvents declares two event pointers and is allocated with room for more;
// the list is reached through its address so that no declared bound is passed.
vst::VstEvent** eventSlots(vst::VstEvents* list)
{
    return reinterpret_cast<vst::VstEvent**>(reinterpret_cast<char*>(list) + offsetof(vst::VstEvents, events));
}

const vst::VstEvent* const* eventSlots(const vst::VstEvents* list)
{
    return reinterpret_cast<const vst::VstEvent* const*>(reinterpret_cast<const char*>(list)
                                                         + offsetof(vst::VstEvents, events));
}

// What one MIDI event takes in a MidiBuffer: position, size, bytes.
constexpr int midiBufferEventBytes(int numBytes)
{
    return static_cast<int>(sizeof(juce::int32) + sizeof(juce::uint16)) + numBytes;
}
} // namespace

bool VstAdapter::onMessageThreadOrHandOver(const std::function<void()>& job)
{
    if (isMessageThread())
    {
        job();
        return true;
    }
    // Without a loop of our own nobody may be running the host's one.
    if (messageLoop != MessageLoop::ownThread)
        return false;
    return ModuleMessageThread::call(job);
}

//==============================================================================
VstAdapter::VstAdapter(vst::audioMasterCallback hostCallback, std::unique_ptr<BasePlugin> p, const Identity& id,
                       std::unique_ptr<ModuleMessageThread::User> user, MessageLoop loop)
    : messageThreadUser(std::move(user)), messageLoop(loop), host(hostCallback), processor(std::move(p)), identity(id)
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
    effect.flags =
        vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsIsSynth | vst::effFlagsProgramChunks;
    effect.initialDelay = processor->getLatencySamples();
    effect.ioRatio = 1.0f;
    effect.object = this;
    effect.uniqueID = identity.uniqueId;
    effect.version = identity.version;
    effect.processReplacing = &VstAdapter::processReplacingCallback;

    incomingMidi.ensureSize(static_cast<size_t>(midiBufferEventBytes(3) * maxIncomingEvents));
    // The block's buffer carries the host's events in and the processor's out:
    // room for both, so neither a full list nor a busy echo allocates.
    blockMidi.ensureSize(static_cast<size_t>(midiBufferEventBytes(3) * (maxIncomingEvents + maxOutgoingEvents)));
    outgoingEvents.resize(maxOutgoingEvents);
    outgoingList.calloc(sizeof(vst::VstEvents) + sizeof(vst::VstEvent*) * maxOutgoingEvents);

    // The kept editor ticks only while it is shown.
    if (auto* component = processor->getEditorComponent())
        component->setShownByHost(false);
}

VstAdapter::~VstAdapter()
{
    setMainsOn(false);
    processor->removeListener(this);
    processor->setPlayHead(nullptr);
    // The editor and the processor's components go on the thread that paints them.
    const auto teardown = [this] {
        editorClose();
        processor.reset();
    };
    if (!onMessageThreadOrHandOver(teardown))
        teardown();
    effect.object = nullptr;
}

// With the module's own thread the whole instance goes on it, so that nothing
// of it runs there while it is taken apart. The thread is let go here, off
// it: the last user waits for it to end before the host may unload the module.
void VstAdapter::close(VstAdapter* adapter)
{
    if (adapter->messageLoop != MessageLoop::ownThread)
    {
        delete adapter;
        return;
    }
    // Only our own code runs on the module's thread, so a host closing there
    // does so from inside a callback, with the instance below on the stack.
    if (ModuleMessageThread::isThisTheMessageThread())
    {
        juce::MessageManager::callAsync([adapter] { delete adapter; });
        return;
    }
    auto user = std::move(adapter->messageThreadUser);
    if (ModuleMessageThread::call([adapter] { delete adapter; }))
        return;
    // The thread did not take it in time, busy in something that waits for
    // this thread (a host callback): the instance goes once it is free.
    std::shared_ptr<ModuleMessageThread::User> laterUser(std::move(user));
    juce::MessageManager::callAsync([adapter, laterUser]() mutable {
        delete adapter;
        laterUser.reset();
    });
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
            close(adapter);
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
        case vst::effOpen: return 0;
        case vst::effGetProgram: return 0;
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
                copyUtf8(processor->getParameterText(index), text, parameterTextBytes);
            return 0;
        case vst::effGetParamName:
            if (text != nullptr)
                copyUtf8(processor->getParameterName(index), text, parameterNameBytes);
            return 0;
        case vst::effString2Parameter: return setParameterFromText(index, text);
        case vst::effSetSampleRate: setSampleRate(opt); return 0;
        case vst::effSetBlockSize: setBlockSize(value); return 0;
        case vst::effMainsChanged: setMainsOn(value != 0); return 0;
        case vst::effEditGetRect: return editorGetRect(static_cast<vst::ERect**>(ptr));
        case vst::effEditOpen: return editorOpen(ptr);
        case vst::effEditClose: onMessageThreadOrHandOver([this] { editorClose(); }); return 0;
        case vst::effEditIdle: editorIdle(); return 0;
        case vst::effGetChunk: return getChunk(index != 0, static_cast<void**>(ptr));
        case vst::effSetChunk: return setChunk(index != 0, ptr, value);
        case vst::effProcessEvents: receiveEvents(static_cast<const vst::VstEvents*>(ptr)); return 1;
        case vst::effCanBeAutomated: return processor->isParameterAutomatable(index) ? 1 : 0;
        case vst::effGetInputProperties:
            return getPinProperties(false, index, static_cast<vst::VstPinProperties*>(ptr));
        case vst::effGetOutputProperties:
            return getPinProperties(true, index, static_cast<vst::VstPinProperties*>(ptr));
        case vst::effGetPlugCategory: return vst::kPlugCategSynth;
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
        case vst::effGetVendorVersion: return identity.version;
        case vst::effCanDo: return canDo(text);
        case vst::effGetTailSize: return 0;
        case vst::effGetVstVersion: return vst::kVstVersion;
        case vst::effGetMidiKeyName: return getMidiKeyName(static_cast<vst::MidiKeyName*>(ptr));
        case vst::effSetProcessPrecision: return value == vst::kVstProcessPrecision32 ? 1 : 0;
        case vst::effGetNumMidiInputChannels:
        case vst::effGetNumMidiOutputChannels: return 16;
        default: return 0;
    }
}

vst::VstIntPtr VstAdapter::canDo(const char* text) const
{
    if (text == nullptr)
        return 0;
    static const char* const yes[] = { "receiveVstEvents",   "receiveVstMidiEvent",  "receiveVstMidiEvents",
                                       "sendVstEvents",      "sendVstMidiEvent",     "sendVstMidiEvents",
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
        juce::CharPointer_UTF8 out(bytes);
        out.write(p.getAndAdvance());
        const auto length = static_cast<size_t>(out.getAddress() - bytes);
        if (written + length > maxBytes - 1)
            break;
        std::memcpy(destination + written, bytes, length);
        written += length;
    }
    destination[written] = 0;
}

vst::VstIntPtr VstAdapter::setParameterFromText(int index, const char* text)
{
    // A null text asks whether the index takes texts at all.
    if (text == nullptr)
        return processor->isParameterAutomatable(index) ? 1 : 0;
    return processor->setParameterFromText(index, juce::String::fromUTF8(text)) ? 1 : 0;
}

//==============================================================================
// A refused rate leaves no rate at all: the blocks are silent until the host
// names a usable one, whatever rate came before.
void VstAdapter::setSampleRate(float rate)
{
    const double newRate = isValidSampleRate(rate) ? static_cast<double>(rate) : 0.0;
    {
        const juce::ScopedLock sl(processor->getCallbackLock());
        if (sampleRate == newRate)
            return;
        sampleRate = newRate;
    }
    prepare();
}

void VstAdapter::setBlockSize(vst::VstIntPtr size)
{
    if (size <= 0)
        return;
    {
        const juce::ScopedLock sl(processor->getCallbackLock());
        const int newSize = static_cast<int>(juce::jmin<vst::VstIntPtr>(size, 1 << 16));
        if (blockSize == newSize)
            return;
        blockSize = newSize;
    }
    prepare();
}

void VstAdapter::setMainsOn(bool on)
{
    {
        const juce::ScopedLock sl(processor->getCallbackLock());
        if (mainsOn == on)
            return;
        mainsOn = on;
    }
    if (on && !isValidSampleRate(sampleRate))
    {
        // A host that never named its rate may still answer when asked.
        const auto rate = static_cast<double>(callHost(vst::audioMasterGetSampleRate));
        if (isValidSampleRate(rate))
        {
            const juce::ScopedLock sl(processor->getCallbackLock());
            sampleRate = rate;
        }
    }
    prepare();
}

// (Re)prepares the processor for the current rate and block size while the
// mains are on; without a valid rate it stays unprepared and blocks are silent.
void VstAdapter::prepare()
{
    const juce::ScopedLock sl(processor->getCallbackLock());
    if (prepared)
    {
        prepared = false;
        processor->releaseResources();
    }
    if (!mainsOn || !isValidSampleRate(sampleRate))
        return;
    if (blockSize <= 0)
    {
        const auto size = callHost(vst::audioMasterGetBlockSize);
        blockSize = size > 0 ? static_cast<int>(juce::jmin<vst::VstIntPtr>(size, 1 << 16)) : 1024;
    }
    renderChannels = juce::jmax(effect.numOutputs, maxRenderChannels);
    renderBuffer.setSize(renderChannels, blockSize);
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    prepared = true;
}

void VstAdapter::receiveEvents(const vst::VstEvents* events)
{
    if (events == nullptr)
        return;
    int expected = 0;
    const bool here =
        std::this_thread::get_id() == renderingThread.load() && deliveredHereState.compare_exchange_strong(expected, 1);
    const auto* const* list = eventSlots(events);
    for (int i = 0; i < events->numEvents; ++i)
    {
        const auto* e = list[i];
        if (e == nullptr || e->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(e);
        const auto status = static_cast<juce::uint8>(midi->midiData[0]);
        if (status < 0x80 || status >= 0xf0)
            continue;
        IncomingMidiQueue::Event event;
        event.size = static_cast<std::uint8_t>(juce::MidiMessage::getMessageLengthFromFirstByte(status));
        std::memcpy(event.data, midi->midiData, event.size);
        event.samplePosition = juce::jmax(0, midi->deltaFrames);
        // What does not fit until the next block is dropped.
        if (here)
        {
            if (numDeliveredHere >= maxIncomingEvents)
                break;
            deliveredHere[static_cast<size_t>(numDeliveredHere++)] = event;
        }
        else if (!incomingQueue.push(event))
            break;
    }
    if (here)
        deliveredHereState.store(0);
}

// Audio thread: the events delivered since the last block, sorted by their
// position, in the order the host sent them where positions are equal (as
// MidiBuffer::addEvent would place them, without its search per event).
void VstAdapter::takeIncomingMidi()
{
    renderingThread.store(std::this_thread::get_id());
    int numTaken = 0;
    const auto take = [this, &numTaken](const IncomingMidiQueue::Event& e) {
        takenEvents[static_cast<size_t>(numTaken)] = { e, numTaken };
        ++numTaken;
    };
    int expected = 0;
    if (deliveredHereState.compare_exchange_strong(expected, 2))
    {
        for (int i = 0; i < numDeliveredHere && numTaken < maxIncomingEvents; ++i)
            take(deliveredHere[static_cast<size_t>(i)]);
        numDeliveredHere = 0;
        deliveredHereState.store(0);
    }
    IncomingMidiQueue::Event event;
    while (numTaken < maxIncomingEvents && incomingQueue.pop(event))
        take(event);

    std::sort(takenEvents.begin(), takenEvents.begin() + numTaken, [](const TakenEvent& a, const TakenEvent& b) {
        return a.event.samplePosition != b.event.samplePosition ? a.event.samplePosition < b.event.samplePosition
                                                                : a.order < b.order;
    });
    incomingMidi.clear();
    for (int i = 0; i < numTaken; ++i)
    {
        const auto& e = takenEvents[static_cast<size_t>(i)].event;
        midibuffer::appendInOrder(incomingMidi, e.data, e.size, e.samplePosition);
    }
    numIncomingEvents = numTaken;
}

void VstAdapter::process(float** outputs, int numFrames, bool accumulate)
{
    if (numFrames <= 0)
        return;
    const int numHostOutputs = outputs != nullptr ? effect.numOutputs : 0;

    const juce::ScopedNoDenormals noDenormals;
    takeIncomingMidi();
    const juce::ScopedLock sl(processor->getCallbackLock());

    if (!prepared || processor->isSuspended())
    {
        if (!accumulate)
            for (int c = 0; c < numHostOutputs; ++c)
                if (outputs[c] != nullptr)
                    juce::FloatVectorOperations::clear(outputs[c], numFrames);
        // Unprepared, the events have nowhere to go.
        incomingMidi.clear();
        numIncomingEvents = 0;
        return;
    }

    // The host's channels stay those announced at construction; a processor
    // that now wants more (its output type changed by a restore) writes the
    // rest into scratch channels that never reach the host.
    const int wanted = juce::jlimit(0, renderChannels, processor->getMaxNumOutputChannels());
    const int numChannels = juce::jmin(renderChannels, juce::jmax(effect.numOutputs, wanted));

    // The accumulating call adds to what the host's channels hold: it renders aside.
    const bool direct =
        !accumulate && numChannels == numHostOutputs && canRenderIntoHostChannels(outputs, numChannels, numFrames);

    int outgoingCount = 0;
    for (int start = 0; start < numFrames;)
    {
        // Blocks longer than the prepared size are rendered in pieces.
        const int n = juce::jmin(blockSize, numFrames - start);
        const bool lastPiece = start + n >= numFrames;

        blockMidi.clear();
        for (const auto meta : incomingMidi)
        {
            const int position = meta.samplePosition;
            // Events beyond the host's block go with the last piece: the
            // processor decides what to do with them. The events are sorted,
            // so each piece's are appended in order.
            if (position >= start && (position < start + n || lastPiece))
                midibuffer::appendInOrder(blockMidi, meta.data, meta.numBytes, position - start);
        }

        if (direct)
        {
            for (int c = 0; c < numChannels; ++c)
                hostChannelPointers[static_cast<size_t>(c)] = outputs[c] + start;
            hostChannels.setDataToReferTo(hostChannelPointers.data(), numChannels, n);
            hostChannels.clear();
            processor->processBlock(hostChannels, blockMidi);
        }
        else
        {
            renderBuffer.setSize(numChannels, n, false, false, true);
            renderBuffer.clear();
            processor->processBlock(renderBuffer, blockMidi);

            for (int c = 0; c < numHostOutputs; ++c)
            {
                if (outputs[c] == nullptr)
                    continue;
                if (accumulate)
                    juce::FloatVectorOperations::add(outputs[c] + start, renderBuffer.getReadPointer(c), n);
                else
                    juce::FloatVectorOperations::copy(outputs[c] + start, renderBuffer.getReadPointer(c), n);
            }
        }
        collectOutgoingMidi(blockMidi, start, n, outgoingCount);
        start += n;
    }
    incomingMidi.clear();
    numIncomingEvents = 0;
    blockMidi.clear();
    sendOutgoingMidi(outgoingCount);
}

bool VstAdapter::canRenderIntoHostChannels(float** outputs, int numChannels, int numFrames)
{
    if (numChannels <= 0 || numChannels > maxDirectChannels)
        return false;
    if (numChannels == numDistinctOutputs && numFrames <= distinctFrames
        && std::equal(outputs, outputs + numChannels, distinctOutputs.begin()))
        return true;
    numDistinctOutputs = 0;
    // Some hosts hand one scratch channel for several outputs they discard:
    // rendered in place, those outputs would add into each other.
    for (int c = 0; c < numChannels; ++c)
    {
        if (outputs[c] == nullptr)
            return false;
        for (int d = 0; d < c; ++d)
            if (outputs[c] < outputs[d] + numFrames && outputs[d] < outputs[c] + numFrames)
                return false;
    }
    std::copy(outputs, outputs + numChannels, distinctOutputs.begin());
    numDistinctOutputs = numChannels;
    distinctFrames = numFrames;
    return true;
}

void VstAdapter::collectOutgoingMidi(const juce::MidiBuffer& midi, int offset, int numFrames, int& count)
{
    for (const auto meta : midi)
    {
        if (count >= maxOutgoingEvents)
            return;
        if (meta.numBytes < 1 || meta.numBytes > 3)
            continue;
        auto& e = outgoingEvents[static_cast<size_t>(count)];
        e = {};
        e.type = vst::kVstMidiType;
        e.byteSize = sizeof(vst::VstMidiEvent);
        e.deltaFrames = offset + juce::jlimit(0, numFrames - 1, meta.samplePosition);
        std::memcpy(e.midiData, meta.data, static_cast<size_t>(meta.numBytes));
        ++count;
    }
}

void VstAdapter::sendOutgoingMidi(int count)
{
    if (count <= 0)
        return;
    auto* list = reinterpret_cast<vst::VstEvents*>(outgoingList.get());
    auto** slots = eventSlots(list);
    for (int i = 0; i < count; ++i)
        slots[i] = reinterpret_cast<vst::VstEvent*>(&outgoingEvents[static_cast<size_t>(i)]);
    list->numEvents = count;
    list->reserved = 0;
    callHost(vst::audioMasterProcessEvents, 0, 0, list);
}

//==============================================================================
vst::VstIntPtr VstAdapter::getChunk(bool program, void** data)
{
    if (data == nullptr)
        return 0;
    // Built off every lock of ours, then kept where a later request from
    // another thread does not free it while the host still reads it.
    juce::MemoryBlock built;
    if (program)
        processor->getCurrentProgramStateInformation(built);
    else
        processor->getStateInformation(built);
    if (built.getSize() == 0)
    {
        *data = nullptr;
        return 0;
    }
    const auto thread = std::this_thread::get_id();
    const std::lock_guard<std::mutex> lock(chunksLock);
    auto* kept = &chunks[0];
    for (auto& c : chunks)
    {
        if (c.thread == thread)
        {
            kept = &c;
            break;
        }
        if (c.lastUse < kept->lastUse)
            kept = &c;
    }
    kept->thread = thread;
    kept->lastUse = ++chunkRequests;
    kept->data.swapWith(built);
    *data = kept->data.getData();
    return static_cast<vst::VstIntPtr>(kept->data.getSize());
}

vst::VstIntPtr VstAdapter::setChunk(bool program, const void* data, vst::VstIntPtr size)
{
    if (data == nullptr || size <= 0 || size > std::numeric_limits<int>::max())
        return 0;
    return processor->restoreChunk(data, static_cast<int>(size), program) ? 1 : 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
vst::VstIntPtr VstAdapter::getPinProperties(bool output, int index, vst::VstPinProperties* pin)
{
    // Bounded by the counts announced to the host, which a restore never changes.
    const int count = output ? effect.numOutputs : effect.numInputs;
    if (pin == nullptr || index < 0 || index >= count)
        return 0;

    // The processor names its channels through JUCE's channel-name operations.
    const auto name = output ? processor->getOutputChannelName(index) : processor->getInputChannelName(index);
    const bool stereo =
        output ? processor->isOutputChannelStereoPair(index) : processor->isInputChannelStereoPair(index);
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
    if (name == nullptr)
        return 0;
    if (processor == nullptr)
        return 1;
    const int key = name->thisKeyNumber;
    if (key >= 0 && key <= 127)
        copyUtf8(processor->getMidiKeyName(key), name->keyName, sizeof(name->keyName));
    else
        name->keyName[0] = 0;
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
    vst::VstIntPtr result = 0;
    onMessageThreadOrHandOver([this, parentWindow, &result] {
        editorClose();
        editor.reset(processor->createEditorIfNeeded());
        if (editor == nullptr)
            return;
        editor->setVisible(true);
        editor->addToDesktop(0, parentWindow);
        // Without a reachable X display JUCE makes a peer with no window:
        // nothing is shown, and the host is told so.
        const auto* peer = editor->getPeer();
        if (peer == nullptr || peer->getNativeHandle() == nullptr)
        {
            editorClose();
            return;
        }
        if (auto* component = processor->getEditorComponent())
            component->setShownByHost(true);
        result = 1;
    });
    return result;
}

// Message thread.
void VstAdapter::editorClose()
{
    if (editor == nullptr)
        return;
    if (auto* component = processor->getEditorComponent())
        component->setShownByHost(false);
    editor->removeFromDesktop();
    // The library's processor keeps its active editor until told it goes.
    processor->editorBeingDeleted(editor.get());
    editor.reset();
}

void VstAdapter::editorIdle()
{
    // With a loop of our own the idle calls have nothing to do. Otherwise the
    // thread that made the message manager is the message thread; while the
    // host idles the editor there, it runs the pending messages.
    if (messageLoop == MessageLoop::ownThread || !isMessageThread())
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
        position.setTimeSignature(
            juce::AudioPlayHead::TimeSignature { info->timeSigNumerator, info->timeSigDenominator });
    position.setIsPlaying((info->flags & vst::kVstTransportPlaying) != 0);
    position.setIsRecording((info->flags & vst::kVstTransportRecording) != 0);
    position.setIsLooping((info->flags & vst::kVstTransportCycleActive) != 0);
    return position;
}
