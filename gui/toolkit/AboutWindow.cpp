/*
 * Lays out and paints the product's designation texts around one child, the homepage link. The
 * constructor makes the link and then pulls colours and font from the look-and-feel; resized()
 * works out three areas, and paint() places each text relative to them. Texts are read from the
 * designation at every paint, so no copies have to be kept in step.
 */
#include "gui/toolkit/AboutWindow.h"

#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ToolkitFonts.h"

AboutWindow::AboutWindow(SoftwareDesignation& designation) : designation(designation)
{
    const auto url = designation.getHomepageUrl();
    homepageLink = std::make_unique<juce::HyperlinkButton>(url, juce::URL(url));
    // HyperlinkButton makes its URL the tooltip, which would only repeat the visible text.
    homepageLink->setTooltip({});
    addAndMakeVisible(*homepageLink);
    setTitleBarVisible(false);
    // Has to come after the link is made, because it returns early without one and the link would
    // keep no size.
    lookAndFeelChanged();
}

AboutWindow::~AboutWindow()
{
    // The pointer becomes null before the link is deleted, so a layout or look-and-feel callback
    // during the removal finds null and skips it.
    homepageLink.reset();
}

juce::String AboutWindow::makeYearText(const juce::String& firstYear, const juce::String& currentYear)
{
    // Comparing as text orders four-digit years correctly. "2007" and "2026" give "2007-26", as
    // substring(2) drops the century; two equal years give that year alone.
    if (currentYear.compare(firstYear) > 0)
        return firstYear + "-" + currentYear.substring(2);
    return currentYear;
}

void AboutWindow::mouseDown(const juce::MouseEvent&)
{
    // The link takes its own clicks; any other click lands here.
    hide();
}

void AboutWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    auto* lf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel());
    // Under another kind of look-and-feel the colours, the font and the link's size stay as they
    // were.
    if (lf == nullptr || homepageLink == nullptr)
        return;
    setColour(backgroundColourId, lf->findColour(DefaultLookAndFeel::paletteBackgroundColourId));
    setColour(borderColourId, lf->findColour(DefaultLookAndFeel::paletteOutlineColourId));
    homepageLink->setColour(juce::HyperlinkButton::textColourId,
                            lf->findColour(DefaultLookAndFeel::paletteHighlightColourId));
    auto font = lf->getDefaultFont();
    font.setUnderline(true);
    homepageLink->setFont(font, false, juce::Justification::left);
    // The height is set first because changeWidthToFitText alters only the width, measuring the
    // text in the font set above.
    homepageLink->setSize(0, (int) font.getHeight());
    homepageLink->changeWidthToFitText();
    repaint();
}

void AboutWindow::resized()
{
    WindowComponent::resized();
    const auto c = getContentArea();
    const int cw = c.getWidth();
    // The title takes about two fifths and the version the rest, 8 pixels apart. For a content
    // width of 400 the title is 156 wide and the version area 236, and 156 + 8 + 236 fills the
    // 400.
    const int a = (int) (0.4 * cw) - 4;
    titleArea = { c.getX(), c.getY(), a, 54 };
    versionArea = { titleArea.getRight() + 8, c.getY(), cw - a - 8, 54 };
    footerArea = { c.getX(), c.getBottom() - 23, cw, 23 };
    // The internal name's box starts 12 below the area's top and is 15 high, so the link begins
    // just where it ends.
    if (homepageLink != nullptr)
        homepageLink->setTopLeftPosition(titleArea.getX(), titleArea.getY() + 27);
}

void AboutWindow::paint(juce::Graphics& g)
{
    WindowComponent::paint(g);
    g.setColour(findColour(DefaultLookAndFeel::paletteTextColourId, false));

    const auto text = [&g](const juce::String& s, juce::Font font, juce::Rectangle<int> box,
                           juce::Justification justification) {
        g.setFont(font);
        g.drawText(s, box, justification, false);
    };
    const auto top = juce::Justification::top;
    const auto left = juce::Justification::left | top, right = juce::Justification::right | top;

    text(designation.getSoftwareName().toUpperCase(), toolkitfonts::bold(17.0f),
         { titleArea.getX(), titleArea.getY() - 3, titleArea.getWidth(), 17 }, left);
    text(designation.getInternalName(), toolkitfonts::bold(15.0f),
         { titleArea.getX(), titleArea.getY() + 12, titleArea.getWidth(), 15 }, left);

    const auto formatText = designation.getPluginFormat() + " " + designation.getArchitecture();
    const auto formatFont = toolkitfonts::plain(14.0f);
    // The format text and the version share one right-aligned line. The version's box is narrowed
    // by this width plus 8, so it ends to the left of the format text: a width of 60 takes 68 off
    // the box.
    const int f = juce::roundToInt(formatFont.getStringWidthFloat(formatText));
    text(formatText, formatFont, { versionArea.getX(), versionArea.getY() - 3, versionArea.getWidth(), 14 }, right);
    text("Version " + designation.getVersionString(), toolkitfonts::bold(15.0f),
         { versionArea.getX(), versionArea.getY() - 3, versionArea.getWidth() - f - 8, 15 }, right);
    text(designation.getBuildNumber() + "; " + designation.getBuildDate(), toolkitfonts::plain(12.0f),
         { versionArea.getX(), versionArea.getY() + 19, versionArea.getWidth(), 12 }, right);
    // A path may wrap onto a second line, and the scale of 1.0 keeps its letters from being
    // squeezed.
    g.setFont(toolkitfonts::plain(12.0f));
    g.drawFittedText(designation.getPluginFilePath(),
                     { versionArea.getX(), versionArea.getY() + 30, versionArea.getWidth(), 30 }, right, 2, 1.0f);

    const auto years = makeYearText(designation.getFirstReleaseYear(), juce::Time::getCurrentTime().formatted("%Y"));
    text("Copyright (c) " + years + " the " + designation.getSoftwareName() + " developers. All rights reserved.",
         toolkitfonts::plain(12.0f), footerArea.withHeight(12), left);
    text("VST is a trademark of Steinberg Media Technologies GmbH.", toolkitfonts::plain(12.0f),
         footerArea.withTrimmedTop(11), left);
}

void AboutWindow::buttonClicked(juce::Button* button)
{
    if (button == &getCloseButton())
        hide();
}
