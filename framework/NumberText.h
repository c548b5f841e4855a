#pragma once

#include <juce_core/juce_core.h>

// Numbers to and from text, independent of the process locale: hosts on Linux
// often run with a comma as decimal point, and a document written as "0,5"
// reads back as 0. Every document writer and reader goes through these.
namespace numbertext
{
// printf's "%.9g" in the C locale.
juce::String formatG9(double value);

// printf's "%.<decimals>f" in the C locale.
juce::String formatFixed(double value, int decimals);

// The number the text begins with, after leading blanks (an optional sign,
// digits, a point, an exponent); 0 when it begins with none.
double parseDouble(const juce::String& text);
float parseFloat(const juce::String& text);

// Whether the whole text, blanks around it aside, is one finite decimal
// number (an optional sign, digits with a point, an exponent).
bool isNumber(const juce::String& text);
// The text read as strtol with base 10 reads it: leading blanks, an optional
// sign, digits up to the first other character; 0 when there are none;
// saturating at the 32-bit limits.
int parseInt(const juce::String& text);
} // namespace numbertext
