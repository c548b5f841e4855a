#pragma once

#include "framework/SoftwareDesignation.h"
#include "gui/toolkit/PseudoModalComponent.h"

// The about box of the product whose designation it is given; for now an
// empty hidden dialog.
class AboutWindow : public PseudoModalComponent
{
public:
    explicit AboutWindow(SoftwareDesignation& designation) : designation(designation) {}

    SoftwareDesignation& getDesignation() const noexcept { return designation; }

private:
    SoftwareDesignation& designation;
};
