/*
 * Connects the plugin's own parameters, events, settings and saved states to JUCE's index-based
 * host interface. Host calls pass through a table from index to parameter, and changes made inside
 * the plugin travel back through parameterChanged, which keeps quiet about those the host itself
 * caused. States and settings are XML documents built and applied under the state lock, while
 * notices to listeners and the host are left as pending flags for handleAsyncUpdate. At start-up
 * initialise reads the user settings before the MIDI map, and buildEditor must have run before
 * createEditor can return a window.
 */
#include "framework/BasePlugin.h"

#include "framework/BoolParameter.h"
#include "framework/BuiltInEvents.h"
#include "framework/DocumentFiles.h"
#include "framework/EnumParameter.h"
#include "framework/ListenerWalk.h"
#include "framework/MidiNoteNames.h"
#include "framework/NoteParameter.h"
#include "framework/NumberText.h"
#include "framework/StringParameter.h"
#include "framework/XmlHelpers.h"
#include "framework/XmlReader.h"

#include <algorithm>
#include <cstdio>

namespace
{
EditorComponentFactory defaultEditorFactory = nullptr;
} // namespace

// Marks the thread that applies a restore, under the state lock, so one at a
// time. A thread id rather than thread-local storage, which a module loaded
// with dlopen may allocate on a thread's first use (the audio thread's too).
class BasePlugin::HostRequestScope
{
public:
    // The previous id is kept and put back at the end, so a scope opened inside another on the
    // same thread does not lift the outer one's mark.
    explicit HostRequestScope(BasePlugin& p)
        : processor(p), previous(p.hostRequestThread.exchange(std::this_thread::get_id()))
    {
    }
    ~HostRequestScope() { processor.hostRequestThread.store(previous); }
    HostRequestScope(const HostRequestScope&) = delete;
    HostRequestScope& operator=(const HostRequestScope&) = delete;

private:
    BasePlugin& processor;
    const std::thread::id previous;
};

bool BasePlugin::isApplyingHostRequestOnThisThread() const noexcept
{
    // Comparing ids means that only the restoring thread sees itself as such; a knob moved on
    // another thread meanwhile is still reported to the host.
    return hostRequestThread.load() == std::this_thread::get_id();
}

void setDefaultEditorFactory(EditorComponentFactory factory)
{
    defaultEditorFactory = factory;
}

EditorComponentFactory getDefaultEditorFactory()
{
    return defaultEditorFactory;
}

// One main output bus, so that the host adapter can give the play
// configuration the channel count it announces; without a bus JUCE keeps 0.
BasePlugin::BasePlugin()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    for (auto& value : hostValues)
        value.store(0.0f);
    for (auto& flag : hostSettingFlags)
        flag.store(0);

    midiControl = std::make_unique<MidiControl>(&parameterManager);
    parameterManager.loadDefinitionsFromResource("parameters.xml");
    eventsMap.loadEventsResource("events.xml");

    for (int i = 0; i < builtinevents::count; ++i)
        eventsMap.add(builtinevents::options + i, builtinevents::names[i]);
}

BasePlugin::~BasePlugin()
{
    // The timer stops before its editor is deleted, and the pending update is cancelled last, so
    // that no queued handleAsyncUpdate is left to run on a destroyed object.
    beingDestroyed = true;
    if (editorComponent != nullptr)
    {
        editorComponent->stopTimer();
        editorComponent.reset();
    }
    stateListeners.clear();
    eventsMap.clear();
    midiControl.reset();
    cancelPendingUpdate();
}

const juce::String BasePlugin::getName() const
{
    return getProductName();
}

juce::String BasePlugin::getMidiKeyName(int) const
{
    return {};
}

//==============================================================================
bool BasePlugin::isHostIndex(int index) const
{
    // The unsigned cast folds both bounds into one test: -1 becomes a huge number and fails like
    // an index past the end.
    return static_cast<unsigned>(index) < static_cast<unsigned>(getNumHostParameters());
}

Parameter* BasePlugin::hostParameterAt(int index) const
{
    // Null means either an index outside the table or a slot without a parameter. Callers that
    // must still answer the host then fall back on hostValues.
    return static_cast<unsigned>(index) < static_cast<unsigned>(hostParameterTableSize)
               ? hostParameterTable[static_cast<size_t>(index)]
               : nullptr;
}

int BasePlugin::hostIndexOf(int id) const
{
    // Host index and parameter id are the same number, because the table is filled by id. Ids
    // beyond it give -1 and stay unknown to the host.
    return static_cast<unsigned>(id) < static_cast<unsigned>(hostParameterTableSize) ? id : -1;
}

void BasePlugin::buildHostParameterTable()
{
    // Slots past the size are set to null as well, so a rebuild with fewer parameters leaves no
    // old pointer behind.
    hostParameterTableSize = juce::jmin(getNumHostParameters(), maxHostParameters);
    for (int i = 0; i < maxHostParameters; ++i)
        hostParameterTable[static_cast<size_t>(i)] =
            i < hostParameterTableSize ? parameterManager.getParameterById(i) : nullptr;
}

int BasePlugin::getNumParameters()
{
    return juce::jmin(getNumHostParameters(), maxHostParameters);
}

const juce::String BasePlugin::getParameterName(int index)
{
    if (!isHostIndex(index))
        return {};
    if (auto* p = hostParameterAt(index))
        return p->getName();
    // A slot without a parameter still needs a name; index 4 reads "Parameter 5".
    return "Parameter " + juce::String(index + 1);
}

float BasePlugin::getParameter(int index)
{
    if (!isHostIndex(index))
        return 0.0f;
    if (auto* p = hostParameterAt(index))
        return p->getNormalisedValue();
    // Without a parameter behind the slot, the host gets back the value it last set, or the 0
    // stored by the constructor.
    return hostValues[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

const juce::String BasePlugin::getParameterText(int index)
{
    if (!isHostIndex(index))
        return {};
    if (auto* p = hostParameterAt(index))
        return getParameterTextById(p->getId());
    // Shown to the user, so in the user's own locale.
    const float value = hostValues[static_cast<size_t>(index)].load(std::memory_order_relaxed);
    // The longest finite float takes a sign, 39 digits, the point and 9 decimals, 50 characters in
    // all, so 64 hold it with its terminator.
    char text[64];
    std::snprintf(text, sizeof(text), "%.9f", static_cast<double>(value));
    return juce::String(text);
}

void BasePlugin::setParameter(int index, float value)
{
    if (!isHostIndex(index))
        return;
    // Stored before the lookup, so that a slot without a parameter also reads back what the host
    // wrote.
    hostValues[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
    auto* p = hostParameterAt(index);
    if (p == nullptr)
        return;
    // While this flag is 1, parameterChanged does not send the change back to the host. It covers
    // this index only: if the new value moves another parameter too, that change is still
    // reported.
    auto& flag = hostSettingFlags[static_cast<size_t>(index)];
    flag.exchange(1);
    p->setNormalisedValue(value, true);
    flag.exchange(0);
}

bool BasePlugin::setParameterFromText(int index, const juce::String& text)
{
    if (!isHostIndex(index))
        return false;
    auto* p = hostParameterAt(index);
    if (p == nullptr)
        return false;
    auto& flag = hostSettingFlags[static_cast<size_t>(index)];
    flag.exchange(1);
    const bool read = setParameterTextById(p->getId(), text);
    flag.exchange(0);
    // The text carries no normalised value, so the parameter is asked for it after the conversion.
    // Refused text leaves the stored value as it was.
    if (read)
        hostValues[static_cast<size_t>(index)].store(p->getNormalisedValue(), std::memory_order_relaxed);
    return read;
}

bool BasePlugin::isParameterAutomatable(int index) const
{
    return isHostIndex(index);
}

bool BasePlugin::isMetaParameter(int) const
{
    return false;
}

juce::String BasePlugin::getParameterTextById(int id)
{
    return parameterManager.getTextOf(id);
}

bool BasePlugin::setParameterTextById(int id, const juce::String& text)
{
    auto* p = parameterManager.getParameterById(id);
    if (p == nullptr)
        return false;
    // Text parameters come first and take the string untrimmed, so spaces at its ends survive and
    // no text is refused.
    if (auto* textParameter = dynamic_cast<StringParameter*>(p))
    {
        textParameter->setText(text, true);
        return true;
    }
    const auto trimmed = text.trim();
    if (auto* list = dynamic_cast<EnumParameter*>(p))
    {
        // The exact text is tried before the trimmed one, so an item whose own name begins or ends
        // with a space can still be found. With items "Saw" and "Square", " Square " fails the
        // first search and sets 1 by the second.
        int item = list->getItems().indexOf(text);
        if (item < 0)
            item = list->getItems().indexOf(trimmed);
        if (item >= 0)
        {
            list->setIntValue(item, true);
            return true;
        }
    }
    else if (auto* note = dynamic_cast<NoteParameter*>(p))
    {
        // A negative number means that the text is no note name; it then goes on to the plain
        // number test below.
        const int number = noteNameToNumber(trimmed);
        if (number >= 0)
        {
            note->setIntValue(number, true);
            return true;
        }
    }
    else if (auto* toggle = dynamic_cast<BoolParameter*>(p))
    {
        // Lower case makes the keywords match however they are typed. A negative result is no
        // keyword, 1 switches on, and other results switch off.
        const int keyword = BoolParameter::readKeyword(trimmed.toLowerCase());
        if (keyword >= 0)
        {
            toggle->setBoolValue(keyword == 1, true);
            return true;
        }
    }
    // Lists, notes and switches also end up here when their own reading fails, so "1" can set a
    // list that has no item of that name. Anything else is refused before it touches the
    // parameter.
    if (!numbertext::isNumber(trimmed))
        return false;
    p->setText(trimmed, true);
    return true;
}

void BasePlugin::handleEvent(int) {}

void BasePlugin::parameterChanged(Parameter* p)
{
    const int index = hostIndexOf(p->getId());
    if (index < 0)
        return;
    const float value = p->getNormalisedValue();
    // Two kinds of change are held back: one the host is making to this very index, and one made
    // by a restore on this thread. The host knows of the first, and a successful restore ends with
    // a single display update instead.
    if (hostSettingFlags[static_cast<size_t>(index)].load() == 0 && !isApplyingHostRequestOnThisThread())
        sendParamChangeMessageToListeners(index, value);
}

// JUCE marks its index-based gesture calls deprecated, but with parameters of
// our own they are the road by which gestures reach the host adapter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void BasePlugin::parameterChangeGestureBegin(Parameter* p)
{
    // Parameters without a host index have no gesture to announce, so they are passed over.
    const int index = hostIndexOf(p->getId());
    if (index >= 0)
        beginParameterChangeGesture(index);
}

void BasePlugin::parameterChangeGestureEnd(Parameter* p)
{
    const int index = hostIndexOf(p->getId());
    if (index >= 0)
        endParameterChangeGesture(index);
}
#pragma GCC diagnostic pop

//==============================================================================
void BasePlugin::prepareInstance()
{
    pluginFile = juce::File::getSpecialLocation(juce::File::currentApplicationFile);
    // The settings are looked for beside the plugin's own file; getUserSettingsFile and
    // loadUserSettings both start from this folder.
    settingsFolder = pluginFile.getParentDirectory();
    midiControl->setApplicationName(getProductName());

    if (isDebugMode())
    {
        for (int i = 0; i < frameworkids::numDebugControls; ++i)
        {
            auto* p = new FloatParameter(frameworkids::firstDebugParameterId + i, "Debug Parameter " + juce::String(i),
                                         0.0f, 1.0f, 0.0f);
            if (parameterManager.addParameter(p))
                p->addListener(this);
            eventsMap.add(frameworkids::firstDebugEventId + i, "Debug Event " + juce::String(i));
        }
    }
}

void BasePlugin::initialise()
{
    // Listening starts before the settings are read, so changes made by reading them already reach
    // parameterChanged.
    parameterManager.addListenerToAll(this);
    loadUserSettings();
    // Asked only after the user settings are in, so the map loaded is the one in force at that
    // point. The afterInitialise hook then finds both in place.
    if (midiControl->isUsingMapFile())
        midiControl->loadMapFile(midiControl->getMapFilePath());
    afterInitialise();
}

EditorComponent* BasePlugin::createEditorComponent()
{
    // Without a registered factory the plugin has no editor; buildEditor and createEditor both
    // accept the null.
    if (auto factory = getDefaultEditorFactory())
        return factory(*this);
    return nullptr;
}

void BasePlugin::buildEditor()
{
    if (editorComponent != nullptr)
        return; // made once, kept for the processor's life
    editorComponent.reset(createEditorComponent());
    if (editorComponent != nullptr)
    {
        editorComponent->buildGenericEditor();
        if (isDebugMode())
            editorComponent->createDebugPanel();
        // Sent after the generic editor and debug panel are built, so that their components
        // receive it too. The timer starts last, on a finished editor.
        editorComponent->sendLookAndFeelChange();
        editorComponent->startTimer(EditorComponent::timerIntervalMs);
    }
    // Runs even when no editor could be made.
    parameterManager.refreshAll();
}

juce::AudioProcessorEditor* BasePlugin::createEditor()
{
    if (editorComponent == nullptr)
        return nullptr;
    // The host owns and deletes this wrapper, a new one for each window, while the component
    // inside stays with the processor.
    return new AudioProcessorEditorWrapper(*this, editorComponent.get());
}

//==============================================================================
bool BasePlugin::isPluginDocument(const juce::XmlElement& element, const juce::String& tag) const
{
    if (!xml::tagIs(element, tag))
        return false;
    // The tag alone would let in another plugin's document, so the name must match as well, in
    // upper or lower case.
    return xml::getAttribute(element, "application").equalsIgnoreCase(getName());
}

std::unique_ptr<juce::XmlElement> BasePlugin::createPluginDocument(const juce::String& tag) const
{
    auto element = std::make_unique<juce::XmlElement>(tag);
    element->setAttribute("application", getName());
    return element;
}

bool BasePlugin::isPluginStateDocument(const juce::XmlElement& element) const
{
    return isPluginDocument(element, "PluginState");
}

bool BasePlugin::isUserSettingsDocument(const juce::XmlElement& element) const
{
    return isPluginDocument(element, "UserSettings");
}

juce::File BasePlugin::getUserSettingsFile() const
{
    if (settingsFolder == juce::File())
        return {};
    return settingsFolder.getChildFile(getProductName() + ".ini");
}

void BasePlugin::loadUserSettings()
{
    const auto isOurs = [this](const juce::XmlElement& e) { return isUserSettingsDocument(e); };
    const auto userFolder =
        settingsFolder != juce::File() ? UserSettingsFile::findUserFolder(getProductName()) : juce::File();
    auto root = userSettingsFile.locateAndRead(settingsFolder, userFolder, getProductName() + ".ini", isOurs);
    const auto status = userSettingsFile.getStatus();
    // Nothing was read in these cases, so no baseline is kept and the instance's own values stay
    // as they are.
    if (status == UserSettingsFile::Status::none || status == UserSettingsFile::Status::foreign)
        return;
    // What the instance holds right after reading is what it later compares
    // with, so that only the settings it changed are written back.
    const juce::ScopedLock sl(getStateLock());
    // The root can be null here, as when the file was unreadable. The baseline is then made from
    // the values already held, which lets takeUserSettingsNotice tell a later change from none.
    if (root != nullptr)
        readUserSettings(*root);
    userSettingsFile.keepBaseline(createUserSettings());
}

void BasePlugin::saveUserSettings()
{
    // An instance whose start-up never read the settings has nothing of the
    // user's to write back (UserSettingsFile then writes nothing).
    std::unique_ptr<juce::XmlElement> settings;
    {
        // The lock covers only the snapshot. Writing happens after it is released, so a slow disk
        // does not hold up others waiting for the state.
        const juce::ScopedLock sl(getStateLock());
        settings = createUserSettings();
    }
    if (settings != nullptr)
        userSettingsFile.write(*settings, [this](const juce::XmlElement& e) { return isUserSettingsDocument(e); });
}

juce::File BasePlugin::resolveSettingsPath(const juce::String& path) const
{
    if (path.isEmpty())
        return {};
    if (juce::File::isAbsolutePath(path))
        return juce::File(path);
    // A relative path counts from the folder of the settings file in use: "maps/a.xml" lies in the
    // maps folder beside it. Without such a file there is nothing to count from, and the result is
    // an empty File.
    const auto& file = userSettingsFile.getFile();
    return file != juce::File() ? file.getParentDirectory().getChildFile(path) : juce::File();
}

juce::String BasePlugin::takeUserSettingsNotice()
{
    // Only while an unreadable file waits for a change: the few settings are
    // then compared at every call (the editor's timer).
    if (userSettingsFile.getStatus() != UserSettingsFile::Status::unreadable)
        return {};
    std::unique_ptr<juce::XmlElement> settings;
    {
        const juce::ScopedLock sl(getStateLock());
        settings = createUserSettings();
    }
    // The order matters: the file is written only if a setting differs from the baseline, and the
    // notice appears only if that write succeeded and the old file was set aside.
    if (settings == nullptr || !userSettingsFile.hasChanges(*settings)
        || !userSettingsFile.write(*settings, [this](const juce::XmlElement& e) { return isUserSettingsDocument(e); })
        || !userSettingsFile.wasSetAside())
        return {};
    return "The settings file could not be read: it was kept as " + userSettingsFile.getSetAsideFile().getFileName()
           + " and a new one written.";
}

void BasePlugin::getStateInformation(juce::MemoryBlock& destination)
{
    std::unique_ptr<juce::XmlElement> state;
    {
        const juce::ScopedLock sl(getStateLock());
        state = createPluginState();
    }
    if (state != nullptr)
        copyXmlToBinary(*state, destination);
    // The flag is set before the update is triggered, so handleAsyncUpdate finds it however soon
    // it runs. Listeners are thus told later, outside the host's call.
    stateSavedPending.exchange(1);
    triggerAsyncUpdate();
}

void BasePlugin::setStateInformation(const void* data, int sizeInBytes)
{
    restoreChunk(data, sizeInBytes, false);
}

bool BasePlugin::restoreChunk(const void* data, int sizeInBytes, bool program)
{
    const bool restored =
        applyChunk(data, sizeInBytes, program ? &BasePlugin::readProgramState : &BasePlugin::readPluginState);
    // The restore's scope has ended by now, so this request is not swallowed by the check in
    // requestHostDisplayUpdate, as one made during the restore would be.
    if (restored)
        requestHostDisplayUpdate();
    // State listeners hear of full states only; a program change gives them no notice.
    if (!program)
    {
        stateRestoredPending.exchange(1);
        triggerAsyncUpdate();
    }
    return restored;
}

void BasePlugin::requestHostDisplayUpdate()
{
    // A restore under way asks once at its end.
    if (isApplyingHostRequestOnThisThread())
        return;
    hostDisplayPending.exchange(1);
    triggerAsyncUpdate();
}

void BasePlugin::getCurrentProgramStateInformation(juce::MemoryBlock& destination)
{
    std::unique_ptr<juce::XmlElement> state;
    {
        const juce::ScopedLock sl(getStateLock());
        state = createProgramState();
    }
    if (state != nullptr)
        copyXmlToBinary(*state, destination);
}

void BasePlugin::setCurrentProgramStateInformation(const void* data, int sizeInBytes)
{
    restoreChunk(data, sizeInBytes, true);
}

bool BasePlugin::applyChunk(const void* data, int sizeInBytes, void (BasePlugin::*apply)(const juce::XmlElement&))
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;
    auto element = xmlreader::parseChunk(data, static_cast<size_t>(sizeInBytes));
    if (element == nullptr)
        return false;
    // The reader passed in also tells which kind of document to expect, so a program chunk is not
    // applied as a full state or the other way round.
    const bool accepted =
        apply == &BasePlugin::readProgramState ? isProgramStateDocument(*element) : isPluginStateDocument(*element);
    if (accepted)
        applyChunkElement(*element, apply);
    return accepted;
}

void BasePlugin::applyChunkElement(const juce::XmlElement& element, void (BasePlugin::*apply)(const juce::XmlElement&))
{
    // The lock must come before the scope. Destruction runs backwards, so the thread mark is put
    // back while the lock is still held; in the other order two restores could overwrite each
    // other's mark.
    const juce::ScopedLock sl(getStateLock());
    const HostRequestScope scope(*this);
    (this->*apply)(element);
}

//==============================================================================
void BasePlugin::addStateListener(Listener* listener)
{
    // Null and repeated listeners are ignored, so each is called once per notice and one removal
    // is enough.
    if (listener != nullptr
        && std::find(stateListeners.begin(), stateListeners.end(), listener) == stateListeners.end())
        stateListeners.push_back(listener);
}

void BasePlugin::removeStateListener(Listener* listener)
{
    auto it = std::find(stateListeners.begin(), stateListeners.end(), listener);
    if (it != stateListeners.end())
        stateListeners.erase(it);
}

void BasePlugin::handleAsyncUpdate()
{
    // The exchange takes the request and clears it in one step. Three saves before this runs give
    // one notice, while a request arriving during the calls sets the flag again for the next
    // update.
    if (hostDisplayPending.exchange(0) == 1)
        updateHostDisplay();
    if (stateRestoredPending.exchange(0) == 1)
        walkLastToFirst(stateListeners, [this](Listener* l) { l->pluginStateRestored(this); });
    if (stateSavedPending.exchange(0) == 1)
        walkLastToFirst(stateListeners, [this](Listener* l) { l->pluginStateSaved(this); });
}

//==============================================================================
AudioProcessorEditorWrapper::AudioProcessorEditorWrapper(BasePlugin& processor, juce::Component* c)
    : juce::AudioProcessorEditor(processor), component(c)
{
    if (component != nullptr)
    {
        component->setVisible(true);
        addAndMakeVisible(component, 0);
        component->toFront(false);
        // The window takes its size from the component, which must therefore have been laid out
        // already.
        setSize(component->getWidth(), component->getHeight());
    }
}

AudioProcessorEditorWrapper::~AudioProcessorEditorWrapper()
{
    // The component is hidden and detached but not deleted, since the processor keeps it for the
    // next window.
    if (component != nullptr)
    {
        component->setVisible(false);
        removeChildComponent(component);
    }
}
