/*
 * Builds a group record, raising a negative preset count to zero.
 */
#include "framework/PresetGroupRecord.h"

PresetGroupRecord::PresetGroupRecord(const juce::String& groupName, int count)
    : name(groupName), numPresets(juce::jmax(0, count))
{
}
