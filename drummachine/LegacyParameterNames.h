#pragma once

#include <juce_core/juce_core.h>

#include <map>

class ParameterManager;

// The names older documents give the parameters, each with the current name
// it stands for. Older versions wrote a track's short name where the current
// names have its long name ("BD Level" for "Bass Drum Level"). Filled once,
// when the product is made, and only read after, from any thread.
class LegacyParameterNames
{
public:
    // One row for each parameter of the ids 0 to lastId whose name is a
    // track's long name, a blank and a suffix, and the one older name of the
    // hi-hats' shared filter.
    void build(const ParameterManager& parameters, int lastId);

    // The current name, compared exactly; empty (no parameter's name) when
    // the table has no row for it.
    juce::String translate(const juce::String& olderName) const;

    int size() const noexcept { return static_cast<int>(currentByOlder.size()); }

private:
    std::map<juce::String, juce::String> currentByOlder;
};
