#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// Resources compiled into the module, asked for by a file-like name that is
// split at its last dot into resource name and type, both matched ignoring case.

// The resource's bytes, or null when it is missing or empty.
std::unique_ptr<juce::MemoryBlock> loadResource(const juce::String& name);

// The resource as UTF-8 text, ending at its first zero byte; empty when missing.
juce::String loadResourceAsString(const juce::String& name);

// Bytes as UTF-8 text, ending at the first zero byte.
juce::String textFromBlock(const juce::MemoryBlock& block);

// Decodes the bytes into image; false, leaving image unchanged, when they do
// not decode.
bool imageFromBlock(const juce::MemoryBlock& block, juce::Image& image);

// Decodes the resource into image; false, leaving image unchanged, when the
// resource is missing or does not decode.
bool loadResourceImage(const juce::String& name, juce::Image& image);
