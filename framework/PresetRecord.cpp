/*
 * Holds a preset's values in an array of atomic floats whose length is fixed at construction.
 * Assigning or taking from another record stores into that array one value at a time and never
 * replaces it, so a concurrent reader keeps a valid array but may see old and new values mixed.
 */
#include "framework/PresetRecord.h"

PresetRecord::PresetRecord(int count)
    : numValues(juce::jmax(0, count)), values(new std::atomic<float>[static_cast<size_t>(numValues)])
{
    for (int i = 0; i < numValues; ++i)
        values[static_cast<size_t>(i)].store(0.0f, std::memory_order_relaxed);
}

PresetRecord::PresetRecord(const PresetRecord& other) : PresetRecord(other.numValues)
{
    name = other.name;
    copyValuesFrom(other);
}

PresetRecord& PresetRecord::operator=(const PresetRecord& other)
{
    if (this != &other)
    {
        name = other.name;
        copyValuesFrom(other);
    }
    return *this;
}

float PresetRecord::getValue(int index) const noexcept
{
    if (index < 0 || index >= numValues)
        return 0.0f;
    return values[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

void PresetRecord::setValue(int index, float value) noexcept
{
    if (index >= 0 && index < numValues)
        values[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
}

void PresetRecord::copyValuesFrom(const PresetRecord& other) noexcept
{
    // The shorter record sets the limit: copying 8 values into a record of 10 leaves the last two
    // unchanged.
    const int n = juce::jmin(numValues, other.numValues);
    for (int i = 0; i < n; ++i)
        setValue(i, other.getValue(i));
}

void PresetRecord::takeFrom(PresetRecord& other) noexcept
{
    copyValuesFrom(other);
    name.swapWith(other.name);
}
