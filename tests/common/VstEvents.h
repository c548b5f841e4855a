#pragma once

#include "framework/VstAbi.h"

namespace testsupport
{
// A MIDI event as a host hands it over.
inline vst::VstMidiEvent makeMidiEvent(int status, int data1, int data2, int deltaFrames = 0)
{
    vst::VstMidiEvent event {};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(event);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

// A list of the one event, which must outlive it.
inline vst::VstEvents makeEventList(vst::VstMidiEvent& event)
{
    vst::VstEvents list {};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
    return list;
}
} // namespace testsupport
