#pragma once

#include <juce_core/juce_core.h>

// One group of the preset bank: a name and how many consecutive presets it
// holds. Where a group starts follows from the sizes of the groups before it.
// Groups in the bank are read and written under the groups' lock.
class PresetGroupRecord
{
public:
    explicit PresetGroupRecord(const juce::String& groupName = {}, int numPresets = 0);

    juce::String name;
    int numPresets;
};
