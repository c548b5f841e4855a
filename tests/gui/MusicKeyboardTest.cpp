/*
 * Checks a piano keyboard component without a window: where its keys lie, which key a point hits,
 * what playing with the mouse reports and paints, and what loading from XML yields. The mouse
 * handlers are called directly with hand-made events, and a listener writes presses and releases
 * into one list for the tests to compare. One fixture sets range and size in code and gets plainly
 * coloured keys. The other loads its set-up from XML, where a key can pick its picture from an
 * image strip according to its own state and that of its neighbours.
 */
#include "gui/skin/MusicKeyboard.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The press position equals the current position, even for events used as drags, so a test can't
// rely on a drag distance from this helper. Coordinates are relative to the component and may lie
// outside it.
juce::MouseEvent mouseAt(juce::Component& component, int x, int y)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> point(static_cast<float>(x), static_cast<float>(y));
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), point,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, point, now, 1, false);
}

// Presses and releases share one list, so the order between them is tested too: "-60" before "+61"
// means the old note ended before the new one began.
struct KeyLog : MusicKeyboard::Listener
{
    void keyPressed(int note) override { log.push_back("+" + juce::String(note)); }
    void keyReleased(int note) override { log.push_back("-" + juce::String(note)); }
    std::vector<juce::String> log;
};

// Lets an expected list be written inside EXPECT_EQ: a bare braced list is no macro argument that
// can be compared, while a call in parentheses is. The iterator pair turns each literal into a
// juce::String.
std::vector<juce::String> notes(std::initializer_list<const char*> texts)
{
    return { texts.begin(), texts.end() };
}

// One octave from C 60 over 120 x 50 pixels: each note is 10 pixels wide.
class OctaveKeyboard : public ::testing::Test
{
protected:
    // A JUCE component starts out invisible, hence the explicit setVisible. The look and feel is
    // only pointed to, so it is declared before the keyboard, which makes it outlive it, and
    // TearDown detaches it.
    void SetUp() override
    {
        keyboard.setLookAndFeel(&lookAndFeel);
        keyboard.setVisible(true);
        keyboard.setKeyRange(60, 71);
        keyboard.setSize(120, 50);
        keyboard.addKeyListener(&keys);
    }
    void TearDown() override { keyboard.setLookAndFeel(nullptr); }

    // Turns "no key" into -1, which is no note number, so that hits and misses fit into the same
    // table of cases.
    int noteAt(int x, int y) const
    {
        auto* key = keyboard.findKeyAt({ x, y });
        return key == nullptr ? -1 : key->note;
    }

    DefaultLookAndFeel lookAndFeel;
    MusicKeyboard keyboard { "Keys" };
    KeyLog keys;
};
} // namespace

// The twelve notes share 120 pixels, so note 61 starts at 10 and note 70 at 100. Keys begin at y =
// -2, above the visible area; a black key is 2 + 32 = 34 high and so ends at row 31, while a white
// one ends at row 49, the last of the keyboard.
TEST_F(OctaveKeyboard, LaysOutSevenWhiteAndFiveBlackKeysAndHidesTheRest)
{
    struct Case
    {
        int note;
        juce::Rectangle<int> bounds;
    };
    // Black keys: (x, -2, trunc(10) + 1, 2 + trunc(0.642 * 50)); white keys
    // from x - f * 10, round(g * 10) + 1 wide, 52 high.
    const Case cases[] = {
        { 60, { 0, -2, 18, 52 } },  { 61, { 10, -2, 11, 34 } },  { 62, { 17, -2, 18, 52 } },
        { 63, { 30, -2, 11, 34 } }, { 64, { 33, -2, 18, 52 } },  { 65, { 50, -2, 19, 52 } },
        { 66, { 60, -2, 11, 34 } }, { 67, { 68, -2, 19, 52 } },  { 68, { 80, -2, 11, 34 } },
        { 69, { 85, -2, 20, 52 } }, { 70, { 100, -2, 11, 34 } }, { 71, { 103, -2, 19, 52 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(keyboard.getKey(c.note).getBounds(), c.bounds) << c.note;
        EXPECT_TRUE(keyboard.getKey(c.note).isVisible()) << c.note;
    }
    EXPECT_EQ(keyboard.getKey(71).getRight(), 122) << "the white keys cover the whole width";
    EXPECT_FALSE(keyboard.getKey(59).isVisible());
    EXPECT_FALSE(keyboard.getKey(72).isVisible());
    EXPECT_EQ(keyboard.getKey(61).getName(), "Key No. 61");

    // A first key above the last hides every key.
    keyboard.setKeyRange(72, 60);
    for (int note = 0; note < MusicKeyboard::numKeys; ++note)
        ASSERT_FALSE(keyboard.getKey(note).isVisible()) << note;
    // The point lay on key 61 under the earlier range, so this shows that hidden keys are not hit
    // although the keyboard itself still covers the point.
    EXPECT_EQ(keyboard.findKeyAt({ 15, 10 }), nullptr);
}

// Bounds overlap on purpose, so the order in which keys are tried decides. Key 61 covers columns
// 10 to 20 and rows -2 to 31, and wins there over C and D. C (0 to 17) and D (17 to 34) share
// column 17, which goes to C. B ends at column 121, so x = 125 hits nothing.
TEST_F(OctaveKeyboard, FindsTheKeyInFrontAtBlackAndWhiteBorders)
{
    struct Case
    {
        int x, y, note;
    };
    const Case cases[] = {
        { 9, 10, 60 },                                    // C, left of the first black key
        { 10, 10, 61 },                                   // the black key's left edge
        { 20, 10, 61 },                                   // its right edge
        { 21, 10, 62 },                                   // D, right of it
        { 15, 31, 61 },                                   // the black key's lowest row
        { 15, 32, 60 },                                   // below it: C, which lies over D where both reach
        { 17, 40, 60 }, { 18, 40, 62 },  { 50, 10, 64 },  // E and F overlap: the lower note lies over the higher
        { 51, 10, 65 }, { 119, 49, 71 }, { 125, 10, -1 }, // beyond every key
    };
    for (const auto& c : cases)
        EXPECT_EQ(noteAt(c.x, c.y), c.note) << c.x << ", " << c.y;

    // A black key hidden by a narrower range keeps its old bounds in front of
    // the white key shown there, but is not hit.
    keyboard.setKeyRange(60, 64);
    EXPECT_EQ(keyboard.getKey(70).getBounds(), juce::Rectangle<int>(100, -2, 11, 34));
    // Five notes now share the 120 pixels, 24 each, and the last white key, 64, reaches over x =
    // 105. The stale bounds of key 70 contain this point as well, so a search that ignored
    // visibility would return 70.
    EXPECT_EQ(noteAt(105, 10), 64);
}

// Moving to another key ends the held note before the next one starts, so at most one note sounds
// in this drag. Row 80 is below the 50 pixel high keyboard: D ends there, no key is held, and the
// drag still goes on to start E at x = 35, just past D's last column, 34.
TEST_F(OctaveKeyboard, ADragPlaysOneKeyAfterTheOtherAndReleasingAnywhereEndsTheNote)
{
    keyboard.mouseDown(mouseAt(keyboard, 5, 40));
    keyboard.mouseDrag(mouseAt(keyboard, 7, 40)); // the same key: nothing
    keyboard.mouseDrag(mouseAt(keyboard, 15, 10));
    keyboard.mouseDrag(mouseAt(keyboard, 25, 40));
    EXPECT_TRUE(keyboard.getKey(62).pressed);
    keyboard.mouseDrag(mouseAt(keyboard, 25, 80)); // off the keyboard
    EXPECT_EQ(keyboard.getHeldKey(), nullptr);
    keyboard.mouseDrag(mouseAt(keyboard, 35, 40)); // back onto E
    keyboard.mouseUp(mouseAt(keyboard, 35, 40));
    EXPECT_EQ(keys.log, notes({ "+60", "-60", "+61", "-61", "+62", "-62", "+64", "-64" }));

    // Released over another key without a drag in between: the held note ends.
    keys.log.clear();
    keyboard.mouseDown(mouseAt(keyboard, 5, 40));
    // The point belongs to key 69, yet the log has neither "+69" nor "-69": the release goes to
    // the held key, not to the one under the mouse.
    keyboard.mouseUp(mouseAt(keyboard, 95, 40));
    EXPECT_EQ(keys.log, notes({ "+60", "-60" }));
    for (int note = 0; note < MusicKeyboard::numKeys; ++note)
        ASSERT_FALSE(keyboard.getKey(note).pressed) << note;

    // Switching the mouse off releases a held key; then nothing reacts.
    keys.log.clear();
    keyboard.mouseDown(mouseAt(keyboard, 15, 10));
    // The key must be released by this call itself, since the later mouseUp is ignored once the
    // mouse is off; otherwise note 61 would hang.
    keyboard.setMouseEnabled(false);
    keyboard.mouseDown(mouseAt(keyboard, 5, 40));
    keyboard.mouseDrag(mouseAt(keyboard, 25, 40));
    keyboard.mouseUp(mouseAt(keyboard, 25, 40));
    EXPECT_EQ(keys.log, notes({ "+61", "-61" }));
    EXPECT_FALSE(keyboard.getKey(60).pressed);
}

// Row 40 lies below the black keys and so shows white ones, row 10 is within the black ones. A
// snapshot is a picture of one moment, so a new one is taken after the pressed key changes.
TEST_F(OctaveKeyboard, DrawsPressedKeysInTheirColours)
{
    keyboard.mouseDown(mouseAt(keyboard, 25, 40));
    auto image = keyboard.createComponentSnapshot(keyboard.getLocalBounds(), false);
    EXPECT_EQ(image.getPixelAt(25, 40), juce::Colour(0xFFB2B2B2)) << "pressed white";
    EXPECT_EQ(image.getPixelAt(5, 40), juce::Colour(0xFFFFFFFF)) << "white";
    EXPECT_EQ(image.getPixelAt(15, 10), juce::Colour(0xFF000000)) << "black";
    keyboard.mouseUp(mouseAt(keyboard, 25, 40));
    keyboard.mouseDown(mouseAt(keyboard, 65, 10));
    image = keyboard.createComponentSnapshot(keyboard.getLocalBounds(), false);
    EXPECT_EQ(image.getPixelAt(65, 10), juce::Colour(0xFF7F7F7F)) << "pressed black";
    keyboard.mouseUp(mouseAt(keyboard, 65, 10));

    // 49 notes on 490 pixels keep the 10 pixels per note, so x = 245 at row 55 presses note 60,
    // which starts at 240.
    keyboard.setKeyRange(36, 84);
    keyboard.setSize(490, 60);
    keyboard.mouseDown(mouseAt(keyboard, 245, 55));
    guitest::writeSnapshot(keyboard, "music-keyboard");
}

namespace
{
// Provides one strip, Key8.png, with eight frames of 12 x 30. The resources are installed before a
// test loads its XML, because the keys name their pictures there.
class StripKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<juce::String, juce::MemoryBlock> images;
        images["Key8.png"] = guitest::makeStripPng(12, 30, 8);
        resources = std::make_unique<guitest::ScopedSkinResources>(std::move(images));
        keyboard.setLookAndFeel(&lookAndFeel);
    }
    void TearDown() override
    {
        keyboard.setLookAndFeel(nullptr);
        resources.reset();
        testsupport::pumpMessages();
    }

    // The text must be well-formed: parse returns null otherwise, and the result is dereferenced
    // unchecked. The parsed tree is a temporary that is gone after this statement.
    void load(const juce::String& text)
    {
        keyboard.loadFromXml(*juce::XmlDocument::parse(text), manager, events, nullptr);
    }

    std::unique_ptr<guitest::ScopedSkinResources> resources;
    ParameterManager manager;
    NameIdMap events;
    DefaultLookAndFeel lookAndFeel;
    MusicKeyboard keyboard { "Keys" };
};
} // namespace

// Key elements are matched to notes by their order from firstKey, so the empty first one is note
// 60 and the strip belongs to 61. Its position is given in the skin's coordinates: 115 - 100 = 15
// and 200 - 200 = 0 inside the keyboard.
TEST_F(StripKeyboard, AStripKeyShowsTheFrameOfItsNeighboursAndItsOwnState)
{
    load(R"(<MusicKeyboard name="Keys" firstKey="60" lastKey="62" mouseEnabled="yes">
              <size width="60" height="40"/><pos left="100" top="200"/>
              <Keys>
                <Key/>
                <Key left="1" right="1">
                  <gfx resource="Key8.png" framesNum="8"/>
                  <size width="12" height="30"/><pos left="115" top="200"/>
                </Key>
              </Keys>
            </MusicKeyboard>)");
    EXPECT_EQ(keyboard.getBounds(), juce::Rectangle<int>(100, 200, 60, 40));
    EXPECT_EQ(keyboard.getFirstKey(), 60);
    EXPECT_EQ(keyboard.getLastKey(), 62);
    auto& key = keyboard.getKey(61);
    // The strip key keeps the skin's place, inside the keyboard.
    EXPECT_EQ(key.getBounds(), juce::Rectangle<int>(15, 0, 12, 30));
    // Two neighbours give four combinations, so frames 0 to 3 show the key up and 4 to 7 show it
    // down.
    EXPECT_EQ(key.pressedOffset, 4);

    struct Case
    {
        bool lower, self, upper;
        int frame;
    };
    const Case cases[] = {
        { false, false, false, 0 }, { false, false, true, 2 }, { true, false, false, 1 },
        { true, false, true, 3 },   { false, true, false, 4 }, { true, true, true, 7 },
    };
    // The frame is a sum: 1 for the lower neighbour, 2 for the upper and 4 for the key itself.
    // Both neighbours down give 1 + 2 = 3, all three 7. The flags are set directly because the
    // mouse holds just one key at a time.
    for (const auto& c : cases)
    {
        keyboard.getKey(60).pressed = c.lower;
        key.pressed = c.self;
        keyboard.getKey(62).pressed = c.upper;
        EXPECT_EQ(key.getFrameIndex(), c.frame) << c.lower << c.self << c.upper;
    }
}

// The range is clamped to 0 and 127, so the first Key element is note 0 and the second note 1. A
// negative frame count leaves the pressed offset at 0.
TEST_F(StripKeyboard, HostileAttributesAreRefusedQuietly)
{
    load(R"(<MusicKeyboard firstKey="-500" lastKey="99999" mouseEnabled="no">
              <size width="-5" height="40"/>
              <Keys>
                <Key left="2147483647" right="-3"><gfx resource="Key8.png" framesNum="-7"/>
                  <size width="12" height="30"/></Key>
                <Key left="100" right="100"><gfx resource="Key8.png" framesNum="8"/>
                  <size width="12" height="0"/></Key>
              </Keys>
            </MusicKeyboard>)");
    EXPECT_EQ(keyboard.getFirstKey(), 0);
    EXPECT_EQ(keyboard.getLastKey(), 127);
    EXPECT_FALSE(keyboard.isMouseEnabled());
    EXPECT_EQ(keyboard.getKey(0).pressedOffset, 0);
    // Pressing every second key sets many of the hundred neighbours on key 1's upper side at once.
    // The result has to be -1 for "no frame", not an overflowed number.
    for (int note = 0; note < MusicKeyboard::numKeys; note += 2)
        keyboard.getKey(note).pressed = true;
    EXPECT_EQ(keyboard.getKey(1).getFrameIndex(), -1) << "beyond any strip";
    // The skin's width was negative, so a real size is needed for anything to be painted. The
    // image is dropped: the point is that painting copes with the refused values.
    keyboard.setSize(200, 40);
    keyboard.setVisible(true);
    keyboard.createComponentSnapshot(keyboard.getLocalBounds(), false);

    // Children beyond note 127 are ignored.
    juce::String many = "<MusicKeyboard firstKey='120' lastKey='127'><Keys>";
    // Counting from 120, the eighth element is note 127 and the twelve after it have no key.
    for (int i = 0; i < 20; ++i)
        many += "<Key left='1'/>";
    load(many + "</Keys></MusicKeyboard>");
    EXPECT_EQ(keyboard.getKey(127).leftCount, 1);
}
