/*
 * Turns clicks on a skin control into editor events and draws the control from a two-frame strip,
 * or as a plain box without one. Loading the skin element fills the event ids and the repeat
 * timing; a click then picks an id by the ctrl key and fires it, with -1 standing for no event.
 * The text button builds on this with three slices side by side. Its size follows from the slice
 * widths and the measured text, so a change of font, text or images has to end in a new
 * measurement before painting.
 */
#include "gui/skin/GFXButton.h"

#include "framework/XmlHelpers.h"
#include "gui/toolkit/BuiltInImages.h"
#include "gui/toolkit/DefaultLookAndFeel.h"

GFXButton::GFXButton(const juce::String& name) : juce::Button(name)
{
    setClickingTogglesState(false);
    // A skin control never holds the keyboard: a library button with the focus
    // would take Return and space typed elsewhere (a host's transport key, the
    // end of a name typed where nothing is editable) as a click.
    setWantsKeyboardFocus(false);
    // A provisional size, wide enough for the name in the fallback's 12 point font plus 8 pixels;
    // loading from the skin replaces it.
    if (name.isNotEmpty())
        setSize(static_cast<int>(juce::Font(12.0f).getStringWidthFloat(name)) + 8, 18);
    else
        setSize(18, 18);
}

GFXButton::~GFXButton() = default;

void GFXButton::setAction(const juce::String& type, int eventId, const juce::String& eventName)
{
    // Types other than these two are ignored. An action that is never set keeps its id at -1,
    // which clicked takes as nothing to fire.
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
        loadClickEvent(element, *this);

        // A missing attribute counts as "no". With "yes" a held button repeats after 1000 ms and
        // then at 100 ms intervals; a value that is neither leaves the timing as it was.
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

// Ctrl can go down or up while the pointer rests on the button, which mouseEnter alone would not
// notice.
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
        // The frames are stacked, up first: with a frameHeight of 20 the down picture starts at y
        // = 20.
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
    // The text keeps the black set for the outline unless the button is disabled.
    const auto text = getButtonText();
    if (text.isEmpty())
        return;
    if (!isEnabled())
        g.setColour(juce::Colour(0xff808080));
    g.setFont(juce::Font(12.0f, juce::Font::plain));
    g.drawText(text, bounds, juce::Justification::centred, true);
}

//==============================================================================
TextButtonEx::TextButtonEx(const juce::String& text, int style) : GFXButton(text), imageStyle(style)
{
    setText(text);
    // No parent exists yet during construction, so this asks the application's default
    // look-and-feel. The explicit class name shows that no override in a derived class can run
    // here.
    TextButtonEx::lookAndFeelChanged();
    // Needed when the steps above changed nothing: with empty text and another look-and-feel the
    // width stays 0 and no images are set, so the base class's 18 by 18 would remain instead of 20
    // by 20.
    updateSize();
}

TextButtonEx::~TextButtonEx() = default;

void TextButtonEx::setText(const juce::String& text)
{
    setButtonText(text);
    updateTextWidth();
}

void TextButtonEx::updateTextWidth()
{
    // The fraction is cut off, so 41.7 becomes 41. An unchanged width needs no new size, since the
    // slice widths have their own path through setImages.
    const int width = static_cast<int>(font.getStringWidthFloat(getButtonText()));
    if (width == textWidth)
        return;
    textWidth = width;
    updateSize();
}

void TextButtonEx::updateSize()
{
    setSize(leftWidth + textWidth + rightWidth, imageHeight);
}

void TextButtonEx::setImages(const juce::Image& newUpLeft, const juce::Image& newUpMiddle,
                             const juce::Image& newUpRight, const juce::Image& newDownLeft,
                             const juce::Image& newDownMiddle, const juce::Image& newDownRight,
                             const juce::Image& newOverlay)
{
    // Only the up slices are measured. The down slices are drawn at the same places, so both sets
    // need the same dimensions. Without a left slice both leftWidth and imageHeight become 0.
    leftWidth = newUpLeft.isValid() ? newUpLeft.getWidth() : 0;
    rightWidth = newUpRight.isValid() ? newUpRight.getWidth() : 0;
    imageHeight = newUpLeft.isValid() ? newUpLeft.getHeight() : 0;
    upLeft = newUpLeft;
    upMiddle = newUpMiddle;
    upRight = newUpRight;
    downLeft = newDownLeft;
    downMiddle = newDownMiddle;
    downRight = newDownRight;
    overlay = newOverlay;
    updateSize();
}

void TextButtonEx::lookAndFeelChanged()
{
    GFXButton::lookAndFeelChanged();
    auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
    if (laf == nullptr)
        return;
    // The look-and-feel's embedded bold face, so that the button measures and
    // draws alike on every machine. The built-in slices (styles 0 and 1 share
    // one set, style 2 has its own): the look-and-feel has no call for them
    // yet, so the button takes them from the toolkit's images itself.
    font = laf->getDefaultBoldFont();
    // Has to follow the font change: the stored width was measured with the previous font, and
    // painting uses it to place the right slice.
    updateTextWidth();
    // The parts join into an image name: style 2 with "UpLeft" asks for "TextButton2UpLeft.png".
    const juce::String prefix = imageStyle == 2 ? "TextButton2" : "TextButton";
    auto image = [&prefix](const char* part) { return getBuiltInImage(prefix + part + ".png"); };
    setImages(image("UpLeft"), image("UpMiddle"), image("UpRight"), image("DownLeft"), image("DownMiddle"),
              image("DownRight"), image("Overlay"));
}

void TextButtonEx::paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    // The left up slice alone decides between pictures and the plain box.
    if (!upLeft.isValid())
    {
        paintFallback(g, mouseOver, buttonDown);
        return;
    }
    // The layer fades slices, text and overlay together as one picture. The same test at the end
    // must close it, so the enabled state may not change in between.
    if (!isEnabled())
        g.beginTransparencyLayer(0.5f);

    const auto& left = buttonDown ? downLeft : upLeft;
    const auto& middle = buttonDown ? downMiddle : upMiddle;
    const auto& right = buttonDown ? downRight : upRight;
    // The up middle's size is also the source area for the down middle and the overlay, so a
    // larger picture there would be cropped.
    const int middleWidth = upMiddle.getWidth();
    const int middleHeight = upMiddle.getHeight();
    g.drawImageAt(left, 0, 0);
    if (middle.isValid())
        g.drawImage(middle, leftWidth, 0, textWidth, imageHeight, 0, 0, middleWidth, middleHeight);
    g.drawImageAt(right, leftWidth + textWidth, 0);
    g.setFont(font);
    g.drawText(getButtonText(), juce::Rectangle<int>(leftWidth, 0, textWidth, getHeight()),
               juce::Justification::centred, false);
    // Drawn after the text so that it lies over it, stretched across the middle part only.
    if (overlay.isValid())
        g.drawImage(overlay, leftWidth, 0, textWidth, imageHeight, 0, 0, middleWidth, middleHeight);

    if (!isEnabled())
        g.endTransparencyLayer();
}
