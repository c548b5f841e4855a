/*
 * Shows pages behind a row of tabs, inside a rounded frame that fills a window's content area. A
 * size or look-and-feel change rebuilds the frame path, which painting then reuses. A tab change
 * tells the listeners first and then gives the new page the look-and-feel of the tabs. Neither
 * pages nor listeners are owned here.
 */
#include "gui/toolkit/OptionsWindow.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

#include <algorithm>

TabbedComponentEx::TabbedComponentEx() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    TabbedComponentEx::lookAndFeelChanged();
}

void TabbedComponentEx::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void TabbedComponentEx::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void TabbedComponentEx::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    // Under any other look-and-feel the depth and indent stay as they were.
    if (auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        setTabBarDepth(laf->getTabBarDepth());
        setIndent(laf->getTabBarIndent());
        // Virtual on purpose: the window's own resized() when constructing.
        // NOLINTNEXTLINE(clang-analyzer-optin.cplusplus.VirtualCall)
        resized();
        repaint();
    }
}

void TabbedComponentEx::resized()
{
    const auto w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const auto d = static_cast<float>(getTabBarDepth());
    juce::Path p;
    // Half-pixel insets centre the one-pixel stroke on whole pixels: at 200 by 100 with depth 20
    // the frame runs from (0.5, 19.5) to (199.5, 99.5), its top edge on the last row of the tab
    // bar.
    p.startNewSubPath(0.5f, d - 0.5f);
    p.lineTo(w - 0.5f, d - 0.5f);
    p.lineTo(w - 0.5f, h - 0.5f);
    p.lineTo(0.5f, h - 0.5f);
    p.closeSubPath();
    outline = p.createPathWithRoundedCorners(4.0f);
    juce::TabbedComponent::resized();
}

void TabbedComponentEx::paint(juce::Graphics& g)
{
    if (!g.isClipEmpty() && !outline.isEmpty())
    {
        g.setColour(findColour(backgroundColourId, false));
        g.fillPath(outline);
    }
    g.setColour(findColour(outlineColourId, false));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
}

void TabbedComponentEx::currentTabChanged(int newCurrentTabIndex, const juce::String&)
{
    // Last added first; the size check skips indices that vanish when a listener removes entries
    // while being told.
    for (auto i = listeners.size(); i-- > 0;)
        if (i < listeners.size())
            listeners[i]->currentTabChanged(this);
    // Null when no tab is current (index -1).
    if (auto* page = getTabContentComponent(newCurrentTabIndex))
        if (&page->getLookAndFeel() != &getLookAndFeel())
            page->setLookAndFeel(&getLookAndFeel());
}

//==============================================================================
OptionsWindow::OptionsWindow()
{
    addAndMakeVisible(tabs);
}

OptionsWindow::~OptionsWindow() = default;

void OptionsWindow::addTab(const juce::String& name, juce::Component* page, int index)
{
    tabs.addTab(name, juce::Colour(tabColourArgb), page, false, index);
    // Selecting 0 while it is already current would do nothing, hence the step through -1;
    // listeners hear of both changes.
    if (index == 0)
    {
        // The library keeps the current tab across an insertion.
        tabs.getTabbedButtonBar().setCurrentTabIndex(-1, false);
        tabs.getTabbedButtonBar().setCurrentTabIndex(0, false);
    }
}

void OptionsWindow::resized()
{
    WindowComponent::resized();
    tabs.setBounds(getContentArea());
}
