#include "drummachine/Talvoren.h"

#include "engine/TalvorenCore.h"
#include "sequencer/TalvorenSeq.h"

#include <atomic>

namespace
{
// Registered once by the GUI, read by every instance that builds its editor.
std::atomic<EditorComponentFactory> editorFactory { nullptr };
} // namespace

Talvoren::Talvoren() : DrumMachine(numPresetParameters, numOtherHostParameters) {}

Talvoren::~Talvoren()
{
    // Before the drum machine part goes: the settings name its sequencer's banks.
    saveUserSettings();
}

void Talvoren::setEditorFactory(EditorComponentFactory factory)
{
    editorFactory.store(factory);
}

EditorComponentFactory Talvoren::getEditorFactory()
{
    return editorFactory.load();
}

void Talvoren::initialise()
{
    DrumMachine::initialise();
}

EditorComponent* Talvoren::createEditorComponent()
{
    if (auto factory = getEditorFactory())
        return factory(*this);
    return DrumMachine::createEditorComponent();
}

DrumMachineCore* Talvoren::createCore()
{
    return new TalvorenCore(this);
}

DrumMachineSeq* Talvoren::createSequencer()
{
    return new TalvorenSeq(*this);
}

juce::String Talvoren::getBuildNumber()
{
    return juce::String(1304) + "." + juce::String(442);
}
