/*
 * Holds a two-state parameter as an atomic 0 or 1. The getters derive their number or text from
 * that one value, and each setter turns its input into true or false by its own rule before
 * passing it to setAndNotify, where changes are stored and listeners told.
 */
#include "framework/BoolParameter.h"

#include "framework/NumberText.h"

#include <cmath>

BoolParameter::BoolParameter(int parameterId, const juce::String& parameterName, TextStyle style)
    : Parameter(parameterId, parameterName), textStyle(style)
{
}

std::unique_ptr<Parameter> BoolParameter::clone() const
{
    auto copy = std::make_unique<BoolParameter>(getId(), getName(), textStyle);
    copy->setAutomatable(isAutomatable());
    // Stored directly, so copying the value notifies nobody.
    copy->value.store(value.load());
    return copy;
}

float BoolParameter::getValue() const
{
    return getBoolValue() ? 1.0f : 0.0f;
}

float BoolParameter::getNormalisedValue() const
{
    return getValue();
}

int BoolParameter::getIntValue() const
{
    return getBoolValue() ? 1 : 0;
}

bool BoolParameter::getBoolValue() const
{
    return value.load() != 0;
}

juce::String BoolParameter::getText() const
{
    const bool on = getBoolValue();
    switch (textStyle)
    {
        case onOff: return on ? "on" : "off";
        case oneZero: return on ? "1" : "0";
        case yesNo: return on ? "yes" : "no";
        // A style outside the enumeration is shown as true or false too.
        case trueFalse:
        default: return on ? "true" : "false";
    }
}

void BoolParameter::setValue(float x, bool notify)
{
    // NaN compares unequal to 0 and would count as true without the first test.
    setAndNotify(!std::isnan(x) && x != 0.0f, notify);
}

void BoolParameter::setNormalisedValue(float x, bool notify)
{
    // 0.5 is already on; NaN fails the comparison and gives off.
    setAndNotify(x >= 0.5f, notify);
}

void BoolParameter::setIntValue(int i, bool notify)
{
    setAndNotify(i != 0, notify);
}

void BoolParameter::setBoolValue(bool b, bool notify)
{
    setAndNotify(b, notify);
}

// The match is exact: "True" or " on" gives -1.
int BoolParameter::readKeyword(const juce::String& text)
{
    if (text == "true" || text == "1" || text == "on" || text == "yes")
        return 1;
    if (text == "false" || text == "0" || text == "off" || text == "no")
        return 0;
    return -1;
}

void BoolParameter::setText(const juce::String& text, bool notify)
{
    const int keyword = readKeyword(text);
    if (keyword >= 0)
        setAndNotify(keyword == 1, notify);
    else
        setNormalisedValue(static_cast<float>(numbertext::parseDouble(text)), notify);
}

void BoolParameter::setValueFrom(const Parameter& other, bool notify)
{
    setAndNotify(other.getBoolValue(), notify);
}

void BoolParameter::setAndNotify(bool newValue, bool notify)
{
    const int32_t v = newValue ? 1 : 0;
    // Setting the value it already has tells no listener, even with notify set.
    if (value.load() == v)
        return;
    value.exchange(v);
    if (notify)
        notifyListeners();
}
