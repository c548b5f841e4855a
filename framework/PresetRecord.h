#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// One preset: a name and the normalised values of the preset parameters,
// indexed by parameter id. Values are single atomic floats, so the audio
// thread may read a value while another thread stores one. The name is a
// plain text: a record in the bank has its name read and written only under
// the bank's lock (BasePluginOldStyle::getPresetName and setPresetName).
class PresetRecord
{
public:
    explicit PresetRecord(int numValues);
    PresetRecord(const PresetRecord& other);
    PresetRecord& operator=(const PresetRecord& other);

    const juce::String& getName() const noexcept { return name; }
    void setName(const juce::String& newName) { name = newName; }

    int getNumValues() const noexcept { return numValues; }
    // 0 outside 0..getNumValues()-1.
    float getValue(int index) const noexcept;
    // Does nothing outside 0..getNumValues()-1.
    void setValue(int index, float value) noexcept;
    // As many values as both records hold.
    void copyValuesFrom(const PresetRecord& other) noexcept;
    // Takes the other's values and trades names with it, so that replacing a
    // record in the bank frees no text while the bank is locked.
    void takeFrom(PresetRecord& other) noexcept;

private:
    juce::String name { "Preset" };
    int numValues;
    std::unique_ptr<std::atomic<float>[]> values;
};
