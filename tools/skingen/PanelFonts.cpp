/*
 * Hands out the generator's two fonts at a requested height. A typeface is found by file name in
 * an embedded table on first use, then kept in a shared pointer until release clears it; a later
 * call loads it again.
 */
#include "tools/skingen/PanelFonts.h"

#include "framework/EmbeddedResources.h"

#include <cstring>

const EmbeddedResource* getSkinGenFonts();

namespace
{
juce::Typeface::Ptr embeddedTypeface(const char* fileName)
{
    // The table ends at an entry with a null name.
    for (auto* r = getSkinGenFonts(); r->fileName != nullptr; ++r)
        if (std::strcmp(r->fileName, fileName) == 0)
            return juce::Typeface::createSystemTypefaceFor(r->data, r->size);
    jassertfalse;
    return nullptr;
}
} // namespace

namespace panelfonts
{
namespace
{
juce::Typeface::Ptr labelFace, monoFace;
} // namespace

juce::Font label(float height)
{
    if (labelFace == nullptr)
        labelFace = embeddedTypeface("DejaVuSansCondensed-Bold.ttf");
    return juce::Font(labelFace).withHeight(height);
}

juce::Font mono(float height)
{
    if (monoFace == nullptr)
        monoFace = embeddedTypeface("DejaVuSansMono-Bold.ttf");
    return juce::Font(monoFace).withHeight(height);
}

void release()
{
    labelFace = nullptr;
    monoFace = nullptr;
}
} // namespace panelfonts
