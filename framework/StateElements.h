#pragma once

#include <juce_core/juce_core.h>

// Small helpers shared by the document writers and readers.

// "*" followed by the extension: the file choosers' pattern for it.
juce::String wildcardForExtension(const juce::String& extension);

// True when the element's "state" attribute is "on", ignoring case.
bool isStateOn(const juce::XmlElement& element);

// An element with the tag and "state" set to "on" or "off".
std::unique_ptr<juce::XmlElement> createStateElement(const juce::String& tag, bool on);

// The "value" attribute as a normalised value: 0 when missing, not a number or
// infinite, otherwise held to 0..1, so no document can put a value outside the
// parameters' range into a preset or a parameter.
float readNormalisedValue(const juce::XmlElement& element);
