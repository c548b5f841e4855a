#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `MultiStateButton`: shows one of its states, set by its
// parameter or by the editors, and fires its events when clicked.
class GFXMultiStateButton : public PlainGFXControl
{
public:
    explicit GFXMultiStateButton(const juce::String& name) : PlainGFXControl(name) {}

    void setAction(const juce::String& type, int eventId, const juce::String&) override
    {
        if (type == "onClick")
            clickEventId = eventId;
        else if (type == "onClickWithCtrl")
            ctrlClickEventId = eventId;
    }

    // Stores the state, repainting when it changed.
    void setState(int newState)
    {
        if (newState == state)
            return;
        state = newState;
        repaint();
    }

    int getState() const noexcept { return state; }

    int clickEventId = -1;
    int ctrlClickEventId = -1;

private:
    int state = 0;
};
