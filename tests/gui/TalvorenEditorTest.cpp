/*
 * Drives the drum machine's editor through a real Talvoren processor: which editor is built, how
 * it follows the transport, and how it copes with threads and destruction. The usual path is to
 * register factories, initialise the processor, build the editor and then pump the message queue,
 * because many updates reach the controls only as messages. A check placed before a pump therefore
 * sees a different state from one placed after it, and some tests rely on that. The factories are
 * process-wide, so the fixture clears them after each test.
 */
#include "engine/ParameterIds.h"
#include "gui/editor/PanelControlNames.h"
#include "gui/editor/TalvorenEditor.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Counts the blinking refreshes the editor asks for.
class CountingTalvoren : public Talvoren
{
public:
    // Replaces the inherited refresh without calling it, so the count is the only effect and no
    // step button is touched.
    void updateStepBlinkingStates() override { ++blinkingRefreshes; }
    int blinkingRefreshes = 0;
};

class TalvorenEditorTest : public ::testing::Test
{
protected:
    // The factories outlive the test's processor. They are cleared first, and the pump then
    // delivers messages still queued, so that none run during the next test.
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
    // With no factory set the result is null. The unique_ptr takes ownership, so an editor
    // returned by mistake would still be freed.
    EXPECT_EQ(std::unique_ptr<EditorComponent>(tv.createEditorComponent()), nullptr);

    registerBasePluginEditor();
    std::unique_ptr<EditorComponent> plain(tv.createEditorComponent());
    ASSERT_NE(plain, nullptr);
    // The cast has to fail: an editor exists, but it is the framework's own and not the product's.
    EXPECT_EQ(dynamic_cast<TalvorenEditor*>(plain.get()), nullptr);
}

TEST_F(TalvorenEditorTest, TheProductEditorFollowsTheNativeClock)
{
    registerBasePluginEditor();
    registerTalvorenEditor();
    CountingTalvoren tv;
    tv.initialise();
    tv.buildEditor();
    auto* editor = dynamic_cast<TalvorenEditor*>(tv.getEditorComponent());
    ASSERT_NE(editor, nullptr);
    // The product's own skin sizes it.
    EXPECT_TRUE(editor->isSkinLoaded());
    EXPECT_EQ(editor->getWidth(), editor->getBackground().getWidth());
    // The status bar sits outside the background image, so the editor is taller than its skin by
    // exactly that bar.
    EXPECT_EQ(editor->getHeight(), editor->getBackground().getHeight() + DefaultLookAndFeel::statusBarHeight);
    // The controls show their parameters once the start-up push has arrived.
    testsupport::pumpMessages();
    guitest::writeSnapshot(*editor, "product-editor");

    tv.prepareToPlay(44100.0, 64);
    tv.setPlayConfigDetails(0, tv.getMaxNumOutputChannels(), 44100.0, 64);
    auto block = [&tv] {
        juce::AudioBuffer<float> buffer(tv.getMaxNumOutputChannels(), 64);
        juce::MidiBuffer midi;
        // The test calls processBlock directly, so it takes the callback lock itself, as a host
        // wrapper does around each block.
        const juce::ScopedLock sl(tv.getCallbackLock());
        tv.processBlock(buffer, midi);
    };

    // One block and a pump before the baseline is read, so refreshes left over from start-up are
    // not counted as the transport's.
    block();
    testsupport::pumpMessages();
    const int before = tv.blinkingRefreshes;
    // The order matters: the request is made, a block gives the audio side its chance to act on
    // it, and the pump lets the result reach the editor.
    tv.requestTransport(DrumMachine::startRequest);
    block();
    testsupport::pumpMessages();
    EXPECT_GT(tv.blinkingRefreshes, before);
    EXPECT_FALSE(tv.parameterManager.getBoolValueOf(drumids::nativeModeReadyStateId));

    tv.requestTransport(DrumMachine::stopRequest);
    block();
    testsupport::pumpMessages();
    EXPECT_TRUE(tv.parameterManager.getBoolValueOf(drumids::nativeModeReadyStateId));

    // In host mode the native sequence cannot be started from the panel.
    tv.storeHostModeOn(true);
    tv.requestTransport(DrumMachine::startRequest);
    block();
    tv.requestTransport(DrumMachine::stopRequest);
    block();
    testsupport::pumpMessages();
    // The same start and stop left this flag true above, so only host mode can account for it
    // being false here.
    EXPECT_FALSE(tv.parameterManager.getBoolValueOf(drumids::nativeModeReadyStateId));
}

TEST_F(TalvorenEditorTest, TheEditorGoesAfterTheCoreAndSequencerWithWorkStillPending)
{
    registerBasePluginEditor();
    registerTalvorenEditor();
    // Links go by parameter name, not by control name: TempoKnob is tied to Bass Drum Level on
    // purpose of the markup alone, and the later change to that level therefore concerns this
    // knob.
    const juce::String skin = R"(<PluginEditor>
      <Animation name="MidiActivityLed"><gfx resource="Led.png" framesNum="2"/></Animation>
      <MultiStateButton name="IntSeqButton"><links><link as="connectedTo" param="Internal Sequencer State"/></links>
        <actions><action type="onClick" event="Toggle Internal Sequencer"/></actions></MultiStateButton>
      <MultiStateButton name="Step01Button"><links><link as="connectedTo" param="Step 01 State"/></links>
        <actions><action type="onClick" event="Press Step 01"/></actions></MultiStateButton>
      <Knob name="TempoKnob"><links><link as="connectedTo" param="Bass Drum Level"/></links></Knob>
    </PluginEditor>)";
    // Must exist before buildEditor, which loads the skin from it. The byte count leaves out the
    // string's terminating zero, so the XML ends at its last character.
    guitest::ScopedSkinResources resources(
        { { "skin.xml", juce::MemoryBlock(skin.toRawUTF8(), skin.getNumBytesAsUTF8()) },
          { "Led.png", guitest::makeStripPng(16, 16, 2) } });

    // Held by pointer so that the processor can be destroyed in mid-test while the message loop
    // goes on running.
    auto tv = std::make_unique<Talvoren>();
    tv->initialise();
    tv->buildEditor();
    auto* editor = dynamic_cast<TalvorenEditor*>(tv->getEditorComponent());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isSkinLoaded());
    for (auto* name : { "IntSeqButton", "Step01Button", "TempoKnob" })
    {
        auto* control = dynamic_cast<GUIController*>(BasePluginEditor::findChildByName(*editor, name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_NE(control->getConnectedParameter(), nullptr) << name;
    }
    testsupport::pumpMessages();

    // Events fired by the front panel reach the drum machine.
    const bool sequencerOn = tv->isInternalSequencerOn();
    auto* button = dynamic_cast<GFXMultiStateButton*>(BasePluginEditor::findChildByName(*editor, "IntSeqButton"));
    ASSERT_NE(button, nullptr);
    // Fires the button's click event directly, without a mouse. The sequencer state is read right
    // after, with no pump between.
    button->triggerEvent(button->clickEventId);
    EXPECT_NE(tv->isInternalSequencerOn(), sequencerOn);

    // Leave everything running: learn mode, a lit LED, a clearing status text,
    // and parameter and MIDI-learn updates not yet delivered.
    editor->setVisible(true);
    tv->midiControl->setLearnMode(true);
    tv->midiReceived = 1;
    // Called by hand rather than awaited: waiting would mean pumping, which would deliver the
    // updates that have to stay pending.
    editor->timerCallback();
    editor->showControllerStatus(tv->parameterManager.getParameterById(paramids::bassDrumLevel));
    tv->parameterManager.setNormalisedValueOf(paramids::bassDrumLevel, 0.3f);
    tv->midiControl->processControllerMessage(juce::MidiMessage::controllerEvent(1, 7, 64));
    // Notifications from a thread other than the message thread cannot be handled on the spot as
    // GUI work. The join ends the thread before the processor goes, so nothing is still calling
    // into the editor.
    std::thread([&] {
        editor->learnStateChanged(tv->midiControl.get());
        editor->controllerMoved(tv->midiControl.get());
    }).join();
    // No pump may come between the changes above and this line, or the queue would be empty and
    // the test would prove nothing.
    tv.reset();
    // Runs the loop for 250 ms with the editor gone, long enough for late messages and short
    // timers to show whether they still reach for it.
    testsupport::pumpMessagesFor(250);
}

TEST_F(TalvorenEditorTest, AStateRestoredOnAHostThreadEndsLearningThroughTheMessageThread)
{
    registerBasePluginEditor();
    registerTalvorenEditor();
    const juce::String skin = R"(<PluginEditor>
      <MultiStateButton name="MidiLearnButton"><actions><action type="onClick" event="Toggle Midi Learn"/></actions>
      </MultiStateButton></PluginEditor>)";
    guitest::ScopedSkinResources resources(
        { { "skin.xml", juce::MemoryBlock(skin.toRawUTF8(), skin.getNumBytesAsUTF8()) } });
    Talvoren tv;
    tv.initialise();
    tv.buildEditor();
    auto* editor = dynamic_cast<TalvorenEditor*>(tv.getEditorComponent());
    ASSERT_NE(editor, nullptr);
    auto* button = editor->getMidiLearnButton();
    ASSERT_NE(button, nullptr);
    testsupport::pumpMessages();

    // Saved before learning starts, so restoring it later brings back a state in which nothing is
    // being learnt.
    juce::MemoryBlock state;
    tv.getStateInformation(state);
    button->triggerEvent(button->clickEventId);
    ASSERT_TRUE(tv.midiControl->isLearning());
    EXPECT_EQ(button->getState(), 1);
    EXPECT_EQ(editor->getStatusBar().getPriority(), BasePluginEditor::midiLearnPriority);

    // The restored controller map switches learning off on the host's thread.
    std::thread host([&] { tv.setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
    host.join();
    EXPECT_FALSE(tv.midiControl->isLearning());
    // Joining runs no messages, so learning is already off while the button still shows 1. Only
    // the pump below may change the button and clear the status text, since components belong to
    // the message thread.
    EXPECT_EQ(button->getState(), 1);
    testsupport::pumpMessages();
    EXPECT_EQ(button->getState(), 0);
    EXPECT_TRUE(editor->getStatusBar().getText().isEmpty());
}

TEST_F(TalvorenEditorTest, TheProductsKnobsAndButtonsWork)
{
    registerBasePluginEditor();
    registerTalvorenEditor();
    Talvoren tv;
    tv.initialise();
    tv.buildEditor();
    auto* editor = dynamic_cast<TalvorenEditor*>(tv.getEditorComponent());
    ASSERT_NE(editor, nullptr);
    testsupport::pumpMessages();

    const auto knobName = panelcontrols::trackControl(instrumentNames[BassDrum], panelcontrols::levelKnob);
    auto* knob = dynamic_cast<GFXKnob*>(BasePluginEditor::findChildByName(*editor, knobName));
    ASSERT_NE(knob, nullptr);
    auto* level = knob->getConnectedParameter();
    ASSERT_NE(level, nullptr);
    const float before = level->getNormalisedValue();
    const auto now = juce::Time::getCurrentTime();
    // Only y varies. The press position stays at y 100, so event(75) describes a pointer 25 pixels
    // above where the drag began.
    auto event = [&](float y) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, y },
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, knob, knob, now,
                                { 5.0f, 100.0f }, now, 1, false);
    };
    knob->mouseDown(event(100));
    knob->mouseDrag(event(75));
    knob->mouseUp(event(75));
    // Dragging 25 pixels up adds 0.1 of the range. The cap keeps the expectation right for a level
    // that starts above 0.9.
    EXPECT_NEAR(level->getNormalisedValue(), juce::jmin(1.0f, before + 0.1f), 1.0e-4f);
    EXPECT_TRUE(editor->getStatusBar().getText().startsWith(level->getName() + ": "));

    auto* start = dynamic_cast<GFXButton*>(BasePluginEditor::findChildByName(*editor, "StartButton"));
    ASSERT_NE(start, nullptr);
    // Reports Ctrl as held without a real key press. The tooltip is read in that state.
    start->modifierKeysChanged(juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(start->getTooltip(), "Start");
    EXPECT_NE(start->clickEventId, -1);
}
