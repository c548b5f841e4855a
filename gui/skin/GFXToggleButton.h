#pragma once

#include "gui/skin/GUIController.h"

#include <map>
#include <utility>
#include <vector>

class GFXToggleButton;

// The named drag groups of toggle buttons. A group belongs to one editor:
// the same name in two editors (two plug-in instances) makes two groups, so
// one instance's drag never paints another's buttons. Buttons leave their
// group when destroyed, so nothing here points at a dead button.
class GFXToggleButtonDragGroup : private juce::DeletedAtShutdown
{
public:
    struct Group
    {
        std::vector<GFXToggleButton*> buttons;
        int startX = 0;
        int startY = 0;
        bool dragState = false;
    };

    // Which editor a group belongs to (any pointer that tells editors apart).
    using Owner = const void*;

    ~GFXToggleButtonDragGroup() override;

    void addButton(Owner owner, const juce::String& name, GFXToggleButton* button);
    // Takes the button out of every group; a group left empty is dropped.
    void removeButton(GFXToggleButton* button);
    void setDragStart(Owner owner, const juce::String& name, int x, int y);
    void setDragState(Owner owner, const juce::String& name, bool state);
    // Sets every button whose horizontal span meets the one from the drag's
    // start to x to the group's drag state.
    void dragTo(Owner owner, const juce::String& name, int x);

    const Group* findGroup(Owner owner, const juce::String& name) const;

    JUCE_DECLARE_SINGLETON(GFXToggleButtonDragGroup, false)

private:
    struct KeyLess
    {
        bool operator()(const std::pair<Owner, juce::String>& a, const std::pair<Owner, juce::String>& b) const
        {
            if (a.first != b.first)
                return std::less<Owner>()(a.first, b.first);
            return a.second.compare(b.second) < 0;
        }
    };

    Group* find(Owner owner, const juce::String& name);

    std::map<std::pair<Owner, juce::String>, Group, KeyLess> groups;
};

// The skin's `ToggleButton`: an on/off button that writes its bool parameter
// on every click. Buttons of one drag group are painted by dragging across
// them from a pressed one.
class GFXToggleButton : public BaseGFXController, public juce::Button
{
public:
    // Both lists: the controller's (the editor) and the library's.
    using GUIController::addListener;
    using GUIController::removeListener;
    using juce::Button::addListener;
    using juce::Button::removeListener;

    explicit GFXToggleButton(const juce::String& name);
    ~GFXToggleButton() override;

    void updateFromParameter(Parameter* parameter) override;
    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;
    void frameSizeChanged() override;
    void positionChanged() override;
    void blinkStateChanged() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void clicked() override;
    void paintButton(juce::Graphics& g, bool mouseOver, bool buttonDown) override;

    // The strip's frame for the state and the press of the moment.
    int frameFor(bool mouseOver, bool buttonDown) const;

    int getStyle() const noexcept { return style; }
    const juce::String& getDragGroupName() const noexcept { return dragGroupName; }

private:
    using juce::Button::clicked;

    int style = 0;
    GFXToggleButtonDragGroup* dragGroup = nullptr;
    GFXToggleButtonDragGroup::Owner dragGroupOwner = nullptr;
    juce::String dragGroupName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GFXToggleButton)
};
