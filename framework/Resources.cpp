/*
 * Finds embedded files by name and hands out copies of their bytes, as a block, as text or as a
 * decoded image. Every load goes through findResource, a linear scan of the table, and copies the
 * match into a new MemoryBlock that the caller owns. Failure is reported by a null pointer, an
 * empty string or false, never by an exception of its own.
 */
#include "framework/Resources.h"

#include "framework/EmbeddedResources.h"

#include <cstring>

namespace
{
struct SplitName
{
    juce::String name, type;
};

// For example "a.b.png" gives name "a.b" and type "png". A text without a dot gives two empty
// strings, which findResource takes as no match.
SplitName splitAtLastDot(const juce::String& text)
{
    const int dot = text.lastIndexOfChar('.');
    if (dot < 0)
        return {};
    return { text.substring(0, dot), text.substring(dot + 1) };
}

const EmbeddedResource* findResource(const juce::String& asked)
{
    const auto wanted = splitAtLastDot(asked);
    if (wanted.name.isEmpty())
        return nullptr;

    // The table ends at the entry whose fileName is null.
    for (auto* r = getEmbeddedResources(); r->fileName != nullptr; ++r)
    {
        const auto held = splitAtLastDot(juce::String::fromUTF8(r->fileName));
        // The first match ends the search, even when it is empty.
        if (held.name.equalsIgnoreCase(wanted.name) && held.type.equalsIgnoreCase(wanted.type))
            return r->size > 0 ? r : nullptr;
    }
    return nullptr;
}
} // namespace

std::unique_ptr<juce::MemoryBlock> loadResource(const juce::String& name)
{
    if (auto* r = findResource(name))
        return std::make_unique<juce::MemoryBlock>(r->data, r->size);
    return nullptr;
}

juce::String loadResourceAsString(const juce::String& name)
{
    auto block = loadResource(name);
    return block != nullptr ? textFromBlock(*block) : juce::String();
}

juce::String textFromBlock(const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*>(block.getData());
    const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, block.getSize()));
    const auto length = zero != nullptr ? static_cast<size_t>(zero - bytes) : block.getSize();
    return juce::String::fromUTF8(bytes, static_cast<int>(length));
}

bool imageFromBlock(const juce::MemoryBlock& block, juce::Image& image)
{
    // An image that does not decode is not loaded: the caller's stays.
    auto decoded = juce::ImageFileFormat::loadFrom(block.getData(), block.getSize());
    if (!decoded.isValid())
        return false;
    image = decoded;
    return true;
}

bool loadResourceImage(const juce::String& name, juce::Image& image)
{
    auto block = loadResource(name);
    return block != nullptr && imageFromBlock(*block, image);
}
