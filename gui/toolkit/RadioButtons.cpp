/*
 * Builds a column of image buttons with painted labels and keeps at most one of them on. Clicks
 * and outside callers both go through setSelectedIndex, which sets each button's state, then tells
 * the listeners if asked, then calls the selectionChanged hook. Fonts and metrics come from the
 * look-and-feel; updateLayout turns them into the positions that paint reads, so it has to run
 * again whenever one of them changes.
 */
#include "gui/toolkit/RadioButtons.h"

#include "gui/toolkit/DefaultLookAndFeel.h"

RadioButtons::RadioButtons(const juce::String& title, const juce::StringArray& labels) : title(title), labels(labels)
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto* button = buttons.add(new juce::ImageButton("RadioButton" + juce::String(i)));
        button->setClickingTogglesState(true);
        button->setTriggeredOnMouseDown(true);
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // Laid out here as well, because lookAndFeelChanged returns early under any look-and-feel but
    // DefaultLookAndFeel.
    updateLayout();
    RadioButtons::lookAndFeelChanged();
}

RadioButtons::~RadioButtons()
{
    for (auto* button : buttons)
        button->removeListener(this);
}

void RadioButtons::setSelectedIndex(int index, bool notify)
{
    // With three labels, 0 to 2 are kept, while 3 or -5 become -1, which matches no button and so
    // switches them all off.
    selectedIndex = index >= 0 && index < labels.size() ? index : -1;
    // A click has already toggled its button, so clicking the selected one turned it off; this
    // loop turns it on again. Without dontSendNotification the state changes would come back
    // through buttonClicked.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState(i == selectedIndex, juce::dontSendNotification);
    if (notify)
        listeners.call([this](Listener& l) { l.radioButtonsChanged(this); });
    selectionChanged();
}

void RadioButtons::buttonClicked(juce::Button* button)
{
    setSelectedIndex(buttons.indexOf(static_cast<juce::ImageButton*>(button)), true);
}

void RadioButtons::lookAndFeelChanged()
{
    auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
    if (laf == nullptr)
        return;
    titleFont = laf->getRadioButtonsTitleFont();
    labelFont = laf->getRadioButtonsFont();
    titleIndent = laf->getRadioButtonsTitleIndent();
    titlePadding = laf->getRadioButtonsTitlePadding();
    horizontalMargin = laf->getRadioButtonsHorizontalMargin();
    verticalMargin = laf->getRadioButtonsVerticalMargin();
    rowHeight = laf->getRadioButtonsRowHeight();
    cornerSize = laf->getRadioButtonsCornerSize();
    labelGap = laf->getRadioButtonsLabelGap();
    // The images go in before updateLayout, which measures the buttons.
    for (auto* button : buttons)
        setImageButtonImages(button, laf->getRadioButtonImage(), laf->getRadioButtonSelectedImage());
    updateLayout();
}

void RadioButtons::updateLayout()
{
    const int titleHeight = static_cast<int>(titleFont.getHeight());
    const int titleWidth = juce::roundToInt(titleFont.getStringWidthFloat(title));
    titleRect = { titleIndent - titlePadding, 0, titleWidth + 2 * titlePadding, titleHeight };
    firstRowY = titleHeight + verticalMargin;

    int widestButton = 0, tallestButton = 0;
    for (auto* button : buttons)
    {
        widestButton = juce::jmax(widestButton, button->getWidth());
        tallestButton = juce::jmax(tallestButton, button->getHeight());
    }
    // Centres the tallest button in its row: with rows of 20 and a button 14 high, the second one
    // sits at firstRowY + 20 + 3.
    for (int j = 0; j < buttons.size(); ++j)
        buttons[j]->setTopLeftPosition(horizontalMargin + 1,
                                       rowHeight * j + (rowHeight - tallestButton) / 2 + firstRowY);

    labelX = horizontalMargin + labelGap + widestButton + 1;
    widestLabelWidth = 0;
    for (const auto& label : labels)
        widestLabelWidth = juce::jmax(widestLabelWidth, static_cast<int>(labelFont.getStringWidthFloat(label)));

    // With margin 8, gap 4, button 14 and widest label 60, labels start at 27 and the width is at
    // least 96. Including getWidth() means a new layout can widen the group but not narrow it.
    const int width = juce::jmax(widestLabelWidth + 2 * horizontalMargin + labelGap + widestButton + 2,
                                 static_cast<int>(titleFont.getStringWidthFloat(title)) + 2 * titleIndent, getWidth());
    setSize(width, rowHeight * labels.size() + 2 * verticalMargin + titleHeight);
    // Virtual on purpose: from the constructor it is this class's own, and a
    // derived kind lays itself out in its own constructor.
    // NOLINTNEXTLINE(clang-analyzer-optin.cplusplus.VirtualCall)
    layoutChanged();
}

void RadioButtons::resized()
{
    // The outline starts at half the title's height, 7 for a height of 14, so its top edge passes
    // behind the title.
    frameRect = getLocalBounds().withTop(static_cast<int>(titleFont.getHeight() * 0.5f));
    repaint();
}

void RadioButtons::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff7c7c7c));
    drawRoundedRect(g, frameRect, cornerSize, 1.0f);
    g.setColour(juce::Colour(0xffc5c5c5));
    // Painted over the outline to open a gap for the title, so it must follow the frame and
    // precede the text.
    g.fillRect(titleRect);
    g.setColour(juce::Colours::black);
    const int titleHeight = static_cast<int>(titleFont.getHeight());
    g.setFont(titleFont);
    g.drawText(title, titleIndent, 0, getWidth() - 2 * titleIndent, titleHeight, juce::Justification::centredLeft,
               false);
    g.setFont(labelFont);
    for (int i = 0; i < labels.size(); ++i)
        g.drawText(labels[i], labelX, rowHeight * i + firstRowY, widestLabelWidth, rowHeight,
                   juce::Justification::centredLeft, false);
}
