/*
 * Writes and reads the on/off and value attributes of XML elements, turning unusable input into
 * off or 0.
 */
#include "framework/StateElements.h"

#include "framework/XmlHelpers.h"

#include <cmath>

juce::String wildcardForExtension(const juce::String& extension)
{
    return "*" + extension;
}

bool isStateOn(const juce::XmlElement& element)
{
    return xml::getAttribute(element, "state").equalsIgnoreCase("on");
}

std::unique_ptr<juce::XmlElement> createStateElement(const juce::String& tag, bool on)
{
    auto element = std::make_unique<juce::XmlElement>(tag);
    element->setAttribute("state", on ? "on" : "off");
    return element;
}

float readNormalisedValue(const juce::XmlElement& element)
{
    const double v = xml::getDoubleAttribute(element, "value", 0.0);
    // Tested before the clamp, which would let NaN through and turn infinity into 1; a finite 1.7
    // becomes 1.
    if (!std::isfinite(v))
        return 0.0f;
    return static_cast<float>(juce::jlimit(0.0, 1.0, v));
}
