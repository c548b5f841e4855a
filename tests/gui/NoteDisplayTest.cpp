/*
 * Checks a display that shows a note number as three pictures: letter, sharp or natural mark, and
 * octave. The static frame calculation is tested alone; the other tests load a display from XML,
 * with or without image strips, and feed it from an integer parameter. Changes run both ways: the
 * parameter sets the shown note, and a vertical drag changes the note, the bound parameter and
 * what listeners hear. Painted results are read back from snapshots, so no window is needed.
 */
#include "framework/IntParameter.h"
#include "gui/skin/NoteDisplay.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Gesture marks and value changes go into one list, so a test can see that the values lie between
// begin and end.
struct ControlLog : GUIController::Listener
{
    void controllerChangeGestureBegin(GUIController*) override { log.push_back("begin"); }
    void controllerChangeGestureEnd(GUIController*) override { log.push_back("end"); }
    void controllerValueChanged(GUIController*) override { log.push_back("value"); }
    std::vector<juce::String> log;
};

// Current and pressed heights are separate because the display turns the distance between them
// into semitones. The x position stays at 5, as only vertical movement matters here.
juce::MouseEvent mouseAt(juce::Component& component, float y, float downY)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, y },
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, { 5.0f, downY }, now, 1, false);
}

// The strips have different widths (12, 8 and 14) so that mixed-up parts show in the layout.
// Displays are local to each test and therefore gone before TearDown drops the resources.
class NoteDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<juce::String, juce::MemoryBlock> images;
        images["Letters.png"] = guitest::makeStripPng(12, 16, 9);
        images["Marks.png"] = guitest::makeStripPng(8, 16, 3);
        images["Octaves.png"] = guitest::makeStripPng(14, 16, 13);
        resources = std::make_unique<guitest::ScopedSkinResources>(std::move(images));
    }
    void TearDown() override
    {
        resources.reset();
        testsupport::pumpMessages();
    }

    void load(NoteDisplay& display, const juce::String& body)
    {
        display.loadFromXml(*juce::XmlDocument::parse("<NoteDisplay name='Note'>" + body + "</NoteDisplay>"), manager,
                            events, nullptr);
        display.setVisible(true);
    }

    std::unique_ptr<guitest::ScopedSkinResources> resources;
    ParameterManager manager;
    NameIdMap events;
};
} // namespace

// Frame 0 of each strip is the blank. Letters count from C = 1 to B = 7, the mark is 1 for sharp
// and 2 for natural, and the octave is note / 12 + 1. For 127 that is 10 + 1 = 11, with remainder
// 7, a G, as letter 5.
TEST(NoteDisplayFrames, LetterMarkAndOctaveOfTheNote)
{
    struct Case
    {
        int note;
        bool blank;
        int letter, mark, octave;
    };
    const Case cases[] = {
        { 61, false, 1, 1, 6 }, { 60, false, 1, 2, 6 },   { 0, false, 1, 2, 1 },
        { 71, false, 7, 2, 6 }, { 127, false, 5, 2, 11 }, { 61, true, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto frames = NoteDisplay::framesFor(c.note, c.blank);
        EXPECT_EQ(frames.letter, c.letter) << c.note;
        EXPECT_EQ(frames.mark, c.mark) << c.note;
        EXPECT_EQ(frames.octave, c.octave) << c.note;
    }
}

TEST_F(NoteDisplayTest, StripsLayThePartsSideBySideAndTheParameterIsClamped)
{
    NoteDisplay display("Note");
    load(display, "<gfx><notes resource='Letters.png'/><tones resource='Marks.png'/>"
                  "<octaves resource='Octaves.png'/></gfx><pos left='7' top='9'/>");
    // Each part starts where the one before ends: 12, then 12 + 8 = 20, up to a width of 34. The
    // height is 3 x 16 = 48.
    EXPECT_EQ(display.notesArea, juce::Rectangle<int>(0, 0, 12, 16));
    EXPECT_EQ(display.tonesArea, juce::Rectangle<int>(12, 0, 8, 16));
    EXPECT_EQ(display.octavesArea, juce::Rectangle<int>(20, 0, 14, 16));
    // The heights add up: the display reaches below its parts.
    EXPECT_EQ(display.getBounds(), juce::Rectangle<int>(7, 9, 34, 48));

    IntParameter value(1, "Note", -10, 300, 0);
    // The parameter's own range, -10 to 300, is wider than the notes, so the limit of 0 to 127 has
    // to come from the display. 61 comes last because the snapshot below shows it.
    for (auto [set, shown] : { std::pair { 200, 127 }, { -5, 0 }, { 61, 61 } })
    {
        value.setIntValue(set, true);
        display.updateFromParameter(&value);
        EXPECT_EQ(display.getNote(), shown) << set;
    }
    // Note 61 shows C, sharp and octave 5: frames 1, 1 and 6 of the strips.
    auto image = display.createComponentSnapshot(display.getLocalBounds(), false);
    // Reads the frame number from its shade, which rises evenly from 0 in the first frame to 255
    // in the last. Frame 6 of 13 is half grey: 128 * 12 / 255 rounds to 6.
    auto frameAt = [&image](int x, int frames) {
        return juce::roundToInt(image.getPixelAt(x, 8).getRed() * (frames - 1) / 255.0);
    };
    EXPECT_EQ(frameAt(5, 9), 1);
    EXPECT_EQ(frameAt(15, 3), 1);
    EXPECT_EQ(frameAt(25, 13), 6);
}

// 19 pixels are less than a step and change nothing, so no value is reported. 40 pixels up from
// the press give 60 + 2 = 62. Far below, -4900 / 20 = -245 steps stop at note 0.
TEST_F(NoteDisplayTest, DraggingTwentyPixelsUpIsOneSemitoneWithinTheRange)
{
    IntParameter value(1, "Note", 0, 127, 60);
    NoteDisplay display("Note");
    load(display, "");
    display.connectToParameter(&value);
    display.updateFromParameter(&value);
    ControlLog listener;
    display.addListener(&listener);

    display.mouseDown(mouseAt(display, 100, 100));
    display.mouseDrag(mouseAt(display, 81, 100));
    EXPECT_EQ(display.getNote(), 60);
    display.mouseDrag(mouseAt(display, 60, 100));
    EXPECT_EQ(display.getNote(), 62);
    EXPECT_EQ(value.getIntValue(), 62);
    display.mouseDrag(mouseAt(display, 5000, 100));
    EXPECT_EQ(display.getNote(), 0);
    display.mouseUp(mouseAt(display, 5000, 100));
    EXPECT_EQ(listener.log, (std::vector<juce::String> { "begin", "value", "value", "end" }));

    // Unbound, it still moves and tells nobody.
    display.connectToParameter(nullptr);
    // The note is still 0 from the drag before, so 20 pixels up lead to 1. The listener stays
    // registered, which makes the empty log meaningful.
    listener.log.clear();
    display.mouseDown(mouseAt(display, 0, 0));
    display.mouseDrag(mouseAt(display, -20, 0));
    display.mouseUp(mouseAt(display, -20, 0));
    EXPECT_EQ(display.getNote(), 1);
    EXPECT_TRUE(listener.log.empty());
}

// A width of 30 gives three parts of 10, the last at 20, and the height is again three times 16.
// The sampled columns 1, 15 and 28 fall into one part each.
TEST_F(NoteDisplayTest, WithoutStripsThePartsAreWhiteBoxesOfAThirdOfTheSize)
{
    NoteDisplay display("Note");
    load(display, "<size width='30' height='16'/>");
    EXPECT_EQ(display.getBounds(), juce::Rectangle<int>(0, 0, 30, 48));
    EXPECT_EQ(display.octavesArea, juce::Rectangle<int>(20, 0, 10, 16));
    display.setEnabled(false);
    auto image = display.createComponentSnapshot(display.getLocalBounds(), false);
    for (int x : { 1, 15, 28 })
        EXPECT_EQ(image.getPixelAt(x, 8), juce::Colour(0xFFFFFFFF)) << x;
    display.setEnabled(true);
    IntParameter value(1, "Note", 0, 127, 61);
    display.updateFromParameter(&value);
    guitest::writeSnapshot(display, "note-display");
}
