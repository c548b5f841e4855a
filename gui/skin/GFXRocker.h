#pragma once

#include "gui/skin/GUIController.h"

// The skin's `Rocker`: one control whose two halves fire their own events
// at mouse-down, each with a plain and a ctrl variant. Its strip has three
// frames: less pressed, neutral, more pressed.
class GFXRocker : public BaseGFXController, public juce::Component
{
public:
    enum Zone
    {
        Less = 0,
        Neutral = 1,
        More = 2
    };

    explicit GFXRocker(const juce::String& name);
    ~GFXRocker() override;

    void setAction(const juce::String& type, int eventId, const juce::String& eventName) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // The zone a press at this local point chooses.
    Zone zoneAt(juce::Point<int> position) const;
    int getShownFrame() const;

    int type = 0;
    int lessClickEventId = -1;
    int moreClickEventId = -1;
    int lessCtrlClickEventId = -1;
    int moreCtrlClickEventId = -1;
    int zone = Neutral;
    // Set while a drag has left the rocker: the neutral frame shows that
    // letting go there is no press.
    bool dragFlag = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXRocker)
};
