/*
 * Declares a parameter holding a bounded integer, which also serves as the base of EnumParameter.
 * Unlike FloatParameter, its bounds can be set again by a derived class that learns its range
 * late.
 */
#pragma once

#include "framework/Parameter.h"

#include <atomic>
#include <cstdint>

class IntParameter : public Parameter
{
public:
    IntParameter(int id, const juce::String& name, int min, int max, int value);

    std::unique_ptr<Parameter> clone() const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getText() const override;

    void setValue(float value, bool notify) override;
    void setNormalisedValue(float value, bool notify) override;
    void setIntValue(int value, bool notify) override;
    void setBoolValue(bool value, bool notify) override;
    void setText(const juce::String& text, bool notify) override;
    void setValueFrom(const Parameter& other, bool notify) override;

    int getMin() const noexcept { return minValue; }
    int getMax() const noexcept { return maxValue; }

protected:
    // Only while the parameter is being built; the value is not touched.
    void setRange(int newMin, int newMax) noexcept;

private:
    // Limits a wide intermediate result to the bounds and narrows it.
    int clamp(int64_t v) const noexcept;
    // Expects a clamped value; an equal one is neither stored nor announced.
    void setAndNotify(int newValue, bool notify);

    // The bounds are plain ints, so they must be final before other threads use the parameter;
    // only the value is atomic.
    int minValue;
    int maxValue;
    std::atomic<int32_t> value;
};
