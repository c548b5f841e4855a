#include "gui/editor/TalvorenEditor.h"

TalvorenEditor::TalvorenEditor(Talvoren& t) : DrumMachineEditor(t), talvoren(t) {}

TalvorenEditor::~TalvorenEditor() = default;

EditorComponent* TalvorenEditor::create(BasePlugin& plugin)
{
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
