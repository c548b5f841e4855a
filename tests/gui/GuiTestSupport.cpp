/*
 * Makes PNG bytes and reads skin text for the GUI tests, lays resources over the skin's own and
 * writes pictures of components to disk. A test passes the PNG bytes in a map to
 * ScopedSkinResources, whose overlay is global and lasts until that object dies. An environment
 * registered during static initialisation takes over JUCE's current logger for the run, so a
 * logged assertion fails the test under way.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/skin/SkinResources.h"

#include <gtest/gtest.h>

namespace
{
// JUCE's debug assertions fail the running test: the library logs each one
// before it would break into a debugger.
class AssertionCatcher : public juce::Logger, public ::testing::Environment
{
public:
    void SetUp() override
    {
        previous = juce::Logger::getCurrentLogger();
        juce::Logger::setCurrentLogger(this);
    }

    void TearDown() override { juce::Logger::setCurrentLogger(previous); }

    void logMessage(const juce::String& message) override
    {
        if (message.contains("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        std::fprintf(stderr, "%s\n", message.toRawUTF8());
    }

private:
    juce::Logger* previous = nullptr;
};

// Googletest owns and deletes the environment, hence the plain new; the variable exists only to
// make the registration run before main.
[[maybe_unused]] auto* const assertionCatcher = ::testing::AddGlobalTestEnvironment(new AssertionCatcher);
} // namespace

namespace guitest
{
juce::MemoryBlock makeStripPng(int width, int frameHeight, int frames)
{
    juce::Image strip(juce::Image::ARGB, width, frameHeight * frames, true);
    {
        juce::Graphics g(strip);
        for (int k = 0; k < frames; ++k)
        {
            // Spreads 0 to 255 over the frames: three frames get 0, 127 and 255. The jmax keeps a
            // single frame from dividing by zero.
            const auto shade = static_cast<juce::uint8>(255 * k / juce::jmax(1, frames - 1));
            g.setColour(juce::Colour(shade, static_cast<juce::uint8>(255 - shade), static_cast<juce::uint8>(128)));
            g.fillRect(0, k * frameHeight, width, frameHeight);
        }
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(strip, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock makeSolidPng(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::String readSkinFile(const juce::String& fileName)
{
    return juce::File(TV_GUI_TEST_SKINS).getChildFile(fileName).loadFileAsString();
}

ScopedSkinResources::ScopedSkinResources(std::map<juce::String, juce::MemoryBlock> resources)
{
    skinresources::setOverlay(std::move(resources));
}

// Clearing names no particular overlay, so an older object must be destroyed before the next one
// is constructed.
ScopedSkinResources::~ScopedSkinResources()
{
    skinresources::clearOverlay();
}

juce::File writeSnapshot(juce::Component& component, const juce::String& name)
{
    const auto folder = juce::File(TV_GUI_SNAPSHOTS);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so without this the new picture would follow
    // the old bytes.
    file.deleteFile();
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
} // namespace guitest
