/*
 * Drives the base editor through a test plugin, either with the generic layout or with a skin
 * given as XML, and checks what reaches the windows, the controls and the status bar. The
 * fixture's build makes the plugin and its editor, and two tests use plugins of their own to
 * supply a special editor or parameter set. Control events, timer ticks and listener calls are
 * made directly, so their immediate effects can be checked on the next line. News that crosses
 * threads or uses the parameters' asynchronous lists appears only after the messages are pumped,
 * so the place of each pump is part of what is tested. Messages on the status bar carry
 * priorities, and several tests rely on one message outranking another.
 */
#include "framework/BuiltInEvents.h"
#include "framework/BoolParameter.h"
#include "framework/EnumParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NoteParameter.h"
#include "framework/StringParameter.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/GFXPanel.h"
#include "gui/skin/GFXSwitch.h"
#include "gui/skin/GFXToggleButton.h"
#include "tests/gui/EditorTestSupport.h"

#include <thread>
#include <typeindex>

using guitest::EditorTest;

namespace
{
// An editor that counts what it hears on the parameters' asynchronous lists.
class CountingEditor : public BasePluginEditor
{
public:
    using BasePluginEditor::BasePluginEditor;
    void parameterChanged(Parameter*) override { ++parameterChanges; }
    // Counts calls without telling the parameters apart, so a test can compare only the total.
    int parameterChanges = 0;
};

// Replaces the editor class through the factory method, so the counting editor goes through the
// same set-up as a real one.
class CountingPlugin : public TestPlugin
{
public:
    EditorComponent* createEditorComponent() override { return new CountingEditor(*this); }
};

// A generic layout with a gap after parameters 1 and 4 and a row break after 5.
class LayoutEditor : public BasePluginEditor
{
public:
    using BasePluginEditor::BasePluginEditor;
    // Indexes here are parameter ids, not positions among the controls made. The gap after 4
    // therefore counts although no parameter has that id.
    bool isGapAfterParameter(int index) override { return index == 1 || index == 4; }
    bool isRowBreakAfterParameter(int index) override { return index == 5; }
};

// Host parameters of every kind, and no parameter with id 4.
class KindsPlugin : public TestPlugin
{
public:
    // The 8 passed to the base covers ids 0 to 7. Id 8 lies just past that range and must get no
    // control.
    KindsPlugin() : TestPlugin(8)
    {
        // The base class brings parameters of its own, which must go before the ids from 0 upwards
        // are used again.
        parameterManager.removeAllParameters();
        parameterManager.addParameter(new FloatParameter(0, "Float", 0.0f, 1.0f, 0.5f));
        parameterManager.addParameter(new BoolParameter(1, "Bool", BoolParameter::onOff));
        parameterManager.addParameter(new IntParameter(2, "Int", 1, 12, 1));
        parameterManager.addParameter(new EnumParameter(3, "Enum", "a;b;c", "b"));
        parameterManager.addParameter(new NoteParameter(5, "Note", 60));
        parameterManager.addParameter(new StringParameter(6, "String", "text"));
        parameterManager.addParameter(new FloatParameter(7, "Last", 0.0f, 1.0f, 0.5f));
        parameterManager.addParameter(new FloatParameter(8, "Not for the host", 0.0f, 1.0f, 0.5f));
    }
    EditorComponent* createEditorComponent() override { return new LayoutEditor(*this); }
};

// The light and the learn button are found by name and type, the other two controls by name from
// the tests. NextButton has both a click event and a connected parameter, so one click can show
// the event's route and the parameter's status text.
const juce::String learnSkin = R"(<PluginEditor background="Back.png">
  <Animation name="MidiActivityLed"><gfx resource="Led.png" framesNum="2"/><pos left="4" top="4"/></Animation>
  <MultiStateButton name="MidiLearnButton"><gfx resource="Button.png" framesNum="2"/><pos left="30" top="4"/>
    <actions><action type="onClick" event="Toggle Midi Learn"/></actions></MultiStateButton>
  <Knob name="LevelKnob"><links><link as="connectedTo" param="Bass Drum Level"/></links>
    <gfx resource="Knob.png" framesNum="31"/><pos left="80" top="4"/></Knob>
  <Button name="NextButton"><links><link as="connectedTo" param="Snare Drum Level"/></links>
    <actions><action type="onClick" event="Select next preset"/></actions>
    <gfx resource="Button.png" framesNum="2"/><pos left="120" top="4"/></Button>
</PluginEditor>)";
} // namespace

TEST_F(EditorTest, ConstructionBuildsTheWindowsThePageAndTheListeners)
{
    build();
    EXPECT_NE(dynamic_cast<DefaultLookAndFeel*>(&editor->getLookAndFeel()), nullptr);
    EXPECT_EQ(editor->getTimerInterval(), EditorComponent::timerIntervalMs);

    auto& about = editor->getAboutWindow();
    EXPECT_EQ(about.getParentComponent(), editor);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.getBounds().getWidth(), 640);
    EXPECT_EQ(about.getBounds().getHeight(), 480);
    // The about box reads its texts from the plugin itself, so the same object has to be behind
    // the reference.
    EXPECT_EQ(&about.getDesignation(), static_cast<SoftwareDesignation*>(plugin.get()));
    EXPECT_EQ(about.getDesignation().getPluginFormat(), "VST");
    EXPECT_EQ(about.getDesignation().getArchitecture(), "64bit");

    auto& options = editor->getOptionsWindow();
    EXPECT_EQ(options.getParentComponent(), editor);
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(options.getWidth(), 800);
    EXPECT_EQ(options.getHeight(), 600);
    EXPECT_EQ(options.getTitle(), "Options");
    auto& tabs = options.getTabs();
    ASSERT_EQ(tabs.getNumTabs(), 1);
    EXPECT_EQ(tabs.getTabNames()[0], "Midi Control");
    EXPECT_EQ(tabs.getTabBackgroundColour(0), juce::Colour(0xffc5c5c5));
    EXPECT_EQ(tabs.getTabContentComponent(0), &editor->getMidiControlPage());
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);

    auto& page = editor->getMidiControlPage();
    EXPECT_EQ(page.getMapFileExtension(), ".xxccmap");
    EXPECT_EQ(page.getMapFileWildcard(), "*.xxccmap");
    // The order counts in this comparison: the page is registered on its own box first and the
    // editor second.
    EXPECT_EQ(page.getDefaultMapBox().getListeners(),
              (std::vector<DefaultResourceCheckBox::Listener*> { &page, editor }));

    ASSERT_NE(editor->getTooltipWindow(), nullptr);
    EXPECT_EQ(editor->getTooltipWindow()->getParentComponent(), editor);
    EXPECT_FALSE(editor->getTooltipWindow()->isOpaque());
    // Hidden by the host, it polls nothing.
    editor->setShownByHost(false);
    // Hiding destroys the tooltip window and showing makes another, so a pointer to it must not be
    // kept across the two calls.
    EXPECT_EQ(editor->getTooltipWindow(), nullptr);
    EXPECT_FALSE(editor->isTimerRunning());
    editor->setShownByHost(true);
    EXPECT_NE(editor->getTooltipWindow(), nullptr);
    EXPECT_EQ(editor->getStatusBar().getParentComponent(), editor);
    EXPECT_TRUE(editor->getStatusBar().isVisible());
    // Without a skin there is no learn button and no light, so code that uses either has to cope
    // with null.
    EXPECT_EQ(editor->getMidiLearnButton(), nullptr);
    EXPECT_EQ(editor->getMidiActivityLed(), nullptr);
}

TEST_F(EditorTest, TheEditorHearsEveryParameterThroughTheStartUpPush)
{
    CountingPlugin counting;
    counting.initialise();
    counting.buildEditor();
    auto* watching = dynamic_cast<CountingEditor*>(counting.getEditorComponent());
    ASSERT_NE(watching, nullptr);
    // Nothing may have arrived yet, because the calls wait in the message queue. After the pump
    // the total equals the number of parameters, which leaves no room for a second call for one of
    // them unless another was missed.
    EXPECT_EQ(watching->parameterChanges, 0);
    testsupport::pumpMessages();
    EXPECT_EQ(watching->parameterChanges, counting.parameterManager.getNumParameters());
}

TEST_F(EditorTest, SizingPutsTheStatusBarUnderTheContentAndResizesTheParent)
{
    build();
    // The content is 1024 x 800 and the status bar adds 16 below it.
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1024, 816));
    // Moved away from the origin to show that a new size keeps the position. The height becomes
    // 300 + 16 = 316.
    editor->setTopLeftPosition(7, 9);
    editor->setEditorSize(500, 300);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(7, 9, 500, 316));
    EXPECT_EQ(editor->getStatusBar().getBounds(), juce::Rectangle<int>(0, 300, 500, 16));

    juce::Component wrapper;
    // Starts far too small, so the size found below must come from the editor. The wrapper takes
    // 400 x 216 and keeps its own position.
    wrapper.setBounds(20, 30, 10, 10);
    wrapper.addChildComponent(editor);
    editor->setEditorSize(400, 200);
    EXPECT_EQ(wrapper.getBounds(), juce::Rectangle<int>(20, 30, 400, 216));

    // The bar's height follows the look-and-feel; the editor follows the bar.
    editor->getStatusBar().setSize(400, 20);
    EXPECT_EQ(editor->getHeight(), 220);
    EXPECT_EQ(wrapper.getHeight(), 220);
    // The wrapper ends with this test while the plugin's editor lives on, so the editor is taken
    // out first.
    wrapper.removeChildComponent(editor);
}

TEST_F(EditorTest, TheHostsEditorWrapsTheKeptEditorAndFollowsItsSize)
{
    build(guitest::readSkinFile("ReadingSkin.xml"));
    std::unique_ptr<juce::AudioProcessorEditor> hostEditor(plugin->createEditor());
    ASSERT_NE(hostEditor, nullptr);
    EXPECT_EQ(editor->getParentComponent(), hostEditor.get());
    EXPECT_TRUE(editor->isVisible());
    // The skin's content is 240 high, and the 16 of the status bar make it 256. After the resize
    // below it is 250 + 16 = 266.
    EXPECT_EQ(hostEditor->getBounds(), juce::Rectangle<int>(0, 0, 320, 256));
    editor->setEditorSize(330, 250);
    EXPECT_EQ(hostEditor->getBounds(), juce::Rectangle<int>(0, 0, 330, 266));
    // The host deletes its wrapper when it closes the window. The editor inside must survive that,
    // hidden and without a parent, so that it can be wrapped again.
    hostEditor.reset();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->getParentComponent(), nullptr);
}

TEST_F(EditorTest, PaintsTheBackgroundOrTheGreyFallbackWithTheProductName)
{
    build();
    // Taken before learning is switched on, so the pixel checks below see the plain editor and not
    // the learn state of the written snapshot.
    auto generic = editor->createComponentSnapshot(editor->getLocalBounds());
    plugin->midiControl->setLearnMode(true);
    // The controls show their values once the start-up push has arrived.
    testsupport::pumpMessages();
    guitest::writeSnapshot(*editor, "editor-generic");
    plugin->midiControl->setLearnMode(false);
    // This point is clear of the controls: they start at y 30, and the last column ends at 15 * 64
    // + 5 + 50 = 1015.
    EXPECT_EQ(generic.getPixelAt(1020, 10), juce::Colour(BasePluginEditor::backgroundArgb));
    // One dark pixel in the top left corner is enough. The check asks whether a name was drawn
    // there, not which letters, and so does not depend on how the font is rendered.
    bool nameDrawn = false;
    for (int x = 0; x < 70; ++x)
        for (int y = 0; y < 14; ++y)
            nameDrawn = nameDrawn || generic.getPixelAt(x, y).getBrightness() < 0.3f;
    EXPECT_TRUE(nameDrawn);

    build(guitest::readSkinFile("ReadingSkin.xml"));
    auto skinned = editor->createComponentSnapshot(editor->getLocalBounds());
    guitest::writeSnapshot(*editor, "editor-reading-skin");
    // Content point just above the status bar, which starts at y 240 in this skin.
    EXPECT_EQ(skinned.getPixelAt(300, 230), guitest::backgroundColour);
}

TEST_F(EditorTest, TheGenericEditorLaysOutOneControlPerHostParameter)
{
    build();
    const auto& controls = editor->getGenericControls();
    ASSERT_EQ(controls.size(), plugin->getNumHostParameters());
    for (int i = 0; i < controls.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto* control = controls[i];
        auto* parameter = plugin->parameterManager.getParameterById(i);
        EXPECT_EQ(control->getName(), parameter->getName());
        // Sixteen columns 64 apart and rows 120 apart. Control 17 is in column 1 of row 1, so it
        // sits at 69, 150.
        EXPECT_EQ(control->getBounds(), juce::Rectangle<int>((i % 16) * 64 + 5, 30 + (i / 16) * 120, 50, 80));
        auto* controller = dynamic_cast<GUIController*>(control);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->getConnectedParameter(), parameter);
        EXPECT_EQ(controller->getListeners(), std::vector<GUIController::Listener*> { editor });
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(control->getParentComponent(), editor);
        // The last row reaches below the content; the status bar stays readable.
        EXPECT_LT(editor->getIndexOfChildComponent(control), editor->getIndexOfChildComponent(&editor->getStatusBar()));
    }
    // JUCE's hit test passes over invisible components, so the editor must be visible before a
    // point is looked up.
    editor->setVisible(true);
    EXPECT_EQ(editor->getComponentAt(10, 808), &editor->getStatusBar());
}

TEST_F(EditorTest, GenericControlsTakeTheirKindFromTheParameterAndLeaveGapsAndBreaks)
{
    KindsPlugin kinds;
    kinds.initialise();
    kinds.buildEditor();
    auto* layout = dynamic_cast<BasePluginEditor*>(kinds.getEditorComponent());
    ASSERT_NE(layout, nullptr);

    // Float and Bool take columns 0 and 1 and the gap uses 2, so Int and Enum land in 3 and 4. The
    // missing id 4 takes no column itself but leaves its gap at 5, so Note is in 6. The break then
    // puts String at column 0 of row 1.
    struct Expected
    {
        const char* name;
        std::type_index kind;
        int column, row;
    };
    // A gap after 1; no parameter 4, yet its gap is left; a break after 5.
    const Expected expected[] = {
        { "Float", typeid(GFXKnob), 0, 0 },  { "Bool", typeid(GFXToggleButton), 1, 0 },
        { "Int", typeid(GFXSwitch), 3, 0 },  { "Enum", typeid(GFXSwitch), 4, 0 },
        { "Note", typeid(GFXSwitch), 6, 0 }, { "String", typeid(GFXKnob), 0, 1 },
        { "Last", typeid(GFXKnob), 1, 1 },
    };
    const auto& controls = layout->getGenericControls();
    // Seven controls for eight host ids, since id 4 has no parameter and gets no empty control.
    ASSERT_EQ(controls.size(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < controls.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(controls[i]->getName(), expected[i].name);
        const auto& control = *controls[i];
        // Compares the exact runtime class, where a dynamic_cast would also accept a class derived
        // from it. The reference matters, as typeid of the pointer would only give the pointer's
        // type.
        EXPECT_EQ(std::type_index(typeid(control)), expected[i].kind);
        EXPECT_EQ(controls[i]->getPosition(),
                  juce::Point<int>(expected[i].column * 64 + 5, 30 + expected[i].row * 120));
    }
}

TEST_F(EditorTest, TheDebugPanelHoldsKnobsAndButtonsForTheDebugParametersAndEvents)
{
    // The last argument switches the debug panel on. The other tests leave it at its default.
    build({}, guitest::testImages(), true);
    auto* panel = editor->getDebugPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(child("DebugPanel"), panel);
    EXPECT_TRUE(panel->transparent);
    EXPECT_TRUE(panel->isVisible());
    // Placed when the editor was still 1024 x 800, before the look-and-feel sized the bar.
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(1024 - 610, 800 - 150, 600, 140));
    // Exactly one child stays in front of the panel.
    EXPECT_EQ(editor->getIndexOfChildComponent(panel), editor->getNumChildComponents() - 2);

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE(i);
        auto* knob = dynamic_cast<GFXKnob*>(child("Debug Knob " + juce::String(i)));
        auto* button = dynamic_cast<GFXButton*>(child("Debug Button " + juce::String(i)));
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(knob->getParentComponent(), panel);
        // The twelfth knob starts at 550 and ends at 590, inside the panel's 600. The buttons
        // stand closer together, 30 apart, in a row of their own below.
        EXPECT_EQ(knob->getBounds(), juce::Rectangle<int>(50 * i, 0, 40, 90));
        EXPECT_EQ(knob->getConnectedParameter(), plugin->parameterManager.getParameterById(300000 + i));
        EXPECT_NE(knob->getConnectedParameter(), nullptr);
        EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(30 * i, 100, 20, 20));
        EXPECT_EQ(button->clickEventId, 10000 + i);
        EXPECT_EQ(button->clickEventName, "Debug Event " + juce::String(i));
        EXPECT_EQ(knob->getListeners(), std::vector<GUIController::Listener*> { editor });
        // Fired in index order, so the list compared at the end shows that each event reached the
        // processor once and in turn.
        button->triggerEvent(button->clickEventId);
    }
    std::vector<int> debugEvents(12);
    std::iota(debugEvents.begin(), debugEvents.end(), 10000);
    EXPECT_EQ(plugin->handledEvents, debugEvents);
}

TEST_F(EditorTest, TheMidiLightIsTakenByTheTimerAndHeldByItsOwnTimer)
{
    build(learnSkin);
    auto* led = editor->getMidiActivityLed();
    ASSERT_NE(led, nullptr);

    // Hidden (the host's window closed), the editor leaves the flag alone.
    plugin->midiReceived = 1;
    editor->timerCallback();
    EXPECT_EQ(plugin->midiReceived.load(), 1);
    EXPECT_EQ(led->getCurrentFrame(), 0);

    editor->setVisible(true);
    // The tick that finds the flag set also clears it, so one burst of MIDI starts the light once.
    // Lighting and clearing happen in this call, without waiting for the real timer.
    editor->timerCallback();
    EXPECT_EQ(plugin->midiReceived.load(), 0);
    EXPECT_EQ(led->getCurrentFrame(), 1);
    EXPECT_TRUE(led->isTimerRunning());
    EXPECT_EQ(led->getTimerInterval(), GFXAnimation::flashMs);

    // No new MIDI: the light's own timer ends it.
    editor->timerCallback();
    EXPECT_EQ(led->getCurrentFrame(), 1);
    // Stands in for the end of the hold time, so the test need not wait for it here.
    led->timerCallback();
    EXPECT_EQ(led->getCurrentFrame(), 0);
    EXPECT_FALSE(led->isTimerRunning());

    // A steady stream restarts the hold on every tick, so the light stays lit
    // until 175 ms after the last tick that found MIDI.
    for (int tick = 0; tick < 3; ++tick)
    {
        // Stopped by hand, so a running timer after the tick proves that the tick started it
        // again.
        led->stopTimer();
        plugin->midiReceived = 1;
        editor->timerCallback();
        EXPECT_TRUE(led->isTimerRunning());
        EXPECT_EQ(led->getCurrentFrame(), 1);
    }
    // Real time this time: the messages are pumped until the light goes out by itself, with a
    // limit of one second.
    EXPECT_TRUE(testsupport::pumpUntil([led] { return led->getCurrentFrame() == 0; }, 1000));
}

TEST_F(EditorTest, WithoutALightTheMidiFlagIsLeftAlone)
{
    // Both names are right but on the wrong kind of control, so the editor must take neither of
    // them.
    build(R"(<PluginEditor><Button name="MidiActivityLed"/><Animation name="MidiLearnButton"/></PluginEditor>)");
    EXPECT_EQ(editor->getMidiActivityLed(), nullptr);
    EXPECT_EQ(editor->getMidiLearnButton(), nullptr);
    editor->setVisible(true);
    plugin->midiReceived = 1;
    editor->timerCallback();
    // With no light to show it, the tick must not consume the flag.
    EXPECT_EQ(plugin->midiReceived.load(), 1);
    plugin->midiControl->setLearnMode(true);
    // The animation has the learn button's name, yet switching learning on must not move its
    // frame.
    EXPECT_EQ(dynamic_cast<GFXAnimation*>(child("MidiLearnButton"))->getCurrentFrame(), 0);
}

TEST_F(EditorTest, EventsAreRoutedToTheEditorOrTheProcessor)
{
    build(learnSkin);
    auto* next = dynamic_cast<GUIController*>(child("NextButton"));
    ASSERT_NE(next, nullptr);
    auto& status = editor->getStatusBar();
    auto& midi = *plugin->midiControl;

    // Any other event goes to the processor, then shows the control's parameter.
    next->triggerEvent(builtinevents::selectNextPreset);
    EXPECT_EQ(plugin->handledEvents, std::vector<int> { builtinevents::selectNextPreset });
    EXPECT_EQ(status.getText(), "Snare Drum Level: " + plugin->getParameterTextById(1));
    EXPECT_EQ(status.getPriority(), BasePluginEditor::controlMovedPriority);
    EXPECT_TRUE(status.isClearing());

    next->triggerEvent(builtinevents::toggleMidiLearn);
    // The editor handles this event itself. The list of events handled by the processor is checked
    // again further down and must not have grown.
    EXPECT_TRUE(midi.isLearning());
    EXPECT_EQ(status.getPriority(), BasePluginEditor::midiLearnPriority);

    // Options clears even a learn prompt; About changes nothing shown.
    next->triggerEvent(builtinevents::about);
    EXPECT_EQ(status.getPriority(), BasePluginEditor::midiLearnPriority);
    next->triggerEvent(builtinevents::options);
    EXPECT_TRUE(status.getText().isEmpty());
    EXPECT_TRUE(editor->getOptionsWindow().isOpen());
    EXPECT_TRUE(editor->getAboutWindow().isOpen());
    editor->getOptionsWindow().hide();
    editor->getAboutWindow().hide();

    next->triggerEvent(builtinevents::toggleMidiLearn);
    EXPECT_FALSE(midi.isLearning());
    EXPECT_EQ(plugin->handledEvents, std::vector<int> { builtinevents::selectNextPreset });

    // An event from code, with no control, reaches the processor alone.
    editor->controllerEventTriggered(nullptr, builtinevents::selectPreviousPreset);
    EXPECT_EQ(plugin->handledEvents,
              (std::vector<int> { builtinevents::selectNextPreset, builtinevents::selectPreviousPreset }));
}

TEST_F(EditorTest, MovingAControlShowsItsValueAndDuringLearnSelectsItsParameter)
{
    build(learnSkin);
    auto* knob = dynamic_cast<GUIController*>(child("LevelKnob"));
    ASSERT_NE(knob, nullptr);
    auto& midi = *plugin->midiControl;
    auto& status = editor->getStatusBar();
    auto* level = knob->getConnectedParameter();

    level->setNormalisedValue(0.75f, true);
    // Stands for the user moving the knob. The value was set beforehand, so the text shown must
    // come from the parameter.
    knob->notifyValueChanged();
    EXPECT_EQ(status.getText(), "Bass Drum Level: " + level->getText());
    // Learning is off, so a movement is shown but selects nothing.
    EXPECT_EQ(midi.getSelectedParameter(), nullptr);

    midi.setLearnMode(true);
    knob->notifyValueChanged();
    EXPECT_EQ(midi.getSelectedParameter(), level);

    // A parameter that cannot be learnt is only shown; an empty text not at all.
    auto* hidden = new FloatParameter(5000, "Hidden", 0.0f, 1.0f, 0.0f);
    auto* silent = new StringParameter(5001, "Silent", "");
    plugin->parameterManager.addParameter(hidden);
    plugin->parameterManager.addParameter(silent);
    // Emptied first, so a text found afterwards must come from the call that follows.
    status.clearMessage(-1);
    editor->showControllerStatus(hidden);
    EXPECT_EQ(midi.getSelectedParameter(), level);
    EXPECT_EQ(status.getText(), "Hidden: " + hidden->getText());
    status.clearMessage(-1);
    // Makes the parameter one that can be learnt. It is then selected although its empty text
    // leaves the bar blank, so selecting must not depend on having something to show.
    silent->setAutomatable(true);
    editor->showControllerStatus(silent);
    EXPECT_EQ(midi.getSelectedParameter(), silent);
    EXPECT_TRUE(status.getText().isEmpty());
    // A control may have no parameter, so null has to be accepted without any effect being
    // expected here.
    editor->showControllerStatus(nullptr);
    midi.setLearnMode(false);
}

TEST_F(EditorTest, TheLearnTextsFollowTheSelection)
{
    build(learnSkin);
    auto& midi = *plugin->midiControl;
    auto& status = editor->getStatusBar();
    auto* button = editor->getMidiLearnButton();
    ASSERT_NE(button, nullptr);
    auto* level = plugin->parameterManager.getParameterByName("Bass Drum Level");
    auto* tone = plugin->parameterManager.getParameterByName("Bass Drum Tone");
    // Gives one parameter a controller in advance, while the other stays free, so both texts for a
    // chosen parameter can occur.
    midi.assignController(20, tone, false);

    // The steps run in order and each starts from the state the last one left. Controller 7 is
    // only assigned at the end because the step before had chosen it.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        const char* text;
    };
    const Step steps[] = {
        { "learn on", [&] { midi.setLearnMode(true); }, "Waiting for a controller or parameter movement..." },
        { "a free parameter", [&] { midi.selectParameterToLearn(level); },
          "'Bass Drum Level' parameter is free. Waiting for a free controller now..." },
        { "an assigned parameter", [&] { midi.selectParameterToLearn(tone); },
          "CC# 20 is assigned to parameter 'Bass Drum Tone'." },
        { "learn off and on",
          [&] {
              // Switching off forgets the chosen parameter, so learning starts again with its
              // first prompt.
              midi.setLearnMode(false);
              midi.setLearnMode(true);
          },
          "Waiting for a controller or parameter movement..." },
        { "a free controller", [&] { midi.selectController(7); }, "CC# 7 is free. Waiting for a parameter now..." },
        { "then a parameter", [&] { midi.selectParameterToLearn(level); },
          "CC# 7 is assigned to parameter 'Bass Drum Level'." },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.action();
        testsupport::pumpMessages();
        EXPECT_EQ(status.getText(), step.text);
        EXPECT_EQ(status.getPriority(), BasePluginEditor::midiLearnPriority);
        // A prompt stays until the next step replaces it, unlike the value texts, which clear
        // themselves.
        EXPECT_FALSE(status.isClearing());
        EXPECT_EQ(button->getState(), 1);
    }

    midi.setLearnMode(false);
    EXPECT_TRUE(status.getText().isEmpty());
    EXPECT_EQ(button->getState(), 0);
}

TEST_F(EditorTest, LearnNewsFromOtherThreadsIsShownOnTheMessageThread)
{
    build(learnSkin);
    auto& midi = *plugin->midiControl;
    auto& status = editor->getStatusBar();
    auto* button = editor->getMidiLearnButton();

    // A restore on a host thread switching learning on; then a controller on
    // the audio thread. The editor is told there and must not touch its
    // components until the message thread runs.
    std::thread host([&] {
        midi.setLearnMode(true);
        editor->learnStateChanged(&midi);
    });
    // Joined without pumping, so the listener call has ended but its news is still waiting. A text
    // or a lit button at this point would have been set on the wrong thread.
    host.join();
    EXPECT_TRUE(status.getText().isEmpty());
    EXPECT_EQ(button->getState(), 0);
    testsupport::pumpMessages();
    EXPECT_EQ(status.getText(), "Waiting for a controller or parameter movement...");
    EXPECT_EQ(button->getState(), 1);

    std::thread audio([&] { midi.processControllerMessage(juce::MidiMessage::controllerEvent(1, 9, 64)); });
    audio.join();
    testsupport::pumpMessages();
    EXPECT_EQ(status.getText(), "CC# 9 is free. Waiting for a parameter now...");

    // A learnt controller moving its parameter, told from the audio thread.
    midi.setLearnMode(false);
    auto* level = plugin->parameterManager.getParameterByName("Bass Drum Level");
    midi.assignController(9, level, false);
    std::thread moved([&] {
        // Learning is off and controller 9 is now assigned, so this message moves the parameter
        // instead of selecting a controller.
        midi.processControllerMessage(juce::MidiMessage::controllerEvent(1, 9, 127));
        editor->controllerMoved(&midi);
    });
    moved.join();
    EXPECT_TRUE(status.getText().isEmpty());
    testsupport::pumpMessages();
    // The text is made from the parameter's value after the move, and it clears itself where a
    // learn prompt would stay.
    EXPECT_EQ(status.getText(), "Bass Drum Level: " + plugin->getParameterTextById(level->getId()));
    EXPECT_EQ(status.getPriority(), BasePluginEditor::controllerMovedPriority);
    EXPECT_TRUE(status.isClearing());

    // Below a control's text, a controller's is dropped.
    status.setMessage("Knob: 1", BasePluginEditor::controlMovedPriority, true);
    // The parameter still moves; only the message on the bar is held back by the higher priority
    // already there.
    midi.processControllerMessage(juce::MidiMessage::controllerEvent(1, 9, 0));
    testsupport::pumpMessages();
    EXPECT_EQ(status.getText(), "Knob: 1");
}

TEST_F(EditorTest, SettingsNoticesStayAndTabChangesClear)
{
    build();
    auto& status = editor->getStatusBar();
    // Not the page's own box, so the editor has to compare the sender before it shows the notice.
    DefaultResourceCheckBox otherBox;
    editor->defaultResourceChanged(&otherBox);
    EXPECT_TRUE(status.getText().isEmpty());

    editor->defaultResourceChanged(&editor->getMidiControlPage().getDefaultMapBox());
    EXPECT_EQ(status.getText(), "Default Map settings will be affected when plugin is loaded.");
    EXPECT_EQ(status.getPriority(), BasePluginEditor::settingsNoticePriority);
    EXPECT_FALSE(status.isClearing());

    // A tab change in some other component must leave the notice alone, for the same reason.
    TabbedComponentEx otherTabs;
    editor->currentTabChanged(&otherTabs);
    EXPECT_FALSE(status.getText().isEmpty());

    // A page inserted ahead, then the user picks another tab.
    juce::Component page;
    auto& tabs = editor->getOptionsWindow().getTabs();
    // The page is a local object, so false keeps the tabs from deleting it. Index -1 appends,
    // which leaves tab 0 current, so adding a page does not count as a change and the notice
    // stays.
    tabs.addTab("Outputs", juce::Colours::grey, &page, false, -1);
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    EXPECT_FALSE(status.getText().isEmpty());
    // Moves the current tab from 0 to 1, the first real change, and that clears the notice.
    tabs.setCurrentTabIndex(1);
    EXPECT_TRUE(status.getText().isEmpty());
}
