/*
 * Checks how controls, parameters, the host and skins work together, mostly by recording callbacks
 * in call order in one shared string log and comparing it with an expected sequence. The recorders
 * hold only a reference to that log, so a test declares the log before them. A gesture or
 * notification made on a control runs synchronously, whereas a parameter's change reaches the
 * bound control later, so tests pump the message queue before looking at it. Skin tests load
 * inline XML with generated PNG strips and read back frames, bounds or pixels. Timer callbacks are
 * mostly called by hand, and one blink test also waits for the real timer.
 */
#include "framework/BuiltInEvents.h"
#include "framework/FloatParameter.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXPanel.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/TestPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using Log = std::vector<juce::String>;

// A synchronous parameter listener, as the processor is one.
struct SyncRecorder : Parameter::Listener
{
    explicit SyncRecorder(Log& log) : log(log) {}
    void parameterChanged(Parameter*) override { log.push_back("sync value"); }
    void parameterChangeGestureBegin(Parameter*) override { log.push_back("sync begin"); }
    void parameterChangeGestureEnd(Parameter*) override { log.push_back("sync end"); }
    Log& log;
};

// The host's side of the processor.
struct HostLog : juce::AudioProcessorListener
{
    explicit HostLog(Log& log) : log(log) {}
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { log.push_back("host value"); }
    // Pure virtual in juce, so it has to be overridden. It logs nothing, which keeps general
    // processor changes out of the expected sequences.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    // The index is logged as well, so the log shows which parameter the host was told about: the
    // one with id 5 arrives as "host begin 5".
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        log.push_back("host begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        log.push_back("host end " + juce::String(index));
    }
    Log& log;
};

// Records what a control tells its own listeners. The tag tells two recorders on the same log
// apart, which makes the order in which listeners are called visible.
struct ControllerRecorder : GUIController::Listener
{
    ControllerRecorder(Log& log, const char* tag) : log(log), tag(tag) {}
    void controllerChangeGestureBegin(GUIController*) override { log.push_back(tag + " begin"); }
    void controllerChangeGestureEnd(GUIController*) override { log.push_back(tag + " end"); }
    void controllerValueChanged(GUIController*) override { log.push_back(tag + " value"); }
    void controllerEventTriggered(GUIController*, int id) override
    {
        log.push_back(tag + " event " + juce::String(id));
    }
    Log& log;
    // Kept as a juce::String so that tag + " begin" builds a new string; two plain character
    // pointers could not be added.
    juce::String tag;
};

// A control that notes the thread and value of every update it is shown.
struct WatchingKnob : GFXKnob
{
    WatchingKnob() : GFXKnob("Watching") {}
    // Replaces the knob's own update without calling it, so an update leaves only these two
    // records. Both vectors grow together: entry i of one belongs to entry i of the other.
    void updateFromParameter(Parameter* p) override
    {
        onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
        values.push_back(p->getValue());
    }
    std::vector<bool> onMessageThread;
    std::vector<float> values;
};

// Counts the notifications of a blinker, so that a test can tell a call that changed something
// from one that had no effect.
struct CountingBlinker : BlinkingComponent
{
    void blinkStateChanged() override { ++changes; }
    int changes = 0;
};

// Parsing malformed text gives a null pointer, and the callers dereference the result at once, so
// the literals passed in must be well-formed XML.
std::unique_ptr<juce::XmlElement> element(const char* text)
{
    return juce::XmlDocument::parse(juce::String(text));
}
} // namespace

TEST(ControllerModel, AUserChangeIsFramedForTheHostBeforeTheControlsListeners)
{
    TestPlugin plugin;
    plugin.initialise();
    Log log;
    HostLog host(log);
    plugin.addListener(&host);
    SyncRecorder sync(log);
    auto* parameter = plugin.parameterManager.getParameterById(5);
    parameter->addListener(&sync);

    GFXKnob knob("Knob");
    ControllerRecorder first(log, "first"), second(log, "second");
    knob.addListener(&first);
    knob.addListener(&second);
    // Added a second time, and followed by a null pointer, yet the expected log holds one "second"
    // line for each callback. Repeated and null listeners therefore have no effect.
    knob.addListener(&second);
    knob.addListener(static_cast<GUIController::Listener*>(nullptr));
    knob.connectToParameter(parameter);

    knob.beginChangeGesture();
    // Writes the parameter directly, which produces "sync value" and "host value" at this point.
    // The control's listeners hear of it only through the notifyValueChanged call that follows.
    parameter->setNormalisedValue(0.9f, true);
    knob.notifyValueChanged();
    knob.endChangeGesture();
    // An event concerns the control's listeners alone: the expected log ends with their two lines
    // and has no sync or host line for it.
    knob.triggerEvent(builtinevents::selectNextPreset);

    // Every synchronous listener of the parameter (ours, then the processor,
    // which tells the host) before the control's own, each list last added first.
    const Log expected { "sync begin", "host begin 5", "second begin",      "first begin",     "sync value",
                         "host value", "second value", "first value",       "sync end",        "host end 5",
                         "second end", "first end",    "second event 1002", "first event 1002" };
    EXPECT_EQ(log, expected);

    // Unbound, the control frames nothing.
    log.clear();
    // The log is already empty here, so the final check also covers the disconnect itself, which
    // must tell nobody.
    knob.connectToParameter(nullptr);
    knob.beginChangeGesture();
    knob.endChangeGesture();
    EXPECT_TRUE(log.empty());

    // Both recorders were declared after the plugin and are destroyed before it. Without these
    // calls the plugin would go through its own destruction with pointers to dead listeners.
    parameter->removeListener(&sync);
    plugin.removeListener(&host);
}

TEST(ControllerModel, AListenerGivenToAPanelReachesItsChildren)
{
    Log log;
    ControllerRecorder editor(log, "editor");
    GFXPanel outer("Outer");
    auto* inner = new GFXPanel("Inner");
    auto* knob = new GFXKnob("Knob");
    // The tree is complete before a listener is added, and the listener is given to the outer
    // panel only. It has to pass through two levels to reach the knob.
    inner->childComponents.add(knob);
    inner->childControllers.add(knob);
    outer.childComponents.add(inner);
    outer.childControllers.add(inner);
    outer.addListener(&editor);
    // Given twice, but the log below holds one line per event, so handing a listener down to
    // children does not double it.
    outer.addListener(&editor);
    knob->triggerEvent(7);
    inner->triggerEvent(8);
    EXPECT_EQ(log, (Log { "editor event 7", "editor event 8" }));
}

TEST(ControllerModel, ABoundControlIsShownEveryChangeOnTheMessageThreadOnly)
{
    TestPlugin plugin;
    plugin.initialise();
    auto* parameter = plugin.parameterManager.getParameterByName("Bass Drum Level");
    auto* other = plugin.parameterManager.getParameterByName("Snare Drum Level");
    WatchingKnob knob;
    // The four links in turn: Snare Drum binds first, Bass Drum replaces it, the unknown name
    // leaves that binding alone, and CONNECTEDTO is not recognised because the link type is
    // compared with its case. The knob therefore ends up on Bass Drum.
    auto skin = element(R"(<Knob><links>
        <link as="connectedTo" param="Snare Drum Level"/>
        <link as="connectedTo" param="Bass Drum Level"/>
        <link as="connectedTo" param="No Such Parameter"/>
        <link as="CONNECTEDTO" param="Snare Drum Level"/></links></Knob>)");
    knob.loadFromXml(*skin, plugin.parameterManager, plugin.eventsMap, nullptr);
    ASSERT_EQ(knob.getConnectedParameter(), parameter);

    // Host automation on another thread reaches the control later, here.
    std::thread host([parameter] { parameter->setNormalisedValue(0.25f, true); });
    // Joining first makes the next check meaningful: the write is complete, and the knob has still
    // been shown nothing because no message has been handled.
    host.join();
    EXPECT_TRUE(knob.values.empty());
    testsupport::pumpMessages();
    // 0.25 has an exact binary form, so the floats can be compared without a tolerance.
    EXPECT_EQ(knob.values, std::vector<float> { 0.25f });
    EXPECT_EQ(knob.onMessageThread, std::vector<bool> { true });

    // The parameter it was bound to first no longer reaches it; the same
    // value again notifies nobody; the start-up push reaches it regardless.
    other->setNormalisedValue(0.75f, true);
    parameter->setNormalisedValue(0.25f, true);
    testsupport::pumpMessages();
    EXPECT_EQ(knob.values.size(), 1u);
    plugin.parameterManager.refreshAll();
    testsupport::pumpMessages();
    EXPECT_EQ(knob.values.size(), 2u);
}

TEST(ControllerModel, FilmStripsFramesAndSizes)
{
    TestPlugin plugin;
    std::map<juce::String, juce::MemoryBlock> images;
    images["Strip.png"] = guitest::makeStripPng(40, 100, 1);
    images["Small.png"] = guitest::makeStripPng(4, 3, 1);
    guitest::ScopedSkinResources resources(std::move(images));

    struct Case
    {
        const char* skin;
        int frames, width, height;
        juce::Rectangle<int> bounds;
    };
    // The frame height is the whole-number quotient of image height and frame count: 100 / 3 gives
    // 33 with one row left over, and 3 / 1000000 gives 0. Counts of 0, -2 or "many" become 1. A
    // strip that is found sets the control's size and overrides the size element, which counts
    // only when there is no image; there a width of -20 becomes 0.
    const Case cases[] = {
        { R"(<Knob><gfx resource="Strip.png" framesNum="3"/><pos left="7" top="9"/></Knob>)",
          3,
          40,
          33,
          { 7, 9, 40, 33 } },
        { R"(<Knob><gfx resource="strip.PNG"/><size width="5" height="5"/></Knob>)", 1, 40, 100, { 0, 0, 40, 100 } },
        { R"(<Knob><gfx resource="Strip.png" framesNum="0"/></Knob>)", 1, 40, 100, { 0, 0, 40, 100 } },
        { R"(<Knob><gfx resource="Strip.png" framesNum="-2"/></Knob>)", 1, 40, 100, { 0, 0, 40, 100 } },
        { R"(<Knob><gfx resource="Strip.png" framesNum="many"/></Knob>)", 1, 40, 100, { 0, 0, 40, 100 } },
        // More frames than rows: empty frames, never a division by zero.
        { R"(<Knob><gfx resource="Small.png" framesNum="1000000"/></Knob>)", 1000000, 4, 0, { 0, 0, 4, 0 } },
        { R"(<Knob><gfx resource="Missing.png" framesNum="2"/><size width="20" height="10"/></Knob>)",
          2,
          20,
          10,
          { 0, 0, 20, 10 } },
        { R"(<Knob><size width="-20" height="10"/><pos left="-5"/></Knob>)", 1, 0, 10, { -5, 0, 0, 10 } },
        { R"(<Knob/>)", 1, 0, 0, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.skin);
        GFXKnob knob("Knob");
        // No frames at all is the state before a skin is read. After loading, each case has at
        // least one.
        EXPECT_EQ(knob.getFramesNum(), 0);
        knob.loadFromXml(*element(c.skin), plugin.parameterManager, plugin.eventsMap, nullptr);
        EXPECT_EQ(knob.getFramesNum(), c.frames);
        EXPECT_EQ(knob.getFrameWidth(), c.width);
        EXPECT_EQ(knob.getFrameHeight(), c.height);
        EXPECT_EQ(knob.getBounds(), c.bounds);
        // The picture is not examined. What matters is that painting gets through the awkward
        // cases, such as a frame of height 0, a missing strip and a control without any size.
        juce::Image picture(juce::Image::ARGB, 64, 64, true);
        juce::Graphics g(picture);
        knob.paintEntireComponent(g, false);
    }

    // Strips set in code follow the same rules.
    GFXKnob knob("Knob");
    knob.setFilmStrip(juce::Image(juce::Image::ARGB, 10, 40, true), 0);
    EXPECT_EQ(knob.getFramesNum(), 1);
    EXPECT_EQ(knob.getFrameHeight(), 40);
    knob.setFilmStrip(juce::Image(juce::Image::ARGB, 10, 40, true), 4);
    EXPECT_EQ(knob.getFrameHeight(), 10);
    // Frames are stacked downwards, so frame 2 starts at row 2 * 10 = 20.
    EXPECT_EQ(knob.getFrameArea(2), juce::Rectangle<int>(0, 20, 10, 10));
}

TEST(ControllerModel, BlinkingAlternatesAndStopsQuietly)
{
    CountingBlinker blinker;
    EXPECT_FALSE(blinker.isBlankPhase());
    // Stopping a blinker that is not running changes nothing and so notifies nobody.
    blinker.setBlinking(false);
    EXPECT_EQ(blinker.changes, 0);

    blinker.setBlinking(true);
    EXPECT_EQ(blinker.changes, 1);
    EXPECT_TRUE(blinker.isBlinking());
    EXPECT_FALSE(blinker.isBlankPhase());
    // Stands in for the timer and flips the phase. No messages are pumped up to the last step, so
    // the real timer cannot fire in between and upset the counts.
    blinker.blinkTimerTick();
    EXPECT_TRUE(blinker.isBlankPhase());
    EXPECT_EQ(blinker.changes, 2);
    // Starting again begins with the normal look.
    blinker.setBlinking(true);
    EXPECT_FALSE(blinker.isBlankPhase());

    blinker.blinkTimerTick();
    blinker.setBlinking(false);
    EXPECT_FALSE(blinker.isBlankPhase());
    EXPECT_FALSE(blinker.isBlinking());
    const int changes = blinker.changes;
    blinker.setBlinking(false);
    EXPECT_EQ(blinker.changes, changes);

    // The timer ticks every 150 ms.
    blinker.setBlinking(true);
    // The limit leaves room for six ticks although the first one is enough, so a slow machine does
    // not fail the test.
    EXPECT_TRUE(testsupport::pumpUntil([&blinker] { return blinker.isBlankPhase(); }, 1000));
    blinker.setBlinking(false);
}

//==============================================================================
TEST(Animation, FrameFromValue)
{
    struct Case
    {
        int frames;
        float value;
        int frame;
    };
    // With two frames the step lies at 0.5: 0.49 is still frame 0. Values outside 0 to 1 end at
    // the first or last frame. NaN has its own case because it compares false with every number,
    // so a clamp does not necessarily catch it.
    const Case cases[] = {
        { 2, 0.0f, 0 },
        { 2, 0.49f, 0 },
        { 2, 0.5f, 1 },
        { 2, 1.0f, 1 },
        { 31, 0.5f, 15 },
        { 31, 1.0f, 30 },
        { 31, 7.0f, 30 },
        { 31, -3.0f, 0 },
        { 31, std::nanf(""), 0 },
        { 1, 1.0f, 0 },
        // Not read from a skin yet: no frames, frame 0.
        { 0, 1.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frames) + " frames, value " + juce::String(c.value));
        GFXAnimation led("Led");
        if (c.frames > 0)
            led.setFilmStrip(juce::Image(juce::Image::ARGB, 4, 4 * c.frames, true), c.frames);
        // Asks for another frame first, so that on a strip of several frames an expected 0 has to
        // come from setFrameFromValue and not from a fresh control.
        led.setFrame(99);
        led.setFrameFromValue(c.value);
        EXPECT_EQ(led.getCurrentFrame(), c.frame);
    }
}

TEST(Animation, AFlashEndsWhenItsTimerFiresWhateverTheParameterSays)
{
    TestPlugin plugin;
    plugin.initialise();
    guitest::ScopedSkinResources resources({ { "Led.png", guitest::makeStripPng(16, 16, 2) } });
    GFXAnimation led("Led");
    auto skin = element(R"(<Animation><links><link as="connectedTo" param="Bass Drum Level"/></links>
        <gfx resource="Led.png" framesNum="2"/></Animation>)");
    led.setFrame(1);
    led.loadFromXml(*skin, plugin.parameterManager, plugin.eventsMap, nullptr);
    // Reading the element resets the frame.
    EXPECT_EQ(led.getCurrentFrame(), 0);

    auto* parameter = led.getConnectedParameter();
    parameter->setNormalisedValue(1.0f, true);
    testsupport::pumpMessages();
    EXPECT_EQ(led.getCurrentFrame(), 1);
    // Without a flash running, the frame stays.
    EXPECT_FALSE(led.isTimerRunning());

    // The flash is started and ended by hand, without waiting. Its end returns the light to frame
    // 0 and stops the timer, but leaves the parameter at 1.0: only the display changes.
    led.startTimer(GFXAnimation::flashMs);
    led.timerCallback();
    EXPECT_EQ(led.getCurrentFrame(), 0);
    EXPECT_FALSE(led.isTimerRunning());
    EXPECT_EQ(parameter->getNormalisedValue(), 1.0f);
}

TEST(Animation, PaintsTheCurrentFrameAndFrameZeroWhenBlank)
{
    guitest::ScopedSkinResources resources({ { "Led.png", guitest::makeStripPng(16, 16, 2) } });
    TestPlugin plugin;
    GFXAnimation led("Led");
    led.loadFromXml(*element(R"(<Animation><gfx resource="Led.png" framesNum="2"/></Animation>)"),
                    plugin.parameterManager, plugin.eventsMap, nullptr);
    // Renders the control afresh on each call and samples the middle of the 16 by 16 frame.
    auto pixel = [&led] { return led.createComponentSnapshot(led.getLocalBounds()).getPixelAt(8, 8); };
    const auto frame0 = pixel();
    led.setFrame(1);
    const auto frame1 = pixel();
    EXPECT_NE(frame0, frame1);
    led.setBlinking(true);
    // Blinking starts with the normal look, so frame 1 is still shown until the first tick.
    EXPECT_EQ(pixel(), frame1);
    led.blinkTimerTick();
    EXPECT_EQ(pixel(), frame0);
    led.setBlinking(false);
    EXPECT_EQ(pixel(), frame1);

    // Without a strip: a grey square whose dot grows with the frame.
    GFXAnimation plain("Plain");
    // A null image with a count of three: the frames exist without a picture, and as no strip
    // gives a size, it is set by hand.
    plain.setFilmStrip({}, 3);
    plain.setSize(20, 20);
    auto centre = [&plain] { return plain.createComponentSnapshot(plain.getLocalBounds()).getPixelAt(10, 10); };
    // At frame 0 the dot does not reach the centre, which shows the square's grey; at the last
    // frame it covers the centre in black.
    EXPECT_EQ(centre(), juce::Colour(0xffe5e5e5));
    plain.setFrame(2);
    EXPECT_EQ(centre(), juce::Colours::black);
}
