#pragma once

#include "drummachine/DrumMachine.h"
#include "framework/EditorComponent.h"

// The product processor: the drum machine with the product's identity, its
// counts, older file extensions, trigger levels, and the factories of its
// synthesis core, sequencer and editor.
class Talvoren : public DrumMachine
{
public:
    static constexpr int numPresetParameters = 58;
    static constexpr int numOtherHostParameters = 53;

    Talvoren();
    ~Talvoren() override;

    // The editor lives above the drum machine: the GUI registers how it is
    // made. Without a factory the framework's default editor serves.
    static void setEditorFactory(EditorComponentFactory factory);
    static EditorComponentFactory getEditorFactory();

    void initialise() override;
    EditorComponent* createEditorComponent() override;
    juce::String getProductName() const override { return "Talvoren"; }
    juce::String getProductPrefix() const override { return "TV"; }
    int getNumHostParameters() const override { return numPresetParameters + numOtherHostParameters; }

    int getNumLegacyPresetExtensions() const override { return 1; }
    juce::String getLegacyPresetExtension(int) const override { return ".tpp"; }
    int getNumLegacyPresetBankExtensions() const override { return 1; }
    juce::String getLegacyPresetBankExtension(int) const override { return ".tpb"; }
    int getNumLegacyMidiMapExtensions() const override { return 1; }
    juce::String getLegacyMidiMapExtension(int) const override { return ".tcc"; }

    int getNumOutputs() const override { return 12; }
    DrumMachineCore* createCore() override;
    DrumMachineSeq* createSequencer() override;
    double getBaseTriggerLevel() const override { return 48.0 / 127.0; }
    double getStepAccentLevel() const override { return 0.377; }
    double getAccentTrackLevel() const override { return 0.623; }

    // SoftwareDesignation
    juce::String getInternalName() override { return "Talvoren"; }
    juce::String getVersionString() override { return "1.5.1"; }
    juce::String getHomepageUrl() override { return "https://talvoren.example.org"; }
    juce::String getFirstReleaseYear() override { return "2007"; }
    juce::String getBuildDate() override { return "2012-02-09"; }
    juce::String getBuildNumber() override;

private:
    JUCE_DECLARE_NON_COPYABLE(Talvoren)
};
