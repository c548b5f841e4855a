/*
 * Keeps the number of the output each instrument plays on, and turns that routing into XML and
 * back. There are two sets: the current numbers, mirrored in the parameters from
 * firstOutputNumberId on, and the default numbers, which reach the current set when
 * applyDefaultOutputAssignments copies them. Each set has its own AudioOutputSettings document:
 * the current one carries the trigger output, the default one the mono or stereo type. The readers
 * check the tag, then pass each known child on to its own reader, and what a document leaves out
 * keeps its value.
 */
#include "drummachine/DrumMachine.h"

#include "framework/StateElements.h"
#include "framework/XmlHelpers.h"

// Output routing: the output of each instrument, the output type, the
// trigger output, and their state and settings documents.

using namespace drumids;

int DrumMachine::getMaxNumOutputChannels() const
{
    // A mono output takes one channel and a stereo output two, so 8 outputs would make 8 or 16
    // channels.
    return getNumOutputs() * (outputsMono.get() != 0 ? 1 : 2);
}

const juce::String DrumMachine::getOutputChannelName(int channel) const
{
    // Channels count from 0 and outputs from 1. In stereo, channels 4 and 5 both give 4 / 2 + 1 =
    // 3, so a pair shares one name; in mono, channel 4 gives 5.
    const int output = outputsMono.get() != 0 ? channel + 1 : channel / 2 + 1;
    return getProductPrefix() + juce::String(output);
}

bool DrumMachine::isOutputChannelStereoPair(int) const
{
    return outputsMono.get() == 0;
}

void DrumMachine::resetOutputAssignments()
{
    for (int i = 0; i < numInstruments; ++i)
    {
        // The number lives in two places, this array and the parameter. The documents are written
        // from the array, so a change must go to both or they drift apart.
        outputNumbers[static_cast<size_t>(i)] = 1;
        parameterManager.setIntValueOf(firstOutputNumberId + i, 1);
    }
    // Outputs count from 1, so the number of outputs is also the number of the last one.
    triggerOutputNumber = getNumOutputs();
}

void DrumMachine::resetDefaultOutputAssignments()
{
    // Touches the defaults alone: the current routing stays as it is until the defaults are
    // applied.
    for (auto& n : defaultOutputNumbers)
        n = 1;
}

void DrumMachine::applyDefaultOutputAssignments()
{
    for (int i = 0; i < numInstruments; ++i)
    {
        // Read once, so the array and the parameter get the same number even if the default
        // changes meanwhile. The output type is not copied here.
        const int n = defaultOutputNumbers[static_cast<size_t>(i)].get();
        outputNumbers[static_cast<size_t>(i)] = n;
        parameterManager.setIntValueOf(firstOutputNumberId + i, n);
    }
}

void DrumMachine::readAudioOutputSettings(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "AudioOutputSettings"))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "TriggerOut"))
            readTriggerOut(*child);
        else if (xml::tagIs(*child, "OutAssignations"))
            readOutAssignations(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createAudioOutputSettings() const
{
    auto element = std::make_unique<juce::XmlElement>("AudioOutputSettings");
    // The parent element takes ownership of its children, hence the release.
    element->addChildElement(createTriggerOut().release());
    element->addChildElement(createOutAssignations().release());
    return element;
}

void DrumMachine::readDefaultAudioOutputSettings(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "AudioOutputSettings"))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "OutCharacteristics"))
            readOutCharacteristics(*child);
        else if (xml::tagIs(*child, "OutAssignations"))
            readDefaultOutAssignations(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDefaultAudioOutputSettings() const
{
    auto element = std::make_unique<juce::XmlElement>("AudioOutputSettings");
    element->addChildElement(createOutCharacteristics().release());
    element->addChildElement(createDefaultOutAssignations().release());
    return element;
}

void DrumMachine::readTriggerOut(const juce::XmlElement& element)
{
    // Without a core there is no trigger output to set, and the element is ignored.
    if (!xml::tagIs(element, "TriggerOut") || core == nullptr)
        return;
    const int source = findInstrumentByShortName(xml::getAttribute(element, "instrument"));
    const bool enabled = isStateOn(element);
    // The bound is numTracks, not numInstruments, so the accent track may be the source too. An
    // unknown name leaves the source alone, but the on or off state is still taken.
    const bool validSource = source >= 0 && source < numTracks;
    // The pulse is the block's: it is reset between blocks, and only when the
    // output changes, so restoring the state it plays leaves the sound alone.
    const HandOver block(getCallbackLock());
    if (core->triggerOutputEnabled.load() == enabled && (!validSource || core->triggerOutputSource.load() == source))
        return;
    // Reached only when the state or a valid source differs; the pulse is reset last, after both
    // new values are in place.
    core->triggerOutputEnabled.store(enabled);
    if (validSource)
        core->triggerOutputSource.store(source);
    core->resetTriggerOutput();
}

std::unique_ptr<juce::XmlElement> DrumMachine::createTriggerOut() const
{
    // Without a core the document says off and names track 0.
    const bool on = core != nullptr && core->triggerOutputEnabled.load();
    auto element = createStateElement("TriggerOut", on);
    element->setAttribute("instrument", getInstrumentShortName(core != nullptr ? core->triggerOutputSource.load() : 0));
    return element;
}

namespace
{
// The instrument 0 to 16 named by an assignment child and its output, or -1.
int readAssignment(const juce::XmlElement& child, int numOutputs, int& output)
{
    // A missing "out" reads as 0, which the check below rejects because outputs start at 1.
    output = xml::getIntAttribute(child, "out", 0);
    const int instrument = findInstrumentByShortName(child.getTagName());
    // The accent track has a short name but no output of its own, so it is rejected here. With 8
    // outputs, 1 to 8 pass and 9 makes the child skipped, not clamped.
    if (instrument < 0 || instrument >= numInstruments || output < 1 || output > numOutputs)
        return -1;
    return instrument;
}
} // namespace

void DrumMachine::readOutAssignations(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "OutAssignations"))
        return;
    for (auto* child : element.getChildIterator())
    {
        int output = 0;
        const int i = readAssignment(*child, getNumOutputs(), output);
        // An unknown or out of range child is skipped alone; its instrument keeps its output and
        // the other children are still read.
        if (i < 0)
            continue;
        outputNumbers[static_cast<size_t>(i)] = output;
        parameterManager.setIntValueOf(firstOutputNumberId + i, output);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createOutAssignations() const
{
    auto element = std::make_unique<juce::XmlElement>("OutAssignations");
    // Writes the instruments in track order, with the short name as tag, which is how
    // readAssignment finds them again.
    for (int i = 0; i < numInstruments; ++i)
        element->createNewChildElement(instrumentShortNames[i])
            ->setAttribute("out", juce::String(outputNumbers[static_cast<size_t>(i)].get()));
    return element;
}

void DrumMachine::readDefaultOutAssignations(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "OutAssignations"))
        return;
    for (auto* child : element.getChildIterator())
    {
        int output = 0;
        const int i = readAssignment(*child, getNumOutputs(), output);
        // Stores the default only: no parameter is set, so the host sees no change here.
        if (i >= 0)
            defaultOutputNumbers[static_cast<size_t>(i)] = output;
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createDefaultOutAssignations() const
{
    auto element = std::make_unique<juce::XmlElement>("OutAssignations");
    for (int i = 0; i < numInstruments; ++i)
        element->createNewChildElement(instrumentShortNames[i])
            ->setAttribute("out", juce::String(defaultOutputNumbers[static_cast<size_t>(i)].get()));
    return element;
}

void DrumMachine::readOutCharacteristics(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, "OutCharacteristics"))
        return;
    const auto type = xml::getAttribute(element, "type");
    // The comparison is exact, case included. Another or a missing type leaves the default as it
    // was.
    if (type == "mono")
        defaultOutputsMono = 1;
    else if (type == "stereo")
        defaultOutputsMono = 0;
}

std::unique_ptr<juce::XmlElement> DrumMachine::createOutCharacteristics() const
{
    auto element = std::make_unique<juce::XmlElement>("OutCharacteristics");
    element->setAttribute("type", defaultOutputsMono.get() != 0 ? "mono" : "stereo");
    return element;
}
