/*
 * Narrows the integer parameter to 0..127 and replaces its text form with note names. Writing goes
 * by number to name, reading by name to number, with a plain number as the fallback.
 */
#include "framework/NoteParameter.h"

#include "framework/MidiNoteNames.h"
#include "framework/NumberText.h"

NoteParameter::NoteParameter(int parameterId, const juce::String& parameterName, int note)
    : IntParameter(parameterId, parameterName, 0, 127, note)
{
}

std::unique_ptr<Parameter> NoteParameter::clone() const
{
    // The automatable flag is no constructor argument, so it is carried over separately.
    auto copy = std::make_unique<NoteParameter>(getId(), getName(), getIntValue());
    copy->setAutomatable(isAutomatable());
    return copy;
}

juce::String NoteParameter::getText() const
{
    return noteNumberToName(getIntValue());
}

void NoteParameter::setText(const juce::String& text, bool notify)
{
    const int note = noteNameToNumber(text);
    // -1 means the text is no note name. Text without a leading number then parses as 0 and sets
    // the normalised value 0.
    if (note == -1)
        setNormalisedValue(static_cast<float>(numbertext::parseDouble(text)), notify);
    else
        setIntValue(note, notify);
}
