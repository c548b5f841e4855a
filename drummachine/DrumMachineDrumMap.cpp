/*
 * Holds the mapping from MIDI keys to instruments and moves it between memory, XML, files and
 * resources. Loading from a file, a resource or the plugin state ends in readDrumMap, which parses
 * first and then swaps the result in under locks. drumMapNameLock guards the map and the path of
 * the user's default map, as both are reached from several threads. The key name queries at the
 * end use the map only while the internal sequencer is off.
 */
#include "drummachine/DrumMachine.h"

#include "framework/DocumentFiles.h"
#include "framework/Resources.h"
#include "framework/StateElements.h"
#include "framework/XmlHelpers.h"

// The drum map: which MIDI key plays which instrument, its documents, files
// and the default map of the user settings.

using namespace drumids;

void DrumMachine::resetDrumMap()
{
    const juce::ScopedLock sl(drumMapNameLock);
    drumMap.reset();
}

bool DrumMachine::isDrumMapElement(const juce::XmlElement& element) const
{
    // Accepts two forms: a complete plugin document of type DrumMap, or the bare element that
    // DrumMap itself recognises.
    return isPluginDocument(element, "DrumMap") || DrumMap::isDrumMapElement(element);
}

bool DrumMachine::readDrumMap(const juce::XmlElement& element)
{
    if (!isDrumMapElement(element))
        return false;
    // Parsing into a local keeps the slow work outside the locks, and the active map stays in use
    // until the swap.
    DrumMap parsed;
    parsed.read(element);
    // Swapped in: the old map leaves with `parsed`, after the locks.
    const HandOver block(getCallbackLock());
    // Taken after the callback lock; code that needs both must keep this order or risk a deadlock.
    // Destruction runs in reverse, so both locks are released before `parsed` frees the old map.
    const juce::ScopedLock sl(drumMapNameLock);
    std::swap(drumMap, parsed);
    // The sounding echo notes are closed at the change, on their old keys.
    closeEchoNotes();
    return true;
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDrumMapXml() const
{
    auto root = createPluginDocument("DrumMap");
    const juce::ScopedLock sl(drumMapNameLock);
    drumMap.writeInto(*root);
    return root;
}

bool DrumMachine::loadDrumMapFile(const juce::File& file)
{
    auto root = documentfiles::readXmlFile(file, documentfiles::maxDrumMapFileBytes);
    // An unreadable file or a foreign document returns false before anything is swapped, so the
    // current map stays and the host display is not refreshed.
    if (root == nullptr || !readDrumMap(*root))
        return false;
    updateHostDisplay();
    return true;
}

bool DrumMachine::saveDrumMapFile(const juce::File& file) const
{
    return documentfiles::writeXmlFile(*createDrumMapXml(), file);
}

bool DrumMachine::loadDrumMapResource(const juce::String& resourceName)
{
    auto root = xml::parse(loadResourceAsString(resourceName));
    return root != nullptr && readDrumMap(*root);
}

juce::String DrumMachine::getDrumMapFileExtension() const
{
    // A product prefix of "Ab" gives ".abdrmap", since the whole string is lowered after joining.
    return ("." + getProductPrefix() + "drmap").toLowerCase();
}

juce::String DrumMachine::getDrumMapFileWildcard() const
{
    return wildcardForExtension(getDrumMapFileExtension());
}

juce::String DrumMachine::getDrumMapFileWildcards() const
{
    // The current extension comes first, then the legacy ones, separated by "; ". With no legacy
    // extensions the result equals getDrumMapFileWildcard.
    auto wildcards = getDrumMapFileWildcard();
    for (int i = 0; i < getNumLegacyDrumMapExtensions(); ++i)
        wildcards += "; " + wildcardForExtension(getLegacyDrumMapExtension(i));
    return wildcards;
}

bool DrumMachine::isDrumMapResourceElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "DrumMap");
}

void DrumMachine::readDrumMapResource(const juce::XmlElement& element)
{
    if (!isDrumMapResourceElement(element))
        return;
    const auto mode = xml::getAttribute(element, "default");
    if (mode == "factoryMapping")
        defaultDrumMapMode = factoryMapping;
    else if (mode == "userDefinedDrumMap")
    {
        // A relative path lies beside the settings file.
        const auto path = xml::getAttribute(element, "file");
        const auto file = resolveSettingsPath(path);
        // A path that can't be resolved is kept as written rather than dropped, so
        // createDrumMapResource can save it again. The setter also switches the default mode.
        setUserDefinedDrumMapFile(file != juce::File() ? file.getFullPathName() : path);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDrumMapResource() const
{
    auto element = std::make_unique<juce::XmlElement>("DrumMap");
    if (defaultDrumMapMode.get() == factoryMapping)
        element->setAttribute("default", "factoryMapping");
    else if (defaultDrumMapMode.get() == userDefinedDrumMap)
    {
        element->setAttribute("default", "userDefinedDrumMap");
        element->setAttribute("file", getUserDefinedDrumMapFile());
    }
    return element;
}

void DrumMachine::setUserDefinedDrumMapFile(const juce::String& path)
{
    {
        // The lock covers just the string. The path is stored before the mode changes, so the new
        // mode is not announced ahead of its file.
        const juce::ScopedLock sl(drumMapNameLock);
        userDefinedDrumMapFile = path;
    }
    defaultDrumMapMode = userDefinedDrumMap;
}

juce::String DrumMachine::getUserDefinedDrumMapFile() const
{
    const juce::ScopedLock sl(drumMapNameLock);
    return userDefinedDrumMapFile;
}

juce::String DrumMachine::getDrumMapName() const
{
    const juce::ScopedLock sl(drumMapNameLock);
    return drumMap.getName();
}

juce::String DrumMachine::getMidiKeyInstrumentName(int key) const
{
    const int instrument = drumMap.getInstrument(key);
    // An instrument outside 0 to numTracks - 1 yields an empty name instead of indexing past the
    // table.
    return instrument >= 0 && instrument < ::numTracks ? instrumentNames[instrument] : juce::String();
}

// Answers by mode: with the sequencer off, the mapped instrument or "---" for an unmapped key; in
// host mode, a pattern name or "---" outside the pattern keys; otherwise an empty string.
juce::String DrumMachine::getMidiKeyName(int key) const
{
    if (!internalSequencerOn.get())
    {
        // Hosts ask on their own threads while a map may be loading.
        const juce::ScopedLock sl(drumMapNameLock);
        return drumMap.getInstrument(key) == DrumMap::none ? juce::String("---") : getMidiKeyInstrumentName(key);
    }
    if (hostModeOn.get())
    {
        // Both ends are inclusive and the first key selects pattern 0, so firstHostPatternKey + 3
        // asks for pattern 3.
        if (key >= firstHostPatternKey && key <= lastHostPatternKey && sequencer != nullptr)
            return sequencer->getPatternName(key - firstHostPatternKey, patterntype::host);
        return "---";
    }
    return {};
}
