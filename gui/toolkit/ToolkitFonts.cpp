#include "gui/toolkit/ToolkitFonts.h"

#include "framework/EmbeddedResources.h"

#include <juce_events/juce_events.h>

#include <cstring>

const EmbeddedResource* getToolkitFontData();

namespace
{
// Held by a shutdown-deleted singleton, not in statics: JUCE counts the
// typefaces still alive when the library is unloaded.
class EmbeddedFaces : public juce::DeletedAtShutdown
{
public:
    EmbeddedFaces() : plain(load("DejaVuSans.ttf")), bold(load("DejaVuSans-Bold.ttf")) {}
    ~EmbeddedFaces() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr plain, bold;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(EmbeddedFaces)

private:
    static juce::Typeface::Ptr load(const char* fileName)
    {
        for (auto* r = getToolkitFontData(); r->fileName != nullptr; ++r)
            if (std::strcmp(r->fileName, fileName) == 0)
                return juce::Typeface::createSystemTypefaceFor(r->data, r->size);
        return nullptr;
    }
};

juce::Font fontWith(const juce::Typeface::Ptr& face, float height, int fallbackStyle)
{
    // Without the embedded face the machine's default sans.
    if (face == nullptr)
        return juce::Font(height, fallbackStyle);
    return juce::Font(face).withHeight(height);
}
} // namespace

JUCE_IMPLEMENT_SINGLETON(EmbeddedFaces)

namespace toolkitfonts
{
juce::Font plain(float height)
{
    return fontWith(EmbeddedFaces::getInstance()->plain, height, juce::Font::plain);
}

juce::Font bold(float height)
{
    return fontWith(EmbeddedFaces::getInstance()->bold, height, juce::Font::bold);
}
} // namespace toolkitfonts
