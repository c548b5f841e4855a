#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

// The check box with which the user chooses a default resource of the next
// instances. For now only its listener face: the box itself comes with the
// settings widgets.
class DefaultResourceCheckBox : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void defaultResourceChanged(DefaultResourceCheckBox* box) = 0;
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

    const std::vector<Listener*>& getListeners() const noexcept { return listeners; }

private:
    std::vector<Listener*> listeners;
};
