/*
 * Loads a VST 2 plug-in from a shared object or a given entry function, drives it block by block
 * and answers its callbacks. The order is load, open, resume, any number of processBlock calls,
 * then suspend and close; unload runs the closing steps itself. Each block sends the MIDI that has
 * fallen due, then calls the audio function, then advances the sample position, and the transport
 * position too while playing. Callbacks enter through one static function, which finds the host
 * through a registry of descriptors shared by the process, and what they report is gathered in
 * live counts that tests copy out.
 */
#include "tools/host/Host.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace host
{
namespace
{
// The host that is calling VSTPluginMain: the plug-in may call back before it
// has handed us its descriptor.
std::atomic<PluginHost*> loadingHost { nullptr };
// Callbacks with a null descriptor after loading go to the one host that holds
// a plug-in, when there is exactly one.
std::atomic<PluginHost*> lastLoadedHost { nullptr };
std::atomic<int> hostsWithPlugin { 0 };
// True on the thread inside processReplacing: what it asks is asked at the audio level.
thread_local bool processing = false;

// Which host holds which descriptor, looked up on every callback from any
// thread. Not kept in the descriptor: the plug-in's own threads may call back
// while the host still takes it over.
constexpr std::size_t maxHosts = 16;
// Slot i of this array and slot i of the next belong together; a null host marks the slot as free.
std::array<std::atomic<PluginHost*>, maxHosts> registeredHosts {};
std::array<std::atomic<vst::AEffect*>, maxHosts> registeredEffects {};

// A slot is claimed by swapping null for the host in one atomic step, so two hosts loading at the
// same time cannot take the same one.
void registerHost(PluginHost* host, vst::AEffect* effect)
{
    for (std::size_t i = 0; i < maxHosts; ++i)
    {
        PluginHost* free = nullptr;
        if (registeredHosts[i].compare_exchange_strong(free, host))
        {
            registeredEffects[i] = effect;
            return;
        }
    }
}

void unregisterHost(PluginHost* host)
{
    for (std::size_t i = 0; i < maxHosts; ++i)
        if (registeredHosts[i] == host)
        {
            // The descriptor goes before the host. In the other order a second host could claim
            // the freed slot and then have its own descriptor wiped.
            registeredEffects[i] = nullptr;
            registeredHosts[i] = nullptr;
        }
}

PluginHost* hostOf(vst::AEffect* effect)
{
    // Unused slots hold null descriptors as well, so a null one must not enter the search.
    if (effect == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < maxHosts; ++i)
        if (registeredEffects[i] == effect)
            return registeredHosts[i];
    return nullptr;
}

// The destination needs maxLength + 1 bytes, as the terminator comes on top. With maxLength 3,
// "abcdef" arrives as "abc" and a zero.
void copyText(void* destination, const std::string& text, std::size_t maxLength)
{
    auto* out = static_cast<char*>(destination);
    const auto length = std::min(text.size(), maxLength);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

// Reads a fixed-size field that the plug-in may have filled to the last byte without a terminator.
// Eight letters in a field of eight give all eight, and nothing behind the field is touched.
std::string boundedText(const char* text, std::size_t capacity)
{
    const void* end = std::memchr(text, 0, capacity);
    return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : capacity);
}

// Three answers: 1 for yes, -1 for a definite no, and 0 for a capability this host does not know.
vst::VstIntPtr hostCanDo(const std::string& capability)
{
    static const char* const yes[] = { "sendVstEvents",       "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents",
                                       "receiveVstMidiEvent", "startStopProcess", "acceptIOChanges" };
    static const char* const no[] = { "sizeWindow",        "offline",       "openFileSelector",
                                      "closeFileSelector", "shellCategory", "editFile" };
    for (const char* c : yes)
        if (capability == c)
            return 1;
    for (const char* c : no)
        if (capability == c)
            return -1;
    return 0;
}
} // namespace

// playing is taken from the member settings, not from s, which has been moved from by then. This
// relies on settings being declared before playing in the class.
PluginHost::PluginHost(HostSettings s) : settings(std::move(s)), playing(settings.playing)
{
    // A block of at least one sample keeps the channel buffers from being empty.
    settings.blockSize = std::max(1, settings.blockSize);
}

PluginHost::~PluginHost()
{
    unload();
}

const char* PluginHost::describe(LoadResult result)
{
    switch (result)
    {
        case LoadResult::ok: return "loaded";
        case LoadResult::cannotOpenLibrary: return "the shared object could not be opened";
        case LoadResult::noEntryPoint: return "the shared object exports no VSTPluginMain";
        case LoadResult::entryReturnedNull: return "VSTPluginMain returned no plug-in (null)";
        case LoadResult::entryThrew: return "VSTPluginMain let an exception out";
        case LoadResult::badMagic: return "the descriptor's magic is not 'VstP'";
    }
    return "?";
}

PluginHost::LoadResult PluginHost::load(const std::string& path)
{
    // One host holds one plug-in at a time, so loading again first closes the old one and its
    // library.
    unload();
    error.clear();

    // RTLD_NOW makes a missing symbol fail here, with a message, and not later in the middle of a
    // call. RTLD_LOCAL keeps one plug-in's symbols from being used to resolve another's.
    library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        // Fetched once and kept, because dlerror clears its message when read and a second call
        // would return null.
        const char* text = ::dlerror();
        error = text != nullptr ? text : "dlopen failed";
        return LoadResult::cannotOpenLibrary;
    }

    auto entry = reinterpret_cast<vst::PluginEntryProc>(::dlsym(library, vst::kPluginEntryName));
    if (entry == nullptr)
    {
        error = std::string(vst::kPluginEntryName) + " not found in " + path;
        unload();
        return LoadResult::noEntryPoint;
    }
    return start(entry);
}

// For an entry function already in the process. library stays null on this path, so unloading
// closes the plug-in and has nothing to unmap.
PluginHost::LoadResult PluginHost::load(vst::PluginEntryProc entry)
{
    unload();
    error.clear();
    if (entry == nullptr)
    {
        error = "no entry";
        return LoadResult::noEntryPoint;
    }
    return start(entry);
}

// Both load functions end here. The descriptor is stored only after it has passed the checks, so
// on a failure unload finds no effect to close and just releases the library.
PluginHost::LoadResult PluginHost::start(vst::PluginEntryProc entry)
{
    vst::AEffect* made = nullptr;
    loadingHost = this;
    try
    {
        made = entry(&PluginHost::hostCallback);
    }
    catch (...)
    {
        loadingHost = nullptr;
        error = "exception from VSTPluginMain";
        unload();
        return LoadResult::entryThrew;
    }

    // On failure the loading host is cleared at once. On success it stays until the descriptor is
    // registered, so that no callback falls into a gap between the two.
    if (made == nullptr || made->magic != vst::kEffectMagic)
        loadingHost = nullptr;
    if (made == nullptr)
    {
        error = "VSTPluginMain returned null";
        unload();
        return LoadResult::entryReturnedNull;
    }
    if (made->magic != vst::kEffectMagic)
    {
        char text[64];
        std::snprintf(text, sizeof text, "magic 0x%08x, expected 0x%08x", static_cast<unsigned>(made->magic),
                      static_cast<unsigned>(vst::kEffectMagic));
        error = text;
        // A descriptor that is not one cannot be closed; only the library goes.
        unload();
        return LoadResult::badMagic;
    }

    effect = made;
    // Both clocks restart with each plug-in, so positions given to scheduleMidi count from its
    // load.
    samplePosition = 0;
    transportPosition = 0;
    registerHost(this, effect);
    lastLoadedHost = this;
    ++hostsWithPlugin;
    // Until now the plug-in's callbacks came here as the loading host's.
    loadingHost = nullptr;
    return LoadResult::ok;
}

// Does nothing the second time. The channel buffers are laid out last, since the plug-in may
// settle its channel counts while it opens and is configured.
void PluginHost::open()
{
    if (effect == nullptr || opened)
        return;
    dispatch(vst::effOpen);
    opened = true;
    // The sample rate travels in the float argument, the block size below in the integer value;
    // the opcodes fix which one is read.
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings.sampleRate));
    dispatch(vst::effSetBlockSize, 0, settings.blockSize);
    dispatch(vst::effSetProcessPrecision, 0, vst::kVstProcessPrecision32);
    matchChannelCounts();
}

// Switches the plug-in on before announcing that processing starts; suspend undoes the two in
// reverse order.
void PluginHost::resume()
{
    if (effect == nullptr || resumed)
        return;
    dispatch(vst::effMainsChanged, 0, 1);
    dispatch(vst::effStartProcess);
    resumed = true;
    // Makes the first time info asked for during processing report a transport change, even if
    // playing was set long before.
    transportChanged = true;
}

void PluginHost::suspend()
{
    if (effect == nullptr || !resumed)
        return;
    dispatch(vst::effStopProcess);
    dispatch(vst::effMainsChanged, 0, 0);
    resumed = false;
}

// A running plug-in is suspended first, so effClose reaches it switched off.
void PluginHost::close()
{
    if (effect == nullptr)
        return;
    suspend();
    // effClose also deletes a plug-in that was never opened.
    dispatch(vst::effClose);
    // Forgotten only after effClose has returned, when the plug-in has freed the descriptor. Until
    // the registry entry is removed below, callbacks made while closing still find this host.
    effect = nullptr;
    opened = false;
    --hostsWithPlugin;
    unregisterHost(this);
    PluginHost* self = this;
    // Clears the entry only if it still names this host; one that loaded later keeps its place.
    lastLoadedHost.compare_exchange_strong(self, nullptr);
}

void PluginHost::unload()
{
    // The plug-in's code must still be mapped while effClose runs, so closing comes before
    // dlclose.
    close();
    if (library != nullptr)
    {
        ::dlclose(library);
        library = nullptr;
    }
}

// Without a plug-in the answer is 0, which callers take the same way as an opcode the plug-in does
// not handle.
vst::VstIntPtr PluginHost::dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                    float opt)
{
    if (effect == nullptr || effect->dispatcher == nullptr)
        return 0;
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string PluginHost::getText(vst::VstInt32 opcode, vst::VstInt32 index)
{
    // Far larger than the text limits of the format, as plug-ins are known to write past them. It
    // starts zeroed, so an unanswered opcode gives an empty string, and the last byte is forced to
    // zero in case the text filled it.
    char buffer[1024] = {};
    dispatch(opcode, index, 0, buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

float PluginHost::getParameter(int index)
{
    return effect != nullptr && effect->getParameter != nullptr ? effect->getParameter(effect, index) : 0.0f;
}

void PluginHost::setParameter(int index, float value)
{
    if (effect != nullptr && effect->setParameter != nullptr)
        effect->setParameter(effect, index, value);
}

vst::VstIntPtr PluginHost::canDo(const std::string& capability)
{
    // The dispatcher takes a writable pointer, so the plug-in gets a terminated copy and not the
    // caller's string.
    std::vector<char> text(capability.begin(), capability.end());
    text.push_back(0);
    return dispatch(vst::effCanDo, 0, 0, text.data());
}

PinInfo PluginHost::getPin(vst::VstInt32 opcode, int index)
{
    vst::VstPinProperties properties {};
    PinInfo pin;
    // A zero answer leaves the pin at its defaults, and whatever was written into the record is
    // ignored.
    pin.known = dispatch(opcode, index, 0, &properties) != 0;
    if (pin.known)
    {
        pin.label = boundedText(properties.label, sizeof properties.label);
        pin.shortLabel = boundedText(properties.shortLabel, sizeof properties.shortLabel);
        pin.flags = properties.flags;
        pin.arrangementType = properties.arrangementType;
    }
    return pin;
}

PinInfo PluginHost::getOutputPin(int index)
{
    return getPin(vst::effGetOutputProperties, index);
}

PinInfo PluginHost::getInputPin(int index)
{
    return getPin(vst::effGetInputProperties, index);
}

KeyName PluginHost::getMidiKeyName(int channel, int key)
{
    // The channel goes out unchanged as the opcode's index, whereas scheduleNote subtracts one
    // from its channel. The key travels inside the record.
    vst::MidiKeyName record {};
    record.thisKeyNumber = key;
    KeyName result;
    result.answered = dispatch(vst::effGetMidiKeyName, channel, 0, &record) != 0;
    if (result.answered)
        result.name = boundedText(record.keyName, sizeof record.keyName);
    return result;
}

void PluginHost::scheduleMidi(const MidiMessage& message)
{
    // Keeps the list sorted by position, which sendDueEvents relies on to cut it at one point.
    // upper_bound puts a message behind those of equal position, so messages for the same sample
    // go out in the order they were scheduled.
    const auto at = std::upper_bound(
        pendingMidi.begin(), pendingMidi.end(), message,
        [](const MidiMessage& a, const MidiMessage& b) { return a.samplePosition < b.samplePosition; });
    pendingMidi.insert(at, message);
}

// Channels count from 1: channel 10 gives status byte 0x99 for the note on and 0x89 for the note
// off. A note at 100 with length 50 ends at 150; a length of zero or less schedules no note off.
void PluginHost::scheduleNote(std::int64_t position, int channel, int key, int velocity, int lengthSamples)
{
    const auto status = static_cast<std::uint8_t>((channel - 1) & 0x0f);
    MidiMessage on;
    on.samplePosition = position;
    on.bytes[0] = static_cast<std::uint8_t>(0x90 | status);
    on.bytes[1] = static_cast<std::uint8_t>(key & 0x7f);
    // The lower bound is 1 because MIDI reads a note on with velocity 0 as a note off.
    on.bytes[2] = static_cast<std::uint8_t>(std::clamp(velocity, 1, 127));
    on.noteLength = std::max(0, lengthSamples);
    scheduleMidi(on);
    if (lengthSamples > 0)
    {
        MidiMessage off;
        off.samplePosition = position + lengthSamples;
        off.bytes[0] = static_cast<std::uint8_t>(0x80 | status);
        off.bytes[1] = on.bytes[1];
        scheduleMidi(off);
    }
}

void PluginHost::setPlaying(bool shouldPlay)
{
    // Setting the state it already has raises no change flag; the exchange compares and stores in
    // one step.
    if (playing.exchange(shouldPlay) != shouldPlay)
        transportChanged = true;
}

// Sizes the buffers from the counts the descriptor gives now, taking a negative count as none. The
// pointers are collected after the buffers exist and hold until the next call, which may move
// them.
void PluginHost::matchChannelCounts()
{
    if (effect == nullptr)
        return;
    const auto size = static_cast<std::size_t>(settings.blockSize);
    inputs.assign(static_cast<std::size_t>(std::max(0, effect->numInputs)), std::vector<float>(size));
    outputs.assign(static_cast<std::size_t>(std::max(0, effect->numOutputs)), std::vector<float>(size));
    inputPointers.clear();
    outputPointers.clear();
    for (auto& channel : inputs)
        inputPointers.push_back(channel.data());
    for (auto& channel : outputs)
        outputPointers.push_back(channel.data());
}

void PluginHost::sendDueEvents(int numFrames)
{
    // The end is exclusive. With samplePosition 128 and 64 frames it is 192: a message at 191 goes
    // out with delta 63, and one at 192 waits for the next block at delta 0.
    const auto blockEnd = samplePosition + numFrames;
    const auto due = std::find_if(pendingMidi.begin(), pendingMidi.end(),
                                  [blockEnd](const MidiMessage& m) { return m.samplePosition >= blockEnd; });
    const auto count = static_cast<std::size_t>(due - pendingMidi.begin());
    if (count == 0)
        return;

    // Sized in full before pointers to its elements are taken, since growing would move them. It
    // is a member so that the events outlive this call, as a plug-in may keep the pointers until
    // it processes the block.
    blockEvents.assign(count, vst::VstMidiEvent {});
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& message = pendingMidi[i];
        auto& event = blockEvents[i];
        event.type = vst::kVstMidiType;
        event.byteSize = sizeof(vst::VstMidiEvent);
        // a message whose position has passed goes out at the block's start
        event.deltaFrames =
            static_cast<vst::VstInt32>(std::max<std::int64_t>(0, message.samplePosition - samplePosition));
        event.noteLength = message.noteLength;
        // MIDI channel messages have at most three bytes; the fourth stays zero from the
        // initialisation above.
        std::memcpy(event.midiData, message.bytes, 3);
    }
    pendingMidi.erase(pendingMidi.begin(), due);

    // VstEvents declares two pointers; the list is allocated with room for all.
    const auto bytes =
        std::max(sizeof(vst::VstEvents), offsetof(vst::VstEvents, events) + count * sizeof(vst::VstEvent*));
    // The list only grows, so blocks with no more events than an earlier one allocate nothing for
    // it. Up to two events fit the declared struct, and a third needs one more pointer.
    if (bytes > eventListCapacity)
    {
        eventList = std::make_unique<unsigned char[]>(bytes);
        eventListCapacity = bytes;
    }
    // Clears the full capacity, so no pointers from an earlier, longer list remain behind the
    // current ones.
    std::memset(eventList.get(), 0, eventListCapacity);
    auto* list = reinterpret_cast<vst::VstEvents*>(eventList.get());
    list->numEvents = static_cast<vst::VstInt32>(count);
    auto** slots = reinterpret_cast<vst::VstEvent**>(eventList.get() + offsetof(vst::VstEvents, events));
    for (std::size_t i = 0; i < count; ++i)
        slots[i] = reinterpret_cast<vst::VstEvent*>(&blockEvents[i]);
    dispatch(vst::effProcessEvents, 0, 0, list);
}

void PluginHost::processBlock(int numFrames)
{
    if (effect == nullptr || numFrames <= 0)
        return;
    // The buffers hold one block and no more. Asked for 100 frames with a block size of 64, this
    // processes 64 and moves the positions by 64.
    numFrames = std::min(numFrames, settings.blockSize);
    // A plug-in may change its channel counts between blocks, and it must not be handed fewer
    // pointers than it now expects.
    if (static_cast<int>(outputs.size()) != effect->numOutputs || static_cast<int>(inputs.size()) != effect->numInputs)
        matchChannelCounts();
    for (auto& channel : inputs)
        std::fill(channel.begin(), channel.end(), 0.0f);
    // The older process function adds to the outputs instead of overwriting them, so the last
    // block's samples have to go.
    for (auto& channel : outputs)
        std::fill(channel.begin(), channel.end(), 0.0f);

    // Events must arrive before the audio call they belong to, and while samplePosition still
    // marks the start of the block.
    sendDueEvents(numFrames);

    // Set after the events are sent, so only callbacks made from inside the audio call are
    // answered as realtime.
    processing = true;
    if (effect->processReplacing != nullptr)
        effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), numFrames);
    else if (effect->process != nullptr)
    {
        usedAccumulating = true;
        effect->process(effect, inputPointers.data(), outputPointers.data(), numFrames);
    }
    processing = false;

    // This clock also runs while the transport is stopped, so scheduled MIDI is still delivered
    // then.
    samplePosition += numFrames;
    if (playing)
        transportPosition += numFrames;
}

std::vector<char> PluginHost::getChunk(bool program)
{
    void* data = nullptr;
    // The plug-in owns the memory it points to and may reuse it, so the bytes are copied out at
    // once. Index 1 asks for the current program, 0 for the whole bank.
    const auto size = dispatch(vst::effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

vst::VstIntPtr PluginHost::setChunk(const std::vector<char>& data, bool program)
{
    // The opcode takes a writable pointer, so the plug-in works on a copy that lives until the
    // call returns.
    std::vector<char> copy(data);
    return dispatch(vst::effSetChunk, program ? 1 : 0, static_cast<vst::VstIntPtr>(copy.size()),
                    copy.empty() ? nullptr : copy.data());
}

// The reference stays valid, but its contents are overwritten when the same thread asks again.
const vst::VstTimeInfo& PluginHost::updateTimeInfo()
{
    // Per thread: the plug-in may ask from its message thread while the audio thread reads its own.
    thread_local vst::VstTimeInfo timeInfo {};
    const double rate = settings.sampleRate;
    const double tempo = settings.tempo;
    auto& t = timeInfo;
    t = vst::VstTimeInfo {};
    t.samplePos = static_cast<double>(transportPosition);
    t.sampleRate = rate;
    t.nanoSeconds = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    // Seconds times quarter notes per second: sample 48000 at 48000 Hz and tempo 120 is 1 s, which
    // gives position 2.
    t.ppqPos = t.samplePos / rate * tempo / 60.0;
    t.tempo = tempo;
    // The bar's length in quarter notes: 4/4 gives 4, and 6/8 gives 6 * 4 / 8 = 3.
    const double quartersPerBar = settings.timeSigNumerator * 4.0 / settings.timeSigDenominator;
    // Rounds down to the start of the current bar: position 9.5 in 4/4 gives 8. The small addend
    // keeps a position that rounding left a hair below a bar line from falling into the bar
    // before.
    t.barStartPos = std::floor(t.ppqPos / quartersPerBar + 1e-9) * quartersPerBar;
    t.timeSigNumerator = settings.timeSigNumerator;
    t.timeSigDenominator = settings.timeSigDenominator;
    // MIDI clock: 24 per quarter note
    const double clocks = t.ppqPos * 24.0;
    // At 48000 Hz and tempo 120 a clock lasts 1000 samples.
    const double samplesPerClock = rate * 60.0 / tempo / 24.0;
    // Distance to the next clock, or 0 when exactly on one. With the figures above, sample 1500 is
    // at clock 1.5, so 500 samples remain. The subtracted 1e-9 keeps a position a hair past a
    // clock from counting as nearly a whole clock away.
    t.samplesToNextClock =
        static_cast<vst::VstInt32>(std::lround((std::ceil(clocks - 1e-9) - clocks) * samplesPerClock));
    t.flags = vst::kVstNanosValid | vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstBarsValid
              | vst::kVstTimeSigValid | vst::kVstClockValid;
    if (playing)
        t.flags |= vst::kVstTransportPlaying;
    if (transportChanged)
    {
        t.flags |= vst::kVstTransportChanged;
        // Only a request from inside the audio call uses the flag up. Another thread asking in
        // between sees the change too but does not take it from the audio thread.
        if (processing)
            transportChanged = false;
    }
    return t;
}

void PluginHost::receiveEvents(const vst::VstEvents* events)
{
    if (events == nullptr)
        return;
    // Reached by offset, because the struct declares two pointers while numEvents may be larger.
    const auto* const* list = reinterpret_cast<const vst::VstEvent* const*>(
        reinterpret_cast<const unsigned char*>(events) + offsetof(vst::VstEvents, events));
    for (vst::VstInt32 i = 0; i < events->numEvents; ++i)
    {
        const auto* event = list[i];
        if (event == nullptr)
            continue;
        if (event->type == vst::kVstMidiType)
        {
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
            ReceivedMidi received;
            received.deltaFrames = midi->deltaFrames;
            // samplePosition moves on only after the audio call, so for events sent during it this
            // is the block's start plus the offset.
            received.samplePosition = samplePosition + midi->deltaFrames;
            std::memcpy(received.bytes, midi->midiData, 4);
            const std::lock_guard<std::mutex> lock(live.lock);
            live.receivedMidi.push_back(received);
        }
        else if (event->type == vst::kVstSysExType)
            ++live.sysexReceived;
    }
}

// Copies the counters one after another, so the result is no single instant if the plug-in is
// calling meanwhile. Opcodes that never came are left out of the map.
CallbackCounts PluginHost::getCounts() const
{
    CallbackCounts counts;
    counts.automate = live.automate;
    counts.beginEdit = live.beginEdit;
    counts.endEdit = live.endEdit;
    counts.ioChanged = live.ioChanged;
    counts.updateDisplay = live.updateDisplay;
    counts.sizeWindow = live.sizeWindow;
    counts.sysexReceived = live.sysexReceived;
    for (int opcode = 0; opcode < LiveCounts::numOpcodes; ++opcode)
        if (const int n = live.byOpcode[static_cast<std::size_t>(opcode)])
            counts.byOpcode[opcode] = n;
    const std::lock_guard<std::mutex> lock(live.lock);
    for (const auto& [opcode, n] : live.otherOpcodes)
        counts.byOpcode[opcode] = n;
    counts.lastAutomatedValue = live.lastAutomatedValue;
    counts.canDoAsked = live.canDoAsked;
    return counts;
}

std::vector<ReceivedMidi> PluginHost::getReceivedMidi() const
{
    const std::lock_guard<std::mutex> lock(live.lock);
    return live.receivedMidi;
}

vst::VstIntPtr PluginHost::hostCallback(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                        vst::VstIntPtr value, void* ptr, float opt)
{
    // The descriptor decides first; the loading host and then the sole loaded host are tried only
    // when it leads nowhere. With two plug-ins loaded a null descriptor could belong to either, so
    // nobody is picked.
    PluginHost* self = hostOf(effect);
    if (self == nullptr)
        self = loadingHost;
    if (self == nullptr && hostsWithPlugin == 1)
        self = lastLoadedHost;
    // The version is answered even without a host, because plug-ins commonly ask for it first and
    // give up on 0.
    if (self == nullptr)
        return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
    return self->handleCallback(opcode, index, value, ptr, opt);
}

vst::VstIntPtr PluginHost::handleCallback(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                          float opt)
{
    // Opcodes in the usual range are counted in an array without taking the lock; the rest go to a
    // map that needs it.
    if (opcode >= 0 && opcode < LiveCounts::numOpcodes)
        ++live.byOpcode[static_cast<std::size_t>(opcode)];
    else
    {
        const std::lock_guard<std::mutex> lock(live.lock);
        ++live.otherOpcodes[opcode];
    }
    if (settings.logCallbacks)
        std::fprintf(stderr, "host callback: opcode %d index %d value %ld opt %g%s\n", opcode, index,
                     static_cast<long>(value), static_cast<double>(opt), processing ? " (in process)" : "");

    switch (opcode)
    {
        case vst::audioMasterAutomate:
        {
            ++live.automate;
            const std::lock_guard<std::mutex> lock(live.lock);
            // Keeps the latest value per parameter, while the counter above covers every call.
            live.lastAutomatedValue[index] = opt;
            return 0;
        }
        case vst::audioMasterVersion: return settings.hostVersion;
        case vst::audioMasterCurrentId:
        case vst::audioMasterIdle: return 0;
        // The pointer is returned as an integer and leads to the calling thread's own record.
        case vst::audioMasterGetTime: return reinterpret_cast<vst::VstIntPtr>(&updateTimeInfo());
        case vst::audioMasterProcessEvents: receiveEvents(static_cast<const vst::VstEvents*>(ptr)); return 1;
        case vst::audioMasterIOChanged:
            // the channel counts are read again before the next block
            ++live.ioChanged;
            return 1;
        case vst::audioMasterSizeWindow: ++live.sizeWindow; return 0; // no window
        case vst::audioMasterGetSampleRate: return static_cast<vst::VstIntPtr>(settings.sampleRate);
        case vst::audioMasterGetBlockSize: return settings.blockSize;
        case vst::audioMasterGetInputLatency:
        case vst::audioMasterGetOutputLatency: return 0;
        case vst::audioMasterGetCurrentProcessLevel:
            // processing belongs to the thread, so a message thread gets the user level even while
            // a block is running elsewhere.
            return processing ? vst::kVstProcessLevelRealtime : vst::kVstProcessLevelUser;
        case vst::audioMasterGetAutomationState: return vst::kVstAutomationUnsupported;
        case vst::audioMasterGetVendorString:
            if (ptr == nullptr)
                return 0;
            // One less than the format's limit leaves room for the terminator that copyText adds.
            copyText(ptr, settings.vendor, vst::kVstMaxVendorStrLen - 1);
            return 1;
        case vst::audioMasterGetProductString:
            if (ptr == nullptr)
                return 0;
            copyText(ptr, settings.product, vst::kVstMaxProductStrLen - 1);
            return 1;
        case vst::audioMasterGetVendorVersion: return settings.vendorVersion;
        case vst::audioMasterCanDo:
        {
            // A null pointer is logged as an empty string, which matches neither list and is
            // answered with 0.
            const std::string capability = ptr != nullptr ? static_cast<const char*>(ptr) : "";
            {
                const std::lock_guard<std::mutex> lock(live.lock);
                live.canDoAsked.push_back(capability);
            }
            return hostCanDo(capability);
        }
        case vst::audioMasterGetLanguage: return vst::kVstLangEnglish;
        case vst::audioMasterUpdateDisplay: ++live.updateDisplay; return 1;
        case vst::audioMasterBeginEdit: ++live.beginEdit; return 1;
        case vst::audioMasterEndEdit: ++live.endEdit; return 1;
        default: return 0;
    }
}
} // namespace host
