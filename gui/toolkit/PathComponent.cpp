/*
 * Shows a file path and lets the user replace it. A click on the button opens a dialog, or the
 * launcher set in its place; the answer comes back later, is stored as the path and is reported to
 * the listeners. The two classes at the end put such a picker beside a radio row or a check box,
 * enable it from their own state and pass its report on to their own listeners. Text widths are
 * cached, so they must be measured again whenever the path or font changes.
 */
#include "gui/toolkit/PathComponent.h"

#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/InPlaceEdit.h"

namespace
{
PathComponent::ChooserLauncher& chooserLauncher()
{
    static PathComponent::ChooserLauncher launcher;
    return launcher;
}

// The picker's "Browse" button: the built-in style-1 text button images, left
// and right caps with the middle stretched between them, the gloss on top.
class BrowseButton : public juce::Button
{
public:
    BrowseButton() : juce::Button("Browse") { setButtonText("Browse"); }

    void lookAndFeelChanged() override
    {
        auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
        if (laf == nullptr)
            return;
        images = laf->getTextButtonImages(1);
        font = laf->getDefaultBoldFont();
        const int height = images[1].getHeight();
        // The label may run 10 pixels into the caps in total: caps of 12 each and a text of 50
        // give 24 + 40 = 64.
        const int width = images[0].getWidth() + images[2].getWidth()
                          + juce::jmax(0, juce::roundToInt(font.getStringWidthFloat(getButtonText())) - 10);
        setSize(width, height);
    }

    void paintButton(juce::Graphics& g, bool, bool isDown) override
    {
        if (!isEnabled())
            g.setOpacity(0.5f);
        // Images 0 to 2 are the left, middle and right parts at rest, 3 to 5 the same parts
        // pressed; 6 is the gloss, shared by both states.
        const size_t first = isDown ? 3 : 0;
        const auto& left = images[first];
        const auto& middle = images[first + 1];
        const auto& right = images[first + 2];
        const int w = getWidth(), h = getHeight();
        if (left.isValid() && middle.isValid() && right.isValid())
        {
            g.drawImageAt(left, 0, 0);
            g.drawImage(middle, left.getWidth(), 0, w - left.getWidth() - right.getWidth(), h, 0, 0, middle.getWidth(),
                        middle.getHeight());
            g.drawImageAt(right, w - right.getWidth(), 0);
            g.drawImage(images[6], left.getWidth(), 0, w - left.getWidth() - right.getWidth(), h, 0, 0,
                        images[6].getWidth(), images[6].getHeight());
        }
        // Setting a colour replaces the opacity chosen above for the images, so the fading of a
        // disabled button is given again here.
        g.setColour(juce::Colours::black.withAlpha(isEnabled() ? 1.0f : 0.5f));
        g.setFont(font);
        g.drawText(getButtonText(), getLocalBounds().withTrimmedBottom(4).translated(isDown ? -1 : 0, isDown ? -1 : 0),
                   juce::Justification::centred, false);
    }

private:
    std::array<juce::Image, 7> images;
    juce::Font font { 14.0f };
};
} // namespace

void PathComponent::setChooserLauncher(ChooserLauncher launcher)
{
    chooserLauncher() = std::move(launcher);
}

bool PathComponent::pathsMatch(const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase(b);
}

PathComponent::PathComponent()
{
    browseButton = std::make_unique<BrowseButton>();
    browseButton->addListener(this);
    addAndMakeVisible(*browseButton);
    PathComponent::lookAndFeelChanged();
    setSize(getWidth(), browseButton->getHeight());
    // Needed when the look-and-feel is of another kind: lookAndFeelChanged() then returns early,
    // and the marker would keep a width of zero.
    updateTextWidths();
}

PathComponent::~PathComponent()
{
    browseButton->removeListener(this);
    // From here on weak references to this picker read null, so a dialog answered after its
    // deletion does nothing.
    masterReference.clear();
}

void PathComponent::setPath(const juce::String& newPath, bool notify)
{
    if (pathsMatch(newPath, path))
        return;
    path = newPath;
    updateTextWidths();
    if (notify)
        listeners.call([this](Listener& l) { l.pathChanged(this); });
}

void PathComponent::updateTextWidths()
{
    // isShortened() and paint() rely on these cached widths, so code that writes the public path
    // field directly has to call this afterwards.
    pathWidth = juce::roundToInt(font.getStringWidthFloat(path));
    markerWidth = juce::roundToInt(font.getStringWidthFloat(marker));
    repaint();
}

juce::String PathComponent::getShownText() const
{
    if (!isShortened())
        return path;
    // The characters that fit before the marker, as drawing without an
    // ellipsis leaves them.
    const int room = textRect.getWidth() - markerWidth;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, path, 0.0f, 0.0f);
    int shown = 0;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        // The room is the text width less the marker: 100 - 20 = 80, so right edges at 75 and 83
        // keep one glyph. The small tolerance stops rounding from dropping a glyph that fits
        // exactly. A negative room keeps none.
        if (glyphs.getGlyph(i).getRight() > static_cast<float>(room) + 0.01f)
            break;
        shown = i + 1;
    }
    return path.substring(0, shown);
}

void PathComponent::lookAndFeelChanged()
{
    auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
    if (laf == nullptr)
        return;
    font = laf->getDefaultFont();
    updateTextWidths();
}

void PathComponent::enablementChanged()
{
    browseButton->setEnabled(isEnabled());
    repaint();
}

void PathComponent::childBoundsChanged(juce::Component* child)
{
    // The height follows the button. Moving the button in resized() also arrives here, but setting
    // an unchanged size triggers nothing more, so the calls end.
    if (child == browseButton.get())
        setSize(getWidth(), browseButton->getHeight());
}

void PathComponent::resized()
{
    const int w = getWidth(), h = getHeight(), b = browseButton->getWidth();
    // For a width of 200, a height of 30 and a button 60 wide, the frame is 140 by 22 and the text
    // 132 wide. The clamps keep narrow sizes from going negative.
    frameRect = { 0, 4, juce::jmax(0, w - b), juce::jmax(0, h - 8) };
    textRect = { 4, 4, juce::jmax(0, frameRect.getWidth() - 8), frameRect.getHeight() };
    browseButton->setTopLeftPosition(w - b, 0);
    repaint();
}

void PathComponent::paint(juce::Graphics& g)
{
    const float alpha = isEnabled() ? 1.0f : 0.5f;
    const auto outline = findColour(outlineColourId, false);
    if (!outline.isTransparent())
    {
        g.setColour(findColour(backgroundColourId, false).withAlpha(alpha));
        fillRoundedRect(g, frameRect, 4.0f);
        g.setColour(outline.withAlpha(alpha));
        drawRoundedRect(g, frameRect, 4.0f, 1.0f);
    }
    const auto text = findColour(textColourId, false).withAlpha(alpha);
    g.setColour(text);
    g.setFont(font);
    if (isShortened())
    {
        g.drawText(getShownText(), textRect.withTrimmedRight(markerWidth), juce::Justification::centredLeft, false);
        g.setColour(text.withAlpha(alpha * 0.5f));
        g.drawText(marker, textRect.withLeft(textRect.getRight() - markerWidth), juce::Justification::centredLeft,
                   false);
    }
    else
    {
        g.drawText(path, textRect, juce::Justification::centredLeft, false);
    }
}

void PathComponent::buttonClicked(juce::Button* button)
{
    if (button != browseButton.get() || chooserPending)
        return;
    // Set before launching, because a launcher may answer during the call; setting it afterwards
    // would undo the reset in chooserAnswered() and block later clicks.
    chooserPending = true;
    // An edit left open would float above the dialog.
    InPlaceEdit::endAll();
    // The picker can be deleted while the dialog is open, so the answer holds a weak reference
    // instead of a plain pointer.
    juce::WeakReference<PathComponent> self(this);
    ChooserAnswer answer = [self](const juce::File& file) {
        if (auto* picker = self.get())
            picker->chooserAnswered(file);
    };
    if (auto& launcher = chooserLauncher())
    {
        launcher(*this, std::move(answer));
        return;
    }
    // No parent component: the library's own browser would take our
    // look-and-feel, whose file rows are left blank.
    chooser = std::make_unique<juce::FileChooser>(chooserTitle, initialLocation, filePatterns, true);
    // The dialog runs asynchronously, so its chooser is kept in a member and outlives this method.
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [answer](const juce::FileChooser& c) { answer(c.getResult()); });
}

void PathComponent::chooserAnswered(const juce::File& file)
{
    // Reset on cancelling too, so that the button works again; the path then stays as it was.
    chooserPending = false;
    if (file != juce::File())
        setPath(file.getFullPathName(), true);
}

//==============================================================================
DefaultResourcesRadioButtons::DefaultResourcesRadioButtons(const juce::String& title, const juce::StringArray& labels)
    : RadioButtons(title, labels)
{
    pathComponent.addListener(this);
    addAndMakeVisible(pathComponent);
    // Raised before the two calls below, since both overrides do nothing while it is false.
    constructed = true;
    DefaultResourcesRadioButtons::layoutChanged();
    DefaultResourcesRadioButtons::selectionChanged();
}

DefaultResourcesRadioButtons::~DefaultResourcesRadioButtons()
{
    constructed = false;
    pathComponent.removeListener(this);
}

void DefaultResourcesRadioButtons::selectionChanged()
{
    if (constructed)
        pathComponent.setEnabled(getSelectedIndex() == getNumOptions() - 1);
}

void DefaultResourcesRadioButtons::layoutChanged()
{
    // The base class lays out while this part is not built yet.
    if (!constructed)
        return;
    // The picker is centred on the last row and may be taller: with rows of 20 and a picker of 30,
    // 5 pixels hang below and are added to the height.
    setSize(getWidth(), rowHeight * getNumOptions() + juce::jmax(0, (pathComponent.getHeight() - rowHeight) / 2)
                            + static_cast<int>(titleFont.getHeight()) + 2 * verticalMargin);
}

void DefaultResourcesRadioButtons::resized()
{
    RadioButtons::resized();
    if (!constructed)
        return;
    const int x = labelX + widestLabelWidth + labelGap;
    // With three rows of 20 and a picker of 30, this is firstRowY + 40 - 5, which lines up the
    // middles of the picker and the last row.
    const int y = rowHeight * (getNumOptions() - 1) + firstRowY - (pathComponent.getHeight() - rowHeight) / 2;
    pathComponent.setBounds(x, y, juce::jmax(0, getWidth() - x - labelGap), pathComponent.getHeight());
}

void DefaultResourcesRadioButtons::childBoundsChanged(juce::Component* child)
{
    if (constructed && child == &pathComponent)
        layoutChanged();
}

void DefaultResourcesRadioButtons::pathChanged(PathComponent*)
{
    // Reported like a change of selection.
    RadioButtons::notifyListeners();
}

//==============================================================================
DefaultResourceCheckBox::DefaultResourceCheckBox()
{
    pathComponent.addListener(this);
    checkBox.addListener(this);
    addAndMakeVisible(pathComponent);
    addAndMakeVisible(checkBox);
    updatePathEnabled();
}

DefaultResourceCheckBox::~DefaultResourceCheckBox()
{
    pathComponent.removeListener(this);
    checkBox.removeListener(this);
}

void DefaultResourceCheckBox::setPath(const juce::String& newPath)
{
    checkBox.button.setToggleState(newPath.isNotEmpty(), juce::dontSendNotification);
    if (!PathComponent::pathsMatch(newPath, pathComponent.path))
    {
        pathComponent.path = newPath;
        pathComponent.updateTextWidths();
    }
    // The tick was set silently, so checkBoxClicked() does not run and the picker has to be
    // enabled or disabled here.
    updatePathEnabled();
}

void DefaultResourceCheckBox::updatePathEnabled()
{
    pathComponent.setEnabled(checkBox.getToggleState());
}

void DefaultResourceCheckBox::resized()
{
    const int w = getWidth();
    const int h = juce::jmax(checkBox.getHeight(), pathComponent.getHeight());
    if (getHeight() != h)
    {
        // Resizing calls this method again with the right height, and that inner call places the
        // children, so the outer one stops.
        setSize(w, h);
        return;
    }
    checkBox.setTopLeftPosition(0, (h - checkBox.getHeight()) / 2);
    pathComponent.setBounds(checkBox.getWidth() + 5, (h - pathComponent.getHeight()) / 2,
                            juce::jmax(0, w - checkBox.getWidth() - 5), pathComponent.getHeight());
}

void DefaultResourceCheckBox::checkBoxClicked(CheckBox*)
{
    updatePathEnabled();
    listeners.call([this](Listener& l) { l.defaultResourceChanged(this); });
}

void DefaultResourceCheckBox::pathChanged(PathComponent*)
{
    listeners.call([this](Listener& l) { l.defaultResourceChanged(this); });
}
