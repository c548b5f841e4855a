#include "framework/StringParameter.h"

#include "framework/BoolParameter.h"
#include "framework/NumberText.h"

#include <cmath>

StringParameter::StringParameter(int parameterId, const juce::String& parameterName, const juce::String& initialText)
    : Parameter(parameterId, parameterName), text(initialText)
{
}

std::unique_ptr<Parameter> StringParameter::clone() const
{
    auto copy = std::make_unique<StringParameter>(getId(), getName(), getText());
    copy->setAutomatable(isAutomatable());
    return copy;
}

float StringParameter::getValue() const
{
    return static_cast<float>(numbertext::parseDouble(getText()));
}

float StringParameter::getNormalisedValue() const
{
    const float v = getValue();
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

int StringParameter::getIntValue() const
{
    return numbertext::parseInt(getText());
}

bool StringParameter::getBoolValue() const
{
    const auto current = getText();
    const int keyword = BoolParameter::readKeyword(current);
    if (keyword >= 0)
        return keyword == 1;
    return numbertext::parseDouble(current) >= 0.5;
}

juce::String StringParameter::getText() const
{
    const ScopedReadLock reading(lock);
    return text;
}

void StringParameter::setValue(float value, bool notify)
{
    setAndNotify(numbertext::formatG9(static_cast<double>(value)), notify);
}

void StringParameter::setNormalisedValue(float value, bool notify)
{
    setAndNotify(numbertext::formatG9(static_cast<double>(value)), notify);
}

void StringParameter::setIntValue(int value, bool notify)
{
    setAndNotify(juce::String(value), notify);
}

void StringParameter::setBoolValue(bool value, bool notify)
{
    setAndNotify(value ? "true" : "false", notify);
}

void StringParameter::setText(const juce::String& newText, bool notify)
{
    setAndNotify(newText, notify);
}

void StringParameter::setValueFrom(const Parameter& other, bool notify)
{
    setAndNotify(other.getText(), notify);
}

void StringParameter::setAndNotify(const juce::String& newText, bool notify)
{
    // The old text is read under the lock too: another thread may be storing it.
    const ScopedWriteLock writing(lock);
    if (text == newText)
        return;
    text = newText;
    if (notify)
        notifyListeners();
}
