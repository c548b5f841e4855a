/*
 * Drives knobs, switches, push buttons, multi-state buttons and text buttons, mostly with
 * synthetic mouse events, and checks what they show and whom they tell. In the fixture a parameter
 * listener and a control listener write to one log, so a test that attaches both sees how the two
 * sides interleave. Displayed frames are judged from rendered pixels, because the red level of a
 * test strip's frame tells its index. Mouse input acts at once, whereas a parameter's change
 * reaches its bound control only when the message queue is pumped. The frame arithmetic is also
 * tested through static functions, without a control.
 */
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/GFXSwitch.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/ControlLogs.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using guitest::ControlLog;
using guitest::Log;

// Three fixed decimals hide the rounding of single precision, so 0.2f is logged as "sync 0.200"
// and can be compared as text.
guitest::SyncLog::Format valueText = [](Parameter* p) { return juce::String(p->getNormalisedValue(), 3); };

// Malformed text gives a null pointer, which load() dereferences without a check, so the skins in
// these tests must be well-formed.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    return juce::XmlDocument::parse(text);
}

// Synthetic mouse events on one component; each event has its own time, as
// the slider ignores a wheel event of the same time as the last.
struct Mouse
{
    explicit Mouse(juce::Component& c) : component(c) {}

    // Builds an event at a position relative to the component and moves the clock on by 10 ms, so
    // two events in a row differ in time. The press position and time come from the last down(),
    // which lets a control measure a drag from where it began.
    juce::MouseEvent at(float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        eventTime = eventTime + juce::RelativeTime::milliseconds(10);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                                eventTime, downPosition, downTime, clicks, false);
    }
    void down(float x, float y, juce::ModifierKeys mods = {})
    {
        // Recorded before the event is built, so that the press reports itself as the origin of
        // the drag. The press time is taken before at() moves the clock and is thus 10 ms earlier
        // than the event's own time.
        downPosition = { x, y };
        downTime = eventTime;
        // Adds the left button to the modifiers passed in, so ctrl stays set for a ctrl click.
        mods = mods.withFlags(juce::ModifierKeys::leftButtonModifier);
        component.mouseDown(at(x, y, mods));
    }
    void drag(float x, float y, juce::ModifierKeys mods = {})
    {
        component.mouseDrag(at(x, y, mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
    }
    // Passes the modifiers on as given, without adding the left button flag that down and drag
    // add.
    void up(float x, float y, juce::ModifierKeys mods = {}) { component.mouseUp(at(x, y, mods)); }
    void wheel(float deltaY)
    {
        // The braces zero the remaining fields, so only the vertical movement is set: no sideways
        // delta, and no reversed, smooth or inertial flag.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        component.mouseWheelMove(at(1.0f, 1.0f), details);
    }

    juce::Component& component;
    juce::Time eventTime { juce::Time::getCurrentTime() };
    // Initialised from eventTime and therefore declared after it, as members are initialised in
    // order of declaration.
    juce::Time downTime { eventTime };
    // Starts at the origin, which is what an event built with at() before the first down()
    // reports, such as a mouseEnter.
    juce::Point<float> downPosition;
};

const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);

// The frame of a test strip (guitest::makeStripPng) that a component shows
// at the point: each frame's red level tells its index.
int shownFrame(juce::Component& component, int frames, int x = 1, int y = 1)
{
    // Renders the component without needing a window on screen.
    auto image = component.createComponentSnapshot(component.getLocalBounds(), false);
    const auto colour = image.getPixelAt(x, y);
    // A fully transparent pixel means that nothing was drawn there, which -1 keeps apart from
    // frame 0.
    if (colour.getAlpha() == 0)
        return -1;
    // Reverses the strip's even red steps from 0 to 255. With 31 frames, a red level of 127 or 128
    // gives 14.9 or 15.1 and so frame 15. The count passed in must be that of the strip, or the
    // index comes out scaled.
    return juce::roundToInt(colour.getRed() * (frames - 1) / 255.0);
}

// Holds what a control needs to load and the listeners that write to the log. The listeners are
// not attached to anything yet: each test adds the ones it wants to its own parameters and
// controls.
class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<juce::String, juce::MemoryBlock> images;
        images["Knob.png"] = guitest::makeStripPng(30, 30, 31);
        images["Button.png"] = guitest::makeStripPng(20, 10, 2);
        images["Steps.png"] = guitest::makeStripPng(20, 10, 6);
        images["Lights.png"] = guitest::makeStripPng(20, 10, 2);
        images["Switch6.png"] = guitest::makeStripPng(30, 30, 6);
        images["Switch2.png"] = guitest::makeStripPng(30, 16, 2);
        resources = std::make_unique<guitest::ScopedSkinResources>(std::move(images));
    }
    // The test's local controls are gone by now, while the fixture's members still exist. Pumping
    // here drains messages that a test left in the queue, so they are not handled in the middle of
    // the next one.
    void TearDown() override
    {
        resources.reset();
        testsupport::pumpMessages();
    }

    // Reads the control from skin text and shows it, as a juce component starts out hidden. None
    // of the skins here contains links, so tests bind parameters themselves with
    // connectToParameter.
    template <typename Control>
    void load(Control& control, const juce::String& skin)
    {
        control.loadFromXml(*parse(skin), manager, events, nullptr);
        control.setVisible(true);
    }

    // Held by pointer because the images are put together in SetUp and have to be released in
    // TearDown, before the fixture itself is destroyed.
    std::unique_ptr<guitest::ScopedSkinResources> resources;
    ParameterManager manager;
    NameIdMap events;
    // Declared before the two listeners, which keep references to it and are constructed with it.
    Log log;
    guitest::SyncLog sync { log, valueText };
    ControlLog controlLog { log };
};
} // namespace

//==============================================================================
TEST(KnobFrames, TheNearestFrameOfTheValueInSinglePrecision)
{
    struct Case
    {
        double value, minimum, maximum;
        int frames, frame;
    };
    // The value's place in its range times (frames - 1), rounded: 0.483 * 30 = 14.49 gives frame
    // 14 and 0.49 * 30 = 14.7 gives 15. For the bender, 0 lies halfway from -1 to 1, so 0.5 * 30 =
    // 15. An empty range would divide by zero and gives frame 0 instead.
    const Case cases[] = {
        { 0.0, 0.0, 1.0, 31, 0 },
        { 0.483, 0.0, 1.0, 31, 14 },
        { 0.49, 0.0, 1.0, 31, 15 },
        { 0.5, 0.0, 1.0, 31, 15 },
        { 1.0, 0.0, 1.0, 31, 30 },
        { 0.7, 0.0, 1.0, 1, 0 },
        // The pitch bender's centre.
        { 0.0, -1.0, 1.0, 31, 15 },
        { -1.0, -1.0, 1.0, 31, 0 },
        // Before the skin is read there are no frames; an empty range has one place.
        { 0.5, 0.0, 1.0, 0, 0 },
        { 0.5, 1.0, 1.0, 31, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GFXKnob::frameForValue(c.value, c.minimum, c.maximum, c.frames), c.frame)
            << c.value << " of " << c.frames;
}

TEST_F(ControlsTest, AKnobDragIsOneGestureOf250PixelsOverTheRange)
{
    // Declared before the knob that is bound to it, so that the parameter is destroyed after the
    // knob. The other tests keep to the same order.
    FloatParameter level(1, "Level", 0.0f, 1.0f, 0.0f);
    level.addListener(&sync);
    GFXKnob knob("Knob");
    load(knob, "<Knob name='Knob'><gfx resource='Knob.png' framesNum='31'/><pos left='4' top='5'/></Knob>");
    knob.connectToParameter(&level);
    knob.addListener(&controlLog);
    EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(4, 5, 30, 30));

    Mouse mouse(knob);
    // The events go straight to the component, so y may lie far outside the 30 pixel knob. Moving
    // up from 200 to 150 is 50 of 250 pixels, or 0.2; reaching 75 is 125 pixels, or 0.5.
    mouse.down(10, 200);
    mouse.drag(10, 150);
    mouse.drag(10, 75);
    mouse.up(10, 75);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5);
    EXPECT_FLOAT_EQ(level.getNormalisedValue(), 0.5f);
    // Two values lie inside a single gesture, and at each step the parameter's listener is called
    // before the control's.
    EXPECT_EQ(log, (Log { "sync begin", "control begin", "sync 0.200", "control value", "sync 0.500", "control value",
                          "sync end", "control end" }));
    EXPECT_EQ(shownFrame(knob, 31), 15);

    // A wheel step is framed the same way.
    log.clear();
    mouse.wheel(0.1f);
    // Six entries are begin, value and end for both sides. This is an assertion that stops the
    // test, because the lines below index into the log. Entry 2 holds the new value, which depends
    // on the slider's wheel scaling and is left unchecked.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 2), (Log { "sync begin", "control begin" }));
    EXPECT_EQ(log[3], "control value");
    EXPECT_EQ(Log(log.end() - 2, log.end()), (Log { "sync end", "control end" }));
    EXPECT_GT(level.getNormalisedValue(), 0.5f);

    // Disabled, it shows frame 0 whatever its value.
    knob.setEnabled(false);
    // The value is still above 0.5 here, so frame 0 comes from the disabled state alone.
    EXPECT_EQ(shownFrame(knob, 31), 0);
}

TEST_F(ControlsTest, AHostChangeMovesTheKnobSilentlyAndAnUnboundKnobTellsNobody)
{
    FloatParameter level(1, "Level", 0.0f, 1.0f, 0.0f);
    GFXKnob knob("Knob");
    load(knob, "<Knob name='Knob'><gfx resource='Knob.png' framesNum='31'/></Knob>");
    knob.connectToParameter(&level);
    knob.addListener(&controlLog);
    level.addListener(&sync);

    level.setNormalisedValue(1.0f, true);
    // The write above has already logged its own "sync" line. With that removed, anything logged
    // while pumping would come from the knob writing back or telling its listeners.
    log.clear();
    testsupport::pumpMessages();
    EXPECT_DOUBLE_EQ(knob.getValue(), 1.0);
    EXPECT_EQ(shownFrame(knob, 31), 30);
    EXPECT_TRUE(log.empty());

    // The knob keeps its value of 1.0 when it is unbound. The drag then goes down by 50 of 250
    // pixels, which takes it to 0.8, while the parameter stays at 1.0.
    knob.connectToParameter(nullptr);
    Mouse mouse(knob);
    mouse.down(5, 100);
    mouse.drag(5, 150);
    mouse.up(5, 150);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.8);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(level.getNormalisedValue(), 1.0f);
}

TEST_F(ControlsTest, BenderAndWheelSpringBackAfterTheGestureEnds)
{
    FloatParameter bend(1, "Bend", 0.0f, 1.0f, 0.0f);
    bend.addListener(&sync);
    PitchBender bender("Bender");
    ModWheel wheel("Wheel");
    load(bender, "<PitchBender name='Bender'><gfx resource='Knob.png' framesNum='31'/></PitchBender>");
    load(wheel, "<ModWheel name='Wheel'><gfx resource='Knob.png' framesNum='31'/></ModWheel>");
    // The bender rests in the middle of its range, which is the middle frame of the strip: 0.5 *
    // 30 = 15.
    EXPECT_EQ(shownFrame(bender, 31), 15);

    // Both controls use the same parameter in turn. No messages are pumped, so the bender, which
    // stays bound, does not follow what the wheel writes in the second round.
    for (GFXKnob* knob : { static_cast<GFXKnob*>(&bender), static_cast<GFXKnob*>(&wheel) })
    {
        SCOPED_TRACE(knob->getName().toStdString());
        log.clear();
        knob->connectToParameter(&bend);
        knob->addListener(&controlLog);
        Mouse mouse(*knob);
        mouse.down(5, 100);
        mouse.drag(5, 50);
        EXPECT_GT(knob->getValue(), 0.0);
        mouse.up(5, 50);
        EXPECT_DOUBLE_EQ(knob->getValue(), 0.0);
        EXPECT_FLOAT_EQ(bend.getNormalisedValue(), 0.0f);
        // Stops the test if there are fewer than four entries, since end() - 4 would then point
        // before the start of the log.
        ASSERT_GE(log.size(), 4u);
        // The rest value goes out after the gesture.
        EXPECT_EQ(Log(log.end() - 4, log.end()), (Log { "sync end", "control end", "sync 0.000", "control value" }));
    }

    // Below the centre the bender sends a negative value, which the parameter clamps.
    log.clear();
    // The synchronous notification writes the parameter before setValue returns, so the result can
    // be read without pumping.
    bender.setValue(-0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(bend.getNormalisedValue(), 0.0f);
}

//==============================================================================
TEST(SwitchFrames, ThePositionIsTheNearestFrameOfTheValue)
{
    struct Case
    {
        double value;
        int frames, frame;
    };
    // The value times (frames - 1), with halves going up: 0.5 * 5 = 2.5 gives position 3, 0.49 * 5
    // = 2.45 gives 2, and 0.25 * 2 = 0.5 gives 1. A single frame leaves only position 0.
    const Case cases[] = { { 0.5, 6, 3 }, { 0.49, 6, 2 },  { 0.25, 3, 1 }, { 0.245, 3, 0 },
                           { 0.5, 2, 1 }, { 0.495, 2, 0 }, { 1.0, 6, 5 },  { 0.3, 1, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(GFXSwitch::frameForValue(c.value, c.frames), c.frame) << c.value << " of " << c.frames;
}

TEST_F(ControlsTest, SwitchStylesIgnoreCaseAndWrittenValuesAreMultiplesOfTheInterval)
{
    struct Case
    {
        const char* style;
        juce::Slider::SliderStyle expected;
    };
    // A missing style and an unknown one both end up as the rotary drag, the same as "Rotary"
    // itself.
    const Case cases[] = { { nullptr, juce::Slider::RotaryVerticalDrag },
                           { "horizontal", juce::Slider::LinearHorizontal },
                           { "VERTICAL", juce::Slider::LinearVertical },
                           { "Rotary", juce::Slider::RotaryVerticalDrag },
                           { "sideways", juce::Slider::RotaryVerticalDrag } };
    for (const auto& c : cases)
    {
        GFXSwitch control("Switch");
        // A null style leaves the whole attribute out, so the first case tests a missing attribute
        // and not an empty one.
        const juce::String style = c.style == nullptr ? juce::String() : " style='" + juce::String(c.style) + "'";
        load(control, "<Switch name='Switch'" + style + "><gfx resource='Switch6.png' framesNum='6'/></Switch>");
        EXPECT_EQ(control.getSliderStyle(), c.expected) << (c.style == nullptr ? "none" : c.style);
    }

    IntParameter measures(1, "Measures", 0, 5, 0);
    measures.addListener(&sync);
    FloatParameter fine(2, "Fine", 0.0f, 1.0f, 0.0f);
    GFXSwitch control("Switch");
    load(control, "<Switch name='Switch'><gfx resource='Switch6.png' framesNum='6'/></Switch>");
    control.connectToParameter(&fine);
    control.addListener(&controlLog);
    std::vector<float> written;
    // Keeps the written values as numbers, because the check below does arithmetic on them; the
    // shared log holds only text.
    struct Writes : Parameter::Listener
    {
        explicit Writes(std::vector<float>& w) : w(w) {}
        void parameterChanged(Parameter* p) override { w.push_back(p->getNormalisedValue()); }
        std::vector<float>& w;
    } writes(written);
    fine.addListener(&writes);

    Mouse mouse(control);
    mouse.down(5, 200);
    // Twelve drags end at y = 122, and the extra one below reaches 120. The offsets are chosen off
    // the grid: the first is 1 pixel, or 0.004 of the range, which is not a multiple of 0.005.
    for (int y = 199; y >= 120; y -= 7)
        mouse.drag(5, static_cast<float>(y));
    mouse.drag(5, 120);
    mouse.up(5, 120);
    ASSERT_FALSE(written.empty());
    // A value that is a multiple of 0.005 becomes a whole number when multiplied by 200. The
    // tolerance only absorbs the rounding of single precision.
    for (float v : written)
        EXPECT_NEAR(v * 200.0f, std::round(v * 200.0f), 1.0e-3f) << v;
    // The bound parameter has no SyncLog, only the local listener, so the log holds nothing but
    // the control's lines and starts and ends with its gesture.
    EXPECT_EQ(log.front(), "control begin");
    EXPECT_EQ(log.back(), "control end");
    // 80 pixels of 250: 0.32, the fourth position's half is at 0.3.
    EXPECT_DOUBLE_EQ(control.getValue(), 0.32);
    // 0.32 * 5 = 1.6, and the nearest frame is 2.
    EXPECT_EQ(shownFrame(control, 6), 2);

    // A host change moves it without a gesture or a write.
    control.connectToParameter(&measures);
    log.clear();
    measures.setIntValue(5, true);
    // Drops the line that the write itself logged through sync. What is left to check is whether
    // the control's later update writes or notifies.
    log.clear();
    testsupport::pumpMessages();
    EXPECT_EQ(shownFrame(control, 6), 5);
    EXPECT_TRUE(log.empty());
}

//==============================================================================
TEST_F(ControlsTest, PushButtonEventsFollowCtrlWithoutFallingBack)
{
    // Skins refer to events by name, while listeners get the number registered here: "Start" is
    // logged as "event 2001".
    events.add(2001, "Start");
    events.add(2002, "Accent tap");
    struct Case
    {
        const char* actions;
        bool withCtrl;
        Log fired;
        const char* tooltip;
    };
    const Case cases[] = {
        { "<action type='onClick' event='Start'/>", false, { "event 2001" }, "Start" },
        // No fall-back from the missing ctrl event; the tooltip stays the plain one.
        { "<action type='onClick' event='Start'/>", true, {}, "Start" },
        { "<action type='onClickWithCtrl' event='Accent tap'/>", false, {}, "" },
        { "<action type='onClickWithCtrl' event='Accent tap'/>", true, { "event 2002" }, "Accent tap" },
        { "<action type='onClick' event='Start'/><action type='onClickWithCtrl' event='Accent tap'/>",
          true,
          { "event 2002" },
          "Accent tap" },
        // Types are compared exactly.
        { "<action type='onclick' event='Start'/>", false, {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.actions) + (c.withCtrl ? " with ctrl" : ""));
        log.clear();
        // A new button for each case, so no action or listener carries over from the one before.
        GFXButton button("Button");
        load(button, "<Button name='Button'><actions>" + juce::String(c.actions)
                         + "</actions><gfx resource='Button.png' framesNum='2'/></Button>");
        button.addListener(&controlLog);
        Mouse mouse(button);
        const auto mods = c.withCtrl ? ctrl : juce::ModifierKeys();
        // The tooltip is read after entering and before any press, with ctrl already held where
        // the case asks for it.
        button.mouseEnter(mouse.at(2, 2, mods));
        EXPECT_EQ(button.getTooltip(), c.tooltip);
        mouse.down(2, 2, mods);
        mouse.up(2, 2, mods);
        EXPECT_EQ(log, c.fired);
    }
}

TEST_F(ControlsTest, PushButtonFiresOnPressOrReleaseAndRepeatsOnlyForYes)
{
    events.add(2001, "Start");
    struct Case
    {
        const char* attributes;
        bool firesAtPress;
        int repeatDelayMs, repeatIntervalMs;
    };
    // Only onPress moves the event to the press; a missing attribute, onRelease and an unknown
    // word all wait for the release. Repeating is switched on by the exact word "yes", so "Yes"
    // leaves both times at 0.
    const Case cases[] = {
        { "", false, 0, 0 },
        { "clickEvent='onPress' autorepeat='yes'", true, 1000, 100 },
        { "clickEvent='onRelease' autorepeat='Yes'", false, 0, 0 },
        { "clickEvent='sometimes' autorepeat='no'", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        log.clear();
        GFXButton button("Button");
        load(button, "<Button name='Button' " + juce::String(c.attributes)
                         + "><actions><action type='onClick' event='Start'/></actions>"
                           "<gfx resource='Button.png' framesNum='2'/></Button>");
        button.addListener(&controlLog);
        EXPECT_EQ(button.getRepeatDelayMs(), c.repeatDelayMs);
        EXPECT_EQ(button.getRepeatIntervalMs(), c.repeatIntervalMs);
        Mouse mouse(button);
        mouse.down(2, 2);
        EXPECT_EQ(log.size(), c.firesAtPress ? 1u : 0u);
        mouse.up(2, 2);
        // One entry in all, so a button that fired at the press does not fire again at the
        // release. No messages are pumped while it is held, so the repeat timer adds nothing.
        EXPECT_EQ(log, Log { "event 2001" });
    }
}

TEST_F(ControlsTest, PushButtonPressedShowsTheDownFrameAndDraggingOffCancels)
{
    events.add(2001, "Start");
    GFXButton button("Button");
    load(button, "<Button name='Button'><actions><action type='onClick' event='Start'/></actions>"
                 "<gfx resource='Button.png' framesNum='2'/></Button>");
    button.addListener(&controlLog);
    Mouse mouse(button);
    EXPECT_EQ(shownFrame(button, 2), 0);
    mouse.down(2, 2);
    EXPECT_EQ(shownFrame(button, 2), 1);
    // Headless the mouse is over nothing: the drag leaves the button.
    mouse.drag(60, 2);
    EXPECT_EQ(shownFrame(button, 2), 0);
    mouse.up(60, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlsTest, PushButtonFallbackGreysItsTextWhenDisabled)
{
    GFXButton button("OK");
    button.setVisible(true);
    EXPECT_EQ(button.getHeight(), 18);
    // Counts exact matches only, so the blended pixels at the edges of the letters do not count as
    // grey.
    auto pixelsOf = [&button](juce::Colour colour) {
        auto image = button.createComponentSnapshot(button.getLocalBounds(), false);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y) == colour ? 1 : 0;
        return count;
    };
    // No such grey while enabled, which ties the pixels found afterwards to the disabled state.
    EXPECT_EQ(pixelsOf(juce::Colour(0xff808080)), 0);
    button.setEnabled(false);
    EXPECT_GT(pixelsOf(juce::Colour(0xff808080)), 0);
}

//==============================================================================
TEST_F(ControlsTest, MultiStateFramesByStyleStatePressBlinkAndPlayingStep)
{
    struct Case
    {
        const char* attributes;
        int state;
        bool pressed, blank, marked;
        int frame;
    };
    // In 3D style the frame is 2 * state, plus 1 when pressed: state 2 gives 4, or 5 when pressed.
    // The blank phase draws state 0, so state 1 pressed and blank gives 1. The mark shows state 0
    // as the highest state, 2 * 2 = 4, and a lit one as state 0, so state 2 pressed gives 1. In 2D
    // the frame is the state alone and a press does not show.
    const Case cases[] = {
        { "", 1, false, false, false, 1 },
        { "", 1, false, true, false, 0 },
        { "", 0, false, false, true, 1 },
        { "", 1, false, false, true, 0 },
        { "style='3D' states='3'", 2, false, false, false, 4 },
        { "style='3D' states='3'", 2, true, false, false, 5 },
        { "style='3D' states='3'", 1, true, true, false, 1 },
        { "style='3D' states='3'", 1, false, true, false, 0 },
        // The mark inverts the light, and blinking does not show on it.
        { "style='3D' states='3'", 0, false, true, true, 4 },
        { "style='3D' states='3'", 2, true, false, true, 1 },
        // One state or none leaves two; an unknown style leaves 2D.
        { "states='1' style='4D'", 1, true, false, false, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.attributes) + " state " + juce::String(c.state));
        GFXMultiStateButton button("Step");
        load(button, "<MultiStateButton name='Step' " + juce::String(c.attributes)
                         + "><gfx resource='Steps.png' framesNum='99'/></MultiStateButton>");
        button.setState(c.state);
        if (c.blank)
        {
            button.setBlinking(true);
            // Blinking starts with the normal look, so one tick is needed to reach the blank
            // phase.
            button.blinkTimerTick();
        }
        button.setPlayingStepMark(c.marked);
        EXPECT_EQ(button.frameFor(c.pressed), c.frame);
        // The test strip has six frames.
        if (!c.pressed && button.getFramesNum() == 6)
        {
            // The pixel check needs the control's frames to match the strip's. A button with
            // another count cuts the same 60 rows into frames of a different height, and the red
            // level would no longer tell its index.
            EXPECT_EQ(shownFrame(button, 6), c.frame);
        }
    }

    GFXMultiStateButton steps("Step");
    load(steps, "<MultiStateButton name='Step' style='3D' states='3'><size width='5' height='5'/>"
                "<gfx resource='Steps.png'/></MultiStateButton>");
    // The strip's frames win over the skin's size.
    EXPECT_EQ(steps.getBounds(), juce::Rectangle<int>(0, 0, 20, 10));
    // Six without any framesNum in the skin: three states, each released and pressed.
    EXPECT_EQ(steps.getFramesNum(), 6);
}

TEST_F(ControlsTest, MultiStateClicksOnlyFireAndTheParameterSetsTheState)
{
    events.add(3001, "Toggle step");
    IntParameter step(1, "Step", 0, 2, 0);
    GFXMultiStateButton button("Step");
    load(button, "<MultiStateButton name='Step' style='3D' states='3'>"
                 "<actions><action type='onClick' event='Toggle step'/></actions>"
                 "<gfx resource='Steps.png'/></MultiStateButton>");
    button.connectToParameter(&step);
    button.addListener(&controlLog);
    Mouse mouse(button);
    mouse.down(2, 2);
    // State 0 pressed is 2 * 0 + 1 = 1. The press shows while the state itself stays 0.
    EXPECT_EQ(button.frameFor(true), 1);
    mouse.up(2, 2);
    // The skin has no onClickWithCtrl action, so this second click fires nothing and the log keeps
    // its single event.
    mouse.down(2, 2, ctrl);
    mouse.up(2, 2, ctrl);
    EXPECT_EQ(log, Log { "event 3001" });
    // A click leaves the state alone. It changes only when the parameter does, so whoever handles
    // the event has to write the parameter.
    EXPECT_EQ(button.getState(), 0);

    // The handled event's change of the parameter shows.
    for (auto [value, state] : { std::pair { 1, 1 }, { 2, 2 }, { 0, 0 } })
    {
        step.setIntValue(value, true);
        testsupport::pumpMessages();
        EXPECT_EQ(button.getState(), state);
    }
    // Handed over directly, so no binding or pumping is involved. The value is the top of a range
    // that starts below zero, and it shows as the last of the three states.
    FloatParameter wide(2, "Wide", -1.0f, 2.0f, 2.0f);
    button.updateFromParameter(&wide);
    EXPECT_EQ(button.getState(), 2);
}

TEST_F(ControlsTest, ATimedLightGoesOutAtTheEndOfItsPeriod)
{
    GFXMultiStateButton light("Light");
    load(light, "<MultiStateButton name='Light'><gfx resource='Lights.png'/></MultiStateButton>");
    light.setState(1);
    light.startTimer(175);
    EXPECT_EQ(light.getTimerInterval(), 175);
    // A trigger while lit starts the period again and keeps the light on.
    light.setState(1);
    light.startTimer(175);
    EXPECT_EQ(light.getState(), 1);
    // Called by hand to end the period without waiting. It puts the light out and also stops the
    // timer, so the period runs once and does not repeat.
    light.timerCallback();
    EXPECT_EQ(light.getState(), 0);
    EXPECT_FALSE(light.isTimerRunning());

    // Through the real timer too.
    light.setState(1);
    light.startTimer(175);
    EXPECT_TRUE(testsupport::pumpUntil([&light] { return light.getState() == 0; }, 2000));
}

//==============================================================================
TEST(TextButton, TakesSlicesAndBoldFontFromTheSystemLookAndFeelOnly)
{
    // Both looks are declared before the windows that use them, so they outlive every component
    // that points to them.
    juce::LookAndFeel_V4 otherLook;
    DefaultLookAndFeel systemLook;
    {
        juce::Component window;
        window.setLookAndFeel(&otherLook);
        TextButtonEx button("Browse...", 0);
        window.addAndMakeVisible(button);
        // The button joined the window after the look was set. This call passes the look on to the
        // children, so that the button takes its font and sizes from it.
        window.sendLookAndFeelChange();
        EXPECT_EQ(button.getFont().getHeight(), 14.0f);
        EXPECT_FALSE(button.getFont().isBold());
        EXPECT_EQ(button.getHeight(), 20);
        // Without slices, the text gets a margin of 10 pixels on either side.
        EXPECT_EQ(button.getWidth(), 10 + button.getTextWidth() + 10);
        // The grey fallback.
        auto image = button.createComponentSnapshot(button.getLocalBounds(), false);
        // Three pixels in lies within the left margin of 10, clear of the text.
        EXPECT_EQ(image.getPixelAt(3, 3), juce::Colour(0xffe5e5e5));
        window.setLookAndFeel(nullptr);
    }

    juce::Component window;
    window.setLookAndFeel(&systemLook);
    TextButtonEx button("Browse...", 0);
    TextButtonEx wide("Browse...", 2);
    window.addAndMakeVisible(button);
    window.addAndMakeVisible(wide);
    window.sendLookAndFeelChange();
    EXPECT_TRUE(button.getFont().isBold());
    // Differs from the fallback margin, so the width comes from a slice of the system look.
    EXPECT_NE(button.getLeftWidth(), 10);
    EXPECT_GT(button.getImageHeight(), 0);
    EXPECT_EQ(button.getBounds().getWidth(), button.getLeftWidth() + button.getTextWidth() + button.getRightWidth());
    EXPECT_EQ(button.getHeight(), button.getImageHeight());

    // Changing the text resizes it.
    const int before = button.getWidth();
    button.setText("Browse a little further...");
    EXPECT_GT(button.getWidth(), before);

    guitest::writeSnapshot(button, "text-button");

    // Disabled, the drawing is at half opacity.
    const auto enabled = button.createComponentSnapshot(button.getLocalBounds(), false);
    button.setEnabled(false);
    const auto disabled = button.createComponentSnapshot(button.getLocalBounds(), false);
    // The middle of the left slice, where no text is drawn, so both samples show the background
    // alone.
    const auto centre = juce::Point<int>(button.getLeftWidth() / 2, button.getHeight() / 2);
    // Makes sure that the spot is nearly opaque. At a transparent one, half of nothing would pass
    // the next check without proving anything.
    EXPECT_GT(enabled.getPixelAt(centre.x, centre.y).getAlpha(), 200);
    EXPECT_NEAR(disabled.getPixelAt(centre.x, centre.y).getAlpha(),
                enabled.getPixelAt(centre.x, centre.y).getAlpha() / 2.0, 2);

    window.setLookAndFeel(nullptr);
}

TEST(TextButton, MeasuresAndDrawsInTheEmbeddedBoldFaceWhateverFontsTheMachineHas)
{
    // The machine's own bold sans would size dialog buttons differently from
    // machine to machine; the embedded face is named after itself.
    DefaultLookAndFeel systemLook;
    // The expected widths are measured with the look's own font, apart from the button's
    // calculation.
    const auto face = systemLook.getDefaultBoldFont();
    juce::Component window;
    window.setLookAndFeel(&systemLook);
    TextButtonEx button("OK", 0);
    window.addAndMakeVisible(button);
    window.sendLookAndFeelChange();
    EXPECT_EQ(button.getFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(button.getFont().getTypefaceStyle(), "Bold");
    EXPECT_EQ(button.getFont().getHeight(), 13.0f);
    for (const juce::String text : { "OK", "Load default drum map..." })
    {
        button.setText(text);
        // The cast cuts the fraction off, so a text 57.8 pixels wide counts as 57. The button has
        // to cut it the same way and measure again after each setText.
        EXPECT_EQ(button.getTextWidth(), static_cast<int>(face.getStringWidthFloat(text))) << text;
    }
    window.setLookAndFeel(nullptr);
}
