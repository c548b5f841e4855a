/*
 * Drives a StatusBar through its calls and checks the text, priority and pending clearing that
 * result. A new text takes the bar when its priority is at least that of the shown one; otherwise
 * it is dropped for good. These rules run as tables of steps with the timer callback called by
 * hand, while one test waits in real time for the clearing. The remaining tests cover font and
 * height taken from a look and feel, and the painted pixels.
 */
#include "gui/toolkit/StatusBar.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One call on the bar and what it shows afterwards.
struct Step
{
    // The call to make: setMessage, clearMessage, or timerCallback called directly, so that no
    // step has to wait for the delay.
    enum Kind
    {
        set,
        clear,
        timer
    } kind;
    const char* text;
    // For set it is the rank of the text; for clear it is the highest rank removed, with -1
    // removing any. A timer step ignores it.
    int priority;
    bool clearsItself;
    const char* shownText;
    int shownPriority;
    bool clearing;
};

// Steps build on each other within a scenario, and each scenario starts with a new bar.
struct Scenario
{
    const char* what;
    std::vector<Step> steps;
};
} // namespace

TEST(StatusBar, PrioritiesAndClearing)
{
    // In the second scenario, 5 is below the shown 6, so the bar keeps "Knob: 1" and its pending
    // clearing. The timer then leaves it empty at priority 0, which shows that "CC moved" was not
    // kept for later.
    const Scenario scenarios[] = {
        { "a control moved while a learn prompt shows: the prompt stays",
          { { Step::set, "Waiting", 7, false, "Waiting", 7, false },
            { Step::set, "Knob: 1", 6, true, "Waiting", 7, false } } },
        { "a lower text is dropped, not queued",
          { { Step::set, "Knob: 1", 6, true, "Knob: 1", 6, true },
            { Step::set, "CC moved", 5, true, "Knob: 1", 6, true },
            { Step::timer, "", 0, false, "", 0, false } } },
        { "a notice while a priority-5 text shows is dropped",
          { { Step::set, "CC moved", 5, true, "CC moved", 5, true },
            { Step::set, "Notice", 4, false, "CC moved", 5, true } } },
        { "a control moved replaces a notice, which does not come back",
          { { Step::set, "Notice", 4, false, "Notice", 4, false },
            { Step::set, "Knob: 1", 6, true, "Knob: 1", 6, true },
            { Step::timer, "", 0, false, "", 0, false } } },
        { "a text that stays stops a pending clearing",
          { { Step::set, "Hint", 4, true, "Hint", 4, true }, { Step::set, "Notice", 4, false, "Notice", 4, false } } },
        { "equal priority replaces",
          { { Step::set, "Knob: 1", 6, true, "Knob: 1", 6, true },
            { Step::set, "Knob: 2", 6, true, "Knob: 2", 6, true } } },
        { "clearing a lower priority leaves a higher text; -1 clears any",
          { { Step::set, "Knob: 1", 6, true, "Knob: 1", 6, true },
            { Step::clear, nullptr, 4, false, "Knob: 1", 6, true },
            { Step::clear, nullptr, -1, false, "", 0, false } } },
        { "clearing an equal or higher priority clears",
          { { Step::set, "Notice", 4, false, "Notice", 4, false },
            { Step::clear, nullptr, 4, false, "", 0, false },
            { Step::set, "Notice", 4, false, "Notice", 4, false },
            { Step::clear, nullptr, 5, false, "", 0, false } } },
        { "after clearing, any priority shows again",
          { { Step::set, "Waiting", 7, false, "Waiting", 7, false },
            { Step::clear, nullptr, -1, false, "", 0, false },
            { Step::set, "Notice", 4, false, "Notice", 4, false } } },
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.what);
        StatusBar bar;
        int n = 0;
        for (const auto& step : scenario.steps)
        {
            SCOPED_TRACE(++n);
            if (step.kind == Step::set)
                bar.setMessage(step.text, step.priority, step.clearsItself);
            else if (step.kind == Step::clear)
                bar.clearMessage(step.priority);
            else
                bar.timerCallback();
            EXPECT_EQ(bar.getText(), step.shownText);
            EXPECT_EQ(bar.getPriority(), step.shownPriority);
            EXPECT_EQ(bar.isClearing(), step.clearing);
            if (bar.isClearing())
            {
                EXPECT_EQ(bar.getClearingIntervalMs(), StatusBar::clearDelayMs);
            }
        }
    }
}

TEST(StatusBar, TheSameTextShownAgainKeepsItsFirstClearingTime)
{
    StatusBar bar;
    bar.setMessage("Knob: 1", 6, true);
    testsupport::pumpMessagesFor(2000);
    // If the text were gone already, the next call would be a first showing and the test would
    // prove nothing about repeats.
    ASSERT_EQ(bar.getText(), "Knob: 1");
    bar.setMessage("Knob: 1", 6, true);
    // Cleared about 1000 ms later; a restarted clearing would take 3000 ms.
    EXPECT_TRUE(testsupport::pumpUntil([&bar] { return bar.getText().isEmpty(); }, 2500));
}

TEST(StatusBar, TakesFontAndHeightFromTheEditorsLookAndFeelOnly)
{
    // Declared before the bar so that they outlive it; setLookAndFeel does not take ownership.
    DefaultLookAndFeel ours;
    juce::LookAndFeel_V4 other;
    StatusBar bar;
    EXPECT_EQ(bar.getFont().getHeight(), 14.0f);
    // The height 5 is there to be replaced: position and width stay when the look and feel is set.
    bar.setBounds(3, 40, 200, 5);

    bar.setLookAndFeel(&ours);
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(3, 40, 200, DefaultLookAndFeel::statusBarHeight));
    EXPECT_EQ(bar.getFont().getHeight(), DefaultLookAndFeel::bodyFontHeight);

    bar.setBounds(3, 40, 200, 30);
    // Another kind of look and feel changes neither height nor font; the bar keeps the font it
    // took before.
    bar.setLookAndFeel(&other);
    EXPECT_EQ(bar.getHeight(), 30);
    EXPECT_EQ(bar.getFont().getHeight(), DefaultLookAndFeel::bodyFontHeight);
    bar.setLookAndFeel(nullptr);
}

TEST(StatusBar, PaintsItsTextOnItsBackground)
{
    DefaultLookAndFeel lookAndFeel;
    StatusBar bar;
    bar.setLookAndFeel(&lookAndFeel);
    bar.setSize(300, DefaultLookAndFeel::statusBarHeight);
    bar.setMessage("Bass Drum Level: 0.50", 6, true);
    const auto image = bar.createComponentSnapshot(bar.getLocalBounds());
    guitest::writeSnapshot(bar, "status-bar");
    EXPECT_EQ(image.getPixelAt(2, 8), juce::Colour(0xff444444));
    EXPECT_EQ(image.getPixelAt(290, 8), juce::Colour(0xff444444));
    // The background grey 0x44 has a brightness of 68 / 255, about 0.27, so a pixel above 0.8 has
    // to come from the text.
    bool anyText = false;
    for (int x = 5; x < 100; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            anyText = anyText || image.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_TRUE(anyText);
    bar.setLookAndFeel(nullptr);
}
