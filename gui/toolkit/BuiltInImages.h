#pragma once

#include <juce_graphics/juce_graphics.h>

// The toolkit's own images (check boxes, radio buttons, icon buttons, text
// button slices, the window icon, the preset browser's and the modulation
// editor's images): PNG data compiled into the toolkit, apart from the
// module's resources. Each is decoded through the library's image cache, so
// repeated requests share one image. The null image for an unknown name.
juce::Image getBuiltInImage(const juce::String& fileName);
