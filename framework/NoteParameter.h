#pragma once

#include "framework/IntParameter.h"

// A MIDI note 0..127 shown and entered as its note name (C-5 for 60).
class NoteParameter : public IntParameter
{
public:
    NoteParameter(int id, const juce::String& name, int note);

    std::unique_ptr<Parameter> clone() const override;

    juce::String getText() const override;
    // A note name, or else the text's leading number as a normalised value.
    void setText(const juce::String& text, bool notify) override;
};
