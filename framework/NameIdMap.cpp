/*
 * Keeps event names and ids in two maps that mirror each other, so a lookup works from either
 * side. Entries enter through add(), which fills both maps or neither, and leave only through
 * clear(). A resource load parses the text first and passes the root to the XML load, which clears
 * the map and adds the events in document order.
 */
#include "framework/NameIdMap.h"

#include "framework/Resources.h"
#include "framework/XmlHelpers.h"

void NameIdMap::clear()
{
    byName.clear();
    byId.clear();
}

bool NameIdMap::add(int id, const juce::String& name)
{
    // Both keys are checked before either map is touched: after add(1, "A"), add(2, "A") fails and
    // id 2 stays unknown.
    if (byId.count(id) != 0 || byName.count(name) != 0)
        return false;
    byId.emplace(id, name);
    byName.emplace(name, id);
    return true;
}

juce::String NameIdMap::getNameOf(int id) const
{
    auto it = byId.find(id);
    return it != byId.end() ? it->second : juce::String();
}

int NameIdMap::getIdOf(const juce::String& name) const
{
    auto it = byName.find(name);
    return it != byName.end() ? it->second : -1;
}

void NameIdMap::loadEventsXml(const juce::XmlElement& element)
{
    clear();
    if (!xml::tagIs(element, "EventsMap"))
        return;

    // An event without a uid is offered as id 0, so only the first such event can get in.
    for (auto* event : xml::getChildren(element, "event"))
        add(xml::getIntAttribute(*event, "uid", 0), xml::getAttribute(*event, "name"));
}

void NameIdMap::loadEventsResource(const juce::String& resourceName)
{
    if (auto root = xml::parse(loadResourceAsString(resourceName)))
        loadEventsXml(*root);
}

juce::String NameIdMap::getEventDisplayName(int id) const
{
    const auto name = getNameOf(id);
    if (name.isEmpty())
        return {};
    // "NOTE ON" becomes "Note on"; an unknown id has already given the empty text.
    return name.substring(0, 1).toUpperCase() + name.substring(1).toLowerCase();
}
