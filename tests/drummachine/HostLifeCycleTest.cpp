// The block through a host's life cycle: suspend and resume, All Notes Off,
// starts by key and button, and the echo notes at every way a sequence stops.

#include "tests/drummachine/TestDrumMachine.h"

#include "drummachine/DrumMachineIds.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
// Comes to 5512.5 samples, so every second step falls between two samples. That is why the grid
// checks below allow a sample or so of rounding.
constexpr double samplesPerStep = rate * 60.0 / 120.0 / 4.0; // 120 BPM, 4 steps a beat

struct Echo
{
    bool on;
    int key;
    long long position; // samples since the test began
};

// The drum machine under a host transport that moves on with every block,
// and the echo notes it sent, stamped from the start of the run.
struct Rig
{
    Rig()
    {
        // One machine runs a whole test, so the state left by one loop pass carries into the next
        // unless the test resets it.
        dm.start();
        dm.setPlayHead(&head);
        dm.seq().playedInstrument = BassDrum; // keys 35 and 36 of the factory map
    }
    ~Rig()
    {
        // Members are destroyed in reverse order, head before dm, so the pointer to head has to be
        // cleared here while both still exist.
        dm.setPlayHead(nullptr);
        testsupport::pumpMessages();
    }

    // One block; the events are placed at their offsets in it.
    void block(int n, std::vector<std::pair<int, juce::MidiMessage>> events = {})
    {
        juce::MidiBuffer midi;
        for (const auto& [offset, message] : events)
            midi.addEvent(message, offset);
        // The same buffer takes the events in and brings the echo notes out, so it is read again
        // after the call.
        dm.process(n, midi);
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            // JUCE's isNoteOn() is false for a note-on with velocity 0, so such a message is
            // recorded as an off.
            if (m.isNoteOnOrOff())
                echoes.push_back({ m.isNoteOn(), m.getNoteNumber(), elapsed + meta.samplePosition });
        }
        // Moved on only after the stamping above, so that an event at offset 100 of a block
        // starting at 15360 is recorded at 15460.
        elapsed += n;
        if (head.playing)
            head.ppq += n / rate * 2.0;
    }

    // No block runs in here and elapsed stays put. Echo notes closed by the suspend can therefore
    // be seen only in the next block, at its own start position.
    void suspendAndResume()
    {
        dm.releaseResources();
        dm.prepareToPlay(rate, 512);
    }

    // Includes from itself and keeps the order of sending, so the first element is the earliest
    // echo at or after that position.
    std::vector<Echo> echoesSince(long long from, bool on) const
    {
        std::vector<Echo> found;
        for (const auto& e : echoes)
            if (e.position >= from && e.on == on)
                found.push_back(e);
        return found;
    }

    TestDrumMachine dm;
    TestPlayHead head;
    std::vector<Echo> echoes;
    long long elapsed = 0;
};

enum class Interruption
{
    suspend,
    allNotesOff
};
} // namespace

TEST(HostLifeCycle, AHostFollowingSequencePlaysOnThroughSuspendAndAllNotesOff)
{
    const struct
    {
        Interruption interruption;
        bool syncOn;
    } cases[] = { { Interruption::suspend, true },
                  { Interruption::suspend, false },
                  { Interruption::allNotesOff, true },
                  { Interruption::allNotesOff, false } };
    for (const auto& c : cases)
    {
        const std::string name = (c.interruption == Interruption::suspend ? "suspend, sync " : "CC 123, sync ")
                                 + std::string(c.syncOn ? "on" : "off");
        SCOPED_TRACE(name);
        // A fresh rig for each case, as the grid arithmetic below relies on elapsed being 0 when
        // the host stands at ppq 1.
        Rig rig;
        auto& dm = rig.dm;
        auto& head = rig.head;
        dm.setInternalSyncOn(c.syncOn);
        head.playing = true;
        head.ppq = 1.0;
        // 30 blocks are 15360 samples, about 2.8 steps, so the cut falls in the middle of a step
        // and off the grid.
        for (int i = 0; i < 30; ++i)
            rig.block(512);
        ASSERT_TRUE(dm.getNativeClock().isRunning());

        const long long cut = rig.elapsed;
        if (c.interruption == Interruption::suspend)
            rig.suspendAndResume();
        // After a suspend this is the first block of the resumed machine. In the other case the
        // sequence is still running when the message arrives at offset 100.
        rig.block(512,
                  c.interruption == Interruption::allNotesOff
                      ? std::vector<std::pair<int, juce::MidiMessage>> { { 100, juce::MidiMessage::allNotesOff(1) } }
                      : std::vector<std::pair<int, juce::MidiMessage>> {});
        // the sounding echo notes close at the cut
        const auto offs = rig.echoesSince(cut, false);
        ASSERT_GE(offs.size(), 2u);
        EXPECT_EQ(offs[0].position, cut + (c.interruption == Interruption::allNotesOff ? 100 : 0));

        // running again within a block of the cut, with the host still playing
        const long long restart = c.interruption == Interruption::suspend ? cut : rig.elapsed;
        // The suspend case has already had its block after the cut. All Notes Off gets one more
        // here, and its restart is counted from the start of this block.
        if (c.interruption == Interruption::allNotesOff)
            rig.block(512);
        EXPECT_TRUE(dm.getNativeClock().isRunning());
        for (int i = 0; i < 30; ++i)
            rig.block(512);
        const auto ons = rig.echoesSince(restart, true);
        ASSERT_GE(ons.size(), 4u); // two steps and more, each on keys 35 and 36

        // on the grid: with internal sync the sequence starts over at once;
        // without it, it joins the host's quarter notes at the next pair of
        // steps, so the shuffle keeps its places
        if (c.syncOn)
            EXPECT_EQ(ons[0].position, restart);
        else
        {
            // One quarter note is 22050 samples and the run began at ppq 1, so ppq 0 lies 22050
            // samples before position 0. An echo at 22050 gives 44100 / 11025 = 4 whole pairs.
            const double pairs =
                static_cast<double>(ons[0].position + static_cast<long long>(rate / 2.0)) / (2.0 * samplesPerStep);
            EXPECT_NEAR(pairs, std::round(pairs), 1.5 / samplesPerStep);
            // The wait for the next pair is at most two steps, 11025 samples, with one more for
            // rounding.
            EXPECT_LE(ons[0].position, restart + static_cast<long long>(2.0 * samplesPerStep) + 1);
        }
        // With internal sync the grid starts at the first echo after the cut. Without it, the grid
        // is the host's own, counted from ppq 0.
        const double origin = c.syncOn ? static_cast<double>(ons[0].position) : -rate / 2.0; // ppq 0
        for (const auto& e : ons)
        {
            const double steps = (static_cast<double>(e.position) - origin) / samplesPerStep;
            EXPECT_NEAR(steps, std::round(steps), 1.5 / samplesPerStep) << e.position;
        }
        // The host's playing carried the sequence, not a start request, so the transport state
        // still reads stop while the clock runs.
        EXPECT_EQ(dm.getTransportState(), DrumMachine::stopRequest);
    }
}

TEST(HostLifeCycle, OneStartPressStartsAfterSuspendOrAllNotesOff)
{
    Rig rig;
    auto& dm = rig.dm;
    // With no host transport to follow, nothing brings the sequence back by itself after the cut,
    // unlike in the test above.
    dm.setPlayHead(nullptr); // a host without a transport
    for (const auto interruption : { Interruption::suspend, Interruption::allNotesOff })
    {
        dm.handleEvent(drumids::evStartStop);
        rig.block(64);
        ASSERT_TRUE(dm.getNativeClock().isRunning());
        if (interruption == Interruption::suspend)
            rig.suspendAndResume();
        else
            rig.block(64, { { 10, juce::MidiMessage::allNotesOff(1) } });
        rig.block(64);
        ASSERT_FALSE(dm.getNativeClock().isRunning());
        EXPECT_FALSE(dm.getSequencer()->nativePlaying.get());

        // The event toggles, as the presses before and after show. A start still held from before
        // the cut would turn this press into a stop, and a second one would be needed.
        dm.handleEvent(drumids::evStartStop);
        rig.block(64);
        EXPECT_TRUE(dm.getNativeClock().isRunning());
        dm.handleEvent(drumids::evStartStop);
        rig.block(64);
        EXPECT_FALSE(dm.getNativeClock().isRunning());
    }
}

TEST(HostLifeCycle, AllNotesOffEndsASequenceStartedByKeyWhileTheHostPlays)
{
    Rig rig;
    auto& dm = rig.dm;
    auto& head = rig.head;
    dm.setHostPlayDetection(DrumMachine::byLowestCNoteOn);
    head.playing = true;
    rig.block(512, { { 0, juce::MidiMessage::noteOn(1, 0, 1.0f) } });
    ASSERT_TRUE(dm.isNativeStartedByKey());
    rig.block(512, { { 10, juce::MidiMessage::allNotesOff(1) } });
    // The host plays on through these blocks. A sequence that follows the host would be running
    // again by now, but one started by key has to stay stopped.
    for (int i = 0; i < 4; ++i)
        rig.block(512);
    EXPECT_FALSE(dm.getNativeClock().isRunning());
    EXPECT_FALSE(dm.isNativeStartedByKey());
}

TEST(HostLifeCycle, AKeyStartWithTheHostStoppedRunsOnItsOwnAndTheFlagEndsWithTheSequence)
{
    Rig rig;
    auto& dm = rig.dm;
    auto& head = rig.head;
    dm.setInternalSyncOn(false);
    dm.setHostPlayDetection(DrumMachine::byLowestCNoteOn);
    head.ppq = 3.0; // the host stands here

    const char* const stops[] = { "stop press", "All Notes Off", "suspend", "host stop" };
    // Made into a std::string so that the comparisons below are by text and not by pointer.
    for (const std::string stop : stops)
    {
        SCOPED_TRACE(stop);
        // The count runs on over all passes, so only the difference from here is checked.
        const int advances = dm.seq().advances;
        // Only the last pass has the host moving. In the others ppq stays at 3, and a sequence
        // tied to it would never leave its first step.
        head.playing = stop == "host stop";
        rig.block(512, { { 0, juce::MidiMessage::noteOn(1, 0, 1.0f) } });
        ASSERT_TRUE(dm.getNativeClock().isRunning());
        ASSERT_TRUE(dm.isNativeStartedByKey());
        for (int i = 0; i < 40; ++i)
            rig.block(512);
        // 41 blocks are 20992 samples, about 3.8 steps, enough for three advances.
        EXPECT_GE(dm.seq().advances - advances, 3); // not held on the step it started on

        if (stop == "stop press")
        {
            dm.handleEvent(drumids::evStartStop); // one press stops what the key started
            rig.block(64);
        }
        else if (stop == "All Notes Off")
            rig.block(64, { { 0, juce::MidiMessage::allNotesOff(1) } });
        else if (stop == "suspend")
            rig.suspendAndResume();
        else
        {
            head.playing = false;
            rig.block(64);
        }
        EXPECT_FALSE(dm.getNativeClock().isRunning());
        EXPECT_FALSE(dm.isNativeStartedByKey());

        // a start by the button afterwards runs free of the standing host
        head.playing = false;
        const int before = dm.seq().advances;
        dm.handleEvent(drumids::evStartStop);
        for (int i = 0; i < 40; ++i)
            rig.block(512);
        EXPECT_GE(dm.seq().advances - before, 3);
        dm.handleEvent(drumids::evStartStop);
        rig.block(64);
        // The next pass begins with a key start and needs the sequence stopped.
        ASSERT_FALSE(dm.getNativeClock().isRunning());
    }
}

TEST(HostLifeCycle, EchoNotesCloseOnTheirKeysAtEveryStop)
{
    Rig rig;
    auto& dm = rig.dm;
    auto& head = rig.head;
    const char* const stops[] = { "host stop", "stop press", "All Notes Off", "note-off mode", "suspend" };
    for (const std::string stop : stops)
    {
        SCOPED_TRACE(stop);
        head.playing = stop == "host stop";
        if (stop == "note-off mode")
        {
            // In this mode the held key 12 sounds the step, and its release ends the echo notes
            // instead of a transport stop.
            dm.storeHostModeOn(true);
            dm.setNoteOffModeOn(true);
            dm.seq().playsHostSteps = true;
            rig.block(512, { { 0, juce::MidiMessage::noteOn(1, 12, 1.0f) } });
        }
        else if (stop != "host stop")
        {
            dm.requestTransport(DrumMachine::startRequest);
            rig.block(512);
        }
        else
            rig.block(512);
        // Looks at the last block only: one step has sounded, on keys 35 and 36, and both notes
        // are still open at the cut.
        ASSERT_EQ(rig.echoesSince(rig.elapsed - 512, true).size(), 2u);

        const long long cut = rig.elapsed;
        if (stop == "host stop")
        {
            head.playing = false;
            rig.block(512);
        }
        else if (stop == "stop press")
        {
            dm.requestTransport(DrumMachine::stopRequest);
            rig.block(512);
        }
        else if (stop == "All Notes Off")
            rig.block(512, { { 30, juce::MidiMessage::allNotesOff(1) } });
        else if (stop == "note-off mode")
            rig.block(512, { { 30, juce::MidiMessage::noteOff(1, 12) } });
        else
        {
            rig.suspendAndResume();
            rig.block(512);
        }
        // A stop by message closes the notes at the message's offset, here 30. The other stops
        // take effect at the first sample of the next block.
        const long long at = cut + (stop == "All Notes Off" || stop == "note-off mode" ? 30 : 0);
        const auto offs = rig.echoesSince(cut, false);
        // Exactly two, as no stop here is followed by a restart that could add more.
        ASSERT_EQ(offs.size(), 2u);
        EXPECT_EQ(offs[0].key, 35);
        EXPECT_EQ(offs[1].key, 36);
        EXPECT_EQ(offs[0].position, at);
        EXPECT_EQ(offs[1].position, at);

        rig.block(512);
        EXPECT_TRUE(rig.echoesSince(cut + 512, false).empty()); // closed once
        // The rig is shared, so the modes are put back, or the suspend pass after the note-off
        // pass would start in them.
        dm.storeHostModeOn(false);
        dm.setNoteOffModeOn(false);
        dm.seq().playsHostSteps = false;
    }
}
