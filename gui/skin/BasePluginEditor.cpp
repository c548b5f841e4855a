#include "gui/skin/BasePluginEditor.h"

BasePluginEditor::BasePluginEditor(BasePlugin& p) : plugin(p)
{
    setSize(defaultWidth, defaultHeight);
}

BasePluginEditor::~BasePluginEditor()
{
    stopTimer();
}

void BasePluginEditor::timerCallback()
{
    if (!isVisible())
        return;
    if (plugin.midiReceived.exchange(0) == 1)
        midiActivityLitUntil = juce::Time::getMillisecondCounter() + midiActivityLightMs;
}

void BasePluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundArgb));
}

EditorComponent* BasePluginEditor::create(BasePlugin& plugin)
{
    return new BasePluginEditor(plugin);
}

void registerBasePluginEditor()
{
    setDefaultEditorFactory(&BasePluginEditor::create);
}
