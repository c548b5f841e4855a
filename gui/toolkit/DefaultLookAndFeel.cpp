#include "gui/toolkit/DefaultLookAndFeel.h"

#include "gui/toolkit/StatusBar.h"

DefaultLookAndFeel::DefaultLookAndFeel()
{
    setColour(StatusBar::backgroundColourId, juce::Colour(0xff444444));
    setColour(StatusBar::textColourId, juce::Colour(0xffffffff));
}

DefaultLookAndFeel::~DefaultLookAndFeel() = default;

juce::Font DefaultLookAndFeel::getStatusBarFont()
{
    return juce::Font(bodyFontHeight, juce::Font::plain);
}

int DefaultLookAndFeel::getStatusBarHeight()
{
    return statusBarHeight;
}
