#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// How the skin reader and the controls reach the module's resources. Decoded
// images are shared between controls and instances through the library's
// image cache, so a strip that many controls or instances name is decoded
// once; nobody draws into a strip, so sharing changes nothing visible.
// Message thread only.
namespace skinresources
{
// The resource as UTF-8 text; empty when missing.
juce::String loadText(const juce::String& name);

// As loadResourceImage: false, leaving image unchanged, when the resource is
// missing or does not decode.
bool loadImage(const juce::String& name, juce::Image& image);

// Resources looked up before the module's, by file name ignoring case; an
// empty block hides the module's resource of that name. For tests, which
// give the editor skins of their own; setting or clearing one drops every
// image decoded before.
void setOverlay(std::map<juce::String, juce::MemoryBlock> resources);
void clearOverlay();
} // namespace skinresources
