#pragma once

#include "drummachine/DrumMachine.h"
#include "gui/skin/BasePluginEditor.h"
#include "sequencer/Clock.h"

// The drum machine's editor: the framework's editor that also follows the
// processor's step clocks, so that the front panel knows when the native
// sequence may be started from it.
class DrumMachineEditor : public BasePluginEditor, public Clock::Listener
{
public:
    static constexpr int nativeModeReadyStateId = 3014;

    explicit DrumMachineEditor(DrumMachine& drumMachine);
    ~DrumMachineEditor() override;

    // Clock::Listener, on the message thread.
    void clockRunningStateChanged(Clock* clock) override;
    void clockStepChanged(Clock* clock) override;

protected:
    DrumMachine& drumMachine;
};
