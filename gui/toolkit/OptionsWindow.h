#pragma once

#include "gui/toolkit/WindowComponent.h"

#include <vector>

// The library's tabbed component with the tab bar at the top, its depth and
// indent from the look-and-feel and the page area framed by a rounded
// outline. The pages are not owned. Listeners hear of every change of the
// current tab.
class TabbedComponentEx : public juce::TabbedComponent
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0F003000,
        frontTabTextColourId = 0x0F003001,
        outlineColourId = 0x0F003002
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void currentTabChanged(TabbedComponentEx* tabs) = 0;
    };

    TabbedComponentEx();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    const juce::Path& getOutline() const noexcept { return outline; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newTabName) override;

private:
    std::vector<Listener*> listeners;
    juce::Path outline;

    JUCE_DECLARE_NON_COPYABLE(TabbedComponentEx)
};

// The editor's settings window: a framed window whose content is the tabbed
// pages; it dims the editor behind it while open.
class OptionsWindow : public WindowComponent
{
public:
    OptionsWindow();
    ~OptionsWindow() override;

    // Inserts the page (not owned) at index; -1 or beyond the end appends.
    // An insertion at 0 makes the first tab current and shows its page.
    void addTab(const juce::String& name, juce::Component* page, int index);

    TabbedComponentEx& getTabs() noexcept { return tabs; }

    void resized() override;
    bool isBackgroundDimmed() override { return true; }

    static constexpr juce::uint32 tabColourArgb = 0xffc5c5c5;

private:
    TabbedComponentEx tabs;

    JUCE_DECLARE_NON_COPYABLE(OptionsWindow)
};
