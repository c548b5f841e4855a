#pragma once

#include "gui/skin/GUIController.h"

// The skin's container: a background frame, or nothing when transparent,
// around child controls of its own, placed with an extra offset. It accepts
// kinds the editor's top level does not, nests, and passes listeners on to
// every child. Clicks go through to the children.
class GFXPanel : public BaseGFXController, public juce::Component
{
public:
    explicit GFXPanel(const juce::String& name);
    ~GFXPanel() override;

    virtual void setVisibleFromParameter(Parameter* parameter);
    virtual void setHiddenFromParameter(Parameter* parameter);

    void addListener(GUIController::Listener* listener) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void paint(juce::Graphics& g) override;

    bool transparent = false;
    juce::Array<GUIController*, juce::CriticalSection> childControllers;
    juce::OwnedArray<juce::Component> childComponents;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXPanel)
};
