/*
 * Checks how a skin, given as XML text plus named images, becomes a plug-in editor with child
 * controls. Tests call build, which leaves the result in editor, then read it through two parallel
 * lists in document order, one of components and one of controllers, or by name through child. An
 * index such as components[1] or strip(2) is a position in the skin document, so reordering a skin
 * file breaks the tests that use it.
 */
#include "framework/BuiltInEvents.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/GFXPanel.h"
#include "gui/skin/GFXRocker.h"
#include "gui/skin/GFXSwitch.h"
#include "gui/skin/GFXToggleButton.h"
#include "gui/skin/NumericDisplay.h"
#include "gui/skin/PatternNumberDisplay.h"
#include "tests/gui/EditorTestSupport.h"

#include <typeindex>

using guitest::EditorTest;
using guitest::GuiPlugin;

namespace
{
// One row describes one control, and its place in the table is part of the expectation: row i is
// compared with component i and controller i. A control added to the skin needs its row at the
// same position.
struct ExpectedControl
{
    const char* name;
    // Compared with the exact run-time type, so an object of a derived class does not match its
    // base. A type_info itself cannot be copied into a table.
    std::type_index kind;
    juce::Rectangle<int> bounds;
    const char* parameter; // null: unbound
};

// ReadingSkin.xml, in document order.
const ExpectedControl readingSkin[] = {
    { "TempoKnob", typeid(GFXKnob), { 10, 20, 30, 30 }, "Bass Drum Level" },
    { "UnderKnobButton", typeid(GFXButton), { 10, 20, 36, 36 }, nullptr },
    { "LowerCaseKnob", typeid(GFXKnob), { 50, 20, 30, 30 }, "Snare Drum Level" },
    // Three frames over 100 rows: 33 each, the last row never shown.
    { "OutputSwitch", typeid(GFXSwitch), { 90, 20, 40, 33 }, "Bass Drum Output Number" },
    { "MidiActivityLed", typeid(GFXAnimation), { 130, 20, 16, 16 }, nullptr },
    { "OptionsButton", typeid(GFXButton), { 150, 20, 36, 36 }, nullptr },
    // No image: the size stands in; an "as" in other letter case binds nothing.
    { "SizedToggle", typeid(GFXToggleButton), { 190, 20, 20, 10 }, nullptr },
    // The skin's framesNum is not used: two states of "2D" make two frames.
    { "MidiLearnButton", typeid(GFXMultiStateButton), { 220, 20, 36, 36 }, nullptr },
    { "NameDisplay", typeid(GFXDisplay), { 10, 100, 80, 12 }, "Snare Drum Level" },
    { "FloatDisplay", typeid(GFXDisplayFloat), { 100, 100, 40, 12 }, nullptr },
    // An image that does not decode leaves no strip, so the size is read.
    { "PresetRocker", typeid(GFXRocker), { 150, 100, 30, 15 }, nullptr },
    { "EmptyPanel", typeid(GFXPanel), { 200, 100, 0, 0 }, nullptr },
    { "OutNumDisplay", typeid(NumericDisplay), { 10, 140, 0, 0 }, "Bass Drum Output Number" },
    { "PatternNumberDisplay", typeid(PatternNumberDisplay), { 60, 140, 100, 40 }, nullptr },
    // framesNum -3 is taken as one frame.
    { "TempoKnob", typeid(GFXKnob), { 250, 140, 16, 32 }, nullptr },
};
} // namespace

// Holds the editor's overall size, then every row of the table, against one built skin. The
// content is 320 by 240, so the bar starts at y 240 and the editor ends one bar height lower.
TEST_F(EditorTest, TheSkinsControlsAreMadeByKindWithTheirBindingsAndBounds)
{
    build(guitest::readSkinFile("ReadingSkin.xml"));
    ASSERT_TRUE(editor->isSkinLoaded());
    EXPECT_TRUE(editor->getGenericControls().isEmpty());
    // The background sizes the content; the status bar sits below it.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 320, 240 + DefaultLookAndFeel::statusBarHeight));
    EXPECT_EQ(editor->getStatusBar().getBounds(),
              juce::Rectangle<int>(0, 240, 320, DefaultLookAndFeel::statusBarHeight));

    const auto& components = editor->getSkinComponents();
    const auto& controllers = editor->getSkinControllers();
    ASSERT_EQ(components.size(), static_cast<int>(std::size(readingSkin)));
    ASSERT_EQ(controllers.size(), components.size());
    for (int i = 0; i < components.size(); ++i)
    {
        const auto& expected = readingSkin[i];
        auto* component = components[i];
        auto* controller = controllers[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(component->getName(), expected.name);
        EXPECT_EQ(std::type_index(typeid(*component)), expected.kind);
        EXPECT_EQ(dynamic_cast<GUIController*>(component), controller);
        EXPECT_EQ(component->getBounds(), expected.bounds);
        EXPECT_TRUE(component->isVisible());
        EXPECT_EQ(component->getParentComponent(), editor);
        auto* parameter = controller->getConnectedParameter();
        // An unbound control gives an empty string here, and a juce::String made from a null
        // pointer is empty too, so null rows need no branch of their own.
        EXPECT_EQ(parameter != nullptr ? parameter->getName() : juce::String(), juce::String(expected.parameter));
        // The editor listens to every control, once.
        EXPECT_EQ(controller->getListeners(), std::vector<GUIController::Listener*> { editor });
    }
}

// Follows the actions of three controls from the skin into event ids and, for one of them, event
// names. An id of -1 is what a click without an assigned event holds, as for both ctrl-clicks of
// the rocker.
TEST_F(EditorTest, ActionsKeepOnlyRegisteredEventsOfTheTypesAKindFires)
{
    build(guitest::readSkinFile("ReadingSkin.xml"));
    auto* options = dynamic_cast<GFXButton*>(child("OptionsButton"));
    ASSERT_NE(options, nullptr);
    // The unknown event and the empty type changed nothing.
    EXPECT_EQ(options->clickEventId, builtinevents::options);
    EXPECT_EQ(options->clickEventName, "Options");
    EXPECT_EQ(options->ctrlClickEventId, builtinevents::about);
    EXPECT_EQ(options->ctrlClickEventName, "About");

    auto* learn = dynamic_cast<GFXMultiStateButton*>(child("MidiLearnButton"));
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->clickEventId, builtinevents::toggleMidiLearn);
    EXPECT_EQ(learn->ctrlClickEventId, -1);

    auto* rocker = dynamic_cast<GFXRocker*>(child("PresetRocker"));
    ASSERT_NE(rocker, nullptr);
    EXPECT_EQ(rocker->lessClickEventId, builtinevents::selectPreviousPreset);
    EXPECT_EQ(rocker->moreClickEventId, builtinevents::selectNextPreset);
    EXPECT_EQ(rocker->lessCtrlClickEventId, -1);
    EXPECT_EQ(rocker->moreCtrlClickEventId, -1);

    // The editor found its two controls by name and kind.
    EXPECT_EQ(editor->getMidiLearnButton(), learn);
    EXPECT_EQ(editor->getMidiActivityLed(), child("MidiActivityLed"));
}

// JUCE draws children with a higher index in front, so document order and child order run
// opposite: the first control has to get a higher index than the second.
TEST_F(EditorTest, EarlierControlsAreOnTopAndNamesFindTheLastOfTheDocument)
{
    build(guitest::readSkinFile("ReadingSkin.xml"));
    // getComponentAt finds nothing in a component that is not visible. The point 15, 25 lies both
    // in the knob at 10, 20 sized 30 by 30 and in the button there sized 36 by 36, so the answer
    // depends on stacking alone.
    editor->setVisible(true);
    const auto& components = editor->getSkinComponents();
    auto* knob = components[0];
    auto* button = components[1];
    EXPECT_GT(editor->getIndexOfChildComponent(knob), editor->getIndexOfChildComponent(button));
    EXPECT_EQ(editor->getComponentAt(15, 25), knob);

    // Every control lies above the status bar and below the windows.
    const int statusIndex = editor->getIndexOfChildComponent(&editor->getStatusBar());
    for (auto* window : { static_cast<juce::Component*>(&editor->getAboutWindow()),
                          static_cast<juce::Component*>(&editor->getOptionsWindow()),
                          static_cast<juce::Component*>(editor->getTooltipWindow()) })
    {
        for (auto* control : components)
        {
            EXPECT_LT(statusIndex, editor->getIndexOfChildComponent(control));
            EXPECT_LT(editor->getIndexOfChildComponent(control), editor->getIndexOfChildComponent(window));
        }
    }

    // TempoKnob names both the first and the last control of the skin, and the lookup gives the
    // last. Letter case counts, and a name for which no control was made gives null.
    EXPECT_EQ(child("TempoKnob"), components.getLast());
    EXPECT_EQ(child("tempoknob"), nullptr);
    EXPECT_EQ(child("TopLevelNoteDisplay"), nullptr);
    EXPECT_EQ(child("UnknownKind"), nullptr);
}

// Holder is added first, so a search that went down into each child in turn would meet the nested
// Target before the direct one. Getting shallow shows that direct children come first; deep is
// found only once shallow is removed.
TEST_F(EditorTest, FindingByNameSearchesDirectChildrenFirst)
{
    // Parents do not own these children. Locals are destroyed in reverse order, so each child goes
    // before its parent.
    juce::Component root, deepParent, deep, shallow;
    deepParent.setName("Holder");
    deep.setName("Target");
    shallow.setName("Target");
    deepParent.addChildComponent(deep);
    root.addChildComponent(deepParent);
    root.addChildComponent(shallow);
    EXPECT_EQ(BasePluginEditor::findChildByName(root, "Target"), &shallow);
    root.removeChildComponent(&shallow);
    EXPECT_EQ(BasePluginEditor::findChildByName(root, "Target"), &deep);
    EXPECT_EQ(BasePluginEditor::findChildByName(root, "target"), nullptr);
}

// Each row is a skin text with the editor it must give. Empty text, malformed XML or another root
// falls back to generic controls, while a PluginEditor without a usable background still counts as
// loaded and keeps 1024 by 800.
TEST_F(EditorTest, SkinsThatAreNoEditorsGiveTheGenericEditor)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool skinLoaded;
        juce::Rectangle<int> content;
    };
    const Case cases[] = {
        { "no skin", "", false, { 1024, 800 } },
        { "not XML", "<PluginEditor><Knob name=\"A\">", false, { 1024, 800 } },
        { "another root", "<PluginEditorX><Knob name=\"A\"/></PluginEditorX>", false, { 1024, 800 } },
        // The default background is absent here: the initial size stays.
        { "no background", "<PluginEditor><Knob name=\"A\"/></PluginEditor>", true, { 1024, 800 } },
        { "missing background", "<PluginEditor background=\"None.png\"/>", true, { 1024, 800 } },
        { "undecodable background", "<PluginEditor background=\"Broken.png\"/>", true, { 1024, 800 } },
        { "background", "<PluginEditor background=\"Knob.png\"/>", true, { 30, 930 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        build(c.text);
        EXPECT_EQ(editor->isSkinLoaded(), c.skinLoaded);
        EXPECT_EQ(editor->getGenericControls().isEmpty(), c.skinLoaded);
        EXPECT_EQ(editor->getWidth(), c.content.getWidth());
        EXPECT_EQ(editor->getContentHeight(), c.content.getHeight());
        EXPECT_EQ(editor->getHeight(), c.content.getHeight() + DefaultLookAndFeel::statusBarHeight);
        // Width 30 doubles as the mark of the one row whose background decodes; a new row with a
        // background of another width would need a flag of its own.
        EXPECT_EQ(editor->getBackground().isValid(), c.content.getWidth() == 30);
    }
}

TEST_F(EditorTest, TheDefaultBackgroundIsBackgroundPng)
{
    auto images = guitest::testImages();
    images["BACKGROUND.PNG"] = guitest::makeStripPng(200, 100, 1);
    build("<PluginEditor/>", std::move(images));
    EXPECT_EQ(editor->getWidth(), 200);
    EXPECT_EQ(editor->getHeight(), 100 + DefaultLookAndFeel::statusBarHeight);
}

// Reads a skin with unusable values and checks that what remains is bounded: coordinates within
// plus or minus maxCoordinate, sizes at most that, at least one frame, and no parameter bound.
TEST_F(EditorTest, ABrokenSkinIsReadQuietlyWithinBounds)
{
    build(guitest::readSkinFile("BrokenSkin.xml"));
    ASSERT_TRUE(editor->isSkinLoaded());
    EXPECT_FALSE(editor->getBackground().isValid());
    EXPECT_EQ(editor->getWidth(), 1024);
    const auto& components = editor->getSkinComponents();
    ASSERT_EQ(components.size(), 7);
    const int limit = BaseGFXController::maxCoordinate;
    for (int i = 0; i < components.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto* controller = editor->getSkinControllers()[i];
        EXPECT_EQ(controller->getConnectedParameter(), nullptr);
        const auto bounds = components[i]->getBounds();
        EXPECT_LE(std::abs(bounds.getX()), limit);
        EXPECT_LE(std::abs(bounds.getY()), limit);
        EXPECT_LE(bounds.getWidth(), limit);
        EXPECT_LE(bounds.getHeight(), limit);
        if (auto* gfx = dynamic_cast<BaseGFXController*>(controller))
        {
            EXPECT_GE(gfx->getFramesNum(), 1);
        }
    }
    // Each field is cut on its own: x and width end at the upper limit, y at the lower one, and
    // the height at 0.
    EXPECT_EQ(components[0]->getBounds(), juce::Rectangle<int>(limit, -limit, limit, 0));
    auto* led = dynamic_cast<GFXAnimation*>(child("Led"));
    ASSERT_NE(led, nullptr);
    // The first `gfx` is the one read.
    EXPECT_EQ(led->getFramesNum(), 1);
    EXPECT_EQ(led->getFrameHeight(), 32);
    led->setFrameFromValue(1.0f);
    EXPECT_EQ(led->getCurrentFrame(), 0);
    EXPECT_EQ(child("Numbers")->getBounds(), juce::Rectangle<int>(-limit, 0, 1, 0));
    // The huge frame count leaves frames of no height, and painting them is harmless.
    auto* button = dynamic_cast<BaseGFXController*>(components[1]);
    // This is the largest 32-bit int. Whole-number division of a strip height by it gives 0, which
    // is the frame height that painting then has to cope with.
    EXPECT_EQ(button->getFramesNum(), 2147483647);
    EXPECT_EQ(button->getFrameHeight(), 0);
    editor->setVisible(true);
    EXPECT_TRUE(editor->createComponentSnapshot(editor->getLocalBounds()).isValid());
}

// Equal pixel data pointers mean that the images share one decoded picture; equal content alone
// would not prove it.
TEST_F(EditorTest, DecodedStripsAreSharedBetweenControlsAndInstances)
{
    build(guitest::readSkinFile("ReadingSkin.xml"));
    auto strip = [this](int index) {
        return dynamic_cast<BaseGFXController*>(editor->getSkinControllers()[index])->getFilmStrip().getPixelData();
    };
    // "Knob.png" and "KNOB.PNG" name one resource.
    auto* knobStrip = strip(0);
    ASSERT_NE(knobStrip, nullptr);
    EXPECT_EQ(strip(2), knobStrip);
    EXPECT_NE(strip(1), knobStrip);

    GuiPlugin second;
    second.initialise();
    second.buildEditor();
    auto* other = dynamic_cast<BasePluginEditor*>(second.getEditorComponent());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(dynamic_cast<BaseGFXController*>(other->getSkinControllers()[0])->getFilmStrip().getPixelData(),
              knobStrip);
}

TEST_F(EditorTest, EveryValueKindShowsItsParameterInTheEditor)
{
    build(guitest::readSkinFile("ControlsSkin.xml"));
    testsupport::pumpMessages();
    auto& parameters = plugin->parameterManager;
    auto* level = parameters.getParameterByName("Bass Drum Level");
    ASSERT_NE(level, nullptr);

    auto* knob = dynamic_cast<GFXKnob*>(child("LevelKnob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_DOUBLE_EQ(knob->getValue(), static_cast<double>(level->getNormalisedValue()));
    EXPECT_EQ(knob->getShownFrame(), 15);

    auto* name = dynamic_cast<GFXDisplay*>(child("NameDisplay"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), level->getText());
    auto* out = dynamic_cast<NumericDisplay*>(child("OutNumDisplay"));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getValue(), 1.0);
    EXPECT_EQ(out->getBounds().getHeight(), 13);
    auto* pattern = dynamic_cast<PatternNumberDisplay*>(child("PlainPatternNumber"));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->getPatternNumber(), 61);

    // A moved knob writes its parameter and the status bar shows it.
    level->setNormalisedValue(0.25f, true);
    testsupport::pumpMessages();
    EXPECT_EQ(knob->getShownFrame(), 8);
    // sendNotificationSync calls the listeners before setValue returns, so parameter and status
    // text are checked without pumping.
    knob->setValue(0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(level->getNormalisedValue(), 0.75f);
    EXPECT_EQ(editor->getStatusBar().getText(), "Bass Drum Level: " + plugin->getParameterTextById(level->getId()));

    testsupport::pumpMessages();
    guitest::writeSnapshot(*editor, "editor-controls");
}
