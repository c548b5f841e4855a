#pragma once

#include "framework/EditorComponent.h"
#include "framework/FloatParameter.h"
#include "framework/FrameworkIds.h"
#include "framework/MidiControl.h"
#include "framework/NameIdMap.h"
#include "framework/Parameter.h"
#include "framework/ParameterManager.h"
#include "framework/PolledAsyncUpdater.h"
#include "framework/SoftwareDesignation.h"
#include "framework/UserSettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The framework's audio processor: owns the parameters, the named events, MIDI
// learn and the kept editor component, carries automation both ways between the
// host and the parameters, and defines the start-up steps and the state and
// settings documents that derived classes extend.
class BasePlugin : public juce::AudioProcessor,
                   public PolledAsyncUpdater,
                   public Parameter::Listener,
                   public SoftwareDesignation
{
public:
    // Told on the message thread after the host restored or saved the state.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginStateRestored(BasePlugin*) {}
        virtual void pluginStateSaved(BasePlugin*) {}
    };

    static constexpr int maxHostParameters = 128;

    BasePlugin();
    ~BasePlugin() override;

    // AudioProcessor
    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override {}
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // What the host adapter asks of the processor besides the library's operations.
    virtual int getMaxNumInputChannels() const { return 0; }
    virtual int getMaxNumOutputChannels() const { return 0; }
    virtual juce::String getMidiKeyName(int key) const;

    // The host parameter road: host index i is parameter id i.
    int getNumParameters() override;
    const juce::String getParameterName(int index) override;
    float getParameter(int index) override;
    const juce::String getParameterText(int index) override;
    void setParameter(int index, float value) override;
    // The host sets host index `index` from a text; like setParameter, the
    // change is the host's and is not sent back. False, with nothing changed,
    // without a parameter there or for a text that parameter cannot read.
    bool setParameterFromText(int index, const juce::String& text);
    bool isParameterAutomatable(int index) const override;
    bool isMetaParameter(int index) const override;

    // The host sees no programs; presets are the plug-in's own.
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    // Chunks
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation(juce::MemoryBlock& destination) override;
    void setCurrentProgramStateInformation(const void* data, int sizeInBytes) override;
    // The host's chunk of the whole state or of the current program; false
    // when it was refused (not readable, or not this plug-in's document).
    // What it changes is the host's own request: no parameter change goes
    // back as automation, and the host is asked once to refresh its display.
    bool restoreChunk(const void* data, int sizeInBytes, bool program);

    // Asks the host, from the message thread, to read names and values
    // again; any thread may ask, the audio thread too. A restore asks once
    // when it is done, for everything it changed.
    void requestHostDisplayUpdate();

    // Start-up steps, run by the host entry in this order after construction.
    void prepareInstance();
    virtual void initialise();
    void buildEditor();

    virtual EditorComponent* createEditorComponent();

    // Identity
    virtual juce::String getProductName() const { return "BasePlugin"; }
    virtual juce::String getProductPrefix() const { return "XX"; }

    // Documents
    virtual bool isPluginStateDocument(const juce::XmlElement& element) const;
    virtual void readPluginState(const juce::XmlElement&) {}
    virtual std::unique_ptr<juce::XmlElement> createPluginState() { return nullptr; }
    virtual bool isProgramStateDocument(const juce::XmlElement&) const { return false; }
    virtual void readProgramState(const juce::XmlElement&) {}
    virtual std::unique_ptr<juce::XmlElement> createProgramState() { return nullptr; }
    virtual bool isUserSettingsDocument(const juce::XmlElement& element) const;
    virtual void readUserSettings(const juce::XmlElement&) {}
    virtual std::unique_ptr<juce::XmlElement> createUserSettings() { return nullptr; }

    virtual int getNumHostParameters() const { return maxHostParameters; }
    virtual juce::String getParameterTextById(int id);
    // Sets the parameter from a text as getParameterTextById shows it, or
    // from a plain number read as the parameter reads its own text; false,
    // with nothing changed, for any other text. This one reads what the
    // parameter kinds show: a list's items, note names, a switch's words
    // and, for a text parameter, any text.
    virtual bool setParameterTextById(int id, const juce::String& text);
    virtual void handleEvent(int eventId);
    virtual bool isDebugMode() const { return false; }
    virtual void afterInitialise() {}

    bool isPluginDocument(const juce::XmlElement& element, const juce::String& tag) const;
    std::unique_ptr<juce::XmlElement> createPluginDocument(const juce::String& tag) const;
    // The settings file beside the module; where the settings are read from
    // and written to is decided when they are loaded (UserSettingsFile.h).
    juce::File getUserSettingsFile() const;
    const UserSettingsFile& getUserSettingsLocation() const noexcept { return userSettingsFile; }
    void loadUserSettings();
    void saveUserSettings();
    // A path named in the settings: an absolute one as it is, a relative one
    // inside the folder of the settings file read; none for an empty path.
    juce::File resolveSettingsPath(const juce::String& path) const;
    // Message thread: while the settings file read at start-up was unreadable,
    // a changed setting sets it aside and writes a new one; the notice for the
    // user is given once, then empty text.
    juce::String takeUserSettingsNotice();

    void addStateListener(Listener* listener);
    void removeStateListener(Listener* listener);

    // Parameter::Listener
    void parameterChanged(Parameter* p) override;
    void parameterChangeGestureBegin(Parameter* p) override;
    void parameterChangeGestureEnd(Parameter* p) override;

    // SoftwareDesignation
    juce::String getSoftwareName() override { return getProductName(); }
    juce::String getInternalName() override { return {}; }
    juce::String getVersionString() override { return {}; }
    juce::String getHomepageUrl() override { return {}; }
    juce::String getFirstReleaseYear() override { return {}; }
    juce::String getPluginFilePath() override { return pluginFile.getFullPathName(); }
    juce::String getBuildDate() override { return {}; }
    juce::String getBuildNumber() override { return {}; }
    juce::String getPluginFormat() override { return "VST"; }
    juce::String getArchitecture() override { return "64bit"; }

    void handleAsyncUpdate() override;

    EditorComponent* getEditorComponent() const { return editorComponent.get(); }
    // True from the start of the base's destructor: the derived parts and
    // what they owned are gone by then, so an editor deleted now may not
    // touch what it observed there.
    bool isBeingDestroyed() const noexcept { return beingDestroyed; }

    // Held by every thread but the audio thread across a whole document
    // operation (a restore, a save, a load, an edit of stored records), so
    // each sees and leaves a consistent state. The audio thread never takes
    // it; what it reads is handed over inside, under the callback lock, in
    // sections of microseconds. Taken before the callback lock, never after.
    juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    // Message thread only, never the audio thread: the kept editor (built
    // once, deleted last by the processor), and the files found at start-up
    // and only read after it.
    std::unique_ptr<EditorComponent> editorComponent;
    juce::File settingsFolder;
    juce::File pluginFile;
    ParameterManager parameterManager;
    // Made in the constructor and kept until the destructor; MIDI learn keeps
    // its own rule for every thread (see MidiControl).
    std::unique_ptr<MidiControl> midiControl;
    std::atomic<int> midiReceived { 0 };
    NameIdMap eventsMap;

protected:
    // Fills the host parameter table: host index i is the parameter with id i.
    // Start-up only: afterwards the table is read on every thread without a lock.
    void buildHostParameterTable();

    // Parses a chunk off every lock and hands the element to apply under the
    // state lock; the readers hand what the block reads over briefly.
    bool applyChunk(const void* data, int sizeInBytes, void (BasePlugin::*apply)(const juce::XmlElement&));

    // Applies a parsed chunk under the state lock. A derived class may first
    // do its slow conversions outside the lock and then call this.
    virtual void applyChunkElement(const juce::XmlElement& element, void (BasePlugin::*apply)(const juce::XmlElement&));

private:
    Parameter* hostParameterAt(int index) const;
    int hostIndexOf(int id) const;
    bool isHostIndex(int index) const;

    std::array<Parameter*, maxHostParameters> hostParameterTable {};
    int hostParameterTableSize = 0;
    // What the host set, kept for host indices that no parameter takes.
    std::array<std::atomic<float>, maxHostParameters> hostValues {};
    std::array<std::atomic<int>, maxHostParameters> hostSettingFlags {};

    // The thread that applies a host's restore to this processor: what it
    // changes is not sent back, and it asks for the display once at the end.
    class HostRequestScope;
    bool isApplyingHostRequestOnThisThread() const noexcept;
    std::atomic<std::thread::id> hostRequestThread {};

    mutable juce::CriticalSection stateLock;
    UserSettingsFile userSettingsFile;
    std::atomic<int> hostDisplayPending { 0 };
    bool beingDestroyed = false; // message thread
    std::atomic<int> stateRestoredPending { 0 };
    std::atomic<int> stateSavedPending { 0 };
    std::vector<Listener*> stateListeners;

    JUCE_DECLARE_NON_COPYABLE(BasePlugin)
};

// The thin editor the host gets: it shows the kept editor component and,
// when the host closes it, hides the component without deleting it.
class AudioProcessorEditorWrapper : public juce::AudioProcessorEditor
{
public:
    AudioProcessorEditorWrapper(BasePlugin& processor, juce::Component* component);
    ~AudioProcessorEditorWrapper() override;

private:
    juce::Component* component;
};
