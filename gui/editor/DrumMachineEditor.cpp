#include "gui/editor/DrumMachineEditor.h"

DrumMachineEditor::DrumMachineEditor(DrumMachine& dm) : BasePluginEditor(dm), drumMachine(dm)
{
    // Never removed: the processor destroys its clocks before its editor.
    drumMachine.hostClock.addListener(this);
    drumMachine.nativeClock.addListener(this);
}

DrumMachineEditor::~DrumMachineEditor() = default;

void DrumMachineEditor::clockRunningStateChanged(Clock*)
{
    // The state parameter exists once the drum machine publishes its front panel.
    if (drumMachine.parameterManager.getParameterById(nativeModeReadyStateId) != nullptr)
    {
        const bool ready = drumMachine.internalSequencerOn.get() && !drumMachine.patternWriteModeOn.get()
                           && !drumMachine.hostModeOn.get() && !drumMachine.nativeClock.isRunning();
        drumMachine.parameterManager.setBoolValueOf(nativeModeReadyStateId, ready);
    }
    drumMachine.updateStepBlinkingStates();
}

void DrumMachineEditor::clockStepChanged(Clock*) {}
