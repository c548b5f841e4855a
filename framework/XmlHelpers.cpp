#include "framework/XmlHelpers.h"

#include "framework/NumberText.h"

namespace xml
{
bool tagIs(const juce::XmlElement& element, juce::StringRef tag)
{
    return element.getTagName().equalsIgnoreCase(tag);
}

const juce::String* findAttributeName(const juce::XmlElement& element, juce::StringRef attribute)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& name = element.getAttributeName(i);
        if (name.equalsIgnoreCase(attribute))
            return &name;
    }
    return nullptr;
}

bool hasAttribute(const juce::XmlElement& element, juce::StringRef attribute)
{
    return findAttributeName(element, attribute) != nullptr;
}

juce::String getAttribute(const juce::XmlElement& element, juce::StringRef attribute, const juce::String& defaultValue)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName(i).equalsIgnoreCase(attribute))
            return element.getAttributeValue(i);
    return defaultValue;
}

int getIntAttribute(const juce::XmlElement& element, juce::StringRef attribute, int defaultValue)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName(i).equalsIgnoreCase(attribute))
            return numbertext::parseInt(element.getAttributeValue(i));
    return defaultValue;
}

double getDoubleAttribute(const juce::XmlElement& element, juce::StringRef attribute, double defaultValue)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName(i).equalsIgnoreCase(attribute))
            return numbertext::parseDouble(element.getAttributeValue(i));
    return defaultValue;
}

juce::XmlElement* getChild(const juce::XmlElement& element, juce::StringRef tag)
{
    for (auto* child : element.getChildIterator())
        if (tagIs(*child, tag))
            return child;
    return nullptr;
}

std::vector<juce::XmlElement*> getChildren(const juce::XmlElement& element, juce::StringRef tag)
{
    std::vector<juce::XmlElement*> found;
    for (auto* child : element.getChildIterator())
        if (tagIs(*child, tag))
            found.push_back(child);
    return found;
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (text.isEmpty())
        return nullptr;
    return juce::XmlDocument::parse(text);
}
} // namespace xml
