#pragma once

#include "framework/BasePlugin.h"
#include "framework/PresetBank.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// The presets layer: a bank of 128 presets of the sound parameters (ids 0 to
// numPresetParameters - 1) in ordered groups, one current preset mirrored by
// the parameters "Current Preset Number" and "Current Preset Name", the
// preset and bank documents and files, and this layer's parts of the host
// chunks and the user settings file.
//
// Threads: the editor calls in on the message thread, program changes select
// presets on the audio thread, chunks arrive on the host's thread. Each access
// to the preset or group list takes that list's lock, and names are handed out
// as copies. Operations of several steps that change the bank or the current
// preset run under the processor's state lock, which the audio thread never
// takes; the records themselves change only in short sections under the
// bank's records lock, which a program change in the block takes as well, so
// a block never sees half a move or half a bank. Documents are parsed before
// any lock is taken.
class BasePluginOldStyle : public BasePlugin
{
public:
    static constexpr int numPresets = 128;

    // Which bank start-up loads.
    enum DefaultPresetsMode
    {
        factoryPresets = 0,
        clearPresets = 1,
        userDefinedPresets = 2
    };

    BasePluginOldStyle(int numPresetParameters, int numOtherHostParameters);
    ~BasePluginOldStyle() override;

    //==========================================================================
    // Overrides of the processor base
    void initialise() override;
    void readPluginState(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createPluginState() override;
    bool isProgramStateDocument(const juce::XmlElement& element) const override { return isPresetElement(element); }
    void readProgramState(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createProgramState() override;
    void readUserSettings(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createUserSettings() override;
    void handleEvent(int eventId) override;
    void parameterChanged(Parameter* p) override;
    juce::String getPluginFormat() override { return "VST"; }

    //==========================================================================
    // Operations this layer adds, in this order.
    virtual void readResourcesSettings(const juce::XmlElement& element);
    virtual std::unique_ptr<juce::XmlElement> createResourcesSettings();
    virtual bool hasPresetStoringSetting() const { return true; }
    virtual bool hasPresetChangingSetting() const { return true; }
    virtual int getNumLegacyPresetExtensions() const { return 0; }
    virtual juce::String getLegacyPresetExtension(int) const { return {}; }
    virtual int getNumLegacyPresetBankExtensions() const { return 0; }
    virtual juce::String getLegacyPresetBankExtension(int) const { return {}; }
    virtual bool isNotPresetableParamsElement(const juce::XmlElement& element) const;
    virtual void readNotPresetableParams(const juce::XmlElement& element);
    virtual std::unique_ptr<juce::XmlElement> createNotPresetableParams();
    virtual bool isPresetElement(const juce::XmlElement& element) const;
    // Reads into the bank's record at the index; nothing for a rejected element.
    virtual void readPresetAt(const juce::XmlElement& element, int index);
    // Reads into a record that only the calling thread uses.
    virtual void readPreset(const juce::XmlElement& element, PresetRecord& record);
    virtual std::unique_ptr<juce::XmlElement> createPresetXmlAt(int index);
    virtual std::unique_ptr<juce::XmlElement> createPresetXml(const PresetRecord& record);
    virtual bool isPresetGroupElement(const juce::XmlElement& element) const;
    virtual bool isPresetBankElement(const juce::XmlElement& element) const;
    // Replaces the whole bank; nothing for a rejected element.
    // A bank of more groups than the bank may hold is refused whole.
    virtual void readPresetBank(const juce::XmlElement& element);
    bool presetBankFits(const juce::XmlElement& element) const;
    // The bank that reading the presets state leaves: its last one that fits.
    const juce::XmlElement* findBankInEffect(const juce::XmlElement& presetsState) const;
    virtual std::unique_ptr<juce::XmlElement> createPresetBankXml();
    virtual int getNumLegacyMidiMapExtensions() const { return 0; }
    virtual juce::String getLegacyMidiMapExtension(int) const { return {}; }

    //==========================================================================
    // Selection
    void setCurrentPresetIndex(int index, bool notify);
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex.load(); }
    void selectNextPreset();
    void selectPreviousPreset();
    void selectPreset(int index);
    void applyPreset();
    // Writes the current preset's number and name into their parameters.
    void publishCurrentPreset(bool notify);

    // Names and records. A record handed out stays valid for the processor's
    // life; read its name through getPresetName.
    juce::String getPresetName(int index) const;
    void setPresetName(int index, const juce::String& name);
    PresetRecord* getPreset(int index) const;
    // A copy of the record taken under the lock; false when out of range.
    bool copyPreset(int index, PresetRecord& destination) const;
    juce::String getBankName() const;

    // Groups
    int getNumGroups() const;
    juce::String getGroupName(int group) const;
    void setGroupName(int group, const juce::String& name);
    int getGroupSize(int group) const;
    int getGroupStart(int group) const;
    int getGroupEnd(int group) const;
    int getGroupOfPreset(int index) const;
    int getPresetIndex(int group, int indexInGroup) const;
    juce::String getPresetNameInGroup(int group, int indexInGroup) const;
    void insertGroup(int position);

    // Reordering; indexes that do not fit the groups change nothing.
    void movePreset(int fromIndex, int toIndex, int fromGroup, int toGroup);
    void movePresetsToGroup(int toGroup, int fromGroup, juce::SparseSet<int> selection);
    void moveGroup(int from, int to);

    // Copy, paste, storing
    void copyCurrentPreset();
    void pasteCopiedPreset();
    void storePreset(int index);
    void captureParameters(PresetRecord& record) const;
    void clearPresetBank();

    //==========================================================================
    // Files and resources
    juce::String getPresetFileExtension() const;
    juce::String getPresetFileWildcard() const;
    juce::String getPresetFileWildcards() const;
    juce::String getPresetBankFileExtension() const;
    juce::String getPresetBankFileWildcard() const;
    juce::String getPresetBankFileWildcards() const;

    // The loaders answer whether the document was accepted and read; the
    // savers whether the file was written (a failed save leaves the old file).
    bool loadPresetFile(const juce::File& file, int index);
    bool savePresetFile(const juce::File& file, int index);
    bool loadPresetBankFile(const juce::File& file);
    bool savePresetBankFile(const juce::File& file);
    bool loadDefaultPresetResource(const juce::String& name);
    bool loadPresetBankResource(const juce::String& name);

    //==========================================================================
    // State and settings elements
    bool isParametersStateElement(const juce::XmlElement& element) const;
    std::unique_ptr<juce::XmlElement> createParametersState();
    void readParametersState(const juce::XmlElement& element);
    bool isPresetsStateElement(const juce::XmlElement& element) const;
    std::unique_ptr<juce::XmlElement> createPresetsState();
    void readPresetsState(const juce::XmlElement& element);
    bool isPluginDirectoriesElement(const juce::XmlElement& element) const;
    std::unique_ptr<juce::XmlElement> createPluginDirectories();
    void readPluginDirectories(const juce::XmlElement& element);
    bool isResourcesSettingsElement(const juce::XmlElement& element) const;
    bool isPresetsResourceElement(const juce::XmlElement& element) const;
    std::unique_ptr<juce::XmlElement> createPresetsResource();
    void readPresetsResource(const juce::XmlElement& element);
    bool isMidiCCMapResourceElement(const juce::XmlElement& element) const;
    std::unique_ptr<juce::XmlElement> createMidiCCMapResource();
    void readMidiCCMapResource(const juce::XmlElement& element);
    bool isPresetSettingsElement(const juce::XmlElement& element) const;
    std::unique_ptr<juce::XmlElement> createPresetSettings();
    void readPresetSettings(const juce::XmlElement& element);

    void setRecentlyUsedDirectory(const juce::File& folder);
    void setUserDefinedPresetsFile(const juce::File& file);
    juce::String getMidiMapFileExtension() const;
    juce::String getMidiMapFileWildcards() const;

    int getNumPresetParameters() const noexcept { return numPresetParameters; }

    // The bank: records, groups and the reordering arithmetic, each list
    // under its own lock. The preset browser removes empty groups through it.
    PresetBank& getPresetBank() noexcept { return bank; }

    // None of these is for the audio thread. The default preset is set up at
    // start-up and then only read, by whichever thread builds a bank; the
    // clipboard preset is the front panel's, message thread only, published
    // by clipboardValid.
    PresetRecord defaultPreset;
    PresetRecord clipboardPreset;
    std::atomic<bool> clipboardValid { false };
    std::atomic<int> presetStoringOnDemand { 1 };
    std::atomic<int> silentPresetChange { 0 };

    // Settings: message thread only (the options pages and the settings
    // document); the audio thread never reads them.
    int defaultPresetsMode = factoryPresets;
    juce::File userDefinedPresetsFile;
    juce::File recentlyUsedDirectory;

protected:
    // Converts the banks of a restored state before any lock is taken.
    void applyChunkElement(const juce::XmlElement& element,
                           void (BasePlugin::*apply)(const juce::XmlElement&)) override;

private:
    // A bank read from a document, not yet in place.
    struct StagedBank
    {
        juce::String name;
        std::vector<PresetRecord> presets;
        std::vector<PresetGroupRecord> groups;
    };

    // Converts a bank element into a bank outside any lock; put in place in
    // one short section under the bank's records lock.
    std::unique_ptr<StagedBank> stagePresetBank(const juce::XmlElement& element);
    void commitPresetBank(StagedBank& staged);

    // Renames under the presets' lock alone; the current-preset-name
    // listener's road, which runs while that parameter is locked for writing.
    void renamePreset(int index, const juce::String& name);
    bool isPresetIndex(int index) const noexcept { return index >= 0 && index < numPresets; }
    PresetBank::Current currentPreset() noexcept { return { currentPresetIndex, currentPresetGeneration }; }

    const int numPresetParameters;
    const int numOtherHostParameters;
    PresetBank bank;

    // Banks of the state being restored, converted ahead and found by their element.
    std::vector<std::pair<const juce::XmlElement*, std::unique_ptr<StagedBank>>> preparedBanks;
    juce::CriticalSection preparedBanksLock;

    // The current preset: read anywhere, changed only under the bank's
    // records lock (a program change on the audio thread takes it too).
    std::atomic<int> currentPresetIndex { 0 };
    // Counts changes to the current index and to the records' names, made
    // under the bank's records lock, so a publisher can tell its write went
    // stale.
    std::atomic<unsigned> currentPresetGeneration { 0 };

    JUCE_DECLARE_NON_COPYABLE(BasePluginOldStyle)
};
