#pragma once

#include "drummachine/DrumMachine.h"
#include "drummachine/LegacyParameterNames.h"
#include "engine/ParameterIds.h"
#include "framework/EditorComponent.h"

class TalvorenSeq;

// The product processor: the drum machine with the product's identity, its
// counts, older file extensions, trigger levels, and the factories of its
// synthesis core, sequencer and editor, and the native mode's own controls:
// basic and intro/fill-in pattern choice, variations and parts, fill-in
// period, and their lights; and the reading of older documents.
class Talvoren : public DrumMachine
{
public:
    // A preset holds the rows before the main volume; the host sees the rows
    // up to the last random threshold.
    static constexpr int numPresetParameters = paramids::mainVolume;
    static constexpr int numOtherHostParameters = paramids::bassDrumOutputNumber - numPresetParameters;

    Talvoren();
    ~Talvoren() override;

    // The editor lives above the drum machine: the GUI registers how it is
    // made. Without a factory the framework's default editor serves.
    static void setEditorFactory(EditorComponentFactory factory);
    static EditorComponentFactory getEditorFactory();

    // Ids of the native mode's events; its parameters are the parameter
    // document's last rows (paramids::lengthModeStateWithoutClear on).
    enum NativeModeId
    {
        selectVariationAEvent = 104,
        selectVariationBEvent = 105,
        selectPart1Event = 106,
        selectPart2Event = 107,
        tapIntroSetFillInAcceptEvent = 108
    };

    void initialise() override;
    EditorComponent* createEditorComponent() override;
    void parameterChanged(Parameter* p) override;
    void handleEvent(int eventId) override;
    bool isPluginStateDocument(const juce::XmlElement& element) const override;
    void readPluginState(const juce::XmlElement& element) override;
    std::unique_ptr<juce::XmlElement> createPluginState() override;
    juce::String getProductName() const override { return "Talvoren"; }
    juce::String getProductPrefix() const override { return "TV"; }
    int getNumHostParameters() const override { return numPresetParameters + numOtherHostParameters; }

    int getNumLegacyPresetExtensions() const override { return 1; }
    juce::String getLegacyPresetExtension(int) const override { return ".tpp"; }
    int getNumLegacyPresetBankExtensions() const override { return 1; }
    juce::String getLegacyPresetBankExtension(int) const override { return ".tpb"; }
    // Older documents: presets, banks and the list of the other parameters.
    void readNotPresetableParams(const juce::XmlElement& element) override;
    bool isPresetElement(const juce::XmlElement& element) const override;
    void readPreset(const juce::XmlElement& element, PresetRecord& record) override;
    bool isPresetBankElement(const juce::XmlElement& element) const override;
    void readPresetBank(const juce::XmlElement& element) override;
    int getNumLegacyMidiMapExtensions() const override { return 1; }
    juce::String getLegacyMidiMapExtension(int) const override { return ".tcc"; }

    int getNumOutputs() const override { return 12; }
    DrumMachineCore* createCore() override;
    DrumMachineSeq* createSequencer() override;
    double getBaseTriggerLevel() const override { return 48.0 / 127.0; }
    double getStepAccentLevel() const override { return 0.377; }
    double getAccentTrackLevel() const override { return 0.623; }

    void updateInternalSequencerState() override;
    void updateHostModeState() override;
    void updateWriteModeState() override;
    void updateLengthModeState() override;
    void updateStepStates() override;
    void updatePatternStates() override;

    // The controller map of an older whole-state document; any other map goes
    // to MidiControl as it stands.
    virtual void readLegacyMidiCCMap(const juce::XmlElement& element);

    // SoftwareDesignation
    juce::String getInternalName() override { return "Talvoren"; }
    juce::String getVersionString() override { return "1.5.1"; }
    juce::String getHomepageUrl() override { return "https://talvoren.example.org"; }
    juce::String getFirstReleaseYear() override { return "2007"; }
    juce::String getBuildDate() override { return "2012-02-09"; }
    juce::String getBuildNumber() override;

    //==========================================================================
    // Native mode. Fill-in modes: 0 manual, 1 to 5 every 16, 12, 8, 4, 2 passes;
    // basic variation modes: 0 A, 1 A and B alternating, 2 B.
    void setAutoFillInMode(int mode);
    void setBasicVariationMode(int mode);
    void selectIntroFillInPattern(int pattern);
    bool canSelectEditPart() const;
    void updateLengthModeClearStates();
    void updateEditStates();
    void updatePlayingStates();
    void readTVState(const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> createTVState() const;

    // Older parameter names to current ones.
    LegacyParameterNames legacyParameterNames;

private:
    // The older whole-state document: a root "TalvorenBank" that carries at
    // least one child this product reads.
    bool isOlderStateDocument(const juce::XmlElement& element) const;
    bool acceptsPatternBank(const juce::XmlElement& element, PatternType type) const;
    void readOlderPluginState(const juce::XmlElement& element);
    // The parameter an older name stands for, or null.
    Parameter* findLegacyParameter(const juce::String& olderName) const;

    TalvorenSeq& nativeSeq() const;
    bool isNativeEditMode() const;
    bool isEditingPart2() const;
    void updateStepLights();
    void toggleStartPatternType();

    JUCE_DECLARE_NON_COPYABLE(Talvoren)
};
