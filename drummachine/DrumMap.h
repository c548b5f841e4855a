#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Which instrument each MIDI key plays: an instrument 0 to 16 per key, or -1.
// Several keys may name one instrument; the accent track is never an entry.
class DrumMap
{
public:
    static constexpr int numKeys = 128;
    static constexpr int none = -1;

    DrumMap() { reset(); }

    // Empty name, every key unassigned.
    void reset();

    // The instrument of a key, -1 for none and for keys outside 0 to 127.
    int getInstrument(int key) const { return key >= 0 && key < numKeys ? entries[static_cast<size_t>(key)] : none; }
    void setInstrument(int key, int instrument);

    const juce::String& getName() const { return name; }
    void setName(const juce::String& newName) { name = newName; }

    // True when the tag is DrumMap, ignoring case; the product is not looked at.
    static bool isDrumMapElement(const juce::XmlElement& element);

    // Reads a DrumMap document in place of this map: "1.1" with "midiKey",
    // "1.0" (the default) with "note" and no name; another version leaves the
    // map empty. Answers false, changing nothing, for another element.
    bool read(const juce::XmlElement& element);

    // Fills a DrumMap root with "ver" 1.1, "name" and the assignments by
    // instrument, then by ascending key.
    void writeInto(juce::XmlElement& root) const;

    bool operator==(const DrumMap& other) const { return name == other.name && entries == other.entries; }

private:
    void readAssignments(const juce::XmlElement& element, const char* keyAttribute);

    juce::String name;
    std::array<int, numKeys> entries {};
};
