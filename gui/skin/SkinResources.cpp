/*
 * Serves texts and decoded images by name, asking the overlay first and the module's resources
 * second. Images pass through the shared image cache under a key made of the name and the overlay
 * generation.
 */
#include "gui/skin/SkinResources.h"

#include "framework/Resources.h"

namespace
{
// Keys are lower case: setOverlay folds them and findInOverlay folds the name it seeks, so both
// must fold alike.
std::map<juce::String, juce::MemoryBlock> overlay;
// Part of every cache key, so images of an earlier overlay are not found.
juce::int64 generation = 0;

// The overlay's block for the name, when the overlay decides about it.
const juce::MemoryBlock* findInOverlay(const juce::String& name)
{
    auto it = overlay.find(name.toLowerCase());
    return it != overlay.end() ? &it->second : nullptr;
}

std::unique_ptr<juce::MemoryBlock> load(const juce::String& name)
{
    if (auto* block = findInOverlay(name))
        return block->isEmpty() ? nullptr : std::make_unique<juce::MemoryBlock>(*block);
    return loadResource(name);
}

juce::int64 cacheKey(const juce::String& name)
{
    // The constant is too large for a signed 64-bit type, so the product is unsigned and wraps. At
    // generation 0 it is 0 and leaves the name's hash as it is.
    return ("TalvorenSkinImage:" + name.toLowerCase()).hashCode64() ^ (generation * 0x9E3779B97F4A7C15LL);
}
} // namespace

namespace skinresources
{
juce::String loadText(const juce::String& name)
{
    auto block = load(name);
    return block != nullptr ? textFromBlock(*block) : juce::String();
}

bool loadImage(const juce::String& name, juce::Image& image)
{
    if (name.isEmpty())
        return false;
    const auto key = cacheKey(name);
    auto cached = juce::ImageCache::getFromHashCode(key);
    if (cached.isValid())
    {
        image = cached;
        return true;
    }

    auto block = load(name);
    if (block == nullptr || !imageFromBlock(*block, image))
        return false;
    // Failures return before this, so a missing name is looked up again on the next call.
    juce::ImageCache::addImageToCache(image, key);
    return true;
}

void setOverlay(std::map<juce::String, juce::MemoryBlock> resources)
{
    overlay.clear();
    for (auto& [name, block] : resources)
        overlay[name.toLowerCase()] = std::move(block);
    ++generation;
}

void clearOverlay()
{
    overlay.clear();
    ++generation;
}
} // namespace skinresources
