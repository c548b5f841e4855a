#pragma once

#include "framework/Parameter.h"
#include "framework/ReadWriteLock.h"

// A text value under a read-write lock. Synchronous listeners run while the
// setting thread still holds the write lock, so they may read the new text
// while other threads wait for the notification to end.
class StringParameter : public Parameter
{
public:
    StringParameter(int id, const juce::String& name, const juce::String& text);

    std::unique_ptr<Parameter> clone() const override;

    // Numeric views read the text's leading number.
    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    // Read as a BoolParameter reads a text: its keywords, else whether the
    // leading number is 0.5 or more.
    bool getBoolValue() const override;
    juce::String getText() const override;

    void setValue(float value, bool notify) override;
    void setNormalisedValue(float value, bool notify) override;
    void setIntValue(int value, bool notify) override;
    void setBoolValue(bool value, bool notify) override;
    void setText(const juce::String& text, bool notify) override;
    void setValueFrom(const Parameter& other, bool notify) override;

private:
    void setAndNotify(const juce::String& newText, bool notify);

    ReadWriteLock lock;
    juce::String text;
};
