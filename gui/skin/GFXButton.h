#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `Button`: fires its "onClick" event when clicked and its
// "onClickWithCtrl" event when clicked with the ctrl key held.
class GFXButton : public PlainGFXControl
{
public:
    explicit GFXButton(const juce::String& name) : PlainGFXControl(name) {}

    void setAction(const juce::String& type, int eventId, const juce::String& eventName) override
    {
        if (type == "onClick")
        {
            clickEventId = eventId;
            clickEventName = eventName;
        }
        else if (type == "onClickWithCtrl")
        {
            ctrlClickEventId = eventId;
            ctrlClickEventName = eventName;
        }
    }

    int clickEventId = -1;
    int ctrlClickEventId = -1;
    juce::String clickEventName;
    juce::String ctrlClickEventName;
};
