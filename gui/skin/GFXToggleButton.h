#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `ToggleButton`: an on/off film strip bound to its parameter.
class GFXToggleButton : public PlainGFXControl
{
public:
    explicit GFXToggleButton(const juce::String& name) : PlainGFXControl(name) {}
};
