// Dialogs open on a covering layer inside the nearest host, which blocks the
// clicks beneath and dims where asked; windows frame their content.
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/OptionsWindow.h"
#include "gui/toolkit/WindowComponent.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A 400 by 300 white surface that dialogs accept as their host through
// PseudoModalComponent::Desktop. It must be visible, because getComponentAt finds nothing in a
// hidden component. Its button covers (10, 10) to (110, 40), so a probe at (20, 20) tells whether
// a click would reach the host's own content or a layer above it.
class Host : public juce::Component, public PseudoModalComponent::Desktop
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setSize(400, 300);
        setVisible(true);
        button.setBounds(10, 10, 100, 30);
        addAndMakeVisible(button);
    }
    // Members are destroyed before the Component base, so the pointer to lookAndFeel has to be
    // dropped while that member still exists.
    ~Host() override { setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }

    DefaultLookAndFeel lookAndFeel;
    juce::TextButton button { "Below" };
};

// A 100 by 50 red dialog that counts its state changes. Red on the host's white lets a pixel test
// tell the dialog from its surroundings.
class Dialog : public PseudoModalComponent
{
public:
    explicit Dialog(bool dimmed = false) : dimmed(dimmed) { setSize(100, 50); }
    bool isBackgroundDimmed() override { return dimmed; }
    void modalStateChanged() override { ++stateChanges; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }

    bool dimmed;
    // Goes up once for each real opening or closing: a show followed by a hide gives 2, while
    // showing an open dialog or hiding a closed one adds nothing.
    int stateChanges = 0;
};

// Renders the component with its children into an image and reads one pixel in local coordinates,
// so no window on a screen is needed.
juce::Colour pixel(juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot(c.getLocalBounds()).getPixelAt(x, y);
}
} // namespace

TEST(PseudoModal, AnOpenLayerCoversTheHostAndTakesItsClicks)
{
    Host host;
    Dialog dialog;
    host.addChildComponent(dialog);
    ASSERT_EQ(host.getComponentAt(20, 20), &host.button);

    dialog.show();
    auto& layer = dialog.getCoveringWindow();
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(dialog.getParentComponent(), &layer);
    EXPECT_EQ(layer.getParentComponent(), &host);
    // The last child is the topmost in JUCE, so the layer lies above the button and gets the hit
    // first.
    EXPECT_EQ(host.getIndexOfChildComponent(&layer), host.getNumChildComponents() - 1);
    EXPECT_EQ(layer.getBounds(), host.getLocalBounds());
    // Centred in the host: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(150, 125, 100, 50));
    EXPECT_EQ(dialog.stateChanges, 1);
    // A press beside the dialog lands on the layer, never on the button beneath.
    EXPECT_EQ(host.getComponentAt(20, 20), &layer);
    EXPECT_EQ(host.getComponentAt(200, 150), &dialog);

    // Showing an open dialog changes nothing, not even a moved position.
    dialog.setTopLeftPosition(0, 0);
    dialog.show();
    EXPECT_EQ(dialog.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(dialog.stateChanges, 1);

    // A second layer stacks above the first; closing it uncovers the first.
    Dialog second;
    host.addChildComponent(second);
    second.show();
    // The point (300, 250) lies outside both dialogs, so the hit shows which layer is on top.
    EXPECT_EQ(host.getComponentAt(300, 250), &second.getCoveringWindow());
    second.hide();
    EXPECT_EQ(host.getComponentAt(300, 250), &layer);

    dialog.hide();
    EXPECT_FALSE(dialog.isOpen());
    // Closing keeps the tie to the host; being attached and being open are separate states.
    EXPECT_TRUE(dialog.isAttached());
    EXPECT_EQ(dialog.stateChanges, 2);
    EXPECT_EQ(host.getComponentAt(20, 20), &host.button);
    dialog.hide();
    EXPECT_EQ(dialog.stateChanges, 2);

    // Taken elsewhere, the dialog takes its layer off the host.
    host.addChildComponent(dialog);
    // Adding the dialog to the host directly pulls it out of its layer, and the layer must not
    // stay behind as an empty cover.
    EXPECT_EQ(layer.getParentComponent(), nullptr);
}

TEST(PseudoModal, OnlyDimmedLayersDarkenTheHost)
{
    for (bool dimmed : { false, true })
    {
        Host host;
        Dialog dialog(dimmed);
        host.addChildComponent(dialog);
        dialog.show();
        // Black at alpha 0x54, 84 of 255, leaves about two thirds of the white, so each channel
        // comes to roughly 170. The check below allows 1 for rounding in the renderer.
        const auto expected =
            dimmed ? juce::Colours::white.overlaidWith(juce::Colour(0x54000000)) : juce::Colours::white;
        // This point is clear of both the button and the centred dialog, so it shows the bare host
        // through the layer.
        const auto shown = pixel(host, 300, 280);
        EXPECT_NEAR(shown.getRed(), expected.getRed(), 1) << dimmed;
        EXPECT_EQ(shown.getRed(), shown.getBlue());
        // The dialog is drawn above the dimming and keeps its exact colour.
        EXPECT_EQ(pixel(host, 200, 150).getARGB(), juce::Colours::red.getARGB()) << dimmed;
        if (dimmed)
            guitest::writeSnapshot(host, "DimmedCover");
    }
}

TEST(PseudoModal, PositionsFollowTheModeAndTheHostsSize)
{
    Host host;
    Dialog dialog;
    host.addChildComponent(dialog);
    dialog.show();
    host.setSize(600, 500);
    // The open dialog is centred again when its host grows: (600 - 100) / 2 = 250 and (500 - 50) /
    // 2 = 225.
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(250, 225, 100, 50));
    dialog.hide();

    // A point of another component, converted into the dialog's coordinates:
    // a dialog at the layer's origin then lands its corner on that point.
    dialog.setTopLeftPosition(0, 0);
    host.button.setTopLeftPosition(40, 60);
    // The button's corner at (40, 60) plus the offset (5, 30) gives (45, 90) on the host, and the
    // layer shares the host's origin.
    dialog.showAt(1, { 5, 30 }, &host.button);
    EXPECT_EQ(dialog.getShowPosition(), juce::Point<int>(45, 90));
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(45, 90, 100, 50));
}

TEST(PseudoModal, WithoutAHostTheDialogShowsInPlace)
{
    // A plain component is no Desktop, so no layer is made: show and hide merely switch
    // visibility, the position stays and no state change is reported.
    juce::Component plain;
    Dialog dialog;
    plain.addChildComponent(dialog);
    dialog.setTopLeftPosition(7, 8);
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isAttached());
    EXPECT_EQ(dialog.getParentComponent(), &plain);
    EXPECT_EQ(dialog.getPosition(), juce::Point<int>(7, 8));
    EXPECT_EQ(dialog.stateChanges, 0);
    dialog.hide();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PseudoModal, AHiddenOrDestroyedHostClosesItsLayers)
{
    {
        Host host;
        Dialog dialog;
        host.addChildComponent(dialog);
        dialog.show();
        host.setVisible(false);
        EXPECT_FALSE(dialog.isOpen());
        // One change for opening, one for the closing that hiding the host caused.
        EXPECT_EQ(dialog.stateChanges, 2);
    }
    {
        // The dialog outlives its host: closed once, nothing left pointing at the host.
        Dialog dialog;
        {
            // The inner scope destroys the host while the dialog is still open.
            Host host;
            host.addChildComponent(dialog);
            dialog.show();
        }
        EXPECT_EQ(dialog.stateChanges, 2);
        EXPECT_FALSE(dialog.isAttached());
        // With its host gone, the dialog falls back to showing in place.
        dialog.show();
        EXPECT_TRUE(dialog.isVisible());
    }
    {
        // The dialog dies first, open: its layer leaves the host.
        Host host;
        auto dialog = std::make_unique<Dialog>();
        host.addChildComponent(*dialog);
        dialog->show();
        const int children = host.getNumChildComponents();
        dialog.reset();
        EXPECT_EQ(host.getNumChildComponents(), children - 1);
        EXPECT_EQ(host.getComponentAt(20, 20), &host.button);
    }
}

TEST(WindowComponent, FramesItsContentUnderTheTitleBar)
{
    Host host;
    WindowComponent window;
    host.addChildComponent(window);
    // Passes the look-and-feel change down to the newly added window before its layout is
    // measured.
    host.sendLookAndFeelChange();
    window.setSize(300, 200);
    auto& close = window.getCloseButton();
    EXPECT_EQ(close.getName(), "CloseButton");
    EXPECT_EQ(close.getBounds(), juce::Rectangle<int>(263, 8, 27, 27));
    EXPECT_TRUE(close.isVisible());
    EXPECT_EQ(window.getTitleTextArea(), juce::Rectangle<int>(38, 8, 221, 28));
    // The frame takes 8 pixels at the left, right and bottom and 41 at the top: 300 - 16 = 284 and
    // 200 - 41 - 8 = 151.
    EXPECT_EQ(window.getContentArea(), juce::Rectangle<int>(8, 41, 284, 151));
    EXPECT_FALSE(window.isBackgroundDimmed());

    // The outer size is the content plus the frame, but at least 250 by 120. Content of 400 by 200
    // gives 416 by 249 with the title bar and 416 by 216 without it, where the top takes just 8.
    // Content of 100 by 20 would give 116 by 69, and negative sizes less still, so both end at the
    // minimum.
    const struct
    {
        bool titleBar;
        int width, height;
        juce::Rectangle<int> bounds;
    } sizes[] = {
        { true, 100, 20, { 0, 0, 250, 120 } },
        { true, 400, 200, { 0, 0, 416, 249 } },
        { false, 400, 200, { 0, 0, 416, 216 } },
        { false, -50, -50, { 0, 0, 250, 120 } },
    };
    for (const auto& s : sizes)
    {
        // Set before the size, since the height added to the content depends on the title bar.
        window.setTitleBarVisible(s.titleBar);
        window.setTopLeftPosition(0, 0);
        window.setContentSize(s.width, s.height);
        EXPECT_EQ(window.getBounds(), s.bounds) << s.width << " " << s.titleBar;
    }
    window.setTitleBarVisible(false);
    EXPECT_FALSE(close.isVisible());
    EXPECT_EQ(window.getContentArea().getY(), 8);

    // The close button closes the window and does nothing else.
    window.setTitleBarVisible(true);
    window.show();
    ASSERT_TRUE(window.isOpen());
    close.triggerClick();
    // triggerClick posts its click as a message, so the window closes once the queue has run.
    testsupport::pumpMessages();
    EXPECT_FALSE(window.isOpen());

    // Under another look-and-feel the button keeps its images.
    juce::LookAndFeel_V4 other;
    window.setLookAndFeel(&other);
    EXPECT_EQ(close.getWidth(), 27);
    // other is declared after window and so destroyed first; the window must let go of it before
    // that.
    window.setLookAndFeel(nullptr);
}

TEST(OptionsWindow, TabsInsertWhereAskedAndTellTheirListeners)
{
    struct Counter : TabbedComponentEx::Listener
    {
        void currentTabChanged(TabbedComponentEx*) override { ++calls; }
        int calls = 0;
    } counter;

    Host host;
    host.setSize(900, 700);
    OptionsWindow window;
    window.setTitle("Options");
    window.setSize(800, 600);
    host.addChildComponent(window);
    host.sendLookAndFeelChange();
    auto& tabs = window.getTabs();
    tabs.addListener(&counter);
    // Registering twice must not double the calls, as the first insertion below expects a single
    // one, and a null listener must do no harm to later notifications.
    tabs.addListener(&counter);
    tabs.addListener(nullptr);
    EXPECT_EQ(tabs.getBounds(), window.getContentArea());
    EXPECT_EQ(tabs.getTabBarDepth(), 23);
    EXPECT_EQ(tabs.getOutline().getBounds().getY(), 22.5f);
    EXPECT_TRUE(window.isBackgroundDimmed());

    juce::Component midi, presets, outputs, sequencer, patterns, drumMap;
    // An index of -1 appends. Inserting at 0 ahead of the current tab makes two calls, inserting
    // behind it none, and the first tab is current after each step. The order grows from Midi
    // Control to Presets, Midi Control, then Outputs, Presets, Midi Control; Sequencer at 1,
    // Patterns at 3 and Drum map at 4 then fill in, leaving Midi Control last.
    const struct
    {
        const char* name;
        juce::Component* page;
        int index;
        int calls;
    } insertions[] = { { "Midi Control", &midi, -1, 1 }, { "Presets", &presets, 0, 2 },
                       { "Outputs", &outputs, 0, 2 },    { "Sequencer", &sequencer, 1, 0 },
                       { "Patterns", &patterns, 3, 0 },  { "Drum map", &drumMap, 4, 0 } };
    for (const auto& insertion : insertions)
    {
        // Cleared for each row, so the expected calls are per insertion and not a running total.
        counter.calls = 0;
        window.addTab(insertion.name, insertion.page, insertion.index);
        EXPECT_EQ(counter.calls, insertion.calls) << insertion.name;
        EXPECT_EQ(tabs.getCurrentTabIndex(), 0) << insertion.name;
    }
    EXPECT_EQ(tabs.getTabNames(),
              juce::StringArray({ "Outputs", "Sequencer", "Presets", "Patterns", "Drum map", "Midi Control" }));
    EXPECT_TRUE(outputs.isVisible());
    EXPECT_EQ(outputs.getParentComponent(), &tabs);
    EXPECT_EQ(tabs.getTabBackgroundColour(5), juce::Colour(0xffc5c5c5));

    counter.calls = 0;
    // Index 5 is Midi Control, pushed to the end by the insertions before it.
    tabs.setCurrentTabIndex(5);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(midi.isVisible());
    EXPECT_FALSE(outputs.isShowing());

    window.show();
    guitest::writeSnapshot(host, "OptionsWindow");
    tabs.removeListener(&counter);
}
