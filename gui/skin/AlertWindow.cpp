/*
 * Builds a question window that sizes itself to its text and buttons and reports the pressed
 * button to a Caller. buttons and results are parallel lists filled by addButton(), so a button's
 * index finds its result. A new button, a resized button row or another look-and-feel leads to
 * updateSize().
 */
#include "gui/skin/AlertWindow.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

namespace Qz5
{
AlertWindow::AlertWindow()
{
    message.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(message);
    buttonRow.isVertical = false;
    buttonRow.gap = 0;
    buttonRow.alignment = 2;
    addAndMakeVisible(buttonRow);
    // Named with its class because a constructor cannot reach an override further down; it fetches
    // the font and sets a first size.
    AlertWindow::lookAndFeelChanged();
}

AlertWindow::~AlertWindow()
{
    for (auto& button : buttons)
        button->removeListener(this);
    buttonRow.removeAllChildren();
}

AlertWindow* AlertWindow::createYesNoBox(const juce::String& title, const juce::String& text, Caller* caller)
{
    auto* window = new AlertWindow();
    window->setTitle(title);
    window->message.setText(text, juce::dontSendNotification);
    window->updateSize();
    window->addButton("Yes", 1);
    window->addButton("No", 0);
    window->caller = caller;
    return window;
}

void AlertWindow::addButton(const juce::String& text, int result)
{
    auto button = std::make_unique<TextButtonEx>(text, 0);
    button->addListener(this);
    buttonRow.addAndMakeVisible(*button);
    // The row needs its new width before updateSize() measures it.
    buttonRow.resizeToFitChildren();
    buttons.push_back(std::move(button));
    results.push_back(result);
    updateSize();
    // Called explicitly: when the text is wider than the row the window may keep its size, yet the
    // wider row must still be aligned again.
    resized();
}

void AlertWindow::updateSize()
{
    const auto font = message.getFont();
    const int textWidth = (int) font.getStringWidthFloat(message.getText());
    const int fontHeight = (int) font.getHeight();
    // The 10 is the gap that resized() cuts out between text and buttons. A text 240 wide and 15
    // high over a row of 160 by 24 gives 240 by 49.
    setContentSize(juce::jmax(textWidth, buttonRow.getWidth()), buttonRow.getHeight() + fontHeight + 10);
}

void AlertWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    if (auto* lf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        message.setFont(lf->getDefaultFont());
        updateSize();
    }
}

void AlertWindow::resized()
{
    WindowComponent::resized();
    auto area = getContentArea();
    const auto strip = area.removeFromBottom(buttonRow.getHeight());
    buttonRow.setTopLeftPosition(strip.getRight() - buttonRow.getWidth(), strip.getY());
    area.removeFromBottom(10);
    message.setBounds(area);
    repaint();
}

// The buttons take their size from the look-and-feel after the window did.
void AlertWindow::childBoundsChanged(juce::Component* child)
{
    if (child != &buttonRow)
        return;
    updateSize();
    resized();
}

void AlertWindow::buttonClicked(juce::Button* button)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i].get() == button)
        {
            hide();
            // The window is hidden first and no member is touched after this call, so the caller
            // may delete the window in it.
            if (caller != nullptr)
                caller->alertWindowFinished(this, results[i]);
            return;
        }
    }
    if (button == &getCloseButton())
        hide();
}
} // namespace Qz5
