// The look-and-feel's drawing and metrics, and the settings widgets that
// size themselves from it: radio groups, check boxes, panels, rows and path
// pickers with their file dialog.
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/PathComponent.h"
#include "gui/toolkit/PopupMenuEx.h"
#include "gui/toolkit/WindowComponent.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Widgets under the editor's look-and-feel, as the editor gives it to them.
struct Page : juce::Component
{
    Page()
    {
        setLookAndFeel(&lookAndFeel);
        setSize(500, 400);
    }
    // The look-and-feel is a member and is destroyed before the Component base, so the page lets
    // go of it first.
    ~Page() override { setLookAndFeel(nullptr); }
    void add(juce::Component& c)
    {
        addAndMakeVisible(c);
        // The notice travels down to the page's present children, so it has to follow the adding
        // for the new widget to measure itself with the page's fonts.
        sendLookAndFeelChange();
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xffc5c5c5)); }

    DefaultLookAndFeel lookAndFeel;
};

struct GroupListener : RadioButtons::Listener
{
    // The index is read from the group during the call, so the list shows what a listener would
    // see at that moment, repeats included.
    void radioButtonsChanged(RadioButtons* group) override { seen.push_back(group->getSelectedIndex()); }
    std::vector<int> seen;
};

juce::Image paintOf(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds());
}
} // namespace

TEST(LookAndFeel, MetricsFontsAndImages)
{
    DefaultLookAndFeel laf;
    EXPECT_EQ(laf.getDefaultFont().getHeight(), 13.0f);
    EXPECT_EQ(laf.getDefaultFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(laf.getDefaultBoldFont().getTypefaceStyle(), "Bold");
    EXPECT_EQ(laf.getTooltipSize({}), juce::Point<int>(12, 20));
    EXPECT_EQ(laf.findColour(juce::TooltipWindow::backgroundColourId), juce::Colour(0xffeeeebb));
    EXPECT_EQ(laf.findColour(WindowComponent::borderColourId), juce::Colour(0xff444444));

    // Icon sizes: 2 is the large set, everything else the small one; bad icons make nothing.
    for (const auto& [size, pixels] : std::vector<std::pair<int, int>> { { 0, 27 }, { 1, 27 }, { 2, 43 }, { 3, 27 } })
    {
        // The unique_ptr frees each round's button before the next size is made.
        std::unique_ptr<juce::ImageButton> button(laf.createIconButton("b", DefaultLookAndFeel::iconSave, size));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getWidth(), pixels) << size;
        EXPECT_EQ(button->getNormalImage().getWidth(), pixels) << size;
    }
    EXPECT_EQ(laf.createIconButton("b", 17), nullptr);
    EXPECT_EQ(laf.createIconButton("b", -1), nullptr);
    // Now a button that already exists: icon 17 has to leave its 50 x 50 size and its lack of an
    // image alone, while a valid icon at size 1 brings it down to the small 27 x 27.
    juce::ImageButton kept;
    kept.setSize(50, 50);
    laf.setIconButtonImages(&kept, 17, 1);
    EXPECT_EQ(kept.getWidth(), 50);
    EXPECT_FALSE(kept.getNormalImage().isValid());
    laf.setIconButtonImages(&kept, DefaultLookAndFeel::iconClose, 1);
    EXPECT_EQ(kept.getBounds(), juce::Rectangle<int>(0, 0, 27, 27));

    // Tabs are measured without the blanks at their ends.
    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel(&laf);
    bar.addTab("  Outputs ", juce::Colours::grey, -1);
    // The bold width is cut to a whole number, not rounded, before 30 is added. Measuring the text
    // with its three blanks would give a wider tab.
    EXPECT_EQ(laf.getTabButtonBestWidth(*bar.getTabButton(0), 23),
              static_cast<int>(laf.getDefaultBoldFont().getStringWidthFloat("Outputs")) + 30);
    // Trimming is for the measurement alone; the button keeps its text as given.
    EXPECT_EQ(bar.getTabButton(0)->getButtonText(), "  Outputs ");
    bar.clearTabs();
    bar.setLookAndFeel(nullptr);

    EXPECT_EQ(laf.getTextButtonImages(2)[1].getWidth(), 44);
    EXPECT_EQ(laf.getTextButtonImages(3)[1].getWidth(), 31);
    EXPECT_EQ(laf.getTextButtonImages(0)[6].getHeight(), 28);
}

TEST(LookAndFeel, ScrollBarsAndDisabledImageButtons)
{
    DefaultLookAndFeel laf;
    // The last argument clears the image, so a pixel that nothing draws on stays transparent and
    // can be told from a painted one.
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::ScrollBar bar(true);
    bar.setLookAndFeel(&laf);
    bar.setBounds(0, 0, 20, 20);
    {
        // The arrow stays in the top-left 13 x 13, unscaled.
        juce::Graphics g(image);
        // Direction 2 is the down arrow. Pixel 6,6 is the middle of the 13 x 13 area, while 16,16
        // is outside it but still inside the 20 x 20 button, so it shows whether the picture was
        // stretched.
        laf.drawScrollbarButton(g, bar, 20, 20, 2, true, false, false);
    }
    EXPECT_EQ(image.getPixelAt(6, 6), juce::Colour(0xff6e6e6e));
    EXPECT_TRUE(image.getPixelAt(16, 16).isTransparent());

    // Disabled: track and thumb at alpha 0x7F, whatever the mouse does.
    bar.setEnabled(false);
    // The arrow from the first half is still in the image and would add to the alphas measured
    // below.
    image.clear(image.getBounds());
    {
        juce::Graphics g(image);
        // The thumb runs from 0 for 20 pixels, the whole track, and the mouse is reported as over
        // it, which must not change a disabled bar.
        laf.drawScrollbar(g, bar, 0, 0, 20, 20, true, 0, 20, true, false);
    }
    EXPECT_NEAR(image.getPixelAt(0, 10).getAlpha(), 0x7f, 1);
    // Column 0 shows the track alone, alpha 127. At column 10 the thumb lies over the track: 127 +
    // 128 * 127 / 255 is about 191. The tolerance of 2 allows for rounding in both layers.
    EXPECT_NEAR(image.getPixelAt(10, 10).getAlpha(), 0x7f + (0xff - 0x7f) * 0x7f / 255.0, 2);
    bar.setLookAndFeel(nullptr);

    // A disabled image button at 0.42 of its opacity, not the library's 0.3.
    juce::Image white(juce::Image::ARGB, 4, 4, false);
    // The image was created without clearing, so its pixels are undefined until this fill.
    white.clear(white.getBounds(), juce::Colours::white);
    juce::ImageButton button;
    button.setLookAndFeel(&laf);
    setImageButtonImages(&button, white, white);
    button.setEnabled(false);
    juce::Image out(juce::Image::ARGB, 4, 4, true);
    {
        juce::Graphics g(out);
        // The opacity passed in is 1.0, so the dimming comes from the look-and-feel: 0.42 * 255 is
        // about 107, where 0.3 would give about 77.
        laf.drawImageButton(g, &white, 0, 0, 4, 4, juce::Colours::transparentBlack, 1.0f, button);
    }
    EXPECT_NEAR(out.getPixelAt(1, 1).getAlpha(), 107, 1);
    button.setLookAndFeel(nullptr);
}

TEST(SettingsWidgets, RadioButtonsAreExclusiveAndSizeThemselves)
{
    // The page is declared before the widgets it holds, here and in the tests below, so they are
    // destroyed first and leave it while it still exists.
    Page page;
    RadioButtons group("Map", { "Factory map", "User defined" });
    page.add(group);
    // Two rows of 20, 13 for the title and 4 of margin make 57. The rows show in the buttons' tops
    // too, 18 and 38.
    EXPECT_EQ(group.getHeight(), 57);
    EXPECT_EQ(group.getButton(0)->getBounds(), juce::Rectangle<int>(7, 18, 15, 14));
    EXPECT_EQ(group.getButton(1)->getPosition(), juce::Point<int>(7, 38));
    EXPECT_EQ(group.getButton(1)->getName(), "RadioButton1");

    GroupListener listener;
    group.addListener(&listener);
    // triggerClick() posts the click instead of running it, so the messages have to be pumped
    // before any result can be checked.
    group.getButton(1)->triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(group.getSelectedIndex(), 1);
    EXPECT_FALSE(group.getButton(0)->getToggleState());
    EXPECT_TRUE(group.getButton(1)->getToggleState());
    // The selected one again: still selected, told again.
    group.getButton(1)->triggerClick();
    testsupport::pumpMessages();
    EXPECT_TRUE(group.getButton(1)->getToggleState());
    group.getButton(0)->triggerClick();
    testsupport::pumpMessages();
    // One entry for each of the three clicks: clicking the selected button again changes nothing
    // but still reports its index.
    EXPECT_EQ(listener.seen, (std::vector<int> { 1, 1, 0 }));

    // Silent and out-of-range selections.
    group.setSelectedIndex(5, false);
    // An index past the last button is not clamped to 1; it becomes -1 and every button goes off.
    // The false keeps listeners out of it, so the log stays at three entries.
    EXPECT_EQ(group.getSelectedIndex(), -1);
    EXPECT_FALSE(group.getButton(0)->getToggleState());
    EXPECT_EQ(listener.seen.size(), 3u);

    // A group never narrows itself.
    group.setSize(400, 10);
    group.updateLayout();
    EXPECT_EQ(group.getWidth(), 400);
    // The listener was declared after the group and is destroyed before it, so the group must drop
    // its pointer now.
    group.removeListener(&listener);
}

TEST(SettingsWidgets, CheckBoxPanelAndRowSizes)
{
    Page page;
    CheckBox box;
    page.add(box);
    box.setText("Host Mode");
    // The expected width uses the same font that the box gets from the page; the 20 in front of
    // the text holds the button and its gap.
    const int textWidth = juce::roundToInt(page.lookAndFeel.getDefaultFont().getStringWidthFloat("Host Mode"));
    EXPECT_EQ(box.getBounds().getHeight(), 14);
    EXPECT_EQ(box.getWidth(), 20 + textWidth);

    struct Clicks : CheckBox::Listener
    {
        void checkBoxClicked(CheckBox* b) override { states.push_back(b->getToggleState()); }
        std::vector<bool> states;
    } clicks;
    box.addListener(&clicks);
    // The click goes to the inner button, and the box passes it on. The state recorded is true, so
    // the button has toggled before the listener is told.
    box.button.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(clicks.states, std::vector<bool> { true });
    box.removeListener(&clicks);

    // Declared before the panel, so the content outlives the panel that points to it.
    juce::Component content;
    content.setSize(100, 50);
    PanelComponent panel("P");
    page.add(panel);
    panel.setContentComponent(&content);
    // The panel adds 8 at the left, right and bottom and 18 at the top: 50 + 18 + 8 = 76 high and
    // 100 + 8 + 8 = 116 wide.
    EXPECT_EQ(panel.getHeight(), 76);
    EXPECT_EQ(panel.getWidth(), 116);
    EXPECT_EQ(content.getPosition(), juce::Point<int>(8, 18));
    // Resizing the content alone is enough; the panel follows without a call to it, 60 + 26 = 86.
    content.setSize(100, 60);
    EXPECT_EQ(panel.getHeight(), 86);
    panel.setFixedWidth(300);
    // With a fixed width set, a size from outside does not hold: the width goes back to 300 and
    // the height to what the content needs.
    panel.setSize(10, 10);
    EXPECT_EQ(panel.getBounds().getWidth(), 300);
    EXPECT_EQ(panel.getHeight(), 86);

    const struct
    {
        int alignment;
        juce::Point<int> second;
    } rows[] = { { 0, { 35, 0 } }, { 1, { 35, 5 } }, { 2, { 35, 10 } } };
    for (const auto& r : rows)
    {
        ComponentRow row;
        row.gap = 5;
        row.alignment = r.alignment;
        juce::Component a, b;
        a.setSize(30, 20);
        b.setSize(40, 10);
        row.addAndMakeVisible(a);
        row.addAndMakeVisible(b);
        // No updateLayout() is called here: adding the children has already sized the row to 30 +
        // 5 + 40 = 75.
        EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(0, 0, 75, 20));
        EXPECT_EQ(a.getPosition(), juce::Point<int>(0, 0));
        EXPECT_EQ(b.getPosition(), r.second) << r.alignment;
    }
    // The gap counts between children and not around them, so a row without children has no size,
    // even with a gap of 7.
    ComponentRow empty;
    empty.gap = 7;
    empty.updateLayout();
    EXPECT_EQ(empty.getBounds(), juce::Rectangle<int>());
}

TEST(PathPicker, LongPathsAreCutBeforeTheMarker)
{
    Page page;
    PathComponent picker;
    page.add(picker);
    const juce::String path = "/home/user/Talvoren/Patterns/My favourite grooves.xpb";
    const auto font = page.lookAndFeel.getDefaultFont();
    const int pathWidth = juce::roundToInt(font.getStringWidthFloat(path));
    const int markerWidth = juce::roundToInt(font.getStringWidthFloat("[...]"));
    picker.setPath(path, false);

    const int buttonWidth = picker.getBrowseButton().getWidth();
    // Text room is the frame less 8: whole exactly up to the path's width.
    for (const int room : { pathWidth + 40, pathWidth, pathWidth - 1, markerWidth + 60, markerWidth, 0 })
    {
        // The frame's 8 pixels and the browse button are added back, so that the text area comes
        // out at exactly the room wanted.
        picker.setSize(room + 8 + buttonWidth, picker.getHeight());
        EXPECT_EQ(picker.getTextRect().getWidth(), juce::jmax(0, room));
        const auto shown = picker.getShownText();
        if (room >= pathWidth)
        {
            EXPECT_FALSE(picker.isShortened()) << room;
            EXPECT_EQ(shown, path);
            continue;
        }
        EXPECT_TRUE(picker.isShortened()) << room;
        EXPECT_TRUE(path.startsWith(shown)) << room;
        // The shown text is the beginning of the path without the marker, so it has to fit in what
        // the marker leaves. The 0.01 absorbs float error in the summed character widths.
        EXPECT_LE(font.getStringWidthFloat(shown), static_cast<float>(juce::jmax(0, room - markerWidth)) + 0.01f)
            << room;
        // The cut must also be as late as possible: one more character would no longer fit. This
        // is asked just where the marker leaves some room, as with markerWidth + 60, which leaves
        // 60.
        if (shown.length() < path.length() && room - markerWidth > 0)
        {
            EXPECT_GT(font.getStringWidthFloat(path.substring(0, shown.length() + 1)),
                      static_cast<float>(room - markerWidth))
                << room;
        }
    }
    EXPECT_EQ(picker.getHeight(), picker.getBrowseButton().getHeight());
}

TEST(PathPicker, TheDialogIsAnsweredThroughTheSeam)
{
    // Holds the callback that a real dialog would call when it closes. The test calls it itself,
    // so it decides when and with which file the dialog is answered.
    PathComponent::ChooserAnswer pending;
    int launches = 0;
    // The launcher is set on the class and not on one picker, and this one refers to local
    // variables. It must be taken out again before the test returns.
    PathComponent::setChooserLauncher([&](const PathComponent& picker, PathComponent::ChooserAnswer answer) {
        EXPECT_EQ(picker.chooserTitle, "Choose a map");
        ++launches;
        pending = std::move(answer);
    });

    // Lives outside the inner block, so it can still be read after the picker is destroyed.
    struct Changes : PathComponent::Listener
    {
        void pathChanged(PathComponent* p) override { paths.add(p->path); }
        juce::StringArray paths;
    } changes;
    {
        Page page;
        PathComponent picker;
        page.add(picker);
        picker.chooserTitle = "Choose a map";
        picker.addListener(&changes);
        picker.getBrowseButton().triggerClick();
        testsupport::pumpMessages();
        EXPECT_TRUE(picker.isChooserPending());
        // Clicks while the dialog is open are ignored.
        picker.getBrowseButton().triggerClick();
        testsupport::pumpMessages();
        EXPECT_EQ(launches, 1);

        // An empty file stands for a cancelled dialog: the picker is ready for another click and
        // no listener hears of a change.
        pending(juce::File());
        EXPECT_FALSE(picker.isChooserPending());
        EXPECT_TRUE(changes.paths.isEmpty());

        picker.getBrowseButton().triggerClick();
        testsupport::pumpMessages();
        pending(juce::File("/tmp/Maps/Live.xxccmap"));
        EXPECT_EQ(changes.paths, juce::StringArray { "/tmp/Maps/Live.xxccmap" });

        // Names compare as the file system does.
        picker.setPath("/tmp/maps/live.xxccmap", true);
        // The path differs from the last one in case alone. A case-sensitive system sees a second
        // path and tells the listener again, which makes two entries; elsewhere it is the same
        // file and one entry remains.
        EXPECT_EQ(changes.paths.size(), juce::File::areFileNamesCaseSensitive() ? 2 : 1);

        // Opens a third dialog and leaves it unanswered while the block ends and destroys the
        // picker, so the callback in pending outlives its owner.
        picker.getBrowseButton().triggerClick();
        testsupport::pumpMessages();
    }
    // Answered after the picker went: nothing happens.
    pending(juce::File("/tmp/Other.xxccmap"));
    EXPECT_EQ(changes.paths.size(), juce::File::areFileNamesCaseSensitive() ? 2 : 1);
    PathComponent::setChooserLauncher(nullptr);
}

TEST(PathPicker, ChoosersEnableTheirPickerWithTheirChoice)
{
    Page page;
    DefaultResourcesRadioButtons group("Default map", { "Factory map", "User defined" });
    page.add(group);
    // The picker sits centred on the last row, and the group grows to hold it.
    const int pickerHeight = group.pathComponent.getHeight();
    // Two rows of 20, 13 for the title and 4 of margin, plus the part of the picker that hangs
    // below the last row. A picker 30 high would add (30 - 20) / 2 = 5, for 62 in all; one of 20
    // or less adds nothing.
    EXPECT_EQ(group.getHeight(), 20 * 2 + juce::jmax(0, (pickerHeight - 20) / 2) + 13 + 2 * 2);
    // The last row begins at 15 + 20 = 35. A picker 30 high would start 5 above it, at 30, and end
    // 5 below the row.
    EXPECT_EQ(group.pathComponent.getY(), 20 + 15 - (pickerHeight - 20) / 2);
    group.setSize(400, group.getHeight());
    EXPECT_EQ(group.pathComponent.getRight(), 400 - 6);

    GroupListener listener;
    group.addListener(&listener);
    // Picking a choice silently must still switch the picker: off for the first choice, on for the
    // last one, which needs a path.
    group.setSelectedIndex(0, false);
    EXPECT_FALSE(group.pathComponent.isEnabled());
    EXPECT_FALSE(group.pathComponent.getBrowseButton().isEnabled());
    group.setSelectedIndex(1, false);
    EXPECT_TRUE(group.pathComponent.isEnabled());
    group.pathComponent.setPath("/tmp/a.map", true);
    // The single entry comes from the path: a notifying path change is passed on to the group's
    // own listeners, while both silent selections left no trace.
    EXPECT_EQ(listener.seen, std::vector<int> { 1 });
    group.removeListener(&listener);

    struct Changes : DefaultResourceCheckBox::Listener
    {
        explicit Changes(DefaultResourceCheckBox& box) : box(box) {}
        void defaultResourceChanged(DefaultResourceCheckBox*) override
        {
            // Reads the picker's state during the call and not afterwards, because the order of
            // enabling and telling is what is tested.
            enabledWhenTold.push_back(box.pathComponent.isEnabled());
        }
        DefaultResourceCheckBox& box;
        std::vector<bool> enabledWhenTold;
    };
    DefaultResourceCheckBox chooser;
    page.add(chooser);
    Changes changes(chooser);
    chooser.addListener(&changes);
    // The path drives the check box: an empty one unticks it and disables the picker, any other
    // text ticks it and enables the picker. Neither tells the listeners.
    chooser.setPath({});
    EXPECT_FALSE(chooser.checkBox.getToggleState());
    EXPECT_FALSE(chooser.pathComponent.isEnabled());
    chooser.setPath("/tmp/b.map");
    EXPECT_TRUE(chooser.checkBox.getToggleState());
    EXPECT_TRUE(chooser.pathComponent.isEnabled());
    EXPECT_TRUE(changes.enabledWhenTold.empty());
    // Back to unticked, so that the click below ticks the box.
    chooser.setPath({});
    // Ticking enables the picker before the listeners are told.
    chooser.checkBox.button.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(changes.enabledWhenTold, std::vector<bool> { true });
    chooser.removeListener(&changes);
}

TEST(SettingsWidgets, EveryWidgetKindOnOnePage)
{
    Page page;
    page.setSize(520, 420);
    RadioButtons radios("Storing mode", { "Automatic", "Manual", "Never" });
    radios.setSelectedIndex(1, false);
    DefaultResourcesRadioButtons defaults("Default patterns", { "Factory", "None", "User defined" });
    defaults.setSize(480, defaults.getHeight());
    defaults.setSelectedIndex(2, false);
    defaults.pathComponent.setPath("/home/user/Talvoren/Patterns/A very long bank name for grooves.xpb", false);
    CheckBox check;
    check.setText("Host Mode");
    check.button.setToggleState(true, juce::dontSendNotification);
    DefaultResourceCheckBox defaultMap;
    defaultMap.checkBox.setText("Default map");
    defaultMap.setSize(400, 30);
    defaultMap.setPath("/home/user/map.xxccmap");
    ComboBoxEx combo;
    combo.menu.addItem(1, "Output 1/2");
    combo.menu.addItem(2, "Output 3/4");
    // The id is a plain field, so updateSelection() has to follow for the box to take it up. The
    // next box is updated with no id set, to show how a box without a choice is drawn.
    combo.selectedId = 2;
    combo.updateSelection();
    combo.setSize(140, 20);
    ComboBoxEx unselected;
    unselected.menu.addItem(1, "One");
    unselected.updateSelection();
    unselected.setSize(140, 20);
    ComponentRow row;
    row.gap = 10;
    row.alignment = 1;
    row.addAndMakeVisible(check);
    row.addAndMakeVisible(combo);
    row.addAndMakeVisible(unselected);
    PanelComponent panel("Sequencer");
    panel.setContentComponent(&row);

    for (auto* c : std::initializer_list<juce::Component*> { &radios, &defaults, &defaultMap, &panel })
        page.add(*c);
    // The row's children may have changed size when the page's look-and-feel reached them through
    // add(), so the row is laid out again before the panel is placed.
    row.updateLayout();
    radios.setTopLeftPosition(10, 10);
    defaults.setTopLeftPosition(10, 100);
    defaultMap.setTopLeftPosition(10, 200);
    panel.setTopLeftPosition(10, 250);
    EXPECT_TRUE(paintOf(page).isValid());
    // Writes the page out as a picture, for judging by eye what pixel checks do not cover.
    guitest::writeSnapshot(page, "ToolkitWidgets");
}
