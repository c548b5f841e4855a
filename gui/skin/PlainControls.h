#pragma once

#include "gui/skin/GUIController.h"

// The common body of the control kinds whose own look and mouse handling
// come later: each reads its skin element as every control does and is
// placed where the skin says; it draws frame 0 of its strip, or a plain grey
// box, and reacts to nothing.
class PlainGFXControl : public BaseGFXController, public juce::Component
{
public:
    explicit PlainGFXControl(const juce::String& name) : juce::Component(name) {}

    void frameSizeChanged() override { setSize(frameWidth, frameHeight); }
    void positionChanged() override { setTopLeftPosition(left, top); }
    void paint(juce::Graphics& g) override;

    // The grey box with a black frame that controls without a strip draw.
    static void paintFallback(juce::Graphics& g, juce::Rectangle<int> area);
};
