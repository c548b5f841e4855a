#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A titled rounded frame around one content component (not owned); it sizes
// itself to the content, or to a fixed width.
class PanelComponent : public juce::Component
{
public:
    explicit PanelComponent(const juce::String& title);

    void setContentComponent(juce::Component* content);
    void setFixedWidth(int width);
    void updateLayout();

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    juce::String title;
    juce::Font titleFont { 14.0f };
    int titleIndent = 0, titlePadding = 0;
    juce::BorderSize<int> contentBorder { 0 };
    int fixedWidth = 0;
    juce::Component* content = nullptr;
    juce::Rectangle<int> titleRect, frameRect;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE(PanelComponent)
};

// Lines its children up left to right (or top to bottom) with a gap between
// them and sizes itself to them; owns none of them.
class ComponentRow : public juce::Component
{
public:
    ComponentRow() = default;

    void updateLayout();
    void resizeToFitChildren();

    void childrenChanged() override { updateLayout(); }
    void childBoundsChanged(juce::Component*) override { updateLayout(); }

    bool isVertical = false;
    // Across the row: 0 at the start, 1 centred, 2 at the end.
    int alignment = 0;
    int gap = 0;

private:
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE(ComponentRow)
};
