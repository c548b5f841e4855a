#pragma once

#include "tools/skingen/SkinLayout.h"

// The toolkit's built-in images: check boxes, radio buttons, icon buttons,
// text-button slices, the window icon, the preset browser's icons and the
// modulation editor's buttons and pitch-scaler background. They are written
// to their own folder and compiled into the toolkit, not into the module's
// resources.
namespace widgetart
{
const juce::String folder = "toolkit";

std::vector<SkinImage> buildWidgetImages();
} // namespace widgetart
