#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GUIController;

// One control made from a skin element: the component, and the same object
// as a controller (null for kinds that are not controllers).
struct SkinControl
{
    juce::Component* component = nullptr;
    GUIController* controller = nullptr;
};

// A new control of one kind.
template <typename Kind>
SkinControl makeSkinControl(const juce::String& name)
{
    auto* control = new Kind(name);
    return { control, control };
}

// Makes the control an element's tag names, or nothing for an unknown tag.
// Some kinds live only inside a panel: at the top level they make nothing.
// The caller owns what is made.
SkinControl createSkinControl(const juce::XmlElement& element, bool insidePanel);
