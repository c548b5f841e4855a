/*
 * Shows one message at a time, guarded by its priority, and lets a timer take it away. setMessage
 * and clearMessage keep text, priority and timer in step.
 */
#include "gui/toolkit/StatusBar.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

StatusBar::StatusBar() : font(14.0f, juce::Font::plain)
{
    clearMessage(-1);
    StatusBar::lookAndFeelChanged();
}

StatusBar::~StatusBar()
{
    stopTimer();
}

void StatusBar::setMessage(const juce::String& newText, int newPriority, bool clearsItself)
{
    // Repeating the shown text neither restarts the countdown nor raises the priority.
    if (newText == text || newPriority < priority)
        return;
    priority = newPriority;
    text = newText;
    // Starting again gives the new message its full delay; stopping keeps an earlier message's
    // timer from clearing one meant to stay.
    if (clearsItself)
        startTimer(clearDelayMs);
    else
        stopTimer();
    repaint();
}

void StatusBar::clearMessage(int priorityToClear)
{
    // With priority 2 shown, clearing 1 does nothing, while 2, 3 or -1 clears it.
    if (priorityToClear != -1 && priorityToClear < priority)
        return;
    priority = 0;
    if (text.isNotEmpty())
    {
        text.clear();
        // Makes the repeating timer fire once per message.
        stopTimer();
        repaint();
    }
}

void StatusBar::timerCallback()
{
    clearMessage(-1);
}

void StatusBar::lookAndFeelChanged()
{
    if (auto* lf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        font = lf->getStatusBarFont();
        setSize(getWidth(), lf->getStatusBarHeight());
    }
    repaint();
}

void StatusBar::paint(juce::Graphics& g)
{
    // Under a look-and-feel that does not know our ids the library would
    // assert and paint black on black.
    auto& lf = getLookAndFeel();
    auto colour = [&lf](int id, juce::uint32 fallback) {
        return lf.isColourSpecified(id) ? lf.findColour(id) : juce::Colour(fallback);
    };
    g.setColour(colour(backgroundColourId, 0xff444444));
    g.fillRect(g.getClipBounds());
    g.setFont(font);
    g.setColour(colour(textColourId, 0xffffffff));
    g.drawText(text, juce::Rectangle<int>(5, 0, getWidth(), getHeight()), juce::Justification::centredLeft, false);
}
