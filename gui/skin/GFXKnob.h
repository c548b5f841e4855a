#pragma once

#include "gui/skin/GUIController.h"

// The skin's `Knob`: a film strip whose frame follows a rotary slider bound
// to one parameter. The slider keeps the library's feel: a vertical drag of
// 250 pixels covers the whole range, the wheel steps it, and every drag or
// wheel step is framed as a gesture on the bound parameter.
class GFXKnob : public BaseGFXController, public juce::Slider
{
public:
    // Both lists: the controller's (the editor) and the library's.
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Slider::addListener;
    using juce::Slider::removeListener;

    explicit GFXKnob(const juce::String& name);
    ~GFXKnob() override;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    void paint(juce::Graphics& g) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    // The frame shown now: 0 while disabled.
    int getShownFrame() const;
    // The nearest of the frames to the value's place in the range, a half
    // rounding up, in single precision as the strips were made for.
    static int frameForValue(double value, double minimum, double maximum, int numFrames);

    // The fallback look without a strip, shared with the switch.
    static void paintFallback(juce::Slider& slider, juce::Graphics& g, const juce::String& valueText,
                              const juce::String& nameText);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXKnob)
};

// A knob over -1..1 that springs back to 0 when released.
class PitchBender : public GFXKnob
{
public:
    explicit PitchBender(const juce::String& name);
    void stoppedDragging() override;
};

// A knob over 0..1 that springs back to 0 when released.
class ModWheel : public GFXKnob
{
public:
    explicit ModWheel(const juce::String& name);
    void stoppedDragging() override;
};
