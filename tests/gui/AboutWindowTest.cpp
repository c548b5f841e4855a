// The about box shows the designation's texts in its areas, opens once,
// closes on a click and works out its year text.
#include "gui/toolkit/AboutWindow.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Fixed texts, so the expectations can be written out. The path is a plain field, which lets a
// test change it after the window was built around this object.
struct Designation : SoftwareDesignation
{
    juce::String getSoftwareName() override { return "Talvoren"; }
    juce::String getInternalName() override { return "Talvoren Drum Machine"; }
    juce::String getVersionString() override { return "1.5.1"; }
    juce::String getHomepageUrl() override { return "https://talvoren.example.org"; }
    juce::String getFirstReleaseYear() override { return "2007"; }
    juce::String getPluginFilePath() override { return path; }
    juce::String getBuildDate() override { return "2012-02-09"; }
    juce::String getBuildNumber() override { return "3.17"; }
    juce::String getPluginFormat() override { return "VST"; }
    juce::String getArchitecture() override { return "64bit"; }

    juce::String path = "/usr/lib/vst/Talvoren.so";
};

// Gives the window a parent with the look-and-feel that it draws with, and the Desktop base that a
// pseudo-modal window is shown on.
class Host : public juce::Component, public PseudoModalComponent::Desktop
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setSize(800, 600);
        setVisible(true);
    }
    // Members are destroyed before the Component base, so the pointer has to be dropped here,
    // while the look-and-feel still exists.
    ~Host() override { setLookAndFeel(nullptr); }

    DefaultLookAndFeel lookAndFeel;
};
} // namespace

TEST(AboutWindow, AreasLinkAndColoursAtTheEditorsSize)
{
    // Declared first so that JUCE's message system outlives the components below, which are
    // destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI gui;
    Host host;
    Designation designation;
    AboutWindow about(designation);
    host.addChildComponent(about);
    about.setSize(640, 480);
    // The host took its look-and-feel before this child joined, so the change is sent down again
    // to style the window and lay it out without showing it.
    host.sendLookAndFeelChange();

    EXPECT_FALSE(about.isTitleBarVisible());
    // The areas keep an 8 pixel margin and gap in 640 x 480: the title ends at 8 + 245 = 253, the
    // version starts at 261 and ends at 632, and the footer ends at 449 + 23 = 472.
    EXPECT_EQ(about.getTitleArea(), juce::Rectangle<int>(8, 8, 245, 54));
    EXPECT_EQ(about.getVersionArea(), juce::Rectangle<int>(261, 8, 371, 54));
    EXPECT_EQ(about.getFooterArea(), juce::Rectangle<int>(8, 449, 624, 23));
    auto& link = about.getHomepageLink();
    EXPECT_EQ(link.getPosition(), juce::Point<int>(8, 35));
    EXPECT_EQ(link.getButtonText(), "https://talvoren.example.org");
    EXPECT_EQ(link.getURL().toString(false), "https://talvoren.example.org");
    EXPECT_EQ(link.getHeight(), 13);
    EXPECT_GT(link.getWidth(), 0);
    EXPECT_EQ(link.findColour(juce::HyperlinkButton::textColourId), juce::Colour(0xffffff00));
    EXPECT_EQ(about.findColour(WindowComponent::backgroundColourId), juce::Colours::black);
    EXPECT_EQ(about.findColour(WindowComponent::borderColourId), juce::Colours::white);

    designation.path = "/home/someone/a/rather/long/folder/of/plug-ins/that/goes/on/and/on/and/on/and/on/further/"
                       "still/and/then/some/more/folders/Talvoren.so";
    about.show();
    guitest::writeSnapshot(host, "about-window");
}

TEST(AboutWindow, OpensOnceAndAClickClosesIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Host host;
    Designation designation;
    AboutWindow about(designation);
    host.addChildComponent(about);
    about.setSize(640, 480);
    about.show();
    // The second call meets an open window. One click must still be enough to close it below, so
    // the calls may not add up.
    about.show();
    EXPECT_TRUE(about.isOpen());
    EXPECT_TRUE(about.isBackgroundDimmed());

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // Built by hand and passed straight to mouseDown, so the test needs no native window and does
    // not cover how JUCE finds the component under the mouse.
    const juce::MouseEvent e(mouse, { 300.0f, 300.0f }, {}, 1.0f, 0, 0, 0, 0, &about, &about,
                             juce::Time::getCurrentTime(), { 300.0f, 300.0f }, juce::Time::getCurrentTime(), 1, false);
    about.mouseDown(e);
    EXPECT_FALSE(about.isOpen());
    about.show();
    EXPECT_TRUE(about.isOpen());
}

TEST(AboutWindow, YearText)
{
    struct Case
    {
        const char *first, *current, *expected;
    };
    // A later year adds its last two digits, so 2007 and 2026 give 2007-26. When both years are
    // equal the year stands alone.
    for (const auto& c :
         { Case { "2007", "2026", "2007-26" }, Case { "2007", "2007", "2007" }, Case { "2007", "2010", "2007-10" } })
        EXPECT_EQ(AboutWindow::makeYearText(c.first, c.current), c.expected) << c.current;
}
