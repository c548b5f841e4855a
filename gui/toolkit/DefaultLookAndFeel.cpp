/*
 * Gives the toolkit's controls their colours, fonts, built-in pictures, sizes and painting. The
 * constructor fills the colour table and builds the arrow paths and both fonts once; the getters
 * and paint methods later read this shared state. Icon buttons run from an icon number through a
 * picture name to a loaded image pair, which the free functions at the end put into a library
 * image button. Tooltips and tabs are measured and painted by separate methods that must agree on
 * fonts and margins. The rounded rectangle helpers serve scroll bars, tooltips and the tab bar.
 */
#include "gui/toolkit/DefaultLookAndFeel.h"

#include "gui/toolkit/BuiltInImages.h"
#include "gui/toolkit/ColumnBrowser.h"
#include "gui/toolkit/OptionsWindow.h"
#include "gui/toolkit/PathComponent.h"
#include "gui/toolkit/StatusBar.h"
#include "gui/toolkit/ToolkitFonts.h"
#include "gui/toolkit/WindowComponent.h"

namespace
{
// Indexed by icon number, so the order here decides which picture a number shows. The array length
// is numIcons: if that grows without a new name, the last entries are null pointers.
const char* const iconNames[DefaultLookAndFeel::numIcons] = { "Close",  "Copy", "Cut",   "Paste",   "DeleteEntry",
                                                              "Down",   "Up",   "Left",  "Right",   "Add",
                                                              "Remove", "Open", "Trash", "Refresh", "Settings",
                                                              "Load",   "Save" };

// Builds the picture name from its parts: icon 0 at size 1, pressed, gives "IconClose27Down.png".
// Size 2 picks the "43" pictures and any other value the "27" ones. The icon number is not checked
// here, so callers must do it first.
juce::Image iconImage(int icon, int size, bool down)
{
    return getBuiltInImage(juce::String("Icon") + iconNames[icon] + (size == 2 ? "43" : "27") + (down ? "Down" : "")
                           + ".png");
}
} // namespace

DefaultLookAndFeel::DefaultLookAndFeel()
{
    // Pairs of colour id and ARGB value. They are only defaults: a component that sets the same id
    // on itself wins wherever painting asks the component through findColour.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::Slider::rotarySliderFillColourId, 0xff808080 },
        { juce::Slider::rotarySliderOutlineColourId, 0xff000000 },
        { juce::TooltipWindow::textColourId, 0xff000000 },
        { juce::TooltipWindow::outlineColourId, 0xff444444 },
        { juce::ScrollBar::thumbColourId, 0xff6e6e6e },
        { juce::ScrollBar::trackColourId, 0xffcccccc },
        { paletteBackgroundColourId, 0xff000000 },
        { paletteOutlineColourId, 0xffffffff },
        { paletteTextColourId, 0xffffffff },
        { paletteHighlightColourId, 0xffffff00 },
        { WindowComponent::backgroundColourId, 0xffc5c5c5 },
        { WindowComponent::borderColourId, 0xff444444 },
        { WindowComponent::titleBarColourId, 0xff444444 },
        { WindowComponent::titleBarOutlineColourId, 0xffffffff },
        { musickeyboardcolours::keyOutline, 0xff000000 },
        { musickeyboardcolours::whiteKey, 0xffffffff },
        { musickeyboardcolours::blackKey, 0xff000000 },
        { musickeyboardcolours::whiteKeyDown, 0xffb2b2b2 },
        { musickeyboardcolours::blackKeyDown, 0xff7f7f7f },
        { PathComponent::backgroundColourId, 0xffe3e3e3 },
        { PathComponent::textColourId, 0xff000000 },
        { PathComponent::outlineColourId, 0xffffffff },
        { TabbedComponentEx::backgroundColourId, 0xffc5c5c5 },
        { TabbedComponentEx::frontTabTextColourId, 0xff000000 },
        { TabbedComponentEx::outlineColourId, 0xff5b5b5b },
        { ColumnBrowser::backgroundColourId, 0xffc5c5c5 },
        { ColumnBrowser::columnColourId, 0xffe3e3e3 },
        { ColumnBrowser::columnOutlineColourId, 0xffffffff },
        { ColumnBrowser::selectedItemColourId, 0xffadadad },
        { StatusBar::backgroundColourId, 0xff444444 },
        { StatusBar::textColourId, 0xffffffff },
    };
    for (const auto& c : colours)
        setColour(c.first, juce::Colour(c.second));

    // The up arrow is laid out around the centre (6.5, 6.5) of a 13 by 13 square, with its tip at
    // (6.5, 1.6). It has to be finished before the other three are made, because they are turned
    // copies of it.
    upArrow.startNewSubPath(4.0f, 11.0f);
    for (const auto& p : { juce::Point<float>(4.0f, 8.0f),
                           { 1.75f, 8.0f },
                           { 6.5f, 1.6f },
                           { 11.25f, 8.0f },
                           { 9.0f, 8.0f },
                           { 9.0f, 11.0f } })
        upArrow.lineTo(p);
    upArrow.closeSubPath();
    // Turns a copy about the square's centre, so each arrow stays inside the same square. A
    // positive angle turns clockwise on screen: a quarter turn takes the tip from (6.5, 1.6) to
    // (11.4, 6.5), pointing right.
    const auto turned = [this](float angle) {
        auto p = upArrow;
        p.applyTransform(juce::AffineTransform::rotation(angle, 6.5f, 6.5f));
        return p;
    };
    rightArrow = turned(juce::MathConstants<float>::halfPi);
    downArrow = turned(juce::MathConstants<float>::pi);
    leftArrow = turned(juce::MathConstants<float>::pi * 1.5f);

    plainFont = toolkitfonts::plain(bodyFontHeight);
    boldFont = toolkitfonts::bold(bodyFontHeight);
}

DefaultLookAndFeel::~DefaultLookAndFeel() = default;

//==============================================================================
juce::Image DefaultLookAndFeel::getCheckBoxImage()
{
    return getBuiltInImage("CheckBox.png");
}
juce::Image DefaultLookAndFeel::getCheckBoxTickedImage()
{
    return getBuiltInImage("CheckBoxTicked.png");
}
juce::Font DefaultLookAndFeel::getCheckBoxFont()
{
    return plainFont;
}
int DefaultLookAndFeel::getCheckBoxTextGap()
{
    return 5;
}
juce::Image DefaultLookAndFeel::getRadioButtonImage()
{
    return getBuiltInImage("RadioButton.png");
}
juce::Image DefaultLookAndFeel::getRadioButtonSelectedImage()
{
    return getBuiltInImage("RadioButtonSelected.png");
}
juce::Font DefaultLookAndFeel::getRadioButtonsTitleFont()
{
    return boldFont;
}
juce::Font DefaultLookAndFeel::getRadioButtonsFont()
{
    return plainFont;
}
int DefaultLookAndFeel::getRadioButtonsTitleIndent()
{
    return 13;
}
int DefaultLookAndFeel::getRadioButtonsTitlePadding()
{
    return 4;
}
int DefaultLookAndFeel::getRadioButtonsHorizontalMargin()
{
    return 6;
}
int DefaultLookAndFeel::getRadioButtonsVerticalMargin()
{
    return 2;
}
int DefaultLookAndFeel::getRadioButtonsRowHeight()
{
    return 20;
}
float DefaultLookAndFeel::getRadioButtonsCornerSize()
{
    return 4.0f;
}
int DefaultLookAndFeel::getRadioButtonsLabelGap()
{
    return 6;
}
juce::Font DefaultLookAndFeel::getPanelTitleFont()
{
    return boldFont;
}
int DefaultLookAndFeel::getPanelTitleIndent()
{
    return 13;
}
int DefaultLookAndFeel::getPanelTitlePadding()
{
    return 4;
}
juce::BorderSize<int> DefaultLookAndFeel::getPanelContentBorder()
{
    // The order is top, left, bottom, right, so the larger 18 is the space above the content.
    return { 18, 8, 8, 8 };
}
juce::Font DefaultLookAndFeel::getTabButtonFont()
{
    return boldFont;
}
int DefaultLookAndFeel::getTabBarDepth()
{
    return 23;
}
int DefaultLookAndFeel::getTabBarIndent()
{
    return 8;
}
juce::Font DefaultLookAndFeel::getStatusBarFont()
{
    return plainFont;
}
int DefaultLookAndFeel::getStatusBarHeight()
{
    return statusBarHeight;
}
int DefaultLookAndFeel::getDefaultIconSize()
{
    // Any size other than 2 loads the "27" pictures, so this default gives the smaller set.
    return 1;
}
int DefaultLookAndFeel::getDefaultTextButtonStyle()
{
    return 1;
}

// Returns null for an icon number outside the table, so callers must check the result. Otherwise
// the button is newly allocated and belongs to the caller.
juce::ImageButton* DefaultLookAndFeel::createIconButton(const juce::String& name, int icon, int size)
{
    if (icon < 0 || icon >= numIcons)
        return nullptr;
    return createImageButton(name, iconImage(icon, size, false), iconImage(icon, size, true));
}

juce::ImageButton* DefaultLookAndFeel::createIconButton(const juce::String& name, int icon)
{
    return createIconButton(name, icon, getDefaultIconSize());
}

// Swaps the pictures of an existing button, which also resizes it to the new normal picture. A
// null button or an unknown icon number changes nothing, so the old pictures stay.
void DefaultLookAndFeel::setIconButtonImages(juce::ImageButton* button, int icon, int size)
{
    if (button == nullptr || icon < 0 || icon >= numIcons)
        return;
    setImageButtonImages(button, iconImage(icon, size, false), iconImage(icon, size, true));
}

// The order of the result is fixed: the left, middle and right slices for up, the same three for
// down, then the overlay. Callers pick them by position. Style 2 loads names such as
// "TextButton2UpLeft.png"; any other style uses the plain prefix.
std::array<juce::Image, 7> DefaultLookAndFeel::getTextButtonImages(int style)
{
    const juce::String prefix = style == 2 ? "TextButton2" : "TextButton";
    std::array<juce::Image, 7> images;
    const char* const slices[] = { "UpLeft", "UpMiddle", "UpRight", "DownLeft", "DownMiddle", "DownRight", "Overlay" };
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = getBuiltInImage(prefix + slices[i] + ".png");
    return images;
}

// Fractions are cut off before the margin is added: a text 50.7 wide gives 62. The margin makes up
// for the lost part of a pixel. The font must be the one drawTooltip uses, or the text will not
// fit its box.
juce::Point<int> DefaultLookAndFeel::getTooltipSize(const juce::String& text) const
{
    return { static_cast<int>(plainFont.getStringWidthFloat(text)) + 12, static_cast<int>(plainFont.getHeight()) + 7 };
}

// Directions run clockwise from 0 for up, as the library numbers its scroll bar buttons. Unknown
// values fall back to the up arrow, so callers that want nothing drawn must test the range
// themselves.
const juce::Path& DefaultLookAndFeel::getArrow(int direction) const
{
    switch (direction)
    {
        case 1: return rightArrow;
        case 2: return downArrow;
        case 3: return leftArrow;
        default: return upArrow;
    }
}

//==============================================================================
void DefaultLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int, int, int direction, bool,
                                             bool isMouseOver, bool)
{
    if (direction < 0 || direction > 3)
        return;
    // The disabled state is tested first, so a disabled bar shows no mouse-over colour.
    const auto thumb = bar.findColour(juce::ScrollBar::thumbColourId);
    if (!bar.isEnabled())
        g.setColour(thumb.withAlpha(0.5f));
    else
        g.setColour(isMouseOver ? juce::Colours::black : thumb);
    // The path is drawn at the coordinates it was built with. The button's width and height are
    // ignored, so the arrow does not scale with the bar's thickness.
    g.fillPath(getArrow(direction));
}

void DefaultLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                       bool, int thumbStart, int thumbSize, bool isMouseOver, bool)
{
    const auto background = bar.findColour(juce::ScrollBar::backgroundColourId);
    if (!background.isTransparent())
        g.fillAll(background);

    // withAlpha replaces the colour's own alpha instead of multiplying it, so an enabled track is
    // opaque whatever alpha its colour was given. The track covers the whole bar, including the
    // part under the arrow buttons.
    const bool enabled = bar.isEnabled();
    g.setColour(bar.findColour(juce::ScrollBar::trackColourId).withAlpha(enabled ? 1.0f : 0.5f));
    fillRoundedRect(g, bar.getLocalBounds(), 4.0f);

    const auto thumb = bar.findColour(juce::ScrollBar::thumbColourId);
    if (!enabled)
        g.setColour(thumb.withAlpha(0.5f));
    else
        g.setColour(isMouseOver ? juce::Colours::black : thumb);
    // The thumb is inset by 2 pixels on each side across the bar, so a bar 13 wide has a thumb 9
    // wide. Along the bar the library's start and size are used unchanged.
    if (bar.isVertical())
        fillRoundedRect(g, { x + 2, thumbStart, width - 4, thumbSize }, 4.0f);
    else
        fillRoundedRect(g, { thumbStart, y + 2, thumbSize, height - 4 }, 4.0f);
}

// Draws a triangle in place of a plus or minus box: pointing right when closed, down when open. In
// a 16 by 16 area at the origin the closed one has corners (4, 3), (4, 13) and (14, 8), the open
// one (3, 4), (15, 4) and (9, 12).
void DefaultLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                  bool isOpen, bool)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    juce::Path p;
    if (!isOpen)
        p.addTriangle(x + 4.0f, y + 3.0f, x + 4.0f, y + h - 3.0f, x + w - 2.0f, y + h / 2.0f);
    else
        p.addTriangle(x + 3.0f, y + 4.0f, x + w - 1.0f, y + 4.0f, x + w / 2.0f + 1.0f, y + h - 4.0f);
    g.setColour(juce::Colour(0xff808080));
    g.fillPath(p);
}

void DefaultLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.drawRect(0, 0, width, height, 1);
}

void DefaultLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // Keeps the rightmost 20 pixels free of text for the box's arrow.
    label.setBounds(0, 0, box.getWidth() - 20, box.getHeight());
}

juce::Rectangle<int> DefaultLookAndFeel::getTooltipBounds(const juce::String& text, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // The tip opens towards the middle of the parent area, away from the nearer edges. With an
    // area from 0 to 1000, a pointer at x 800 and a tip 100 wide, the left edge is 800 - 112 =
    // 688, which leaves a gap of 12 before the pointer. In the left half the tip starts 24 to the
    // right of the pointer. The final constraint moves a tip that still sticks out back inside.
    const auto size = getTooltipSize(text);
    const int w = size.x, h = size.y;
    return juce::Rectangle<int>(screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin(parentArea);
}

void DefaultLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> area(0, 0, width, height);
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    // The fill is one pixel smaller on each side, with a slightly smaller radius, so that it does
    // not show outside the outline's rounded corners. The outline is drawn afterwards and covers
    // the fill's edge.
    fillRoundedRect(g, area.reduced(1), 3.5f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    drawRoundedRect(g, area, 4.0f, 1.2f);
    g.setFont(plainFont);
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    g.drawText(text, area, juce::Justification::centred, false);
}

void DefaultLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isDragging)
{
    juce::Path p;
    // The triangle fills the lower right half of the corner: at 16 by 16 its points are (4, 13),
    // (13, 4) and (13, 13).
    p.startNewSubPath(4.0f, static_cast<float>(h - 3));
    p.lineTo(static_cast<float>(w - 3), 4.0f);
    p.lineTo(static_cast<float>(w - 3), static_cast<float>(h - 3));
    p.closeSubPath();
    const bool active = isMouseOver || isDragging;
    g.setColour(active ? juce::Colours::black : juce::Colour(0xff808080));
    // The stroke is centred on the path, and the fill that follows covers its inner half, so about
    // half a pixel of outline remains.
    g.strokePath(p, juce::PathStrokeType(1.0f));
    g.setColour(active ? juce::Colour(0xffccff52) : juce::Colour(0xff808080));
    g.fillPath(p);
}

void DefaultLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                    int titleSpaceX, int, const juce::Image*, bool)
{
    g.fillAll(juce::Colour(0xffcbcbcb));
    // The text height follows the bar: a bar 20 high gets a font 13 high.
    g.setFont(juce::Font(static_cast<float>(h) * 0.65f, juce::Font::plain));
    g.setColour(juce::Colours::black);
    g.drawText(window.getName(), titleSpaceX, 0, w - titleSpaceX, h, juce::Justification::centredLeft, true);
}

void DefaultLookAndFeel::positionDocumentWindowButtons(juce::DocumentWindow&, int, int, int titleBarW, int titleBarH,
                                                       juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    // Only the close button is placed; the other two keep the bounds they have. The button's
    // current size is kept, so it must be set before this runs. In a bar of 300 by 24, a 16 by 16
    // button lands at x 283, y 7.
    if (closeButton != nullptr)
        closeButton->setBounds(titleBarW - closeButton->getWidth() - 1, (titleBarH - closeButton->getHeight()) / 2 + 3,
                               closeButton->getWidth(), closeButton->getHeight());
}

int DefaultLookAndFeel::getTabButtonBestWidth(juce::TabBarButton& button, int)
{
    // The 30 extra pixels are room for the insets drawTabButtonText takes off the width. Both use
    // getTabButtonFont, so a change of font there keeps them in step.
    return static_cast<int>(getTabButtonFont().getStringWidthFloat(button.getButtonText().trim())) + 30;
}

void DefaultLookAndFeel::createTabButtonShape(juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    // The shape starts after the overlap with the neighbouring tab. The half pixel offsets put a
    // line one pixel wide exactly on a pixel row or column.
    const auto o = static_cast<float>(getTabButtonOverlap(button.getHeight()));
    juce::Path p;
    p.startNewSubPath(o + 0.5f, 0.5f);
    p.lineTo(w + 0.5f, 0.5f);
    // The shape ends 4.5 below the button's height. With a corner radius of 4 the lower corners
    // start to bend only below the button, so the tab meets the area under it with straight sides.
    p.lineTo(w + 0.5f, h + 4.5f);
    p.lineTo(o + 0.5f, h + 4.5f);
    p.closeSubPath();
    path = p.createPathWithRoundedCorners(4.0f);
}

void DefaultLookAndFeel::fillTabButtonShape(juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool,
                                            bool)
{
    const auto colour = button.getTabBackgroundColour();
    // Tabs behind the front one are filled at 0.66 alpha, so what lies behind shows through and
    // sets them back.
    g.setColour(button.isFrontTab() ? colour : colour.withAlpha(0.66f));
    g.fillPath(path);
    g.setColour(button.findColour(TabbedComponentEx::outlineColourId).withAlpha(button.isEnabled() ? 1.0f : 0.5f));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

void DefaultLookAndFeel::drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const int o = getTabButtonOverlap(button.getHeight());
    // With an overlap of 8 and a button 100 wide the text area runs from 12 to 96, moved right
    // because the visible shape starts after the overlap.
    const juce::Rectangle<int> area(o + o / 2, 0, button.getWidth() - 2 * o, button.getHeight());
    g.setFont(getTabButtonFont());
    g.setColour(button.findColour(button.isFrontTab() ? TabbedComponentEx::frontTabTextColourId
                                                      : TabbedComponentEx::outlineColourId));
    // Must follow setColour, which would otherwise replace the reduced opacity.
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawText(button.getButtonText(), area, juce::Justification::centred, false);
}

void DefaultLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                       bool isMouseDown)
{
    // One path serves both fill and outline, so they match. The text comes last because the fill
    // would cover it.
    juce::Path shape;
    createTabButtonShape(button, shape, isMouseOver, isMouseDown);
    fillTabButtonShape(button, g, shape, isMouseOver, isMouseDown);
    drawTabButtonText(button, g, isMouseOver, isMouseDown);
}

void DefaultLookAndFeel::drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    g.setColour(bar.findColour(TabbedComponentEx::outlineColourId));
    // Only the top row of this rectangle, at h - 1, lies inside the bar's height; the rest falls
    // below it. What shows is a line along the bottom edge, drawn in the tabs' outline colour.
    fillRoundedRect(g, { 0, h - 1, w, h + 2 }, 4.0f);
}

void DefaultLookAndFeel::drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                         int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                         juce::ImageButton& button)
{
    // The library dims disabled image buttons to 0.3; ours show at 0.42.
    if (!button.isEnabled())
        imageOpacity *= 1.4f;
    LookAndFeel_V2::drawImageButton(g, image, imageX, imageY, imageW, imageH, overlayColour, imageOpacity, button);
}

//==============================================================================
void drawRoundedRect(juce::Graphics& g, const juce::Rectangle<int>& r, float cornerSize, float lineThickness)
{
    // A stroke is centred on its path, so the path moves in by half the thickness to keep the
    // whole line inside r. For a width of 100 and a thickness of 1.2 the path runs from 0.6 to
    // 99.4 and the line from 0 to 100. The rectangle must be larger than the thickness both ways.
    const auto t = lineThickness;
    g.drawRoundedRectangle(static_cast<float>(r.getX()) + t / 2.0f, static_cast<float>(r.getY()) + t / 2.0f,
                           static_cast<float>(r.getWidth()) - t, static_cast<float>(r.getHeight()) - t, cornerSize, t);
}

void fillRoundedRect(juce::Graphics& g, const juce::Rectangle<int>& r, float cornerSize)
{
    // Skips building the rounded path when nothing of it could show.
    if (g.isClipEmpty())
        return;
    g.fillRoundedRectangle(r.toFloat(), cornerSize);
}

// The caller owns the returned button. Its size already matches the normal picture when that
// picture is valid.
juce::ImageButton* createImageButton(const juce::String& name, const juce::Image& normal, const juce::Image& down)
{
    auto* button = new juce::ImageButton(name);
    setImageButtonImages(button, normal, down);
    return button;
}

void setImageButtonImages(juce::ImageButton* button, const juce::Image& normal, const juce::Image& down)
{
    if (button == nullptr)
        return;
    // No separate mouse-over picture is given, so the library shows the normal one there. The
    // transparent overlays add no tint, and the hit threshold of 0 makes the whole rectangle
    // clickable, including see-through parts of the picture.
    button->setImages(true, false, false, normal, 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                      juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, 0.0f);
    // An invalid image has no size, so the button then keeps its former bounds instead of
    // shrinking to nothing.
    if (normal.isValid())
        button->setSize(normal.getWidth(), normal.getHeight());
    button->repaint();
}
