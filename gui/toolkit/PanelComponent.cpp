/*
 * Frames one child under a title and works out its own size from that child outward. New content,
 * a fixed width, a new look-and-feel and changes of bounds all lead to one layout routine, which
 * places the child, sizes the panel and then derives the frame. ComponentRow does the same for a
 * line of children, measuring them before it places them.
 */
#include "gui/toolkit/PanelComponent.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

PanelComponent::PanelComponent(const juce::String& title) : title(title)
{
    PanelComponent::lookAndFeelChanged();
}

void PanelComponent::setContentComponent(juce::Component* newContent)
{
    if (newContent == content)
        return;
    content = newContent;
    if (content != nullptr)
        addAndMakeVisible(content);
    updateLayout();
}

void PanelComponent::setFixedWidth(int width)
{
    if (width == fixedWidth)
        return;
    fixedWidth = width;
    updateLayout();
}

void PanelComponent::lookAndFeelChanged()
{
    auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
    if (laf == nullptr)
        return;
    titleFont = laf->getPanelTitleFont();
    titleIndent = laf->getPanelTitleIndent();
    titlePadding = laf->getPanelTitlePadding();
    contentBorder = laf->getPanelContentBorder();
    // The text starts at titleIndent, so the rectangle reaches titlePadding beyond it on both
    // sides: indent 12, padding 4 and a 50 pixel title give x 8 and width 58.
    titleRect = { titleIndent - titlePadding, 0,
                  juce::roundToInt(titleFont.getStringWidthFloat(title)) + 2 * titlePadding,
                  static_cast<int>(titleFont.getHeight()) };
    updateLayout();
}

void PanelComponent::updateLayout()
{
    // Moving the content and resizing call back in here.
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    if (content != nullptr)
        content->setTopLeftPosition(contentBorder.getLeft(), contentBorder.getTop());
    const int height =
        (content != nullptr ? content->getHeight() : 0) + contentBorder.getTop() + contentBorder.getBottom();
    // A fixed width above zero wins even over wider content. Otherwise content 100 wide with side
    // borders of 10 asks for 120 and a title ending at 66 asks for 76, so the panel becomes 120
    // wide.
    const int width = fixedWidth > 0
                          ? fixedWidth
                          : juce::jmax((content != nullptr ? content->getWidth() : 0) + contentBorder.getLeftAndRight(),
                                       titleRect.getRight() + contentBorder.getRight());
    setSize(width, height);
    // The frame's top edge runs through the middle of the title: a font 15 high puts it at 7,
    // while the bottom edge stays put.
    frameRect = getLocalBounds().withTop(static_cast<int>(titleFont.getHeight() * 0.5f));
    repaint();
}

void PanelComponent::resized()
{
    updateLayout();
}

void PanelComponent::childBoundsChanged(juce::Component* child)
{
    if (child == content)
        updateLayout();
}

void PanelComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff7c7c7c));
    drawRoundedRect(g, frameRect, 4.0f, 1.0f);
    g.setColour(juce::Colour(0xffc5c5c5));
    g.fillRect(titleRect);
    g.setColour(juce::Colours::black);
    g.setFont(titleFont);
    g.drawText(title, titleIndent, 0, getWidth() - 2 * titleIndent, static_cast<int>(titleFont.getHeight()),
               juce::Justification::centredLeft, false);
}

//==============================================================================
void ComponentRow::resizeToFitChildren()
{
    int along = 0, across = 0;
    for (auto* child : getChildren())
    {
        along += isVertical ? child->getHeight() : child->getWidth();
        across = juce::jmax(across, isVertical ? child->getWidth() : child->getHeight());
    }
    // With no children this leaves minus one gap, which the next line raises to zero; three
    // children of 20 with a gap of 5 give 70.
    along += (getNumChildComponents() - 1) * gap;
    along = juce::jmax(0, along);
    if (isVertical)
        setSize(across, along);
    else
        setSize(along, across);
}

void ComponentRow::updateLayout()
{
    if (layingOut)
        return;
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    resizeToFitChildren();
    // Read after the resize, when it equals the thickest child: in a thickness of 30, a child of
    // 20 starts at 5 when centred and at 10 at the end.
    const int thickness = isVertical ? getWidth() : getHeight();
    int position = 0;
    for (auto* child : getChildren())
    {
        const int childThickness = isVertical ? child->getWidth() : child->getHeight();
        const int across = alignment == 1   ? (thickness - childThickness) / 2
                           : alignment == 2 ? thickness - childThickness
                                            : 0;
        if (isVertical)
            child->setTopLeftPosition(across, position);
        else
            child->setTopLeftPosition(position, across);
        position += (isVertical ? child->getHeight() : child->getWidth()) + gap;
    }
}
