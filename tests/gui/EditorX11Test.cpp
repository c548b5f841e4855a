// The editor as a musician uses it, in a real X11 window on the private
// Xvfb server, with clicks and keys from xdotool: the library's click-to-focus
// path, windows that close and hand the focus back, and in-place edits that
// float on the desktop, none of which a headless test goes through. What is
// checked is what the user keeps: the names, the bank, the files.
#include "drummachine/DrumMachineIds.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/toolkit/PopupMenuEx.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ProductEditorFixture.h"
#include "tests/gui/X11TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace x11test;

namespace
{
struct TextLog : GFXDisplayListener
{
    void displayTextChanged(GFXDisplay* display) override { texts.push_back(display->getText()); }
    std::vector<juce::String> texts;
};

juce::Component* findByName(juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findByName(*child, name))
            return found;
    }
    return nullptr;
}

// A button of a window on the desktop (the library's file dialog, an alert)
// by its text.
juce::Button* findButton(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text && button->isShowing())
            return button;
        if (auto* found = findButton(*child, text))
            return found;
    }
    return nullptr;
}

template <typename Window>
Window* findOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<Window*>(desktop.getComponent(i)); w != nullptr && w->isShowing())
            return w;
    return nullptr;
}
} // namespace

// In a real window the display floats on the desktop while it is edited and
// goes back into its parent after.
TEST(DisplayWindow, AnEditFloatsOnTheDesktopAndComesBack)
{
    ASSERT_TRUE(haveServer) << noServer;
    std::map<juce::String, juce::MemoryBlock> images;
    images["Font.png"] = guitest::makeStripPng(7, 9, 192);
    guitest::ScopedSkinResources resources(std::move(images));
    ParameterManager manager;
    NameIdMap events;

    juce::Component window;
    window.setBounds(100, 100, 200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    GFXDisplay display("Name");
    display.loadFromXml(*juce::XmlDocument::parse("<Display name='Name'><gfx resource='Font.png' firstASCII=' ' "
                                                  "fontHeight='9'/><pos left='10' top='20'/>"
                                                  "<size width='35' height='9'/></Display>"),
                        manager, events, nullptr);
    window.addAndMakeVisible(display);
    TextLog listener;
    display.addListener(&listener);
    display.setText("Kit");
    testsupport::pumpMessagesFor(200);

    clickOn(display);
    EXPECT_TRUE(display.isBeingEdited());
    EXPECT_TRUE(display.isOnDesktop());
    EXPECT_TRUE(display.hasKeyboardFocus(false));
    EXPECT_EQ(display.getScreenPosition(), juce::Point<int>(110, 120));
    typeKeys("s");
    pressKey("Return");
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_EQ(display.getParentComponent(), &window);
    EXPECT_EQ(display.getBounds(), juce::Rectangle<int>(10, 20, 35, 9));
    EXPECT_EQ(listener.texts, std::vector<juce::String> { "Kits" });

    // The focus has left, so keys go nowhere; a second click edits again, and
    // hiding the window ends it.
    typeKeys("q");
    EXPECT_EQ(display.getText(), "Kits");
    clickOn(display);
    EXPECT_TRUE(display.isOnDesktop());
    typeKeys("x");
    window.setVisible(false);
    testsupport::pumpMessagesFor(100);
    EXPECT_FALSE(display.isBeingEdited());
    EXPECT_FALSE(display.isOnDesktop());
    EXPECT_EQ(display.getParentComponent(), &window);
    EXPECT_EQ(listener.texts, (std::vector<juce::String> { "Kits", "Kitsx" }));
    window.removeChildComponent(&display);
}

namespace
{
// The product's editor embedded as the adapter does it, into an X11 window
// of a host, in the pattern write mode so that both names are editable.
class EditorOnScreen : public guitest::ProductEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(haveServer) << noServer;
        guitest::ProductEditorTest::SetUp();
        ASSERT_NE(editor, nullptr);
        tv->recentlyUsedDirectory = files.folder;
        tv->setInternalSequencerOn(true);
        tv->handleEvent(drumids::evTogglePatternWriteMode);
        testsupport::pumpMessages();

        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        hostWindow = XCreateSimpleWindow(x, DefaultRootWindow(x), 20, 20, (unsigned) editor->getWidth(),
                                         (unsigned) editor->getHeight(), 0, 0, 0);
        XMapWindow(x, hostWindow);
        XSync(x, False);
        editor->setVisible(true);
        editor->addToDesktop(0, reinterpret_cast<void*>(hostWindow));
        editor->setShownByHost(true);
        testsupport::pumpMessagesFor(400);
        ASSERT_TRUE(editor->isShowing());
        presetName = editor->getPresetNameDisplay();
        patternName = editor->patternNameDisplay;
        ASSERT_NE(presetName, nullptr);
        ASSERT_NE(patternName, nullptr);
        ASSERT_TRUE(patternName->isEditable());
        bare = findBackground();
        // The pointer rests on the panel first, as a hand's does, so that the
        // first click meets a window that has seen the pointer arrive.
        moveTo(background(), 300);
    }

    void TearDown() override
    {
        if (!haveServer)
            return;
        xdo("mouseup 1");
        testsupport::pumpMessagesFor(50);
        if (editor != nullptr)
        {
            editor->setShownByHost(false);
            editor->removeFromDesktop();
        }
        guitest::ProductEditorTest::TearDown();
        if (x != nullptr)
        {
            XDestroyWindow(x, hostWindow);
            XCloseDisplay(x);
        }
    }

    juce::Component& control(const juce::String& name)
    {
        auto* c = findByName(*editor, name);
        EXPECT_NE(c, nullptr) << name;
        return c != nullptr ? *c : *editor;
    }

    // A point of the panel that no control covers (while no window covers it).
    juce::Point<int> background() const { return editor->localPointToGlobal(bare); }

    juce::Point<int> findBackground()
    {
        for (int y = 5; y < editor->getHeight(); y += 7)
            for (int x0 = 5; x0 < editor->getWidth(); x0 += 7)
                if (editor->getComponentAt(juce::Point<int>(x0, y)) == editor)
                    return { x0, y };
        ADD_FAILURE() << "no bare background";
        return {};
    }

    // What the user keeps: every preset's name, the groups, the pattern's name.
    struct Kept
    {
        std::vector<juce::String> presets;
        juce::String pattern;
        int current = 0;
        bool operator==(const Kept& o) const
        {
            return presets == o.presets && pattern == o.pattern && current == o.current;
        }
    };

    Kept kept()
    {
        Kept k;
        for (int i = 0; i < BasePluginOldStyle::numPresets; ++i)
            k.presets.push_back(tv->getPresetName(i));
        for (int g = 0; g < tv->getPresetBank().getNumGroups(); ++g)
            k.presets.push_back("group " + tv->getPresetBank().getGroupName(g));
        k.pattern = tv->getSequencer()->getEditedPatternName();
        k.current = tv->getCurrentPresetIndex();
        return k;
    }

    PopupMenuEx::PopupMenuComponent* openPatternMenu(bool load)
    {
        clickAt(control(load ? "PattPrevButton" : "PattNextButton").getScreenBounds().getCentre(), "ctrl");
        auto* menu = (load ? editor->loadPatternMenu : editor->savePatternMenu).getComponent();
        if (menu == nullptr || !menu->isOpen())
        {
            ADD_FAILURE() << "no menu opened";
            return nullptr;
        }
        return menu;
    }

    void chooseMenuItem(PopupMenuEx::PopupMenuComponent& menu, int row)
    {
        auto* window = menu.getWindow(0);
        ASSERT_NE(window, nullptr);
        const auto area = window->getScreenBounds();
        const int rowHeight = area.getHeight() / juce::jmax(1, window->getMenu().getNumItems());
        clickAt({ area.getCentreX(), area.getY() + rowHeight * row + rowHeight / 2 }, {}, 600);
    }

    juce::Point<int> bare;
    ::Display* x = nullptr;
    ::Window hostWindow = 0;
    GFXDisplay* presetName = nullptr;
    GFXDisplay* patternName = nullptr;
};
} // namespace

// Whatever the first action, keys typed after it (a host's space bar
// included) and a click elsewhere change no name and nothing in the bank.
TEST_F(EditorOnScreen, StrayKeysAfterAnyFirstActionRenameNothing)
{
    struct FirstAction
    {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<FirstAction> actions = {
        { "click a skin button", [this] { clickOn(control("BassDrumMuteButton")); } },
        { "drag a knob",
          [this] {
              const auto from = control("BassDrumLevelKnob").getScreenBounds().getCentre();
              moveTo(from);
              xdo("mousedown 1");
              glideTo(from, from + juce::Point<int>(0, -30));
              xdo("mouseup 1");
              testsupport::pumpMessagesFor(200);
          } },
        { "click the background", [this] { clickAt(background()); } },
        { "close Options",
          [this] {
              clickOn(control("OptionsButton"));
              ASSERT_TRUE(editor->getOptionsWindow().isOpen());
              clickOn(editor->getOptionsWindow().getCloseButton());
              ASSERT_FALSE(editor->getOptionsWindow().isOpen());
          } },
        { "close the browser",
          [this] {
              clickOn(control("BrowsePresetButton"));
              ASSERT_TRUE(editor->getPresetBrowserWindow().isOpen());
              clickOn(editor->getPresetBrowserWindow().getCloseButton());
              ASSERT_FALSE(editor->getPresetBrowserWindow().isOpen());
          } },
        { "dismiss a menu",
          [this] {
              auto* menu = openPatternMenu(true);
              ASSERT_NE(menu, nullptr);
              clickAt(background());
              ASSERT_FALSE(menu->isOpen());
          } },
        { "cancel a file dialog",
          [this] {
              auto* menu = openPatternMenu(true);
              ASSERT_NE(menu, nullptr);
              chooseMenuItem(*menu, 0);
              auto* dialog = findOnDesktop<juce::FileChooserDialogBox>();
              ASSERT_NE(dialog, nullptr);
              auto* cancel = findButton(*dialog, "Cancel");
              ASSERT_NE(cancel, nullptr);
              clickOn(*cancel, 500);
              ASSERT_EQ(findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
          } },
        { "the host focuses the window",
          [this] {
              XSetInputFocus(x, hostWindow, RevertToParent, CurrentTime);
              XSync(x, False);
              testsupport::pumpMessagesFor(300);
          } },
    };
    for (const auto& a : actions)
    {
        SCOPED_TRACE(a.what);
        const auto before = kept();
        a.act();
        typeKeys("ab xy ");
        clickAt(background());
        EXPECT_FALSE(presetName->isBeingEdited());
        EXPECT_FALSE(patternName->isBeingEdited());
        testsupport::pumpMessagesFor(100);
        const auto after = kept();
        EXPECT_EQ(after.presets, before.presets);
        EXPECT_EQ(after.pattern, before.pattern);
        EXPECT_EQ(after.current, before.current);
        EXPECT_EQ(presetName->getText(), tv->getPresetName(tv->getCurrentPresetIndex()));
    }
}

// The one way to rename: a click on the name. Return ends it, and the keys
// typed after go to neither name (the focus does not jump to the other one).
TEST_F(EditorOnScreen, AClickOnANameEditsItAndTheFocusGoesNowhereAfter)
{
    for (auto* display : { presetName, patternName })
    {
        SCOPED_TRACE(display->getName().toRawUTF8());
        const auto before = kept();
        const auto name = display->getText();
        clickOn(*display);
        ASSERT_TRUE(display->isBeingEdited());
        EXPECT_TRUE(display->isOnDesktop());
        typeKeys("Q");
        pressKey("Return");
        testsupport::pumpMessagesFor(200);
        EXPECT_FALSE(display->isBeingEdited());
        EXPECT_EQ(display->getText(), name + "Q");
        typeKeys("zz ");
        pressKey("Return");
        pressKey("Escape");
        clickAt(background());
        const auto after = kept();
        if (display == presetName)
        {
            EXPECT_EQ(tv->getPresetName(tv->getCurrentPresetIndex()), name + "Q");
            EXPECT_EQ(after.pattern, before.pattern);
        }
        else
        {
            EXPECT_EQ(after.pattern, name + "Q");
            EXPECT_EQ(after.presets, before.presets);
        }
        EXPECT_FALSE(presetName->isBeingEdited());
        EXPECT_FALSE(patternName->isBeingEdited());
    }

    // Escape gives the name back; a click elsewhere commits.
    const auto name = tv->getPresetName(tv->getCurrentPresetIndex());
    clickOn(*presetName);
    typeKeys("zz");
    pressKey("Escape");
    EXPECT_EQ(tv->getPresetName(tv->getCurrentPresetIndex()), name);
    clickOn(*presetName);
    pressKey("BackSpace");
    clickAt(background());
    EXPECT_EQ(tv->getPresetName(tv->getCurrentPresetIndex()), name.dropLastCharacters(1));
}

// An edit left open when a window, a menu or a dialog opens ends first:
// nothing floats above them, undimmed, to be clicked and typed into.
TEST_F(EditorOnScreen, AnOpenEditEndsWhenAWindowOrAMenuOpens)
{
    struct Opener
    {
        const char* what;
        std::function<void()> open;
        std::function<void()> close;
    };
    const std::vector<Opener> openers = {
        { "the browser", [this] { editor->controllerEventTriggered(nullptr, builtinevents::browsePresets); },
          [this] { editor->getPresetBrowserWindow().hide(); } },
        { "Options", [this] { editor->controllerEventTriggered(nullptr, builtinevents::options); },
          [this] { editor->getOptionsWindow().hide(); } },
        { "a menu", [this] { editor->controllerEventTriggered(nullptr, drumids::evLoadPatterns); },
          [] { pressKey("Escape", 300); } },
    };
    for (const auto& o : openers)
    {
        SCOPED_TRACE(o.what);
        const auto pattern = tv->getSequencer()->getEditedPatternName();
        clickOn(*patternName);
        ASSERT_TRUE(patternName->isOnDesktop());
        typeKeys("W");
        o.open();
        testsupport::pumpMessagesFor(300);
        EXPECT_FALSE(patternName->isBeingEdited());
        EXPECT_FALSE(patternName->isOnDesktop()) << "the pattern name box floats above the window";
        EXPECT_EQ(patternName->getParentComponent(), editor);
        EXPECT_EQ(tv->getSequencer()->getEditedPatternName(), pattern + "W") << "ended as a focus loss";
        if (juce::String(o.what) == "the browser")
            writeScreenSnapshot("EditorScreenBrowserAfterAnOpenEdit", editor->getScreenBounds());
        // Keys and clicks meant for the window reach no name behind it.
        typeKeys("kk");
        clickAt(patternName->getScreenBounds().getCentre());
        EXPECT_FALSE(patternName->isBeingEdited());
        o.close();
        testsupport::pumpMessagesFor(200);
        EXPECT_EQ(tv->getSequencer()->getEditedPatternName(), pattern + "W");
    }
}

// A save given an existing file's name without its extension asks before
// replacing it: the library's dialog checked only the name as typed.
TEST_F(EditorOnScreen, ASaveOverAnExistingFileAsksFirst)
{
    const auto file = files.file("mypat" + tv->getSequencer()->getPatternFileExtension());
    file.replaceWithText("old");
    for (const auto& answer : { juce::String("Cancel"), juce::String("Replace") })
    {
        SCOPED_TRACE(answer.toRawUTF8());
        auto* menu = openPatternMenu(false);
        ASSERT_NE(menu, nullptr);
        chooseMenuItem(*menu, 0);
        auto* dialog = findOnDesktop<juce::FileChooserDialogBox>();
        ASSERT_NE(dialog, nullptr);
        auto* nameBox = dynamic_cast<juce::TextEditor*>(findByName(*dialog, "filename"));
        if (nameBox == nullptr)
        {
            // The library's browser names its box nowhere: the only editor
            // that is not the path box.
            std::function<void(juce::Component&)> search = [&](juce::Component& c) {
                for (auto* child : c.getChildren())
                {
                    if (auto* t = dynamic_cast<juce::TextEditor*>(child);
                        t != nullptr && t->isShowing()
                        && dynamic_cast<juce::ComboBox*>(c.getParentComponent()) == nullptr
                        && dynamic_cast<juce::ComboBox*>(&c) == nullptr)
                        nameBox = t;
                    search(*child);
                }
            };
            search(*dialog);
        }
        ASSERT_NE(nameBox, nullptr);
        clickOn(*nameBox);
        xdo("key ctrl+a");
        typeKeys("mypat");
        auto* save = findButton(*dialog, "Save");
        ASSERT_NE(save, nullptr);
        clickOn(*save, 600);
        EXPECT_EQ(findOnDesktop<juce::FileChooserDialogBox>(), nullptr);
        EXPECT_EQ(file.loadFileAsString(), "old") << "nothing written before the answer";
        auto* alert = findOnDesktop<juce::AlertWindow>();
        ASSERT_NE(alert, nullptr) << "no question asked";
        writeScreenSnapshot("EditorScreenReplaceQuestion", alert->getScreenBounds().expanded(4));
        auto* button = findButton(*alert, answer);
        ASSERT_NE(button, nullptr);
        clickOn(*button, 400);
        EXPECT_EQ(findOnDesktop<juce::AlertWindow>(), nullptr);
        EXPECT_EQ(file.loadFileAsString() != "old", answer == "Replace");
    }
    EXPECT_FALSE(files.file("mypat").exists());
}

// A button of a dialog takes no keyboard focus from its click: Return or the
// space bar typed afterwards does not click it again.
TEST_F(EditorOnScreen, ADialogButtonIsNotClickedAgainByReturnOrSpace)
{
    clickOn(control("BrowsePresetButton"));
    auto& browser = editor->getPresetBrowserWindow();
    ASSERT_TRUE(browser.isOpen()) << control("BrowsePresetButton").getScreenBounds().toString() << " "
                                  << editor->getScreenBounds().toString();
    const int before = tv->getCurrentPresetIndex();
    clickOn(browser.getNextButton(), 300);
    ASSERT_EQ(tv->getCurrentPresetIndex(), before + 1);
    EXPECT_FALSE(browser.getNextButton().hasKeyboardFocus(false));
    pressKey("Return");
    pressKey("space");
    EXPECT_EQ(tv->getCurrentPresetIndex(), before + 1);

    // The same for the close button of Options, opened again.
    clickOn(browser.getCloseButton());
    clickOn(control("OptionsButton"));
    ASSERT_TRUE(editor->getOptionsWindow().isOpen());
    clickOn(editor->getOptionsWindow().getCloseButton());
    ASSERT_FALSE(editor->getOptionsWindow().isOpen());
    pressKey("Return");
    pressKey("space");
    EXPECT_FALSE(editor->getOptionsWindow().isOpen());
    EXPECT_FALSE(editor->getPresetBrowserWindow().isOpen());
}

// Another preset arriving during an edit of the name (a host's program
// change): the edit goes on from the new name, the caret at its end, so the
// first Backspace takes its last letter; the preset left keeps its name.
TEST_F(EditorOnScreen, APresetChangeDuringAnEditMovesTheCaretToTheNewName)
{
    const int first = tv->getCurrentPresetIndex();
    const auto firstName = tv->getPresetName(first);
    const int other = first + 2;
    const auto otherName = tv->getPresetName(other);
    ASSERT_NE(firstName.length(), otherName.length());
    clickOn(*presetName);
    ASSERT_TRUE(presetName->isBeingEdited());
    tv->selectPreset(other);
    testsupport::pumpMessagesFor(200);
    EXPECT_EQ(presetName->getText(), otherName);
    EXPECT_EQ(presetName->getCaretPosition(), otherName.length());
    pressKey("BackSpace");
    pressKey("Return");
    EXPECT_EQ(tv->getPresetName(other), otherName.dropLastCharacters(1));
    EXPECT_EQ(tv->getPresetName(first), firstName);
}

// A click elsewhere that does something ends the edit first: the name typed
// goes to the preset or pattern it was typed for, before the click steps to
// another; a click on the other name ends one edit and starts the other.
TEST_F(EditorOnScreen, AClickThatStepsOnEndsTheEditForTheNameItWasTypedFor)
{
    const int first = tv->getCurrentPresetIndex();
    const auto firstName = tv->getPresetName(first);
    const auto secondName = tv->getPresetName(first + 1);
    clickOn(*presetName);
    typeKeys("X");
    clickOn(control("NextPresetButton"), 400);
    EXPECT_EQ(tv->getCurrentPresetIndex(), first + 1);
    EXPECT_EQ(tv->getPresetName(first), firstName + "X");
    EXPECT_EQ(tv->getPresetName(first + 1), secondName);
    EXPECT_EQ(presetName->getText(), secondName);

    const auto pattern = tv->getSequencer()->getEditedPatternName();
    clickOn(*presetName);
    typeKeys("Y");
    clickOn(*patternName);
    EXPECT_EQ(tv->getPresetName(first + 1), secondName + "Y");
    EXPECT_FALSE(presetName->isBeingEdited());
    EXPECT_TRUE(patternName->isBeingEdited());
    typeKeys("Z");
    clickAt(background());
    EXPECT_EQ(tv->getSequencer()->getEditedPatternName(), pattern + "Z");

    // A right click on a name opens no edit.
    moveTo(presetName->getScreenBounds().getCentre());
    xdo("click 3");
    testsupport::pumpMessagesFor(200);
    EXPECT_FALSE(presetName->isBeingEdited());
    typeKeys("q");
    EXPECT_EQ(tv->getPresetName(first + 1), secondName + "Y");
}
