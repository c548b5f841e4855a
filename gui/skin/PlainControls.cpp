/*
 * Paints a skin control that has no look of its own, copying the strip's top-left frame unscaled
 * or handing over to the shared box painter.
 */
#include "gui/skin/PlainControls.h"

void PlainGFXControl::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight);
    else
        paintFallback(g, getLocalBounds());
}

void PlainGFXControl::paintFallback(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(juce::Colour(0xffe5e5e5));
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);
}
