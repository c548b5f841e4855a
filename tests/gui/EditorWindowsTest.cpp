// The editor opens its Options and About windows on covering layers and
// leaves none of them open, or pointing at it, when it is hidden or goes.
#include "framework/BuiltInEvents.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/EditorTestSupport.h"

#include <gtest/gtest.h>

using guitest::EditorTest;

TEST_F(EditorTest, OptionsOpensOnItsMidiControlTabOverTheDimmedEditor)
{
    build();
    editor->setVisible(true);
    auto& options = editor->getOptionsWindow();
    editor->controllerEventTriggered(nullptr, builtinevents::options);
    ASSERT_TRUE(options.isOpen());
    EXPECT_EQ(options.getCoveringWindow().getParentComponent(), editor);
    EXPECT_EQ(options.getCoveringWindow().getBounds(), editor->getLocalBounds());
    EXPECT_EQ(options.getBounds().getCentre(), editor->getLocalBounds().getCentre());
    EXPECT_EQ(options.getTitle(), "Options");
    auto& tabs = options.getTabs();
    EXPECT_EQ(tabs.getCurrentTabName(), "Midi Control");
    EXPECT_TRUE(editor->getMidiControlPage().isVisible());
    EXPECT_EQ(editor->getMidiControlPage().getParentComponent(), &tabs);
    EXPECT_EQ(tabs.getTabBarDepth(), 23);
    EXPECT_EQ(editor->getComponentAt(2, 2), &options.getCoveringWindow());
    guitest::writeSnapshot(*editor, "EditorOptionsWindow");

    options.getCloseButton().triggerClick();
    testsupport::pumpMessages();
    EXPECT_FALSE(options.isOpen());

    editor->controllerEventTriggered(nullptr, builtinevents::about);
    EXPECT_TRUE(editor->getAboutWindow().isOpen());
    EXPECT_TRUE(editor->getAboutWindow().isBackgroundDimmed());
    // Hidden by its host, the editor closes what it had open.
    editor->setVisible(false);
    EXPECT_FALSE(editor->getAboutWindow().isOpen());
}

TEST_F(EditorTest, AnEditorThatGoesWithWindowsOpenLeavesNothingBehind)
{
    build();
    editor->controllerEventTriggered(nullptr, builtinevents::options);
    editor->controllerEventTriggered(nullptr, builtinevents::about);
    ASSERT_TRUE(editor->getOptionsWindow().isOpen());
    // Any assertion of the library on the way fails the test.
    plugin.reset();
    editor = nullptr;
    testsupport::pumpMessages();
}
