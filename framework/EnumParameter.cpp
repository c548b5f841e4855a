/*
 * Splits a separated list into item names and lets the inherited integer serve as the index into
 * them. Text is looked up among the items first and read as a number only when none matches.
 */
#include "framework/EnumParameter.h"

#include "framework/NumberText.h"

EnumParameter::EnumParameter(int parameterId, const juce::String& parameterName, const juce::String& list,
                             const juce::String& initialText)
    : IntParameter(parameterId, parameterName, 0, 1, 0), itemList(list)
{
    // Every ";" ends an item, empty ones included; a non-empty tail is the last item.
    int start = 0;
    // "A;;B" gives "A", an empty item and "B"; "A;B;" gives just two items.
    for (int i = 0; i < itemList.length(); ++i)
        if (itemList[i] == ';')
        {
            items.add(itemList.substring(start, i));
            start = i + 1;
        }
    if (start < itemList.length())
        items.add(itemList.substring(start));

    // The base was built with the placeholder range 0..1 because the items were not yet counted.
    // Setting the value again clamps it to the real range.
    setRange(0, items.size() - 1);
    setIntValue(getIntValue(), true);
    EnumParameter::setText(initialText, true);
}

std::unique_ptr<Parameter> EnumParameter::clone() const
{
    auto copy = std::make_unique<EnumParameter>(getId(), getName(), itemList, juce::String());
    copy->setAutomatable(isAutomatable());
    // The value, not the text: repeated item names would pick the first one.
    copy->setIntValue(getIntValue(), false);
    return copy;
}

juce::String EnumParameter::getText() const
{
    const int v = getIntValue();
    return v >= 0 && v < items.size() ? items[v] : juce::String();
}

void EnumParameter::setText(const juce::String& text, bool notify)
{
    // The match is case-sensitive. With three items, an unmatched "0.5" becomes 0.5 * 2 + 0.5 =
    // 1.5, rounded down to index 1.
    const int index = items.indexOf(text, false);
    if (index >= 0)
        setIntValue(index, notify);
    else
        setNormalisedValue(static_cast<float>(numbertext::parseDouble(text)), notify);
}
