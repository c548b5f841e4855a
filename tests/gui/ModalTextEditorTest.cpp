// In-place text editing without a display: the editor opens inside its label
// (nothing can float), follows the keys, commits on Return and on a focus
// loss, and restores on Escape. The floating and the closing are tested in a
// real window by PresetBrowserX11Test.
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ModalTextEditor.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Log : ModalTextEditor::ModalListener
{
    explicit Log(std::vector<juce::String>& events, juce::String tag) : events(events), tag(std::move(tag)) {}
    void modalTextChanged(ModalTextEditor* e) override { events.push_back(tag + "changed " + e->getText()); }
    void modalTextCommitted(ModalTextEditor* e) override { events.push_back(tag + "committed " + e->getText()); }
    void modalEditCancelled(ModalTextEditor* e) override { events.push_back(tag + "cancelled " + e->getText()); }
    void modalEditorClosed(ModalTextEditor*) override { events.push_back(tag + "closed"); }

    std::vector<juce::String>& events;
    juce::String tag;
};

void type(juce::TextEditor& editor, const juce::String& text)
{
    // The library tells of each change in a message of its own.
    for (auto c : text)
    {
        editor.keyPressed(juce::KeyPress((int) c, {}, c));
        testsupport::pumpMessages();
    }
}

void press(juce::TextEditor& editor, int keyCode)
{
    editor.keyPressed(juce::KeyPress(keyCode));
    testsupport::pumpMessages();
}

class ModalTextEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setLookAndFeel(&lookAndFeel);
        host.setBounds(0, 0, 200, 100);
        label.setBounds(10, 20, 120, 18);
        host.addAndMakeVisible(label);
        label.setText("Kick");
    }

    void TearDown() override
    {
        host.removeAllChildren();
        host.setLookAndFeel(nullptr);
    }

    // Opens the editor as a double click does; without a display the focus
    // is handed to it by hand.
    ModalTextEditor& open()
    {
        label.showEditor();
        auto* editor = label.getEditor();
        editor->focusGained(juce::Component::focusChangedDirectly);
        return *editor;
    }

    DefaultLookAndFeel lookAndFeel;
    juce::Component host;
    LabelWithModalTextEditor label;
    std::vector<juce::String> events;
};
} // namespace

TEST_F(ModalTextEditing, TheEditorOpensOverTheLabelWithAllTextSelectedAndItsColours)
{
    EXPECT_EQ(label.getEditor(), nullptr) << "made on first use only";
    EXPECT_EQ(label.getFont().getHeight(), 13.0f);
    label.setName("Preset 7");
    label.showEditor();
    auto* editor = label.getEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getName(), "Preset 7");
    EXPECT_EQ(editor->getParentComponent(), &label);
    EXPECT_EQ(editor->getBounds(), label.getLocalBounds());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->getText(), "Kick");
    EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 4));
    EXPECT_FALSE(editor->isMultiLine());
    EXPECT_FALSE(editor->isPopupMenuEnabled());
    EXPECT_TRUE(editor->getWantsKeyboardFocus());
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), juce::Colour(0xffd3d3d3));
    EXPECT_EQ(editor->findColour(juce::TextEditor::outlineColourId), juce::Colour(0xff000000));
    EXPECT_EQ(editor->findColour(juce::TextEditor::focusedOutlineColourId), juce::Colour(0xbfff4500));

    // Resizing the label takes the editor along.
    label.setSize(150, 20);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 150, 20));

    // A double click opens the same editor.
    label.mouseDoubleClick(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f,
                                            0, 0, 0, 0, &label, &label, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                            juce::Time::getCurrentTime(), 2, false));
    EXPECT_EQ(label.getEditor(), editor);
}

TEST_F(ModalTextEditing, TypingFollowsInTheLabelAndReturnCommitsOnce)
{
    Log log(events, "");
    label.addListener(&log); // registered before the editor exists
    auto& editor = open();
    EXPECT_EQ(editor.getKeptText(), "Kick");

    type(editor, "Sn");
    EXPECT_EQ(editor.getText(), "Sn") << "the selected text was replaced";
    EXPECT_EQ(label.getText(), "Sn") << "the label follows every key";
    press(editor, juce::KeyPress::returnKey);
    EXPECT_EQ(label.getText(), "Sn");
    EXPECT_EQ(editor.getKeptText(), "Sn");
    EXPECT_EQ(events, (std::vector<juce::String> { "changed S", "changed Sn", "committed Sn" }));

    // A second Return commits nothing more.
    press(editor, juce::KeyPress::returnKey);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ModalTextEditing, EscapeRestoresTheTextAndCommitsNothing)
{
    Log log(events, "");
    label.addListener(&log);
    auto& editor = open();
    type(editor, "Tom");
    EXPECT_EQ(label.getText(), "Tom");
    press(editor, juce::KeyPress::escapeKey);
    EXPECT_EQ(editor.getText(), "Kick");
    EXPECT_EQ(label.getText(), "Kick");
    EXPECT_EQ(events, (std::vector<juce::String> { "changed T", "changed To", "changed Tom", "cancelled Kick" }));
}

TEST_F(ModalTextEditing, AFocusLossWithoutAChangeCommitsNothingAndWithOneCommits)
{
    Log log(events, "");
    label.addListener(&log);
    auto& editor = open();
    editor.focusLost(juce::Component::focusChangedByMouseClick);
    EXPECT_TRUE(events.empty());

    open();
    type(editor, "Clap");
    events.clear();
    editor.focusLost(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(events, std::vector<juce::String> { "committed Clap" });
    EXPECT_EQ(editor.getHighlightedRegion().getLength(), 0) << "nothing left selected";
}

TEST_F(ModalTextEditing, ListenersRegisteredOnTheLabelEarlyHearBeforeTheLabel)
{
    Log first(events, "a:");
    Log second(events, "b:");
    label.addListener(&first);
    label.addListener(&second);
    label.addListener(&first); // no duplicates
    auto& editor = open();
    label.addListener(&second); // now straight onto the editor, still no duplicate
    type(editor, "x");
    // Told from the last added to the first: b, then a, then the label
    // itself, which was the first.
    EXPECT_EQ(events, (std::vector<juce::String> { "b:changed x", "a:changed x" }));
    EXPECT_EQ(label.getText(), "x");
}

TEST_F(ModalTextEditing, ALabelPaintsItsTextInItsOwnColourAndFont)
{
    label.setText("Kick");
    label.setColour(juce::Label::textColourId, juce::Colours::red);
    juce::Image image(juce::Image::ARGB, 120, 18, true);
    {
        juce::Graphics g(image);
        label.paint(g);
    }
    int red = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 40; ++x)
            red += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getAlpha() > 200 ? 1 : 0;
    EXPECT_GT(red, 10);
    // The text sits at the left: nothing is drawn far right.
    for (int y = 0; y < 18; ++y)
        EXPECT_EQ(image.getPixelAt(110, y).getAlpha(), 0);

    // The font goes to an existing editor too.
    label.showEditor();
    const auto bigger = label.getFont().withHeight(16.0f);
    label.setFont(bigger);
    EXPECT_EQ(label.getEditor()->getFont().getHeight(), 16.0f);
}
