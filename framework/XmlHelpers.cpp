#include "framework/XmlHelpers.h"

#include "framework/NumberText.h"
#include "framework/XmlReader.h"

namespace xml
{
bool tagIs(const juce::XmlElement& element, juce::StringRef tag)
{
    return element.getTagName().equalsIgnoreCase(tag);
}

namespace
{
// Up to this many attributes a walk by index (which starts from the first
// attribute at every step) is cheapest.
constexpr int indexWalkLimit = 16;

// The value of the first attribute whose name matches ignoring case. JUCE
// offers no walk over an element's attributes other than by index, which is
// quadratic in their number; NamedValueSet copies them in one walk.
bool findAttribute(const juce::XmlElement& element, juce::StringRef attribute, juce::String& value)
{
    const int count = element.getNumAttributes();
    if (count <= indexWalkLimit)
    {
        for (int i = 0; i < count; ++i)
        {
            if (element.getAttributeName(i).equalsIgnoreCase(attribute))
            {
                value = element.getAttributeValue(i);
                return true;
            }
        }
        return false;
    }

    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes(element);
    for (int i = 0; i < attributes.size(); ++i)
    {
        const auto name = attributes.getName(i).toString();
        // The set decodes attributes named "base64:..." and drops the prefix.
        if (attributes.getValueAt(i).isBinaryData())
        {
            const auto fullName = "base64:" + name;
            if (fullName.equalsIgnoreCase(attribute))
            {
                value = element.getStringAttribute(fullName);
                return true;
            }
        }
        else if (name.equalsIgnoreCase(attribute))
        {
            value = attributes.getValueAt(i).toString();
            return true;
        }
    }
    return false;
}
} // namespace

bool hasAttribute(const juce::XmlElement& element, juce::StringRef attribute)
{
    juce::String value;
    return findAttribute(element, attribute, value);
}

juce::String getAttribute(const juce::XmlElement& element, juce::StringRef attribute, const juce::String& defaultValue)
{
    juce::String value;
    return findAttribute(element, attribute, value) ? value : defaultValue;
}

int getIntAttribute(const juce::XmlElement& element, juce::StringRef attribute, int defaultValue)
{
    juce::String value;
    return findAttribute(element, attribute, value) ? numbertext::parseInt(value) : defaultValue;
}

double getDoubleAttribute(const juce::XmlElement& element, juce::StringRef attribute, double defaultValue)
{
    juce::String value;
    return findAttribute(element, attribute, value) ? numbertext::parseDouble(value) : defaultValue;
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
    return xmlreader::parse(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace xml
