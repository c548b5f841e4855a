/*
 * Draws a button whose look depends on a stored state, not on the library's toggle flag. A click
 * only triggers an event id; the state moves through setState, called from updateFromParameter or
 * by other code, and the timer puts it back to 0. Painting asks frameFor to combine state, press,
 * step mark and blink phase into one strip frame.
 */
#include "gui/skin/GFXMultiStateButton.h"

#include "framework/XmlHelpers.h"

#include <cmath>

GFXMultiStateButton::GFXMultiStateButton(const juce::String& name) : juce::Button(name)
{
    setClickingTogglesState(false);
    // A skin control never holds the keyboard: a library button with the focus
    // would take Return and space typed elsewhere (a host's transport key, the
    // end of a name typed where nothing is editable) as a click.
    setWantsKeyboardFocus(false);
}

GFXMultiStateButton::~GFXMultiStateButton()
{
    // Stopped first, so no callback can reach a partly destroyed button.
    stopTimer();
}

void GFXMultiStateButton::setAction(const juce::String& type, int eventId, const juce::String&)
{
    if (type == "onClick")
        clickEventId = eventId;
    else if (type == "onClickWithCtrl")
        ctrlClickEventId = eventId;
}

void GFXMultiStateButton::updateFromParameter(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    float value = parameter->getNormalisedValue();
    // Not-a-number counts as 0.
    value = value > 0.0f ? juce::jmin(value, 1.0f) : 0.0f;
    // Maps 0..1 to the nearest state: with 3 states, 0.25 gives 2 * 0.25 + 0.5 = 1.0, state 1, and
    // 0.2 gives 0.9, state 0. The clamped value keeps the result within 0..numStates - 1.
    setState(static_cast<int>(std::floor(static_cast<float>(numStates - 1) * value + 0.5f)));
}

void GFXMultiStateButton::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                      BasePluginEditor* editor)
{
    // Past BaseGFXController on purpose: the strip's frame count follows
    // from the states here, not from "framesNum".
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    GUIController::loadFromXml(element, parameters, events, editor);
    loadPosition(element);
    loadSize(element);
    if (xml::tagIs(element, "MultiStateButton"))
    {
        // Style and state count must both be known before the strip is loaded: 3 states need 6
        // frames in style 1 and 3 otherwise. A count below 2 is ignored, which keeps numStates - 1
        // usable as a divisor in paintButton.
        loadStyle(element, style);
        const int states = xml::getIntAttribute(element, "states", 0);
        if (states > 1)
            numStates = states;

        // The count follows from the states; the skin's "framesNum" is not used.
        if (auto* gfx = xml::getChild(element, "gfx"))
            loadFilmStrip(*gfx, style == 1 ? 2 * numStates : numStates);

        loadClickEvent(element, *this);
        setRadioGroupId(xml::getIntAttribute(element, "radioGroupId", 0));
    }
    repaint();
}

void GFXMultiStateButton::frameSizeChanged()
{
    setSize(frameWidth, frameHeight);
}

void GFXMultiStateButton::positionChanged()
{
    setTopLeftPosition(left, top);
}

void GFXMultiStateButton::blinkStateChanged()
{
    repaint();
}

void GFXMultiStateButton::clicked(const juce::ModifierKeys& modifiers)
{
    // A ctrl click without an event of its own does nothing; it does not fall back to the plain
    // click's event.
    const int eventId = modifiers.isCtrlDown() ? ctrlClickEventId : clickEventId;
    if (eventId != -1)
        triggerEvent(eventId);
}

// Stores the value unclamped, so callers must keep it within 0..numStates - 1 for frameFor to stay
// inside the strip.
void GFXMultiStateButton::setState(int newState)
{
    if (newState == state)
        return;
    state = newState;
    repaint();
}

void GFXMultiStateButton::setPlayingStepMark(bool marked)
{
    if (marked == playingStepMark)
        return;
    playingStepMark = marked;
    repaint();
}

void GFXMultiStateButton::timerCallback()
{
    // The library's timer repeats until stopped; stopping it here makes each start a single shot.
    stopTimer();
    setState(0);
}

int GFXMultiStateButton::frameFor(bool pressed) const
{
    const int down = pressed ? 1 : 0;
    if (playingStepMark)
    {
        // The mark shows a lit state as the first and state 0 as the last. With 3 states in style
        // 1, state 0 gives base 2, so frame 4, or 5 when pressed. Tested first, the mark overrides
        // the blink's blank phase, which shows state 0's frame.
        const int base = state > 0 ? 0 : numStates - 1;
        return style == 0 ? base : 2 * base + down;
    }
    if (isBlankPhase())
        return style == 0 ? 0 : down;
    return style == 0 ? state : 2 * state + down;
}

void GFXMultiStateButton::paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const bool pressed = mouseOver && buttonDown;
    if (filmStrip.isValid())
    {
        const int frame = frameFor(pressed);
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }

    const int x0 = juce::jmax(0, (frameWidth - 16) / 2);
    const int y0 = juce::jmax(0, (frameHeight - 16) / 2);
    const juce::Rectangle<int> square(x0, y0, 16, 16);
    g.setColour(pressed ? juce::Colour(0xff666666) : juce::Colour(0xffe5e5e5));
    g.fillRect(square);
    g.setColour(juce::Colours::black);
    g.drawRect(square, 1);
    // The dot grows from 2 to 12 pixels with the state; the middle one of 3 gives 0.5 * 10 + 2 =
    // 7.
    const float diameter = static_cast<float>(state) / static_cast<float>(numStates - 1) * 10.0f + 2.0f;
    g.fillEllipse(static_cast<float>(x0 + 8) - diameter / 2.0f, static_cast<float>(y0 + 8) - diameter / 2.0f, diameter,
                  diameter);
}
