#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The system's file dialog for the drum machine's pages and menus, one at a
// time: a request made while a dialog is open is ignored. The dialog is
// asynchronous (modal loops do not exist here) and has no parent component,
// so the library's own browser does not take our look-and-feel.
class EditorFileChooser
{
public:
    struct Request
    {
        juce::String title;
        juce::File startFolder;
        juce::String filePatterns;
        bool saving = false;
        // For a save: the extension the written file gets (see
        // withEnforcedExtension); the answer is given that file, and only
        // after the user agreed to replace an existing one of that name.
        juce::String extension;
    };

    // Called only with a chosen file, never after a cancel.
    using Answer = std::function<void(const juce::File&)>;
    // Stands in for the system's dialog (tests answer it themselves, with a
    // null File for a cancel); null restores the dialog.
    using Launcher = std::function<void(const Request&, std::function<void(const juce::File&)>)>;
    static void setLauncher(Launcher launcher);

    EditorFileChooser();
    ~EditorFileChooser();

    void launch(const Request& request, Answer answer);
    // The file a save writes: its own name when that ends in the extension
    // (in any case),
    // else the name with the extension in place of its own.
    static juce::File withEnforcedExtension(const juce::File& file, const juce::String& extension);
    bool isPending() const noexcept { return pending; }

private:
    std::unique_ptr<juce::FileChooser> chooser;
    bool pending = false;
    // Answers that arrive after the owner died find this gone.
    std::shared_ptr<EditorFileChooser*> self;

    JUCE_DECLARE_NON_COPYABLE(EditorFileChooser)
};
