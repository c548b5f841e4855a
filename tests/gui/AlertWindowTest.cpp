// The question box reports each answer once to its caller, after closing, and
// sizes itself to the longer of its message and its buttons.
#include "gui/skin/AlertWindow.h"
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class Host : public juce::Component, public PseudoModalComponent::Desktop
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setSize(600, 400);
        setVisible(true);
    }
    // The look-and-feel is a member and goes before the Component base does, so the base must let
    // go of it first.
    ~Host() override { setLookAndFeel(nullptr); }

    DefaultLookAndFeel lookAndFeel;
};

// Keeps the results in the order they arrive and notes whether the window was open during the
// latest call. The flag starts as true, so a call that did not come cannot pass for one made after
// closing.
struct Answers : Qz5::AlertWindow::Caller
{
    void alertWindowFinished(Qz5::AlertWindow* window, int result) override
    {
        results.push_back(result);
        stillOpen = window->isOpen();
    }
    std::vector<int> results;
    bool stillOpen = true;
};
} // namespace

TEST(AlertWindow, EachButtonClosesAndReportsItsResultOnceTheCloseButtonReportsNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        int button; // -1: the title bar's close button
        std::vector<int> expected;
    };
    // The first button answers 1 and the second 0. The title bar's close button leaves the list
    // empty, so a caller cannot count on hearing something for each box it opens.
    for (const auto& c : { Case { 0, { 1 } }, Case { 1, { 0 } }, Case { -1, {} } })
    {
        Host host;
        Answers answers;
        // The test owns the box. It is declared after the host and the caller, so it is destroyed
        // before either of them.
        std::unique_ptr<Qz5::AlertWindow> window(Qz5::AlertWindow::createYesNoBox("Talvoren", "Sure?", &answers));
        host.addChildComponent(*window);
        window->show();
        ASSERT_TRUE(window->isOpen());
        // The two getters return different types, and the cast gives both branches the common base
        // that the conditional needs.
        juce::Button& button = c.button < 0 ? (juce::Button&) window->getCloseButton() : window->getButton(c.button);
        // Called directly because JUCE's triggerClick only posts a message. This way the answer is
        // already there on the next line.
        window->buttonClicked(&button);
        EXPECT_EQ(answers.results, c.expected) << c.button;
        EXPECT_FALSE(window->isOpen());
        // With the close button no answer came, so the flag still has its starting value and says
        // nothing.
        if (!c.expected.empty())
        {
            EXPECT_FALSE(answers.stillOpen) << "the answer must come after the window closed";
        }

        // Shown again it behaves the same.
        window->show();
        EXPECT_TRUE(window->isOpen());
        window->setLookAndFeel(nullptr);
    }
}

TEST(AlertWindow, WithoutACallerTheButtonsOnlyClose)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Host host;
    std::unique_ptr<Qz5::AlertWindow> window(Qz5::AlertWindow::createYesNoBox("T", "M", nullptr));
    host.addChildComponent(*window);
    window->show();
    // The same button reports 1 when there is a caller. With a null caller the click must get past
    // the report and still close the box.
    window->buttonClicked(&window->getButton(0));
    EXPECT_FALSE(window->isOpen());
}

TEST(AlertWindow, AQuestionAskedAfterTheEditorWasBuiltTakesTheEditorsLookAndFeel)
{
    // As the MIDI-learn page asks: made, added and shown long after the
    // editor's look-and-feel went through its tree.
    juce::ScopedJuceInitialiser_GUI gui;
    Host host;
    std::unique_ptr<Qz5::AlertWindow> box(Qz5::AlertWindow::createYesNoBox("Talvoren", "Clear?", nullptr));
    // No look-and-feel change is sent by hand here, unlike in the layout test. Adding and showing
    // the box must be enough to give it the right fonts and images.
    host.addChildComponent(*box);
    box->show();
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(box->getMessageLabel().getFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(box->getMessageLabel().getFont().getHeight(), 13.0f);
    for (int i = 0; i < box->getNumButtons(); ++i)
    {
        auto& button = box->getButton(i);
        EXPECT_EQ(button.getFont().getTypefaceStyle(), "Bold") << i;
        // The built-in slices, not the grey fallback's 10-pixel ends.
        EXPECT_GT(button.getImageHeight(), 0) << i;
        EXPECT_EQ(button.getHeight(), button.getImageHeight()) << i;
        EXPECT_NE(button.getLeftWidth(), 10) << i;
    }
    // Centred in the host at its final size.
    EXPECT_EQ(box->getBounds().getCentre(), host.getLocalBounds().getCentre());
}

TEST(AlertWindow, LayoutPutsYesNoBottomRightBelowTheMessageAndWidensForLongMessages)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Host host;
    std::unique_ptr<Qz5::AlertWindow> shortBox(Qz5::AlertWindow::createYesNoBox("T", "Hi", nullptr));
    host.addChildComponent(*shortBox);
    // Lays the box out without opening it. Two letters need less room than the minimum, so the
    // minimum width decides.
    shortBox->sendLookAndFeelChange();
    EXPECT_EQ(shortBox->getWidth(), WindowComponent::minimumWidth);

    // Three repeats make the line wider than both the minimum width and the button row, so the
    // text alone sets the width.
    const juce::String longText = juce::String::repeatedString("Do you really want to clear all assignations? ", 3);
    std::unique_ptr<Qz5::AlertWindow> box(Qz5::AlertWindow::createYesNoBox("Talvoren", longText, nullptr));
    host.addChildComponent(*box);
    box->sendLookAndFeelChange();
    const auto content = box->getContentArea();
    // The cast drops the fraction of a pixel, so the expected width is the text's width rounded
    // down.
    const int textWidth = (int) box->getMessageLabel().getFont().getStringWidthFloat(longText);
    EXPECT_EQ(content.getWidth(), textWidth);

    auto& row = box->getButtonRow();
    EXPECT_EQ(row.getRight(), content.getRight());
    EXPECT_EQ(row.getBottom(), content.getBottom());
    // The row hangs in the bottom right corner of the content area, with 10 pixels between it and
    // the message.
    EXPECT_EQ(box->getMessageLabel().getBottom() + 10, row.getY());
    ASSERT_EQ(box->getNumButtons(), 2);
    EXPECT_LT(box->getButton(0).getX(), box->getButton(1).getX());

    std::unique_ptr<Qz5::AlertWindow> question(
        Qz5::AlertWindow::createYesNoBox("Talvoren", "Do you really want to clear all assignations?", nullptr));
    host.addChildComponent(*question);
    // The two boxes above were added but not shown, so this is the one opened for the snapshot.
    question->show();
    guitest::writeSnapshot(host, "alert-window");
}
