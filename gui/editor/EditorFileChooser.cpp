/*
 * Runs one asynchronous file dialog at a time for its owner and passes the chosen file to the
 * caller's answer. launch marks the chooser pending and hands a single callback either to an
 * installed launcher or to a juce::FileChooser. That callback clears the mark, drops cancels, and
 * for a save enforces the extension and asks before replacing a file.
 */
#include "gui/editor/EditorFileChooser.h"

#include "gui/toolkit/InPlaceEdit.h"
#include "gui/toolkit/ReplaceConfirmation.h"

namespace
{
EditorFileChooser::Launcher& launcherSeam()
{
    static EditorFileChooser::Launcher launcher;
    return launcher;
}
} // namespace

void EditorFileChooser::setLauncher(Launcher launcher)
{
    launcherSeam() = std::move(launcher);
}

EditorFileChooser::EditorFileChooser() : self(std::make_shared<EditorFileChooser*>(this)) {}

EditorFileChooser::~EditorFileChooser()
{
    self.reset();
    chooser.reset();
}

void EditorFileChooser::launch(const Request& request, Answer answer)
{
    if (pending)
        return;
    pending = true;
    // An edit left open would float above the dialog.
    InPlaceEdit::endAll();
    // The destructor drops the only lasting strong reference, so a result that comes later finds
    // lock() null and touches neither this object nor the answer.
    std::weak_ptr<EditorFileChooser*> owner = self;
    const bool saving = request.saving;
    const auto extension = request.extension;
    auto answered = [owner, answer, saving, extension](const juce::File& file) {
        const auto alive = owner.lock();
        if (alive == nullptr)
            return;
        (*alive)->pending = false;
        if (file == juce::File() || !answer)
            return;
        if (!saving || extension.isEmpty())
        {
            answer(file);
            return;
        }
        const auto target = withEnforcedExtension(file, extension);
        // The two names can differ: with the extension ".abc", "beat.txt" becomes "beat.abc", a
        // name the dialog itself never asked about. The owner is checked again because it may die
        // while the question is open.
        replaceconfirmation::confirmThen(file, target, [owner, answer, target] {
            if (owner.lock() != nullptr)
                answer(target);
        });
    };
    if (auto& launcher = launcherSeam())
    {
        launcher(request, answered);
        return;
    }
    chooser = std::make_unique<juce::FileChooser>(request.title, request.startFolder, request.filePatterns, true);
    const int flags = request.saving
                          ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                | juce::FileBrowserComponent::warnAboutOverwriting
                          : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync(flags, [answered](const juce::FileChooser& fc) { answered(fc.getResult()); });
}

juce::File EditorFileChooser::withEnforcedExtension(const juce::File& file, const juce::String& extension)
{
    if (extension.isEmpty() || file.getFileName().endsWithIgnoreCase(extension))
        return file;
    return file.withFileExtension(extension);
}
