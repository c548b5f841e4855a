#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BasePlugin;

// What the processor needs of its kept editor component. The editors live
// above the framework, which only drives them through this face.
class EditorComponent : public juce::Component, public juce::Timer
{
public:
    ~EditorComponent() override = default;

    // Lays out plain controls for the host parameters when no skin was loaded.
    virtual void buildGenericEditor() {}
    virtual void createDebugPanel() {}

    void timerCallback() override {}

    // The host shows the editor or hides it: its timer, and whatever else of
    // it polls, runs only while it is shown, so a closed editor costs nothing.
    void setShownByHost(bool shown)
    {
        if (shown)
            startTimer(timerIntervalMs);
        else
            stopTimer();
        shownByHostChanged(shown);
    }
    virtual void shownByHostChanged(bool) {}

    // The editor period of the activity lights.
    static constexpr int timerIntervalMs = 25;
};

// The GUI registers how the framework's default editor is made; without one
// the processor has no editor.
using EditorComponentFactory = EditorComponent* (*) (BasePlugin&);
void setDefaultEditorFactory(EditorComponentFactory factory);
EditorComponentFactory getDefaultEditorFactory();
