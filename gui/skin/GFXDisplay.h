#pragma once

#include "gui/skin/GUIController.h"
#include "gui/toolkit/InPlaceEdit.h"

class GFXDisplay;

// Told when the user finished editing a display and its text changed.
class GFXDisplayListener
{
public:
    virtual ~GFXDisplayListener() = default;
    virtual void displayTextChanged(GFXDisplay* display) = 0;
};

// The skin's `Display`: one line of text in a bitmap font strip (a normal
// and an inverted set of glyphs stacked top to bottom), showing its
// parameter's text. A click on an editable, enabled display edits it in
// place, and nothing else does: the display floats on the desktop while it
// has the keyboard focus, the caret is an inverted glyph cell, and when the
// focus leaves the listeners learn of a changed text. It wants the keyboard
// focus only during an edit: the library hands the focus of any click, of a
// closed window or of the host's focus to the first child that wants it, and
// stray keys would then rename the preset.
class GFXDisplay : public GUIController, public juce::Component, public juce::Timer, private InPlaceEdit
{
public:
    static constexpr int caretPeriodMs = 500;

    explicit GFXDisplay(const juce::String& name);
    ~GFXDisplay() override;

    void setEditable(bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }
    void setText(const juce::String& newText);
    juce::String getText() const { return text; }
    const juce::String& getShownText() const noexcept { return shownText; }
    void addListener(GFXDisplayListener* listener);
    void removeListener(GFXDisplayListener* listener);
    using GUIController::addListener;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void loadFont(const juce::String& resourceName);
    void updateFontMetrics();
    void blinkStateChanged() override;

    void enablementChanged() override;
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void timerCallback() override;

    // Starts an edit as a click on an editable, enabled display does.
    void beginEditing();
    // Ends an edit under way as a lost focus would, telling the listeners.
    void endEditing();
    bool isBeingEdited() const;

    int getCaretPosition() const noexcept { return caretPosition; }
    int getFirstVisibleChar() const noexcept { return firstVisibleChar; }
    int getGlyphWidth() const noexcept { return glyphWidth; }
    int getLastAscii() const noexcept { return lastASCII; }
    // Glyph cells across the display; 0 without a glyph width.
    int getNumCells() const noexcept { return glyphWidth > 0 ? getWidth() / glyphWidth : 0; }
    // The strip's cell of the character code in the normal or inverted set.
    juce::Rectangle<int> getGlyphArea(int code, bool inverted) const;

protected:
    void ensureCaretVisible();
    // Focus of the edit: off screen (headless, or with no parent to float
    // from) the edit under way stands in for the focus nothing can hold.
    bool ownsKeyboardFocus(bool orChild) const;

    juce::Image fontImage;
    int glyphWidth = 8;
    int fontHeight = 0;
    int firstASCII = 32;
    int lastASCII = 160;
    int glyphCount = 0;
    bool caretVisible = false;
    int caretPosition = 0;
    int firstVisibleChar = 0;
    std::vector<GFXDisplayListener*> displayListeners;
    juce::String shownText;
    juce::String textAtFocusGain;
    juce::Component::SafePointer<juce::Component> savedParent;
    juce::Rectangle<int> savedBounds;
    int savedIndex = -1;
    bool editable = false;
    juce::String text;

private:
    class ParentWatcher;

    void endInPlaceEdit() override { endEditing(); }

    bool editing = false;
    // Set while the display moves between its parent and the desktop, whose
    // focus changes are no user's.
    bool movingWindow = false;
    std::unique_ptr<ParentWatcher> parentWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXDisplay)
};

// The skin's `DisplayFloat`: a float parameter's value with nine significant
// digits.
class GFXDisplayFloat : public GFXDisplay
{
public:
    explicit GFXDisplayFloat(const juce::String& name) : GFXDisplay(name) {}

    void updateFromParameter(Parameter* parameter) override;
};
