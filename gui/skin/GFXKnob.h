#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `Knob`: a film strip turned by dragging, bound to its parameter.
class GFXKnob : public PlainGFXControl
{
public:
    explicit GFXKnob(const juce::String& name) : PlainGFXControl(name) {}
};
