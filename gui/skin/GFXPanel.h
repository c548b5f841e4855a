#pragma once

#include "gui/skin/PlainControls.h"

// The skin's container: a background frame, or nothing when transparent,
// around child controls. Listeners given to the panel reach every child.
class GFXPanel : public PlainGFXControl
{
public:
    explicit GFXPanel(const juce::String& name) : PlainGFXControl(name) { setInterceptsMouseClicks(false, true); }

    void addListener(GUIController::Listener* listener) override
    {
        GUIController::addListener(listener);
        const juce::ScopedLock sl(childControllers.getLock());
        for (auto* child : childControllers)
            child->addListener(listener);
    }

    void paint(juce::Graphics& g) override
    {
        if (!transparent)
            PlainGFXControl::paint(g);
    }

    bool transparent = false;
    juce::Array<GUIController*, juce::CriticalSection> childControllers;
    juce::OwnedArray<juce::Component> childComponents;
};
