/*
 * Draws a framed window with an optional title bar and converts between its outer size and the
 * area left for content. The bar's flag drives the close button's visibility, the content area and
 * the painting together. resized works out the bar's rectangles from the window, icon and button
 * widths, and paint only uses them.
 */
#include "gui/toolkit/WindowComponent.h"

#include "gui/toolkit/BuiltInImages.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ToolkitFonts.h"

WindowComponent::WindowComponent()
{
    closeButton = std::make_unique<juce::ImageButton>("CloseButton");
    closeButton->addListener(this);
    addChildComponent(*closeButton);
    icon = getBuiltInImage("WindowIcon.png");
    titleFont = toolkitfonts::bold(DefaultLookAndFeel::windowTitleFontHeight);
    setTitleBarVisible(true);
    // Comes after the button and icon are set up, since the layout it triggers reads both.
    WindowComponent::lookAndFeelChanged();
}

WindowComponent::~WindowComponent()
{
    closeButton->removeListener(this);
}

void WindowComponent::setTitle(const juce::String& text)
{
    if (text == title)
        return;
    title = text;
    if (titleBarVisible)
        repaint();
}

void WindowComponent::setTitleBarVisible(bool visible)
{
    if (visible == titleBarVisible)
        return;
    titleBarVisible = visible;
    closeButton->setVisible(visible);
    repaint();
}

juce::Rectangle<int> WindowComponent::getContentArea() const
{
    // Takes 8 pixels off each side, then 33 for the title bar: a 316 by 249 window leaves 300 by
    // 200.
    auto area = getLocalBounds().reduced(3).reduced(5);
    if (titleBarVisible)
        area.removeFromTop(33);
    return area.withWidth(juce::jmax(0, area.getWidth())).withHeight(juce::jmax(0, area.getHeight()));
}

void WindowComponent::setContentSize(int width, int height)
{
    // The inverse of getContentArea: 300 by 200 asks for 316 by 249 with the title bar, 316 by 216
    // without. Where a minimum wins, the content area comes out larger than requested.
    const int w = juce::jmax(minimumWidth, width + 6 + 10);
    const int h = juce::jmax(minimumHeight, height + 6 + (titleBarVisible ? 43 : 10));
    setBounds(getX(), getY(), w, h);
}

void WindowComponent::lookAndFeelChanged()
{
    if (auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
        laf->setIconButtonImages(closeButton.get(), DefaultLookAndFeel::iconClose, 1);
    // Virtual on purpose: a window kind lays out its own content; from the
    // constructor this class's own runs, the kind's when it is sized.
    // NOLINTNEXTLINE(clang-analyzer-optin.cplusplus.VirtualCall)
    resized();
}

void WindowComponent::resized()
{
    const int w = getWidth();
    const int bw = closeButton->getWidth();
    closeButton->setTopLeftPosition(w - bw - 10, 8);
    titleBarArea = { 8, 8, w - 16, 28 };
    // The text stops 4 pixels short of the close button: with width 300, button 20 and icon 24 it
    // runs from 38 to 266, and the button starts at 270.
    titleTextArea = { icon.getWidth() + 14, 8, w - bw - icon.getWidth() - 28, 28 };
}

void WindowComponent::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour(findColour(backgroundColourId, false));
    fillRoundedRect(g, bounds.reduced(1), 8.0f);
    g.setColour(findColour(borderColourId, false));
    drawRoundedRect(g, bounds, 8.0f, 3.0f);
    if (!titleBarVisible)
        return;
    g.setColour(findColour(titleBarColourId, false));
    fillRoundedRect(g, titleBarArea.reduced(1), 4.0f);
    g.setColour(findColour(titleBarOutlineColourId, false));
    drawRoundedRect(g, titleBarArea, 5.0f, 1.0f);
    if (icon.isValid())
        g.drawImageAt(icon, titleBarArea.getX() + 3, titleBarArea.getY() + 2);
    g.setFont(titleFont);
    g.drawText(title, titleTextArea, juce::Justification::centredLeft, false);
}

void WindowComponent::buttonClicked(juce::Button* button)
{
    // Clicks from other buttons are ignored here.
    if (button == closeButton.get())
        hide();
}
