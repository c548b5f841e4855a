#pragma once

#include "gui/toolkit/InPlaceEdit.h"
#include "gui/toolkit/ListenerVector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// In-place text editing. A ModalTextEditor is a single-line text editor that,
// while it has the keyboard focus, floats on the desktop as a temporary window
// of its own at the same place on the screen, so that it takes the keys and
// is not clipped by the containers around it; when the focus goes it returns
// into the component it came from. Return ends the edit like a focus loss and
// commits a changed text; Escape restores the text the edit began with. It
// tells its ModalListeners about every change, the commit, the cancel and its
// return, each from the last added listener to the first. Message thread only.
//
// Without a display (headless) nothing can float: the editor stays in its
// parent and everything else works the same.
class ModalTextEditor : public juce::TextEditor, public juce::TextEditor::Listener, private InPlaceEdit
{
public:
    class ModalListener
    {
    public:
        virtual ~ModalListener() = default;
        virtual void modalTextChanged(ModalTextEditor*) {}
        virtual void modalTextCommitted(ModalTextEditor*) {}
        virtual void modalEditCancelled(ModalTextEditor*) {}
        virtual void modalEditorClosed(ModalTextEditor*) {}
    };

    explicit ModalTextEditor(const juce::String& name);
    ~ModalTextEditor() override;

    // The library's text-editor listeners stay reachable beside the modal ones.
    using juce::TextEditor::addListener;
    using juce::TextEditor::removeListener;
    void addListener(ModalListener* listener);
    void removeListener(ModalListener* listener);

    const juce::String& getKeptText() const noexcept { return keptText; }

    // These replace the library text editor's own handling of the two events.
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // juce::TextEditor::Listener (the editor listens to itself)
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

private:
    class HomeWatcher;

    void endInPlaceEdit() override { focusLost(focusChangedDirectly); }

    ListenerVector<ModalListener> modalListeners;
    std::unique_ptr<HomeWatcher> homeWatcher;
    juce::String keptText;
    juce::Component::SafePointer<juce::Component> homeParent;
    juce::Rectangle<int> homeBounds;
    // Set while the editor moves between its parent and the desktop: the
    // library hands the focus around on the way, and those calls are not
    // the user's.
    bool moving = false;

    JUCE_DECLARE_NON_COPYABLE(ModalTextEditor)
};

// A text that the user edits in place: a double click opens a ModalTextEditor
// exactly over the label with all of its text selected. The label follows
// every keystroke and shows the restored text after Escape; a committed text
// reaches the other listeners through modalTextCommitted.
class LabelWithModalTextEditor : public juce::Component, public ModalTextEditor::ModalListener
{
public:
    LabelWithModalTextEditor();
    ~LabelWithModalTextEditor() override;

    // To the editor when it exists, else kept until it is made.
    void addListener(ModalTextEditor::ModalListener* listener);

    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    void setFont(const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    // Opens the editor over the label; the owner may call it directly.
    void showEditor();
    // Null until the first showEditor.
    ModalTextEditor* getEditor() const noexcept { return editor.get(); }

    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // ModalTextEditor::ModalListener
    void modalTextChanged(ModalTextEditor* editor) override;
    void modalEditCancelled(ModalTextEditor* editor) override;
    void modalEditorClosed(ModalTextEditor* editor) override;

private:
    juce::String text;
    juce::Font font;
    std::unique_ptr<ModalTextEditor> editor;
    std::vector<ModalTextEditor::ModalListener*> pendingListeners;

    JUCE_DECLARE_NON_COPYABLE(LabelWithModalTextEditor)
};
