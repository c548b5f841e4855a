#pragma once

#include "framework/SoftwareDesignation.h"
#include "gui/toolkit/WindowComponent.h"

// The about box of the product whose designation it is given; for now a
// plain framed window without title bar, closed by a click on it.
class AboutWindow : public WindowComponent
{
public:
    explicit AboutWindow(SoftwareDesignation& designation) : designation(designation) { setTitleBarVisible(false); }

    SoftwareDesignation& getDesignation() const noexcept { return designation; }

    bool isBackgroundDimmed() override { return true; }
    void mouseDown(const juce::MouseEvent&) override { hide(); }

private:
    SoftwareDesignation& designation;
};
