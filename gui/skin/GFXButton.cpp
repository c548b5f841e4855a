#include "gui/skin/GFXButton.h"

#include "framework/XmlHelpers.h"

GFXButton::GFXButton(const juce::String& name) : juce::Button(name)
{
    setClickingTogglesState(false);
    if (name.isNotEmpty())
        setSize(static_cast<int>(juce::Font(12.0f).getStringWidthFloat(name)) + 8, 18);
    else
        setSize(18, 18);
}

GFXButton::~GFXButton() = default;

void GFXButton::setAction(const juce::String& type, int eventId, const juce::String& eventName)
{
    if (type == "onClick")
    {
        clickEventId = eventId;
        clickEventName = eventName;
    }
    else if (type == "onClickWithCtrl")
    {
        ctrlClickEventId = eventId;
        ctrlClickEventName = eventName;
    }
}

void GFXButton::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                            BasePluginEditor* editor)
{
    BaseGFXController::loadFromXml(element, parameters, events, editor);
    if (xml::tagIs(element, "Button"))
    {
        const auto clickEvent = xml::getAttribute(element, "clickEvent", "onRelease");
        if (clickEvent == "onPress")
            setTriggeredOnMouseDown(true);
        else if (clickEvent == "onRelease")
            setTriggeredOnMouseDown(false);

        const auto autorepeat = xml::getAttribute(element, "autorepeat", "no");
        if (autorepeat == "yes")
            setAutoRepeat(1000, 100);
        else if (autorepeat == "no")
            setAutoRepeat(0, 0);
    }
    setTopLeftPosition(left, top);
    setSize(frameWidth, frameHeight);
    repaint();
}

void GFXButton::setAutoRepeat(int initialDelayMs, int intervalMs)
{
    repeatDelayMs = initialDelayMs;
    repeatIntervalMs = intervalMs;
    // A minimum of -1 keeps the rate constant.
    setRepeatSpeed(initialDelayMs, intervalMs, -1);
}

void GFXButton::updateTooltip(bool ctrlDown)
{
    setTooltip(ctrlDown && ctrlClickEventId != -1 ? ctrlClickEventName : clickEventName);
}

void GFXButton::mouseEnter(const juce::MouseEvent& e)
{
    juce::Button::mouseEnter(e);
    updateTooltip(e.mods.isCtrlDown());
}

void GFXButton::modifierKeysChanged(const juce::ModifierKeys& modifiers)
{
    juce::Button::modifierKeysChanged(modifiers);
    updateTooltip(modifiers.isCtrlDown());
}

void GFXButton::clicked(const juce::ModifierKeys& modifiers)
{
    // No fall-back from a missing ctrl event to the plain one.
    const int eventId = modifiers.isCtrlDown() ? ctrlClickEventId : clickEventId;
    if (eventId != -1)
        triggerEvent(eventId);
}

void GFXButton::paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    if (filmStrip.isValid())
    {
        const int frame = mouseOver && buttonDown ? 1 : 0;
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
        return;
    }
    paintFallback(g, mouseOver, buttonDown);
}

void GFXButton::paintFallback(juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto bounds = getLocalBounds();
    g.setColour(mouseOver && buttonDown ? juce::Colour(0xff666666) : juce::Colour(0xffe5e5e5));
    g.fillRect(bounds);
    g.setColour(juce::Colours::black);
    g.drawRect(bounds, 1);
    const auto text = getButtonText();
    if (text.isEmpty())
        return;
    if (!isEnabled())
        g.setColour(juce::Colour(0xff808080));
    g.setFont(juce::Font(12.0f, juce::Font::plain));
    g.drawText(text, bounds, juce::Justification::centred, true);
}
