#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Saving over an existing file only after the user agreed. The library's
// save dialog asks about the name as typed; a save then writes that name
// with its extension added, which is another file: that one is asked about
// here, in the same kind of alert the dialog shows.
namespace replaceconfirmation
{
// Shows the question about the existing file and answers true to replace it.
using Asker = std::function<void(const juce::File& existing, std::function<void(bool replace)> answer)>;
// Stands in for the alert (tests); null restores it.
void setAsker(Asker asker);

// Runs write at once when the dialog already asked about target (it is the
// chosen file) or no such file exists; else only after the user agreed.
void confirmThen(const juce::File& chosen, const juce::File& target, std::function<void()> write);
} // namespace replaceconfirmation
