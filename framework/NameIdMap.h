#pragma once

#include <juce_core/juce_core.h>

#include <map>

// A two-way map of event names and ids; names compare exactly, and no id or
// name occurs twice.
class NameIdMap
{
public:
    NameIdMap() = default;

    void clear();

    // False, changing nothing, when the id or the name is already present.
    bool add(int id, const juce::String& name);

    juce::String getNameOf(int id) const;
    // -1 when the name is absent.
    int getIdOf(const juce::String& name) const;

    // Reads an EventsMap document; the map is cleared first and stays empty
    // when the root is something else. The first of repeated ids or names wins.
    void loadEventsXml(const juce::XmlElement& element);

    // Reads an events document from a module resource; a missing resource or
    // one that is no XML leaves the map as it was.
    void loadEventsResource(const juce::String& resourceName);

    // The name with its first character in upper case and the rest in lower case.
    juce::String getEventDisplayName(int id) const;

    int size() const { return static_cast<int>(byId.size()); }

private:
    struct ExactLess
    {
        bool operator()(const juce::String& a, const juce::String& b) const { return a.compare(b) < 0; }
    };

    std::map<juce::String, int, ExactLess> byName;
    std::map<int, juce::String> byId;
};
