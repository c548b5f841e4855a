#pragma once

#include "gui/skin/PlainControls.h"

// The skin's `Rocker`: a two-sided button whose halves fire their own events.
class GFXRocker : public PlainGFXControl
{
public:
    explicit GFXRocker(const juce::String& name) : PlainGFXControl(name) {}

    void setAction(const juce::String& type, int eventId, const juce::String&) override
    {
        if (type == "onLessClick")
            lessClickEventId = eventId;
        else if (type == "onMoreClick")
            moreClickEventId = eventId;
        else if (type == "onLessClickWithCtrl")
            lessCtrlClickEventId = eventId;
        else if (type == "onMoreClickWithCtrl")
            moreCtrlClickEventId = eventId;
    }

    int lessClickEventId = -1;
    int moreClickEventId = -1;
    int lessCtrlClickEventId = -1;
    int moreCtrlClickEventId = -1;
};
