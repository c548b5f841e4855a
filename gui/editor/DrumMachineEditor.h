#pragma once

#include "drummachine/DrumMachine.h"
#include "gui/editor/BasePluginEditorOldStyle.h"
#include "gui/editor/EditorFileChooser.h"
#include "gui/toolkit/PopupMenuEx.h"
#include "sequencer/Clock.h"

#include <array>
#include <memory>
#include <vector>

class GFXAnimation;
class GFXButton;
class GFXKnob;
class GFXMultiStateButton;
class NumericDisplay;
class PatternNumberDisplay;

// The drum machine's editor: the framework's editor that also follows the
// processor's step clocks and sequencer state. It finds the drum machine's own
// controls by their skin names and enables, hides and blinks them by mode,
// lights the instrument activity lights and marks the playing step. It owns
// the options pages of the drum machine and the pattern file menus.
// Every control pointer is null when the skin lacks that control (or has it
// as another class); every use skips a null one.
class DrumMachineEditor : public BasePluginEditorOldStyle, public Clock::Listener, public PopupMenuEx::Listener
{
public:
    // The options pages, each in its own files.
    class OutputsSettingsComponent;
    class SequencerSettingsComponent;
    class PatternsSettingsComponent;
    class DrumMapSettingsComponent;

    static constexpr int numSteps = 16;
    static constexpr int activityLightMs = 175;
    static constexpr int patternNameBlinkMs = 200;
    static constexpr int hintPriority = 4;
    // Above the hints and the controls' texts, so that a failed file operation is seen.
    static constexpr int fileProblemPriority = 6;
    // The menus open this far left of their buttons.
    static constexpr int patternMenuOffsetX = -30;

    // The items of the pattern menus.
    enum PatternMenuItem
    {
        patternItem = 0,
        patternBankItem = 1
    };

    explicit DrumMachineEditor(DrumMachine& drumMachine);
    ~DrumMachineEditor() override;

    void updateActivityLeds() override;
    void parameterChanged(Parameter* parameter) override;

    // Clock::Listener, on the message thread.
    void clockRunningStateChanged(Clock* clock) override;
    void clockStepChanged(Clock* clock) override;

    // While the host does not show the editor, blinking is held and resumed
    // when it shows it again, so that a closed editor runs no blink timers.
    void shownByHostChanged(bool shown) override;

    // The user renamed the pattern in place.
    void displayTextChanged(GFXDisplay* display) override;

    // The pattern menus open on their events; every other event goes on to the base.
    void controllerEventTriggered(GUIController* controller, int eventId) override;
    // PopupMenuEx::Listener: a pattern menu's item was chosen.
    void menuItemSelected(PopupMenuEx* menu, int itemId, bool itemTicked) override;
    // Shows a failed load or save in the status bar.
    void showFileProblem(const juce::String& text);

    void updateRandomizerTrackControls(int track, bool randomized);
    // Marks step (0 to 15) on its step button and clears the others; -1 clears all.
    void markPlayingStep(int step);

    PatternNumberDisplay* patternNumberDisplay = nullptr;
    GFXDisplay* patternNameDisplay = nullptr;
    NumericDisplay* tempoDisplay = nullptr;
    GFXKnob* tempoKnob = nullptr;
    GFXKnob* shuffleKnob = nullptr;
    GFXMultiStateButton* randomizerButton = nullptr;
    GFXMultiStateButton* lengthModeButton = nullptr;
    GFXButton* previousPatternButton = nullptr;
    GFXButton* nextPatternButton = nullptr;
    std::array<GFXMultiStateButton*, numTracks> activityLeds {};
    std::array<GFXKnob*, numTracks> levelKnobs {};
    std::array<GFXKnob*, numTracks> randThresholdKnobs {};
    std::array<GFXAnimation*, numTracks> levelModeLeds {};
    std::array<GFXMultiStateButton*, numTracks> selectButtons {};
    std::array<GFXMultiStateButton*, numSteps> stepButtons {};

    // Null only while the editor is built or destroyed.
    std::unique_ptr<PatternsSettingsComponent> patternsPage;
    std::unique_ptr<SequencerSettingsComponent> sequencerPage;
    std::unique_ptr<DrumMapSettingsComponent> drumMapPage;
    std::unique_ptr<OutputsSettingsComponent> outputsPage;
    PopupMenuEx loadPatternMenu;
    PopupMenuEx savePatternMenu;

protected:
    DrumMachine& drumMachine;

private:
    void setBlinking(BlinkingComponent* control, bool on);
    void createPatternMenus();
    void openPatternMenu(PopupMenuEx& menu, juce::Component* anchor);
    void loadPatterns(bool bank);
    void savePatterns(bool bank);

    EditorFileChooser patternFileChooser;

    bool shownByHost = true;
    std::vector<BlinkingComponent*> heldBlinking;

    template <typename Control>
    Control* findControl(const juce::String& name)
    {
        return dynamic_cast<Control*>(findChildByName(*this, name));
    }
};
