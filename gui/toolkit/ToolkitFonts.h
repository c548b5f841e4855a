#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's typefaces, compiled into the toolkit: DejaVu Sans stands in
// for the body and title face of the windows, which Linux machines do not
// have, and the machine's own fonts are never asked, so every machine draws
// the same pixels. The faces are kept until JUCE shuts down.
namespace toolkitfonts
{
juce::Font plain(float height);
juce::Font bold(float height);
} // namespace toolkitfonts
