#pragma once

#include "gui/skin/GUIController.h"

// The skin's indicator: shows the frame that its parameter's value selects,
// or that code sets. Its timer, started by code, ends a flash: the editors
// light an LED with setFrame (1) and startTimer (flashMs).
class GFXAnimation : public BaseGFXController, public juce::Component, public juce::Timer
{
public:
    static constexpr int flashMs = 175;

    explicit GFXAnimation(const juce::String& name);
    ~GFXAnimation() override;

    // Clamps the value into 0..1 and shows the nearest of the frames.
    void setFrameFromValue(float value);
    void setFrame(int frame);
    int getCurrentFrame() const noexcept { return currentFrame; }

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void frameSizeChanged() override;
    void positionChanged() override;
    void blinkStateChanged() override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

private:
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXAnimation)
};
