/*
 * Provides the common plugin editor: controls from an XML skin or, without one, a generic grid
 * built from the parameters, with a status bar, an about and an options window. The constructor
 * sets up the windows and listeners before it loads the skin; buildGenericEditor() is a separate
 * step that does nothing once a skin has loaded. Movements and events of controls arrive through
 * the controller callbacks and go on to the plugin, the MIDI learning and the status bar. MIDI
 * callbacks may come from other threads and are then posted to midiLearnRefresh instead of
 * touching components.
 */
#include "gui/skin/BasePluginEditor.h"

#include "framework/BoolParameter.h"
#include "framework/BuiltInEvents.h"
#include "framework/IntParameter.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/GFXPanel.h"
#include "gui/skin/GFXSwitch.h"
#include "gui/skin/SkinControlNames.h"
#include "gui/skin/GFXToggleButton.h"
#include "gui/skin/PatternNumberDisplay.h"
#include "gui/skin/SkinControlFactory.h"
#include "gui/skin/SkinResources.h"

namespace
{
bool isMessageThread()
{
    // Asks without creating a manager, so a call from any thread has no side effect; with no
    // manager the answer is false.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

BasePluginEditor::BasePluginEditor(BasePlugin& p) : plugin(p)
{
    setLookAndFeel(&lookAndFeel);
    // The focus of a click on any control lands here, at once: a name edit
    // floating on the desktop then ends before the click acts (a step to
    // another preset would otherwise get the name typed for this one), and
    // no control that wants keys is handed it.
    setWantsKeyboardFocus(true);

    BasePluginEditor::shownByHostChanged(true);

    // Made early because setEditorSize() below adds its height and the file problem callback
    // writes to it.
    statusBar = std::make_unique<StatusBar>();
    addAndMakeVisible(*statusBar);

    aboutWindow = std::make_unique<AboutWindow>(plugin);
    aboutWindow->setSize(640, 480);
    addChildComponent(*aboutWindow);

    optionsWindow = std::make_unique<OptionsWindow>();
    optionsWindow->setTitle("Options");
    optionsWindow->getTabs().addListener(this);
    optionsWindow->setSize(800, 600);
    addChildComponent(*optionsWindow);

    // The prefix makes the map files' extension product specific: "Abc" gives ".abcccmap" and the
    // pattern "*.abcccmap".
    const auto prefix = plugin.getProductPrefix();
    midiControlPage = std::make_unique<MidiControlComponent>(
        *plugin.midiControl, ("." + prefix + "ccmap").toLowerCase(), ("*." + prefix + "ccmap").toLowerCase());
    midiControlPage->getDefaultMapBox().addListener(this);
    midiControlPage->onFileProblem = [this](const juce::String& text) { statusBar->setMessage(text, 4, true); };

    plugin.midiControl->addListener(this);

    optionsWindow->addTab("Midi Control", midiControlPage.get(), -1);

    plugin.parameterManager.addAsyncListenerToAll(this);

    // A starting size that stays in force unless the skin brings a valid background.
    setEditorSize(defaultWidth, defaultContentHeight);

    // Kept for buildGenericEditor(), which adds its controls only when this is false.
    skinLoaded = loadSkinFromResource("skin.xml");

    // These controls exist only once the skin is loaded. A skin without them, or with another type
    // under the name, leaves the pointer null, so each use checks it.
    midiLearnButton = dynamic_cast<GFXMultiStateButton*>(findChildByName(*this, skincontrols::midiLearnButton));
    midiActivityLed = dynamic_cast<GFXAnimation*>(findChildByName(*this, skincontrols::midiActivityLed));
}

void BasePluginEditor::shownByHostChanged(bool shown)
{
    if (!shown)
    {
        // Dropping the window also stops the timer with which JUCE's TooltipWindow polls the mouse
        // while the editor is hidden.
        tooltipWindow.reset();
        return;
    }
    // Repeated calls with true keep the existing window.
    if (tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow>(this, tooltipDelayMs);
        tooltipWindow->setOpaque(false);
    }
}

BasePluginEditor::~BasePluginEditor()
{
    // The plugin outlives the editor, so its callbacks are ended first, and a refresh already
    // posted is cancelled; otherwise one could reach members destroyed below.
    plugin.midiControl->removeListener(this);
    plugin.parameterManager.removeAsyncListenerFromAll(this);
    midiLearnRefresh.cancelPendingUpdate();

    debugButtons.clear();
    debugKnobs.clear();
    debugPanel.reset();
    statusBar.reset();
    tooltipWindow.reset();
    genericControls.clear();
    // The look-and-feel member dies before the windows and the skin controls,
    // and the library asserts when a component still points at it then.
    setLookAndFeel(nullptr);
}

//==============================================================================
bool BasePluginEditor::isGapAfterParameter(int)
{
    // An override returning true makes buildGenericEditor() leave one empty cell after that
    // parameter.
    return false;
}

bool BasePluginEditor::isRowBreakAfterParameter(int)
{
    // An override returning true starts a new row after that parameter, even when the current one
    // is not full.
    return false;
}

bool BasePluginEditor::hasStatusBar()
{
    return true;
}

void BasePluginEditor::setEditorSize(int width, int newContentHeight)
{
    // The height without the status bar, remembered because resized() and childBoundsChanged()
    // place the bar and work out the total from it.
    contentHeight = newContentHeight;
    // While constructing this is the base's answer, true, which is every
    // editor's answer; later an editor's own.
    // NOLINTNEXTLINE(clang-analyzer-optin.cplusplus.VirtualCall)
    const bool withStatusBar = hasStatusBar() && statusBar != nullptr;
    // With a content height of 800 and a bar of 20 the editor becomes 820 high and the bar sits at
    // y 800.
    const int totalHeight = contentHeight + (withStatusBar ? statusBar->getHeight() : 0);
    setSize(width, totalHeight);
    if (withStatusBar)
        statusBar->setBounds(0, contentHeight, width, statusBar->getHeight());
    // The parent is given the same size, so that it neither clips the editor nor leaves a margin.
    if (auto* parent = getParentComponent())
        parent->setSize(width, totalHeight);
}

void BasePluginEditor::resized()
{
    if (hasStatusBar() && statusBar != nullptr)
        statusBar->setBounds(0, contentHeight, getWidth(), statusBar->getHeight());
    repaint();
}

void BasePluginEditor::childBoundsChanged(juce::Component* child)
{
    // A bar that changes its height changes the total. The call places the bar at the height it
    // already has, so this settles instead of looping.
    if (child != nullptr && child == statusBar.get())
        setEditorSize(getWidth(), contentHeight);
}

void BasePluginEditor::paint(juce::Graphics& g)
{
    if (background.isValid())
    {
        // Drawn unscaled, as loadSkin() has sized the content to the image.
        g.drawImageAt(background, 0, 0);
        return;
    }
    g.fillAll(juce::Colour(backgroundArgb));
    g.setColour(juce::Colours::black);
    g.drawText(plugin.getProductName(), getLocalBounds(), juce::Justification::topLeft, false);
}

//==============================================================================
bool BasePluginEditor::loadSkinFromResource(const juce::String& resourceName)
{
    auto root = xml::parse(skinresources::loadText(resourceName));
    // A document of another kind is no skin: the generic editor serves
    // rather than an empty panel.
    if (root == nullptr || !xml::tagIs(*root, "PluginEditor"))
        return false;
    loadSkin(*root);
    return true;
}

void BasePluginEditor::loadSkin(const juce::XmlElement& root)
{
    if (!xml::tagIs(root, "PluginEditor"))
        return;

    juce::Image image;
    skinresources::loadImage(xml::getAttribute(root, "background", "Background.png"), image);
    background = image;
    // An image that is still invalid leaves the former size, and paint() then falls back to a
    // plain fill with the product name.
    if (background.isValid())
        setEditorSize(background.getWidth(), background.getHeight());

    for (auto* element : root.getChildIterator())
    {
        if (element->isTextElement())
            continue;
        auto control = createSkinControl(*element, false);
        // An element that yields no control is skipped and the rest of the skin still loads.
        if (control.component == nullptr)
            continue;
        skinComponents.add(control.component);
        skinControllers.add(control.controller);
        control.controller->loadFromXml(*element, plugin.parameterManager, plugin.eventsMap, this);
        control.component->setVisible(true);
        // Index 1 lies just above the status bar, which was added first, and below the two
        // windows. Each insertion pushes the earlier controls up, so elements A and B end as bar,
        // B, A, windows.
        addChildComponent(control.component, 1);
    }

    // The editor starts listening only after every control is loaded, so values set during loading
    // do not appear as status messages.
    for (int i = 0; i < skinControllers.size(); ++i)
        skinControllers[i]->addListener(this);
}

juce::Component* BasePluginEditor::findChildByName(juce::Component& root, const juce::String& name)
{
    // Direct children are checked before any of them is searched deeper, so a name at this level
    // wins over the same name inside a panel. Below that the search goes branch by branch, and the
    // first branch with a match decides.
    for (auto* child : root.getChildren())
        if (child->getName() == name)
            return child;
    for (auto* child : root.getChildren())
        if (auto* found = findChildByName(*child, name))
            return found;
    return nullptr;
}

void BasePluginEditor::buildGenericEditor()
{
    if (skinLoaded)
        return;

    // Cells are 64 wide: a width of 700 gives 690 / 64 = 10, plus 1 makes 11 columns, the last
    // starting at 10 * 64 + 5 = 645.
    const int columnsPerRow = (getWidth() - 10) / 64 + 1;
    int column = 0;
    int y = 30;
    for (int i = 0; i < plugin.getNumHostParameters(); ++i)
    {
        // The index serves as the parameter id. An id without a parameter takes no cell, though a
        // gap or row break can still follow it.
        if (auto* parameter = plugin.parameterManager.getParameterById(i))
        {
            SkinControl control;
            if (dynamic_cast<BoolParameter*>(parameter) != nullptr)
                control = makeSkinControl<GFXToggleButton>(parameter->getName());
            else if (dynamic_cast<IntParameter*>(parameter) != nullptr)
                control = makeSkinControl<GFXSwitch>(parameter->getName());
            else
                control = makeSkinControl<GFXKnob>(parameter->getName());

            control.component->setBounds(column * 64 + 5, y, 50, 80);
            genericControls.add(control.component);
            control.controller->addListener(this);
            control.component->setVisible(true);
            // Behind the status bar: with 111 parameters the last row reaches
            // below the content (750 + 80 > 800) and would hide the bar's texts.
            addChildComponent(control.component, 0);
            control.controller->connectToParameter(parameter);
            ++column;
        }
        if (isGapAfterParameter(i))
            ++column;
        // The test is >= because a parameter and its gap can advance the column by two: with 11
        // columns, 10 becomes 12 and never equals 11.
        if (isRowBreakAfterParameter(i) || column >= columnsPerRow)
        {
            column = 0;
            y += 120;
        }
    }
}

void BasePluginEditor::createDebugPanel()
{
    debugPanel = std::make_unique<GFXPanel>("DebugPanel");
    debugPanel->transparent = true;
    // Leaves 10 pixels to the right and bottom edges. The position comes from the present size, so
    // the editor should have its final size before this call.
    debugPanel->setBounds(getWidth() - 610, getHeight() - 150, 600, 140);
    for (int i = 0; i < frameworkids::numDebugControls; ++i)
    {
        auto* knob = debugKnobs.add(new GFXKnob("Debug Knob " + juce::String(i)));
        knob->setBounds(50 * i, 0, 40, 90);
        knob->connectToParameter(plugin.parameterManager.getParameterById(frameworkids::firstDebugParameterId + i));
        knob->addListener(this);
        debugPanel->addAndMakeVisible(knob);

        auto* button = debugButtons.add(new GFXButton("Debug Button " + juce::String(i)));
        button->setBounds(30 * i, 100, 20, 20);
        button->setAction("onClick", frameworkids::firstDebugEventId + i, "Debug Event " + juce::String(i));
        button->addListener(this);
        debugPanel->addAndMakeVisible(button);
    }
    addAndMakeVisible(*debugPanel);
    // Brought above the other children; false keeps it from taking the keyboard focus.
    debugPanel->toFront(false);
}

//==============================================================================
void BasePluginEditor::timerCallback()
{
    // While the editor is hidden the MIDI flag stays set, so the light flashes at the first tick
    // after it is shown. The settings notice is fetched either way.
    if (isVisible())
        updateActivityLeds();
    const auto notice = plugin.takeUserSettingsNotice();
    if (notice.isNotEmpty())
        statusBar->setMessage(notice, settingsNoticePriority, false);
}

void BasePluginEditor::updateActivityLeds()
{
    if (midiActivityLed == nullptr)
        return;
    // Reading and clearing are one atomic step, so a message that arrives in between is not lost
    // but counts for the next tick.
    if (plugin.midiReceived.exchange(0) == 1)
    {
        midiActivityLed->setFrame(1);
        midiActivityLed->startTimer(GFXAnimation::flashMs);
    }
}

//==============================================================================
void BasePluginEditor::controllerValueChanged(GUIController* controller)
{
    if (controller != nullptr)
        showControllerStatus(controller->getConnectedParameter());
}

void BasePluginEditor::controllerEventTriggered(GUIController* controller, int eventId)
{
    switch (eventId)
    {
        case builtinevents::options:
            optionsWindow->show();
            statusBar->clearMessage(-1);
            break;
        case builtinevents::about: aboutWindow->show(); break;
        // Only the mode is switched here; the button and the status text follow through
        // learnStateChanged().
        case builtinevents::toggleMidiLearn: plugin.midiControl->setLearnMode(!plugin.midiControl->isLearning()); break;
        default:
            // Handled before the status is shown, so that the text gives the parameter's value
            // after the event.
            plugin.handleEvent(eventId);
            if (controller != nullptr)
                showControllerStatus(controller->getConnectedParameter());
            break;
    }
}

void BasePluginEditor::showControllerStatus(Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    // While learning, moving a control is how the user picks the parameter to assign. One that is
    // not automatable cannot be picked, but its value is still shown.
    if (parameter->isAutomatable() && plugin.midiControl->isLearning())
        plugin.midiControl->selectParameterToLearn(parameter);
    const auto text = plugin.getParameterTextById(parameter->getId());
    if (text.isNotEmpty())
        statusBar->setMessage(parameter->getName() + ": " + text, controlMovedPriority, true);
}

void BasePluginEditor::showSettingsNotice(const juce::String& what)
{
    statusBar->setMessage(what + " settings will be affected when plugin is loaded.", settingsNoticePriority, false);
}

void BasePluginEditor::learnStateChanged(MidiControl*)
{
    // Components are touched on the message thread only; a change on a host
    // or the audio thread is shown from there.
    if (!isMessageThread())
    {
        // Only a pending mark is left; the state itself is read when the message thread gets to
        // showLearnState().
        midiLearnRefresh.post(midiLearnRefresh.learnStatePending);
        return;
    }
    showLearnState();
}

void BasePluginEditor::showLearnState()
{
    auto& midiControl = *plugin.midiControl;
    const bool learning = midiControl.isLearning();
    if (!learning)
    {
        statusBar->clearMessage(-1);
    }
    else
    {
        const int controller = midiControl.getSelectedController();
        auto* parameter = midiControl.getSelectedParameter();
        juce::String text;
        // A negative controller means none is chosen yet. This first case takes the null
        // parameter, so the next one can use its name. With controller 7 and no parameter the
        // third applies: "CC# 7 is free. Waiting for a parameter now...".
        if (controller < 0 && parameter == nullptr)
            text = "Waiting for a controller or parameter movement...";
        else if (controller < 0)
            text = "'" + parameter->getName() + "' parameter is free. Waiting for a free controller now...";
        else if (parameter == nullptr)
            text = "CC# " + juce::String(controller) + " is free. Waiting for a parameter now...";
        else
            text = "CC# " + juce::String(controller) + " is assigned to parameter '" + parameter->getName() + "'.";
        statusBar->setMessage(text, midiLearnPriority, false);
    }

    // Set from the actual mode, so the button is also right when learning was switched from
    // elsewhere.
    if (midiLearnButton != nullptr)
        midiLearnButton->setState(learning ? 1 : 0);
}

void BasePluginEditor::controllerMoved(MidiControl*)
{
    if (!isMessageThread())
    {
        midiLearnRefresh.post(midiLearnRefresh.controllerMovedPending);
        return;
    }
    showControllerMoved();
}

void BasePluginEditor::showControllerMoved()
{
    // Read when the message is shown, not when the controller moved, so of several quick moves on
    // another thread perhaps only the last appears.
    auto* parameter = plugin.midiControl->getLastMovedParameter();
    if (parameter == nullptr)
        return;
    statusBar->setMessage(parameter->getName() + ": " + plugin.getParameterTextById(parameter->getId()),
                          controllerMovedPriority, true);
}

void BasePluginEditor::defaultResourceChanged(DefaultResourceCheckBox* box)
{
    // Ticking the box affects later loads and not the running plugin, and the notice tells the
    // user so.
    if (box == &midiControlPage->getDefaultMapBox())
        showSettingsNotice("Default Map");
}

void BasePluginEditor::currentTabChanged(TabbedComponentEx* tabs)
{
    if (tabs == &optionsWindow->getTabs())
        statusBar->clearMessage(-1);
}

//==============================================================================
EditorComponent* BasePluginEditor::create(BasePlugin& plugin)
{
    return new BasePluginEditor(plugin);
}

// Sets the general default, whereas registerTalvorenEditor() sets a factory through Talvoren,
// which itself falls back on create() for other plugins.
void registerBasePluginEditor()
{
    setDefaultEditorFactory(&BasePluginEditor::create);
}
