#pragma once

#include "gui/toolkit/ListenerVector.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An image check box with its text to the right. Owners set the state on the
// button directly, silently; a click toggles it and then tells the listeners.
class CheckBox : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void checkBoxClicked(CheckBox* box) = 0;
    };

    CheckBox();
    ~CheckBox() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }
    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    bool getToggleState() const { return button.getToggleState(); }
    void updateSize();

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* clicked) override;

    juce::ImageButton button;

private:
    juce::String text;
    juce::Font font { 14.0f };
    int textGap = 0;
    ListenerVector<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE(CheckBox)
};
