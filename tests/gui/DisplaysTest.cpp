/*
 * Drives the numeric, pattern number and text displays straight through their own calls, with no
 * window and no real mouse, and compares what they show and report with worked-out values. A test
 * builds a display, loads a skin string through the fixture, feeds it values, made-up mouse events
 * or key presses, and then reads back digits, frames or rendered cells. Parameter and control
 * listeners write into one shared log, so a single comparison checks both what was told and in
 * what order. The skin images must be registered before a display is loaded, which SetUp sees to.
 */
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/StringParameter.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/skin/NumericDisplay.h"
#include "gui/skin/PatternNumberDisplay.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/ControlLogs.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using guitest::ControlLog;
using guitest::Log;

// Supplies the part after "sync" in the expected logs, such as the 6 of "sync 6".
guitest::SyncLog::Format valueText = [](Parameter* p) { return juce::String(p->getValue()); };

// Keeps the text as it stood at the moment of the call, so an empty list means no rename was
// reported and a second entry means one was reported twice.
struct TextLog : GFXDisplayListener
{
    void displayTextChanged(GFXDisplay* display) override { texts.push_back(display->getText()); }
    std::vector<juce::String> texts;
};

// Builds a left-button event. The press point is passed apart from the current point because a
// drag is measured from where the button went down, not from the previous event.
juce::MouseEvent mouseEvent(juce::Component& c, float x, float y, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1,
                            false);
}

// What the digits spell: a blank digit as a space.
juce::String digitsOf(const NumericDisplay& display)
{
    // The result can be longer than the number of digits, since a digit above 9 adds two
    // characters.
    juce::String text;
    for (int i = 0; i < display.getNumDigits(); ++i)
    {
        auto* digit = display.getDigit(i);
        text << (digit->isBlank() ? juce::String(" ") : juce::String(digit->getDigit()));
    }
    return text;
}

// Reads the frame index held by each digit rather than pixels, so the pattern tests work without
// any digit image.
std::vector<int> framesOf(const PatternNumberDisplay& display)
{
    std::vector<int> frames;
    for (int i = 0; i < display.getNumDigits(); ++i)
        frames.push_back(display.getDigit(i)->getValue());
    return frames;
}

// The displays are locals of the test bodies, so they are gone before TearDown takes the images
// away, while the listeners here outlive the parameters they are added to.
class DisplaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<juce::String, juce::MemoryBlock> images;
        // Cells of 9 x 13: four of them side by side give the tempo display its 36 x 13 bounds.
        images["Digit.png"] = guitest::makeStripPng(9, 13, 11);
        // 96 glyphs of 7 x 9, then the same inverted: each cell its own shade.
        images["Font.png"] = guitest::makeStripPng(7, 9, 192);
        resources = std::make_unique<guitest::ScopedSkinResources>(std::move(images));
    }
    void TearDown() override
    {
        // The images go first, then the messages still queued are run here so that they do not
        // spill into the next test.
        resources.reset();
        testsupport::pumpMessages();
    }

    // The skin must be well-formed XML, because the parse result is dereferenced at once. A JUCE
    // component starts out invisible, hence the explicit setVisible.
    template <typename Control>
    void load(Control& control, const juce::String& skin)
    {
        control.loadFromXml(*juce::XmlDocument::parse(skin), manager, events, nullptr);
        control.setVisible(true);
    }

    // The ys are absolute positions, not increments: each is measured from the same press point,
    // so { 80, 40 } from 100 means 20 and then 60 pixels up.
    void drag(juce::Component& c, float x, float fromY, std::initializer_list<float> ys)
    {
        const juce::Point<float> down(x, fromY);
        c.mouseDown(mouseEvent(c, x, fromY, down));
        for (float y : ys)
            c.mouseDrag(mouseEvent(c, x, y, down));
        // The release lands on the last dragged position, or on the press point when the list is
        // empty.
        c.mouseUp(mouseEvent(c, x, ys.size() > 0 ? *(ys.end() - 1) : fromY, down));
    }

    std::unique_ptr<guitest::ScopedSkinResources> resources;
    ParameterManager manager;
    NameIdMap events;
    Log log;
    // Shares the log with controlLog, which is what makes the order between parameter and control
    // notices testable. It must stay declared after log, which it refers to.
    guitest::SyncLog sync { log, valueText };
    ControlLog controlLog { log };
};

// Two digits for 1 to 12. A press at x = 2 is over the tens digit and still steps by 1, unlike in
// the tempo display, where the digit under the mouse sets the step.
const char* const outputDisplay = "<NumericDisplay name='Out' minValue='1' maxValue='12' firstDigitOrder='10' "
                                  "digitsNum='2' control='continous'>"
                                  "<digits><gfx resource='Digit.png'/><gfx resource='Digit.png'/></digits>"
                                  "</NumericDisplay>";
// The digits weigh 100, 10, 1 and 0.1. One resource on the digits element serves the four of them,
// where outputDisplay names a strip for each digit.
const char* const tempoDisplay = "<NumericDisplay name='Tempo' minValue='30.0' maxValue='300.0' digitsNum='4' "
                                 "firstDigitOrder='100'><digits resource='Digit.png'/></NumericDisplay>";
} // namespace

//==============================================================================
TEST_F(DisplaysTest, NumericDigitsSpellTheValueWithBlankLeadingZeros)
{
    struct Case
    {
        const char* attributes;
        double value;
        const char* digits;
    };
    // The last digit weighs the first one's order divided by 10 for each further digit. With four
    // digits from 100 that is 0.1, so 123.46 is rounded to 123.5 and spells 1235. With two digits
    // from 10, 345 leaves 34 for the first digit and 5 for the second.
    const Case cases[] = {
        { "minValue='30' maxValue='300' digitsNum='4' firstDigitOrder='100'", 120.0, "1200" },
        { "minValue='30' maxValue='300' digitsNum='4' firstDigitOrder='100'", 30.0, " 300" },
        { "minValue='30' maxValue='300' digitsNum='4' firstDigitOrder='100'", 123.46, "1235" },
        // Out of range: clamped.
        { "minValue='30' maxValue='300' digitsNum='4' firstDigitOrder='100'", 20.0, " 300" },
        { "minValue='1' maxValue='12' digitsNum='2' firstDigitOrder='10'", 5.0, " 5" },
        { "minValue='1' maxValue='12' digitsNum='2' firstDigitOrder='10'", 12.0, "12" },
        // Not a power of ten: the first digit weighs 10^(digitsNum - 1).
        { "minValue='0' maxValue='999' digitsNum='3' firstDigitOrder='50'", 7.0, "  7" },
        { "minValue='0' maxValue='999' digitsNum='3'", 40.0, " 40" },
        // Only fractions: every digit is shown.
        { "minValue='0' maxValue='1' digitsNum='2' firstDigitOrder='0.1'", 0.05, "05" },
        // Too large for its digits: the first digit goes above 9.
        { "minValue='0' maxValue='500' digitsNum='2' firstDigitOrder='10'", 345.0, "345" },
        // Fewer than one digit is one digit.
        { "minValue='0' maxValue='9' digitsNum='0'", 4.0, "4" },
        // More than sixteen digits are sixteen, every one of them spelled.
        { "minValue='0' maxValue='9' digitsNum='17'", 4.0, "               4" },
        { "minValue='0' maxValue='10000000000000000' digitsNum='99999999999'", 1234567890123456.0, "1234567890123456" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        NumericDisplay display("Display");
        // No digits element is given, so the digits are made from digitsNum alone and the size has
        // to come from the skin.
        load(display, "<NumericDisplay name='Display' " + juce::String(c.attributes)
                          + "><size width='40' height='10'/></NumericDisplay>");
        display.setValue(c.value, false);
        auto spelled = digitsOf(display);
        // A digit above 9 spells two characters.
        EXPECT_EQ(spelled, juce::String(c.digits));
    }
}

TEST_F(DisplaysTest, NumericSkinLayoutsMakeDigitsAndTheSign)
{
    NumericDisplay tempo("Tempo");
    load(tempo, tempoDisplay);
    EXPECT_EQ(tempo.getNumDigits(), 4);
    EXPECT_EQ(tempo.getBounds(), juce::Rectangle<int>(0, 0, 36, 13));
    // Digit 2 weighs 1 and digit 3 weighs 0.1, so the decimal point falls between them.
    EXPECT_TRUE(tempo.getDigit(2)->isIntegerDigit());
    EXPECT_FALSE(tempo.getDigit(3)->isIntegerDigit());

    // Three strips for two digits make two; one strip makes one.
    NumericDisplay three("Three");
    load(three, "<NumericDisplay name='Three' digitsNum='2' maxValue='99'><digits><gfx resource='Digit.png'/>"
                "<gfx resource='Digit.png'/><gfx resource='Digit.png'/></digits></NumericDisplay>");
    EXPECT_EQ(three.getNumDigits(), 2);
    NumericDisplay one("One");
    load(one, "<NumericDisplay name='One' digitsNum='2' maxValue='99'><digits><gfx resource='Digit.png'/>"
              "</digits></NumericDisplay>");
    ASSERT_EQ(one.getNumDigits(), 1);
    // It is the tens digit of two.
    one.setValue(37, false);
    // The weight still comes from digitsNum='2', so the single digit counts tens. 37 shows 3, not
    // 4: the part that has no digit is cut off, not rounded in.
    EXPECT_EQ(digitsOf(one), "3");

    NumericDisplay signed_("Signed");
    load(signed_, "<NumericDisplay name='Signed' minValue='-9' maxValue='9'><size width='20' height='10'/>"
                  "<pos left='3' top='4'/></NumericDisplay>");
    // An ASSERT, because the sign is dereferenced below.
    ASSERT_NE(signed_.getSign(), nullptr);
    EXPECT_EQ(signed_.getBounds(), juce::Rectangle<int>(3, 4, 20, 10));
    signed_.setValue(-3, false);
    EXPECT_TRUE(signed_.getSign()->isNegative());
    // The digits spell the magnitude only; the minus is carried by the sign component.
    EXPECT_EQ(digitsOf(signed_), "3");
}

TEST_F(DisplaysTest, OutputNumberDragStepsOnePer20PixelsAsOneGesture)
{
    IntParameter output(1, "Output Number", 1, 12, 1);
    output.addListener(&sync);
    NumericDisplay display("Out");
    load(display, outputDisplay);
    display.connectToParameter(&output);
    display.addListener(&controlLog);
    // Set after connecting, so the drag starts from 5 and not from the parameter's 1. Passing
    // false tells no listener, which leaves the log empty until the press.
    display.setValue(5, false);

    // 19 pixels up is short of a step and logs nothing; 20, 60 and 100 pixels give 6, 8 and 10.
    // 400 pixels would give 25 and is held to 12. The last point is 20 pixels below the press and
    // gives 4, because steps count from the value at the press and not from the clamped 12.
    drag(display, 2, 100, { 81, 80, 40, 0, -300, 120 });
    // For each step the parameter's listener hears of it before the display's own, and the same
    // order holds for the begin and end of the gesture.
    EXPECT_EQ(log, (Log { "sync begin", "control begin", "sync 6", "control value", "sync 8", "control value",
                          "sync 10", "control value", "sync 12", "control value", "sync 4", "control value", "sync end",
                          "control end" }));
    EXPECT_EQ(digitsOf(display), " 4");
    EXPECT_EQ(display.isDragging(), false);

    // A value from the parameter outside the range is shown clamped, not written back.
    IntParameter wide(2, "Wide", 0, 20, 15);
    // The range of the skin, 1 to 12, stays in force although this parameter runs to 20.
    display.connectToParameter(&wide);
    log.clear();
    display.updateFromParameter(&wide);
    EXPECT_EQ(display.getValue(), 12.0);
    EXPECT_EQ(wide.getIntValue(), 15);
    EXPECT_TRUE(log.empty());

    // Unbound, a drag changes the shown value and tells nobody.
    display.connectToParameter(nullptr);
    // 40 pixels down are two steps from the 12 shown above, hence 10. The control log is still
    // attached, so the empty log shows that the display's own listeners are not told either.
    drag(display, 2, 100, { 140 });
    EXPECT_EQ(display.getValue(), 10.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(DisplaysTest, TempoDragStepsByTheDigitUnderTheMouse)
{
    NumericDisplay tempo("Tempo");
    load(tempo, tempoDisplay);
    struct Case
    {
        float x;
        double step;
        int pixels;
    };
    // 36 pixels in four bands of 9.
    const Case cases[] = { { 0, 100, 25 }, { 8.4f, 100, 25 }, { 9, 10, 20 }, { 20, 1, 15 }, { 35, 0.1, 10 } };
    // The step is chosen on the press, so it is read before the release. Each digit further right
    // needs 5 pixels fewer for a step, from 25 down to 10.
    for (const auto& c : cases)
    {
        const juce::Point<float> down(c.x, 5);
        tempo.mouseDown(mouseEvent(tempo, c.x, 5, down));
        EXPECT_DOUBLE_EQ(tempo.getDragStep(), c.step) << c.x;
        EXPECT_EQ(tempo.getDragPixelsPerStep(), c.pixels) << c.x;
        tempo.mouseUp(mouseEvent(tempo, c.x, 5, down));
    }
    tempo.setValue(120, false);
    // x = 35 is on the tenths digit: 20 pixels at 10 per step make two steps of 0.1.
    drag(tempo, 35, 50, { 30 });
    EXPECT_DOUBLE_EQ(tempo.getValue(), 120.2);
    EXPECT_EQ(digitsOf(tempo), "1202");

    // A sixth digit or later never steps by 0 pixels or fewer.
    NumericDisplay wide("Wide");
    load(wide, "<NumericDisplay name='Wide' maxValue='999999' digitsNum='6'><size width='60' height='10'/>"
               "</NumericDisplay>");
    // x = 59 is on the sixth digit, where 25 less 5 for each of five digits would leave 0 pixels.
    // The floor of 5 holds instead, so 10 pixels make two steps of 1.
    drag(wide, 59, 50, { 40 });
    EXPECT_EQ(wide.getDragPixelsPerStep(), 5);
    EXPECT_DOUBLE_EQ(wide.getValue(), 2.0);
    // Nor does a display of width 0.
    NumericDisplay empty("Empty");
    // An empty digits element and no size leave nothing to take a width from, so the bands under
    // the mouse are 0 wide.
    load(empty, "<NumericDisplay name='Empty' maxValue='9'><digits/></NumericDisplay>");
    EXPECT_EQ(empty.getWidth(), 0);
    drag(empty, 0, 50, { 0 });
    EXPECT_GT(empty.getDragPixelsPerStep(), 0);
}

TEST_F(DisplaysTest, AGestureBegunIsEndedWhenEditingIsSwitchedOffDuringTheDrag)
{
    FloatParameter tempoParameter(1, "Pattern Tempo", 30.0f, 300.0f, 120.0f);
    tempoParameter.addListener(&sync);
    NumericDisplay tempo("Tempo");
    load(tempo, tempoDisplay);
    tempo.connectToParameter(&tempoParameter);
    tempo.addListener(&controlLog);
    tempo.setValue(120, false);

    const juce::Point<float> down(20, 50);
    tempo.mouseDown(mouseEvent(tempo, 20, 50, down));
    // Switched off between press and drag: the gesture is already open at this point, and a begin
    // without its end would leave listeners waiting.
    tempo.mouseEditable = false;
    // 50 pixels on the units digit would be three steps of 15 pixels, to 123, if the drag were
    // still obeyed.
    tempo.mouseDrag(mouseEvent(tempo, 20, 0, down));
    tempo.mouseUp(mouseEvent(tempo, 20, 0, down));
    EXPECT_EQ(tempo.getValue(), 120.0);
    EXPECT_EQ(log, (Log { "sync begin", "control begin", "sync end", "control end" }));

    // Switched off before the press: nothing at all.
    log.clear();
    drag(tempo, 20, 50, { 0 });
    EXPECT_TRUE(log.empty());
}

//==============================================================================
TEST_F(DisplaysTest, PatternNumberModesAndClamps)
{
    // The kept value is the number after clamping, which depends on the mode as well as on the
    // number passed in.
    struct Case
    {
        int mode, number;
        std::vector<int> frames;
        int kept;
    };
    // Mode 0 splits the number by twelve as notes are: 61 is 5 * 12 + 1, so the last frame is 5 +
    // 1, and remainders 0 and 1 share the second frame 11 but differ in the third, as C and C
    // sharp do. Mode 1 shows two decimal digits, each one frame up, for 1 to 16. Mode 2 shows bank
    // and slot, twelve slots to a bank: 13 is bank 2, slot 01, and 96 is the highest number.
    const Case cases[] = {
        { 0, 12, { 11, 11, 12, 2 }, 12 },    { 0, 61, { 11, 11, 11, 6 }, 61 }, { 0, 107, { 11, 17, 12, 9 }, 107 },
        { 0, 125, { 11, 14, 12, 11 }, 125 }, { 1, 7, { 0, 1, 8, 0 }, 7 },      { 1, 16, { 0, 2, 7, 0 }, 16 },
        { 1, 0, { 0, 1, 2, 0 }, 1 },         { 1, 60, { 0, 2, 7, 0 }, 16 },    { 2, 1, { 2, 18, 1, 2 }, 1 },
        { 2, 12, { 2, 18, 2, 3 }, 12 },      { 2, 13, { 3, 18, 1, 2 }, 13 },   { 2, 96, { 9, 18, 2, 3 }, 96 },
        { 2, 200, { 9, 18, 2, 3 }, 96 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.mode) + " " + juce::String(c.number));
        PatternNumberDisplay display("Pattern");
        load(display, "<PatternNumberDisplay name='Pattern'><gfx/></PatternNumberDisplay>");
        // The mode goes first because setPatternNumber clamps by it: 60 is kept in mode 0 but
        // becomes 16 in mode 1.
        display.displayMode = c.mode;
        display.setPatternNumber(c.number);
        EXPECT_EQ(framesOf(display), c.frames);
        EXPECT_EQ(display.getPatternNumber(), c.kept);
    }
}

TEST_F(DisplaysTest, PatternNumberModeSwitchNeedsTheFollowUpCallsAndDisablingBlanks)
{
    IntParameter number(1, "Pattern Number", 0, 127, 0);
    PatternNumberDisplay display("Pattern");
    // The named image is not registered and no size is given. Loading still works, with 100 x 40
    // shared out as 25 pixels a digit.
    load(display, "<PatternNumberDisplay name='Pattern' slotMax='2'><gfx firstDigit='Missing.png'/>"
                  "<pos left='5' top='6'/></PatternNumberDisplay>");
    EXPECT_EQ(display.getBounds(), juce::Rectangle<int>(5, 6, 100, 40));
    EXPECT_EQ(display.getDigit(3)->getBounds(), juce::Rectangle<int>(75, 0, 25, 40));
    display.connectToParameter(&number);
    number.setIntValue(60, true);
    // Runs the queued messages, so that a change announced through the queue has reached the
    // display before its frames are read.
    testsupport::pumpMessages();
    EXPECT_EQ(framesOf(display), (std::vector<int> { 11, 11, 12, 6 }));

    // Assigning the mode redraws nothing and clamps nothing. The number has to be brought into the
    // new range first, here from 60 to 16, and updateDigits then turns it into frames; without
    // these calls the old note stays on show.
    display.displayMode = PatternNumberDisplay::numericPattern;
    EXPECT_EQ(framesOf(display), (std::vector<int> { 11, 11, 12, 6 }));
    EXPECT_EQ(display.clampToModeRange(), 16);
    display.updateDigits();
    EXPECT_EQ(framesOf(display), (std::vector<int> { 0, 2, 7, 0 }));

    // Frame 0 is the blank one, which also pads the outer digits in the numeric mode. The number
    // survives being disabled, so enabling brings the same frames back.
    display.setEnabled(false);
    EXPECT_EQ(framesOf(display), (std::vector<int> { 0, 0, 0, 0 }));
    display.setEnabled(true);
    EXPECT_EQ(framesOf(display), (std::vector<int> { 0, 2, 7, 0 }));

    // slotMax is held to 4 at least.
    display.displayMode = PatternNumberDisplay::bankAndSlotPattern;
    // With four slots to a bank, 5 is bank 2, slot 01. If the 2 of the skin were used as given, it
    // would be the third bank and the first frame would be 4.
    display.setPatternNumber(5);
    EXPECT_EQ(framesOf(display), (std::vector<int> { 3, 18, 1, 2 }));
}

//==============================================================================
namespace
{
// A five-cell display over the test font strip (codes 32 to 127).
const char* const nameDisplay = "<Display name='Name' backgroundColour='FF000000' caretColour='FFFF0000'>"
                                "<gfx resource='Font.png' firstASCII=' ' fontHeight='9'/>"
                                "<pos left='2' top='3'/><size width='35' height='9'/></Display>";

// The glyph index in the strip that each cell shows.
std::vector<int> cellsOf(GFXDisplay& display)
{
    // Renders the display and works back from pixels to glyphs, which covers the drawing as well
    // as the text. One pixel near the middle of each 7 x 9 cell is enough, as a glyph has a single
    // shade.
    auto image = display.createComponentSnapshot(display.getLocalBounds(), false);
    std::vector<int> cells;
    for (int k = 0; k < display.getNumCells(); ++k)
    {
        // The strip's shade of glyph g is 255 * g / 191.
        const int red = image.getPixelAt(k * 7 + 3, 4).getRed();
        // Neighbouring shades differ by at least 1 even after the integer division, so the first
        // shade not below red is the glyph. Red 44 passes over glyph 32, whose shade is 42, and
        // stops at 33, the letter A. Plain black background reads as 0, the same as a space.
        int g = 0;
        while (g < 191 && 255 * g / 191 < red)
            ++g;
        cells.push_back(g);
    }
    return cells;
}

// The inverted half of the strip starts 96 glyphs on: A is 33, and an inverted space, the caret at
// the end of a text, is 96. Only codes 32 to 127 make sense here.
int glyph(char c, bool inverted = false)
{
    return c - 32 + (inverted ? 96 : 0);
}

// A left click, the only way to start an edit.
void click(GFXDisplay& display)
{
    // No release follows; the press alone opens the edit.
    display.mouseDown(mouseEvent(display, 2.0f, 2.0f, { 2.0f, 2.0f }));
}

// Key code and character are the same here, so this suits plain characters. Return, Escape, arrows
// and modified keys need a KeyPress of their own.
void type(GFXDisplay& display, const juce::String& keys)
{
    for (auto c : keys)
        display.keyPressed(juce::KeyPress(static_cast<int>(c), {}, c));
}
} // namespace

TEST_F(DisplaysTest, TextDisplayReadsItsFontAndDrawsTheGlyphs)
{
    GFXDisplay display("Name");
    load(display, nameDisplay);
    EXPECT_EQ(display.getBounds(), juce::Rectangle<int>(2, 3, 35, 9));
    EXPECT_EQ(display.getGlyphWidth(), 7);
    // Half of the 192 glyphs are the inverted copies, which leaves 96 codes: 32 + 96 - 1 = 127.
    EXPECT_EQ(display.getLastAscii(), 127);
    // Its own name until the parameter's text arrives.
    EXPECT_EQ(display.getText(), "Name");
    // The z is no hex digit, so the escape before it ends where it should. The accented letter has
    // code 233, above the last one in the strip, and still takes up one cell.
    display.setText(juce::String::fromUTF8("A\xc3\xa9z"));
    // An accented letter draws as the strip's first glyph.
    EXPECT_EQ(cellsOf(display), (std::vector<int> { glyph('A'), glyph(' '), glyph('z'), glyph(' '), glyph(' ') }));

    // Blinking blanks the shown text only.
    display.setBlinking(true);
    // The tick is called by hand, so the test waits for no timer and knows which half of the blink
    // it is in.
    display.blinkTimerTick();
    EXPECT_EQ(display.getShownText(), "");
    EXPECT_EQ(cellsOf(display), std::vector<int>(5, glyph(' ')));
    display.blinkTimerTick();
    EXPECT_EQ(display.getShownText(), display.getText());
}

TEST_F(DisplaysTest, TextEditByKeysWithBackspaceReturnAndEscape)
{
    GFXDisplay display("Name");
    load(display, nameDisplay);
    TextLog listener;
    display.addListener(&listener);
    // Text set by the program is not reported: the listener is already attached, and its list must
    // still be empty after the first edit.
    display.setText("Kit");

    // Two typed, two taken back: no change to tell.
    click(display);
    EXPECT_TRUE(display.isBeingEdited());
    // The caret starts behind the last character, although the click is on the first cell.
    EXPECT_EQ(display.getCaretPosition(), 3);
    type(display, "ab");
    EXPECT_EQ(display.getText(), "Kitab");
    display.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    display.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    // Return compares the text with the one the edit began with, so typing that cancels itself out
    // counts as no change.
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_EQ(display.getText(), "Kit");
    EXPECT_TRUE(listener.texts.empty());

    // Escape restores the text of focus gain and tells nobody.
    click(display);
    type(display, "xyz");
    display.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(display.getText(), "Kit");
    EXPECT_TRUE(listener.texts.empty());

    // Shift gives capitals through the key's character; control characters
    // and codes beyond the strip are not inserted.
    click(display);
    // "Kit" becomes "KitA"; the next two presses add nothing, as character 2 is a control code and
    // 233 lies past 127. Home and Delete then take the K, which leaves "itA" with the caret still
    // at 0.
    display.keyPressed(juce::KeyPress('a', juce::ModifierKeys::shiftModifier, 'A'));
    display.keyPressed(juce::KeyPress('b', juce::ModifierKeys::ctrlModifier, 2));
    display.keyPressed(juce::KeyPress(233, {}, 233));
    display.keyPressed(juce::KeyPress(juce::KeyPress::homeKey));
    display.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    EXPECT_EQ(display.getCaretPosition(), 0);
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(display.getText(), "itA");
    EXPECT_EQ(listener.texts, std::vector<juce::String> { "itA" });
}

TEST_F(DisplaysTest, TextEditScrollsToKeepTheCaretVisible)
{
    GFXDisplay display("Name");
    load(display, nameDisplay);
    // Emptied first, because a display starts out showing its own name.
    display.setText("");
    click(display);
    type(display, "abcd");
    // Four letters and the caret fill the five cells exactly, so nothing has to scroll yet.
    EXPECT_EQ(display.getFirstVisibleChar(), 0);
    // The caret is the inverted space after the last character.
    EXPECT_EQ(cellsOf(display),
              (std::vector<int> { glyph('a'), glyph('b'), glyph('c'), glyph('d'), glyph(' ', true) }));
    type(display, "ef");
    // The caret is now at 6 and must sit in the last of five cells, so the first one shown is 6 -
    // 4 = 2.
    EXPECT_EQ(display.getFirstVisibleChar(), 2);
    EXPECT_EQ(cellsOf(display),
              (std::vector<int> { glyph('c'), glyph('d'), glyph('e'), glyph('f'), glyph(' ', true) }));
    // Left to the start scrolls back, keeping one character beside the caret.
    for (int i = 0; i < 5; ++i)
        display.keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    // Five steps left from 6. On a character the caret is that character inverted, not an extra
    // cell, as the b shows.
    EXPECT_EQ(display.getCaretPosition(), 1);
    EXPECT_EQ(display.getFirstVisibleChar(), 0);
    EXPECT_EQ(cellsOf(display)[1], glyph('b', true));

    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(display.getFirstVisibleChar(), 0);
    // With the edit over, the caret cell is free again and the fifth letter shows in it.
    EXPECT_EQ(cellsOf(display), (std::vector<int> { glyph('a'), glyph('b'), glyph('c'), glyph('d'), glyph('e') }));
}

TEST_F(DisplaysTest, ReadOnlyAndNotEditableDisplays)
{
    GFXDisplay readOnly("ReadOnly");
    load(readOnly, "<Display name='ReadOnly' readonly='yes'><size width='35' height='9'/></Display>");
    EXPECT_FALSE(readOnly.isEnabled());

    GFXDisplay fixed("Fixed");
    load(fixed, nameDisplay);
    fixed.setEditable(false);
    EXPECT_FALSE(fixed.getWantsKeyboardFocus());
    fixed.setText("ab");
    click(fixed);
    EXPECT_FALSE(fixed.isBeingEdited());
    // Returning false tells JUCE the key was not used, so it can be offered to other components.
    EXPECT_FALSE(fixed.keyPressed(juce::KeyPress(juce::KeyPress::endKey))) << "left to the host";
    // No caret cell.
    EXPECT_EQ(cellsOf(fixed), (std::vector<int> { glyph('a'), glyph('b'), glyph(' '), glyph(' '), glyph(' ') }));

    // The press is delivered straight to the disabled display, so it is the display itself that
    // has to turn it down.
    click(readOnly);
    EXPECT_FALSE(readOnly.isBeingEdited());
}

// The library hands the focus of a click elsewhere, of a closed window or of
// the host to the first child that wants keys: an idle display wants none,
// and focus alone starts no edit, so stray keys rename nothing.
TEST_F(DisplaysTest, OnlyAClickStartsAnEdit)
{
    GFXDisplay display("Name");
    load(display, nameDisplay);
    TextLog listener;
    display.addListener(&listener);
    display.setText("Kit");
    EXPECT_FALSE(display.getWantsKeyboardFocus());
    // Focus callbacks are called directly with both causes, since a mouse cause could be mistaken
    // for a click on the display.
    display.focusGained(juce::Component::focusChangedByMouseClick);
    display.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_FALSE(display.keyPressed(juce::KeyPress('a', {}, 'a')));
    // Losing focus ends an edit only if one is open; otherwise it must not report the current text
    // as a rename.
    display.focusLost(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(display.getText(), "Kit");
    EXPECT_TRUE(listener.texts.empty());

    // A right click opens no edit either; a left click does, and wants keys
    // until it ends.
    click(display);
    EXPECT_TRUE(display.isBeingEdited());
    EXPECT_TRUE(display.getWantsKeyboardFocus());
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(display.getWantsKeyboardFocus());
    const auto now = juce::Time::getCurrentTime();
    // Built in full, because the mouseEvent helper makes left-button events only.
    display.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f },
                                       juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier),
                                       juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &display,
                                       &display, now, { 2.0f, 2.0f }, now, 1, false));
    EXPECT_FALSE(display.isBeingEdited());

    // A text set from outside with no edit under way is no rename.
    display.setText("Other");
    display.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(listener.texts.empty());
}

// Another preset arriving during an edit: the caret follows its name, the
// first Backspace takes its last letter, and Escape gives that name back.
TEST_F(DisplaysTest, ANewTextDuringAnEditMovesTheCaretAndTheKeptText)
{
    StringParameter name(1, "Current Preset Name", "Long preset name");
    GFXDisplay display("Name");
    load(display, nameDisplay);
    TextLog listener;
    display.addListener(&listener);
    display.updateFromParameter(&name);
    click(display);
    // The name has 16 characters. Once "Kit" replaces it, a caret left at 16 would be past the end
    // of the text.
    EXPECT_EQ(display.getCaretPosition(), 16);
    name.setText("Kit", false);
    display.updateFromParameter(&name);
    EXPECT_EQ(display.getCaretPosition(), 3);
    display.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(display.getText(), "Ki");
    display.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    // Escape goes back to the name that arrived during the edit, not to the long one on show when
    // it began.
    EXPECT_EQ(display.getText(), "Kit");
    EXPECT_TRUE(listener.texts.empty());

    // The same name told again keeps what is typed.
    click(display);
    type(display, "x");
    // An incoming name has to be compared with the last one received, not with the text on screen:
    // "Kit" differs from "Kitx", and taking it as new would throw away the typed x.
    display.updateFromParameter(&name);
    EXPECT_EQ(display.getText(), "Kitx");
    display.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));

    click(display);
    name.setText("Snare", false);
    display.updateFromParameter(&name);
    // The edit began on "Kit" and ends on "Snare", yet the kept text moved along with the new
    // name, so Return finds no difference.
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(listener.texts.empty()) << "nothing typed: nothing renamed";
    click(display);
    type(display, "s");
    display.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(listener.texts, std::vector<juce::String> { "Snares" });
}

TEST_F(DisplaysTest, AnEditOpenWhenTheEditorIsHiddenIsEnded)
{
    // Never put on the desktop, so the edit takes place inside its parent and the test needs no
    // window system.
    juce::Component editor;
    editor.setVisible(true);
    GFXDisplay display("Name");
    load(display, nameDisplay);
    editor.addAndMakeVisible(display);
    TextLog listener;
    display.addListener(&listener);
    display.setText("Kit");
    click(display);
    type(display, "s");

    editor.setVisible(false);
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_EQ(display.getParentComponent(), &editor);
    // Being hidden ends the edit as Return does: what was typed is kept and reported once, unlike
    // with Escape.
    EXPECT_EQ(listener.texts, std::vector<juce::String> { "Kits" });
}

TEST_F(DisplaysTest, FloatDisplayShowsNineSignificantDigits)
{
    FloatParameter value(1, "Value", 0.0f, 100000.0f, 0.1f);
    GFXDisplayFloat display("Float");
    load(display, nameDisplay);
    display.updateFromParameter(&value);
    // The nearest float to 0.1 is 0.10000000149, which nine significant digits turn into
    // 0.100000001. The text may be longer than the five cells.
    EXPECT_EQ(display.getText(), "0.100000001");
    // A point that would fall in the last cell gets a leading space in front.
    value.setValue(12345.0f, false);
    display.updateFromParameter(&value);
    EXPECT_EQ(display.getText(), "12345");
    value.setValue(1234.5f, false);
    display.updateFromParameter(&value);
    // In "1234.5" the point has index 4, the last of five cells; the leading space moves it on to
    // index 5. "12345" has no point and stays as it is.
    EXPECT_EQ(display.getText(), " 1234.5");
}

TEST_F(DisplaysTest, AnEditWhoseParentGoesEndsWithoutIt)
{
    // Held by pointer so that the parent can be destroyed in the middle of an edit while the
    // display lives on.
    auto panel = std::make_unique<juce::Component>();
    panel->setVisible(true);
    GFXDisplay display("Name");
    load(display, nameDisplay);
    panel->addAndMakeVisible(display);
    TextLog listener;
    display.addListener(&listener);
    display.setText("Kit");
    click(display);
    type(display, "s");
    // A JUCE component lets go of its children when it is destroyed and does not delete them. The
    // display must end the edit during this and must not try to return to the parent that is going
    // away.
    panel.reset();
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_EQ(display.getParentComponent(), nullptr);
    EXPECT_EQ(listener.texts, std::vector<juce::String> { "Kits" });
}
