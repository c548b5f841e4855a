#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace guitest
{
// A film strip of the given frames, each frame filled with its own shade so
// that a frame can be told from its neighbours, as PNG bytes.
juce::MemoryBlock makeStripPng(int width, int frameHeight, int frames);

// A one-colour image as PNG bytes.
juce::MemoryBlock makeSolidPng(int width, int height, juce::Colour colour);

// The text of a skin file of tests/gui/skins.
juce::String readSkinFile(const juce::String& fileName);

// Puts the resources in front of the module's for the fixture's life.
class ScopedSkinResources
{
public:
    explicit ScopedSkinResources(std::map<juce::String, juce::MemoryBlock> resources);
    ~ScopedSkinResources();
};

// Writes the component's picture as a PNG into the build tree, for review.
juce::File writeSnapshot(juce::Component& component, const juce::String& name);
} // namespace guitest
