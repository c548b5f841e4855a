#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces the generator draws with, compiled into it: the machine's own
// fonts are never asked, so every machine writes the same pixels.
namespace panelfonts
{
// DejaVu Sans Condensed Bold: panel labels and button captions.
juce::Font label(float height);

// DejaVu Sans Mono Bold: digits and the display font strip.
juce::Font mono(float height);

// Lets the typefaces go before JUCE shuts down, which counts what is left.
void release();
} // namespace panelfonts
