/*
 * Turns the drum machine's settings into XML trees and applies such trees back, in read and create
 * pairs that must agree on tag names. The document-level methods let BasePluginOldStyle do its
 * share first, then add their own children or walk the root's direct children and pass recognised
 * ones to a narrower reader. Unknown tags are skipped, and a setting whose element is absent keeps
 * its current value. Plugin state and user settings share some child tags, so the root document
 * decides whether live values or defaults are changed.
 */
#include "drummachine/DrumMachine.h"

#include "framework/StateElements.h"
#include "framework/XmlHelpers.h"

// The processor's documents: the host chunk, the user settings, the
// internal sequencer's state and defaults, the resources settings.

using namespace drumids;

void DrumMachine::readPluginState(const juce::XmlElement& element)
{
    // The base class gets the element before the document check, so it sees even a document that
    // the check below turns down.
    BasePluginOldStyle::readPluginState(element);
    if (!isPluginStateDocument(element))
        return;
    // Under the state lock (the caller's); each reader hands over what the
    // block reads on its own.
    const juce::ScopedLock state(getStateLock());
    // Children are applied in document order, so the order chosen in createPluginState is also the
    // order of restoring.
    for (auto* child : element.getChildIterator())
    {
        // The same tag in the user settings goes to readDefaultAudioOutputSettings instead.
        if (xml::tagIs(*child, "AudioOutputSettings"))
            readAudioOutputSettings(*child);
        else if (isDrumMapElement(*child))
            readDrumMap(*child);
        else if (isInternalSequencerElement(*child))
            readInternalSequencerState(*child);
        else if (DrumMachineSeq::isPatternsStateElement(*child))
            sequencer->readPatternsState(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createPluginState()
{
    auto root = BasePluginOldStyle::createPluginState();
    if (root == nullptr)
        root = createPluginDocument("PluginState");
    // Fixed indexes put these three ahead of whatever the base class wrote: sequencer state at 0,
    // audio outputs at 1, patterns at 2. Each index counts on the insertion before it. The drum
    // map is appended, so it is read last. The tree takes ownership of raw pointers, hence
    // release().
    root->insertChildElement(createInternalSequencerState().release(), 0);
    root->insertChildElement(createAudioOutputSettings().release(), 1);
    root->insertChildElement(sequencer->createPatternsState().release(), 2);
    root->addChildElement(createDrumMapXml().release());
    return root;
}

void DrumMachine::readUserSettings(const juce::XmlElement& element)
{
    BasePluginOldStyle::readUserSettings(element);
    if (!isUserSettingsDocument(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "AudioOutputSettings"))
            readDefaultAudioOutputSettings(*child);
        else if (isInternalSequencerElement(*child))
            readInternalSequencerDefaults(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createUserSettings()
{
    auto root = BasePluginOldStyle::createUserSettings();
    // Without a base document a fresh root is made here, so the children below always have a
    // parent.
    if (root == nullptr)
        root = createPluginDocument("UserSettings");
    root->addChildElement(createDefaultAudioOutputSettings().release());
    root->addChildElement(createInternalSequencerDefaults().release());
    return root;
}

bool DrumMachine::isInternalSequencerElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "InternalSequencer");
}

namespace
{
// Indexed by the detection mode itself, so the order must follow the values of byTransportChange
// and byLowestCNoteOn. The reader and the writer both use this table, which keeps the stored names
// in step.
const char* const detectionNames[] = { "byTransportChange", "byLowestCNoteOn" };
} // namespace

// Fills only the default members. The live flags are left alone; they belong to
// readInternalSequencerState, which accepts the same element tag.
void DrumMachine::readInternalSequencerDefaults(const juce::XmlElement& element)
{
    if (!isInternalSequencerElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "IntSeq"))
            defaultInternalSequencerOn = isStateOn(*child);
        else if (xml::tagIs(*child, "IntSync"))
            defaultInternalSyncOn = isStateOn(*child);
        else if (xml::tagIs(*child, "HostMode"))
            defaultHostModeOn = isStateOn(*child);
        else if (xml::tagIs(*child, "NoteOff"))
            defaultNoteOffModeOn = isStateOn(*child);
        else if (xml::tagIs(*child, "HostPlayDetection"))
        {
            // A type that matches neither name leaves the current detection mode as it is.
            const auto type = xml::getAttribute(*child, "type");
            if (type == detectionNames[byTransportChange])
                hostPlayDetection = byTransportChange;
            else if (type == detectionNames[byLowestCNoteOn])
                hostPlayDetection = byLowestCNoteOn;
        }
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createInternalSequencerDefaults() const
{
    auto element = std::make_unique<juce::XmlElement>("InternalSequencer");
    element->addChildElement(createStateElement("IntSeq", defaultInternalSequencerOn.get()).release());
    element->addChildElement(createStateElement("IntSync", defaultInternalSyncOn.get()).release());
    element->addChildElement(createStateElement("HostMode", defaultHostModeOn.get()).release());
    element->addChildElement(createStateElement("NoteOff", defaultNoteOffModeOn.get()).release());
    auto* detection = element->createNewChildElement("HostPlayDetection");
    // The mode is read once, so the value that is tested is also the one that indexes the table.
    // With any other mode the element is written without a type.
    const int mode = hostPlayDetection.get();
    if (mode == byTransportChange || mode == byLowestCNoteOn)
        detection->setAttribute("type", detectionNames[mode]);
    return element;
}

// Applies the live sequencer switches one at a time. Each takes effect as its element is met, so
// the sequence in the document matters: createInternalSequencerState writes IntSeq first and the
// edition state last.
void DrumMachine::readInternalSequencerState(const juce::XmlElement& element)
{
    if (!isInternalSequencerElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        const bool on = isStateOn(*child);
        if (xml::tagIs(*child, "IntSeq"))
            setInternalSequencerOn(on);
        else if (xml::tagIs(*child, "IntSync"))
        {
            // The update call takes no argument, so the flag has to be stored before it. The three
            // similar branches below keep the same order.
            internalSyncOn = on;
            updateInternalSyncState();
        }
        else if (xml::tagIs(*child, "HostMode"))
            setHostMode(on);
        else if (xml::tagIs(*child, "NoteOff"))
        {
            noteOffModeOn = on;
            updateNoteOffState();
        }
        else if (xml::tagIs(*child, "PattWriteMode"))
        {
            patternWriteModeOn = on;
            updateWriteModeState();
        }
        else if (xml::tagIs(*child, "AutoFollow"))
        {
            autoFollowOn = on;
            updateAutoFollowState();
        }
        else if (DrumMachineSeq::isDMSeqEditionStateElement(*child))
            sequencer->readEditionState(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createInternalSequencerState()
{
    auto element = std::make_unique<juce::XmlElement>("InternalSequencer");
    element->addChildElement(createStateElement("IntSeq", internalSequencerOn.get()).release());
    element->addChildElement(createStateElement("IntSync", internalSyncOn.get()).release());
    element->addChildElement(createStateElement("HostMode", hostModeOn.get()).release());
    element->addChildElement(createStateElement("NoteOff", noteOffModeOn.get()).release());
    // These two values come from the query methods, while the reader stores into
    // patternWriteModeOn and autoFollowOn.
    element->addChildElement(createStateElement("PattWriteMode", isEditMode()).release());
    element->addChildElement(createStateElement("AutoFollow", isAutoFollowActive()).release());
    // The edition state is optional: a null result simply adds no child.
    if (auto edition = sequencer->createEditionState())
        element->addChildElement(edition.release());
    return element;
}

void DrumMachine::readResourcesSettings(const juce::XmlElement& element)
{
    BasePluginOldStyle::readResourcesSettings(element);
    if (!isResourcesSettingsElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        // The sequencer may not exist when settings are read. Its element is then skipped, while
        // the drum map resource is still handled.
        if (sequencer != nullptr && DrumMachineSeq::isDMSeqResElement(*child))
            sequencer->readDMSeqRes(*child);
        else if (isDrumMapResourceElement(*child))
            readDrumMapResource(*child);
    }
}

std::unique_ptr<juce::XmlElement> DrumMachine::createResourcesSettings()
{
    auto element = BasePluginOldStyle::createResourcesSettings();
    if (element == nullptr)
        element = std::make_unique<juce::XmlElement>("ResourcesSettings");
    // Mirrors the null test in readResourcesSettings: without a sequencer only its element is left
    // out.
    if (sequencer != nullptr)
        element->addChildElement(sequencer->createDMSeqRes().release());
    element->addChildElement(createDrumMapResource().release());
    return element;
}
