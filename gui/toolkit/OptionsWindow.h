#pragma once

#include "gui/toolkit/PseudoModalComponent.h"

#include <algorithm>
#include <vector>

// The tabs of the Options window. For now it keeps the pages and the current
// tab and tells its listeners when the current tab changes; drawing the tab
// bar comes with the windows.
class TabbedComponentEx : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void currentTabChanged(TabbedComponentEx* tabs) = 0;
    };

    void addListener(Listener* listener)
    {
        if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }

    void removeListener(Listener* listener)
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    // The page is not owned. An index outside the tabs appends.
    void addTab(const juce::String& name, juce::Colour colour, juce::Component* page, int index = -1)
    {
        if (index < 0 || index > static_cast<int>(tabs.size()))
            index = static_cast<int>(tabs.size());
        tabs.insert(tabs.begin() + index, { name, colour, page });
        if (current < 0)
            current = 0;
        else if (index <= current)
            ++current;
    }

    int getNumTabs() const noexcept { return static_cast<int>(tabs.size()); }
    juce::String getTabName(int index) const
    {
        return isTab(index) ? tabs[static_cast<size_t>(index)].name : juce::String();
    }
    juce::Colour getTabColour(int index) const
    {
        return isTab(index) ? tabs[static_cast<size_t>(index)].colour : juce::Colour();
    }
    juce::Component* getTabPage(int index) const
    {
        return isTab(index) ? tabs[static_cast<size_t>(index)].page : nullptr;
    }
    int getCurrentTabIndex() const noexcept { return current; }

    void setCurrentTabIndex(int index)
    {
        if (!isTab(index) || index == current)
            return;
        current = index;
        for (auto i = listeners.size(); i-- > 0;)
            if (i < listeners.size())
                listeners[i]->currentTabChanged(this);
    }

private:
    struct Tab
    {
        juce::String name;
        juce::Colour colour;
        juce::Component* page;
    };

    bool isTab(int index) const noexcept { return index >= 0 && index < static_cast<int>(tabs.size()); }

    std::vector<Tab> tabs;
    std::vector<Listener*> listeners;
    int current = -1;
};

// The editor's Options window: a titled dialog around its tabs; for now
// hidden whatever is asked of it.
class OptionsWindow : public PseudoModalComponent
{
public:
    void setTitle(const juce::String& newTitle) { title = newTitle; }
    const juce::String& getTitle() const noexcept { return title; }

    TabbedComponentEx& getTabs() noexcept { return tabs; }

private:
    juce::String title;
    TabbedComponentEx tabs;
};
