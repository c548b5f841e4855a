#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's one look-and-feel, inherited by every window and widget. For
// now it only sets what the status bar asks of it; the colour table, the
// embedded fonts and the drawing of the library's widgets come with the
// toolkit's windows.
class DefaultLookAndFeel : public juce::LookAndFeel_V2
{
public:
    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    virtual juce::Font getStatusBarFont();
    virtual int getStatusBarHeight();

    static constexpr int statusBarHeight = 16;
    static constexpr float bodyFontHeight = 13.0f;
};
