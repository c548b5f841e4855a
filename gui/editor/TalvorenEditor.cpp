/*
 * Adapts the drum machine editor to Talvoren with its own window sizes, hints for the pattern
 * length modes and a pattern number display that follows host mode. parameterChanged() handles
 * three ids itself and leaves the others to the base class. registerTalvorenEditor() installs
 * create(), which picks the editor by the plugin's dynamic type.
 */
#include "gui/editor/TalvorenEditor.h"

#include "engine/ParameterIds.h"
#include "gui/skin/PatternNumberDisplay.h"

TalvorenEditor::TalvorenEditor(Talvoren& t) : DrumMachineEditor(t), talvoren(t)
{
    // The base constructors have already made both windows, so these sizes replace the earlier
    // ones.
    getAboutWindow().setSize(aboutWindowWidth, aboutWindowHeight);
    getOptionsWindow().setSize(optionsWindowWidth, optionsWindowHeight);
}

TalvorenEditor::~TalvorenEditor() = default;

void TalvorenEditor::parameterChanged(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    const bool value = parameter->getBoolValue();
    switch (parameter->getId())
    {
        case paramids::lengthModeStateWithoutClear:
            if (value)
                getStatusBar().setMessage("Set pattern length using step buttons.", hintPriority, true);
            break;
        case paramids::lengthModeStateWithClear:
            if (value)
                getStatusBar().setMessage("Set pattern length using step buttons (or clear).", hintPriority, true);
            break;
        case drumids::hostModeStateId:
            if (patternNumberDisplay != nullptr)
            {
                const int mode = value ? PatternNumberDisplay::notePattern : PatternNumberDisplay::numericPattern;
                // An unchanged mode costs nothing; a new one is stored before the number is
                // clamped and the digits are updated.
                if (patternNumberDisplay->displayMode != mode)
                {
                    patternNumberDisplay->displayMode = mode;
                    patternNumberDisplay->clampToModeRange();
                    patternNumberDisplay->updateDigits();
                }
            }
            break;
        default: DrumMachineEditor::parameterChanged(parameter); break;
    }
}

EditorComponent* TalvorenEditor::create(BasePlugin& plugin)
{
    // Talvoren is tested first, since it is a DrumMachine too and would also match the second
    // cast.
    if (auto* talvoren = dynamic_cast<Talvoren*>(&plugin))
        return new TalvorenEditor(*talvoren);
    if (auto* drumMachine = dynamic_cast<DrumMachine*>(&plugin))
        return new DrumMachineEditor(*drumMachine);
    return BasePluginEditor::create(plugin);
}

void registerTalvorenEditor()
{
    Talvoren::setEditorFactory(&TalvorenEditor::create);
}
