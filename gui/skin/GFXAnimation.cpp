/*
 * Shows one frame at a time from a film strip whose frames are stacked top to bottom. A
 * parameter's normalised value is turned into a frame number, the number is stored, and a repaint
 * is requested only when it differs from the stored one; painting then copies that slice of the
 * strip. A running timer puts the stored frame back to 0 once.
 */
#include "gui/skin/GFXAnimation.h"

#include <cmath>

GFXAnimation::GFXAnimation(const juce::String& name) : juce::Component(name) {}

GFXAnimation::~GFXAnimation()
{
    stopTimer();
}

void GFXAnimation::setFrameFromValue(float value)
{
    // Not-a-number counts as 0, as everywhere a value is limited.
    value = value > 0.0f ? juce::jmin(value, 1.0f) : 0.0f;
    // Before the skin is read there are no frames: frame 0 then.
    const int lastFrame = juce::jmax(1, framesNum) - 1;
    // Adding 0.5 before the floor rounds to the nearest frame: with 5 frames, 0.4 gives 4 * 0.4 +
    // 0.5 = 2.1, so frame 2.
    const int frame = static_cast<int>(std::floor(static_cast<float>(lastFrame) * value + 0.5f));
    setFrame(frame);
}

void GFXAnimation::setFrame(int frame)
{
    if (frame == currentFrame)
        return;
    currentFrame = frame;
    repaint();
}

void GFXAnimation::updateFromParameter(Parameter* parameter)
{
    if (parameter != nullptr)
        setFrameFromValue(parameter->getNormalisedValue());
}

void GFXAnimation::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                               BasePluginEditor* editor)
{
    BaseGFXController::loadFromXml(element, parameters, events, editor);
    currentFrame = 0;
    repaint();
}

void GFXAnimation::frameSizeChanged()
{
    setSize(frameWidth, frameHeight);
}

void GFXAnimation::positionChanged()
{
    setTopLeftPosition(left, top);
}

void GFXAnimation::blinkStateChanged()
{
    repaint();
}

void GFXAnimation::timerCallback()
{
    // A library timer keeps firing until stopped, so stopping here makes each start a single
    // flash.
    stopTimer();
    if (currentFrame != 0)
    {
        currentFrame = 0;
        repaint();
    }
}

void GFXAnimation::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
    {
        // The blank phase only draws frame 0; currentFrame is kept, so the next phase shows it
        // again.
        const int frame = isBlankPhase() ? 0 : currentFrame;
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }

    const int x = juce::jmax(0, (frameWidth - 16) / 2);
    const int y = juce::jmax(0, (frameHeight - 16) / 2);
    const juce::Rectangle<int> square(x, y, 16, 16);
    g.setColour(juce::Colour(0xffe5e5e5));
    g.fillRect(square);
    g.setColour(juce::Colours::black);
    g.drawRect(square, 1);
    if (framesNum > 1)
    {
        // The dot grows with the frame: frame 2 of 5 gives 10 * 2 / 4 = 5 pixels. The test above
        // keeps the divisor from being 0.
        const float diameter = 10.0f * static_cast<float>(currentFrame) / static_cast<float>(framesNum - 1);
        const auto centre = square.toFloat().getCentre();
        g.fillEllipse(centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    }
}
