// The editor tells once that an unreadable settings file was set aside.
#include "tests/gui/ProductEditorFixture.h"

using guitest::ProductEditorTest;

TEST_F(ProductEditorTest, TheStatusBarTellsOnceThatAnUnreadableSettingsFileWasKeptAside)
{
    const auto file = settings.file("Talvoren.ini");
    ASSERT_TRUE(file.replaceWithText("<UserSettings application=\"Talvoren\"><broken"));
    restart();
    editor->timerCallback();
    EXPECT_EQ(statusText(), ""); // nothing changed: nothing to tell

    tv->setDefaultOutputsMono(1);
    editor->timerCallback();
    EXPECT_TRUE(statusText().contains("Talvoren.ini.unreadable")) << statusText();
    EXPECT_TRUE(settings.file("Talvoren.ini.unreadable").existsAsFile());

    editor->getStatusBar().clearMessage(-1);
    tv->setDefaultNoteOffModeOn(true);
    editor->timerCallback();
    EXPECT_EQ(statusText(), "");
}
