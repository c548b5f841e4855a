/*
 * Gives a MidiControl one assignment, learn mode and a selected controller, then replaces its
 * whole table and reads back what changed and what stayed. The listener's count is read after the
 * message queue has been pumped.
 */
#include "framework/FloatParameter.h"
#include "framework/MidiControl.h"
#include "framework/ParameterManager.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

// A whole table of assignments taken in one step: the invariant holds, learn
// mode and the selection stay, and the listeners hear one change.
TEST(MidiControlTable, ReplacingAllAssignmentsKeepsOneControllerPerParameter)
{
    ParameterManager manager;
    for (int i = 0; i < 3; ++i)
        manager.addParameter(new FloatParameter(i, "P" + juce::String(i), 0.0f, 1.0f, 0.0f));
    MidiControl control(&manager);
    struct Heard : MidiControl::Listener
    {
        void assignmentsChanged(MidiControl*) override { ++count; }
        int count = 0;
    } heard;
    control.addListener(&heard);

    control.assignController(5, manager.getParameterById(2), false);
    control.setLearnMode(true);
    control.selectController(9);

    std::array<Parameter*, MidiControl::numControllers> table {};
    table[3] = manager.getParameterById(0);
    table[7] = manager.getParameterById(1);
    // Parameter 0 is entered twice, at 3 and at 100. The lower controller keeps it and 100 ends up
    // free, so three entries give two assignments.
    table[100] = manager.getParameterById(0);
    control.replaceAssignments(table);

    EXPECT_EQ(control.getParameterForController(3), manager.getParameterById(0));
    EXPECT_EQ(control.getParameterForController(7), manager.getParameterById(1));
    EXPECT_EQ(control.getParameterForController(100), nullptr);
    // The table holds null at 5, which frees the controller assigned before.
    EXPECT_EQ(control.getParameterForController(5), nullptr);
    EXPECT_EQ(control.getNumAssignments(), 2);
    EXPECT_TRUE(control.isLearning());
    EXPECT_EQ(control.getSelectedController(), 9);

    testsupport::pumpMessages();
    EXPECT_EQ(heard.count, 1);
    // heard is destroyed before control, so it must not stay registered.
    control.removeListener(&heard);
}
