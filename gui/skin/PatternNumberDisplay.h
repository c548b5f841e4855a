#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `PatternNumberDisplay`: the pattern number in digit strips.
class PatternNumberDisplay : public PlainDisplayControl
{
public:
    explicit PatternNumberDisplay(const juce::String& name) : PlainDisplayControl(name) {}
};
