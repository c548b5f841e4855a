#pragma once

// The events every processor has, whatever its events resource holds: the
// editor's windows, the preset bank's selection and storing, MIDI learn.
namespace builtinevents
{
enum Id
{
    options = 1000,
    about,
    selectNextPreset,
    selectPreviousPreset,
    browsePresets,
    savePreset,
    savePresetAs,
    copyCurrentPreset,
    pasteCopiedPreset,
    storeCurrentPreset,
    toggleMidiLearn
};

// Their names, in id order from options on.
inline constexpr const char* names[] = {
    "Options",           "About",          "Select next preset",  "Select previous preset", "Browse presets",
    "Save Preset",       "Save Preset As", "Copy current preset", "Paste copied preset",    "Store current preset",
    "Toggle Midi Learn",
};
inline constexpr int count = static_cast<int>(sizeof(names) / sizeof(names[0]));
static_assert(options + count - 1 == toggleMidiLearn, "one name per event");
} // namespace builtinevents
