#pragma once

// The names of the controls every skin of a plug-in's editor may hold and the
// base editors find: a skin generator names its controls by these, so a
// control renamed on one side is renamed on both.
namespace skincontrols
{
constexpr const char* midiLearnButton = "MidiLearnButton";
constexpr const char* midiActivityLed = "MidiActivityLed";
constexpr const char* presetNameDisplay = "PresetNameDisplay";
} // namespace skincontrols
