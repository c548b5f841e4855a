#pragma once

#include "framework/BasePlugin.h"
#include "framework/EditorComponent.h"

// The framework's plain editor: a component of its final size whose timer
// follows the processor's MIDI activity.
class BasePluginEditor : public EditorComponent
{
public:
    explicit BasePluginEditor(BasePlugin& plugin);
    ~BasePluginEditor() override;

    void timerCallback() override;
    void paint(juce::Graphics& g) override;

    // True while the MIDI activity light is lit.
    bool isMidiActivityLit() const { return midiActivityLitUntil > juce::Time::getMillisecondCounter(); }

    // Makes the plain editor for a processor; the default editor factory.
    static EditorComponent* create(BasePlugin& plugin);

    static constexpr int defaultWidth = 1024;
    static constexpr int defaultHeight = 800;
    static constexpr juce::uint32 midiActivityLightMs = 175;
    // The plain editor's background (ARGB) until a skin paints over it.
    static constexpr juce::uint32 backgroundArgb = 0xff30343c;

protected:
    BasePlugin& plugin;

private:
    juce::uint32 midiActivityLitUntil = 0;
};

// Lets the framework make the plain editor for processors without their own.
void registerBasePluginEditor();
