/*
 * Holds the selection, the buttons and the layout values of a radio group. A derived class can
 * follow changes through the two empty hooks, selectionChanged and layoutChanged, and read the
 * protected metrics to place content of its own. Listeners are held as plain pointers and are told
 * of a selection only when the caller asks for it or a button is clicked.
 */
#pragma once

#include "gui/toolkit/ListenerVector.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A titled group of mutually exclusive options, one image button per label,
// framed by a rounded outline whose top edge runs through the title.
class RadioButtons : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void radioButtonsChanged(RadioButtons* group) = 0;
    };

    RadioButtons(const juce::String& title, const juce::StringArray& labels);
    ~RadioButtons() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }
    // An index outside the labels selects nothing.
    void setSelectedIndex(int index, bool notify);
    // -1 while nothing is selected.
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getNumOptions() const noexcept { return labels.size(); }
    // Null for an index outside the options.
    juce::ImageButton* getButton(int index) const { return buttons[index]; }
    void updateLayout();

    virtual void selectionChanged() {}
    virtual void layoutChanged() {}

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

protected:
    // Reports the group to its listeners without touching the selection or calling
    // selectionChanged.
    void notifyListeners()
    {
        listeners.call([this](Listener& l) { l.radioButtonsChanged(this); });
    }

    juce::Font titleFont { 14.0f }, labelFont { 14.0f };
    // All zero until a DefaultLookAndFeel supplies them.
    int titleIndent = 0, titlePadding = 0, horizontalMargin = 0, verticalMargin = 0, rowHeight = 0, labelGap = 0;
    float cornerSize = 0.0f;
    juce::Rectangle<int> titleRect, frameRect;
    int firstRowY = 0, labelX = 0, widestLabelWidth = 0;

private:
    juce::String title;
    juce::StringArray labels;
    // Owns the buttons; index i here belongs to label i.
    juce::OwnedArray<juce::ImageButton> buttons;
    int selectedIndex = -1;
    ListenerVector<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE(RadioButtons)
};
