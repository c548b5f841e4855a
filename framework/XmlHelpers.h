#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Every document reader matches tag and attribute names ignoring case; JUCE
// compares them exactly (and asserts on a case mismatch in hasTagName).
namespace xml
{
bool tagIs(const juce::XmlElement& element, juce::StringRef tag);

// Lookups take time linear in the element's number of attributes.
bool hasAttribute(const juce::XmlElement& element, juce::StringRef attribute);
juce::String getAttribute(const juce::XmlElement& element, juce::StringRef attribute,
                          const juce::String& defaultValue = {});

// Numeric attributes read with the locale-independent readers of NumberText.h;
// a missing attribute gives the default.
int getIntAttribute(const juce::XmlElement& element, juce::StringRef attribute, int defaultValue = 0);
double getDoubleAttribute(const juce::XmlElement& element, juce::StringRef attribute, double defaultValue = 0.0);

// The first child with the tag, or null.
juce::XmlElement* getChild(const juce::XmlElement& element, juce::StringRef tag);

// The children with the tag, in document order.
std::vector<juce::XmlElement*> getChildren(const juce::XmlElement& element, juce::StringRef tag);

// Parses text into its document element through the guarded reader of
// XmlReader.h; null when the text is no XML or is refused.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
} // namespace xml
