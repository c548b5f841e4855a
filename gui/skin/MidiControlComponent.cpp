/*
 * The page that lists which MIDI controllers drive which parameters and lets the user learn,
 * delete, load and save those assignments. The data lives in MidiControl: buttons and boxes call
 * it, and its listener callbacks rebuild the list and set the states of boxes and buttons.
 * Selecting a row while learning is passed on to MidiControl, and its selection comes back through
 * learnStateChanged(). File dialogs answer later, possibly after the page is gone, so their
 * callbacks go through a SafePointer.
 */
#include "gui/skin/MidiControlComponent.h"

#include "framework/DocumentFiles.h"
#include "framework/Parameter.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/InPlaceEdit.h"
#include "gui/toolkit/ReplaceConfirmation.h"
#include "gui/toolkit/ToolkitFonts.h"

namespace
{
// One launcher shared by all pages, made on first use. While it is empty, launchChooser() opens
// the library's own file chooser.
MidiControlComponent::ChooserLauncher& chooserLauncher()
{
    static MidiControlComponent::ChooserLauncher launcher;
    return launcher;
}

const juce::Colour headerBand { 0xff6e6e6e };
const juce::Colour controllerHeader { 0xff5b5b5b };
const juce::Colour body { 0xffe3e3e3 };
const juce::Colour controllerBody { 0xffbfbfbf };
} // namespace

//==============================================================================
MidiControlComponent::ListComponent::ListComponent(MidiControlComponent& owner, MidiControl& midiControl)
    : owner(owner), midiControl(midiControl), headerFont(toolkitfonts::bold(DefaultLookAndFeel::bodyFontHeight)),
      itemFont(toolkitfonts::plain(DefaultLookAndFeel::bodyFontHeight))
{
    // The bar stays visible when all columns fit, and updateLayout() disables it instead. A bar
    // that came and went would change the look of the space resized() reserves for it.
    scrollBar.setAutoHide(false);
    scrollBar.addListener(this);
    addAndMakeVisible(scrollBar);
}

MidiControlComponent::ListComponent::~ListComponent()
{
    scrollBar.removeListener(this);
}

void MidiControlComponent::ListComponent::setMinimumColumnCount(int count)
{
    // At least 1, because updateLayout() divides by it.
    minimumColumnCount = juce::jmax(1, count);
    updateLayout();
}

// Rebuilds the rows in ascending controller order, leaving out controllers without a parameter.
void MidiControlComponent::ListComponent::refresh()
{
    items.clear();
    // Old indices mean nothing in the new list. The field is set directly, so neither the owner
    // nor MidiControl is told; assignmentsChanged() updates the delete button afterwards.
    selectedIndex = -1;
    for (int controller = 0; controller < MidiControl::numControllers; ++controller)
        if (auto* parameter = midiControl.getParameterForController(controller))
            items.push_back({ controller, parameter->getName() });
    updateLayout();
}

void MidiControlComponent::ListComponent::resized()
{
    const int barHeight = scrollBar.getHeight();
    // With height 300, a bar of 12, a header of 19 and rows of 20, (300 - 12 - 19 - 6) / 20 gives
    // 13 rows. The frame is then 13 * 20 + 19 + 2 = 281 high and starts at y = 1, with the bar at
    // 286. The minimum of one row keeps later divisions by rowsPerColumn valid in a tiny window.
    rowsPerColumn = juce::jmax(1, (getHeight() - barHeight - headerHeight - 6) / rowHeight);
    const int frameHeight = rowsPerColumn * rowHeight + headerHeight + 2;
    frame = { 0, (getHeight() - barHeight - frameHeight - 4) / 2, getWidth(), frameHeight };
    scrollBar.setBounds(0, frame.getBottom() + 4, getWidth(), barHeight);
    updateLayout();
}

void MidiControlComponent::ListComponent::updateLayout()
{
    // The scroll offset is kept while the rest of the content rectangle is taken anew from the
    // frame.
    const int scrollX = content.getX();
    content = frame.reduced(1).withX(scrollX);
    const int itemCount = (int) items.size();
    // Rounds up: with 13 rows, 40 items need (40 + 12) / 13 = 4 columns, while 39 still fit in 3.
    columnCount = juce::jmax(minimumColumnCount, (itemCount + rowsPerColumn - 1) / rowsPerColumn);
    // The extra pixel makes up for the truncated division: an inner width of 298 and 3 columns
    // give 100 each, which covers the frame, where 99 would leave a gap.
    columnWidth = juce::jmax(1, content.getWidth() / minimumColumnCount + 1);
    // Wide enough for the highest controller number and for the heading, whichever is wider.
    controllerColumnWidth = juce::jmax(itemFont.getStringWidth("127"), headerFont.getStringWidth("CC")) + 8;
    parameterColumnWidth = columnWidth - controllerColumnWidth;
    content.setWidth(juce::jmax(content.getWidth(), columnWidth * columnCount));

    // The bar counts in pixels: its limits span all columns, and its visible range spans the
    // minimum number of columns.
    const juce::Range<double> limits(0.0, (double) juce::jmax(0, columnWidth * columnCount));
    if (scrollBar.getRangeLimit() != limits)
        scrollBar.setRangeLimits(limits, juce::dontSendNotification);
    // The bar keeps the range inside its limits, so the start moves back when columns have gone.
    // As no notification is sent, the content is moved by hand below from the corrected start.
    scrollBar.setCurrentRange(scrollBar.getCurrentRangeStart(), (double) (minimumColumnCount * columnWidth),
                              juce::dontSendNotification);
    // A whole number of pixels per step.
    // NOLINTNEXTLINE(bugprone-integer-division)
    scrollBar.setSingleStepSize((double) (columnWidth / 12));
    scrollBar.setEnabled(columnCount > minimumColumnCount);
    content.setX(-juce::roundToInt(scrollBar.getCurrentRangeStart()));
    repaint();
}

void MidiControlComponent::ListComponent::setSelectedIndex(int index)
{
    // Also ends the round trip in which selectAssignment() leads to learnStateChanged(), which
    // selects the same row again.
    if (index == selectedIndex)
        return;
    selectedIndex = index;
    if (index >= 0)
    {
        // Scrolls only as far as needed to show the whole column. With 13 rows, columns of 100 and
        // a view from 0 to 300, index 45 is in column 3, whose right edge at 400 moves the start
        // to 100. The content follows in scrollBarMoved().
        const int column = index / rowsPerColumn;
        const double start = scrollBar.getCurrentRangeStart();
        const double length = scrollBar.getCurrentRangeSize();
        if (column * columnWidth < start)
            scrollBar.setCurrentRangeStart(column * columnWidth);
        else if ((column + 1) * columnWidth > start + length)
            scrollBar.setCurrentRangeStart((column + 1) * columnWidth - length);
    }
    repaint();
    owner.updateDeleteButton();
    // The cast turns -1 into a huge number, so one comparison rejects both no selection and a
    // click on an empty cell.
    if (midiControl.isLearning() && (unsigned) index < items.size())
        midiControl.selectAssignment(items[(size_t) index].controller);
}

// A controller that has no row leaves the selection as it is.
void MidiControlComponent::ListComponent::selectController(int controller)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].controller == controller)
        {
            setSelectedIndex((int) i);
            return;
        }
    }
}

void MidiControlComponent::ListComponent::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    drawRoundedRect(g, frame, 5.0f, 1.0f);
    juce::Path clip;
    clip.addRoundedRectangle(frame.reduced(1).toFloat(), 5.0f);
    // Columns are drawn at their scrolled positions and may reach past the frame, so the clip
    // keeps them inside its rounded corners. The frame's outline is drawn before it, as it lies
    // outside the clip.
    g.reduceClipRegion(clip);

    g.setColour(headerBand);
    g.fillRect(content.getX(), content.getY(), content.getWidth(), headerHeight);
    g.setColour(body);
    g.fillRect(content.getX(), content.getY() + headerHeight, content.getWidth(), content.getHeight() - headerHeight);

    for (int c = 0; c < columnCount; ++c)
    {
        const int x = content.getX() + c * columnWidth;
        g.setColour(controllerHeader);
        g.fillRect(x, content.getY(), controllerColumnWidth, headerHeight);
        g.setColour(controllerBody);
        g.fillRect(x, content.getY() + headerHeight, controllerColumnWidth, content.getHeight() - headerHeight);
        g.setColour(juce::Colours::white);
        g.setFont(headerFont);
        g.drawText("CC", x, content.getY(), controllerColumnWidth, headerHeight, juce::Justification::centred, false);
        g.drawText("Parameter", x + controllerColumnWidth + 5, content.getY(), parameterColumnWidth - 10, headerHeight,
                   juce::Justification::centredLeft, false);
    }

    g.setColour(headerBand);
    for (int k = 1; k <= rowsPerColumn; ++k)
        g.drawHorizontalLine(content.getY() + headerHeight + k * rowHeight, 0.0f, (float) getWidth());

    g.setFont(itemFont);
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Items run down a column before the next one starts: with 13 rows, index 27 is in column
        // 2, row 1. mouseDown() reverses this as 2 * 13 + 1.
        const int column = (int) i / rowsPerColumn, row = (int) i % rowsPerColumn;
        const int x = content.getX() + column * columnWidth;
        const int y = content.getY() + headerHeight + row * rowHeight;
        const bool selected = (int) i == selectedIndex;
        if (selected)
        {
            g.setColour(juce::Colour(0x7f5b5b5b));
            g.fillRect(x, y, columnWidth, rowHeight);
        }
        g.setColour(selected ? juce::Colours::white : juce::Colours::black);
        g.drawText(juce::String(items[i].controller), x + 5, y, controllerColumnWidth - 10, rowHeight,
                   juce::Justification::centred, false);
        g.drawText(items[i].parameterName, x + controllerColumnWidth + 5, y, parameterColumnWidth - 10, rowHeight,
                   juce::Justification::centredLeft, false);
    }
}

void MidiControlComponent::ListComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!frame.contains(event.getPosition()))
        return;
    // content.getX() is negative once scrolled, so subtracting it turns the click into a position
    // among all columns.
    const int rx = event.x - content.getX() - frame.getX();
    const int ry = event.y - frame.getY();
    if (ry < headerHeight)
        return;
    const int column = juce::jlimit(0, columnCount - 1, rx / columnWidth);
    // The frame's lower border lies below the last row: in a frame 281 high, ry = 280 gives 261 /
    // 20 = 13, which is limited to row 12.
    const int row = juce::jlimit(0, rowsPerColumn - 1, (ry - headerHeight) / rowHeight);
    // The index may lie past the last item when an empty cell is clicked. It is kept as the
    // selection, and users of it check it against the item count.
    setSelectedIndex(column * rowsPerColumn + row);
}

void MidiControlComponent::ListComponent::lookAndFeelChanged()
{
    if (auto* lf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        headerFont = lf->getDefaultBoldFont();
        itemFont = lf->getDefaultFont();
        // Set before resized(), which reads the bar's height to share out the space. resized() is
        // called by hand because the list's own size has not changed.
        scrollBar.setSize(scrollBar.getWidth(), lf->getDefaultScrollbarWidth());
        headerHeight = 19;
        rowHeight = 20;
        resized();
    }
}

void MidiControlComponent::ListComponent::scrollBarMoved(juce::ScrollBar*, double newRangeStart)
{
    content.setX(-juce::roundToInt(newRangeStart));
    repaint();
}

//==============================================================================
void MidiControlComponent::setChooserLauncher(ChooserLauncher launcher)
{
    // Holds for all pages from the next dialog on; an empty launcher brings back the library's
    // chooser.
    chooserLauncher() = std::move(launcher);
}

MidiControlComponent::MidiControlComponent(MidiControl& midiControl, const juce::String& mapFileExtension,
                                           const juce::String& mapFileWildcard)
    : FileType(mapFileExtension, mapFileWildcard), midiControl(midiControl)
{
    // Each button made here has the page as its listener, which the destructor takes off again.
    const auto makeButton = [this](const char* name, const char* tooltip) {
        auto button = std::make_unique<juce::ImageButton>(name);
        button->setTooltip(tooltip);
        button->addListener(this);
        return button;
    };
    deleteButton = makeButton("Delete Assign", "Delete selected assignation");
    clearAllButton = makeButton("Clear All", "Clear all map");
    loadButton = makeButton("Load Map", "Open map");
    saveButton = makeButton("Save Map", "Save current map");

    setFileWildcard(mapFileWildcard);
    midiControl.addListener(this);

    learnBox.setText("Midi Learn mode");
    learnBox.addListener(this);
    addAndMakeVisible(learnBox);

    defaultMapBox.checkBox.setText("Default map");
    defaultMapBox.addListener(this);
    defaultMapBox.setPath(midiControl.getMapFilePath());
    // A path kept with the flag off shows unticked: the flag alone decides.
    if (!midiControl.isUsingMapFile())
    {
        defaultMapBox.checkBox.button.setToggleState(false, juce::dontSendNotification);
        // Called by hand, since the silent change of the tick tells nobody.
        defaultMapBox.updatePathEnabled();
    }
    addAndMakeVisible(defaultMapBox);

    // Must exist before the button column becomes a child: a change of the column's bounds calls
    // resized(), which uses the list.
    list = std::make_unique<ListComponent>(*this, midiControl);
    list->setMinimumColumnCount(3);
    addAndMakeVisible(*list);

    buttonColumn.isVertical = true;
    buttonColumn.alignment = 2;
    buttonColumn.gap = 0;
    addAndMakeVisible(buttonColumn);
    for (auto* button : { deleteButton.get(), clearAllButton.get(), loadButton.get(), saveButton.get() })
        buttonColumn.addAndMakeVisible(button);

    // No callback has reported the present state yet, so these calls fetch it once. They are
    // qualified because during construction a virtual call goes no further than this class.
    MidiControlComponent::lookAndFeelChanged();
    MidiControlComponent::learnStateChanged(&midiControl);
    MidiControlComponent::assignmentsChanged(&midiControl);
}

MidiControlComponent::~MidiControlComponent()
{
    // First of all, since the callbacks use the list and the buttons that are destroyed below.
    midiControl.removeListener(this);
    for (auto* button : { deleteButton.get(), clearAllButton.get(), loadButton.get(), saveButton.get() })
        button->removeListener(this);
    confirmationWindow.reset();
    // The column only refers to the buttons, which the page owns, so they are taken out before
    // they are freed.
    buttonColumn.removeAllChildren();
    deleteButton.reset();
    clearAllButton.reset();
    loadButton.reset();
    saveButton.reset();
    list.reset();
}

void MidiControlComponent::setFileWildcard(const juce::String& newWildcard)
{
    wildcard = newWildcard;
    defaultMapBox.pathComponent.filePatterns = newWildcard;
}

void MidiControlComponent::updateDeleteButton()
{
    // With no selection, -1 becomes a huge unsigned number and the button is disabled.
    deleteButton->setEnabled((unsigned) list->getSelectedIndex() < list->getItems().size());
}

void MidiControlComponent::buttonClicked(juce::Button* button)
{
    if (button == deleteButton.get())
    {
        const int index = list->getSelectedIndex();
        // Only MidiControl is changed here; the rows are rebuilt in assignmentsChanged().
        if ((unsigned) index < list->getItems().size())
            midiControl.clearController(list->getItems()[(size_t) index].controller);
    }
    else if (button == clearAllButton.get())
    {
        // Nothing is cleared yet: the answer arrives in alertWindowFinished(). A window from an
        // earlier press is replaced.
        confirmationWindow.reset(Qz5::AlertWindow::createYesNoBox(
            midiControl.getApplicationName(), "Do you really want to clear all assignations?", this));
        addChildComponent(*confirmationWindow);
        confirmationWindow->show();
    }
    else if (button == loadButton.get())
    {
        launchChooser("Open Midi Control file", false, [this](const juce::File& file) { loadMap(file); });
    }
    else if (button == saveButton.get())
    {
        launchChooser("Save Midi Control file as", true, [this](const juce::File& file) { saveMap(file); });
    }
}

void MidiControlComponent::launchChooser(const juce::String& title, bool saving, ChooserAnswer answer)
{
    // One dialog at a time: further presses do nothing until the open one has answered.
    if (chooserPending)
        return;
    chooserPending = true;
    juce::Component::SafePointer<MidiControlComponent> page(this);
    auto answered = [page, answer](const juce::File& file) {
        if (page == nullptr)
            return;
        // Reset for a cancelled dialog too, which answers with an empty file and goes no further.
        // It comes before the answer, so that handling the file may open another dialog.
        page->chooserPending = false;
        if (file != juce::File())
            answer(file);
    };
    // An edit left open would float above the dialog.
    InPlaceEdit::endAll();
    const auto startFolder = getStartFolder ? getStartFolder() : juce::File();
    if (auto& launcher = chooserLauncher())
    {
        // The launcher has to call answered even when the user cancels, or chooserPending stays
        // set and both file buttons stop responding.
        launcher(title, startFolder, saving, answered);
        return;
    }
    // Kept in a member because launchAsync() returns at once and the chooser must live until it
    // answers. Saving offers only the map's own extension, opening the full wildcard.
    chooser = std::make_unique<juce::FileChooser>(title, startFolder, saving ? getExtensionWildcard() : wildcard, true);
    const int flags = saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                   | juce::FileBrowserComponent::warnAboutOverwriting
                             : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync(flags, [answered](const juce::FileChooser& fc) { answered(fc.getResult()); });
}

void MidiControlComponent::loadMap(const juce::File& file)
{
    // Read and checked here, so that a file that is no map of ours can be
    // reported; it changes nothing.
    auto root = documentfiles::readXmlFile(file, documentfiles::maxControllerMapFileBytes);
    // An unreadable file and a file that is not a valid map end in the same message, and the
    // current assignments stay.
    if (root == nullptr || !midiControl.isValidMap(*root))
    {
        if (onFileProblem)
            onFileProblem("Could not load the map " + file.getFileName());
        return;
    }
    midiControl.loadMap(*root);
    // Reported only after a successful load, so a failed file does not change the remembered
    // folder.
    if (onFolderUsed)
        onFolderUsed(file.getParentDirectory());
}

void MidiControlComponent::saveMap(const juce::File& file)
{
    // Replaces any extension the user typed: "live" and "live.txt" both become "live" with the
    // map's extension.
    const auto target = file.withFileExtension(extension);
    juce::Component::SafePointer<MidiControlComponent> page(this);
    // The chooser asked about overwriting the name as typed, but the target can be a different
    // existing file, so both are handed over. The action checks the page again, as it may have
    // closed meanwhile.
    replaceconfirmation::confirmThen(file, target, [page, target] {
        if (page == nullptr)
            return;
        if (!page->midiControl.saveMapFile(target))
        {
            if (page->onFileProblem)
                page->onFileProblem("Could not save the map " + target.getFileName());
            return;
        }
        if (page->onFolderUsed)
            page->onFolderUsed(target.getParentDirectory());
    });
}

void MidiControlComponent::checkBoxClicked(CheckBox* box)
{
    if (box == &learnBox)
        midiControl.setLearnMode(learnBox.getToggleState());
}

void MidiControlComponent::defaultResourceChanged(DefaultResourceCheckBox* box)
{
    if (box != &defaultMapBox)
        return;
    // Flag and path are both passed on, whichever of them changed.
    midiControl.setUseMapFile(defaultMapBox.checkBox.getToggleState());
    midiControl.setMapFilePath(defaultMapBox.pathComponent.path);
}

void MidiControlComponent::assignmentsChanged(MidiControl*)
{
    // The list comes first, because updateDeleteButton() checks the selection against the new
    // rows.
    list->refresh();
    clearAllButton->setEnabled(midiControl.getNumAssignments() != 0);
    updateDeleteButton();
}

void MidiControlComponent::learnStateChanged(MidiControl*)
{
    // Silent, or the box would report a click and set the learn mode again from within its own
    // callback.
    learnBox.button.setToggleState(midiControl.isLearning(), juce::dontSendNotification);
    const int controller = midiControl.getSelectedController();
    // A row is selected only when both a controller and a parameter are chosen; otherwise the
    // selection is cleared.
    if (controller != -1 && midiControl.getSelectedParameter() != nullptr)
        list->selectController(controller);
    else
        list->setSelectedIndex(-1);
}

void MidiControlComponent::alertWindowFinished(Qz5::AlertWindow* window, int result)
{
    // Only the window now held counts, and any result other than 1 leaves the assignments alone.
    if (window == confirmationWindow.get() && result == 1)
        midiControl.clearAllControllers();
}

void MidiControlComponent::lookAndFeelChanged()
{
    if (auto* lf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        lf->setIconButtonImages(deleteButton.get(), DefaultLookAndFeel::iconDeleteEntry, 0);
        lf->setIconButtonImages(clearAllButton.get(), DefaultLookAndFeel::iconTrash, 0);
        lf->setIconButtonImages(loadButton.get(), DefaultLookAndFeel::iconLoad, 0);
        lf->setIconButtonImages(saveButton.get(), DefaultLookAndFeel::iconSave, 0);
        // If this changes the column's bounds, childBoundsChanged() lays out the page again.
        buttonColumn.updateLayout();
        repaint();
    }
}

void MidiControlComponent::resized()
{
    auto area = getLocalBounds();
    learnBox.setTopLeftPosition(0, 0);
    area.removeFromTop(learnBox.getHeight() + 4);
    defaultMapBox.setBounds(area.removeFromBottom(defaultMapBox.getHeight()));
    area.removeFromBottom(4);
    auto strip = area.removeFromRight(buttonColumn.getWidth() + 5);
    // The list gets its bounds before the column is placed: its resized() works out the frame
    // whose top the buttons line up with.
    list->setBounds(area);
    strip.removeFromLeft(5);
    strip.removeFromTop(list->getFrame().getY());
    buttonColumn.setTopLeftPosition(strip.getPosition());
}

void MidiControlComponent::childBoundsChanged(juce::Component* child)
{
    // Moving the column in resized() leads here as well. The second pass sets the same position,
    // which the library ignores, so the calls end there.
    if (child == &buttonColumn)
        resized();
}
