/*
 * Combines an image button with a text painted beside it. The component sizes itself from the
 * button, the gap and the text, so a change to one of these has to be followed by updateSize().
 * Clicks arrive from the button and are passed on with this box as the sender.
 */
#include "gui/toolkit/CheckBox.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

CheckBox::CheckBox() : button(juce::String())
{
    button.setClickingTogglesState(true);
    button.addListener(this);
    addAndMakeVisible(button);
    updateSize();
    // Fetches the images, font and gap at once; the qualified name marks that no subclass override
    // runs during construction.
    CheckBox::lookAndFeelChanged();
}

CheckBox::~CheckBox()
{
    button.removeListener(this);
}

void CheckBox::setText(const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    updateSize();
    repaint();
}

void CheckBox::updateSize()
{
    button.setTopLeftPosition(0, (getHeight() - button.getHeight()) / 2);
    setSize(textGap + juce::roundToInt(font.getStringWidthFloat(text)) + button.getWidth(),
            juce::jmax(button.getHeight(), static_cast<int>(font.getHeight())));
}

void CheckBox::lookAndFeelChanged()
{
    auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
    if (laf == nullptr)
        return;
    setImageButtonImages(&button, laf->getCheckBoxImage(), laf->getCheckBoxTickedImage());
    font = laf->getCheckBoxFont();
    textGap = laf->getCheckBoxTextGap();
    // Comes last because it measures the text with the font and gap just taken.
    updateSize();
}

void CheckBox::paint(juce::Graphics& g)
{
    const int x = button.getRight() + textGap;
    g.setColour(juce::Colours::black);
    g.setFont(font);
    g.drawText(text, x, 0, getWidth() - x, getHeight(), juce::Justification::centredLeft, false);
}

void CheckBox::buttonClicked(juce::Button* clicked)
{
    if (clicked == &button)
        listeners.call([this](Listener& l) { l.checkBoxClicked(this); });
}
