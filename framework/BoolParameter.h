/*
 * Declares a parameter with two states that can be read and set as a number, a normalised value, a
 * truth value or text.
 */
#pragma once

#include "framework/Parameter.h"

#include <atomic>
#include <cstdint>

class BoolParameter : public Parameter
{
public:
    // Selects the words getText returns. It has no influence on reading, where setText accepts the
    // words of all four styles.
    enum TextStyle : int32_t
    {
        trueFalse = 0,
        onOff = 1,
        oneZero = 2,
        yesNo = 3
    };

    BoolParameter(int id, const juce::String& name, TextStyle style);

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

    // Keyword reading shared with text parameters: 1 true, 0 false, -1 no keyword.
    static int readKeyword(const juce::String& text);

private:
    void setAndNotify(bool newValue, bool notify);

    // Fixed at construction, and passed on by clone.
    const TextStyle textStyle;
    // Holds 0 or 1 and starts as off. Being atomic, it can be read while another thread sets it.
    std::atomic<int32_t> value { 0 };
};
