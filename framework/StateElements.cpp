#include "framework/StateElements.h"

#include "framework/XmlHelpers.h"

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
