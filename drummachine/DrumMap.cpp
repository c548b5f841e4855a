/*
 * Holds the table from MIDI key to instrument and converts it to and from a DrumMap document.
 * Reading clears the table first and then fills it from the assign children, under a key attribute
 * that depends on the version.
 */
#include "drummachine/DrumMap.h"

#include "engine/InstrumentNames.h"
#include "framework/XmlHelpers.h"

void DrumMap::reset()
{
    name.clear();
    entries.fill(none);
}

void DrumMap::setInstrument(int key, int instrument)
{
    if (key < 0 || key >= numKeys)
        return;
    // An instrument out of range clears the key: 16 is stored, while 17 or -1 becomes none.
    entries[static_cast<size_t>(key)] = instrument >= 0 && instrument < numInstruments ? instrument : none;
}

bool DrumMap::isDrumMapElement(const juce::XmlElement& element)
{
    return xml::tagIs(element, "DrumMap");
}

bool DrumMap::read(const juce::XmlElement& element)
{
    if (!isDrumMapElement(element))
        return false;
    // Clearing first keeps keys the document does not name from holding their old instrument.
    reset();
    const auto version = xml::getAttribute(element, "ver", "1.0");
    if (version == "1.1")
    {
        name = xml::getAttribute(element, "name");
        readAssignments(element, "midiKey");
    }
    else if (version == "1.0")
        readAssignments(element, "note");
    return true;
}

void DrumMap::readAssignments(const juce::XmlElement& element, const char* keyAttribute)
{
    for (auto* assign : xml::getChildren(element, "assign"))
    {
        const int key = xml::getIntAttribute(*assign, keyAttribute, -1);
        const int instrument = findInstrumentByShortName(xml::getAttribute(*assign, "instrument"));
        // An incomplete or unknown assignment is skipped. When a key comes twice, the last one
        // wins.
        if (key >= 0 && key < numKeys && instrument >= 0 && instrument < numInstruments)
            entries[static_cast<size_t>(key)] = instrument;
    }
}

void DrumMap::writeInto(juce::XmlElement& root) const
{
    root.setAttribute("ver", "1.1");
    root.setAttribute("name", name);
    // Unassigned keys hold -1, match no instrument and so are not written.
    for (int instrument = 0; instrument < numInstruments; ++instrument)
        for (int key = 0; key < numKeys; ++key)
            if (entries[static_cast<size_t>(key)] == instrument)
            {
                auto* assign = root.createNewChildElement("assign");
                assign->setAttribute("midiKey", juce::String(key));
                assign->setAttribute("instrument", instrumentShortNames[instrument]);
            }
}
