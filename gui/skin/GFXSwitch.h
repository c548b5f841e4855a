#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `Switch`: a film strip of positions stepped by the mouse.
class GFXSwitch : public PlainGFXControl
{
public:
    explicit GFXSwitch(const juce::String& name) : PlainGFXControl(name) {}
};
