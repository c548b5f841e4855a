/*
 * Builds whole plug-in editors from a skin document and made-up images, then checks that the
 * controls named there exist with the right type, place and behaviour. The tests look a control up
 * by name, cast it to its expected class and drive it with mouse events or values. Some kinds are
 * made inside a panel and skipped at the top level, so several tests check both the presence of
 * the one and the absence of the other. Most of the positions compared are relative to the direct
 * parent, not to the editor.
 */
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXPanel.h"
#include "gui/skin/GFXRocker.h"
#include "gui/skin/GFXToggleButton.h"
#include "gui/skin/MusicKeyboard.h"
#include "gui/skin/NoteDisplay.h"
#include "gui/skin/ParameterModulator.h"
#include "tests/gui/EditorTestSupport.h"

using guitest::EditorTest;
using guitest::GuiPlugin;

namespace
{
// Starts from the shared images and adds or replaces entries by file name, so the larger
// background takes the place of any shared one.
std::map<juce::String, juce::MemoryBlock> peripheryImages()
{
    auto images = guitest::testImages();
    // Room below the other kinds for the keyboard and modulation panel.
    images["Back.png"] = guitest::makeSolidPng(700, 480, guitest::backgroundColour);
    images["Toggle4.png"] = guitest::makeStripPng(30, 20, 4);
    images["Rocker3.png"] = guitest::makeStripPng(30, 40, 3);
    return images;
}

// Coordinates are relative to the component and may lie outside it, which is how a drag past its
// edge is imitated.
juce::MouseEvent mouseAt(juce::Component& component, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y },
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, { x, y }, now, 1, false);
}
} // namespace

TEST_F(EditorTest, PeripheryKindsAreReadFromTheSkinAndDragGroupsStayInTheirEditor)
{
    build(guitest::readSkinFile("PeripherySkin.xml"), peripheryImages());
    // A second plug-in with its own editor holds toggles of the same names, so that a drag group
    // shared across editors would be noticed.
    GuiPlugin second;
    second.initialise();
    second.buildEditor();
    auto* other = dynamic_cast<BasePluginEditor*>(second.getEditorComponent());
    ASSERT_NE(other, nullptr);

    // Searches within the given editor, because the names occur in both. The result is null when
    // the control is missing or of another class.
    auto toggle = [](BasePluginEditor& e, int i) {
        return dynamic_cast<GFXToggleButton*>(BasePluginEditor::findChildByName(e, "MuteToggle" + juce::String(i)));
    };
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_NE(toggle(*editor, i), nullptr) << i;
        ASSERT_NE(toggle(*other, i), nullptr) << i;
    }
    auto* first = toggle(*editor, 1);
    EXPECT_EQ(first->getDragGroupName(), "Mutes");
    EXPECT_EQ(first->getBounds().getPosition(), juce::Point<int>(10, 10));
    auto* deep = dynamic_cast<GFXToggleButton*>(child("Toggle3D"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getStyle(), 1);
    EXPECT_EQ(deep->getBounds(), juce::Rectangle<int>(130, 10, 30, 20));
    auto* rocker = dynamic_cast<GFXRocker*>(child("PlainSideRocker"));
    ASSERT_NE(rocker, nullptr);
    EXPECT_EQ(rocker->type, 1);
    EXPECT_EQ(rocker->getBounds(), juce::Rectangle<int>(170, 60, 40, 20));

    // A drag across the first editor's row leaves the second's alone.
    auto* mute = plugin->parameterManager.getParameterByName("Bass Drum Mute");
    ASSERT_NE(mute, nullptr);
    first->mouseDown(mouseAt(*first, 2, 2));
    // One jump from x = 2 to x = 100, sent to the first toggle alone. The other two receive no
    // event themselves, so the group has to set those the drag passed over.
    first->mouseDrag(mouseAt(*first, 100, 2));
    // Called through juce::Component, where mouseUp is public; being virtual, it still reaches the
    // button's own handler.
    static_cast<juce::Component*>(first)->mouseUp(mouseAt(*first, 100, 2));
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_TRUE(toggle(*editor, i)->getToggleState()) << i;
        EXPECT_FALSE(toggle(*other, i)->getToggleState()) << i;
    }
    EXPECT_TRUE(mute->getBoolValue());
    // The other control on this parameter is updated through the message queue, so it is read
    // after the pump.
    testsupport::pumpMessages();
    // The fallback toggle of the same parameter shows it.
    EXPECT_TRUE(dynamic_cast<GFXToggleButton*>(child("PlainToggle"))->getToggleState());

    auto* stripRocker = dynamic_cast<GFXRocker*>(child("StripRocker"));
    ASSERT_NE(stripRocker, nullptr);
    // Both rockers are pressed and not released before the picture is taken.
    stripRocker->mouseDown(mouseAt(*stripRocker, 2, 2));
    auto* plainRocker = dynamic_cast<GFXRocker*>(child("PlainRocker"));
    ASSERT_NE(plainRocker, nullptr);
    plainRocker->mouseDown(mouseAt(*plainRocker, 2, 30));
    editor->setVisible(true);
    guitest::writeSnapshot(*editor, "editor-periphery");
}

// Child index follows document order, and that order decides both stacking and who gets the mouse.
// Positions are relative to the panel, so a child at 15, 30 stands at 25, 175 in the editor.
TEST_F(EditorTest, APanelStacksItsChildrenInDocumentOrderAtTheirOffsetsAndPassesListenersDown)
{
    build(guitest::readSkinFile("PeripherySkin.xml"), peripheryImages());
    auto* panel = dynamic_cast<GFXPanel*>(child("NotePanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(10, 145, 200, 80));
    EXPECT_FALSE(panel->transparent);
    // The unknown tag is skipped; a note display is only made inside a panel.
    ASSERT_EQ(panel->getNumChildComponents(), 4);
    // Both counts leave out the skipped tag: an unknown element takes up no index.
    ASSERT_EQ(panel->childControllers.size(), 4);
    EXPECT_EQ(child("Skipped"), nullptr);
    EXPECT_EQ(child("TopNote"), nullptr);

    auto* note = dynamic_cast<NoteDisplay*>(panel->getChildComponent(0));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getBounds(), juce::Rectangle<int>(15, 30, 30, 48));
    EXPECT_EQ(note->getConnectedParameter(), plugin->parameterManager.getParameterByName("Bass Drum Output Number"));

    // The later of two overlapping children is on top and takes the mouse.
    auto* under = panel->getChildComponent(1);
    auto* over = panel->getChildComponent(2);
    EXPECT_EQ(under->getName(), "UnderRocker");
    EXPECT_EQ(over->getBounds(), juce::Rectangle<int>(75, 30, 40, 40));
    // The point 80, 35 lies inside the upper control's 75, 30, 40, 40. The point 67, 25 is left of
    // it and above it, so the lower one answers.
    EXPECT_EQ(panel->getComponentAt(80, 35), over);
    EXPECT_EQ(panel->getComponentAt(67, 25), under);

    // A nested panel moves as a whole; its knob keeps its place inside.
    auto* inner = dynamic_cast<GFXPanel*>(panel->getChildComponent(3));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->transparent);
    EXPECT_EQ(inner->getPosition(), juce::Point<int>(125, 20));
    auto* knob = dynamic_cast<GFXKnob*>(inner->getChildComponent(0));
    ASSERT_NE(knob, nullptr);
    // Offsets add up through the levels: 10 + 125 + 5 = 140 across and 145 + 20 + 5 = 170 down in
    // the editor.
    EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(5, 5, 45, 45));

    // The editor listens at every depth: a moved inner knob is shown.
    knob->setValue(0.75, juce::sendNotificationSync);
    auto* level = plugin->parameterManager.getParameterByName("Bass Drum Level");
    ASSERT_NE(level, nullptr);
    // The value was sent synchronously, so the status bar is read without pumping messages.
    EXPECT_EQ(editor->getStatusBar().getText(), "Bass Drum Level: " + plugin->getParameterTextById(level->getId()));

    auto* output = plugin->parameterManager.getParameterByName("Bass Drum Output Number");
    output->setIntValue(61, true);
    // Lets the note display take up the new value before the picture.
    testsupport::pumpMessages();
    editor->setVisible(true);
    guitest::writeSnapshot(*editor, "editor-periphery-panel");
}

TEST_F(EditorTest, APanelMakesKeyboardsAndModulationEditorsWhichTheTopLevelSkips)
{
    build(guitest::readSkinFile("PeripherySkin.xml"), peripheryImages());
    EXPECT_EQ(child("TopKeyboard"), nullptr);
    EXPECT_EQ(child("TopModulator"), nullptr);
    auto* panel = dynamic_cast<GFXPanel*>(child("ModulationPanel"));
    ASSERT_NE(panel, nullptr);
    // Two keyboards and the modulation editor.
    ASSERT_EQ(panel->childControllers.size(), 3);

    auto* keyboard = dynamic_cast<MusicKeyboard*>(child("PanelKeyboard"));
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->getParentComponent(), panel);
    EXPECT_EQ(keyboard->getBounds(), juce::Rectangle<int>(4, 6, 300, 50));
    EXPECT_EQ(keyboard->getFirstKey(), 48);
    EXPECT_EQ(keyboard->getLastKey(), 72);
    EXPECT_TRUE(keyboard->isMouseEnabled());
    EXPECT_FALSE(dynamic_cast<MusicKeyboard*>(child("SilentKeyboard"))->isMouseEnabled());
    // The keyboard takes the panel's clicks on its keys: E 52 here.
    EXPECT_EQ(panel->getComponentAt(4 + 50, 6 + 45), keyboard);
    // Keys 48 to 72 include 15 white ones, so each is 300 / 15 = 20 pixels wide. x = 50 falls in
    // the third, after C 48 and D 50, which is E 52; y = 45 is close to the bottom edge, below the
    // black keys.
    keyboard->mouseDown(mouseAt(*keyboard, 50, 45));
    EXPECT_TRUE(keyboard->getKey(52).pressed);

    auto* modulator = dynamic_cast<ParameterModulator*>(child("PanelModulator"));
    ASSERT_NE(modulator, nullptr);
    EXPECT_EQ(modulator->getBounds(), juce::Rectangle<int>(4, 66, 672, 150));
    for (int i = 0; i < 2; ++i)
        modulator->getButton(ParameterModulator::addRowButton).triggerClick();
    // The clicks were posted as messages, so the rows exist after the pump.
    testsupport::pumpMessages();
    ASSERT_EQ(modulator->getNumRows(), 2);
    modulator->getRow(1)->mouseDown(mouseAt(*modulator->getRow(1), 1, 1));
    editor->setVisible(true);
    guitest::writeSnapshot(*editor, "editor-periphery-modulation");
}

// Both controls show one frame of an image strip chosen by their value, so the resting value is
// checked together with the frame it selects.
TEST_F(EditorTest, APanelMakesPitchBendersAndModWheelsAtRestWhichTheTopLevelSkips)
{
    build(guitest::readSkinFile("PeripherySkin.xml"), peripheryImages());
    EXPECT_EQ(child("TopBender"), nullptr);
    EXPECT_EQ(child("TopWheel"), nullptr);
    auto* panel = dynamic_cast<GFXPanel*>(child("WheelPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->childControllers.size(), 2);

    auto* bender = dynamic_cast<PitchBender*>(child("PanelBender"));
    auto* wheel = dynamic_cast<ModWheel*>(child("PanelWheel"));
    ASSERT_NE(bender, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(bender->getParentComponent(), panel);
    EXPECT_EQ(wheel->getParentComponent(), panel);
    // One frame of each 31-frame strip, at the panel's offsets.
    EXPECT_EQ(bender->getBounds(), juce::Rectangle<int>(5, 5, 40, 40));
    // The two have different sizes, so a mix-up of their strips would show in the bounds.
    EXPECT_EQ(wheel->getBounds(), juce::Rectangle<int>(60, 9, 32, 32));

    // At rest the bender stands in the middle of -1..1 and shows its centre
    // frame; the wheel rests at the bottom of 0..1.
    EXPECT_EQ(bender->getMinimum(), -1.0);
    EXPECT_EQ(bender->getValue(), 0.0);
    // With 31 frames numbered 0 to 30, the value 0 is halfway along -1..1 and selects frame 30 / 2
    // = 15.
    EXPECT_EQ(bender->getShownFrame(), 15);
    EXPECT_EQ(wheel->getMinimum(), 0.0);
    EXPECT_EQ(wheel->getValue(), 0.0);
    // The wheel's rest is the lower end of its range, so it shows the first frame.
    EXPECT_EQ(wheel->getShownFrame(), 0);
    editor->setVisible(true);
    guitest::writeSnapshot(*editor, "editor-periphery-wheels");
}
