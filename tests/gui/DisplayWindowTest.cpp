#include "gui/skin/GFXDisplay.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// Without a window manager some atoms JUCE asks for are missing, and Xlib's
// default handler would end the process; hosts install handlers of their own.
int ignoreXError(void*, void*)
{
    return 0;
}

bool installQuietXErrorHandler()
{
    auto* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr)
        return false;
    using Handler = int (*)(void*, void*);
    auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler"));
    if (setHandler == nullptr)
        return false;
    setHandler(&ignoreXError);
    return true;
}

struct TextLog : GFXDisplayListener
{
    void displayTextChanged(GFXDisplay* display) override { texts.push_back(display->getText()); }
    std::vector<juce::String> texts;
};
} // namespace

// In a real window the display floats on the desktop while it is edited and
// goes back into its parent after; run under an X server (xvfb-run), skipped
// headless.
TEST(DisplayWindow, AnEditFloatsOnTheDesktopAndComesBack)
{
    // The test runner points DISPLAY at a server that does not exist.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty() || !installQuietXErrorHandler())
        GTEST_SKIP() << "no X display";

    std::map<juce::String, juce::MemoryBlock> images;
    images["Font.png"] = guitest::makeStripPng(7, 9, 192);
    guitest::ScopedSkinResources resources(std::move(images));
    ParameterManager manager;
    NameIdMap events;

    juce::Component window;
    window.setBounds(100, 100, 200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    GFXDisplay display("Name");
    display.loadFromXml(*juce::XmlDocument::parse("<Display name='Name'><gfx resource='Font.png' firstASCII=' ' "
                                                  "fontHeight='9'/><pos left='10' top='20'/>"
                                                  "<size width='35' height='9'/></Display>"),
                        manager, events, nullptr);
    window.addAndMakeVisible(display);
    TextLog listener;
    display.addListener(&listener);
    display.setText("Kit");
    testsupport::pumpMessagesFor(200);

    display.grabKeyboardFocus();
    testsupport::pumpMessagesFor(200);
    EXPECT_TRUE(display.isBeingEdited());
    EXPECT_TRUE(display.isOnDesktop());
    EXPECT_TRUE(display.hasKeyboardFocus(false));
    EXPECT_EQ(display.getScreenPosition(), juce::Point<int>(110, 120));
    display.keyPressed(juce::KeyPress('s', {}, 's'));
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    testsupport::pumpMessagesFor(100);
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_EQ(display.getParentComponent(), &window);
    EXPECT_EQ(display.getBounds(), juce::Rectangle<int>(10, 20, 35, 9));
    EXPECT_EQ(listener.texts, std::vector<juce::String> { "Kits" });

    // The focus has left, so a second click edits again; hiding the window ends it.
    display.grabKeyboardFocus();
    testsupport::pumpMessagesFor(200);
    EXPECT_TRUE(display.isOnDesktop());
    display.keyPressed(juce::KeyPress('x', {}, 'x'));
    window.setVisible(false);
    testsupport::pumpMessagesFor(100);
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_FALSE(display.isOnDesktop());
    EXPECT_EQ(display.getParentComponent(), &window);
    EXPECT_EQ(listener.texts, (std::vector<juce::String> { "Kits", "Kitsx" }));
    window.removeChildComponent(&display);
}
