/*
 * Tests the toggle button alone and in drag groups, where pressing one button and dragging paints
 * its new state onto the others that the drag spans. Mouse events are made by hand and go to the
 * pressed button throughout, in its local coordinates, as JUCE does during a real drag. The button
 * finds the rest of its group through a process-wide registry keyed by editor and group name. The
 * fixture owns the buttons, their parameters and the skin images, and takes them down in that
 * order.
 */
#include "framework/BoolParameter.h"
#include "gui/skin/GFXToggleButton.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Counts the writes a button makes to its parameter.
struct WriteCount : Parameter::Listener
{
    // Only value changes count; the gesture callbacks stay empty, so the begin and end of a drag
    // do not add to the total.
    void parameterChanged(Parameter*) override { ++writes; }
    void parameterChangeGestureBegin(Parameter*) override {}
    void parameterChangeGestureEnd(Parameter*) override {}
    int writes = 0;
};

// Position and press point are both local to the component. A drag passes a new x and y but the
// same press point, as JUCE does.
juce::MouseEvent mouseAt(juce::Component& component, float x, float y, juce::Point<float> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, down, now, 1, false);
}

// A row (or column) of toggle buttons of one drag group in a parent, as a
// skin lays them out.
class DragGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::map<juce::String, juce::MemoryBlock> images;
        images["Toggle2.png"] = guitest::makeStripPng(20, 10, 2);
        images["Toggle4.png"] = guitest::makeStripPng(20, 10, 4);
        resources = std::make_unique<guitest::ScopedSkinResources>(std::move(images));
        parent.setSize(300, 300);
    }
    // Destroying the buttons also takes them out of the registry's groups, so the next test starts
    // without members left from this one.
    void TearDown() override
    {
        buttons.clear();
        parameters.clear();
        resources.reset();
        testsupport::pumpMessages();
    }

    GFXToggleButton& add(int x, int y, const void* owner = nullptr, const juce::String& group = "Row")
    {
        auto button = std::make_unique<GFXToggleButton>("Toggle");
        const auto skin = "<ToggleButton name='Toggle' clickEvent='onPress' dragGroup='" + group
                          + "'><gfx resource='Toggle2.png'/><pos left='" + juce::String(x) + "' top='" + juce::String(y)
                          + "'/></ToggleButton>";
        // The owner serves purely as an identity for the drag group. A test passes addresses of
        // plain ints, so loading must not dereference it.
        button->loadFromXml(*juce::XmlDocument::parse(skin), manager, events,
                            static_cast<BasePluginEditor*>(const_cast<void*>(owner)));
        button->setVisible(true);
        // All buttons share this parent, which gives the drag one coordinate space in which to
        // compare their positions.
        parent.addChildComponent(*button);
        buttons.push_back(std::move(button));
        // The reference survives later calls to add, because the vector moves its pointers and not
        // the buttons. Erasing the entry ends it.
        return *buttons.back();
    }

    // Presses the button at the local point and drags to each local x.
    static void pressAndDrag(GFXToggleButton& button, juce::Point<float> press, std::initializer_list<float> xs)
    {
        button.mouseDown(mouseAt(button, press.x, press.y, press));
        for (float x : xs)
            button.mouseDrag(mouseAt(button, x, press.y, press));
        // The release happens where the last drag ended. With no drag points it falls on the press
        // point, which makes the call a plain click.
        const float lastX = xs.size() > 0 ? *(xs.end() - 1) : press.x;
        // juce::Button declares mouseUp protected, so the call goes through Component, where it is
        // public; being virtual, it still lands in the button.
        static_cast<juce::Component&>(button).mouseUp(mouseAt(button, lastX, press.y, press));
    }

    // In the order the buttons were added, not by position on screen.
    std::vector<bool> states() const
    {
        std::vector<bool> result;
        for (auto& b : buttons)
            result.push_back(b->getToggleState());
        return result;
    }

    std::unique_ptr<guitest::ScopedSkinResources> resources;
    ParameterManager manager;
    NameIdMap events;
    // Before the buttons: a bound button leaves its parameter when destroyed.
    std::vector<std::unique_ptr<BoolParameter>> parameters;
    juce::Component parent;
    std::vector<std::unique_ptr<GFXToggleButton>> buttons;
};
} // namespace

TEST_F(DragGroupTest, ADragPaintsThePressedStateAcrossTheGroupWritingEachParameterOnce)
{
    // Sized up front, because the parameters keep pointers to these elements and a growing vector
    // would move them.
    std::vector<WriteCount> counts(4);
    for (int i = 0; i < 4; ++i)
    {
        // Each button is 20 wide, so they touch: 10 to 30, 30 to 50, 50 to 70 and 70 to 90 in the
        // parent.
        auto& button = add(10 + 20 * i, 10);
        parameters.push_back(std::make_unique<BoolParameter>(i + 1, "Mute", BoolParameter::onOff));
        parameters.back()->addListener(&counts[static_cast<size_t>(i)]);
        button.connectToParameter(parameters.back().get());
    }
    // Right across three more buttons, then back: once on, they stay on.
    pressAndDrag(*buttons[0], { 5, 5 }, { 30, 50, 75, 0 });
    // The first button starts at 10, so local 30, 50 and 75 are 40, 60 and 85 in the parent, one
    // point in each of the other three.
    EXPECT_EQ(states(), (std::vector<bool> { true, true, true, true }));
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(parameters[i]->getBoolValue()) << i;
        // The way back crosses the buttons again, but they already hold the painted state, so no
        // second write follows.
        EXPECT_EQ(counts[i].writes, 1) << i;
    }

    // Pressing an on button paints off, starting from the right.
    pressAndDrag(*buttons[3], { 10, 5 }, { -25 });
    // The last button starts at 70, so the drag runs from 80 to 45. That reaches the second button
    // and passes over the third without an event inside it, yet both go off; the first ends at 30
    // and stays on.
    EXPECT_EQ(states(), (std::vector<bool> { true, false, false, false }));
}

TEST_F(DragGroupTest, OnlyTheHorizontalSpanOfTheDragCounts)
{
    auto& wide = add(10, 10);
    // Overrides the image's size, so the button covers 10 to 110 in the parent.
    wide.setSize(100, 10);
    add(120, 10);
    // Under the wide one and under the second, far down.
    add(10, 200);
    add(120, 250);

    const juce::Point<float> press { 30, 5 };
    wide.mouseDown(mouseAt(wide, press.x, press.y, press));
    // Inside the wide button, short of its edges: nothing else changes.
    for (float x : { 45.0f, 70.0f, 35.0f })
        wide.mouseDrag(mouseAt(wide, x, 180, press));
    // The press is at 40 in the parent and the drags at 55, 80 and 45. The button below covers 10
    // to 30, so being under the wide one is not enough.
    EXPECT_EQ(states(), (std::vector<bool> { true, false, false, false }));
    wide.mouseDrag(mouseAt(wide, 115, 5, press));
    // Local 115 is 125 in the parent, inside 120 to 140, so both buttons in that column switch
    // whatever their height. The one at 10 to 30 lies left of the press and stays off.
    EXPECT_EQ(states(), (std::vector<bool> { true, true, false, true }));
    wide.mouseDrag(mouseAt(wide, -5, 5, press));
    // Local -5 is 5 in the parent, so the span now runs left from 40 across 10 to 30. The buttons
    // on the right keep their state after the drag has left them.
    EXPECT_EQ(states(), (std::vector<bool> { true, true, true, true }));
    static_cast<juce::Component&>(wide).mouseUp(mouseAt(wide, -5, 5, press));
}

TEST_F(DragGroupTest, GroupsBelongToOneEditorAndForgetDestroyedButtons)
{
    // Only the addresses matter: they stand for two different editors.
    int editorA = 0, editorB = 0;
    add(10, 10, &editorA, "Mutes");
    add(30, 10, &editorA, "Mutes");
    add(50, 10, &editorB, "Mutes");
    add(70, 10, &editorA, "mutes");

    // Same name in another editor, or in other letter case: another group.
    pressAndDrag(*buttons[0], { 5, 5 }, { 75 });
    // Local 75 is 85 in the parent, so the drag spans all four buttons and only the group decides
    // which ones change.
    EXPECT_EQ(states(), (std::vector<bool> { true, true, false, false }));

    auto* registry = GFXToggleButtonDragGroup::getInstance();
    ASSERT_NE(registry->findGroup(&editorA, "Mutes"), nullptr);
    EXPECT_EQ(registry->findGroup(&editorA, "Mutes")->buttons.size(), 2u);

    // An editor closed while the process lives on leaves nothing behind.
    buttons.erase(buttons.begin() + 1);
    EXPECT_EQ(registry->findGroup(&editorA, "Mutes")->buttons.size(), 1u);
    // Drags to 50 in the parent, across the place of the destroyed button, which the group must no
    // longer reach.
    pressAndDrag(*buttons[0], { 5, 5 }, { 40 });
    buttons.erase(buttons.begin());
    // The group goes with its last button, while the group of the same name in the other editor
    // remains.
    EXPECT_EQ(registry->findGroup(&editorA, "Mutes"), nullptr);
    ASSERT_NE(registry->findGroup(&editorB, "Mutes"), nullptr);
}

TEST_F(DragGroupTest, AHostChangeShowsSilentlyAndAnUnboundButtonStillSetsTheDragState)
{
    parameters.push_back(std::make_unique<BoolParameter>(1, "Mute", BoolParameter::onOff));
    auto& mute = *parameters.back();
    WriteCount count;
    auto& bound = add(10, 10);
    auto& unbound = add(30, 10);
    bound.connectToParameter(&mute);
    mute.addListener(&count);

    mute.setBoolValue(true, true);
    testsupport::pumpMessages();
    EXPECT_TRUE(bound.getToggleState());
    // Still one write after the pump: the button took over the new state without writing it back
    // to the parameter.
    EXPECT_EQ(count.writes, 1);
    auto* group = GFXToggleButtonDragGroup::getInstance()->findGroup(nullptr, "Row");
    ASSERT_NE(group, nullptr);
    // A change from outside is not a press, so it leaves the state that a drag would paint
    // untouched.
    EXPECT_FALSE(group->dragState);

    // An empty list makes this a click. With no parameter to write to, the button still toggles
    // and sets the group's drag state.
    pressAndDrag(unbound, { 5, 5 }, {});
    EXPECT_TRUE(unbound.getToggleState());
    EXPECT_TRUE(group->dragState);
}

TEST_F(DragGroupTest, FramesFollowStyleStatePressAndEnablement)
{
    GFXToggleButton flat("Flat");
    flat.loadFromXml(*juce::XmlDocument::parse("<ToggleButton name='Flat'><gfx resource='Toggle2.png' "
                                               "framesNum='7'/></ToggleButton>"),
                     manager, events, nullptr);
    GFXToggleButton deep("Deep");
    deep.loadFromXml(*juce::XmlDocument::parse("<ToggleButton name='Deep' style='3D'><gfx "
                                               "resource='Toggle4.png'/></ToggleButton>"),
                     manager, events, nullptr);
    // The skin's framesNum of 7 must not win over the two frames the image holds.
    EXPECT_EQ(flat.getFramesNum(), 2);
    EXPECT_EQ(deep.getFramesNum(), 4);
    // The skin gives no position, so the button sits at 0, 0 and gets its size from the image.
    EXPECT_EQ(deep.getBounds(), juce::Rectangle<int>(0, 0, 20, 10));

    struct Case
    {
        GFXToggleButton* button;
        bool on, enabled, pressed;
        int frame;
    };
    // With two frames the frame is 1 when on, pressed or not. With four it is 2 when on and 3 when
    // on and pressed, while off stays at 0 even when pressed. Disabled gives 0 in both styles,
    // whatever the state.
    const Case cases[] = {
        { &flat, false, true, false, 0 }, { &flat, true, true, false, 1 },  { &flat, true, true, true, 1 },
        { &flat, true, false, false, 0 }, { &deep, false, true, false, 0 }, { &deep, false, true, true, 0 },
        { &deep, true, true, false, 2 },  { &deep, true, true, true, 3 },   { &deep, true, false, true, 0 },
    };
    for (const auto& c : cases)
    {
        c.button->setToggleState(c.on, juce::dontSendNotification);
        c.button->setEnabled(c.enabled);
        EXPECT_EQ(c.button->frameFor(c.pressed, c.pressed), c.frame)
            << c.button->getName() << " on " << c.on << " enabled " << c.enabled << " pressed " << c.pressed;
    }
}
