// The built plug-in as JUCE's own VST2 host sees it: a client written
// independently of ours, compiled against Debian's fst header.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Loads the built plug-in through JUCE's VST format and checks what that host reports. One test
// scans the module and compares the description. The other scans again, creates an instance from
// the result, plays notes through it and moves its saved state into a second instance. Both rely
// on the JUCE initialiser that main keeps alive around the whole run.
const juce::String pluginPath = TALVOREN_PLUGIN_PATH;

std::unique_ptr<juce::PluginDescription> describe()
{
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, pluginPath);
    // No plug-in and several plug-ins both give null, which the callers assert against.
    if (found.size() != 1)
        return nullptr;
    // The array owns its descriptions and deletes them on return, so the caller gets a copy.
    return std::make_unique<juce::PluginDescription>(*found[0]);
}

std::unique_ptr<juce::AudioPluginInstance> instantiate(const juce::PluginDescription& description)
{
    juce::VSTPluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(description, 44100.0, 512, error);
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is only recorded
    // here and callers must still check for null.
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}
} // namespace

TEST(JuceHost, ScansTheModuleAsOneInstrument)
{
    const auto description = describe();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->name, "Talvoren");
    EXPECT_EQ(description->pluginFormatName, "VST");
    EXPECT_EQ(description->deprecatedUid, 0x544c5632);
    EXPECT_TRUE(description->isInstrument);
    EXPECT_EQ(description->numInputChannels, 0);
    EXPECT_EQ(description->numOutputChannels, 24);
    EXPECT_EQ(description->version, "1.5.1.0"); // JUCE reads the version as four bytes
    EXPECT_EQ(description->category, "Synth");
}

TEST(JuceHost, PlaysMidiAndCarriesItsStateIntoASecondInstance)
{
    const auto description = describe();
    ASSERT_NE(description, nullptr);
    auto first = instantiate(*description);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Talvoren");
    EXPECT_EQ(first->getTotalNumInputChannels(), 0);
    EXPECT_EQ(first->getTotalNumOutputChannels(), 24);
    EXPECT_TRUE(first->acceptsMidi());
    EXPECT_TRUE(first->hasEditor());
    const auto& parameters = first->getParameters();
    ASSERT_EQ(parameters.size(), 111);
    EXPECT_EQ(parameters[0]->getName(64), "Bass Drum Level");

    first->prepareToPlay(44100.0, 512);
    juce::AudioBuffer<float> buffer(24, 512);
    for (int block = 0; block < 20; ++block)
    {
        juce::MidiBuffer midi;
        // The offsets stay inside the 512 samples: the last block, 19, starts its note at 380 and
        // ends it at 480. Notes run from 36 to 47, then start again at 36.
        midi.addEvent(juce::MidiMessage::noteOn(10, 36 + block % 12, static_cast<juce::uint8>(100)), block * 20);
        midi.addEvent(juce::MidiMessage::noteOff(10, 36 + block % 12), block * 20 + 100);
        buffer.clear();
        first->processBlock(buffer, midi);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
    }
    first->releaseResources();

    parameters[3]->setValue(0.25f);
    parameters[110]->setValue(1.0f);
    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = instantiate(*description);
    ASSERT_NE(second, nullptr);
    // Shows that a fresh instance does not already hold 0.25, so the match after the restore must
    // come from the state.
    EXPECT_NE(second->getParameters()[3]->getValue(), 0.25f);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_FLOAT_EQ(second->getParameters()[3]->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(second->getParameters()[110]->getValue(), 1.0f);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Lives until the tests have returned, so JUCE is set up for each instance they create and
    // destroy.
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
