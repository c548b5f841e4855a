// The preset browser where hands matter, in real X11 windows on a private
// Xvfb server, driven by xdotool: the in-place editor floating on the desktop
// while it takes the keys, drags of presets and groups between the columns
// with the hover that opens a group, auto-scrolling, and the step buttons
// repeating while held. A program of its own: JUCE opens its display once,
// so the server must be there before JUCE starts (main below, which serves
// every *X11Test.cpp). Without Xvfb or xdotool the tests fail: scripts/deps.sh
// installs both, and CI runs every one of them.
#include "tests/common/Xvfb.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PresetBrowserTestSupport.h"
#include "tests/gui/X11TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

using namespace presetbrowsertest;
using namespace x11test;

namespace
{
using xvfb::findProgram;
using xvfb::Xvfb;

juce::Point<int> screenPointOf(ListColumn& c, int row, int offset)
{
    return c.localPointToGlobal(rowPointIn(c, row, offset));
}

class OnScreen : public PresetBrowserFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(haveServer) << noServer;
        PresetBrowserFixture::SetUp();
        host.setTopLeftPosition(20, 20);
        host.addToDesktop(0);
        host.setVisible(true);
        window->show();
        testsupport::pumpMessagesFor(300);
    }

    void TearDown() override
    {
        if (!haveServer)
            return;
        xdo("mouseup 1");
        testsupport::pumpMessagesFor(50);
        PresetBrowserFixture::TearDown();
        host.removeFromDesktop();
        testsupport::pumpMessagesFor(50);
    }

    // Presses on a row, glides to the target point and lets go there.
    void dragRow(ListColumn& source, int row, juce::Point<int> target, juce::Point<int> via = {},
                 const juce::String& snapshot = {})
    {
        const auto from = screenPointOf(source, row, 10);
        moveTo(from);
        xdo("mousedown 1");
        testsupport::pumpMessagesFor(50);
        auto at = from;
        if (via != juce::Point<int>())
        {
            glideTo(at, via);
            testsupport::pumpMessagesFor(150); // the hover opens its column
            at = via;
        }
        glideTo(at, target);
        testsupport::pumpMessagesFor(80);
        if (snapshot.isNotEmpty())
            writeScreenSnapshot(snapshot, window->getScreenBounds().expanded(10));
        xdo("mouseup 1");
        testsupport::pumpMessagesFor(300);
    }
};
} // namespace

TEST_F(OnScreen, TheInPlaceEditorFloatsOnTheDesktopTakesTheKeysAndComesBack)
{
    start({ { "K", { "k0", "k1", "k2" } }, { "S", { "s0" } } }, 1);
    auto& list = presets().getList();
    auto* item = dynamic_cast<ListColumn::ItemComponent*>(list.getComponentForRowNumber(1));
    ASSERT_NE(item, nullptr);
    std::vector<juce::String> events;
    struct Log : ModalTextEditor::ModalListener
    {
        explicit Log(std::vector<juce::String>& e) : events(e) {}
        void modalTextCommitted(ModalTextEditor* e) override { events.push_back("committed " + e->getText()); }
        void modalEditCancelled(ModalTextEditor*) override { events.push_back("cancelled"); }
        void modalEditorClosed(ModalTextEditor*) override { events.push_back("closed"); }
        std::vector<juce::String>& events;
    } log(events);
    item->getLabel().addListener(&log);

    // A double click on the selected row opens the editor over its label.
    const auto labelCentre = item->getLabel().getScreenBounds().getCentre();
    moveTo(labelCentre);
    xdo("click --repeat 2 --delay 80 1");
    testsupport::pumpMessagesFor(300);
    auto* editor = item->getLabel().getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isOnDesktop()) << "it floats while it has the focus";
    EXPECT_TRUE(editor->hasKeyboardFocus(false));
    EXPECT_EQ(editor->getScreenBounds(), item->getLabel().getScreenBounds()) << "exactly over the label";
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 2));
    writeScreenSnapshot("PresetBrowserScreenRename", item->getLabel().getScreenBounds().expanded(40, 12));
    // Dark text on the light selection, on a white field.
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightedTextColourId), juce::Colours::black);
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), juce::Colours::black);

    xdo("type --delay 30 'Tom 2'");
    testsupport::pumpMessagesFor(200);
    EXPECT_EQ(item->getLabel().getText(), "Tom 2") << "the label follows every key";
    EXPECT_EQ(plugin->getPresetName(1), "k1");
    xdo("key Return");
    testsupport::pumpMessagesFor(200);
    EXPECT_EQ(events, (std::vector<juce::String> { "committed Tom 2", "closed" }));
    EXPECT_EQ(plugin->getPresetName(1), "Tom 2");
    EXPECT_EQ(plugin->currentName(), "Tom 2");
    EXPECT_FALSE(editor->isOnDesktop());
    EXPECT_EQ(editor->getParentComponent(), &item->getLabel());
    EXPECT_FALSE(editor->isVisible());

    // Escape after typing: closed, then cancelled; nothing committed.
    events.clear();
    moveTo(labelCentre);
    xdo("click --repeat 2 --delay 80 1");
    testsupport::pumpMessagesFor(300);
    ASSERT_TRUE(editor->isOnDesktop());
    xdo("type --delay 30 'xyz'");
    testsupport::pumpMessagesFor(100);
    xdo("key Escape");
    testsupport::pumpMessagesFor(200);
    EXPECT_EQ(events, (std::vector<juce::String> { "closed", "cancelled" }));
    EXPECT_EQ(item->getLabel().getText(), "Tom 2");
    EXPECT_EQ(plugin->getPresetName(1), "Tom 2");

    // A click elsewhere without a change: only closed.
    events.clear();
    moveTo(labelCentre);
    xdo("click --repeat 2 --delay 80 1");
    testsupport::pumpMessagesFor(300);
    ASSERT_TRUE(editor->isOnDesktop());
    moveTo(screenPointOf(groups(), 0, 10));
    xdo("click 1");
    testsupport::pumpMessagesFor(300);
    EXPECT_EQ(events, std::vector<juce::String> { "closed" });
    EXPECT_FALSE(editor->isOnDesktop());
    EXPECT_EQ(presets().getGroup(), 0);
}

TEST_F(OnScreen, TheWorkedExampleByHand)
{
    start({ { "K", { "k0", "k1", "k2" } }, { "S", { "s0", "s1" } }, { "H", { "h0" } } }, 2);

    // 1. k0 and k2 (ctrl-click) onto group H's row.
    moveTo(screenPointOf(presets(), 0, 10));
    xdo("click 1");
    moveTo(screenPointOf(presets(), 2, 10));
    xdo("keydown ctrl click 1 keyup ctrl");
    testsupport::pumpMessagesFor(150);
    ASSERT_EQ(presets().getList().getNumSelectedRows(), 2);
    dragRow(presets(), 2, screenPointOf(groups(), 2, 10));
    EXPECT_EQ(namesOfGroup(0), names({ "k1" }));
    EXPECT_EQ(namesOfGroup(1), names({ "s0", "s1" }));
    EXPECT_EQ(namesOfGroup(2), names({ "h0", "k0", "k2" }));
    EXPECT_EQ(currentName(), "k2");
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 5);
    EXPECT_EQ(presets().getGroup(), 2);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 2);

    // 2. s1 over K's row (which opens K's column), into the upper half of K's first row.
    moveTo(screenPointOf(groups(), 1, 10));
    xdo("click 1");
    testsupport::pumpMessagesFor(100);
    moveTo(screenPointOf(presets(), 1, 10));
    xdo("click 1");
    testsupport::pumpMessagesFor(150);
    ASSERT_EQ(currentName(), "s1");
    auto* source = &presets();
    const auto kRow = screenPointOf(groups(), 0, 10);
    // K's column opens where S's column is now; its first row is there too.
    const auto firstRow = screenPointOf(presets(), 0, 6);
    dragRow(*source, 1, firstRow, kRow, "PresetBrowserScreenDuringDrag");
    EXPECT_EQ(namesOfGroup(0), names({ "s1", "k1" }));
    EXPECT_EQ(namesOfGroup(1), names({ "s0" }));
    EXPECT_EQ(presets().getGroup(), 0);
    EXPECT_EQ(presets().getList().getSelectedRow(0), 0);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 0);

    // 3. Group H to the upper half of K's row.
    moveTo(screenPointOf(groups(), 2, 10));
    xdo("click 1");
    testsupport::pumpMessagesFor(100);
    dragRow(groups(), 2, screenPointOf(groups(), 0, 4));
    EXPECT_EQ(groupNames(), names({ "H", "K", "S", "Not used" }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(plugin->getPresetName(i), names({ "h0", "k0", "k2", "s1", "k1", "s0" })[(size_t) i]);
    EXPECT_EQ(currentName(), "s1");
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 3);
    EXPECT_EQ(groups().getList().getSelectedRow(0), 0);
    guitest::writeSnapshot(*window, "PresetBrowserOnScreen");
}

TEST_F(OnScreen, ADragRestingNearTheBottomScrollsTheList)
{
    start({ { "K", { "k0" } } }, 1); // "Not used": 127 presets
    ASSERT_EQ(presets().getGroup(), 1);
    auto& list = presets().getList();
    ASSERT_EQ(list.getViewport()->getViewPositionY(), 0);
    const auto from = screenPointOf(presets(), 0, 10);
    moveTo(from);
    xdo("mousedown 1");
    testsupport::pumpMessagesFor(50);
    const auto bottom = list.localPointToGlobal(juce::Point<int>(40, list.getHeight() - 3));
    glideTo(from, bottom);
    testsupport::pumpMessagesFor(600); // resting: the drag repeats and scrolls
    const int scrolled = list.getViewport()->getViewPositionY();
    xdo("mouseup 1");
    testsupport::pumpMessagesFor(200);
    EXPECT_GT(scrolled, 60) << "scrolled while the mouse rested";
}

TEST_F(OnScreen, HeldStepButtonsRepeatAfterASecondThenEveryTenthOfASecond)
{
    start({ { "K", { "k0", "k1" } } }, 10);
    auto& down = window->getNextButton();
    moveTo(down.getScreenBounds().getCentre());
    xdo("mousedown 1");
    testsupport::pumpMessagesFor(700);
    const int early = plugin->getCurrentPresetIndex();
    testsupport::pumpMessagesFor(800);
    const int later = plugin->getCurrentPresetIndex();
    xdo("mouseup 1");
    testsupport::pumpMessagesFor(300);
    const int released = plugin->getCurrentPresetIndex();
    testsupport::pumpMessagesFor(300);
    EXPECT_LE(early, 11) << "at most the first step before a second";
    EXPECT_GE(later, early + 3) << "then every 100 ms";
    EXPECT_EQ(plugin->getCurrentPresetIndex(), released) << "nothing after the release";
    EXPECT_EQ(presets().getList().getSelectedRow(0), plugin->getCurrentPresetIndex() - 2)
        << "the browser follows across the group border";
}

// A rename left open when a button of the window is clicked ends for the
// preset it was typed for, whatever the button then does.
TEST_F(OnScreen, ARenameEndsForItsPresetWhenAButtonSteps)
{
    start({ { "K", { "k0", "k1", "k2" } } }, 1);
    auto* item = dynamic_cast<ListColumn::ItemComponent*>(presets().getList().getComponentForRowNumber(1));
    ASSERT_NE(item, nullptr);
    moveTo(item->getLabel().getScreenBounds().getCentre());
    xdo("click --repeat 2 --delay 80 1");
    testsupport::pumpMessagesFor(300);
    ASSERT_NE(item->getLabel().getEditor(), nullptr);
    ASSERT_TRUE(item->getLabel().getEditor()->isOnDesktop());
    xdo("type --delay 30 'Tom'");
    testsupport::pumpMessagesFor(200);
    moveTo(window->getNextButton().getScreenBounds().getCentre());
    xdo("click 1");
    testsupport::pumpMessagesFor(400);
    EXPECT_EQ(plugin->getPresetName(1), "Tom");
    EXPECT_EQ(plugin->getPresetName(2), "k2");
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 2);
    xdo("key Return");
    testsupport::pumpMessagesFor(200);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 2) << "Return clicks the button again";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Xvfb server;
    const auto xvfb = findProgram("Xvfb");
    xdotool = findProgram("xdotool");
    // Listing the tests needs no server.
    if (!::testing::GTEST_FLAG(list_tests) && !xvfb.empty() && !xdotool.empty()
        && server.start(xvfb, "1280x1024x24", true))
    {
        ::setenv("DISPLAY", server.display.c_str(), 1);
        haveServer = true;
    }
    else
    {
        // Never anybody else's display.
        ::setenv("DISPLAY", ":32100", 1);
    }
    juce::ScopedJuceInitialiser_GUI juceInit;
    if (haveServer && juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        haveServer = false;
    installQuietXErrorHandler();
    return RUN_ALL_TESTS();
}
