/*
 * Turns slider movement into parameter changes and parameter changes into a strip frame. A drag
 * runs startedDragging, valueChanged for new values, then stoppedDragging, so its writes sit
 * inside one gesture. In the other direction updateFromParameter sets the slider silently, which
 * keeps valueChanged from sending the value back. The two derived controls add a return to 0 after
 * the release.
 */
#include "gui/skin/GFXKnob.h"

#include <cmath>

GFXKnob::GFXKnob(const juce::String& name) : juce::Slider(name)
{
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setRange(0.0, 1.0, 0.0);
    setValue(0.0, juce::dontSendNotification);
}

GFXKnob::~GFXKnob() = default;

void GFXKnob::updateFromParameter(Parameter* parameter)
{
    if (parameter != nullptr)
        setValue(static_cast<double>(parameter->getNormalisedValue()), juce::dontSendNotification);
}

void GFXKnob::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                          BasePluginEditor* editor)
{
    BaseGFXController::loadFromXml(element, parameters, events, editor);
    setTopLeftPosition(left, top);
    setSize(frameWidth, frameHeight);
    repaint();
}

int GFXKnob::frameForValue(double value, double minimum, double maximum, int numFrames)
{
    // The division below needs maximum above minimum; the negated test also catches a not-a-number
    // bound.
    if (numFrames <= 1 || !(maximum > minimum))
        return 0;
    const float proportion = static_cast<float>((value - minimum) / (maximum - minimum));
    // With 5 frames over 0..1, 0.625 gives 4 * 0.625 + 0.5 = 3.0, so frame 3, while 0.6 gives 2.9
    // and frame 2. The clamp below holds values outside the range at the end frames.
    const int frame = static_cast<int>(std::floor(static_cast<float>(numFrames - 1) * proportion + 0.5f));
    return juce::jlimit(0, numFrames - 1, frame);
}

int GFXKnob::getShownFrame() const
{
    if (!isEnabled())
        return 0;
    return frameForValue(getValue(), getMinimum(), getMaximum(), framesNum);
}

void GFXKnob::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
    {
        const int frame = getShownFrame();
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }

    g.setFont(juce::Font(13.0f, juce::Font::plain));
    juce::String valueText = juce::String::formatted("%f", getValue());
    juce::String nameText;
    if (connectedParameter != nullptr)
    {
        valueText = connectedParameter->getText();
        nameText = connectedParameter->getName();
    }
    paintFallback(*this, g, valueText, nameText);
}

void GFXKnob::paintFallback(juce::Slider& slider, juce::Graphics& g, const juce::String& valueText,
                            const juce::String& nameText)
{
    const auto bounds = slider.getLocalBounds();
    g.setColour(juce::Colour(0xffb2b2b2));
    g.drawRect(bounds, 1);
    // The qualified call skips virtual dispatch: a plain slider.paint(g) would land in the skin
    // control's own paint, which calls this method again without end.
    slider.juce::Slider::paint(g);
    g.setColour(juce::Colours::black);
    g.drawFittedText(valueText, bounds, juce::Justification::centredTop, 2, 0.7f);
    g.drawFittedText(nameText, bounds, juce::Justification::centredBottom, 2, 0.7f);
}

void GFXKnob::startedDragging()
{
    beginChangeGesture();
}

void GFXKnob::stoppedDragging()
{
    endChangeGesture();
}

void GFXKnob::valueChanged()
{
    if (connectedParameter == nullptr)
        return;
    connectedParameter->setNormalisedValue(static_cast<float>(getValue()), true);
    notifyValueChanged();
}

//==============================================================================
PitchBender::PitchBender(const juce::String& name) : GFXKnob(name)
{
    // Replaces the base constructor's 0..1, so rest lies mid-strip: with 65 frames, 0 gives 64 *
    // 0.5 + 0.5 = 32.5, frame 32.
    setRange(-1.0, 1.0, 0.0);
    setValue(0.0, juce::dontSendNotification);
}

void PitchBender::stoppedDragging()
{
    GFXKnob::stoppedDragging();
    // Back to rest once the gesture has ended, and the rest value sent.
    setValue(0.0, juce::sendNotificationSync);
}

ModWheel::ModWheel(const juce::String& name) : GFXKnob(name)
{
    setValue(0.0, juce::dontSendNotification);
}

void ModWheel::stoppedDragging()
{
    GFXKnob::stoppedDragging();
    // The synchronous notification runs valueChanged before returning, so a bound parameter gets
    // the 0 at once.
    setValue(0.0, juce::sendNotificationSync);
}
