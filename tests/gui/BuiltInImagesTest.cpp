// The toolkit's built-in images: each decodes from the toolkit's own data at
// the size its widget lays out with, and none of them is a module resource.
#include "gui/toolkit/BuiltInImages.h"

#include "framework/Resources.h"

#include <gtest/gtest.h>

namespace
{
void expectSize(const juce::String& file, int width, int height)
{
    const auto image = getBuiltInImage(file);
    EXPECT_TRUE(image.isValid()) << file;
    EXPECT_EQ(image.getWidth(), width) << file;
    EXPECT_EQ(image.getHeight(), height) << file;
    EXPECT_EQ(loadResource(file), nullptr) << file << " is also a module resource";
}

TEST(BuiltInImagesTest, EveryImageHasItsSize)
{
    for (const auto* file : { "CheckBox", "CheckBoxTicked", "RadioButton", "RadioButtonSelected" })
        expectSize(juce::String(file) + ".png", 15, 14);

    const char* icons[] = { "Close", "Copy",   "Cut",  "Paste", "DeleteEntry", "Down",     "Up",   "Left", "Right",
                            "Add",   "Remove", "Open", "Trash", "Refresh",     "Settings", "Load", "Save" };
    for (const auto* icon : icons)
        for (int size : { 27, 43 })
            for (const auto* state : { "", "Down" })
                expectSize(juce::String("Icon") + icon + juce::String(size) + state + ".png", size, size);

    const struct
    {
        const char* prefix;
        int height, left, middle, right;
    } textButtons[] = { { "TextButton", 28, 15, 31, 15 }, { "TextButton2", 32, 15, 44, 14 } };
    for (const auto& t : textButtons)
    {
        for (const auto* state : { "Up", "Down" })
        {
            expectSize(juce::String(t.prefix) + state + "Left.png", t.left, t.height);
            expectSize(juce::String(t.prefix) + state + "Middle.png", t.middle, t.height);
            expectSize(juce::String(t.prefix) + state + "Right.png", t.right, t.height);
        }
        expectSize(juce::String(t.prefix) + "Overlay.png", t.middle, t.height);
    }

    expectSize("WindowIcon.png", 24, 24);
    for (const auto* file : { "BrowserFolder", "BrowserFolderSelected", "BrowserNotes", "BrowserNotesSelected" })
        expectSize(juce::String(file) + ".png", 16, 16);
    for (const auto* button : { "Add", "Remove", "Up", "Down", "Settings" })
        for (const auto* state : { "", "Down" })
            expectSize(juce::String("Modulator") + button + state + ".png", 21, 21);
    expectSize("PitchScalerBackground.png", 897, 200);
}

// Each state reads at a glance, also at the half opacity of a disabled box:
// the unticked box and the unselected button carry no mark at all, their
// twins a black one, and a dark outline parts both from a dialog's grey.
TEST(BuiltInImagesTest, CheckBoxAndRadioButtonStatesReadApart)
{
    auto darkestOfFace = [](const juce::Image& image) {
        float darkest = 1.0f;
        for (int y = 3; y <= 10; ++y)
            for (int x = 4; x <= 10; ++x)
                darkest = juce::jmin(darkest, image.getPixelAt(x, y).getPerceivedBrightness());
        return darkest;
    };
    for (const auto* name : { "CheckBox", "RadioButton" })
    {
        SCOPED_TRACE(name);
        const auto off = getBuiltInImage(juce::String(name) + ".png");
        const auto on =
            getBuiltInImage(juce::String(name) + (juce::String(name) == "CheckBox" ? "Ticked" : "Selected") + ".png");
        ASSERT_TRUE(off.isValid() && on.isValid());
        EXPECT_GT(darkestOfFace(off), 0.8f) << "a mark on the empty face";
        EXPECT_LT(darkestOfFace(on), 0.1f);
        for (const auto& image : { off, on })
        {
            const auto edge = image.getPixelAt(1, 7);
            EXPECT_GT(edge.getAlpha(), 0x80);
            EXPECT_LT(edge.getPerceivedBrightness(), 0.5f) << "no outline";
        }
    }
}

TEST(BuiltInImagesTest, UnknownNameGivesTheNullImage)
{
    EXPECT_FALSE(getBuiltInImage("Background.png").isValid());
    EXPECT_FALSE(getBuiltInImage("").isValid());
}

// The text-button slices join into one pill: its rows
// is checked where a mistake would show, at the face, the gloss and the shadow.
TEST(BuiltInImagesTest, TextButtonRowsFollowTheirDesign)
{
    const auto up = getBuiltInImage("TextButtonUpMiddle.png");
    const auto down = getBuiltInImage("TextButtonDownMiddle.png");
    const auto overlay = getBuiltInImage("TextButtonOverlay.png");
    ASSERT_TRUE(up.isValid() && down.isValid() && overlay.isValid());
    EXPECT_EQ(up.getPixelAt(10, 2).getAlpha(), 0);
    EXPECT_EQ(up.getPixelAt(10, 4), juce::Colours::white);
    EXPECT_EQ(up.getPixelAt(10, 8), juce::Colour(0xFFD4D4D4));
    EXPECT_EQ(up.getPixelAt(10, 24).getAlpha(), 0x80);
    EXPECT_EQ(up.getPixelAt(10, 26).getAlpha(), 0x20);
    EXPECT_EQ(down.getPixelAt(10, 24).getAlpha(), 0x60);
    EXPECT_EQ(down.getPixelAt(10, 26).getAlpha(), 0);
    EXPECT_EQ(overlay.getPixelAt(10, 8).getAlpha(), 0x59);
    EXPECT_EQ(overlay.getPixelAt(10, 12).getAlpha(), 0x35);
    EXPECT_EQ(overlay.getPixelAt(10, 14).getAlpha(), 0);
}
} // namespace
