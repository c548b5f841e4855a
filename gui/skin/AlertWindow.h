#pragma once

#include "gui/skin/GFXButton.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/WindowComponent.h"

#include <memory>
#include <vector>

// Lives with the skin's buttons because its buttons are TextButtonEx; the
// namespace keeps it apart from juce::AlertWindow.
namespace Qz5
{
// A pseudo-modal question: one line of message above a right-aligned row of
// buttons. Each button hides the window and then hands its result to the
// caller; the title bar's close button hides it and tells nobody. The window
// stays alive when it closes: its user owns and deletes it.
class AlertWindow : public WindowComponent
{
public:
    class Caller
    {
    public:
        virtual ~Caller() = default;
        virtual void alertWindowFinished(AlertWindow* window, int result) = 0;
    };

    AlertWindow();
    ~AlertWindow() override;

    static AlertWindow* createYesNoBox(const juce::String& title, const juce::String& message, Caller* caller);

    void addButton(const juce::String& text, int result);
    void updateSize();

    juce::Label& getMessageLabel() noexcept { return message; }
    ComponentRow& getButtonRow() noexcept { return buttonRow; }
    int getNumButtons() const noexcept { return (int) buttons.size(); }
    TextButtonEx& getButton(int index) const { return *buttons[(size_t) index]; }

    bool isBackgroundDimmed() override { return true; }
    void lookAndFeelChanged() override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::Label message;
    ComponentRow buttonRow;
    std::vector<std::unique_ptr<TextButtonEx>> buttons;
    std::vector<int> results;
    Caller* caller = nullptr;

    JUCE_DECLARE_NON_COPYABLE(AlertWindow)
};
} // namespace Qz5
