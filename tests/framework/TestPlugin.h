/*
 * Supplies a bare processor for tests of the framework's base class, and a listener that keeps
 * what the processor reports to its host. A test initialises the plug-in, registers the recorder
 * as a listener, and then reads the recorded changes and gestures in the order they arrived.
 */
#pragma once

#include "framework/BasePlugin.h"

// The smallest concrete processor over the framework's base, with the host
// parameter table built as the presets layer builds it.
class TestPlugin : public BasePlugin
{
public:
    // The count can be chosen, so a test can also build a table of another size than the usual
    // 111.
    explicit TestPlugin(int hostParameters = 111) : numHostParameters(hostParameters) {}

    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    int getNumHostParameters() const override { return numHostParameters; }
    juce::String getProductName() const override { return "Talvoren"; }

    // The table is built before the base class initialises, so that the host parameters exist by
    // then.
    void initialise() override
    {
        buildHostParameterTable();
        BasePlugin::initialise();
    }

    using BasePlugin::buildHostParameterTable;

    int numHostParameters;
};

// Records what the processor sends towards the host.
struct HostRecorder : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
    };
    // Filled in order of arrival and never emptied here, so a test that needs a fresh start has to
    // clear the lists itself.
    std::vector<Change> changes;
    std::vector<int> gestureBegins, gestureEnds;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back({ index, value });
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        gestureBegins.push_back(index);
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        gestureEnds.push_back(index);
    }
};
