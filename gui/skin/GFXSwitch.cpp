/*
 * Runs a library slider in one of three drag styles and shows its value as a strip frame. The
 * skin's style sets the mode, which applyMode turns into a slider style. User changes go through
 * valueChanged to the parameter between the gesture calls of a drag, while updateFromParameter
 * sets the value silently, so it is not written back.
 */
#include "gui/skin/GFXSwitch.h"

#include "framework/XmlHelpers.h"
#include "gui/skin/GFXKnob.h"

#include <cmath>

GFXSwitch::GFXSwitch(const juce::String& name) : juce::Slider(name)
{
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // Steps of 0.005 give 201 positions. Values coming from the parameter snap too: 0.3333 becomes
    // 0.335.
    setRange(0.0, 1.0, 0.005);
    setValue(0.0, juce::dontSendNotification);
    applyMode();
}

GFXSwitch::~GFXSwitch() = default;

void GFXSwitch::updateFromParameter(Parameter* parameter)
{
    if (parameter != nullptr)
        setValue(static_cast<double>(parameter->getNormalisedValue()), juce::dontSendNotification);
}

void GFXSwitch::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                            BasePluginEditor* editor)
{
    BaseGFXController::loadFromXml(element, parameters, events, editor);
    setTopLeftPosition(left, top);
    setSize(frameWidth, frameHeight);
    // Case does not matter, and a missing or unknown style keeps the current mode.
    const auto style = xml::getAttribute(element, "style");
    if (style.equalsIgnoreCase("Rotary"))
        mode = Rotary;
    else if (style.equalsIgnoreCase("Horizontal"))
        mode = Horizontal;
    else if (style.equalsIgnoreCase("Vertical"))
        mode = Vertical;
    applyMode();
    repaint();
}

void GFXSwitch::applyMode()
{
    // A mode that is neither vertical nor horizontal becomes rotary.
    const auto style = mode == Vertical     ? juce::Slider::LinearVertical
                       : mode == Horizontal ? juce::Slider::LinearHorizontal
                                            : juce::Slider::RotaryVerticalDrag;
    if (getSliderStyle() != style)
    {
        setSliderStyle(style);
        repaint();
        lookAndFeelChanged();
    }
}

int GFXSwitch::frameForValue(double value, int numFrames)
{
    if (numFrames <= 1)
        return 0;
    // Takes the value as a 0..1 proportion, matching the range set in the constructor. With 3
    // frames, 0.245 gives 0.99 and frame 0, 0.25 gives 1.0 and frame 1, and 0.75 gives 2.0 and
    // frame 2.
    const int frame = static_cast<int>(std::floor(value * (numFrames - 1) + 0.5));
    return juce::jlimit(0, numFrames - 1, frame);
}

int GFXSwitch::getShownFrame() const
{
    return isEnabled() ? frameForValue(getValue(), framesNum) : 0;
}

void GFXSwitch::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
    {
        const int frame = getShownFrame();
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }
    // Used only while no parameter is bound; a bound one supplies its own text and name.
    juce::String valueText = juce::String::formatted("%.9g", getValue());
    juce::String nameText;
    if (connectedParameter != nullptr)
    {
        valueText = connectedParameter->getText();
        nameText = connectedParameter->getName();
    }
    GFXKnob::paintFallback(*this, g, valueText, nameText);
}

void GFXSwitch::startedDragging()
{
    beginChangeGesture();
}

void GFXSwitch::stoppedDragging()
{
    endChangeGesture();
}

void GFXSwitch::valueChanged()
{
    // An unbound switch still moves and repaints, but writes no parameter and skips
    // notifyValueChanged.
    if (connectedParameter == nullptr)
        return;
    connectedParameter->setNormalisedValue(static_cast<float>(getValue()), true);
    notifyValueChanged();
}
