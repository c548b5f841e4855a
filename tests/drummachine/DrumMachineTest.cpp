/*
 * Checks the drum machine from the host's side: MIDI, transport and taps go in before a block, and
 * the tests read back audio, returned MIDI, activity flags and clock states after it. Requests and
 * taps are only handed over at first; the next process call applies them, so each check follows a
 * block. A recording sequencer decides which voice a step plays and logs what the machine asks of
 * it. Further tests take settings, drum maps and host chunks through XML, and count allocations
 * inside the block.
 */
#include "tests/drummachine/TestDrumMachine.h"

#include "tests/common/AllocationCounter.h"
#include "tests/common/TestSupport.h"
#include "engine/ParameterIds.h"
#include "framework/MidiBufferAppend.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// One of the two keys that the factory map gives to the bass drum; the other is 35, as the echo
// tests show.
constexpr int bassDrumKey = 36;

// The first sample at which a channel is not silent, or -1.
int firstSound(const juce::AudioBuffer<float>& buffer, int channel)
{
    // Compares with exact zero on purpose: an untouched output holds true zeros, so even the
    // faintest first sample of a voice counts as sound.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample(channel, i) != 0.0f)
            return i;
    return -1;
}

// A note event reduced to what the tests compare. The channel is left out, so an expected list
// says nothing about it.
struct Note
{
    bool on;
    int key, velocity, position;
    bool operator==(const Note& o) const
    {
        return on == o.on && key == o.key && velocity == o.velocity && position == o.position;
    }
};

// Controllers and other messages are dropped and the buffer's order is kept, so a list compared
// with the result also checks the order of events at the same sample. A note-on with velocity 0
// comes out as a note-off, as JUCE reads it.
std::vector<Note> notesOf(const juce::MidiBuffer& midi)
{
    std::vector<Note> notes;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOnOrOff())
            notes.push_back({ m.isNoteOn(), m.getNoteNumber(), m.getVelocity(), meta.samplePosition });
    }
    return notes;
}

// Builds the set of tracks that a tap carries; an empty list gives a tap that marks no track.
std::array<bool, numTracks> tracks(std::initializer_list<int> indices)
{
    std::array<bool, numTracks> marked {};
    for (int t : indices)
        marked[static_cast<size_t>(t)] = true;
    return marked;
}

class DrumMachineTest : public ::testing::Test
{
protected:
    void SetUp() override { dm.start(); }
    // Runs before dm is destroyed, so updates that the test left pending are delivered while their
    // machine still exists.
    void TearDown() override { testsupport::pumpMessages(); }

    void setInternalSequencer(bool on) { dm.storeInternalSequencerOn(on); }

    TestDrumMachine dm;
};
} // namespace

TEST_F(DrumMachineTest, StartsWithStereoOutputsTheFactoryMapAndEveryVoiceOnOutputOne)
{
    // 12 stereo outputs make 24 channels. Both channels of a pair carry the same name, so channels
    // 0 and 1 are TV1 and channel 23 is TV12.
    EXPECT_EQ(dm.getMaxNumOutputChannels(), 24);
    EXPECT_EQ(dm.getOutputChannelName(0), "TV1");
    EXPECT_EQ(dm.getOutputChannelName(1), "TV1");
    EXPECT_EQ(dm.getOutputChannelName(23), "TV12");
    EXPECT_TRUE(dm.isOutputChannelStereoPair(5));
    EXPECT_EQ(dm.getDrumMapName(), "General Midi");
    EXPECT_EQ(dm.getTriggerOutputNumber(), 12);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.parameterManager.getParameterById(drumids::firstOutputNumberId + i)->getIntValue(), 1);

    // key names by mode
    setInternalSequencer(false);
    // With the internal sequencer off, a key is named after the instrument it plays in the drum
    // map; a key without one shows dashes.
    EXPECT_EQ(dm.getMidiKeyName(37), "Rim Shot");
    EXPECT_EQ(dm.getMidiKeyName(34), "---");
    setInternalSequencer(true);
    EXPECT_EQ(dm.getMidiKeyName(37), "");
    dm.storeHostModeOn(true);
    EXPECT_EQ(dm.getMidiKeyName(108), "---");
}

TEST_F(DrumMachineTest, MidiNotesPlayThroughTheDrumMapAtTheirSample)
{
    setInternalSequencer(false);
    juce::MidiBuffer midi;
    // The cast selects the overload with velocities from 0 to 127. A plain int would be ambiguous
    // between that one and the float overload, which runs from 0 to 1.
    midi.addEvent(juce::MidiMessage::noteOn(10, bassDrumKey, static_cast<juce::uint8>(100)), 100);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 64), 3);
    // The block works on midi in place, so what went in has to be copied beforehand for the
    // comparison at the end.
    const auto copy = midi;
    auto out = dm.process(512, midi);

    EXPECT_EQ(firstSound(out, 0), 100);
    EXPECT_EQ(firstSound(out, 1), 100);
    for (int c = 2; c < 24; ++c)
        EXPECT_EQ(firstSound(out, c), -1) << c;
    EXPECT_EQ(dm.takeActivityFlag(BassDrum), 1);
    // Reading by exchange also clears the flag.
    EXPECT_EQ(dm.midiReceived.exchange(0), 1);

    // with the internal sequencer off the host's MIDI goes back unchanged
    ASSERT_EQ(midi.getNumEvents(), copy.getNumEvents());
    auto a = midi.begin();
    for (const auto meta : copy)
    {
        EXPECT_EQ((*a).samplePosition, meta.samplePosition);
        EXPECT_EQ((*a).getMessage().getDescription(), meta.getMessage().getDescription());
        ++a;
    }
}

TEST_F(DrumMachineTest, OutputsFollowTheAssignmentsInStereoAndMono)
{
    setInternalSequencer(false);
    dm.parameterManager.setIntValueOf(drumids::firstOutputNumberId + BassDrum, 12);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, bassDrumKey, 1.0f), 0);
    auto out = dm.process(64, midi);
    // Output numbers count from 1 and each output has two channels: output 12 starts at channel 2
    // x 11 = 22.
    EXPECT_EQ(firstSound(out, 22), 0);
    EXPECT_EQ(firstSound(out, 23), 0);
    EXPECT_EQ(firstSound(out, 0), -1);

    TestDrumMachine mono;
    // The output type is chosen before start(), because start() takes the channel count from the
    // processor when it sets the play configuration.
    mono.setDefaultOutputsMono(1);
    mono.start();
    EXPECT_EQ(mono.getMaxNumOutputChannels(), 12);
    EXPECT_EQ(mono.getOutputChannelName(11), "TV12");
    EXPECT_FALSE(mono.isOutputChannelStereoPair(0));
    mono.storeInternalSequencerOn(false);
    mono.parameterManager.setIntValueOf(drumids::firstOutputNumberId + LowTom, 3);
    juce::MidiBuffer tom;
    tom.addEvent(juce::MidiMessage::noteOn(1, 41, 1.0f), 0);
    auto monoOut = mono.process(64, tom);
    // In mono an output is a single channel, so output 3 is channel 2.
    EXPECT_EQ(firstSound(monoOut, 2), 0);
    EXPECT_EQ(firstSound(monoOut, 0), -1);
}

TEST_F(DrumMachineTest, SoloWinsOverMuteAndDisabledVoicesLeaveNoTrace)
{
    auto p = [&](int id) { return dm.parameterManager.getParameterById(id); };
    // The same voice is both muted and soloed. While the solo holds, it is the only one enabled;
    // once the solo goes, the mute takes effect and exactly the other 16 are enabled.
    p(drumids::firstMuteId + MidConga)->setBoolValue(true, true);
    p(drumids::firstSoloId + MidConga)->setBoolValue(true, true);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.isInstrumentEnabled(i), i == MidConga ? 1 : 0) << i;

    // The bass drum is disabled by the solo on another voice, so the trigger must not even raise
    // its activity flag.
    dm.triggerInstrument(BassDrum, 1.0f);
    EXPECT_EQ(dm.getActivityFlag(BassDrum), 0);

    p(drumids::firstSoloId + MidConga)->setBoolValue(false, true);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(dm.isInstrumentEnabled(i), i == MidConga ? 0 : 1) << i;

    // the accent track is never skipped and has no echo
    dm.triggerInstrument(Accent, 1.0f);
    EXPECT_EQ(dm.getActivityFlag(Accent), 1);
}

TEST_F(DrumMachineTest, SequencedLevelsAndTheirEchoVelocities)
{
    struct Case
    {
        bool stepAccent, accentTrack;
        int velocity;
    };
    // 48/127 alone, + 0.377 for the step's accent, + 0.623 x "Accent Level" for the accent track
    const Case cases[] = { { false, false, 48 }, { true, false, 95 }, { false, true, 127 }, { true, true, 127 } };
    // A new machine for each case starts without open echo notes, so the block returns just the
    // two note-ons.
    for (const auto& c : cases)
    {
        TestDrumMachine machine;
        machine.start();
        machine.parameterManager.setNormalisedValueOf(paramids::accentLevel, 1.0f);
        machine.seq().playedInstrument = SnareDrum;
        machine.seq().stepAccented = c.stepAccent;
        machine.seq().accentTrackOn = c.accentTrack;
        machine.requestTransport(DrumMachine::startRequest);
        juce::MidiBuffer midi;
        machine.process(64, midi);
        // The level is scaled to 127, cut to a whole number and limited. With the step's accent:
        // 48 + 0.377 x 127 = 95.88, which gives 95; with the accent track: 48 + 0.623 x 127 =
        // 127.1, which gives 127. The snare sounds on keys 38 and 40, and both get the same
        // velocity.
        EXPECT_EQ(notesOf(midi), (std::vector<Note> { { true, 38, c.velocity, 0 }, { true, 40, c.velocity, 0 } }));
    }

    // an accent level of 0.5 halves the accent track's part: 48/127 + 0.3115 gives 87
    dm.parameterManager.setNormalisedValueOf(paramids::accentLevel, 0.5f);
    dm.seq().playedInstrument = SnareDrum;
    dm.seq().stepAccented = false;
    dm.requestTransport(DrumMachine::startRequest);
    juce::MidiBuffer midi;
    dm.process(64, midi);
    ASSERT_FALSE(notesOf(midi).empty());
    // 48 + 0.3115 x 127 = 87.56, cut to 87.
    EXPECT_EQ(notesOf(midi)[0].velocity, 87);
}

TEST_F(DrumMachineTest, EchoNotesAreClosedOnTheKeysTheyWentOutOn)
{
    dm.seq().playedInstrument = BassDrum;
    dm.requestTransport(DrumMachine::startRequest);
    juce::MidiBuffer midi;
    dm.process(64, midi);
    EXPECT_EQ(notesOf(midi), (std::vector<Note> { { true, 35, 127, 0 }, { true, 36, 127, 0 } }));

    // the next step closes them first, on the same keys
    juce::MidiBuffer step;
    // A sixteenth at 120 BPM and 44100 Hz lasts 5512.5 samples. After the first 64 samples, this
    // block reaches the second step but not the third, hence four notes and no more.
    dm.process(5512, step);
    auto notes = notesOf(step);
    ASSERT_EQ(notes.size(), 4u);
    // The exact sample of the step is taken from the output; what counts is that the note-offs and
    // the new note-ons share it, with the note-offs in front.
    int at = notes[0].position;
    EXPECT_GT(at, 0);
    EXPECT_EQ(notes, (std::vector<Note> {
                         { false, 35, 0, at }, { false, 36, 0, at }, { true, 35, 127, at }, { true, 36, 127, at } }));

    // the map changes: the notes close at once on their old keys, and the
    // next step opens the new keys with nothing left to close
    dm.readDrumMap(*juce::parseXML("<DrumMap ver='1.1'><assign midiKey='36' instrument='BD'/>"
                                   "<assign midiKey='99' instrument='BD'/></DrumMap>"));
    juce::MidiBuffer next;
    dm.process(5512, next);
    notes = notesOf(next);
    ASSERT_EQ(notes.size(), 4u);
    // Index 2 is the first note-on. The two note-offs before it belong to the map change and stand
    // at sample 0, not at the step.
    at = notes[2].position;
    EXPECT_GT(at, 0);
    EXPECT_EQ(notes, (std::vector<Note> {
                         { false, 35, 0, 0 }, { false, 36, 0, 0 }, { true, 36, 127, at }, { true, 99, 127, at } }));
}

TEST_F(DrumMachineTest, HostTransportStartsAndStopsTheNativeSequence)
{
    // The play head is local to the test while the machine belongs to the fixture and outlives it,
    // so the pointer has to be cleared before the test ends.
    TestPlayHead head;
    dm.setPlayHead(&head);
    head.playing = true;
    dm.process(64);
    EXPECT_TRUE(dm.getNativeClock().isRunning());
    EXPECT_EQ(dm.seq().log, std::vector<std::string> { "startNative" });
    EXPECT_EQ(dm.seq().firstPasses, 1); // the first step sounds without advancing
    EXPECT_EQ(dm.seq().advances, 0);

    // a request made while the host plays is dropped
    dm.requestTransport(DrumMachine::stopRequest);
    dm.process(64);
    EXPECT_TRUE(dm.getNativeClock().isRunning());
    // Dropped means consumed: the request does not wait to take effect once the host stops.
    EXPECT_EQ(dm.getTransportRequest(), DrumMachine::noRequest);

    // The clock has already run 128 samples, so this block crosses the first step boundary at
    // which the sequence moves on.
    dm.process(5512);
    EXPECT_EQ(dm.seq().advances, 1);

    head.playing = false;
    dm.process(64);
    EXPECT_FALSE(dm.getNativeClock().isRunning());
    EXPECT_FALSE(dm.getHostClock().isRunning());
    // A host stop ends both sequences, the host pattern first, and tells the sequencer so even
    // though no host pattern was running.
    EXPECT_EQ(dm.seq().log, (std::vector<std::string> { "startNative", "stopHost", "stopNative" }));

    // detection by the lowest C: the transport starts nothing, key 0 does
    dm.setHostPlayDetection(DrumMachine::byLowestCNoteOn);
    head.playing = true;
    dm.process(64);
    EXPECT_FALSE(dm.getNativeClock().isRunning());
    juce::MidiBuffer key0;
    key0.addEvent(juce::MidiMessage::noteOn(1, 0, 1.0f), 10);
    dm.process(64, key0);
    // The host has been playing since the block before, so the start can only come from the note
    // on key 0.
    EXPECT_TRUE(dm.getNativeClock().isRunning());
    EXPECT_TRUE(dm.isNativeStartedByKey());
    dm.setPlayHead(nullptr);
}

TEST_F(DrumMachineTest, StartAndStopRequestsApplyOnlyWithTheHostStopped)
{
    dm.requestTransport(DrumMachine::startRequest);
    dm.process(32);
    EXPECT_TRUE(dm.getNativeClock().isRunning());
    dm.requestTransport(DrumMachine::startRequest); // equal to the state: nothing
    dm.process(32);
    // A second start would have added another entry to the log; the single one shows that the
    // running sequence was not started again.
    EXPECT_EQ(dm.seq().log.size(), 1u);
    dm.requestTransport(DrumMachine::stopRequest);
    dm.process(32);
    EXPECT_FALSE(dm.getNativeClock().isRunning());
}

TEST_F(DrumMachineTest, ANoteAndAStepAtTheSameSampleTriggerTheNoteFirst)
{
    setInternalSequencer(false);
    dm.seq().playedInstrument = Claves;
    dm.requestTransport(DrumMachine::startRequest);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, bassDrumKey, 1.0f), 0);
    dm.storeInternalSequencerOn(true);
    dm.process(16, midi);
    // with the internal sequencer on, notes play no instrument; the step does
    EXPECT_EQ(dm.takeActivityFlag(BassDrum), 0);
    EXPECT_EQ(dm.takeActivityFlag(Claves), 1);
    // The returned buffer holds just the echo of the step on key 75. The incoming note on key 36
    // is not passed back while the internal sequencer is on.
    EXPECT_EQ(notesOf(midi), (std::vector<Note> { { true, 75, 127, 0 } }));
}

TEST_F(DrumMachineTest, HostPatternKeysCountPressesAndStopInNoteOffMode)
{
    dm.setNoteOffModeOn(true);
    // Each message gets its own sample, counting up from 0, so the order written in the test is
    // the order in which the block handles them.
    auto send = [&](std::initializer_list<juce::MidiMessage> messages) {
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& m : messages)
            midi.addEvent(m, position++);
        dm.process(16, midi);
    };
    // Two presses count 2 and one release leaves 1, so the pattern keeps running; the release in
    // the next block brings the count to 0 and stops it.
    send({ juce::MidiMessage::noteOn(1, 12, 1.0f), juce::MidiMessage::noteOn(1, 12, 1.0f),
           juce::MidiMessage::noteOff(1, 12) });
    EXPECT_TRUE(dm.getHostClock().isRunning());
    send({ juce::MidiMessage::noteOff(1, 12) });
    EXPECT_FALSE(dm.getHostClock().isRunning());

    // another key restarts the count at 1; releasing the old key changes nothing
    send({ juce::MidiMessage::noteOn(1, 12, 1.0f), juce::MidiMessage::noteOn(1, 13, 1.0f),
           juce::MidiMessage::noteOff(1, 12) });
    EXPECT_TRUE(dm.getHostClock().isRunning());
    EXPECT_EQ(dm.seq().hostPattern, 1);
    // a note-on with velocity 0 is a release
    send({ juce::MidiMessage::noteOn(1, 13, static_cast<juce::uint8>(0)) });
    EXPECT_FALSE(dm.getHostClock().isRunning());
}

TEST_F(DrumMachineTest, Controller123StopsEverythingAndNeverReachesMidiLearn)
{
    dm.requestTransport(DrumMachine::startRequest);
    dm.process(16);
    dm.midiControl->setLearnMode(true);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 20, 1.0f), 0);
    // The controller arrives on another channel than the note and still stops both clocks.
    midi.addEvent(juce::MidiMessage::controllerEvent(16, 123, 0), 1);
    dm.process(16, midi);
    EXPECT_FALSE(dm.getNativeClock().isRunning());
    EXPECT_FALSE(dm.getHostClock().isRunning());
    // Learn mode is on while the controller arrives, so -1 shows that it was handled before
    // learning could pick it up.
    EXPECT_EQ(dm.midiControl->getSelectedController(), -1);
    dm.midiControl->setLearnMode(false);
}

TEST_F(DrumMachineTest, ProgramChangeSelectsAPresetBelowTheBankSize)
{
    juce::MidiBuffer midi;
    // Program numbers count from 0 here, as in the MIDI data byte, so 5 selects preset index 5.
    midi.addEvent(juce::MidiMessage::programChange(1, 5), 0);
    dm.process(8, midi);
    EXPECT_EQ(dm.getCurrentPresetIndex(), 5);
}

TEST_F(DrumMachineTest, TapsSoundWithTheClockStoppedAndRecordWhenItRuns)
{
    auto& seq = dm.seq();
    // With the clock stopped there is no step to record into: the voice sounds at once and nothing
    // is written to a pattern.
    dm.handOverTap(tracks({ HiTom }), 1);
    dm.process(8);
    EXPECT_EQ(dm.takeActivityFlag(HiTom), 1);
    EXPECT_TRUE(seq.recorded.empty());
    EXPECT_EQ(seq.getRecordedStep(HiTom), 0);

    dm.requestTransport(DrumMachine::startRequest);
    dm.process(100);
    dm.handOverTap(tracks({ CowBell }), 3);
    // The clock stands about 100 samples into a step of some 5500, so the tap belongs to the step
    // that has just begun.
    dm.process(8); // early in the step: recorded now
    ASSERT_EQ(seq.recorded.size(), 1u);
    EXPECT_EQ(seq.recorded[0].track, CowBell);
    EXPECT_EQ(seq.recorded[0].type, patterntype::native);
    EXPECT_EQ(dm.takeActivityFlag(CowBell), 1);

    // The tap now falls about 4100 samples into the step, nearer to the following one. It is held
    // back whole: neither recorded nor sounded until that step comes.
    dm.process(4000); // late in the step: deferred to the next one
    dm.handOverTap(tracks({ Maracas }), 1);
    dm.process(8);
    EXPECT_TRUE(seq.isRecordingDeferred());
    EXPECT_EQ(seq.recorded.size(), 1u);
    EXPECT_EQ(dm.takeActivityFlag(Maracas), 0);
}

TEST_F(DrumMachineTest, TapsBeforeTheBlockTakesThemAreMergedNotLost)
{
    dm.handOverTap(tracks({ HiTom, Claves }), 1);
    dm.handOverTap(tracks({ CowBell }), 3);
    dm.handOverTap(tracks({ Claves }), 3); // a track tapped again takes the later state
    // Taps merge track by track. HiTom keeps state 1 from the first tap although later taps carry
    // 3, and Claves goes from 1 to 3 because it was tapped again.
    EXPECT_EQ(dm.getPendingTapState(HiTom), 1);
    EXPECT_EQ(dm.getPendingTapState(Claves), 3);
    // A tap without tracks must not wipe out those still waiting.
    dm.handOverTap(tracks({}), 1);
    dm.process(8);
    EXPECT_FALSE(dm.isTapPending());
    for (int track : { HiTom, CowBell, Claves })
        EXPECT_EQ(dm.takeActivityFlag(track), 1) << track;

    // A tap deferred to the next step keeps its tracks when the next tap comes.
    dm.requestTransport(DrumMachine::startRequest);
    dm.process(4100);
    dm.handOverTap(tracks({ Maracas }), 1);
    dm.process(8);
    dm.handOverTap(tracks({ HandClap }), 1);
    dm.process(8);
    // The second tap comes while the first is still deferred. Both tracks must be marked, so the
    // new tap adds to the waiting one and does not replace it.
    ASSERT_TRUE(dm.seq().isRecordingDeferred());
    EXPECT_EQ(dm.seq().getRecordedStep(Maracas), 1);
    EXPECT_EQ(dm.seq().getRecordedStep(HandClap), 1);
}

TEST_F(DrumMachineTest, OutputSettingsDocuments)
{
    // Element names, the state and the instrument are matched without regard to case. The snare
    // appears twice and ends on 4, the unknown XX is passed over, and 12 is the highest output
    // that exists.
    auto doc = juce::parseXML("<AudioOutputSettings><TriggerOut state='ON' instrument='cp'/>"
                              "<OutAssignations><SD out='13'/><sd out='4'/><AC out='2'/><XX out='2'/>"
                              "<CH out='12'/></OutAssignations></AudioOutputSettings>");
    dm.readAudioOutputSettings(*doc);
    EXPECT_TRUE(dm.getCore()->triggerOutputEnabled.load());
    EXPECT_EQ(dm.getCore()->triggerOutputSource.load(), HandClap);
    EXPECT_EQ(dm.getOutputNumber(SnareDrum), 4);
    // The assignment is held by the machine and by a parameter; reading a document must bring both
    // to the same value.
    EXPECT_EQ(dm.parameterManager.getParameterById(drumids::firstOutputNumberId + SnareDrum)->getIntValue(), 4);
    EXPECT_EQ(dm.getOutputNumber(ClosedHiHat), 12);

    auto written = dm.createAudioOutputSettings();
    // Whatever case was read, the writer uses its own spelling: a lower-case state and upper-case
    // instrument names.
    EXPECT_TRUE(written->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                    .startsWith("<AudioOutputSettings><TriggerOut state=\"on\" instrument=\"CP\"/>"
                                "<OutAssignations><BD out=\"1\"/><SD out=\"4\"/>"));

    // the user-settings form: type and defaults, no parameters touched
    dm.readDefaultAudioOutputSettings(*juce::parseXML(
        "<AudioOutputSettings><OutCharacteristics type='mono'/><OutAssignations><LT out='7'/></OutAssignations>"
        "</AudioOutputSettings>"));
    EXPECT_EQ(dm.getDefaultOutputsMono(), 1);
    EXPECT_EQ(dm.getDefaultOutputNumber(LowTom), 7);
    // The default for the low tom is now 7, while the output in use stays at 1.
    EXPECT_EQ(dm.getOutputNumber(LowTom), 1);
    // Spelled with a capital, this type leaves the default at mono.
    dm.readOutCharacteristics(*juce::parseXML("<OutCharacteristics type='Stereo'/>"));
    EXPECT_EQ(dm.getDefaultOutputsMono(), 1);
}

TEST_F(DrumMachineTest, DrumMapFilesSettingsAndStateRoundTrip)
{
    // The file is deleted together with this object, also when an assertion ends the test early.
    juce::TemporaryFile temp(".tvdrmap");
    auto doc = juce::parseXML("<DrumMap ver='1.1' name='Two'><assign midiKey='60' instrument='BD'/></DrumMap>");
    dm.readDrumMap(*doc);
    EXPECT_TRUE(dm.saveDrumMapFile(temp.getFile()));
    // The reset puts the factory map back, so the name and entry checked next can only come from
    // the file.
    dm.resetDrumMap();
    dm.loadDrumMapFile(temp.getFile());
    EXPECT_EQ(dm.getDrumMapName(), "Two");
    EXPECT_EQ(dm.getDrumMapEntry(60), BassDrum);
    dm.loadDrumMapFile(temp.getFile().getSiblingFile("missing.tvdrmap"));
    // A file that is not there leaves the current map as it was.
    EXPECT_EQ(dm.getDrumMapEntry(60), BassDrum);

    EXPECT_EQ(dm.getDrumMapFileExtension(), ".tvdrmap");
    EXPECT_EQ(dm.getDrumMapFileWildcards(), "*.tvdrmap");

    dm.readDrumMapResource(*juce::parseXML("<DrumMap default='FactoryMapping'/>"));
    EXPECT_EQ(dm.getDefaultDrumMapMode(), DrumMachine::factoryMapping);
    dm.readDrumMapResource(*juce::parseXML("<DrumMap default='userDefinedDrumMap'/>"));
    EXPECT_EQ(dm.getDefaultDrumMapMode(), DrumMachine::userDefinedDrumMap);
    EXPECT_EQ(dm.getUserDefinedDrumMapFile(), "");

    // the map and the assignments travel in the host chunk
    dm.parameterManager.setIntValueOf(drumids::firstOutputNumberId + Cymbal, 9);
    juce::MemoryBlock chunk;
    dm.getStateInformation(chunk);
    TestDrumMachine other;
    other.start();
    other.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(other.getDrumMapName(), "Two");
    EXPECT_EQ(other.getDrumMapEntry(60), BassDrum);
    // The factory map has the bass drum on key 36. Finding none there shows that a loaded map
    // replaces the old one as a whole and is not merged into it.
    EXPECT_EQ(other.getDrumMapEntry(36), DrumMap::none);
    EXPECT_EQ(other.getOutputNumber(Cymbal), 9);
}

TEST_F(DrumMachineTest, UserDefaultMapThatCannotBeReadFallsBackToTheFactoryMap)
{
    // The reference for the comparison. The internal sequencer is off in both machines because
    // only then do the key names come from the drum map.
    TestDrumMachine factory;
    factory.start();
    factory.storeInternalSequencerOn(false);
    testsupport::TempFolder temp;
    temp.file("garbage.tvdrmap").replaceWithText("no map");
    temp.file("preset.tvdrmap").replaceWithText("<Preset application='Talvoren'/>");
    temp.file("hang.tvdrmap").replaceWithText(juce::String::fromUTF8("<a><?\xef?>"));
    // Each path fails in its own way: no such file, text that is no XML, XML with another root
    // element, malformed XML, and a folder in place of a file.
    for (const auto& path : { juce::String("/nonexistent/map.tvdrmap"), temp.file("garbage.tvdrmap").getFullPathName(),
                              temp.file("preset.tvdrmap").getFullPathName(),
                              temp.file("hang.tvdrmap").getFullPathName(), temp.folder.getFullPathName() })
    {
        TestDrumMachine dmUser;
        // Set before start(), so that the unreadable choice is already there when the machine
        // initialises.
        dmUser.setUserDefinedDrumMapFile(path);
        dmUser.start();
        dmUser.storeInternalSequencerOn(false);
        EXPECT_EQ(dmUser.getUserDefinedDrumMapFile(), path); // the choice itself is kept
        for (int key = 0; key < 128; ++key)
            ASSERT_EQ(dmUser.getMidiKeyName(key), factory.getMidiKeyName(key)) << path << " key " << key;
    }
    // Guards the comparison: if the reference itself had an empty map, equal names would prove
    // nothing.
    EXPECT_NE(factory.getMidiKeyName(36), "---");
}

TEST_F(DrumMachineTest, TheBlockAllocatesNothingWhileItPlaysAndEchoes)
{
    dm.seq().playedInstrument = BassDrum;
    dm.midiControl->assignController(20, dm.parameterManager.getParameterById(paramids::mainVolume), false);
    dm.requestTransport(DrumMachine::startRequest);
    // The buffers are made once, outside the counted part. The process helper would not do here,
    // as it builds a new audio buffer on each call.
    juce::AudioBuffer<float> buffer(24, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    dm.process(512); // first block: anything lazily made is made now
    // The log stores strings and would allocate on its own account.
    dm.seq().logging = false;

    testsupport::ScopedAllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        // The position moves on by one sample with each block, from 0 to 199, so notes meet the
        // steps at changing offsets.
        midi.addEvent(juce::MidiMessage::noteOn(1, 38, 0.8f), block % 512);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, block % 128), 7);
        midi.addEvent(juce::MidiMessage::noteOn(1, 40, 0.8f), 700); // carried into the next block
        // Changes over every 50 blocks, so echoing, passing the host's MIDI back and the switch
        // between them are all counted.
        dm.storeInternalSequencerOn((block / 50) % 2 == 0);
        const juce::ScopedLock sl(dm.getCallbackLock());
        dm.processBlock(buffer, midi);
    }
    EXPECT_EQ(counter.count(), 0);
}

// Every block brings a queue's worth of events far beyond it (notes on every
// key, controllers), block after block, so that the queue is always full and
// its events keep falling due: the queue holds no more than its capacity and
// the block allocates nothing.
TEST_F(DrumMachineTest, AFloodOfEventsFarBeyondEveryBlockStaysBoundedAndAllocatesNothing)
{
    dm.midiControl->assignController(20, dm.parameterManager.getParameterById(paramids::mainVolume), false);
    juce::MidiBuffer flood;
    flood.ensureSize(static_cast<size_t>(MidiEventQueue::capacity * midibuffer::bytesPerEvent(3)));
    for (int k = 0; k < MidiEventQueue::capacity; ++k)
    {
        // Every fourth event is a controller. Velocities run from 1 to 127, since a 0 would turn
        // the note-on into a release.
        const auto m = k % 4 == 0 ? juce::MidiMessage::controllerEvent(1, 20, k % 128)
                                  : juce::MidiMessage::noteOn(1, k % 128, static_cast<juce::uint8>(1 + k % 127));
        // Positions begin at 2000, far past a block of 64: the first event falls due 31 blocks
        // later at sample 2000 - 31 x 64 = 16. By then the queue has long been full.
        midibuffer::appendInOrder(flood, m.getRawData(), m.getRawDataSize(), 2000 + k);
    }
    juce::AudioBuffer<float> buffer(24, 64);
    juce::MidiBuffer midi;
    midi.ensureSize(static_cast<size_t>(flood.data.size() * 2));
    dm.process(64);
    dm.seq().logging = false;

    int allocations = 0, mostQueued = 0;
    for (int block = 0; block < 400; ++block)
    {
        dm.storeInternalSequencerOn((block / 100) % 2 == 0);
        midi.clear();
        // Copies the prepared bytes straight into the buffer's storage. They are already in time
        // order, so adding the events one by one would only cost time.
        midi.data.addArray(flood.data.begin(), flood.data.size());
        // Begins after the buffer is filled, so only the block's own allocations count.
        testsupport::ScopedAllocationCounter counter;
        {
            const juce::ScopedLock sl(dm.getCallbackLock());
            dm.processBlock(buffer, midi);
        }
        allocations += counter.count();
        mostQueued = std::max(mostQueued, dm.getNumQueuedMidiEvents());
    }
    EXPECT_EQ(allocations, 0);
    // Equality checks both sides: the queue did fill up, and it did not grow past its capacity.
    EXPECT_EQ(mostQueued, MidiEventQueue::capacity);
}

// What the host gets back from a block lies inside it and in time order: the
// echo notes with the internal sequencer on; with it off the host's own
// events, those stamped before or beyond the block moved to its ends, after
// the note-offs that close the echo notes of the switch.
TEST_F(DrumMachineTest, TheHostGetsItsMidiInsideTheBlockAndInTimeOrder)
{
    auto positions = [](const juce::MidiBuffer& midi) {
        std::vector<int> p;
        for (const auto meta : midi)
            p.push_back(meta.samplePosition);
        return p;
    };
    dm.seq().playedInstrument = RecordingSequencer::allInstruments;
    dm.requestTransport(DrumMachine::startRequest);
    int echoed = 0;
    for (int block = 0; block < 200; ++block)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 50, 1.0f), 70); // beyond the block
        dm.process(64, midi);
        const auto p = positions(midi);
        echoed += static_cast<int>(p.size());
        ASSERT_TRUE(std::is_sorted(p.begin(), p.end())) << block;
        ASSERT_TRUE(p.empty() || (p.front() >= 0 && p.back() < 64)) << block;
    }
    // Without this the checks in the loop could pass on empty buffers alone.
    EXPECT_GT(echoed, 0);

    // Switching off leaves the echo notes of the last step open; the next block has to close them
    // before it passes on the host's events.
    dm.setInternalSequencerOn(false);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), -3);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 2), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 3), 30);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 4), 900);
    dm.process(64, midi);
    std::vector<int> values;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        // Note-offs become -1 and controllers keep their values 1 to 4, so one list shows both the
        // kind and the order of the events.
        values.push_back(m.isNoteOff() ? -1 : m.getControllerValue());
    }
    // How many echo notes were open depends on the map and the voices, so the number is taken from
    // the output: all but the four controllers must be note-offs, and at least one must be there.
    const std::vector<int> noteOffs(values.size() - 4, -1);
    std::vector<int> expected(noteOffs);
    expected.insert(expected.end(), { 1, 2, 3, 4 });
    EXPECT_GT(noteOffs.size(), 0u);
    EXPECT_EQ(values, expected);
    std::vector<int> expectedPositions(noteOffs.size(), 0);
    // The event at -3 moves to 0 and the one at 900 to 63, the last sample of the block; those at
    // 0 and 30 stay.
    expectedPositions.insert(expectedPositions.end(), { 0, 0, 30, 63 });
    EXPECT_EQ(positions(midi), expectedPositions);
}

TEST_F(DrumMachineTest, InternalSequencerStateTravelsInTheHostChunk)
{
    // Flattens the children into one line of tag=state pairs, so a single comparison covers both
    // their order and their values.
    auto childTexts = [](const juce::XmlElement& e) {
        juce::StringArray texts;
        for (auto* child : e.getChildIterator())
            texts.add(child->getTagName() + "=" + child->getStringAttribute("state"));
        return texts.joinIntoString(",");
    };

    dm.setHostMode(true);
    dm.setPatternWriteModeOn(false);
    dm.setAutoFollowOn(true);
    dm.setLengthModeOn(true);
    auto state = dm.createPluginState();
    // The order matters for restoring, as the state is read in document order.
    ASSERT_EQ(state->getChildElement(0)->getTagName(), "InternalSequencer");
    EXPECT_EQ(state->getChildElement(1)->getTagName(), "AudioOutputSettings");
    EXPECT_EQ(state->getChildElement(2)->getTagName(), "PatternsState");
    EXPECT_EQ(state->getChildElement(state->getNumChildElements() - 1)->getTagName(), "DrumMap");
    // in edit mode through host mode, with length mode on auto follow is not active
    EXPECT_TRUE(childTexts(*state->getChildElement(0))
                    .startsWith("IntSeq=on,IntSync=on,HostMode=on,NoteOff=off,PattWriteMode=on,AutoFollow=off"));

    // restoring: write mode on, and the internal sequencer switched off in document order
    TestDrumMachine other;
    other.start();
    juce::MemoryBlock chunk;
    dm.getStateInformation(chunk);
    // Write mode was switched off in the first machine but saved as on, so on is what the second
    // one must come up with.
    other.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(other.isPatternWriteModeOn());
    EXPECT_TRUE(other.isHostModeOn());

    // Tags and the state are read in any case. Only this one mode is named, so the others must
    // keep what the chunk gave them.
    other.readInternalSequencerState(*juce::parseXML("<internalsequencer><INTSEQ state='Off'/></internalsequencer>"));
    EXPECT_FALSE(other.isInternalSequencerOn());
    EXPECT_TRUE(other.isHostModeOn()); // a missing child leaves its mode
}
