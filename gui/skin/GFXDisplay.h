#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `Display`: its parameter's text in a bitmap font.
class GFXDisplay : public PlainDisplayControl
{
public:
    explicit GFXDisplay(const juce::String& name) : PlainDisplayControl(name) {}
};

// The skin's `DisplayFloat`: a display of a number.
class GFXDisplayFloat : public GFXDisplay
{
public:
    explicit GFXDisplayFloat(const juce::String& name) : GFXDisplay(name) {}
};
