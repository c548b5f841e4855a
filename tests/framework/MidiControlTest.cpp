/*
 * Plays controller messages and parameter selections into a MidiControl and checks the pairs,
 * parameter values and notices that result. The fixture provides the parameters, the control and a
 * counting listener, and the tests run on the message thread, where pumping messages delivers
 * queued notices and postponed learning. Map documents are checked as text, as parsed XML and as
 * files. The last test adds a second thread to show that controller moves do not wait for the
 * message thread.
 */
#include "framework/FloatParameter.h"
#include "framework/MidiControl.h"
#include "framework/ParameterManager.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
juce::MidiMessage cc(int controller, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent(channel, controller, value);
}

struct Counter : MidiControl::Listener
{
    int assignments = 0, learnStates = 0, moves = 0;
    void assignmentsChanged(MidiControl*) override { ++assignments; }
    void learnStateChanged(MidiControl*) override { ++learnStates; }
    void controllerMoved(MidiControl*) override { ++moves; }
};

class MidiControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
        {
            auto* p = new FloatParameter(i, "P" + juce::String(i), 0.0f, 1.0f, 0.0f);
            // Parameter 3 is the one that cannot be automated; the map test relies on it being
            // skipped.
            p->setAutomatable(i != 3);
            manager.addParameter(p);
        }
        // This name is written into map documents, and a control that has a name refuses maps made
        // under a different one.
        control.setApplicationName("Talvoren");
        control.addListener(&counter);
        testsupport::pumpMessages();
    }
    void TearDown() override
    {
        testsupport::pumpMessages();
        // counter is declared after control and so destroyed first; left registered, it would be a
        // dangling listener.
        control.removeListener(&counter);
    }

    Parameter* p(int id) { return manager.getParameterById(id); }

    ParameterManager manager;
    // Takes the address of manager, which must therefore be declared above it and outlive it.
    MidiControl control { &manager };
    Counter counter;
};
} // namespace

TEST_F(MidiControlTest, ParameterFirstThenFreeController)
{
    control.setLearnMode(true);
    EXPECT_EQ(counter.learnStates, 1); // told at once on the message thread
    control.selectParameterToLearn(p(0));
    control.processControllerMessage(cc(20, 64));
    // The pair exists before any messages are pumped: on this thread learning happens within the
    // call.
    EXPECT_EQ(control.getParameterForController(20), p(0));
    EXPECT_EQ(control.getNumAssignments(), 1);
    testsupport::pumpMessages();
    EXPECT_EQ(counter.assignments, 1);
    // One call came from setLearnMode; selecting the parameter and learning the controller add
    // just one more.
    EXPECT_EQ(counter.learnStates, 2);
    EXPECT_EQ(counter.moves, 1);
    // The seven-bit value is divided by its maximum: 64 / 127 = 0.503937.
    EXPECT_NEAR(p(0)->getNormalisedValue(), 0.503937f, 1e-6);
}

TEST_F(MidiControlTest, FreeControllerFirstTakesAParameterFromItsController)
{
    control.assignController(5, p(1), false);
    control.setLearnMode(true);
    // No parameter is waiting yet, so controller 20 is only remembered as the selected one.
    control.processControllerMessage(cc(20, 0));
    // Completes the pair with 20. Since a parameter has at most one controller, 5 loses it and the
    // number of assignments stays at 1.
    control.selectParameterToLearn(p(1));
    EXPECT_EQ(control.getParameterForController(5), nullptr);
    EXPECT_EQ(control.getParameterForController(20), p(1));
    EXPECT_EQ(control.findController(p(1)), 20);
    EXPECT_EQ(control.getNumAssignments(), 1);
}

TEST_F(MidiControlTest, WaitingParameterNeverTakesAUsedController)
{
    control.assignController(7, p(2), false);
    control.setLearnMode(true);
    control.selectParameterToLearn(p(0));
    control.processControllerMessage(cc(7, 127));
    EXPECT_EQ(control.getParameterForController(7), p(2));
    EXPECT_EQ(control.findController(p(0)), -1);
    // The selection now shows p(0) and controller 7, which are not a pair: p(0) goes on waiting
    // for a free controller, while 7 still drives p(2).
    EXPECT_EQ(control.getSelectedParameter(), p(0));
    EXPECT_EQ(control.getSelectedController(), 7);
    EXPECT_EQ(p(2)->getNormalisedValue(), 1.0f);
    EXPECT_EQ(p(0)->getNormalisedValue(), 0.0f);

    // switching learning clears the selection
    control.setLearnMode(false);
    EXPECT_EQ(control.getSelectedParameter(), nullptr);
    EXPECT_EQ(control.getSelectedController(), -1);
}

TEST_F(MidiControlTest, ControllerMessagesOnAnyChannelDriveTheirParameter)
{
    control.assignController(10, p(0), true);
    control.processControllerMessage(cc(10, 127, 16));
    EXPECT_EQ(p(0)->getNormalisedValue(), 1.0f);
    control.processControllerMessage(cc(10, 0, 1));
    EXPECT_EQ(p(0)->getNormalisedValue(), 0.0f);
    EXPECT_EQ(control.getLastMovedParameter(), p(0));

    // other messages and free controllers change nothing
    control.processControllerMessage(juce::MidiMessage::noteOn(1, 10, 1.0f));
    control.processControllerMessage(cc(11, 127));
    // Both messages would have raised the value if taken: the note has number 10, the same as the
    // assigned controller, and full velocity.
    EXPECT_EQ(p(0)->getNormalisedValue(), 0.0f);
}

TEST_F(MidiControlTest, MapDocumentsRoundTripAndForeignMapsAreRefused)
{
    control.assignController(64, p(0), false);
    control.assignController(2, p(1), false);
    // The map names parameters by name, not id, and lists them by ascending controller: 2 comes
    // before 64 although it was assigned later.
    auto map = control.createMapXml();
    EXPECT_EQ(map->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<MidiControlMap name=\"Talvoren\"><assign CC=\"2\" param=\"P1\"/>"
              "<assign CC=\"64\" param=\"P0\"/></MidiControlMap>");

    MidiControl other(&manager);
    other.setApplicationName("Talvoren");
    other.loadMap(*map);
    EXPECT_EQ(other.getParameterForController(2), p(1));
    EXPECT_EQ(other.getParameterForController(64), p(0));

    struct Case
    {
        const char* document;
        bool accepted;
        // Total after loading, which for a refused map is the one assignment made beforehand.
        int assignments;
        // Id of the parameter expected on controller 3, or -1 for none.
        int controller3;
    };
    const Case cases[] = {
        // a later assign of the same controller replaces the earlier one
        { "<MidiControlMap name='Talvoren'><assign CC='3' param='P0'/><assign CC='3' param='P1'/></MidiControlMap>",
          true, 1, 1 },
        // older tag, product in "application"
        { "<midiccmap application='TALVOREN'><ASSIGN cc='3' PARAM='P2'/></midiccmap>", true, 1, 2 },
        // unknown, non-automatable, out-of-range and missing controllers are skipped; missing CC is 0
        { "<MidiControlMap name='Talvoren'><assign CC='3' param='nope'/><assign CC='3' param='P3'/>"
          "<assign CC='128' param='P0'/><assign CC='-1' param='P1'/><assign param='P2'/></MidiControlMap>",
          true, 1, -1 },
        // another product's map, or another document, is refused and changes nothing
        { "<MidiControlMap name='Other'><assign CC='3' param='P0'/></MidiControlMap>", false, 1, -1 },
        { "<Something name='Talvoren'><assign CC='3' param='P0'/></Something>", false, 1, -1 },
    };
    for (const auto& c : cases)
    {
        other.clearAllControllers();
        other.setLearnMode(true);
        // Controller 100 and learn mode serve as markers: an accepted map clears both, a refused
        // one leaves both.
        other.assignController(100, p(0), false);
        other.loadMap(*juce::parseXML(c.document));
        EXPECT_EQ(other.isLearning(), !c.accepted) << c.document;
        // In the third case only the assign without CC survives, on controller 0, so the count is
        // 1 while controller 3 stays free.
        EXPECT_EQ(other.getNumAssignments(), c.assignments) << c.document;
        EXPECT_EQ(other.getParameterForController(100) == p(0), !c.accepted) << c.document;
        auto* held = other.getParameterForController(3);
        EXPECT_EQ(held != nullptr ? held->getId() : -1, c.controller3) << c.document;
    }

    // Without an application name there is nothing to compare, so a map of any name is taken.
    MidiControl anonymous(&manager);
    anonymous.loadMap(*juce::parseXML("<MidiControlMap name='Whatever'><assign CC='9' param='P0'/></MidiControlMap>"));
    EXPECT_EQ(anonymous.getParameterForController(9), p(0));
    // Pumped while other and anonymous still exist, ahead of their destruction at the end of the
    // test.
    testsupport::pumpMessages();
}

TEST_F(MidiControlTest, MapFilesAreWrittenAndReadBack)
{
    juce::TemporaryFile temp(".tvccmap");
    control.assignController(1, p(2), false);
    control.saveMapFile(temp.getFile());

    MidiControl other(&manager);
    other.setApplicationName("Talvoren");
    other.assignController(5, p(0), false);
    other.loadMapFile(temp.getFile().getFullPathName() + ".missing");
    EXPECT_EQ(other.getParameterForController(5), p(0)); // a missing file changes nothing
    other.loadMapFile(temp.getFile().getFullPathName());
    EXPECT_EQ(other.getParameterForController(1), p(2));
    // Loading replaces the whole table, so an assignment that is not in the file goes.
    EXPECT_EQ(other.getParameterForController(5), nullptr);
    testsupport::pumpMessages();
}

TEST_F(MidiControlTest, ClearingFreesControllersAndNotifiesOnce)
{
    control.assignController(1, p(0), false);
    control.assignController(2, p(1), false);
    control.clearController(1);
    // Clearing a controller that is already free is harmless and leaves the count as it was.
    control.clearController(1);
    EXPECT_EQ(control.getNumAssignments(), 1);
    control.clearAllControllers();
    EXPECT_EQ(control.getNumAssignments(), 0);
    testsupport::pumpMessages();
    // All the changes before the pump arrive as a single notice.
    EXPECT_EQ(counter.assignments, 1);
}

TEST_F(MidiControlTest, ControllerMovesNeverWaitForTheLockAndAreLearntInTurn)
{
    // The learn-state listeners run with the lock held: one that takes its
    // time stands for any long hold on the message thread.
    struct SlowListener : MidiControl::Listener
    {
        MidiControl* control = nullptr;
        Parameter* toLearn = nullptr;
        juce::WaitableEvent lockHeld, audioDone;
        bool audioFinishedInTime = false;
        void learnStateChanged(MidiControl*) override
        {
            // Runs inside setLearnMode on the message thread. The parameter must be waiting before
            // lockHeld is signalled, or controller 20 would have nothing to learn.
            control->selectParameterToLearn(toLearn);
            lockHeld.signal();
            // The limit turns a deadlock into a failure: if the audio thread had to wait for the
            // lock, this gives up after five seconds and returns false.
            audioFinishedInTime = audioDone.wait(5000);
        }
    } slow;
    slow.control = &control;
    slow.toLearn = p(0);
    control.assignController(5, p(1), false);
    control.addListener(&slow);

    std::thread audio([&] {
        // Holds the moves back until the listener is running, so that they arrive during the long
        // hold.
        slow.lockHeld.wait(5000);
        control.processControllerMessage(cc(20, 64)); // free: learnt later
        control.processControllerMessage(cc(5, 127)); // assigned: moves now
        slow.audioDone.signal();
    });
    // Returns only after the listener has finished waiting, so both moves were made while this
    // call was in progress.
    control.setLearnMode(true);
    audio.join();
    control.removeListener(&slow);

    EXPECT_TRUE(slow.audioFinishedInTime);
    EXPECT_EQ(p(1)->getNormalisedValue(), 1.0f);
    // The assigned controller has already moved its parameter, but the free one is not learnt
    // until messages are pumped.
    EXPECT_EQ(control.getParameterForController(20), nullptr);

    // On the message thread, in their order: 20 takes the waiting parameter
    // and its value, then 5 selects its own pair (the other order would
    // leave 20 free).
    testsupport::pumpMessages();
    EXPECT_EQ(control.getParameterForController(20), p(0));
    EXPECT_NEAR(p(0)->getNormalisedValue(), 0.503937f, 1e-6);
    EXPECT_EQ(control.getSelectedController(), 5);
    EXPECT_EQ(control.getSelectedParameter(), p(1));
}
