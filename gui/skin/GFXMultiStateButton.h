#pragma once

#include "gui/skin/GUIController.h"

// The skin's `MultiStateButton`: shows one of 2 or more states, one frame
// per state ("2D") or an up and a down frame per state ("3D"). A click only
// fires its events: the handled event changes the parameter, whose change
// sets the shown state. Editors also set the state, light it for a moment
// through the timer, and mark the playing step, which inverts the light.
class GFXMultiStateButton : public BaseGFXController, public juce::Button, public juce::Timer
{
public:
    // Both lists: the controller's (the editor) and the library's.
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Button::addListener;
    using juce::Button::removeListener;

    explicit GFXMultiStateButton(const juce::String& name);
    ~GFXMultiStateButton() override;

    void setAction(const juce::String& type, int eventId, const juce::String& eventName) override;
    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void frameSizeChanged() override;
    void positionChanged() override;
    void blinkStateChanged() override;

    void clicked(const juce::ModifierKeys& modifiers) override;
    void paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown) override;
    // The end of a timed light.
    void timerCallback() override;

    // Stores the state, repainting when it changed.
    void setState(int newState);
    int getState() const noexcept { return state; }
    int getStyle() const noexcept { return style; }
    void setPlayingStepMark(bool marked);

    // The strip's frame for the state, the press and the marks of the moment.
    int frameFor(bool pressed) const;

    int clickEventId = -1;
    int ctrlClickEventId = -1;
    bool playingStepMark = false;

private:
    using juce::Button::clicked;

    int style = 0;
    int state = 0;
    int numStates = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXMultiStateButton)
};
