#pragma once

#include "drummachine/Talvoren.h"
#include "gui/editor/DrumMachineEditor.h"

// The product's editor.
class TalvorenEditor : public DrumMachineEditor
{
public:
    static constexpr int aboutWindowWidth = 550;
    static constexpr int aboutWindowHeight = 300;
    static constexpr int optionsWindowWidth = 710;
    static constexpr int optionsWindowHeight = 480;

    explicit TalvorenEditor(Talvoren& talvoren);
    ~TalvorenEditor() override;

    // The product's pattern number display never shows bank and slot: host
    // patterns as notes, native ones as two-digit numbers.
    void parameterChanged(Parameter* parameter) override;

    // The product's editor factory; a processor that is no Talvoren gets the
    // drum machine's editor, and one that is no drum machine the plain one.
    static EditorComponent* create(BasePlugin& plugin);

protected:
    Talvoren& talvoren;
};

// Makes Talvoren build this editor.
void registerTalvorenEditor();
