#include "gui/toolkit/ModalTextEditor.h"

#include "gui/toolkit/ToolkitFonts.h"

#include <algorithm>

namespace
{
// Without a display nothing can float on the desktop or hold the keyboard
// focus: the edit then stays in the parent.
bool hasDesktop()
{
    return !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

constexpr juce::uint32 editorHighlightArgb = 0xffd3d3d3;
constexpr juce::uint32 editorOutlineArgb = 0xff000000;
constexpr juce::uint32 editorFocusedOutlineArgb = 0xbfff4500;
} // namespace

//==============================================================================
// Watches the component an edit came from and its ancestors while the editor
// floats: hidden or deleted, they would leave it alone on the desktop, so the
// edit ends as on a focus loss. (The library's movement watcher reacts to
// showing on screen only.)
class ModalTextEditor::HomeWatcher : public juce::ComponentListener
{
public:
    HomeWatcher(ModalTextEditor& editor, juce::Component& home) : editor(editor)
    {
        for (auto* c = &home; c != nullptr; c = c->getParentComponent())
        {
            watched.emplace_back(c);
            c->addComponentListener(this);
        }
    }

    ~HomeWatcher() override
    {
        for (auto& c : watched)
            if (c != nullptr)
                c->removeComponentListener(this);
    }

    // Each call ends the edit last: ending it deletes this watcher.
    void componentVisibilityChanged(juce::Component& c) override
    {
        if (!c.isVisible())
            editor.focusLost(juce::Component::focusChangedDirectly);
    }

    void componentBeingDeleted(juce::Component& c) override
    {
        c.removeComponentListener(this);
        for (auto& w : watched)
            if (w == &c)
                w = nullptr;
        editor.focusLost(juce::Component::focusChangedDirectly);
    }

private:
    ModalTextEditor& editor;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
};

ModalTextEditor::ModalTextEditor(const juce::String& name) : juce::TextEditor(name, 0)
{
    setMultiLine(false);
    setPopupMenuEnabled(false);
    setSelectAllWhenFocused(true);
    setWantsKeyboardFocus(true);
    juce::TextEditor::addListener(this);
}

ModalTextEditor::~ModalTextEditor()
{
    inPlaceEditEnded();
    homeWatcher.reset();
    juce::TextEditor::removeListener(this);
}

void ModalTextEditor::addListener(ModalListener* listener)
{
    modalListeners.add(listener);
}

void ModalTextEditor::removeListener(ModalListener* listener)
{
    modalListeners.remove(listener);
}

void ModalTextEditor::focusGained(FocusChangeType)
{
    if (moving)
        return;
    if (!isOnDesktop())
    {
        keptText = getText();
        homeBounds = getBounds();
        homeParent = getParentComponent();
        if (hasDesktop() && homeParent != nullptr)
        {
            {
                // The library keeps the screen position when a child goes
                // onto the desktop.
                const juce::ScopedValueSetter<bool> move(moving, true);
                addToDesktop(juce::ComponentPeer::windowIsTemporary);
            }
            if (isOnDesktop())
            {
                homeWatcher = std::make_unique<HomeWatcher>(*this, *homeParent);
                inPlaceEditStarted();
            }
        }
        // Only what is on screen can hold the focus.
        if (isShowing() || isOnDesktop())
            grabKeyboardFocus();
    }
    // Shows the caret at the selection's end without changing the selection.
    setHighlightedRegion(getHighlightedRegion());
    repaint();
}

void ModalTextEditor::focusLost(FocusChangeType)
{
    if (moving)
        return;
    const bool wasOnDesktop = isOnDesktop();
    if (wasOnDesktop)
    {
        inPlaceEditEnded();
        homeWatcher.reset();
        {
            const juce::ScopedValueSetter<bool> move(moving, true);
            if (auto* home = homeParent.getComponent())
            {
                home->addChildComponent(this);
                setBounds(homeBounds);
            }
            else
            {
                // Its home is gone: at least it floats no more.
                removeFromDesktop();
            }
        }
        setHighlightedRegion({ 0, 0 });
    }
    const auto current = getText();
    if (current != keptText)
    {
        // Kept first, so that a listener ending the edit again commits nothing twice.
        keptText = current;
        modalListeners.call([this](ModalListener& l) { l.modalTextCommitted(this); });
    }
    if (wasOnDesktop)
        modalListeners.call([this](ModalListener& l) { l.modalEditorClosed(this); });
    repaint();
}

void ModalTextEditor::textEditorTextChanged(juce::TextEditor&)
{
    modalListeners.call([this](ModalListener& l) { l.modalTextChanged(this); });
}

void ModalTextEditor::textEditorReturnKeyPressed(juce::TextEditor&)
{
    focusLost(focusChangedDirectly);
}

void ModalTextEditor::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    setText(keptText, false);
    focusLost(focusChangedDirectly);
    modalListeners.call([this](ModalListener& l) { l.modalEditCancelled(this); });
}

//==============================================================================
LabelWithModalTextEditor::LabelWithModalTextEditor() : font(toolkitfonts::plain(13.0f)) {}

LabelWithModalTextEditor::~LabelWithModalTextEditor()
{
    editor.reset();
}

void LabelWithModalTextEditor::addListener(ModalTextEditor::ModalListener* listener)
{
    if (editor != nullptr)
        editor->addListener(listener);
    else if (listener != nullptr
             && std::find(pendingListeners.begin(), pendingListeners.end(), listener) == pendingListeners.end())
        pendingListeners.push_back(listener);
}

void LabelWithModalTextEditor::setText(const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    if (editor != nullptr)
        editor->setText(text, false);
    repaint();
}

void LabelWithModalTextEditor::setFont(const juce::Font& newFont)
{
    if (newFont == font)
        return;
    font = newFont;
    if (editor != nullptr)
        editor->applyFontToAllText(font, true);
    repaint();
}

void LabelWithModalTextEditor::showEditor()
{
    if (editor == nullptr)
    {
        editor = std::make_unique<ModalTextEditor>(getName());
        editor->addListener(this);
        for (auto* l : pendingListeners)
            editor->addListener(l);
        pendingListeners.clear();
    }
    if (editor->isOnDesktop())
        return; // already being edited
    addChildComponent(*editor);
    editor->setBounds(getLocalBounds());
    editor->setColour(juce::TextEditor::highlightColourId, juce::Colour(editorHighlightArgb));
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colour(editorOutlineArgb));
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(editorFocusedOutlineArgb));
    // Its own colours: floating on the desktop it has no parent to inherit
    // ours from, and the library's defaults (white text) vanish on the light
    // grey of the selection.
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    editor->setColour(juce::CaretComponent::caretColourId, juce::Colours::black);
    editor->setFont(font);
    editor->applyFontToAllText(font, true);
    editor->setText(text, false);
    editor->applyColourToAllText(juce::Colours::black, true);
    editor->selectAll();
    editor->setVisible(true);
    editor->toFront(false);
    // Only what is on screen can take the focus (not so without a display).
    if (editor->isShowing())
        editor->grabKeyboardFocus();
}

void LabelWithModalTextEditor::mouseDoubleClick(const juce::MouseEvent&)
{
    showEditor();
}

void LabelWithModalTextEditor::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(font);
    g.drawText(text, getLocalBounds(), juce::Justification::centredLeft, false);
}

void LabelWithModalTextEditor::resized()
{
    if (editor != nullptr && !editor->isOnDesktop())
        editor->setBounds(getLocalBounds());
}

void LabelWithModalTextEditor::modalTextChanged(ModalTextEditor* e)
{
    setText(e->getText());
}

void LabelWithModalTextEditor::modalEditCancelled(ModalTextEditor* e)
{
    setText(e->getText());
}

void LabelWithModalTextEditor::modalEditorClosed(ModalTextEditor*)
{
    if (editor != nullptr)
        editor->setVisible(false);
}
