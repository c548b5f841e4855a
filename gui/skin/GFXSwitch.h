#pragma once

#include "gui/skin/GUIController.h"

// The skin's `Switch`: a film strip of positions over a slider whose value,
// always a multiple of 0.005, is rounded to the nearest position when shown.
// Binding and gestures are the knob's.
class GFXSwitch : public BaseGFXController, public juce::Slider
{
public:
    // Both lists: the controller's (the editor) and the library's.
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Slider::addListener;
    using juce::Slider::removeListener;

    enum Mode
    {
        Vertical = 0,
        Horizontal = 1,
        Rotary = 2
    };

    explicit GFXSwitch(const juce::String& name);
    ~GFXSwitch() override;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    void paint(juce::Graphics& g) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    void applyMode();
    int getShownFrame() const;
    static int frameForValue(double value, int numFrames);

    Mode mode = Rotary;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXSwitch)
};
