/*
 * Keeps one integer within its bounds and converts it to and from the float, normalised, boolean
 * and text forms. Each setter turns its input into an integer, clamps it and hands it to
 * setAndNotify, which stays silent when nothing changed. Range arithmetic is done in 64 bits, so
 * even the widest bounds cannot overflow.
 */
#include "framework/IntParameter.h"

#include "framework/NumberText.h"

#include <climits>
#include <cmath>

IntParameter::IntParameter(int parameterId, const juce::String& parameterName, int min, int max, int initialValue)
    : Parameter(parameterId, parameterName), minValue(min), maxValue(max), value(0)
{
    value.store(clamp(initialValue));
}

std::unique_ptr<Parameter> IntParameter::clone() const
{
    auto copy = std::make_unique<IntParameter>(getId(), getName(), minValue, maxValue, getIntValue());
    copy->setAutomatable(isAutomatable());
    return copy;
}

void IntParameter::setRange(int newMin, int newMax) noexcept
{
    minValue = newMin;
    maxValue = newMax;
}

// Takes 64 bits so that a sum beyond the int range arrives whole and is limited here, before the
// narrowing cast.
int IntParameter::clamp(int64_t v) const noexcept
{
    if (v < minValue)
        return minValue;
    if (v > maxValue)
        return maxValue;
    return static_cast<int>(v);
}

float IntParameter::getValue() const
{
    return static_cast<float>(getIntValue());
}

float IntParameter::getNormalisedValue() const
{
    // A one-item list has min == max; it has no position within its range.
    if (maxValue == minValue)
        return 0.0f;
    // From INT_MIN to INT_MAX the width is 4294967295, which an int cannot hold.
    const auto range = static_cast<int64_t>(maxValue) - minValue;
    return static_cast<float>(static_cast<int64_t>(getIntValue()) - minValue) / static_cast<float>(range);
}

int IntParameter::getIntValue() const
{
    return value.load();
}

bool IntParameter::getBoolValue() const
{
    // Anything but the minimum is true, so 1 in 0..10 counts as on; FloatParameter switches at the
    // midpoint instead.
    return getIntValue() != minValue;
}

juce::String IntParameter::getText() const
{
    return juce::String(getIntValue());
}

void IntParameter::setValue(float x, bool notify)
{
    // NaN and values outside the 32-bit range read as the most negative integer.
    int64_t truncated = INT_MIN;
    // The bounds make the cast defined, and NaN fails them. The fraction is dropped: 3.9 gives 3
    // and -3.9 gives -3.
    if (x >= -2147483648.0f && x < 2147483648.0f)
        truncated = static_cast<int64_t>(x);
    setAndNotify(clamp(truncated), notify);
}

void IntParameter::setNormalisedValue(float x, bool notify)
{
    // NaN fails this comparison and becomes 0, like negative input.
    if (!(x >= 0.0f))
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;
    const auto range = static_cast<float>(static_cast<int64_t>(maxValue) - minValue);
    // Adding a half before floor() rounds to the nearest step: in 0..4, 0.6 gives 2.9 and so 2,
    // while 1.0 gives 4.5 and so 4.
    const float t = range * x + 0.5f;
    setAndNotify(clamp(minValue + static_cast<int64_t>(std::floor(t))), notify);
}

void IntParameter::setIntValue(int i, bool notify)
{
    setAndNotify(clamp(i), notify);
}

void IntParameter::setBoolValue(bool b, bool notify)
{
    setAndNotify(clamp(b ? maxValue : minValue), notify);
}

void IntParameter::setText(const juce::String& text, bool notify)
{
    setAndNotify(clamp(numbertext::parseInt(text)), notify);
}

void IntParameter::setValueFrom(const Parameter& other, bool notify)
{
    // Takes the other parameter's integer form, so a FloatParameter at 2.9 arrives as 2.
    setAndNotify(clamp(other.getIntValue()), notify);
}

// Callers clamp first, so a value that clamps to the stored one changes nothing.
void IntParameter::setAndNotify(int newValue, bool notify)
{
    if (value.load() == newValue)
        return;
    // The new value is in place before a listener can ask for it.
    value.exchange(newValue);
    if (notify)
        notifyListeners();
}
