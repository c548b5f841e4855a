#pragma once

#include "framework/BasePluginOldStyle.h"
#include "tests/common/TestSupport.h"

#include <juce_core/juce_core.h>

// The smallest concrete processor over the presets layer, with the product's
// identity and counts. Its settings folder is a fresh temporary folder, so no
// test reads or writes a real settings file.
class PresetTestPlugin : public BasePluginOldStyle
{
public:
    PresetTestPlugin() : BasePluginOldStyle(58, 53) { settingsFolder = testsupport::makeUniqueFolder("presets-test"); }

    // Shares a settings folder with another instance (state round trips).
    explicit PresetTestPlugin(const juce::File& folder) : BasePluginOldStyle(58, 53), ownsFolder(false)
    {
        settingsFolder = folder;
    }

    ~PresetTestPlugin() override
    {
        if (ownsFolder)
            settingsFolder.deleteRecursively();
    }

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    int getNumHostParameters() const override { return 111; }
    juce::String getProductName() const override { return "Talvoren"; }
    juce::String getProductPrefix() const override { return "TV"; }

    juce::File settingsFile() const { return getUserSettingsFile(); }

    void writeSettings(const juce::String& text) const { settingsFile().replaceWithText(text); }

    float value(int id) const { return parameterManager.getNormalisedValueOf(id); }
    juce::String currentName() const { return parameterManager.getTextOf(frameworkids::currentPresetNameId); }
    int currentNumber() const
    {
        return parameterManager.getParameterById(frameworkids::currentPresetNumberId)->getIntValue();
    }

private:
    bool ownsFolder = true;
};

// Counts the synchronous notifications of one parameter.
struct NotificationCounter : Parameter::Listener
{
    int count = 0;
    void parameterChanged(Parameter*) override { ++count; }
};
