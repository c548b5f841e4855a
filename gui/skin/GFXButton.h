#pragma once

#include "gui/skin/GUIController.h"

// The skin's `Button`: a two-frame strip (up, down) that fires its "onClick"
// event when clicked and its "onClickWithCtrl" event when clicked with the
// ctrl key held, at mouse-down or mouse-up as the skin says, optionally
// repeating while held. Its tooltip names the event a click would fire.
class GFXButton : public BaseGFXController, public juce::Button
{
public:
    // Both lists: the controller's (the editor) and the library's.
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Button::addListener;
    using juce::Button::removeListener;

    explicit GFXButton(const juce::String& name);
    ~GFXButton() override;

    void setAction(const juce::String& type, int eventId, const juce::String& eventName) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void clicked(const juce::ModifierKeys& modifiers) override;
    void paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    // The repeat timing given to the library button: the first delay and
    // the interval in milliseconds, both 0 for no repeat.
    void setAutoRepeat(int initialDelayMs, int intervalMs);
    int getRepeatDelayMs() const noexcept { return repeatDelayMs; }
    int getRepeatIntervalMs() const noexcept { return repeatIntervalMs; }

    int clickEventId = -1;
    int ctrlClickEventId = -1;
    juce::String clickEventName;
    juce::String ctrlClickEventName;

protected:
    void updateTooltip(bool ctrlDown);
    void paintFallback(juce::Graphics& g, bool mouseOver, bool buttonDown);

private:
    using juce::Button::clicked;

    int repeatDelayMs = 0;
    int repeatIntervalMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXButton)
};

// The text button of the windows and dialogs: its text over three slices
// (left, stretched middle, right) and an overlay, up or down, from the
// look-and-feel's built-in images. Under another look-and-feel it keeps its
// font and no images and draws the push button's grey fallback.
class TextButtonEx : public GFXButton
{
public:
    TextButtonEx(const juce::String& text, int imageStyle);
    ~TextButtonEx() override;

    void setText(const juce::String& text);
    // In the order up-left, up-middle, up-right, down-left, down-middle,
    // down-right, overlay.
    void setImages(const juce::Image& upLeft, const juce::Image& upMiddle, const juce::Image& upRight,
                   const juce::Image& downLeft, const juce::Image& downMiddle, const juce::Image& downRight,
                   const juce::Image& overlay);

    void lookAndFeelChanged() override;
    void paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    int getTextWidth() const noexcept { return textWidth; }
    int getLeftWidth() const noexcept { return leftWidth; }
    int getRightWidth() const noexcept { return rightWidth; }
    int getImageHeight() const noexcept { return imageHeight; }
    const juce::Font& getFont() const noexcept { return font; }
    int getImageStyle() const noexcept { return imageStyle; }

private:
    void updateTextWidth();
    void updateSize();

    juce::Image upLeft, upMiddle, upRight, downLeft, downMiddle, downRight, overlay;
    int textWidth = 0;
    int leftWidth = 10;
    int rightWidth = 10;
    int imageHeight = 20;
    juce::Font font { 14.0f, juce::Font::plain };
    int imageStyle = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextButtonEx)
};
