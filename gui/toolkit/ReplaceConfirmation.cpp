#include "gui/toolkit/ReplaceConfirmation.h"

#include "gui/toolkit/InPlaceEdit.h"

namespace replaceconfirmation
{
namespace
{
Asker& askerSeam()
{
    static Asker asker;
    return asker;
}

void askWithAlert(const juce::File& existing, std::function<void(bool)> answer)
{
    // Without a display nobody can agree: the file stays as it is.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        answer(false);
        return;
    }
    // No parent: like the file dialog it follows, a window of its own.
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::WarningIcon, "File already exists",
        "There's already a file called: " + existing.getFullPathName() + "\n\nDo you want to replace it?", "Replace",
        "Cancel", nullptr, juce::ModalCallbackFunction::create([answer](int result) { answer(result == 1); }));
}
} // namespace

void setAsker(Asker asker)
{
    askerSeam() = std::move(asker);
}

void confirmThen(const juce::File& chosen, const juce::File& target, std::function<void()> write)
{
    if (target == chosen || !target.exists())
    {
        write();
        return;
    }
    InPlaceEdit::endAll();
    auto answer = [write](bool replace) {
        if (replace)
            write();
    };
    if (auto& asker = askerSeam())
        asker(target, answer);
    else
        askWithAlert(target, answer);
}
} // namespace replaceconfirmation
