#include "tests/drummachine/TestDrumMachine.h"

#include "tests/common/AllocationCounter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using DM = DrumMachine;

// Event ids of the front panel.
enum
{
    toggleBassDrumMute = 0,
    inverseBassDrumMute = 17,
    selectFirst = 68,
    toggleSelectionFirst = 86,
    toggleInternalSequencer = 3000,
    toggleHostMode = 3002,
    togglePatternWriteMode = 3004,
    toggleAutoFollow = 3005,
    toggleRandomizer = 3006,
    toggleLengthMode = 3007,
    toggleTapMode = 3008,
    startStop = 3010,
    tapEvent = 3013,
    shiftLeft = 3015,
    prev = 3019,
    next = 3020,
    accept = 3021,
    undo = 3022,
    copyTracks = 3023,
    copyPattern = 3024,
    paste = 3025,
    clear = 3026,
    pressStep01 = 3030,
    selectScale6 = 3062
};

class FrontPanelTest : public ::testing::Test
{
protected:
    void SetUp() override { dm.start(); }
    void TearDown() override { testsupport::pumpMessages(); }

    bool state(int id) const { return dm.parameterManager.getBoolValueOf(id); }
    float value(int id) const { return dm.parameterManager.getValueOf(id); }
    RecordingSequencer& seq() { return dm.seq(); }
    SimplePattern& pattern() { return dm.seq().pattern(); }
    void event(int id) { dm.handleEvent(id); }
    void editNativePatterns() { event(togglePatternWriteMode); }

    void select(std::initializer_list<int> tracks)
    {
        dm.selectInstrument(*tracks.begin());
        for (auto t = tracks.begin() + 1; t != tracks.end(); ++t)
            event(toggleSelectionFirst + *t);
    }

    TestDrumMachine dm;
};

// The mode fields, clipboard and transport as one comparable value.
std::vector<int> panelSnapshot(DrumMachine& dm)
{
    std::vector<int> v { dm.isInternalSyncOn(), dm.isHostModeOn(),     dm.isNoteOffModeOn(),
                         dm.isPatternWriteModeOn(), dm.isAutoFollowOn(), dm.isRandomizerOn(),
                         dm.isLengthModeOn(),   dm.isTapModeOn(),       dm.isFlamModeOn(),
                         dm.hasTracksInClipboard(),    dm.hasPatternInClipboard(),    dm.getTransportRequest(),
                         dm.isTapPending() };
    for (bool s : dm.getSelectedTracks())
        v.push_back(s);
    return v;
}
} // namespace

TEST_F(FrontPanelTest, StartsWithTheDefaultModesPublishedAndTheBassDrumSelected)
{
    for (int id : { 3000, 3001, 3006, 3014 })
        EXPECT_TRUE(state(id)) << id;
    for (int id : { 3002, 3003, 3004, 3005, 3007, 3008, 3011, 3012, 3013, 3025, 3026 })
        EXPECT_FALSE(state(id)) << id;
    EXPECT_TRUE(dm.getSelectedTracks()[BassDrum]);
    EXPECT_EQ(value(3015), 0.0f);
    EXPECT_EQ(value(3016), 1.0f);
    EXPECT_FALSE(state(164)); // not lit outside edit mode
    EXPECT_EQ(dm.parameterManager.getTextOf(3024), ""); // native play mode shows the native name
    EXPECT_EQ(value(3023), 1.0f);
    EXPECT_EQ(dm.eventsMap.getNameOf(3046), "Press Step 01 With Ctrl");
    EXPECT_EQ(dm.eventsMap.getNameOf(3065), "Select Scale 4 SPB");
    EXPECT_EQ(dm.parameterManager.getNameOf(3093), "Step 16 Blinking");
    EXPECT_FALSE(dm.parameterManager.getParameterById(3046)->isAutomatable());

    editNativePatterns();
    EXPECT_TRUE(state(3005));
    EXPECT_TRUE(state(164));
    EXPECT_EQ(dm.parameterManager.getTextOf(3024), "Pattern 1"); // named before the refresh
}

TEST_F(FrontPanelTest, StartUpReadsTheUserDefaultsFromTheSettingsFile)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto map = folder.getFile().getChildFile("mine.tvdrmap");
    map.replaceWithText("<DrumMap ver='1.1' name='Mine'><assign midiKey='60' instrument='CB'/></DrumMap>");
    folder.getFile().getChildFile("Talvoren.ini").replaceWithText(
        "<UserSettings application='Talvoren'>"
        "<ResourcesSettings><DrumMap default='userDefinedDrumMap' file='" + map.getFullPathName() + "'/>"
        "</ResourcesSettings>"
        "<AudioOutputSettings><OutCharacteristics type='mono'/><OutAssignations><SD out='5'/></OutAssignations>"
        "</AudioOutputSettings>"
        "<InternalSequencer><IntSeq state='on'/><IntSync state='off'/><HostMode state='ON'/>"
        "<NoteOff state='on'/><HostPlayDetection type='byLowestCNoteOn'/></InternalSequencer>"
        "</UserSettings>");

    TestDrumMachine user;
    user.settingsFolder = folder.getFile();
    user.start();
    EXPECT_TRUE(user.isInternalSequencerOn());
    EXPECT_FALSE(user.isInternalSyncOn());
    EXPECT_TRUE(user.isHostModeOn());
    EXPECT_TRUE(user.isNoteOffModeOn());
    EXPECT_EQ(user.getHostPlayDetection(), DM::byLowestCNoteOn);
    auto on = [&user](int id) { return user.parameterManager.getBoolValueOf(id); };
    EXPECT_TRUE(on(3002));
    EXPECT_TRUE(on(3003));
    EXPECT_FALSE(on(3001));
    EXPECT_TRUE(on(3005)); // host mode is an edit mode
    EXPECT_FALSE(on(3006));
    EXPECT_FALSE(on(3026)); // no tempo editing without internal sync
    EXPECT_TRUE(on(164));   // the bass drum selection, lit in edit mode
    EXPECT_EQ(user.parameterManager.getValueOf(3023), 12.0f); // host pattern 0 is key 12
    EXPECT_EQ(user.getMaxNumOutputChannels(), 12);
    EXPECT_EQ(user.getOutputNumber(SnareDrum), 5);
    EXPECT_EQ(user.parameterManager.getParameterById(111 + SnareDrum)->getIntValue(), 5);
    EXPECT_EQ(user.getDrumMapName(), "Mine");

    // written back on the way out, and read the same by the next instance
    user.setDefaultHostModeOn(false);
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
    for (int id = 3001; id <= 3065; ++id)
        event(id);
    EXPECT_EQ(panelSnapshot(dm), before);
    EXPECT_EQ(pattern().getStep(BassDrum, 0), stepstate::on);
    EXPECT_EQ(pattern().length.get(), 16);
    event(toggleBassDrumMute); // mute and solo still work
    EXPECT_EQ(dm.isMuted(BassDrum), 1);
    event(toggleInternalSequencer);
    EXPECT_TRUE(dm.isInternalSequencerOn());
    event(toggleBassDrumMute);

    // Each case on a fresh instance: set up, one event, then what must hold.
    using M = TestDrumMachine;
    auto ev = [](M& m, int id) { m.handleEvent(id); };
    auto on = [](M& m, int id) { return m.parameterManager.getBoolValueOf(id); };
    auto pat = [](M& m) -> SimplePattern& { return m.seq().pattern(); };
    auto edit = [](M& m) { m.handleEvent(togglePatternWriteMode); };
    struct Case
    {
        const char* what;
        std::function<void(M&)> setUp;
        int eventId;
        std::function<bool(M&)> holds;
    };
    const std::vector<Case> cases {
        { "write mode in host mode", [](M& m) { m.setHostMode(true); }, togglePatternWriteMode,
          [](M& m) { return !m.isPatternWriteModeOn(); } },
        { "auto follow in tap mode", [&](M& m) { edit(m); m.setTapModeOn(true); }, toggleAutoFollow,
          [](M& m) { return !m.isAutoFollowOn(); } },
        { "auto follow in edit mode", edit, toggleAutoFollow,
          [&](M& m) { return m.isAutoFollowOn() && on(m, 3007); } },
        { "prev while auto follow is active", [&](M& m) { edit(m); ev(m, toggleAutoFollow); }, prev,
          [](M& m) { return m.seq().edited == 0; } },
        { "prev", edit, prev,
          [](M& m) { return m.seq().edited == 3 && m.parameterManager.getValueOf(3023) == 4.0f; } },
        { "undo empties the clipboard", [&](M& m) { edit(m); ev(m, copyTracks); }, undo,
          [&](M& m) { return !m.hasTracksInClipboard() && !on(m, 3017); } },
        { "clear with copied tracks", [&](M& m) { edit(m); pat(m).setStep(0, 3, 1); ev(m, copyTracks); }, clear,
          [&](M& m) { return !m.hasTracksInClipboard() && pat(m).getStep(0, 3) == 1; } },
        { "clear", [&](M& m) { edit(m); pat(m).setStep(0, 3, 1); }, clear,
          [&](M& m) { return pat(m).getStep(0, 3) == 0; } },
        { "start/stop after a start", [](M& m) { m.setTransportState(DM::startRequest); }, startStop,
          [](M& m) { return m.getTransportRequest() == DM::stopRequest; } },
        { "press step 05 in length mode", [&](M& m) { edit(m); ev(m, toggleLengthMode); }, pressStep01 + 4,
          [&](M& m) { return pat(m).length.get() == 5 && on(m, 3034) && !on(m, 3035); } },
        { "press step in native play mode", [](M&) {}, pressStep01,
          [&](M& m) { return pat(m).getStep(0, 0) == 0; } },
        { "scale with the randomizer on", [&](M& m) { edit(m); ev(m, toggleRandomizer); }, selectScale6,
          [&](M& m) { return pat(m).stepsPerBeat.get() == 6 && on(m, 3019) && !on(m, 3022); } },
        { "shift with the randomizer on",
          [&](M& m) { edit(m); pat(m).setStep(0, 1, 1); ev(m, toggleRandomizer); }, shiftLeft,
          [&](M& m) { return pat(m).getStep(0, 1) == 1; } },
        { "shift", [&](M& m) { edit(m); pat(m).setStep(0, 1, 1); }, shiftLeft,
          [&](M& m) { return pat(m).getStep(0, 0) == 1; } },
        { "length mode ends the randomizer and tap mode", [&](M& m) { edit(m); ev(m, toggleRandomizer); },
          toggleLengthMode,
          [&](M& m) { return m.isLengthModeOn() && !m.isRandomizerOn() && !on(m, 3008) && on(m, 3011); } },
        { "tap with the randomizer on", [&](M& m) { edit(m); ev(m, toggleRandomizer); }, tapEvent,
          [](M& m) { return !m.isTapPending(); } },
        { "tap fills the record of the selected tracks", edit, tapEvent,
          [](M& m) {
              return m.getPendingTapState(BassDrum) == 1 && m.getPendingTapState(SnareDrum) == 0;
          } },
        { "select outside edit mode", [](M&) {}, selectFirst + Cymbal,
          [](M& m) { return !m.getSelectedTracks()[Cymbal]; } },
        { "toggling the only selected track", edit, toggleSelectionFirst + BassDrum,
          [](M& m) { return m.getSelectedTracks()[BassDrum]; } },
        { "toggling one of two", [&](M& m) { edit(m); ev(m, toggleSelectionFirst + SnareDrum); },
          toggleSelectionFirst + SnareDrum, [&](M& m) { return !m.getSelectedTracks()[SnareDrum] && !on(m, 165); } },
        { "host mode ends a copied pattern", [&](M& m) { edit(m); ev(m, copyPattern); }, toggleHostMode,
          [&](M& m) { return !m.hasPatternInClipboard() && !on(m, 3018) && on(m, 3002); } },
        { "host mode keeps copied tracks", [&](M& m) { edit(m); ev(m, copyTracks); }, toggleHostMode,
          [&](M& m) { return m.hasTracksInClipboard() && on(m, 3017); } },
        { "events the presets layer knows", [](M&) {}, 1002, [](M& m) { return m.getCurrentPresetIndex() == 1; } },
    };
    for (const auto& c : cases)
    {
        M m;
        m.start();
        c.setUp(m);
        ev(m, c.eventId);
        EXPECT_TRUE(c.holds(m)) << c.what;
        testsupport::pumpMessages();
    }
}

TEST_F(FrontPanelTest, InverseMuteMutesOneThenAllOthers)
{
    event(inverseBassDrumMute);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.isMuted(i), i == BassDrum ? 1 : 0) << i;
    event(inverseBassDrumMute);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.isMuted(i), i == BassDrum ? 0 : 1) << i;
}

TEST_F(FrontPanelTest, SwitchingTheInternalSequencerOffDarkensThePanel)
{
    editNativePatterns();
    event(toggleLengthMode);
    dm.parameterManager.setValueOf(3028, 0.4f);
    ASSERT_TRUE(state(3011));
    ASSERT_TRUE(state(3078));
    const float flam = value(3029);

    dm.setInternalSequencerOn(false);
    for (int id : { 3000, 3001, 3002, 3003, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012, 3013, 3014, 3025, 3026,
                    3019, 3020, 3021, 3022 })
        EXPECT_FALSE(state(id)) << id;
    for (int t = 0; t < 18; ++t)
    {
        EXPECT_FALSE(state(146 + t));
        EXPECT_FALSE(state(164 + t));
        EXPECT_FALSE(state(182 + t));
    }
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_FALSE(state(3030 + s));
        EXPECT_FALSE(state(3078 + s));
    }
    EXPECT_EQ(dm.parameterManager.getTextOf(3024), "");
    EXPECT_EQ(value(3023), 0.0f);
    EXPECT_EQ(value(3027), 30.0f);
    EXPECT_FLOAT_EQ(value(3028), 0.4f);
    EXPECT_EQ(value(3029), flam);
    EXPECT_EQ(dm.getPlayingStep(), -1);

    // switched on again, the modes show as they were
    dm.setInternalSequencerOn(true);
    EXPECT_TRUE(state(3011));
    EXPECT_TRUE(state(3078));
    EXPECT_EQ(dm.getPlayingStep(), -1); // length mode marks no playing step

    // a switch to the value held still republishes
    dm.parameterManager.setBoolValueOf(3002, true);
    dm.setHostMode(false);
    EXPECT_FALSE(state(3002));
}

TEST_F(FrontPanelTest, TheRandomizerBacksUpRestoresAndExcludesLengthMode)
{
    editNativePatterns();
    pattern().setStep(BassDrum, 2, stepstate::on);
    event(toggleLengthMode);
    event(toggleRandomizer);
    EXPECT_FALSE(dm.isLengthModeOn());
    EXPECT_TRUE(state(3008));
    EXPECT_TRUE(state(3010));

    event(next);
    ASSERT_TRUE(dm.isRandomizerFilled());
    EXPECT_TRUE(state(3009));
    EXPECT_TRUE(state(146 + BassDrum));
    EXPECT_TRUE(state(182 + BassDrum)); // the randomizer track shown
    event(3009);                        // flam mode is locked while a randomization shows
    EXPECT_FALSE(dm.isFlamModeOn());

    // switching it off brings the backed-up track back
    event(toggleRandomizer);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(pattern().getStep(BassDrum, s), s == 2 ? 1 : 0) << s;
    EXPECT_FALSE(state(3009));
    EXPECT_FALSE(state(146 + BassDrum));

    // a new selection moves the shown track to its first track
    event(toggleRandomizer);
    event(next);
    event(selectFirst + Cymbal);
    EXPECT_FALSE(dm.getSelectedTracks()[Cymbal]); // the selection is locked while a randomization shows
    EXPECT_EQ(dm.getRandomizerTrack(), BassDrum);
    event(accept);
    select({ Cymbal, Claves });
    event(next);
    EXPECT_EQ(dm.getRandomizerTrack(), Claves);
    EXPECT_TRUE(state(182 + Claves));
}

TEST_F(FrontPanelTest, ALoadEndsTheShownRandomizationAndTakesAFreshBackup)
{
    editNativePatterns();
    pattern().setStep(Cymbal, 0, stepstate::on);
    event(toggleRandomizer);
    event(next);
    ASSERT_TRUE(state(3009));

    juce::TemporaryFile file(".tvptr");
    file.getFile().replaceWithText("<Pattern application='Talvoren' track='" + juce::String(Claves) + "'/>");
    seq().loadPatternFile(file.getFile());
    EXPECT_FALSE(seq().isRandomized());
    EXPECT_FALSE(state(3009));
    EXPECT_TRUE(state(3010));

    // a later randomization undone gives back the loaded pattern, not the old one
    event(next);
    event(undo);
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
    event(toggleAutoFollow);
    event(toggleLengthMode); // length mode hides auto follow from the chunk
    juce::MemoryBlock chunk;
    dm.getStateInformation(chunk);
    const auto state = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getChildElement(0)->getTagName(), "InternalSequencer");
    EXPECT_EQ(state->getChildElement(1)->getTagName(), "AudioOutputSettings");
    EXPECT_EQ(state->getChildElement(2)->getTagName(), "PatternsState");

    TestDrumMachine other;
    other.start();
    other.handleEvent(togglePatternWriteMode);
    other.seq().pattern().setStep(Cymbal, 0, stepstate::on);
    other.handleEvent(toggleRandomizer);
    other.handleEvent(next);
    ASSERT_TRUE(other.isRandomizerFilled());
    other.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(other.isHostModeOn());
    EXPECT_TRUE(other.isPatternWriteModeOn());
    EXPECT_FALSE(other.isAutoFollowOn());
    EXPECT_TRUE(other.parameterManager.getBoolValueOf(3002));
    EXPECT_FALSE(other.getSequencer()->isRandomized());
    EXPECT_FALSE(other.parameterManager.getBoolValueOf(3009));

    // the randomizer now works on, and restores, the restored pattern
    other.handleEvent(next);
    other.handleEvent(undo);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(other.seq().pattern().getStep(Cymbal, s), 0) << s;
    testsupport::pumpMessages();
}

TEST_F(FrontPanelTest, PasteOneTrackIntoTheSelectionOrSeveralIntoThemselves)
{
    editNativePatterns();
    pattern().setStep(BassDrum, 0, stepstate::on);
    pattern().setStep(SnareDrum, 1, stepstate::onWithAccent);
    event(copyTracks);
    EXPECT_TRUE(state(3017));
    select({ LowTom, MidTom, HiTom });
    event(paste);
    for (int t : { LowTom, MidTom, HiTom })
        EXPECT_EQ(pattern().getStep(t, 0), 1) << t;
    EXPECT_EQ(pattern().getStep(Cymbal, 0), 0);

    select({ BassDrum, SnareDrum });
    event(copyTracks);
    pattern().clearTrack(BassDrum);
    pattern().clearTrack(SnareDrum);
    select({ Cymbal });
    event(paste);
    EXPECT_EQ(pattern().getStep(BassDrum, 0), 1);
    EXPECT_EQ(pattern().getStep(SnareDrum, 1), 3);
    EXPECT_EQ(pattern().getStep(Cymbal, 0), 0);
    EXPECT_EQ(pattern().getStep(Cymbal, 1), 0);

    // copying the pattern turns the tracks flag off, and back
    event(copyPattern);
    EXPECT_FALSE(state(3017));
    EXPECT_TRUE(state(3018));
    event(copyTracks);
    EXPECT_TRUE(state(3017));
    EXPECT_FALSE(state(3018));
}

TEST_F(FrontPanelTest, AStepPressOnAMixedSelectionGivesEveryTrackTheNextState)
{
    editNativePatterns();
    pattern().setStep(BassDrum, 4, stepstate::onWithAccent);
    select({ BassDrum, Maracas });
    event(pressStep01 + 4);
    EXPECT_EQ(pattern().getStep(BassDrum, 4), stepstate::on); // the state after the mixed one
    EXPECT_EQ(pattern().getStep(Maracas, 4), stepstate::on);
    event(pressStep01 + 4);
    EXPECT_EQ(pattern().getStep(BassDrum, 4), stepstate::onWithAccent);
    EXPECT_EQ(pattern().getStep(Maracas, 4), stepstate::onWithAccent);

    // one track cycles; a step beyond the length changes nothing
    select({ Maracas });
    event(pressStep01 + 4);
    EXPECT_EQ(pattern().getStep(Maracas, 4), stepstate::off);
    pattern().length = 12;
    event(pressStep01 + 12);
    EXPECT_EQ(pattern().getStep(Maracas, 12), stepstate::off);
}

TEST_F(FrontPanelTest, TheListenerEditsTheSelectionAndTheEditedPattern)
{
    dm.parameterManager.setIntValueOf(3016, 0);
    EXPECT_TRUE(dm.getSelectedTracks()[Accent]);
    EXPECT_FALSE(dm.getSelectedTracks()[BassDrum]);
    EXPECT_EQ(value(3015), 17.0f);
    dm.parameterManager.setIntValueOf(3016, 1);
    EXPECT_TRUE(dm.getSelectedTracks()[BassDrum]);
    EXPECT_EQ(value(3015), 0.0f);

    // outside edit mode the pattern parameters change no pattern
    dm.parameterManager.setValueOf(3027, 99.0f);
    EXPECT_EQ(pattern().tempo.get(), 120.0);
    editNativePatterns();
    dm.parameterManager.setValueOf(3027, 99.04f);
    EXPECT_EQ(pattern().tempo.get(), 99.0);
    EXPECT_EQ(value(3027), 99.0f); // shows what the pattern kept
    event(3001); // internal sync off: no tempo editing
    dm.parameterManager.setValueOf(3027, 150.0f);
    EXPECT_EQ(pattern().tempo.get(), 99.0);

    dm.parameterManager.setTextOf(3024, "A long name");
    EXPECT_EQ(pattern().name, "A long na");
    EXPECT_EQ(dm.parameterManager.getTextOf(3024), "A long na");

    // a value outside the parameter's range settles after one nested write
    seq().flamWrites = 0;
    dm.parameterManager.setValueOf(3029, 0.9f);
    EXPECT_EQ(seq().flamWrites, 2);
    EXPECT_DOUBLE_EQ(seq().flam, 0.38);
    EXPECT_FLOAT_EQ(value(3029), 0.38f);

    // while a randomization shows, only a randomized track may be picked
    select({ BassDrum, SnareDrum });
    event(toggleRandomizer);
    event(next);
    dm.parameterManager.setIntValueOf(3015, Cymbal);
    EXPECT_FALSE(dm.getSelectedTracks()[Cymbal]);
    EXPECT_EQ(dm.getRandomizerTrack(), BassDrum);
    dm.parameterManager.setIntValueOf(3015, SnareDrum);
    EXPECT_EQ(dm.getRandomizerTrack(), SnareDrum);
    EXPECT_TRUE(dm.getSelectedTracks()[BassDrum]);
}

TEST_F(FrontPanelTest, ParameterTexts)
{
    editNativePatterns();
    const std::vector<std::pair<int, float>> settings { { 0, 0.5f }, { 58, 0.25f }, { 59, 1.0f }, { 93, 0.2f },
                                                        { 3027, 120.0f }, { 3028, 0.4f }, { 3029, 0.121f } };
    for (const auto& [id, v] : settings)
        dm.parameterManager.setValueOf(id, v);
    const std::vector<std::pair<int, juce::String>> texts {
        { 0, "0.500" }, { 58, "0.250" }, { 59, "On" },    { 60, "Off" }, { 93, "20%" }, { 111, "1" },
        { 3027, "120.0" }, { 3028, "50%" }, { 3029, "0%" }, { 3000, "" }, { 128, "" }, { 212, "" },
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(dm.getParameterTextById(id), text) << id;
}

TEST_F(FrontPanelTest, PlayStateFollowsTheClockAlsoWhenItStopsOutsideABlock)
{
    event(startStop);
    dm.process(64);
    EXPECT_TRUE(state(3004));
    EXPECT_TRUE(state(3014)); // published by the message thread, not by the block
    testsupport::pumpMessages();
    EXPECT_FALSE(state(3014));

    dm.releaseResources(); // the host suspends: the clocks stop outside any block
    dm.prepareToPlay(44100.0, 512);
    dm.process(64);
    EXPECT_FALSE(state(3004));
    testsupport::pumpMessages();
    EXPECT_TRUE(state(3014));
}

TEST_F(FrontPanelTest, SwitchingTheInternalSequencerClosesEchoNotesInTheNextBlock)
{
    seq().playedInstrument = BassDrum;
    event(startStop);
    juce::MidiBuffer midi;
    dm.process(64, midi);
    ASSERT_FALSE(midi.isEmpty());

    event(toggleInternalSequencer);
    juce::MidiBuffer host;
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
    event(startStop);
    juce::AudioBuffer<float> buffer(24, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    dm.process(512);
    seq().logging = false;
    seq().recorded.reserve(1000);

    int allocations = 0;
    for (int block = 0; block < 120; ++block)
    {
        // the editor's side, between blocks on the message thread
        switch (block % 6)
        {
            case 0: event(toggleInternalSequencer); break;
            case 1: event(toggleHostMode); break;
            case 2: event(tapEvent); break;
            case 3: event(togglePatternWriteMode); break;
            case 4: event(toggleAutoFollow); break;
            default: event(startStop); break;
        }
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 38, 0.8f), 3);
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
