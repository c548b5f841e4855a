// The documents older versions of the product wrote: the whole state with the
// root "TalvorenBank", single presets "TalvorenPreset", banks
// "TalvorenPresetBank" without groups, the controller map "MidiCCMap" without
// "application" and the list "NotPresetParams", most of them naming the
// parameters by their older names. Everything saved afterwards is current.

#include "drummachine/Talvoren.h"

#include "framework/StateElements.h"
#include "framework/XmlHelpers.h"
#include "sequencer/TalvorenSeq.h"

#include <array>
#include <vector>

namespace
{
const char* const olderStateTag = "TalvorenBank";
const char* const olderPresetTag = "TalvorenPreset";
const char* const olderPresetBankTag = "TalvorenPresetBank";
const char* const olderMapTag = "MidiCCMap";
const char* const olderParamsTag = "NotPresetParams";
} // namespace

//==============================================================================
// Whole state

bool Talvoren::isPluginStateDocument(const juce::XmlElement& element) const
{
    return BasePlugin::isPluginStateDocument(element) || isOlderStateDocument(element);
}

bool Talvoren::acceptsPatternBank(const juce::XmlElement& element, PatternType type) const
{
    return sequencer != nullptr && sequencer->isPatternBankDocument(element, type);
}

bool Talvoren::isOlderStateDocument(const juce::XmlElement& element) const
{
    if (!xml::tagIs(element, olderStateTag))
        return false;
    // One that carries nothing of ours is refused whole: reading it would only
    // re-apply the stored preset and drop the sound's unstored edits.
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        if (isPresetBankElement(*child) || midiControl->isMapTag(*child) || isNotPresetableParamsElement(*child)
            || acceptsPatternBank(*child, patterntype::host) || acceptsPatternBank(*child, patterntype::native))
            return true;
    }
    return false;
}

void Talvoren::readOlderPluginState(const juce::XmlElement& element)
{
    if (!isOlderStateDocument(element))
        return;
    // Under the state lock (the caller's, for a chunk); each reader hands what
    // the block reads over on its own.
    const juce::ScopedLock state(getStateLock());
    bool hostPatternsRead = false;
    // Each bank replaces the one before: only the last that fits is read.
    const juce::XmlElement* lastBank = nullptr;
    for (auto* child : element.getChildIterator())
        if (!child->isTextElement() && isPresetBankElement(*child) && presetBankFits(*child))
            lastBank = child;
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        if (isPresetBankElement(*child))
        {
            if (child == lastBank)
                readPresetBank(*child);
        }
        else if (midiControl->isMapTag(*child))
            readLegacyMidiCCMap(*child);
        else if (isNotPresetableParamsElement(*child))
            readNotPresetableParams(*child);
        else if (acceptsPatternBank(*child, patterntype::host))
        {
            sequencer->readPatternBank(*child, patterntype::host);
            hostPatternsRead = true;
        }
        else if (acceptsPatternBank(*child, patterntype::native))
        {
            sequencer->readPatternBank(*child, patterntype::native);
        }
    }
    // The older state holds no sound values of its own: they come from the
    // current preset, whose index the document does not change.
    if (getCurrentPresetIndex() < numPresets)
        applyPreset();
    updatePatternStates();
    // In host mode the keys are named after the host patterns.
    if (hostPatternsRead)
        requestHostDisplayUpdate();
}

//==============================================================================
// Parameters, presets and banks

Parameter* Talvoren::findLegacyParameter(const juce::String& olderName) const
{
    return parameterManager.getParameterByName(legacyParameterNames.translate(olderName));
}

void Talvoren::readNotPresetableParams(const juce::XmlElement& element)
{
    // The older list may mix both kinds of names: the older ones go through
    // the table here, the current ones are taken as they stand below.
    if (xml::tagIs(element, olderParamsTag))
        for (auto* param : xml::getChildren(element, "param"))
            if (auto* p = findLegacyParameter(xml::getAttribute(*param, "name")))
                parameterManager.setNormalisedValueOf(p->getId(), readNormalisedValue(*param));
    DrumMachine::readNotPresetableParams(element);
}

bool Talvoren::isPresetElement(const juce::XmlElement& element) const
{
    return DrumMachine::isPresetElement(element) || xml::tagIs(element, olderPresetTag);
}

void Talvoren::readPreset(const juce::XmlElement& element, PresetRecord& record)
{
    if (!xml::tagIs(element, olderPresetTag))
    {
        DrumMachine::readPreset(element, record);
        return;
    }
    record.setName(xml::getAttribute(element, "name", "unnamed"));
    for (auto* param : xml::getChildren(element, "param"))
    {
        auto* p = findLegacyParameter(xml::getAttribute(*param, "name"));
        if (p != nullptr && p->getId() >= 0 && p->getId() < record.getNumValues())
            record.setValue(p->getId(), readNormalisedValue(*param));
    }
}

bool Talvoren::isPresetBankElement(const juce::XmlElement& element) const
{
    return DrumMachine::isPresetBankElement(element) || xml::tagIs(element, olderPresetBankTag);
}

void Talvoren::readPresetBank(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, olderPresetBankTag))
    {
        DrumMachine::readPresetBank(element);
        return;
    }
    // An older bank has no groups: read as one bank whose only group "All
    // presets" holds its children, in their order, older and current
    // presets side by side. The caller's element stays as it was.
    juce::XmlElement grouped(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        grouped.setAttribute(element.getAttributeName(i), element.getAttributeValue(i));
    auto* group = grouped.createNewChildElement("PresetGroup");
    group->setAttribute("name", "All presets");
    // Prepended from the last, as appending walks the whole list each time.
    std::vector<const juce::XmlElement*> children;
    for (auto* child : element.getChildIterator())
        children.push_back(child);
    for (auto c = children.rbegin(); c != children.rend(); ++c)
        group->prependChildElement(new juce::XmlElement(**c));
    DrumMachine::readPresetBank(grouped);
}

//==============================================================================
// Controller map

void Talvoren::readLegacyMidiCCMap(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, olderMapTag) || xml::hasAttribute(element, "application"))
    {
        midiControl->loadMap(element);
        return;
    }
    // The whole map is made first and handed over in one step, so a block
    // never meets it half cleared or half assigned.
    std::array<Parameter*, MidiControl::numControllers> table {};
    for (auto* assign : xml::getChildren(element, "assign"))
    {
        auto* p = findLegacyParameter(xml::getAttribute(*assign, "param"));
        if (p == nullptr || !p->isAutomatable())
            continue;
        const int c = xml::getIntAttribute(*assign, "CC", 0);
        if (c < 0 || c >= MidiControl::numControllers)
            continue;
        // A parameter is driven by one controller: a later assign moves it.
        for (auto& held : table)
            if (held == p)
                held = nullptr;
        table[static_cast<size_t>(c)] = p;
    }
    midiControl->replaceAssignments(table);
}
