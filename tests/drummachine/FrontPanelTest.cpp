/*
 * Drives a drum machine the way its panel does and checks what the panel would show. Most tests
 * send events through handleEvent or set parameters, then compare the machine's modes, the edited
 * pattern and the published state parameters, since a mode and its light can go wrong separately.
 * Tests about settings, restoring and the table of allowed events start further instances of their
 * own. Some states are published by the message thread, so those checks need pumpMessages first,
 * and what happens in audio only shows after a call to process.
 */
#include "tests/drummachine/TestDrumMachine.h"

#include "framework/BuiltInEvents.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using DM = DrumMachine;
using namespace drumids;

class FrontPanelTest : public ::testing::Test
{
protected:
    void SetUp() override { dm.start(); }
    // Runs while dm still exists, so messages queued by a test are delivered before the machine
    // they concern is destroyed.
    void TearDown() override { testsupport::pumpMessages(); }

    bool state(int id) const { return dm.parameterManager.getBoolValueOf(id); }
    float value(int id) const { return dm.parameterManager.getValueOf(id); }
    RecordingSequencer& seq() { return dm.seq(); }
    SimplePattern& pattern() { return dm.seq().pattern(); }
    void event(int id) { dm.handleEvent(id); }
    // This is a toggle: it enters write mode only because a started machine has it off, and a
    // second call would leave it again.
    void editNativePatterns() { event(evTogglePatternWriteMode); }

    // The first track replaces the whole selection and the others are toggled onto it. The list
    // must not be empty, because its first element is read unchecked, and a later track named
    // twice would be toggled off again.
    void select(std::initializer_list<int> tracks)
    {
        dm.selectInstrument(*tracks.begin());
        for (auto t = tracks.begin() + 1; t != tracks.end(); ++t)
            event(firstToggleSelection + *t);
    }

    TestDrumMachine dm;
};

// The mode fields, clipboard and transport as one comparable value.
std::vector<int> panelSnapshot(DrumMachine& dm)
{
    std::vector<int> v { dm.isInternalSyncOn(),     dm.isHostModeOn(),          dm.isNoteOffModeOn(),
                         dm.isPatternWriteModeOn(), dm.isAutoFollowOn(),        dm.isRandomizerOn(),
                         dm.isLengthModeOn(),       dm.isTapModeOn(),           dm.isFlamModeOn(),
                         dm.hasTracksInClipboard(), dm.hasPatternInClipboard(), dm.getTransportRequest(),
                         dm.isTapPending() };
    // The selection is appended track by track, so an event that changes only the selection also
    // makes two snapshots differ.
    for (bool s : dm.getSelectedTracks())
        v.push_back(s);
    return v;
}
} // namespace

TEST_F(FrontPanelTest, StartsWithTheDefaultModesPublishedAndTheBassDrumSelected)
{
    for (int id : { internalSequencerStateId, internalSyncStateId, writeModeActivityId, nativeModeReadyStateId })
        EXPECT_TRUE(state(id)) << id;
    for (int id :
         { hostModeStateId, noteOffStateId, playStateId, writeModeStateId, autoFollowStateId, randomizerStateId,
           lengthModeStateId, tapModeStateId, flamModeStateId, patternNameEditionStateId, patternTempoStateId })
        EXPECT_FALSE(state(id)) << id;
    EXPECT_TRUE(dm.getSelectedTracks()[BassDrum]);
    // The same track in two numberings: the bass drum is 0 in instrument order, but 1 where the
    // accent takes place 0 and moves the others up by one.
    EXPECT_EQ(value(instrumentSelectionId), 0.0f);
    EXPECT_EQ(value(instrumentSelectionAccentFirstId), 1.0f);
    EXPECT_FALSE(state(firstSelectionId));                       // not lit outside edit mode
    EXPECT_EQ(dm.parameterManager.getTextOf(patternNameId), ""); // native play mode shows the native name
    // Native patterns are shown counting from 1, so pattern 0 reads as 1.
    EXPECT_EQ(value(patternNumberId), 1.0f);
    // Plain numbers instead of constants pin the numbering itself: shifting the ids would make
    // these names fail.
    EXPECT_EQ(dm.eventsMap.getNameOf(3046), "Press Step 01 With Ctrl");
    EXPECT_EQ(dm.eventsMap.getNameOf(3065), "Select Scale 4 SPB");
    EXPECT_EQ(dm.parameterManager.getNameOf(3093), "Step 16 Blinking");
    EXPECT_FALSE(dm.parameterManager.getParameterById(firstStepStateId)->isAutomatable());

    editNativePatterns();
    EXPECT_TRUE(state(writeModeStateId));
    EXPECT_TRUE(state(firstSelectionId));
    EXPECT_EQ(dm.parameterManager.getTextOf(patternNameId), "Pattern 1"); // named before the refresh
}

TEST_F(FrontPanelTest, StartUpReadsTheUserDefaultsFromTheSettingsFile)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto map = folder.getFile().getChildFile("mine.tvdrmap");
    map.replaceWithText("<DrumMap ver='1.1' name='Mine'><assign midiKey='60' instrument='CB'/></DrumMap>");
    folder.getFile()
        .getChildFile("Talvoren.ini")
        .replaceWithText(
            "<UserSettings application='Talvoren'>"
            "<ResourcesSettings><DrumMap default='userDefinedDrumMap' file='"
            + map.getFullPathName()
            + "'/>"
              "</ResourcesSettings>"
              "<AudioOutputSettings><OutCharacteristics type='mono'/><OutAssignations><SD out='5'/></OutAssignations>"
              "</AudioOutputSettings>"
              "<InternalSequencer><IntSeq state='on'/><IntSync state='off'/><HostMode state='ON'/>"
              "<NoteOff state='on'/><HostPlayDetection type='byLowestCNoteOn'/></InternalSequencer>"
              "</UserSettings>");

    TestDrumMachine user;
    // Has to be set before start, which reads the settings file. The fixture's dm has already
    // started without this folder and plays no part here.
    user.settingsFolder = folder.getFile();
    user.start();
    EXPECT_TRUE(user.isInternalSequencerOn());
    EXPECT_FALSE(user.isInternalSyncOn());
    EXPECT_TRUE(user.isHostModeOn());
    EXPECT_TRUE(user.isNoteOffModeOn());
    EXPECT_EQ(user.getHostPlayDetection(), DM::byLowestCNoteOn);
    auto on = [&user](int id) { return user.parameterManager.getBoolValueOf(id); };
    EXPECT_TRUE(on(hostModeStateId));
    EXPECT_TRUE(on(noteOffStateId));
    EXPECT_FALSE(on(internalSyncStateId));
    EXPECT_TRUE(on(writeModeStateId)); // host mode is an edit mode
    EXPECT_FALSE(on(writeModeActivityId));
    EXPECT_FALSE(on(patternTempoStateId));                               // no tempo editing without internal sync
    EXPECT_TRUE(on(firstSelectionId));                                   // the bass drum selection, lit in edit mode
    EXPECT_EQ(user.parameterManager.getValueOf(patternNumberId), 12.0f); // host pattern 0 is key 12
    EXPECT_EQ(user.getMaxNumOutputChannels(), 12);
    // The output is checked twice, in the machine and in its parameter, because the setting has to
    // reach both.
    EXPECT_EQ(user.getOutputNumber(SnareDrum), 5);
    EXPECT_EQ(user.parameterManager.getParameterById(firstOutputNumberId + SnareDrum)->getIntValue(), 5);
    EXPECT_EQ(user.getDrumMapName(), "Mine");

    // written back on the way out, and read the same by the next instance
    user.setDefaultHostModeOn(false);
    // Only the host mode default has changed, so the other values checked below show that saving
    // keeps what it was not asked to change. The next instance starts after the save and therefore
    // reads the rewritten file.
    user.saveUserSettings();
    TestDrumMachine next;
    next.settingsFolder = folder.getFile();
    next.start();
    EXPECT_FALSE(next.isHostModeOn());
    EXPECT_TRUE(next.isNoteOffModeOn());
    EXPECT_EQ(next.getHostPlayDetection(), DM::byLowestCNoteOn);
    EXPECT_EQ(next.getMaxNumOutputChannels(), 12);
}

TEST_F(FrontPanelTest, EventsActOnlyWhenAllowed)
{
    // With the internal sequencer off no sequencer event but its toggle acts.
    select({ BassDrum, SnareDrum });
    dm.setInternalSequencerOn(false);
    pattern().setStep(BassDrum, 0, stepstate::on);
    const auto before = panelSnapshot(dm);
    // The range begins after evToggleInternalSequencer, the one event that must still act. It
    // includes events that would clear or shift steps or change the length, which is why the step
    // and the length are checked as well as the snapshot.
    for (int id = evToggleInternalSync; id <= evLastSequencerEvent; ++id)
        event(id);
    EXPECT_EQ(panelSnapshot(dm), before);
    EXPECT_EQ(pattern().getStep(BassDrum, 0), stepstate::on);
    EXPECT_EQ(pattern().length.get(), 16);
    event(firstToggleMute); // mute and solo still work
    EXPECT_EQ(dm.isMuted(BassDrum), 1);
    event(evToggleInternalSequencer);
    EXPECT_TRUE(dm.isInternalSequencerOn());
    // Undoes the mute from above, as the event is a toggle.
    event(firstToggleMute);

    // Each case on a fresh instance: set up, one event, then what must hold.
    using M = TestDrumMachine;
    // Many of the cases capture these helpers by reference, so they have to be declared before the
    // vector and live as long as it does.
    auto ev = [](M& m, int id) { m.handleEvent(id); };
    auto on = [](M& m, int id) { return m.parameterManager.getBoolValueOf(id); };
    auto pat = [](M& m) -> SimplePattern& { return m.seq().pattern(); };
    auto edit = [](M& m) { m.handleEvent(evTogglePatternWriteMode); };
    // setUp brings a started machine into the situation, eventId is the single event under test,
    // and holds is asked once after it. The text in what names the case when it fails.
    struct Case
    {
        const char* what;
        std::function<void(M&)> setUp;
        int eventId;
        std::function<bool(M&)> holds;
    };
    const std::vector<Case> cases {
        { "write mode in host mode", [](M& m) { m.setHostMode(true); }, evTogglePatternWriteMode,
          [](M& m) { return !m.isPatternWriteModeOn(); } },
        { "auto follow in tap mode",
          [&](M& m) {
              edit(m);
              m.setTapModeOn(true);
          },
          evToggleAutoFollowMode, [](M& m) { return !m.isAutoFollowOn(); } },
        { "auto follow in edit mode", edit, evToggleAutoFollowMode,
          [&](M& m) { return m.isAutoFollowOn() && on(m, autoFollowStateId); } },
        { "prev while auto follow is active",
          [&](M& m) {
              edit(m);
              ev(m, evToggleAutoFollowMode);
          },
          evPrev, [](M& m) { return m.seq().edited == 0; } },
        { "prev", edit, evPrev,
          [](M& m) { return m.seq().edited == 3 && m.parameterManager.getValueOf(patternNumberId) == 4.0f; } },
        { "undo empties the clipboard",
          [&](M& m) {
              edit(m);
              ev(m, evCopyTracks);
          },
          evUndo, [&](M& m) { return !m.hasTracksInClipboard() && !on(m, clipboardTracksStateId); } },
        { "clear with copied tracks",
          [&](M& m) {
              // With tracks in the clipboard, clear empties only the clipboard and the step
              // survives; the next case has nothing copied, and there the same event erases the
              // step.
              edit(m);
              pat(m).setStep(0, 3, 1);
              ev(m, evCopyTracks);
          },
          evClear, [&](M& m) { return !m.hasTracksInClipboard() && pat(m).getStep(0, 3) == 1; } },
        { "clear",
          [&](M& m) {
              edit(m);
              pat(m).setStep(0, 3, 1);
          },
          evClear, [&](M& m) { return pat(m).getStep(0, 3) == 0; } },
        { "start/stop after a start", [](M& m) { m.setTransportState(DM::startRequest); }, evStartStop,
          [](M& m) { return m.getTransportRequest() == DM::stopRequest; } },
        { "press step 05 in length mode",
          [&](M& m) {
              edit(m);
              ev(m, evToggleLengthMode);
          },
          evFirstPressStep + 4,
          [&](M& m) {
              // Step 05 has index 4 and gives a length of 5. Its length light is on and the one
              // after it is off.
              return pat(m).length.get() == 5 && on(m, firstStepLengthStateId + 4)
                     && !on(m, firstStepLengthStateId + 5);
          } },
        { "press step in native play mode", [](M&) {}, evFirstPressStep,
          [&](M& m) { return pat(m).getStep(0, 0) == 0; } },
        { "scale with the randomizer on",
          [&](M& m) {
              edit(m);
              ev(m, evToggleRandomizer);
          },
          evSelectScale6,
          [&](M& m) { return pat(m).stepsPerBeat.get() == 6 && on(m, scale6StateId) && !on(m, scale4StateId); } },
        { "shift with the randomizer on",
          [&](M& m) {
              // Shifting is locked while the randomizer is on, although choosing a scale is not.
              // The step stays at 1 here, while in the next case the same event moves it to 0.
              edit(m);
              pat(m).setStep(0, 1, 1);
              ev(m, evToggleRandomizer);
          },
          evShiftLeft, [&](M& m) { return pat(m).getStep(0, 1) == 1; } },
        { "shift",
          [&](M& m) {
              edit(m);
              pat(m).setStep(0, 1, 1);
          },
          evShiftLeft, [&](M& m) { return pat(m).getStep(0, 0) == 1; } },
        { "length mode ends the randomizer and tap mode",
          [&](M& m) {
              edit(m);
              ev(m, evToggleRandomizer);
          },
          evToggleLengthMode,
          [&](M& m) {
              return m.isLengthModeOn() && !m.isRandomizerOn() && !on(m, randomizerStateId) && on(m, lengthModeStateId);
          } },
        { "tap with the randomizer on",
          [&](M& m) {
              edit(m);
              ev(m, evToggleRandomizer);
          },
          evTapEvent, [](M& m) { return !m.isTapPending(); } },
        { "tap fills the record of the selected tracks", edit, evTapEvent,
          [](M& m) { return m.getPendingTapState(BassDrum) == 1 && m.getPendingTapState(SnareDrum) == 0; } },
        { "select outside edit mode", [](M&) {}, firstSelect + Cymbal,
          [](M& m) { return !m.getSelectedTracks()[Cymbal]; } },
        { "toggling the only selected track", edit, firstToggleSelection + BassDrum,
          [](M& m) { return m.getSelectedTracks()[BassDrum]; } },
        { "toggling one of two",
          [&](M& m) {
              edit(m);
              ev(m, firstToggleSelection + SnareDrum);
          },
          firstToggleSelection + SnareDrum,
          [&](M& m) { return !m.getSelectedTracks()[SnareDrum] && !on(m, firstSelectionId + SnareDrum); } },
        { "host mode ends a copied pattern",
          [&](M& m) {
              edit(m);
              ev(m, evCopyPattern);
          },
          evToggleHostMode,
          [&](M& m) {
              return !m.hasPatternInClipboard() && !on(m, clipboardPatternStateId) && on(m, hostModeStateId);
          } },
        { "host mode keeps copied tracks",
          [&](M& m) {
              // Unlike a copied pattern, which the case above loses on this switch, copied tracks
              // stay in the clipboard.
              edit(m);
              ev(m, evCopyTracks);
          },
          evToggleHostMode, [&](M& m) { return m.hasTracksInClipboard() && on(m, clipboardTracksStateId); } },
        { "events the presets layer knows", [](M&) {}, builtinevents::selectNextPreset,
          [](M& m) { return m.getCurrentPresetIndex() == 1; } },
    };
    for (const auto& c : cases)
    {
        M m;
        m.start();
        c.setUp(m);
        ev(m, c.eventId);
        EXPECT_TRUE(c.holds(m)) << c.what;
        // Still inside the loop body, so pending messages are delivered before m goes out of
        // scope.
        testsupport::pumpMessages();
    }
}

TEST_F(FrontPanelTest, InverseMuteMutesOneThenAllOthers)
{
    event(firstInverseMute);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.isMuted(i), i == BassDrum ? 1 : 0) << i;
    // The same event a second time turns the whole picture round: the bass drum, until now the
    // only muted track, becomes the only one of the 17 left sounding.
    event(firstInverseMute);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.isMuted(i), i == BassDrum ? 0 : 1) << i;
}

TEST_F(FrontPanelTest, SwitchingTheInternalSequencerOffDarkensThePanel)
{
    editNativePatterns();
    event(evToggleLengthMode);
    // Gives shuffle a value of its own, so that the check after switching off can tell a kept
    // value from a reset one. The flam value is noted below for the same reason.
    dm.parameterManager.setValueOf(patternShuffleId, 0.4f);
    ASSERT_TRUE(state(lengthModeStateId));
    ASSERT_TRUE(state(firstStepBlinkingId));
    const float flam = value(patternFlamId);

    dm.setInternalSequencerOn(false);
    for (int id : { internalSequencerStateId,
                    internalSyncStateId,
                    hostModeStateId,
                    noteOffStateId,
                    writeModeStateId,
                    writeModeActivityId,
                    autoFollowStateId,
                    randomizerStateId,
                    randomizerFilledId,
                    randomizerNotFilledId,
                    lengthModeStateId,
                    tapModeStateId,
                    flamModeStateId,
                    nativeModeReadyStateId,
                    patternNameEditionStateId,
                    patternTempoStateId,
                    scale6StateId,
                    scale3StateId,
                    scale8StateId,
                    scale4StateId })
        EXPECT_FALSE(state(id)) << id;
    // 18 tracks here, against 17 in the mute test: the accent, track 17, can be selected too and
    // has its own lights.
    for (int t = 0; t < 18; ++t)
    {
        EXPECT_FALSE(state(firstRandStateId + t));
        EXPECT_FALSE(state(firstSelectionId + t));
        EXPECT_FALSE(state(firstRandSelectionId + t));
    }
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_FALSE(state(firstStepLengthStateId + s));
        EXPECT_FALSE(state(firstStepBlinkingId + s));
    }
    EXPECT_EQ(dm.parameterManager.getTextOf(patternNameId), "");
    // Number and tempo drop to fixed values while the sequencer is off, whereas shuffle and flam
    // keep what they showed.
    EXPECT_EQ(value(patternNumberId), 0.0f);
    EXPECT_EQ(value(patternTempoId), 30.0f);
    EXPECT_FLOAT_EQ(value(patternShuffleId), 0.4f);
    EXPECT_EQ(value(patternFlamId), flam);
    EXPECT_EQ(dm.getPlayingStep(), -1);

    // switched on again, the modes show as they were
    dm.setInternalSequencerOn(true);
    EXPECT_TRUE(state(lengthModeStateId));
    EXPECT_TRUE(state(firstStepBlinkingId));
    EXPECT_EQ(dm.getPlayingStep(), -1); // length mode marks no playing step

    // a switch to the value held still republishes
    dm.parameterManager.setBoolValueOf(hostModeStateId, true);
    dm.setHostMode(false);
    EXPECT_FALSE(state(hostModeStateId));
}

TEST_F(FrontPanelTest, TheRandomizerBacksUpRestoresAndExcludesLengthMode)
{
    editNativePatterns();
    pattern().setStep(BassDrum, 2, stepstate::on);
    event(evToggleLengthMode);
    // Length mode gives way to the randomizer. At this point the randomizer is on but has produced
    // nothing, which is the not filled state.
    event(evToggleRandomizer);
    EXPECT_FALSE(dm.isLengthModeOn());
    EXPECT_TRUE(state(randomizerStateId));
    EXPECT_TRUE(state(randomizerNotFilledId));

    // With the randomizer on, this event makes a randomization instead of moving to the next
    // pattern.
    event(evNext);
    ASSERT_TRUE(dm.isRandomizerFilled());
    EXPECT_TRUE(state(randomizerFilledId));
    EXPECT_TRUE(state(firstRandStateId + BassDrum));
    EXPECT_TRUE(state(firstRandSelectionId + BassDrum)); // the randomizer track shown
    event(evToggleFlamMode);                             // flam mode is locked while a randomization shows
    EXPECT_FALSE(dm.isFlamModeOn());

    // switching it off brings the backed-up track back
    event(evToggleRandomizer);
    // Step 2 was the only bass drum step before the randomizer came on, so it must be the only one
    // now, whatever the randomization had put there.
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(pattern().getStep(BassDrum, s), s == 2 ? 1 : 0) << s;
    EXPECT_FALSE(state(randomizerFilledId));
    EXPECT_FALSE(state(firstRandStateId + BassDrum));

    // a new selection moves the shown track to its first track
    event(evToggleRandomizer);
    event(evNext);
    event(firstSelect + Cymbal);
    EXPECT_FALSE(dm.getSelectedTracks()[Cymbal]); // the selection is locked while a randomization shows
    EXPECT_EQ(dm.getRandomizerTrack(), BassDrum);
    // Accepting releases the lock, so the selection that follows takes effect.
    event(evAccept);
    select({ Cymbal, Claves });
    event(evNext);
    // The shown track is the first by track number, not by order of selection: Cymbal was selected
    // before Claves.
    EXPECT_EQ(dm.getRandomizerTrack(), Claves);
    EXPECT_TRUE(state(firstRandSelectionId + Claves));
}

TEST_F(FrontPanelTest, ALoadEndsTheShownRandomizationAndTakesAFreshBackup)
{
    editNativePatterns();
    pattern().setStep(Cymbal, 0, stepstate::on);
    event(evToggleRandomizer);
    event(evNext);
    ASSERT_TRUE(state(randomizerFilledId));

    juce::TemporaryFile file(".tvptr");
    // For the sequencer used in these tests, this short document stands for a pattern with Claves
    // on in each of the 16 steps and the other tracks empty, as the loop at the end confirms.
    file.getFile().replaceWithText("<Pattern application='Talvoren' track='" + juce::String(Claves) + "'/>");
    // Loads through the sequencer directly, not through an event, so the machine has to learn from
    // the sequencer that the shown randomization is over.
    seq().loadPatternFile(file.getFile());
    EXPECT_FALSE(seq().isRandomized());
    EXPECT_FALSE(state(randomizerFilledId));
    EXPECT_TRUE(state(randomizerNotFilledId));

    // a later randomization undone gives back the loaded pattern, not the old one
    event(evNext);
    event(evUndo);
    // A backup left over from before the load would show here as Cymbal on at step 0 and Claves
    // silent.
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_EQ(pattern().getStep(Claves, s), 1) << s;
        EXPECT_EQ(pattern().getStep(BassDrum, s), 0) << s;
        EXPECT_EQ(pattern().getStep(Cymbal, s), 0) << s;
    }
}

TEST_F(FrontPanelTest, ARestoreAppliesTheModesAndEndsTheShownRandomization)
{
    dm.setHostMode(true); // an edit mode with pattern write mode off
    event(evToggleAutoFollowMode);
    event(evToggleLengthMode); // length mode hides auto follow from the chunk
    juce::MemoryBlock chunk;
    dm.getStateInformation(chunk);
    const auto state = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_NE(state, nullptr);
    // The order of these children in the chunk is fixed: modes first, then outputs, then patterns.
    EXPECT_EQ(state->getChildElement(0)->getTagName(), "InternalSequencer");
    EXPECT_EQ(state->getChildElement(1)->getTagName(), "AudioOutputSettings");
    EXPECT_EQ(state->getChildElement(2)->getTagName(), "PatternsState");

    TestDrumMachine other;
    other.start();
    // The second machine starts out different on purpose: native write mode, a Cymbal step and a
    // randomization on show. The restore has to replace or end each of these, not just fill in
    // defaults.
    other.handleEvent(evTogglePatternWriteMode);
    other.seq().pattern().setStep(Cymbal, 0, stepstate::on);
    other.handleEvent(evToggleRandomizer);
    other.handleEvent(evNext);
    ASSERT_TRUE(other.isRandomizerFilled());
    other.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(other.isHostModeOn());
    EXPECT_TRUE(other.isPatternWriteModeOn());
    EXPECT_FALSE(other.isAutoFollowOn());
    EXPECT_TRUE(other.parameterManager.getBoolValueOf(hostModeStateId));
    EXPECT_FALSE(other.getSequencer()->isRandomized());
    EXPECT_FALSE(other.parameterManager.getBoolValueOf(randomizerFilledId));

    // the randomizer now works on, and restores, the restored pattern
    other.handleEvent(evNext);
    other.handleEvent(evUndo);
    // The Cymbal step belonged to the pattern replaced by the restore. If undo still used the
    // backup taken before it, step 0 would read 1.
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(other.seq().pattern().getStep(Cymbal, s), 0) << s;
    testsupport::pumpMessages();
}

TEST_F(FrontPanelTest, PasteOneTrackIntoTheSelectionOrSeveralIntoThemselves)
{
    editNativePatterns();
    pattern().setStep(BassDrum, 0, stepstate::on);
    // The snare step is there but not selected, so the first copy holds the bass drum alone. That
    // makes it the one-track case, in which each selected track receives the copy.
    pattern().setStep(SnareDrum, 1, stepstate::onWithAccent);
    event(evCopyTracks);
    EXPECT_TRUE(state(clipboardTracksStateId));
    select({ LowTom, MidTom, HiTom });
    event(evPaste);
    for (int t : { LowTom, MidTom, HiTom })
        EXPECT_EQ(pattern().getStep(t, 0), 1) << t;
    EXPECT_EQ(pattern().getStep(Cymbal, 0), 0);

    select({ BassDrum, SnareDrum });
    event(evCopyTracks);
    // Both source tracks are emptied so that the steps found below can only have come from the
    // paste.
    pattern().clearTrack(BassDrum);
    pattern().clearTrack(SnareDrum);
    select({ Cymbal });
    event(evPaste);
    EXPECT_EQ(pattern().getStep(BassDrum, 0), 1);
    EXPECT_EQ(pattern().getStep(SnareDrum, 1), 3);
    // With several tracks copied, the selection at paste time does not matter: each goes back to
    // its own track and the selected Cymbal stays empty at both steps.
    EXPECT_EQ(pattern().getStep(Cymbal, 0), 0);
    EXPECT_EQ(pattern().getStep(Cymbal, 1), 0);

    // copying the pattern turns the tracks flag off, and back
    event(evCopyPattern);
    EXPECT_FALSE(state(clipboardTracksStateId));
    EXPECT_TRUE(state(clipboardPatternStateId));
    event(evCopyTracks);
    EXPECT_TRUE(state(clipboardTracksStateId));
    EXPECT_FALSE(state(clipboardPatternStateId));
}

TEST_F(FrontPanelTest, AStepPressOnAMixedSelectionGivesEveryTrackTheNextState)
{
    editNativePatterns();
    pattern().setStep(BassDrum, 4, stepstate::onWithAccent);
    select({ BassDrum, Maracas });
    // A single track cycles from off to on, to on with accent, and back to off. Moving each track
    // on by itself would turn the accented bass drum off and Maracas on; a mixed selection is set
    // to on as a whole, and from then on the tracks change together.
    event(evFirstPressStep + 4);
    EXPECT_EQ(pattern().getStep(BassDrum, 4), stepstate::on); // the state after the mixed one
    EXPECT_EQ(pattern().getStep(Maracas, 4), stepstate::on);
    event(evFirstPressStep + 4);
    EXPECT_EQ(pattern().getStep(BassDrum, 4), stepstate::onWithAccent);
    EXPECT_EQ(pattern().getStep(Maracas, 4), stepstate::onWithAccent);

    // one track cycles; a step beyond the length changes nothing
    select({ Maracas });
    event(evFirstPressStep + 4);
    EXPECT_EQ(pattern().getStep(Maracas, 4), stepstate::off);
    // With 12 steps the valid indices are 0 to 11, so index 12 is the first one that must be
    // ignored.
    pattern().length = 12;
    event(evFirstPressStep + 12);
    EXPECT_EQ(pattern().getStep(Maracas, 12), stepstate::off);
}

TEST_F(FrontPanelTest, TheListenerEditsTheSelectionAndTheEditedPattern)
{
    // In accent-first numbering 0 is the accent, which is 17 in instrument order, and 1 is the
    // bass drum, which is 0. Setting one parameter must move the selection and the other parameter
    // with it.
    dm.parameterManager.setIntValueOf(instrumentSelectionAccentFirstId, 0);
    EXPECT_TRUE(dm.getSelectedTracks()[Accent]);
    EXPECT_FALSE(dm.getSelectedTracks()[BassDrum]);
    EXPECT_EQ(value(instrumentSelectionId), 17.0f);
    dm.parameterManager.setIntValueOf(instrumentSelectionAccentFirstId, 1);
    EXPECT_TRUE(dm.getSelectedTracks()[BassDrum]);
    EXPECT_EQ(value(instrumentSelectionId), 0.0f);

    // outside edit mode the pattern parameters change no pattern
    dm.parameterManager.setValueOf(patternTempoId, 99.0f);
    EXPECT_EQ(pattern().tempo.get(), 120.0);
    editNativePatterns();
    // The pattern keeps 99.0 of the 99.04 it is given, and the parameter is then corrected to
    // match, so panel and pattern agree.
    dm.parameterManager.setValueOf(patternTempoId, 99.04f);
    EXPECT_EQ(pattern().tempo.get(), 99.0);
    EXPECT_EQ(value(patternTempoId), 99.0f); // shows what the pattern kept
    event(evToggleInternalSync);             // internal sync off: no tempo editing
    dm.parameterManager.setValueOf(patternTempoId, 150.0f);
    EXPECT_EQ(pattern().tempo.get(), 99.0);

    // Names are cut to 9 characters, and the text parameter is set back to the shortened name.
    dm.parameterManager.setTextOf(patternNameId, "A long name");
    EXPECT_EQ(pattern().name, "A long na");
    EXPECT_EQ(dm.parameterManager.getTextOf(patternNameId), "A long na");

    // a value outside the parameter's range settles: the nested notification
    // finds the pattern's value shown and writes nothing
    seq().flamWrites = 0;
    // 0.9 is too high, so the pattern holds 0.38 and the parameter is moved there. Correcting it
    // notifies the listener again; a count of 2 would mean that this second notification had
    // written to the pattern too.
    dm.parameterManager.setValueOf(patternFlamId, 0.9f);
    EXPECT_EQ(seq().flamWrites, 1);
    EXPECT_DOUBLE_EQ(seq().flam, 0.38);
    EXPECT_FLOAT_EQ(value(patternFlamId), 0.38f);

    // while a randomization shows, only a randomized track may be picked
    select({ BassDrum, SnareDrum });
    event(evToggleRandomizer);
    event(evNext);
    dm.parameterManager.setIntValueOf(instrumentSelectionId, Cymbal);
    EXPECT_FALSE(dm.getSelectedTracks()[Cymbal]);
    EXPECT_EQ(dm.getRandomizerTrack(), BassDrum);
    // Picking a randomized track only changes which one is shown. The selection stays as it was,
    // so the bass drum is still part of it.
    dm.parameterManager.setIntValueOf(instrumentSelectionId, SnareDrum);
    EXPECT_EQ(dm.getRandomizerTrack(), SnareDrum);
    EXPECT_TRUE(dm.getSelectedTracks()[BassDrum]);
}

TEST_F(FrontPanelTest, ParameterTexts)
{
    // Write mode comes first because outside an edit mode the pattern does not take values from
    // the pattern parameters.
    editNativePatterns();
    const std::vector<std::pair<int, float>> settings { { 0, 0.5f },      { 58, 0.25f },  { 59, 1.0f },    { 93, 0.2f },
                                                        { 3027, 120.0f }, { 3028, 0.4f }, { 3029, 0.121f } };
    for (const auto& [id, v] : settings)
        dm.parameterManager.setValueOf(id, v);
    // The text is not always the plain value: 0.2 on 93 reads 20%, but 0.4 on 3028 reads 50% and
    // 0.121 on 3029 reads 0%.
    const std::vector<std::pair<int, juce::String>> texts {
        { 0, "0.500" },    { 58, "0.250" }, { 59, "On" },   { 60, "Off" }, { 93, "20%" }, { 111, "1" },
        { 3027, "120.0" }, { 3028, "50%" }, { 3029, "0%" }, { 3000, "" },  { 128, "" },   { 212, "" },
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(dm.getParameterTextById(id), text) << id;
}

TEST_F(FrontPanelTest, PlayStateFollowsTheClockAlsoWhenItStopsOutsideABlock)
{
    // The event leaves a transport request, and the block that follows acts on it. Play state has
    // to be right straight after that block, without help from the message loop.
    event(evStartStop);
    dm.process(64);
    EXPECT_TRUE(state(playStateId));
    EXPECT_TRUE(state(nativeModeReadyStateId)); // published by the message thread, not by the block
    testsupport::pumpMessages();
    EXPECT_FALSE(state(nativeModeReadyStateId));

    dm.releaseResources(); // the host suspends: the clocks stop outside any block
    dm.prepareToPlay(44100.0, 512);
    // No stop was requested, so this first block after resuming has to notice that the clock no
    // longer runs and put the play state out.
    dm.process(64);
    EXPECT_FALSE(state(playStateId));
    testsupport::pumpMessages();
    EXPECT_TRUE(state(nativeModeReadyStateId));
}

TEST_F(FrontPanelTest, SwitchingTheInternalSequencerClosesEchoNotesInTheNextBlock)
{
    seq().playedInstrument = BassDrum;
    event(evStartStop);
    juce::MidiBuffer midi;
    dm.process(64, midi);
    // The played bass drum is echoed as MIDI notes into the block's buffer. Without them there
    // would be nothing to close, and the rest of the test would prove nothing.
    ASSERT_FALSE(midi.isEmpty());

    event(evToggleInternalSequencer);
    juce::MidiBuffer host;
    // An event of the host in the same block, to show that the added note-offs do not displace
    // what was already in the buffer.
    host.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 5);
    dm.process(64, host);
    int noteOffs = 0, controllers = 0;
    for (const auto meta : host)
    {
        noteOffs += meta.getMessage().isNoteOff() ? 1 : 0;
        controllers += meta.getMessage().isController() ? 1 : 0;
    }
    EXPECT_EQ(noteOffs, 2); // keys 35 and 36 of the bass drum
    EXPECT_EQ(controllers, 1);
}

TEST_F(FrontPanelTest, TheBlockAllocatesNothingWhileModesSwitchAndTheEditorTaps)
{
    seq().playedInstrument = BassDrum;
    editNativePatterns();
    event(evStartStop);
    juce::AudioBuffer<float> buffer(24, 512);
    juce::MidiBuffer midi;
    // Room is reserved up front so that neither the note added below nor the echo notes make the
    // buffer grow inside the counted part.
    midi.ensureSize(4096);
    // One full block runs uncounted, so work done only at the first start stays out of the result.
    dm.process(512);
    // The test sequencer keeps records of its own; its log is switched off and its list given
    // room, otherwise their growth would count against the block.
    seq().logging = false;
    seq().recorded.reserve(1000);

    int allocations = 0;
    for (int block = 0; block < 120; ++block)
    {
        // the editor's side, between blocks on the message thread
        switch (block % 6)
        {
            case 0: event(evToggleInternalSequencer); break;
            case 1: event(evToggleHostMode); break;
            case 2: event(evTapEvent); break;
            case 3: event(evTogglePatternWriteMode); break;
            case 4: event(evToggleAutoFollowMode); break;
            default: event(evStartStop); break;
        }
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 38, 0.8f), 3);
        // Created after the event and the MIDI note, so allocations on the editor's side are
        // allowed and only those made during the locked processBlock call are counted.
        testsupport::ScopedAllocationCounter counter;
        {
            const juce::ScopedLock sl(dm.getCallbackLock());
            dm.processBlock(buffer, midi);
        }
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0);
    testsupport::pumpMessages();
}
