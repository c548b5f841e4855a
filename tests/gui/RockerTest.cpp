/*
 * Drives a rocker control with hand-made mouse events and checks which zone is pressed, which
 * event fires and which frame shows. Each test builds its rocker through load(), which feeds it a
 * small piece of skin XML and registers the fixture's log as its listener. The mouse handlers are
 * then called directly, and the tests compare the rocker's zone, its frame and the ids in the log.
 * The log belongs to the fixture, so ids pile up in it until a test clears it.
 */
#include "gui/skin/GFXRocker.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct EventLog : GUIController::Listener
{
    void controllerEventTriggered(GUIController*, int id) override { events.push_back(id); }
    std::vector<int> events;
};

juce::MouseEvent mouseAt(juce::Component& component, int x, int y, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    // This point serves as both the current and the mouse-down position, so a drag event made here
    // reports no distance from its press.
    const juce::Point<float> position { static_cast<float>(x), static_cast<float>(y) };
    // The left button is added to whatever modifiers are passed, so ctrl stays ctrl plus left. The
    // component is both event component and originator, which makes x and y local to it.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, position, now, 1, false);
}

enum : int
{
    lessId = 11,
    moreId = 12,
    lessCtrlId = 13
};

class RockerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<juce::String, juce::MemoryBlock> images;
        images["Rocker3.png"] = guitest::makeStripPng(40, 40, 3);
        resources = std::make_unique<guitest::ScopedSkinResources>(std::move(images));
        events.add(lessId, "Less");
        events.add(moreId, "More");
        events.add(lessCtrlId, "Less ctrl");
    }
    void TearDown() override
    {
        resources.reset();
        testsupport::pumpMessages();
    }

    // A rocker with the plain actions and the ctrl action of the less zone.
    void load(GFXRocker& rocker, const juce::String& attributes, const juce::String& body)
    {
        // There is no ctrl action for the more zone; the tests rely on that gap to see a ctrl
        // press there stay silent.
        const auto skin = "<Rocker name='Rocker' " + attributes
                          + "><actions><action type='onLessClick' event='Less'/>"
                            "<action type='onMoreClick' event='More'/>"
                            "<action type='onLessClickWithCtrl' event='Less ctrl'/></actions>"
                          + body + "</Rocker>";
        // The parse result is dereferenced at once, so attributes and body must keep the text
        // well-formed XML.
        rocker.loadFromXml(*juce::XmlDocument::parse(skin), manager, events, nullptr);
        rocker.addListener(&log);
    }

    std::unique_ptr<guitest::ScopedSkinResources> resources;
    ParameterManager manager;
    NameIdMap events;
    EventLog log;
};
} // namespace

TEST_F(RockerTest, EachHalfFiresItsEventAtMouseDown)
{
    struct Case
    {
        const char* type;
        int x, y;
        bool ctrl;
        int zone;
        std::vector<int> fired;
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    // Both directions give pixel 20 to the less zone: vertical is more for y below 20, horizontal
    // for x above 20. Hence 19 against 20 in the first pair and 20 against 21 in the second.
    const std::vector<Case> cases = {
        // Vertical, 40 high: the more zone is above row 20.
        { "vertical", 5, 19, false, GFXRocker::More, { moreId } },
        { "vertical", 5, 20, false, GFXRocker::Less, { lessId } },
        { "vertical", 5, 30, true, GFXRocker::Less, { lessCtrlId } },
        // No ctrl action of the more zone: nothing, and no fall-back.
        { "vertical", 5, 0, true, GFXRocker::More, {} },
        // Horizontal, 40 wide: the more zone is right of column 20.
        { "horizontal", 20, 5, false, GFXRocker::Less, { lessId } },
        { "horizontal", 21, 5, false, GFXRocker::More, { moreId } },
        // Another type is no type: vertical stays.
        { "Horizontal", 30, 30, false, GFXRocker::Less, { lessId } },
    };
    for (const auto& c : cases)
    {
        GFXRocker rocker("Rocker");
        load(rocker, "type='" + juce::String(c.type) + "'", "<size width='40' height='40'/>");
        // Each case has a new rocker but shares the log, so earlier ids must go first.
        log.events.clear();
        rocker.mouseDown(mouseAt(rocker, c.x, c.y, c.ctrl ? ctrl : juce::ModifierKeys()));
        EXPECT_EQ(rocker.zone, c.zone) << c.type << " " << c.x << "," << c.y;
        EXPECT_EQ(log.events, c.fired) << c.type << " " << c.x << "," << c.y;
        rocker.mouseUp(mouseAt(rocker, c.x, c.y));
        EXPECT_EQ(rocker.zone, GFXRocker::Neutral);
        EXPECT_EQ(log.events, c.fired) << "release fires nothing";
    }
}

TEST_F(RockerTest, ThePressedZoneShowsUntilReleaseAndLeavingTheRockerShowsNeutral)
{
    GFXRocker rocker("Rocker");
    load(rocker, "", "<gfx resource='Rocker3.png' framesNum='3'/><pos left='3' top='4'/>");
    EXPECT_EQ(rocker.getBounds(), juce::Rectangle<int>(3, 4, 40, 40));
    EXPECT_EQ(rocker.getShownFrame(), 1);

    // Row 2 is in the more zone, so frame 2 shows; ctrl keeps the log empty, as that zone has no
    // ctrl action.
    rocker.mouseDown(mouseAt(rocker, 5, 2, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ(rocker.getShownFrame(), 2);
    // Row 60 is below the 40 high rocker: neutral frame 1 shows, though the button is still held.
    rocker.mouseDrag(mouseAt(rocker, 5, 60));
    EXPECT_EQ(rocker.getShownFrame(), 1);
    // Row 30 lies in the less half, yet frame 2 returns: the zone is fixed at the press and a drag
    // does not choose a new one.
    rocker.mouseDrag(mouseAt(rocker, 5, 30));
    EXPECT_EQ(rocker.getShownFrame(), 2);
    EXPECT_TRUE(log.events.empty());
    rocker.mouseUp(mouseAt(rocker, 5, 30));
    EXPECT_EQ(rocker.getShownFrame(), 1);

    // The strip's frame is what is painted: each frame's red level is its index.
    rocker.mouseDown(mouseAt(rocker, 5, 30));
    const auto image = rocker.createComponentSnapshot(rocker.getLocalBounds(), false);
    EXPECT_EQ(juce::roundToInt(image.getPixelAt(1, 1).getRed() * 2 / 255.0), 0);
}
