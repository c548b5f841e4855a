/*
 * Declares a parameter holding a bounded float that can be read and set in several forms. The
 * bounds are fixed at construction and the value is atomic, so a read takes no lock.
 */
#pragma once

#include "framework/Parameter.h"

#include <atomic>

class FloatParameter : public Parameter
{
public:
    FloatParameter(int id, const juce::String& name, float min, float max, float value);

    std::unique_ptr<Parameter> clone() const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    // True when the value is at least as near the maximum as the minimum.
    bool getBoolValue() const override;
    juce::String getText() const override;

    void setValue(float value, bool notify) override;
    void setNormalisedValue(float value, bool notify) override;
    void setIntValue(int value, bool notify) override;
    void setBoolValue(bool value, bool notify) override;
    void setText(const juce::String& text, bool notify) override;
    void setValueFrom(const Parameter& other, bool notify) override;

    float getMin() const noexcept { return minValue; }
    float getMax() const noexcept { return maxValue; }

    // Fixed point with nine decimals; "%.9g" where the fixed-point integer
    // would not fit in 64 bits.
    static juce::String formatValue(double value);

private:
    // Gives the minimum for NaN, so the stored value stays comparable.
    float clamp(float v) const noexcept;
    // Expects a value already in range, and does nothing when it equals the stored one.
    void setAndNotify(float newValue, bool notify);

    const float minValue;
    const float maxValue;
    // The only member here that changes after construction.
    std::atomic<float> value;

    static_assert(std::atomic<float>::is_always_lock_free, "parameter values must be lock-free");
};
