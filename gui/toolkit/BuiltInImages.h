#pragma once

#include <juce_graphics/juce_graphics.h>

// The toolkit's own images (check boxes, radio buttons, icon buttons, text
// button slices, the window icon, the preset browser's and the modulation
// editor's images): PNG data compiled into the toolkit, apart from the
// module's resources. Each is decoded through the library's image cache, so
// repeated requests share one image. The null image for an unknown name.
//
// Names: CheckBox.png, CheckBoxTicked.png, RadioButton.png,
// RadioButtonSelected.png; Icon<name><27 or 43>.png and ...Down.png for the 17
// icons Close, Copy, Cut, Paste, DeleteEntry, Down, Up, Left, Right, Add,
// Remove, Open, Trash, Refresh, Settings, Load, Save; TextButton (styles 0
// and 1) and TextButton2 (style 2) followed by UpLeft, UpMiddle, UpRight,
// DownLeft, DownMiddle, DownRight or Overlay, then .png; WindowIcon.png;
// BrowserFolder, BrowserNotes, each also ...Selected (white); Modulator<Add,
// Remove, Up, Down or Settings>.png and ...Down.png; PitchScalerBackground.png.
juce::Image getBuiltInImage(const juce::String& fileName);
