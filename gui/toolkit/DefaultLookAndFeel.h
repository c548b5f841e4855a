#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The editor's one look-and-feel, installed on the editor alone and inherited
// by every window and widget below it: the grey colour table, the fonts and
// metrics of the toolkit's widgets, the drawing of the library's scroll bars,
// tabs, tooltips and title bars, and the built-in widget images. The toolkit's
// widgets take their fonts, metrics and images from it only when their
// look-and-feel is one of these; under any other they keep what they have.
// The music keyboard's colour ids: the keyboard lives above the toolkit, the
// look-and-feel that gives their defaults below it.
namespace musickeyboardcolours
{
enum Id
{
    keyOutline = 0x0F002100,
    whiteKey = 0x0F002101,
    blackKey = 0x0F002102,
    whiteKeyDown = 0x0F002103,
    blackKeyDown = 0x0F002104
};
} // namespace musickeyboardcolours

class DefaultLookAndFeel : public juce::LookAndFeel_V2, public juce::DeletedAtShutdown
{
public:
    // A small palette for windows that colour themselves (the about box).
    enum ColourIds
    {
        paletteBackgroundColourId = 0,
        paletteOutlineColourId = 1,
        paletteTextColourId = 2,
        paletteHighlightColourId = 3
    };

    // The built-in icon buttons' glyphs; the numbers are what callers pass.
    enum Icon
    {
        iconClose = 0,
        iconCopy,
        iconCut,
        iconPaste,
        iconDeleteEntry,
        iconDown,
        iconUp,
        iconLeft,
        iconRight,
        iconAdd,
        iconRemove,
        iconOpen,
        iconTrash,
        iconRefresh,
        iconSettings,
        iconLoad,
        iconSave,
        numIcons
    };

    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    juce::Font getDefaultFont() const { return plainFont; }
    juce::Font getDefaultBoldFont() const { return boldFont; }

    virtual juce::Image getCheckBoxImage();
    virtual juce::Image getCheckBoxTickedImage();
    virtual juce::Font getCheckBoxFont();
    virtual int getCheckBoxTextGap();
    virtual juce::Image getRadioButtonImage();
    virtual juce::Image getRadioButtonSelectedImage();
    virtual juce::Font getRadioButtonsTitleFont();
    virtual juce::Font getRadioButtonsFont();
    virtual int getRadioButtonsTitleIndent();
    virtual int getRadioButtonsTitlePadding();
    virtual int getRadioButtonsHorizontalMargin();
    virtual int getRadioButtonsVerticalMargin();
    virtual int getRadioButtonsRowHeight();
    virtual float getRadioButtonsCornerSize();
    virtual int getRadioButtonsLabelGap();
    virtual juce::Font getPanelTitleFont();
    virtual int getPanelTitleIndent();
    virtual int getPanelTitlePadding();
    virtual juce::BorderSize<int> getPanelContentBorder();
    virtual juce::Font getTabButtonFont();
    using juce::LookAndFeel_V2::getTabButtonFont;
    virtual int getTabBarDepth();
    virtual int getTabBarIndent();
    virtual juce::Font getStatusBarFont();
    virtual int getStatusBarHeight();
    virtual int getDefaultIconSize();
    virtual int getDefaultTextButtonStyle();
    // Null for an icon outside the table; the caller owns the button.
    virtual juce::ImageButton* createIconButton(const juce::String& name, int icon, int size);
    virtual juce::ImageButton* createIconButton(const juce::String& name, int icon);
    // An icon outside the table leaves the button as it was.
    virtual void setIconButtonImages(juce::ImageButton* button, int icon, int size);
    // The seven slices of a text button style, in the order up left, up
    // middle, up right, down left, down middle, down right, overlay; every
    // style but 2 gives the 28-pixel set. The text button itself is a skin
    // control and sets them on itself.
    virtual std::array<juce::Image, 7> getTextButtonImages(int style);

    // What the tooltip window is sized to for a text.
    juce::Point<int> getTooltipSize(const juce::String& text) const;
    const juce::Path& getArrow(int direction) const;

    // juce::LookAndFeel
    void drawProgressBar(juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String&) override {}
    void drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                             bool isVertical, bool isMouseOver, bool isDown) override;
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool isVertical,
                       int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 13; }
    int getScrollbarButtonSize(juce::ScrollBar&) override { return 13; }
    void drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour background,
                                  bool isOpen, bool isMouseOver) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor&) override;
    void drawFileBrowserRow(juce::Graphics&, int, int, const juce::File&, const juce::String&, juce::Image*,
                            const juce::String&, const juce::String&, bool, bool, int,
                            juce::DirectoryContentsDisplayComponent&) override
    {
    }
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isDragging) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                    int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    void positionDocumentWindowButtons(juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                       int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                       juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;
    int getTabButtonSpaceAroundImage() override { return 1; }
    int getTabButtonOverlap(int) override { return 4; }
    int getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth) override;
    void drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h) override;
    void createTabButtonShape(juce::TabBarButton& button, juce::Path& path, bool isMouseOver,
                              bool isMouseDown) override;
    void fillTabButtonShape(juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool isMouseOver,
                            bool isMouseDown) override;
    void drawImageButton(juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                         const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& button) override;
    void drawLevelMeter(juce::Graphics&, int, int, float) override {}

    static constexpr float bodyFontHeight = 13.0f;
    static constexpr float windowTitleFontHeight = 15.0f;
    static constexpr int statusBarHeight = 16;

private:
    juce::Path upArrow, downArrow, leftArrow, rightArrow;
    juce::Font plainFont, boldFont;

    JUCE_DECLARE_NON_COPYABLE(DefaultLookAndFeel)
};

// Strokes a rounded rectangle whose outer edge meets r's edges, in the current colour.
void drawRoundedRect(juce::Graphics& g, const juce::Rectangle<int>& r, float cornerSize, float lineThickness);
// Fills the rounded rectangle at r in the current colour.
void fillRoundedRect(juce::Graphics& g, const juce::Rectangle<int>& r, float cornerSize);

// A library image button with these images, sized to the normal one; the
// caller owns it.
juce::ImageButton* createImageButton(const juce::String& name, const juce::Image& normal, const juce::Image& down);
// Unscaled images, no hover image, the down image while down or on.
void setImageButtonImages(juce::ImageButton* button, const juce::Image& normal, const juce::Image& down);
