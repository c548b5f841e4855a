#pragma once

#include "framework/SoftwareDesignation.h"
#include "gui/toolkit/WindowComponent.h"

#include <memory>

// The about box: a black framed window without title bar showing the texts
// of the product's designation and a link to its web page; a click anywhere
// but on the link closes it.
class AboutWindow : public WindowComponent
{
public:
    explicit AboutWindow(SoftwareDesignation& designation);
    ~AboutWindow() override;

    SoftwareDesignation& getDesignation() const noexcept { return designation; }
    juce::HyperlinkButton& getHomepageLink() noexcept { return *homepageLink; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }
    juce::Rectangle<int> getVersionArea() const noexcept { return versionArea; }
    juce::Rectangle<int> getFooterArea() const noexcept { return footerArea; }

    // The first release year alone, or "2007-26" once the current year is later.
    static juce::String makeYearText(const juce::String& firstYear, const juce::String& currentYear);

    bool isBackgroundDimmed() override { return true; }
    void mouseDown(const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    SoftwareDesignation& designation;
    std::unique_ptr<juce::HyperlinkButton> homepageLink;
    juce::Rectangle<int> titleArea, versionArea, footerArea;

    JUCE_DECLARE_NON_COPYABLE(AboutWindow)
};
