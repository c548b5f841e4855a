#pragma once

#include "framework/BasePlugin.h"
#include "framework/EditorComponent.h"
#include "framework/PolledAsyncUpdater.h"
#include "gui/skin/GUIController.h"
#include "gui/skin/MidiControlComponent.h"
#include "gui/toolkit/AboutWindow.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/DefaultResourceCheckBox.h"
#include "gui/toolkit/OptionsWindow.h"
#include "gui/toolkit/PseudoModalComponent.h"
#include "gui/toolkit/StatusBar.h"

#include <atomic>
#include <memory>

class GFXAnimation;
class GFXButton;
class GFXKnob;
class GFXMultiStateButton;
class GFXPanel;

// The framework's editor and the base of every product editor: built once
// at start-up and kept for the processor's life. It reads the skin (a
// background and controls bound to parameters and events) or, without one,
// lays out one plain control per host parameter; shows the status bar under
// the content; routes the controls' events; and lights the MIDI activity LED.
// It reads the processor only through parameters, MidiControl and atomics,
// never under the processor's callback lock.
class BasePluginEditor : public EditorComponent,
                         public Parameter::Listener,
                         public GUIController::Listener,
                         public MidiControl::Listener,
                         public DefaultResourceCheckBox::Listener,
                         public TabbedComponentEx::Listener,
                         public PseudoModalComponent::Desktop
{
public:
    explicit BasePluginEditor(BasePlugin& plugin);
    ~BasePluginEditor() override;

    virtual bool isGapAfterParameter(int parameterIndex);
    virtual bool isRowBreakAfterParameter(int parameterIndex);
    virtual void updateActivityLeds();
    virtual bool hasStatusBar();
    void createDebugPanel() override;

    void setEditorSize(int width, int contentHeight);
    bool loadSkinFromResource(const juce::String& resourceName);
    void loadSkin(const juce::XmlElement& root);
    void buildGenericEditor() override;

    // The first child of root named exactly name, the direct children first.
    static juce::Component* findChildByName(juce::Component& root, const juce::String& name);

    void showControllerStatus(Parameter* parameter);
    void showSettingsNotice(const juce::String& what);

    // Component
    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

    // Timer: the editor's period is EditorComponent::timerIntervalMs.
    void timerCallback() override;

    // Parameter::Listener: on every parameter's asynchronous list, for the
    // product editors.
    void parameterChanged(Parameter*) override {}
    void parameterChangeGestureBegin(Parameter*) override {}
    void parameterChangeGestureEnd(Parameter*) override {}

    // GUIController::Listener
    void controllerValueChanged(GUIController* controller) override;
    void controllerEventTriggered(GUIController* controller, int eventId) override;

    // MidiControl::Listener; any thread, shown on the message thread.
    void learnStateChanged(MidiControl* midiControl) override;
    void controllerMoved(MidiControl* midiControl) override;

    void defaultResourceChanged(DefaultResourceCheckBox* box) override;
    void currentTabChanged(TabbedComponentEx* tabs) override;

    // Makes the plain editor for a processor; the default editor factory.
    static EditorComponent* create(BasePlugin& plugin);

    static constexpr int defaultWidth = 1024;
    static constexpr int defaultContentHeight = 800;
    // The fallback fill (ARGB) when there is no background image.
    static constexpr juce::uint32 backgroundArgb = 0xffe5e5e5;

    // Status priorities.
    static constexpr int settingsNoticePriority = 4;
    static constexpr int controllerMovedPriority = 5;
    static constexpr int controlMovedPriority = 6;
    static constexpr int midiLearnPriority = 7;

    // Read-only views for the product editors and the tests.
    BasePlugin& getPlugin() const noexcept { return plugin; }
    StatusBar& getStatusBar() const noexcept { return *statusBar; }
    bool isSkinLoaded() const noexcept { return skinLoaded; }
    int getContentHeight() const noexcept { return contentHeight; }
    const juce::Image& getBackground() const noexcept { return background; }
    const juce::Array<GUIController*, juce::CriticalSection>& getSkinControllers() const noexcept
    {
        return skinControllers;
    }
    const juce::OwnedArray<juce::Component>& getSkinComponents() const noexcept { return skinComponents; }
    const juce::OwnedArray<juce::Component>& getGenericControls() const noexcept { return genericControls; }
    OptionsWindow& getOptionsWindow() const noexcept { return *optionsWindow; }
    MidiControlComponent& getMidiControlPage() const noexcept { return *midiControlPage; }
    AboutWindow& getAboutWindow() const noexcept { return *aboutWindow; }
    // Null while the host does not show the editor: the tooltip window polls
    // the mouse for as long as it exists.
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    void shownByHostChanged(bool shown) override;
    GFXAnimation* getMidiActivityLed() const noexcept { return midiActivityLed; }
    GFXMultiStateButton* getMidiLearnButton() const noexcept { return midiLearnButton; }
    GFXPanel* getDebugPanel() const noexcept { return debugPanel.get(); }

    static constexpr int tooltipDelayMs = 850;
    static constexpr juce::uint32 midiLearnTabColour = 0xffc5c5c5;

private:
    // Carries MidiControl news that arrived off the message thread over to
    // it; triggering is safe on any thread, the audio thread included.
    class MidiLearnRefresh : public PolledAsyncUpdater
    {
    public:
        explicit MidiLearnRefresh(BasePluginEditor& editor) : editor(editor) {}
        void post(std::atomic<bool>& flag)
        {
            flag.store(true);
            triggerAsyncUpdate();
        }
        void handleAsyncUpdate() override
        {
            if (learnStatePending.exchange(false))
                editor.showLearnState();
            if (controllerMovedPending.exchange(false))
                editor.showControllerMoved();
        }

        std::atomic<bool> learnStatePending { false };
        std::atomic<bool> controllerMovedPending { false };

    private:
        BasePluginEditor& editor;
    };

    void showLearnState();
    void showControllerMoved();

    juce::Array<GUIController*, juce::CriticalSection> skinControllers;
    juce::OwnedArray<juce::Component> skinComponents;
    std::unique_ptr<OptionsWindow> optionsWindow;
    std::unique_ptr<MidiControlComponent> midiControlPage;
    std::unique_ptr<AboutWindow> aboutWindow;
    bool skinLoaded = false;

protected:
    BasePlugin& plugin;

private:
    GFXAnimation* midiActivityLed = nullptr;
    juce::Image background;
    DefaultLookAndFeel lookAndFeel;
    juce::OwnedArray<juce::Component> genericControls;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<StatusBar> statusBar;
    int contentHeight = 0;
    GFXMultiStateButton* midiLearnButton = nullptr;
    std::unique_ptr<GFXPanel> debugPanel;
    juce::OwnedArray<GFXKnob> debugKnobs;
    juce::OwnedArray<GFXButton> debugButtons;
    MidiLearnRefresh midiLearnRefresh { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BasePluginEditor)
};

// Lets the framework make the plain editor for processors without their own.
void registerBasePluginEditor();
