#pragma once

#include "framework/MidiControl.h"
#include "gui/toolkit/DefaultResourceCheckBox.h"

// The MIDI-learn page of the Options window, for the instance's MidiControl.
// For now it holds the "Default map" box that the editor listens to; the
// assignment list and the map files come with the page itself.
class MidiControlComponent : public juce::Component
{
public:
    MidiControlComponent(MidiControl& midiControl, const juce::String& mapFileExtension,
                         const juce::String& mapFileWildcard)
        : midiControl(midiControl), mapFileExtension(mapFileExtension), mapFileWildcard(mapFileWildcard)
    {}

    DefaultResourceCheckBox& getDefaultMapBox() noexcept { return defaultMapBox; }
    const juce::String& getMapFileExtension() const noexcept { return mapFileExtension; }
    const juce::String& getMapFileWildcard() const noexcept { return mapFileWildcard; }

private:
    MidiControl& midiControl;
    juce::String mapFileExtension;
    juce::String mapFileWildcard;
    DefaultResourceCheckBox defaultMapBox;
};
