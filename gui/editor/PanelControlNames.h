#pragma once

#include <juce_core/juce_core.h>

// The names of the front panel's controls the editor finds: the skin
// generator names the controls by these and the editor looks them up by
// them, so a control renamed on one side is renamed on both.
namespace panelcontrols
{
constexpr const char* patternNumberDisplay = "PatternNumberDisplay";
constexpr const char* patternNameDisplay = "PatternNameDisplay";
constexpr const char* tempoDisplay = "TempoDisplay";
constexpr const char* tempoKnob = "TempoKnob";
constexpr const char* shuffleKnob = "ShuffleKnob";
constexpr const char* randomizerButton = "PattRandModeButton";
constexpr const char* lengthModeButton = "PattLengthButton";
constexpr const char* previousPatternButton = "PattPrevButton";
constexpr const char* nextPatternButton = "PattNextButton";

// A track's controls: its display name without blanks, then the kind.
constexpr const char* activityLed = "ActivityLed";
constexpr const char* levelKnob = "LevelKnob";
constexpr const char* randThresholdKnob = "RandThresholdKnob";
constexpr const char* levelModeLed = "LevelModeLed";
constexpr const char* selectButton = "SelectButton";

inline juce::String trackControl(const juce::String& trackName, const char* kind)
{
    return trackName.removeCharacters(" ") + kind;
}

// Step 0 to 15's button: "Step01Button" to "Step16Button".
inline juce::String stepButton(int step)
{
    return "Step" + juce::String(step + 1).paddedLeft('0', 2) + "Button";
}
} // namespace panelcontrols
