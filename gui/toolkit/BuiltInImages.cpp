/*
 * Looks up an embedded image by its exact name, case included, in a table ended by a null file
 * name.
 */
#include "gui/toolkit/BuiltInImages.h"

#include "framework/EmbeddedResources.h"

const EmbeddedResource* getBuiltInImageData();

juce::Image getBuiltInImage(const juce::String& fileName)
{
    for (auto* r = getBuiltInImageData(); r->fileName != nullptr; ++r)
        if (fileName == r->fileName)
            return juce::ImageCache::getFromMemory(r->data, static_cast<int>(r->size));
    return {};
}
