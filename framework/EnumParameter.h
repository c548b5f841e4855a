#pragma once

#include "framework/IntParameter.h"

// An integer 0..items-1 whose values are named by a ";"-separated item list.
class EnumParameter : public IntParameter
{
public:
    EnumParameter(int id, const juce::String& name, const juce::String& itemList, const juce::String& initialText);

    std::unique_ptr<Parameter> clone() const override;

    // The item at the value, or empty when the value names none.
    juce::String getText() const override;
    // The first item equal to text; otherwise the text's leading number as a
    // normalised value.
    void setText(const juce::String& text, bool notify) override;

    const juce::StringArray& getItems() const noexcept { return items; }
    const juce::String& getItemList() const noexcept { return itemList; }

private:
    juce::StringArray items;
    const juce::String itemList;
};
