#include "tools/skingen/PanelFonts.h"

#include "framework/EmbeddedResources.h"

#include <cstring>

const EmbeddedResource* getSkinGenFonts();

namespace
{
juce::Typeface::Ptr embeddedTypeface(const char* fileName)
{
    for (auto* r = getSkinGenFonts(); r->fileName != nullptr; ++r)
        if (std::strcmp(r->fileName, fileName) == 0)
            return juce::Typeface::createSystemTypefaceFor(r->data, r->size);
    jassertfalse;
    return nullptr;
}
} // namespace

namespace panelfonts
{
juce::Font label(float height)
{
    static const juce::Typeface::Ptr face = embeddedTypeface("DejaVuSansCondensed-Bold.ttf");
    return juce::Font(face).withHeight(height);
}

juce::Font mono(float height)
{
    static const juce::Typeface::Ptr face = embeddedTypeface("DejaVuSansMono-Bold.ttf");
    return juce::Font(face).withHeight(height);
}
} // namespace panelfonts
