#include "gui/skin/GFXDisplay.h"

#include "framework/ListenerWalk.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/SkinResources.h"

#include <algorithm>

namespace
{
// Without a display nothing can float on the desktop or hold the keyboard
// focus: the edit then stays in the parent.
bool hasDesktop()
{
    return !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

} // namespace

// Watches the parent that an edit came from, and its ancestors: an edit
// left open when the editor is hidden would float on the desktop alone.
// (The library's movement watcher reacts to showing on screen only, which a
// component without a window never does.)
class GFXDisplay::ParentWatcher : public juce::ComponentListener
{
public:
    ParentWatcher(GFXDisplay& display, juce::Component& parent) : display(display)
    {
        for (auto* c = &parent; c != nullptr; c = c->getParentComponent())
        {
            watched.emplace_back(c);
            c->addComponentListener(this);
        }
    }

    ~ParentWatcher() override
    {
        for (auto& c : watched)
            if (c != nullptr)
                c->removeComponentListener(this);
    }

    // Each call ends the edit last: ending it deletes this watcher.
    void componentVisibilityChanged(juce::Component& c) override
    {
        if (!c.isVisible())
            display.endEditing();
    }

    void componentBeingDeleted(juce::Component&) override
    {
        // No way back into a parent that is going.
        display.savedParent = nullptr;
        display.endEditing();
    }

private:
    GFXDisplay& display;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
};

GFXDisplay::GFXDisplay(const juce::String& name) : juce::Component(name)
{
    setOpaque(true);
    setWantsKeyboardFocus(false);
    setEditable(true);
}

GFXDisplay::~GFXDisplay()
{
    inPlaceEditEnded();
    stopTimer();
    parentWatcher.reset();
}

void GFXDisplay::setEditable(bool shouldBeEditable)
{
    if (shouldBeEditable == editable)
        return;
    editable = shouldBeEditable;
    if (!editable)
        endEditing();
}

void GFXDisplay::setText(const juce::String& newText)
{
    text = newText;
    shownText = text;
    repaint();
}

void GFXDisplay::addListener(GFXDisplayListener* listener)
{
    if (listener != nullptr)
        displayListeners.push_back(listener);
}

void GFXDisplay::removeListener(GFXDisplayListener* listener)
{
    displayListeners.erase(std::remove(displayListeners.begin(), displayListeners.end(), listener),
                           displayListeners.end());
}

void GFXDisplay::updateFromParameter(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    const auto newText = parameter->getText();
    if (editing)
    {
        // The name the edit started from, told again, keeps what is typed.
        if (newText == textAtFocusGain)
            return;
        // Another preset or pattern arrived during the edit: the edit now
        // goes on from its name, with the caret at its end, and Escape or an
        // unchanged end gives that name back, not the one before.
        textAtFocusGain = newText;
        setText(newText);
        caretPosition = text.length();
        firstVisibleChar = 0;
        ensureCaretVisible();
        return;
    }
    setText(newText);
}

void GFXDisplay::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                             BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    setText(xml::getAttribute(element, "name"));

    auto readColour = [&element](juce::StringRef attribute) {
        return juce::Colour(static_cast<juce::uint32>(xml::getAttribute(element, attribute, "0").getHexValue64()));
    };
    setColour(juce::CaretComponent::caretColourId, readColour("caretColour"));
    setColour(juce::TextEditor::backgroundColourId, readColour("backgroundColour"));
    setEnabled(xml::getAttribute(element, "readonly", "no") != "yes");

    for (auto* child : element.getChildIterator())
    {
        if (xml::tagIs(*child, "gfx"))
        {
            loadFont(xml::getAttribute(*child, "resource"));
            fontHeight = juce::jmax(0, xml::getIntAttribute(*child, "fontHeight", 0));
            const auto first = xml::getAttribute(*child, "firstASCII", " ");
            firstASCII = first.isEmpty() ? 0 : static_cast<int>(first[0]);
        }
        else if (xml::tagIs(*child, "pos"))
        {
            setTopLeftPosition(BaseGFXController::readCoordinate(*child, "left"),
                               BaseGFXController::readCoordinate(*child, "top"));
        }
        else if (xml::tagIs(*child, "size"))
        {
            setSize(BaseGFXController::readExtent(*child, "width"), BaseGFXController::readExtent(*child, "height"));
        }
    }
    updateFontMetrics();
}

void GFXDisplay::loadFont(const juce::String& resourceName)
{
    juce::Image image;
    if (!skinresources::loadImage(resourceName, image) || !image.isValid() || image == fontImage)
        return;
    fontImage = image;
    updateFontMetrics();
}

void GFXDisplay::updateFontMetrics()
{
    if (fontImage.isValid())
    {
        glyphWidth = fontImage.getWidth();
        lastASCII = fontHeight < 1 ? firstASCII : firstASCII + fontImage.getHeight() / (2 * fontHeight) - 1;
        glyphCount = lastASCII - firstASCII + 1;
    }
    repaint();
}

juce::Rectangle<int> GFXDisplay::getGlyphArea(int code, bool inverted) const
{
    const int set = inverted ? 1 : 0;
    return { 0, (set * glyphCount + code - firstASCII) * fontHeight, glyphWidth, fontHeight };
}

void GFXDisplay::blinkStateChanged()
{
    shownText = isBlankPhase() ? juce::String() : text;
    repaint();
}

void GFXDisplay::enablementChanged()
{
    if (!isEnabled())
        endEditing();
    repaint();
}

void GFXDisplay::visibilityChanged()
{
    if (!isVisible())
        endEditing();
}

bool GFXDisplay::isBeingEdited() const
{
    return editing;
}

bool GFXDisplay::ownsKeyboardFocus(bool orChild) const
{
    return hasKeyboardFocus(orChild) || (editing && !isShowing() && !isOnDesktop());
}

void GFXDisplay::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
    if (!fontImage.isValid())
    {
        g.setColour(juce::Colours::black);
        g.drawText(shownText, getLocalBounds(), juce::Justification::centredLeft, true);
        return;
    }
    if (glyphWidth <= 0 || fontHeight <= 0)
        return;

    const int cells = getWidth() / glyphWidth;
    const int x0 = (getWidth() % glyphWidth) / 2;
    const int y = (getHeight() - fontHeight) / 2;
    const int caretCell = ownsKeyboardFocus(false) && caretVisible ? caretPosition : -1;
    for (int k = 0; k < cells; ++k)
    {
        const int i = firstVisibleChar + k;
        int code = i >= 0 && i < shownText.length() ? static_cast<int>(shownText[i]) : ' ';
        // A signed byte on purpose: codes 128 to 255 draw as the first glyph.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        code = static_cast<juce::int8>(code & 0xff);
        code = juce::jlimit(firstASCII, juce::jmax(firstASCII, lastASCII), code);
        const auto glyph = getGlyphArea(code, i == caretCell && editable);
        g.drawImage(fontImage, x0 + k * glyphWidth, y, glyphWidth, fontHeight, glyph.getX(), glyph.getY(),
                    glyph.getWidth(), glyph.getHeight());
    }
}

void GFXDisplay::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu())
        beginEditing();
}

void GFXDisplay::beginEditing()
{
    if (editing || !editable || !isEnabled())
        return;
    // Only one edit at a time: the other display's would stay open headless,
    // where no focus moves.
    InPlaceEdit::endAll();
    editing = true;
    inPlaceEditStarted();
    setWantsKeyboardFocus(true);
    firstVisibleChar = 0;
    caretPosition = text.length();
    ensureCaretVisible();
    startTimer(caretPeriodMs);
    textAtFocusGain = text;
    savedBounds = getBounds();
    savedParent = getParentComponent();
    savedIndex = savedParent != nullptr ? savedParent->getIndexOfChildComponent(this) : -1;
    if (savedParent != nullptr)
        parentWatcher = std::make_unique<ParentWatcher>(*this, *savedParent);
    if (hasDesktop() && savedParent != nullptr)
    {
        const juce::ScopedValueSetter<bool> moving(movingWindow, true);
        addToDesktop(juce::ComponentPeer::windowIsTemporary, nullptr);
    }
    // Only what is on screen can hold the focus.
    if (isShowing() || isOnDesktop())
        grabKeyboardFocus();
    repaint();
}

void GFXDisplay::focusGained(FocusChangeType)
{
    repaint();
}

void GFXDisplay::focusLost(FocusChangeType)
{
    if (movingWindow)
        return;
    // Only an edit renames: a text set from outside is no user's.
    const bool wasEditing = editing;
    if (editing)
    {
        editing = false;
        inPlaceEditEnded();
        setWantsKeyboardFocus(false);
        firstVisibleChar = 0;
        caretPosition = 0;
        ensureCaretVisible();
        parentWatcher.reset();
        stopTimer();
        if (isOnDesktop() && savedParent != nullptr)
        {
            const juce::ScopedValueSetter<bool> moving(movingWindow, true);
            // Back at its place among its siblings: on top it would be drawn
            // above a window opened meanwhile and take its clicks.
            savedParent->addChildComponent(this, juce::jmin(savedIndex, savedParent->getNumChildComponents()));
            setBounds(savedBounds);
        }
        // The focus goes nowhere in particular: handed on, it would reach
        // whatever wants keys next (the other name display once did).
        if (hasKeyboardFocus(true))
            giveAwayKeyboardFocus();
    }
    if (wasEditing && text != textAtFocusGain)
    {
        // Later calls see the text of this edit as the one to compare with.
        textAtFocusGain = text;
        walkLastToFirst(displayListeners, [this](GFXDisplayListener* l) { l->displayTextChanged(this); });
    }
    repaint();
}

void GFXDisplay::endEditing()
{
    if (editing)
        focusLost(focusChangedDirectly);
}

void GFXDisplay::timerCallback()
{
    if (!ownsKeyboardFocus(true))
        return;
    caretVisible = !caretVisible;
    repaint();
}

bool GFXDisplay::keyPressed(const juce::KeyPress& key)
{
    // Keys that reach an idle display are the host's.
    if (!editing)
        return false;
    const int c = caretPosition;
    const int n = text.length();
    if (key == juce::KeyPress(juce::KeyPress::returnKey))
    {
        endEditing();
        return true;
    }
    if (key == juce::KeyPress(juce::KeyPress::escapeKey))
    {
        setText(textAtFocusGain);
        endEditing();
        return true;
    }

    if (key == juce::KeyPress(juce::KeyPress::backspaceKey))
    {
        if (c > 0)
        {
            setText(text.substring(0, c - 1) + text.substring(c, n));
            caretPosition = c - 1;
        }
    }
    else if (key == juce::KeyPress(juce::KeyPress::deleteKey))
    {
        setText(text.substring(0, c) + text.substring(c + 1, n));
    }
    else if (key == juce::KeyPress(juce::KeyPress::homeKey))
        caretPosition = 0;
    else if (key == juce::KeyPress(juce::KeyPress::endKey))
        caretPosition = n;
    else if (key == juce::KeyPress(juce::KeyPress::leftKey))
        caretPosition = c - 1;
    else if (key == juce::KeyPress(juce::KeyPress::rightKey))
        caretPosition = c + 1;
    else if (key.getKeyCode() >= firstASCII && key.getKeyCode() <= lastASCII)
    {
        // Only what the strip can draw: a control character or a letter
        // beyond its codes would be stored but shown as another glyph.
        // A wide character, not a byte.
        // NOLINTNEXTLINE(bugprone-signed-char-misuse)
        const auto character = static_cast<int>(key.getTextCharacter());
        if (character >= 32 && character != 127 && character >= firstASCII && character <= lastASCII)
        {
            setText(text.substring(0, c) + juce::String::charToString(key.getTextCharacter()) + text.substring(c, n));
            caretPosition = c + 1;
        }
    }

    caretPosition = juce::jlimit(0, text.length(), caretPosition);
    ensureCaretVisible();
    startTimer(caretPeriodMs);
    caretVisible = true;
    repaint();
    return true;
}

void GFXDisplay::ensureCaretVisible()
{
    if (glyphWidth <= 0)
        return;
    // A display narrower than one glyph still keeps its one cell.
    const int last = juce::jmax(0, getWidth() / glyphWidth - 1);
    if (caretPosition - firstVisibleChar >= last)
        firstVisibleChar = caretPosition < shownText.length() ? caretPosition - last + 1 : caretPosition - last;
    if (firstVisibleChar >= caretPosition)
        firstVisibleChar = caretPosition > 0 ? caretPosition - 1 : 0;
}

//==============================================================================
void GFXDisplayFloat::updateFromParameter(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    auto t = juce::String::formatted("%.9g", static_cast<double>(parameter->getValue()));
    const int cells = getNumCells();
    if (cells > 0 && t.length() >= cells && t[cells - 1] == '.')
        t = " " + t;
    text = t;
    shownText = t;
    repaint();
}
