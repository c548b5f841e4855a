#pragma once

#include "gui/skin/BasePluginEditor.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/TestPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace guitest
{
// The colour of the test skins' background.
const juce::Colour backgroundColour(0xff203050);

// The images that the test skins name.
inline std::map<juce::String, juce::MemoryBlock> testImages()
{
    std::map<juce::String, juce::MemoryBlock> images;
    images["Back.png"] = makeSolidPng(320, 240, backgroundColour);
    images["Knob.png"] = makeStripPng(30, 30, 31);
    images["Strip3.png"] = makeStripPng(40, 100, 1);
    images["Led.png"] = makeStripPng(16, 16, 2);
    images["Button.png"] = makeStripPng(36, 36, 2);
    const char notAnImage[] = "not an image";
    images["Broken.png"] = juce::MemoryBlock(notAnImage, sizeof(notAnImage));
    return images;
}

// The framework's processor, noting the events the editor hands it.
class GuiPlugin : public TestPlugin
{
public:
    void handleEvent(int eventId) override { handledEvents.push_back(eventId); }
    bool isDebugMode() const override { return debugMode; }

    std::vector<int> handledEvents;
    bool debugMode = false;
};

// A processor over the framework's base with its editor built as the
// framework builds it at start-up, from the skin given as "skin.xml" (or
// none: the module has no skin of its own yet; an empty text hides one).
class EditorTest : public ::testing::Test
{
protected:
    // The module's own skin is hidden: these editors read the test's skins.
    void SetUp() override
    {
        registerBasePluginEditor();
        resources = std::make_unique<ScopedSkinResources>(hiddenProductSkin());
    }

    static std::map<juce::String, juce::MemoryBlock> hiddenProductSkin()
    {
        return { { "skin.xml", juce::MemoryBlock() }, { "Background.png", juce::MemoryBlock() } };
    }

    void TearDown() override
    {
        plugin.reset();
        resources.reset();
        setDefaultEditorFactory(nullptr);
        testsupport::pumpMessages();
    }

    void build(const juce::String& skinText = {}, std::map<juce::String, juce::MemoryBlock> images = testImages(),
               bool debugMode = false)
    {
        plugin.reset();
        resources.reset();
        images["skin.xml"] = juce::MemoryBlock(skinText.toRawUTF8(), skinText.getNumBytesAsUTF8());
        const bool ownBackground = std::any_of(images.begin(), images.end(), [](const auto& entry) {
            return entry.first.equalsIgnoreCase("Background.png");
        });
        if (!ownBackground)
            images.emplace("Background.png", juce::MemoryBlock());
        resources = std::make_unique<ScopedSkinResources>(std::move(images));
        plugin = std::make_unique<GuiPlugin>();
        plugin->debugMode = debugMode;
        if (debugMode)
        {
            plugin->prepareInstance();
            // No settings file of the test program's folder.
            plugin->settingsFolder = juce::File();
        }
        plugin->initialise();
        plugin->buildEditor();
        editor = dynamic_cast<BasePluginEditor*>(plugin->getEditorComponent());
        ASSERT_NE(editor, nullptr);
    }

    juce::Component* child(const juce::String& name) const { return BasePluginEditor::findChildByName(*editor, name); }

    std::unique_ptr<ScopedSkinResources> resources;
    std::unique_ptr<GuiPlugin> plugin;
    BasePluginEditor* editor = nullptr;
};
} // namespace guitest
