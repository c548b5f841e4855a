/*
 * Keeps one float within fixed bounds and converts it to and from normalised, integer, boolean and
 * text forms. The setters bring their input into range and pass it to setAndNotify, which stores
 * it and calls the listeners only on a real change. The getters derive their form from the stored
 * value at each call.
 */
#include "framework/FloatParameter.h"

#include "framework/NumberText.h"

#include <climits>
#include <cmath>
#include <cstdint>

FloatParameter::FloatParameter(int parameterId, const juce::String& parameterName, float min, float max,
                               float initialValue)
    : Parameter(parameterId, parameterName), minValue(min), maxValue(max), value(0.0f)
{
    value.store(clamp(initialValue));
}

std::unique_ptr<Parameter> FloatParameter::clone() const
{
    auto copy = std::make_unique<FloatParameter>(getId(), getName(), minValue, maxValue, getValue());
    copy->setAutomatable(isAutomatable());
    return copy;
}

// NaN needs its own test: it fails both comparisons and would otherwise be stored.
float FloatParameter::clamp(float v) const noexcept
{
    if (std::isnan(v) || v < minValue)
        return minValue;
    if (v > maxValue)
        return maxValue;
    return v;
}

float FloatParameter::getValue() const
{
    return value.load();
}

float FloatParameter::getNormalisedValue() const
{
    // A range of zero width would divide by zero.
    if (maxValue == minValue)
        return 0.0f;
    return (getValue() - minValue) / (maxValue - minValue);
}

int FloatParameter::getIntValue() const
{
    const float v = getValue();
    // Casting a float outside the int range is undefined, so both ends are caught first. The cast
    // then drops the fraction: -2.7 gives -2.
    if (!(v > -2147483648.0f))
        return INT_MIN;
    if (!(v < 2147483648.0f))
        return INT_MAX;
    return static_cast<int>(v);
}

bool FloatParameter::getBoolValue() const
{
    const float v = getValue();
    // True from the midpoint up: in 0..10, 5 gives 5 >= 5, and 4.9 is false.
    return v - minValue >= maxValue - v;
}

juce::String FloatParameter::formatValue(double v)
{
    // floor(|v| * 1e9 + 0.5) must stay below 2^63 (about 9.22e18).
    constexpr double fixedPointLimit = 9.0e9;
    const double magnitude = std::fabs(v);
    // Written as a negation so that NaN also takes this branch and never reaches the integer cast.
    if (!(magnitude < fixedPointLimit))
        return numbertext::formatG9(v);

    const auto n = static_cast<int64_t>(std::floor(magnitude * 1.0e9 + 0.5));
    // Ten digits leave at least one before the point: 0.25 becomes 250000000, then "0250000000",
    // then "0.250000000".
    auto digits = juce::String(n).paddedLeft('0', 10);
    const int point = digits.length() - 9;
    return (v < 0.0 ? "-" : "") + digits.substring(0, point) + "." + digits.substring(point);
}

juce::String FloatParameter::getText() const
{
    return formatValue(static_cast<double>(getValue()));
}

void FloatParameter::setValue(float x, bool notify)
{
    setAndNotify(clamp(x), notify);
}

void FloatParameter::setNormalisedValue(float x, bool notify)
{
    // The negated test turns NaN into 0 along with negative input.
    if (!(x >= 0.0f))
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;
    // In -12..12, 0.75 gives 24 * 0.75 - 12 = 6. The clamp catches rounding that lands just past a
    // bound.
    setAndNotify(clamp((maxValue - minValue) * x + minValue), notify);
}

void FloatParameter::setIntValue(int i, bool notify)
{
    setAndNotify(clamp(static_cast<float>(i)), notify);
}

void FloatParameter::setBoolValue(bool b, bool notify)
{
    setAndNotify(b ? maxValue : minValue, notify);
}

void FloatParameter::setText(const juce::String& text, bool notify)
{
    setAndNotify(clamp(static_cast<float>(numbertext::parseDouble(text))), notify);
}

void FloatParameter::setValueFrom(const Parameter& other, bool notify)
{
    // Copies the plain value, not the position: 5 from a 0..10 parameter stays 5 in a 0..100 one.
    setAndNotify(clamp(other.getValue()), notify);
}

// Callers clamp first, so a value that clamps to the stored one changes nothing.
// Floats compare as floats: +0 and -0 are the same value.
void FloatParameter::setAndNotify(float newValue, bool notify)
{
    if (value.load() == newValue)
        return;
    // Stored before the listeners run, so one that reads the parameter back gets the new value.
    value.exchange(newValue);
    if (notify)
        notifyListeners();
}
