/*
 * Runs a processor and its editor together and checks what the panel shows and what its controls
 * write back. State reaches the editor by two routes. tell() hands it a throwaway parameter
 * directly, so a display rule can be checked without the engine. Events, transport requests and
 * processed blocks change the processor instead, and the tests then call
 * testsupport::pumpMessages() so the editor can catch up before it is read. Timer callbacks are
 * called by hand where a test would otherwise wait for real time. Dialogs are answered by
 * launchers and askers set through static functions, which must be reset before the locals they
 * capture go away.
 */
#include "gui/editor/TalvorenEditor.h"
#include "engine/ParameterIds.h"
#include "framework/BoolParameter.h"
#include "gui/editor/PatternsPages.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/MidiControlComponent.h"
#include "gui/skin/NumericDisplay.h"
#include "gui/skin/PatternNumberDisplay.h"
#include "gui/toolkit/ReplaceConfirmation.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ProductEditorFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The product with its editor, its own skin, and a transport that plays.
class DrumMachineEditorTest : public guitest::ProductEditorTest
{
protected:
    // The base SetUp must run first, because tv is used straight after it.
    void SetUp() override
    {
        ProductEditorTest::SetUp();
        tv->prepareToPlay(44100.0, blockSize);
        // No inputs, and as many outputs as the product can have: processBlocks makes its buffers
        // with the same channel count and block size, so the layout announced here must stay in
        // step with it.
        tv->setPlayConfigDetails(0, tv->getMaxNumOutputChannels(), 44100.0, blockSize);
    }

    // Plays blocks on the test's own thread, holding the callback lock as a host's audio thread
    // would. One block lasts 256 / 44100 s, about 5.8 ms, so 20 blocks are about 116 ms of play.
    // No messages are delivered in here; a caller that wants to look at the editor has to pump
    // them afterwards.
    void processBlocks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            juce::AudioBuffer<float> buffer(tv->getMaxNumOutputChannels(), blockSize);
            juce::MidiBuffer midi;
            const juce::ScopedLock sl(tv->getCallbackLock());
            tv->processBlock(buffer, midi);
        }
    }

    // Tells the editor of a state parameter's value, as its asynchronous update would.
    void tell(int id, bool value)
    {
        // The parameter lives only for this call and is separate from the processor's own one with
        // the same id. The editor can therefore show a state that the processor is not in, and a
        // test that goes on afterwards has to tell it back.
        BoolParameter parameter(id, "State", BoolParameter::onOff);
        parameter.setBoolValue(value, false);
        editor->parameterChanged(&parameter);
    }

    // Returns the index of the step button carrying the playing mark, or -1 when there is none.
    // The scan goes on after a hit so that a second mark fails the test: with steps 3 and 4 both
    // marked, the expectation fails at 4 and 4 is returned.
    int markedStep() const
    {
        int marked = -1;
        for (int i = 0; i < DrumMachineEditor::numSteps; ++i)
            if (editor->stepButtons[(size_t) i]->playingStepMark)
            {
                EXPECT_EQ(marked, -1) << "two steps marked";
                marked = i;
            }
        return marked;
    }

    // Gives nullptr both when the editor has no child of that name and when the child is not a
    // GFXButton, so callers assert on the result before they use it.
    GFXButton* skinButton(const juce::String& name)
    {
        return dynamic_cast<GFXButton*>(BasePluginEditor::findChildByName(*editor, name));
    }

    // Shared by SetUp and processBlocks: a block longer than the size given to prepareToPlay would
    // break the processor's contract with its host.
    static constexpr int blockSize = 256;
};

// Counts the processor's requests that the host refresh its display of it.
struct HostDisplayUpdates : juce::AudioProcessorListener
{
    // Listens for exactly as long as it lives, so it must be destroyed before the processor. Make
    // it after pending messages have been pumped, or updates left from earlier steps are counted
    // too.
    explicit HostDisplayUpdates(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~HostDisplayUpdates() override { processor.removeListener(this); }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    // Counts general change notices only; a change of a single parameter's value arrives at the
    // callback above and is left out.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++count; }

    juce::AudioProcessor& processor;
    int count = 0;
};
} // namespace

// The other tests use many of these pointers without checking them, so a control missing from the
// skin shows up here as a named failure instead of a crash there. EXPECT rather than ASSERT lets
// one run report every missing control.
TEST_F(DrumMachineEditorTest, TheProductSkinsControlsAreFound)
{
    EXPECT_NE(editor->patternNumberDisplay, nullptr);
    EXPECT_NE(editor->patternNameDisplay, nullptr);
    EXPECT_NE(editor->tempoKnob, nullptr);
    EXPECT_NE(editor->shuffleKnob, nullptr);
    EXPECT_NE(editor->randomizerButton, nullptr);
    EXPECT_NE(editor->lengthModeButton, nullptr);
    for (int track = 0; track < numTracks; ++track)
    {
        EXPECT_NE(editor->activityLeds[(size_t) track], nullptr) << track;
        EXPECT_NE(editor->levelKnobs[(size_t) track], nullptr) << track;
        EXPECT_NE(editor->randThresholdKnobs[(size_t) track], nullptr) << track;
        EXPECT_NE(editor->selectButtons[(size_t) track], nullptr) << track;
    }
    for (auto* button : editor->stepButtons)
        EXPECT_NE(button, nullptr);
}

TEST_F(DrumMachineEditorTest, ThePlayingStepMarkFollowsTheSequencer)
{
    tv->storeInternalSequencerOn(true);
    // A block with the sequencer switched on but no start requested must leave all steps unmarked.
    processBlocks(1);
    testsupport::pumpMessages();
    EXPECT_EQ(markedStep(), -1);

    tv->requestTransport(DrumMachine::startRequest);
    std::vector<int> seen;
    // Gives up after 200 blocks, about 1.16 s of play, and ends early once four step changes have
    // been collected.
    for (int i = 0; i < 200 && seen.size() < 4; ++i)
    {
        processBlocks(1);
        testsupport::pumpMessages();
        const int step = markedStep();
        // Compared after every block, also while nothing is marked: both sides are then expected
        // to be -1.
        EXPECT_EQ(step, tv->getPlayingStep());
        // A step lasts longer than a block, so the same index comes back many times; only changes
        // are kept. Readings 0, 0, 0, 1, 1 leave 0, 1.
        if (step >= 0 && (seen.empty() || seen.back() != step))
            seen.push_back(step);
    }
    // Fatal when too few steps were seen, since the loop below would otherwise have no pairs to
    // compare and would pass without checking anything.
    ASSERT_GE(seen.size(), 3u) << "the mark did not move";
    // Each step must follow the one before it with none skipped, the last button wrapping round to
    // 0.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], (seen[i - 1] + 1) % DrumMachineEditor::numSteps);

    tv->requestTransport(DrumMachine::stopRequest);
    processBlocks(1);
    testsupport::pumpMessages();
    EXPECT_EQ(markedStep(), -1);

    // The mark can also be set directly with the transport stopped, and -1 takes it away; the
    // snapshot test relies on this.
    editor->markPlayingStep(5);
    EXPECT_EQ(markedStep(), 5);
    editor->markPlayingStep(-1);
    EXPECT_EQ(markedStep(), -1);
}

TEST_F(DrumMachineEditorTest, TheEditorListensToEachClockOnceAndLeavesThemWhenItGoesFirst)
{
    tv->buildEditor(); // made once: the kept editor stays
    EXPECT_EQ(tv->getEditorComponent(), editor);
    const Clock& hostClock = tv->getHostClock();
    const Clock& nativeClock = tv->getNativeClock();
    for (const Clock* clock : { &hostClock, &nativeClock })
        EXPECT_TRUE(clock->hasListener(editor));

    // A second editor on the same processor, gone before it: the clocks'
    // next news must not reach it (a use after free under the sanitizers).
    auto second = std::make_unique<TalvorenEditor>(*tv);
    // The conversion to the listener base is done while the editor still exists. After reset() the
    // pointer is used only as an identity to look up in the clocks' lists.
    auto* const secondListener = static_cast<Clock::Listener*>(second.get());
    EXPECT_TRUE(tv->getNativeClock().hasListener(secondListener));
    second.reset();
    EXPECT_FALSE(tv->getHostClock().hasListener(secondListener));
    EXPECT_FALSE(tv->getNativeClock().hasListener(secondListener));
    // Removing the second editor must take out its own registration and not the first one's.
    EXPECT_TRUE(tv->getNativeClock().hasListener(editor));

    tv->storeInternalSequencerOn(true);
    tv->requestTransport(DrumMachine::startRequest);
    // Makes the clocks report again now that the second editor is gone, which is when a leftover
    // registration would be called.
    processBlocks(20);
    testsupport::pumpMessages();
    EXPECT_EQ(markedStep(), tv->getPlayingStep());
}

TEST_F(DrumMachineEditorTest, ATriggerLightsItsTracksLightUntilItsTimerEnds)
{
    constexpr int snare = 1;
    editor->setVisible(true);
    // Takes whatever flags are already up, so that the one raised next is the only reason for a
    // light to come on.
    for (int track = 0; track < numTracks; ++track)
        tv->takeActivityFlag(track);
    tv->raiseActivityFlag(snare);
    // One editor tick called by hand: it takes the raised flags and switches on the lights of
    // their tracks.
    editor->timerCallback();
    for (int track = 0; track < numTracks; ++track)
        EXPECT_EQ(editor->activityLeds[(size_t) track]->getState(), track == snare ? 1 : 0) << track;
    EXPECT_EQ(tv->getActivityFlag(snare), 0) << "the flag is taken";
    auto* led = editor->activityLeds[snare];
    // The light ends itself: its own timer is started with the light's duration, and the editor
    // does not have to switch it off.
    EXPECT_TRUE(led->isTimerRunning());
    EXPECT_EQ(led->getTimerInterval(), DrumMachineEditor::activityLightMs);

    // Another trigger before the end restarts the light; its end darkens it.
    tv->raiseActivityFlag(snare);
    editor->timerCallback();
    EXPECT_EQ(led->getState(), 1);
    // Stands for activityLightMs having passed, so the test does not wait for the real timer.
    led->timerCallback();
    EXPECT_EQ(led->getState(), 0);
}

TEST_F(DrumMachineEditorTest, ModesShowHideEnableAndBlinkTheirControls)
{
    constexpr int track = 3;
    auto* level = editor->levelKnobs[track];
    auto* threshold = editor->randThresholdKnobs[track];
    auto* modeLed = editor->levelModeLeds[track];
    ASSERT_NE(modeLed, nullptr);

    struct Case
    {
        bool randomized;
        bool levelVisible;
        bool thresholdVisible;
    };
    // The level and threshold knobs of a track take turns. With randomized true the threshold knob
    // shows, the level knob hides and the mode light blinks; the false case then has to bring all
    // three back.
    for (const Case c : { Case { true, false, true }, Case { false, true, false } })
    {
        // The state ids of the tracks are consecutive, so the first id plus 3 addresses the track
        // with index 3. The step and selection ids below are offset in the same way.
        tell(drumids::firstRandStateId + track, c.randomized);
        EXPECT_EQ(level->isVisible(), c.levelVisible) << c.randomized;
        EXPECT_EQ(threshold->isVisible(), c.thresholdVisible) << c.randomized;
        EXPECT_EQ(modeLed->isBlinking(), c.randomized);
        // The other tracks keep their level knobs.
        EXPECT_TRUE(editor->levelKnobs[track + 1]->isVisible());
    }

    struct Blink
    {
        int id;
        BlinkingComponent* control;
    };
    for (const Blink b : { Blink { drumids::randomizerStateId, editor->randomizerButton },
                           Blink { drumids::lengthModeStateId, editor->lengthModeButton },
                           Blink { drumids::firstRandSelectionId + track, editor->selectButtons[track] },
                           Blink { drumids::firstStepBlinkingId + 6, editor->stepButtons[6] } })
    {
        tell(b.id, true);
        EXPECT_TRUE(b.control->isBlinking()) << b.id;
        tell(b.id, false);
        EXPECT_FALSE(b.control->isBlinking()) << b.id;
    }
    // Only step 6 was told to blink; its neighbour staying still shows that the id is mapped to
    // one button and is not off by one.
    EXPECT_FALSE(editor->stepButtons[5]->isBlinking());

    struct Enable
    {
        int id;
        juce::Component* control;
    };
    // One state may drive several controls, as the first two rows show with the same id for the
    // number and the name display.
    for (const Enable e : { Enable { drumids::internalSequencerStateId, editor->patternNumberDisplay },
                            Enable { drumids::internalSequencerStateId, editor->patternNameDisplay },
                            Enable { drumids::internalSyncStateId, editor->tempoDisplay },
                            Enable { drumids::writeModeStateId, editor->shuffleKnob },
                            Enable { drumids::patternTempoStateId, editor->tempoKnob } })
    {
        // Off comes before on, so each check sees a change whatever state the control started in,
        // and each control is left enabled for the checks that follow.
        tell(e.id, false);
        EXPECT_FALSE(e.control->isEnabled()) << e.id;
        tell(e.id, true);
        EXPECT_TRUE(e.control->isEnabled()) << e.id;
    }

    // The edit modes let the pattern name be typed and the tempo display be dragged.
    auto* name = editor->patternNameDisplay;
    auto* tempo = editor->tempoDisplay;
    struct Allow
    {
        int id;
        // A callable, because the two permissions are read from different members of different
        // classes. It is asked again after each change instead of holding an old answer.
        std::function<bool()> allowed;
    };
    // The pattern tempo state appears here as well as in the table above: it both enables the
    // tempo knob and lets the tempo display be dragged.
    for (const Allow& a : { Allow { drumids::patternNameEditionStateId, [name] { return name->isEditable(); } },
                            Allow { drumids::patternTempoStateId, [tempo] { return tempo->mouseEditable; } } })
    {
        tell(a.id, false);
        EXPECT_FALSE(a.allowed()) << a.id;
        tell(a.id, true);
        EXPECT_TRUE(a.allowed()) << a.id;
    }

    tell(drumids::lengthModeStateId, true);
    EXPECT_EQ(editor->getStatusBar().getText(), "Set pattern length using step buttons.");
    // Telling the randomizer's state as off empties the status bar, even though the text there
    // came from the length mode and the randomizer was already off.
    tell(drumids::randomizerStateId, false);
    EXPECT_TRUE(editor->getStatusBar().getText().isEmpty());

    // The randomizer's hints stay while it works; the clipboard's clear
    // themselves. Switching a hint off leaves its text.
    auto& status = editor->getStatusBar();
    struct Hint
    {
        int id;
        const char* text;
        bool clearsItself;
    };
    for (const Hint h :
         { Hint { drumids::randomizerFilledId,
                  "Tune the amount of randomised tracks with Level knobs. You may random once again with Prev/Next or "
                  "Accept/Undo the result.",
                  false },
           Hint { drumids::randomizerNotFilledId,
                  "Choose tracks to be randomised. Then you can random a sequence using Prev/Next buttons.", false },
           Hint { drumids::clipboardTracksStateId, "Tracks have been copied to clipboard.", true },
           Hint { drumids::clipboardPatternStateId, "Pattern has been copied to clipboard.", true } })
    {
        // Empties the bar first, so that a text left by the row before cannot be taken for this
        // row's hint.
        status.clearMessage(-1);
        tell(h.id, true);
        EXPECT_EQ(status.getText(), h.text) << h.id;
        EXPECT_EQ(status.isClearing(), h.clearsItself) << h.id;
        tell(h.id, false);
        EXPECT_EQ(status.getText(), h.text) << h.id;
    }
}

TEST_F(DrumMachineEditorTest, ThePatternNameBlinksAt200MsWhileTheNativeSequenceCanStart)
{
    auto* name = editor->patternNameDisplay;
    tell(drumids::nativeModeReadyStateId, true);
    EXPECT_TRUE(name->isBlinking());
    EXPECT_EQ(name->blinkPeriodMs, DrumMachineEditor::patternNameBlinkMs);
    tell(drumids::nativeModeReadyStateId, false);
    EXPECT_FALSE(name->isBlinking());

    // A closed editor runs no blink timers, and picks up what changed meanwhile when shown again.
    tell(drumids::nativeModeReadyStateId, true);
    tell(drumids::lengthModeStateId, true);
    // Hiding must stop blinking that is already running: both the name and the length button were
    // told to blink just before.
    editor->setShownByHost(false);
    EXPECT_FALSE(name->isBlinking());
    EXPECT_FALSE(editor->lengthModeButton->isBlinking());
    // While hidden, one state goes off and another comes on. Neither may start a timer now, but
    // the editor has to remember both for when it is shown.
    tell(drumids::lengthModeStateId, false);
    tell(drumids::firstStepBlinkingId + 2, true);
    EXPECT_FALSE(editor->stepButtons[2]->isBlinking());
    // On showing, blinking is rebuilt from the latest states: the name resumes because its state
    // never changed, the length button stays still because its state went off, and step 2 starts
    // although it was told while hidden.
    editor->setShownByHost(true);
    EXPECT_TRUE(name->isBlinking());
    EXPECT_FALSE(editor->lengthModeButton->isBlinking());
    EXPECT_TRUE(editor->stepButtons[2]->isBlinking());
}

TEST_F(DrumMachineEditorTest, TheProductShowsHostPatternsAsNotesAndNativeOnesAsNumbers)
{
    auto* display = editor->patternNumberDisplay;
    // Four rounds switch the display both ways, from notes to numbers and back, so the result
    // cannot depend on the mode the editor starts in.
    for (const bool hostMode : { true, false, true, false })
    {
        tell(drumids::hostModeStateId, hostMode);
        EXPECT_EQ(display->displayMode,
                  hostMode ? PatternNumberDisplay::notePattern : PatternNumberDisplay::numericPattern);
    }
    // The status text depends on which of the two length mode ids is told, and the later one
    // replaces the text of the earlier.
    tell(paramids::lengthModeStateWithClear, true);
    EXPECT_EQ(editor->getStatusBar().getText(), "Set pattern length using step buttons (or clear).");
    tell(paramids::lengthModeStateWithoutClear, true);
    EXPECT_EQ(editor->getStatusBar().getText(), "Set pattern length using step buttons.");
}

TEST_F(DrumMachineEditorTest, TheProductSizesItsWindows)
{
    // The sizes are already right before either window has been shown.
    EXPECT_EQ(editor->getAboutWindow().getWidth(), TalvorenEditor::aboutWindowWidth);
    EXPECT_EQ(editor->getAboutWindow().getHeight(), TalvorenEditor::aboutWindowHeight);
    EXPECT_EQ(editor->getOptionsWindow().getWidth(), TalvorenEditor::optionsWindowWidth);
    EXPECT_EQ(editor->getOptionsWindow().getHeight(), TalvorenEditor::optionsWindowHeight);
}

TEST_F(DrumMachineEditorTest, ThePatternAndTheCurrentPresetAreRenamedInPlace)
{
    ASSERT_NE(editor->getPresetNameDisplay(), nullptr);
    // Delivers what set-up left pending, so the counter made next sees only the refresh caused by
    // the rename.
    testsupport::pumpMessages();
    HostDisplayUpdates hostDisplay(*tv);
    editor->patternNameDisplay->setText("Groove A");
    // Calls directly what the display reports after an edit. The new name has to arrive in two
    // places, the sequencer's edited pattern and the text of the pattern name parameter.
    editor->displayTextChanged(editor->patternNameDisplay);
    EXPECT_EQ(tv->getSequencer()->getEditedPatternName(), "Groove A");
    EXPECT_EQ(tv->parameterManager.getParameterById(drumids::patternNameId)->getText(), "Groove A");
    // The host is asked at once to refresh what it shows of the plug-in.
    EXPECT_EQ(hostDisplay.count, 1);

    const int current = tv->getCurrentPresetIndex();
    // The neighbour's name is kept to show that only the current preset is renamed. This needs
    // current + 1 to be a valid index, so the current preset must not be the last.
    const juce::String otherName = tv->getPresetName(current + 1);
    editor->getPresetNameDisplay()->setText("My Kit");
    editor->displayTextChanged(editor->getPresetNameDisplay());
    EXPECT_EQ(tv->getPresetName(current), "My Kit");
    EXPECT_EQ(tv->getPresetName(current + 1), otherName);
}

// The panel's preset buttons step through the bank and the preset name
// display follows; at either end of the bank a click changes nothing, and the
// sound being tuned is not replaced by the stored preset.
TEST_F(DrumMachineEditorTest, ThePresetButtonsStepThroughTheBankAndStopAtItsEnds)
{
    auto* previous = skinButton("PrevPresetButton");
    auto* next = skinButton("NextPresetButton");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    auto* name = editor->getPresetNameDisplay();
    ASSERT_NE(name, nullptr);
    constexpr int last = BasePluginOldStyle::numPresets - 1;
    // Gives every preset used below its own name, so the displayed text proves which one is
    // selected.
    for (const int index : { 0, 1, 5, 6, 7, last - 1, last })
        tv->setPresetName(index, "Kit " + juce::String(index));
    tv->presetStoringOnDemand = 1; // a tuned sound stays out of the bank until stored

    struct Case
    {
        int from;
        GFXButton* button;
        int to;
    };
    // Four ordinary steps, two of them arriving exactly at an end, then the two clicks past the
    // ends, where from and to are equal.
    for (const Case c : { Case { 6, next, 7 }, Case { 6, previous, 5 }, Case { 1, previous, 0 },
                          Case { last - 1, next, last }, Case { 0, previous, 0 }, Case { last, next, last } })
    {
        SCOPED_TRACE(juce::String(c.from) + (c.button == next ? " next" : " previous"));
        tv->selectPreset(c.from);
        testsupport::pumpMessages();
        ASSERT_EQ(name->getText(), "Kit " + juce::String(c.from));
        const float stored = tv->getPreset(c.from)->getValue(0);
        // Picks a value at least 0.25 away from the stored one: 0.4 gives 0.75, and 0.5 gives
        // 0.25. Without that distance the check below could not tell the tuned sound from the
        // preset. The value read at index 0 has to belong to the bass drum level for this to hold.
        const float tuned = stored < 0.5f ? 0.75f : 0.25f;
        tv->setParameter(paramids::bassDrumLevel, tuned);

        click(*c.button);
        EXPECT_EQ(tv->getCurrentPresetIndex(), c.to);
        EXPECT_EQ(name->getText(), "Kit " + juce::String(c.to));
        // After a real step the level must be the new preset's; at an end it must still be the
        // tuned one. Selecting the same preset again would keep the index and the name right but
        // fail here.
        EXPECT_FLOAT_EQ(tv->getParameter(paramids::bassDrumLevel),
                        c.to == c.from ? tuned : tv->getPreset(c.to)->getValue(paramids::bassDrumLevel));
    }
}

// Skin buttons never hold the keyboard focus, so a Return typed for the
// pattern name (or for the host) clicks none of them; the name is still
// typed in place in the write mode.
TEST_F(DrumMachineEditorTest, SkinButtonsLeaveTheKeyboardToThePatternName)
{
    auto* start = skinButton("StartButton");
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->getWantsKeyboardFocus());
    for (auto* child : editor->getChildren())
    {
        auto* button = dynamic_cast<juce::Button*>(child);
        // A skin button is one that is both a JUCE button and a GUIController; other buttons among
        // the editor's children may take the focus. Inside this loop the name hides the fixture's
        // function of the same name.
        const bool skinButton = button != nullptr && dynamic_cast<GUIController*>(child) != nullptr;
        EXPECT_FALSE(skinButton && button->getWantsKeyboardFocus()) << child->getName();
    }

    tv->handleEvent(drumids::evTogglePatternWriteMode);
    testsupport::pumpMessages();
    auto* name = editor->patternNameDisplay;
    ASSERT_TRUE(name->isEditable());
    EXPECT_FALSE(name->getWantsKeyboardFocus()) << "only while it is edited";

    // Made after the write mode's messages have been delivered, so only the edit below is counted.
    HostDisplayUpdates hostDisplay(*tv);
    name->beginEditing();
    ASSERT_TRUE(name->isBeingEdited());
    // The length is read once, before anything is deleted, and gives one backspace per character:
    // three for a name of three, none for an empty one.
    for (int i = name->getText().length(); --i >= 0;)
        name->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    for (auto c : juce::String("Fill 2"))
        name->keyPressed(juce::KeyPress(static_cast<int>(c), {}, c));
    // Return ends the edit and stores the name at once: the sequencer has it before any messages
    // are pumped, and the host is asked to refresh once rather than once per key.
    name->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(name->isBeingEdited());
    EXPECT_EQ(tv->getSequencer()->getEditedPatternName(), "Fill 2");
    EXPECT_EQ(hostDisplay.count, 1);
    // The update that follows later must not put the old name back into the display.
    testsupport::pumpMessages();
    EXPECT_EQ(name->getText(), "Fill 2");
}

// For review: the panel while it plays, with the randomizer's knobs in place
// of the level knobs, in host mode, in the pattern write mode and in the
// length mode. Each mode is switched by its event, as its button does.
TEST_F(DrumMachineEditorTest, SnapshotsOfTheMainModes)
{
    editor->markPlayingStep(4);
    editor->setVisible(true);
    tv->raiseActivityFlag(0);
    tv->raiseActivityFlag(2);
    // The lights of tracks 0 and 2 come on only at this tick, so it has to come before the picture
    // is taken.
    editor->timerCallback();
    EXPECT_TRUE(guitest::writeSnapshot(*editor, "front-panel-playing").existsAsFile());

    editor->markPlayingStep(-1);
    // Every second track is switched, so one picture shows threshold knobs and level knobs side by
    // side.
    for (int track = 0; track < numTracks; track += 2)
        tell(drumids::firstRandStateId + track, true);
    tell(drumids::randomizerStateId, true);
    tell(drumids::randomizerNotFilledId, true);
    EXPECT_TRUE(guitest::writeSnapshot(*editor, "front-panel-randomizer").existsAsFile());
    // tell() changed only the editor, so the processor will not undo this; without it the
    // randomizer's knobs would stay in the later pictures.
    for (int track = 0; track < numTracks; track += 2)
        tell(drumids::firstRandStateId + track, false);
    tell(drumids::randomizerStateId, false);

    // From here on the modes are switched in the processor, which is why its state is asserted as
    // well as the panel's look.
    auto toggle = [this](int eventId) {
        tv->handleEvent(eventId);
        testsupport::pumpMessages();
    };
    toggle(drumids::evToggleHostMode);
    ASSERT_TRUE(tv->isHostModeOn());
    EXPECT_EQ(editor->patternNumberDisplay->displayMode, PatternNumberDisplay::notePattern);
    EXPECT_TRUE(guitest::writeSnapshot(*editor, "front-panel-host-mode").existsAsFile());
    // The event is a toggle, so sending it again leaves host mode; the numeric display checked in
    // write mode confirms that.
    toggle(drumids::evToggleHostMode);

    toggle(drumids::evTogglePatternWriteMode);
    ASSERT_TRUE(tv->isPatternWriteModeOn());
    EXPECT_EQ(editor->patternNumberDisplay->displayMode, PatternNumberDisplay::numericPattern);
    EXPECT_TRUE(editor->patternNameDisplay->isEditable());
    EXPECT_TRUE(guitest::writeSnapshot(*editor, "front-panel-write-mode").existsAsFile());

    // The write mode is left on here, so the length mode is pictured on top of it.
    toggle(drumids::evToggleLengthMode);
    ASSERT_TRUE(tv->isLengthModeOn());
    EXPECT_TRUE(editor->lengthModeButton->isBlinking());
    // Matches the start only, since the text may end with or without the mention of clearing.
    EXPECT_TRUE(statusText().startsWith("Set pattern length using step buttons"));
    EXPECT_TRUE(guitest::writeSnapshot(*editor, "front-panel-length-mode").existsAsFile());
}

TEST_F(DrumMachineEditorTest, ThePresetsPageSetsTheBanksSettingsAndTellsOfTheDefaultBank)
{
    auto& tabs = editor->getOptionsWindow().getTabs();
    const auto names = tabs.getTabNames();
    ASSERT_TRUE(names.contains("Presets"));
    // The drum machine's own pages stand around it.
    EXPECT_EQ(names.joinIntoString(","), "Outputs,Sequencer,Presets,Patterns,Drum map,Midi Control");
    auto& page = editor->getPresetsPage();
    EXPECT_EQ(tabs.getTabContentComponent(names.indexOf("Presets")), &page);

    // the learn page's dialogs offer the older maps; saving keeps the current extension
    EXPECT_EQ(editor->getMidiControlPage().getMapFileExtension(), ".tvccmap");
    EXPECT_EQ(editor->getMidiControlPage().getMapFileWildcard(), "*.tvccmap; *.tcc");

    // this processor has no changing setting: storing is full width, the default bank 10 px below
    page.setSize(500, 300);
    EXPECT_FALSE(page.getChangingButtons().isVisible());
    // Setting the height to 0 on one side compares only position and width: the group starts at
    // the top left and fills all 500 pixels, whatever height it chose.
    EXPECT_EQ(page.getStoringButtons().getBounds().withHeight(0), juce::Rectangle<int>(0, 0, 500, 0));
    EXPECT_EQ(page.getDefaultPresetsButtons().getY(), page.getStoringButtons().getBottom() + 10);
    EXPECT_EQ(page.getDefaultPresetsButtons().pathComponent.filePatterns, "*.tvprsb; *.tpb");

    // storing on demand keeps the preset; going back to automatic stores the sound at once
    const int current = tv->getCurrentPresetIndex();
    // Index 1 is storing on demand and index 0 is automatic storing.
    page.getStoringButtons().setSelectedIndex(1, true);
    EXPECT_EQ(tv->presetStoringOnDemand.load(), 1);
    const float stored = tv->getPreset(current)->getValue(0);
    const float changed = stored < 0.5f ? 0.75f : 0.25f;
    tv->setParameter(paramids::bassDrumLevel, changed);
    // While storing is on demand, a changed sound stays out of the bank; the switch back to
    // automatic is what writes it, without a further change of the parameter.
    EXPECT_EQ(tv->getPreset(current)->getValue(0), stored);
    page.getStoringButtons().setSelectedIndex(0, true);
    EXPECT_EQ(tv->presetStoringOnDemand.load(), 0);
    EXPECT_FLOAT_EQ(tv->getPreset(current)->getValue(0), changed);
    EXPECT_EQ(editor->getStatusBar().getText(), juce::String()); // no notice for storing

    // the default bank: a mode and a chosen file each give the notice
    const juce::String notice = "Default Presets settings will be affected when plugin is loaded.";
    auto& defaults = page.getDefaultPresetsButtons();
    // Index 2 is the mode that uses a chosen file, so the path field becomes usable with it.
    defaults.setSelectedIndex(2, true);
    EXPECT_EQ(tv->defaultPresetsMode, 2);
    EXPECT_TRUE(defaults.pathComponent.isEnabled());
    EXPECT_EQ(editor->getStatusBar().getText(), notice);
    // Cleared so that the same notice, expected again after a file is chosen, cannot be the one
    // left from the mode change.
    editor->getStatusBar().clearMessage(-1);

    // Only the path matters here; the test itself creates no such file.
    const auto bank = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("mine.tvprsb");
    // Answers at once with the bank instead of opening a chooser. It captures a local by
    // reference, so it is taken out again right after the click.
    PathComponent::setChooserLauncher([&](const PathComponent&, PathComponent::ChooserAnswer answer) { answer(bank); });
    defaults.pathComponent.buttonClicked(&defaults.pathComponent.getBrowseButton());
    PathComponent::setChooserLauncher(nullptr);
    EXPECT_EQ(tv->userDefinedPresetsFile, bank);
    EXPECT_EQ(tv->defaultPresetsMode, 2);
    EXPECT_EQ(editor->getStatusBar().getText(), notice);

    // Leaving the file mode disables the path field but forgets neither the path on the page nor
    // the file in the processor.
    defaults.setSelectedIndex(0, true);
    EXPECT_FALSE(defaults.pathComponent.isEnabled());
    EXPECT_EQ(defaults.pathComponent.path, bank.getFullPathName()); // kept for later
    EXPECT_EQ(tv->userDefinedPresetsFile, bank);

    // for review: the page in the options window over the panel
    defaults.setSelectedIndex(2, false);
    editor->setVisible(true);
    tabs.setCurrentTabIndex(names.indexOf("Presets"));
    editor->getOptionsWindow().show();
    EXPECT_TRUE(guitest::writeSnapshot(*editor, "options-presets-page").existsAsFile());
    editor->getOptionsWindow().setVisible(false);
}

// An edit of the pattern name left open ends, as a focus loss does, before a
// pseudo-modal window, a menu or a file dialog opens (headless, where no
// focus moves, as in a window).
TEST_F(DrumMachineEditorTest, AnOpenEditEndsBeforeAWindowAMenuOrADialogOpens)
{
    tv->setInternalSequencerOn(true);
    tv->handleEvent(drumids::evTogglePatternWriteMode);
    testsupport::pumpMessages();
    auto* name = editor->patternNameDisplay;
    ASSERT_TRUE(name->isEditable());
    // An empty file answers the dialog as a cancel would, so nothing is loaded; the fixture still
    // records that it was asked.
    answerDialogs(juce::File());
    struct Opener
    {
        const char* what;
        std::function<void()> open, close;
    };
    // The windows and the menu are opened through the editor's event handler with no control as
    // the sender. The file dialog is reached by choosing an item of the load menu, and needs no
    // closing because it is answered at once.
    const Opener openers[] = {
        { "Options", [this] { editor->controllerEventTriggered(nullptr, builtinevents::options); },
          [this] { editor->getOptionsWindow().hide(); } },
        { "the browser", [this] { editor->controllerEventTriggered(nullptr, builtinevents::browsePresets); },
          [this] { editor->getPresetBrowserWindow().hide(); } },
        { "About", [this] { editor->controllerEventTriggered(nullptr, builtinevents::about); },
          [this] { editor->getAboutWindow().hide(); } },
        { "a menu", [this] { editor->controllerEventTriggered(nullptr, drumids::evLoadPatterns); },
          [this] { editor->loadPatternMenu.getComponent()->hide(); } },
        { "a file dialog", [this] { editor->loadPatternMenu.itemChosen(DrumMachineEditor::patternItem, false); },
          [] {} },
    };
    for (const auto& o : openers)
    {
        SCOPED_TRACE(o.what);
        // Read again in each pass, since every pass adds a letter that is kept: a name "A" becomes
        // "AW", then "AWW".
        const auto before = tv->getSequencer()->getEditedPatternName();
        name->beginEditing();
        ASSERT_TRUE(name->isBeingEdited());
        name->keyPressed(juce::KeyPress('W', {}, 'W'));
        o.open();
        testsupport::pumpMessages();
        EXPECT_FALSE(name->isBeingEdited());
        // The open edit is committed, not dropped: the typed letter is in the sequencer's name
        // although Return was never pressed.
        EXPECT_EQ(tv->getSequencer()->getEditedPatternName(), before + "W");
        o.close();
        testsupport::pumpMessages();
    }
    // Only the last opener asks for a file, so the four before it must not have added a request.
    EXPECT_EQ(requests.size(), 1u) << "the dialog was asked for";
}

// Every save given a name without its extension writes the name with it; an
// existing file of that name, which the dialog did not see, is replaced only
// after the user agreed.
TEST_F(DrumMachineEditorTest, EverySaveAsksBeforeReplacingTheFileItsExtensionNames)
{
    tv->setInternalSequencerOn(true);
    testsupport::pumpMessages();
    auto* seq = tv->getSequencer();
    struct Save
    {
        const char* what;
        juce::String extension;
        std::function<void()> start;
    };
    const Save saves[] = {
        { "preset", tv->getPresetFileExtension(),
          [this] { click(editor->getPresetBrowserWindow().getSavePresetButton()); } },
        { "bank", tv->getPresetBankFileExtension(),
          [this] { click(editor->getPresetBrowserWindow().getSaveBankButton()); } },
        { "pattern", seq->getPatternFileExtension(),
          [this] { editor->savePatternMenu.itemChosen(DrumMachineEditor::patternItem, false); } },
        { "pattern bank", seq->getPatternBankFileExtension(),
          [this] { editor->savePatternMenu.itemChosen(DrumMachineEditor::patternBankItem, false); } },
        { "drum map", tv->getDrumMapFileExtension(), [this] { click(editor->drumMapPage->getSaveButton()); } },
        { "controller map", tv->getMidiMapFileExtension(),
          [this] { click(editor->getMidiControlPage().getSaveButton()); } },
    };
    // The name is given without an extension, as a user may type it. Both kinds of dialog answer
    // with it: those of the fixture and the controller map page's, which has a launcher of its
    // own.
    const auto chosen = files.file("mine");
    answerDialogs(chosen);
    MidiControlComponent::setChooserLauncher([chosen](const juce::String&, const juce::File&, bool,
                                                      MidiControlComponent::ChooserAnswer answer) { answer(chosen); });
    std::vector<juce::File> asked;
    bool agree = false;
    // Takes agree and asked by reference, so each pass can change the answer and read what was
    // asked. Because they are locals, the asker has to be removed before the test ends.
    replaceconfirmation::setAsker([&](const juce::File& existing, std::function<void(bool)> answer) {
        asked.push_back(existing);
        answer(agree);
    });
    for (const auto& s : saves)
    {
        SCOPED_TRACE(s.what);
        const auto target = files.file("mine" + s.extension);
        ASSERT_TRUE(target.replaceWithText("old"));
        // Refusal has to come first: it leaves "old" in the file, which is the starting point the
        // second pass needs. The other way round, the refusal would begin with a file already
        // replaced.
        for (bool yes : { false, true })
        {
            agree = yes;
            asked.clear();
            s.start();
            testsupport::pumpMessages();
            // Exactly one question, about the name with its extension: for "mine" that is the
            // existing target and not the bare name.
            EXPECT_EQ(asked, std::vector<juce::File> { target });
            EXPECT_EQ(target.loadFileAsString() != "old", yes);
        }
        // The bare name must never be written, neither after a refusal nor after an agreement.
        EXPECT_FALSE(chosen.exists());
    }
    replaceconfirmation::setAsker(nullptr);
    MidiControlComponent::setChooserLauncher(nullptr);
}

// The controller-map dialogs start in the recently used folder, and a map
// loaded or saved makes its folder the recently used one, as the other file
// dialogs do.
TEST_F(DrumMachineEditorTest, ControllerMapDialogsUseTheRecentlyUsedFolder)
{
    // A second folder, different from the recently used one, so that a change of folder can be
    // seen.
    testsupport::TempFolder other;
    tv->setRecentlyUsedDirectory(files.folder);
    std::vector<juce::File> starts;
    // The launcher reads this variable by reference, so assigning it later decides what the next
    // dialog answers.
    juce::File answer = other.file("map");
    MidiControlComponent::setChooserLauncher(
        [&](const juce::String&, const juce::File& start, bool, MidiControlComponent::ChooserAnswer reply) {
            starts.push_back(start);
            reply(answer);
        });
    auto& page = editor->getMidiControlPage();
    click(page.getSaveButton());
    // The dialog answered "map"; the file written must carry the map extension in the same folder.
    const auto saved = other.file("map" + tv->getMidiMapFileExtension());
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_EQ(tv->recentlyUsedDirectory, other.folder);

    // Set back after the save has moved it, or the load would have nothing to change and its check
    // would prove nothing.
    tv->setRecentlyUsedDirectory(files.folder);
    answer = saved;
    click(page.getLoadButton());
    EXPECT_EQ(tv->recentlyUsedDirectory, other.folder);
    // One entry for the save and one for the load: each dialog opened in the folder that was the
    // recently used one at that moment.
    EXPECT_EQ(starts, (std::vector<juce::File> { files.folder, files.folder }));

    // A file that is no map changes nothing, the folder included.
    tv->setRecentlyUsedDirectory(files.folder);
    answer = files.file("noise.txt");
    answer.replaceWithText("noise");
    click(page.getLoadButton());
    EXPECT_EQ(tv->recentlyUsedDirectory, files.folder);
    // The launcher refers to locals of this test and is shared by every page, so it must not
    // outlast them.
    MidiControlComponent::setChooserLauncher(nullptr);
}
