#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `NumericDisplay`: its parameter's number in digit strips.
class NumericDisplay : public PlainDisplayControl
{
public:
    explicit NumericDisplay(const juce::String& name) : PlainDisplayControl(name) {}
};
