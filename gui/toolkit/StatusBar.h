#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one-line message strip under the editor's skin. A message replaces the
// shown one only when it differs and its priority is at least as high; a
// message of lower priority is dropped, not queued. A message either stays or
// clears itself after clearDelayMs.
class StatusBar : public juce::Component, private juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0F004001,
        textColourId = 0x0F004002,
    };

    static constexpr int clearDelayMs = 3000;

    StatusBar();
    ~StatusBar() override;

    void setMessage(const juce::String& text, int priority, bool clearsItself);
    // -1 clears whatever is shown; any other priority clears only a message
    // of that priority or lower.
    void clearMessage(int priority);

    const juce::String& getText() const noexcept { return text; }
    int getPriority() const noexcept { return priority; }
    const juce::Font& getFont() const noexcept { return font; }
    // Whether a clearing is pending, and its period.
    bool isClearing() const { return isTimerRunning(); }
    int getClearingIntervalMs() const { return getTimerInterval(); }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;

    // The clearing timer's callback; public so its effect can be driven.
    void timerCallback() override;

private:
    juce::Font font;
    juce::String text;
    int priority = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StatusBar)
};
