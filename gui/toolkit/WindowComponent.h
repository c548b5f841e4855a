#pragma once

#include "gui/toolkit/PseudoModalComponent.h"

#include <memory>

// The framed dialog window of the editor: a light grey rounded panel with a
// dark 3-pixel border and, optionally, a title bar with icon, title and close
// button. Subclasses place their content in getContentArea().
class WindowComponent : public PseudoModalComponent, public juce::Button::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0F001000,
        borderColourId = 0x0F001001,
        titleBarColourId = 0x0F001002,
        titleBarOutlineColourId = 0x0F001003
    };

    WindowComponent();
    ~WindowComponent() override;

    void setTitle(const juce::String& text);
    const juce::String& getTitle() const noexcept { return title; }
    void setTitleBarVisible(bool visible);
    bool isTitleBarVisible() const noexcept { return titleBarVisible; }
    juce::Rectangle<int> getContentArea() const;
    void setContentSize(int width, int height);

    juce::ImageButton& getCloseButton() noexcept { return *closeButton; }
    juce::Rectangle<int> getTitleTextArea() const noexcept { return titleTextArea; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    static constexpr int minimumWidth = 250;
    static constexpr int minimumHeight = 120;

private:
    bool titleBarVisible = false;
    juce::Image icon;
    std::unique_ptr<juce::ImageButton> closeButton;
    juce::String title;
    juce::Font titleFont;
    juce::Rectangle<int> titleBarArea, titleTextArea;

    JUCE_DECLARE_NON_COPYABLE(WindowComponent)
};
