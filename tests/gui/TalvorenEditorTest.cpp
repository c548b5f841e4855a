#include "framework/BoolParameter.h"
#include "gui/editor/TalvorenEditor.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Counts the blinking refreshes the editor asks for.
class CountingTalvoren : public Talvoren
{
public:
    void updateStepBlinkingStates() override { ++blinkingRefreshes; }
    int blinkingRefreshes = 0;
};

class TalvorenEditorTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Talvoren::setEditorFactory(nullptr);
        setDefaultEditorFactory(nullptr);
        testsupport::pumpMessages();
    }
};
} // namespace

TEST_F(TalvorenEditorTest, WithoutTheProductFactoryTheFrameworkDefaultServes)
{
    Talvoren tv;
    tv.initialise();
    EXPECT_EQ(std::unique_ptr<EditorComponent>(tv.createEditorComponent()), nullptr);

    registerBasePluginEditor();
    std::unique_ptr<EditorComponent> plain(tv.createEditorComponent());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<TalvorenEditor*>(plain.get()), nullptr);
}

TEST_F(TalvorenEditorTest, TheProductEditorFollowsTheNativeClock)
{
    registerBasePluginEditor();
    registerTalvorenEditor();
    CountingTalvoren tv;
    tv.initialise();
    // The front panel's state parameter, as the drum machine publishes it.
    tv.parameterManager.addParameter(new BoolParameter(DrumMachineEditor::nativeModeReadyStateId,
                                                       "Native Mode Ready State", BoolParameter::onOff));
    tv.buildEditor();
    auto* editor = dynamic_cast<TalvorenEditor*>(tv.getEditorComponent());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), BasePluginEditor::defaultWidth);
    EXPECT_EQ(editor->getHeight(), BasePluginEditor::defaultContentHeight + DefaultLookAndFeel::statusBarHeight);

    tv.prepareToPlay(44100.0, 64);
    tv.setPlayConfigDetails(0, tv.getMaxNumOutputChannels(), 44100.0, 64);
    auto block = [&tv] {
        juce::AudioBuffer<float> buffer(tv.getMaxNumOutputChannels(), 64);
        juce::MidiBuffer midi;
        const juce::ScopedLock sl(tv.getCallbackLock());
        tv.processBlock(buffer, midi);
    };

    block();
    testsupport::pumpMessages();
    const int before = tv.blinkingRefreshes;
    tv.transportRequest = DrumMachine::startRequest;
    block();
    testsupport::pumpMessages();
    EXPECT_GT(tv.blinkingRefreshes, before);
    EXPECT_FALSE(tv.parameterManager.getBoolValueOf(DrumMachineEditor::nativeModeReadyStateId));

    tv.transportRequest = DrumMachine::stopRequest;
    block();
    testsupport::pumpMessages();
    EXPECT_TRUE(tv.parameterManager.getBoolValueOf(DrumMachineEditor::nativeModeReadyStateId));

    // In host mode the native sequence cannot be started from the panel.
    tv.hostModeOn = true;
    tv.transportRequest = DrumMachine::startRequest;
    block();
    tv.transportRequest = DrumMachine::stopRequest;
    block();
    testsupport::pumpMessages();
    EXPECT_FALSE(tv.parameterManager.getBoolValueOf(DrumMachineEditor::nativeModeReadyStateId));
}
