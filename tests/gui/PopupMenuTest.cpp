// The editor's own menus: levels placed beside their parents inside the
// editor, chosen items reported to the root menu's listeners, and the combo
// box built on them.
#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/PopupMenuEx.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class Host : public juce::Component, public PseudoModalComponent::Desktop
{
public:
    Host()
    {
        setLookAndFeel(&lookAndFeel);
        setSize(400, 300);
        setVisible(true);
    }
    ~Host() override { setLookAndFeel(nullptr); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff8899aa)); }

    DefaultLookAndFeel lookAndFeel;
};

struct Chosen : PopupMenuEx::Listener
{
    void menuItemSelected(PopupMenuEx* menu, int id, bool ticked) override { calls.push_back({ menu, id, ticked }); }
    struct Call
    {
        PopupMenuEx* menu;
        int id;
        bool ticked;
    };
    std::vector<Call> calls;
};

juce::MouseEvent mouseAt(juce::Component& c, int x, int y)
{
    const juce::Point<float> p(static_cast<float>(x), static_cast<float>(y));
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                            &c, now, p, now, 1, false);
}

// Banks > (Bank A > (11, 12 ticked), Bank B > (21)), 1, 2 (disabled), 3.
PopupMenuEx makeBanks()
{
    PopupMenuEx bankA, bankB, menu;
    bankA.addItem(11, "Pattern 11");
    bankA.addItem(12, "Pattern 12");
    bankA.setItemTicked(12, true, false);
    bankB.addItem(21, "Pattern 21");
    PopupMenuEx banks;
    banks.addSubMenu("Bank A", bankA);
    banks.addSubMenu("Bank B", bankB);
    menu.addSubMenu("Banks", banks);
    menu.addItem(1, "Load pattern");
    menu.addItem(2, "Save pattern");
    menu.addItem(3, "Clear");
    menu.setItemEnabled(2, false);
    return menu;
}

struct OpenMenu
{
    OpenMenu(juce::Point<int> at = { 20, 30 })
    {
        menu = makeBanks();
        host.addChildComponent(*menu.getComponent());
        menu.addListener(&chosen);
        menu.getComponent()->showAt(1, at, &host);
    }
    PopupMenuEx::PopupMenuComponent& popup() { return *menu.getComponent(); }
    PopupMenuEx::Window& window(int level) { return *popup().getWindow(level); }

    Host host;
    PopupMenuEx menu;
    Chosen chosen;
};
} // namespace

TEST(PopupMenu, LevelsOpenBesideTheirRowAndKeepTheirPlaceAtTheEdges)
{
    OpenMenu open;
    auto& popup = open.popup();
    ASSERT_TRUE(popup.isOpen());
    EXPECT_EQ(popup.getBounds(), open.host.getLocalBounds());
    ASSERT_EQ(popup.getNumWindows(), 1);
    auto& root = open.window(0);
    const auto textWidth = [](const juce::String& s) {
        return juce::roundToInt(DefaultLookAndFeel().getDefaultFont().getStringWidthFloat(s));
    };
    const auto boldWidth = [](const juce::String& s) {
        return juce::roundToInt(DefaultLookAndFeel().getDefaultBoldFont().getStringWidthFloat(s));
    };
    // "Banks" holds a ticked item, so its row is bold.
    EXPECT_EQ(root.getBounds(), juce::Rectangle<int>(20, 30,
                                                     juce::jmax(boldWidth("Banks"), textWidth("Load pattern"),
                                                                textWidth("Save pattern"), textWidth("Clear"))
                                                         + 12,
                                                     4 * 16 + 8));

    // Rows: y 0 to 21 is row 0, then every 16 pixels; the bottom margin is none.
    const std::pair<int, int> rows[] = { { 0, 0 }, { 21, 0 }, { 22, 1 }, { 69, 3 }, { 70, -1 }, { 71, -1 } };
    for (const auto& r : rows)
        EXPECT_EQ(root.getRowAt(r.first), r.second) << r.first;

    // Pressing a sub-menu entry opens it at once, 5 pixels right, level with the row.
    root.mouseDown(mouseAt(root, 5, 10));
    ASSERT_EQ(popup.getNumWindows(), 2);
    auto& banks = open.window(1);
    EXPECT_EQ(banks.getPosition(), juce::Point<int>(root.getRight() + 5, 30));
    // Bank A holds the ticked pattern: its bold row is the level's widest, and
    // only measured in bold it fits.
    ASSERT_GT(boldWidth("Bank A"), juce::jmax(textWidth("Bank A"), textWidth("Bank B")));
    EXPECT_EQ(banks.getWidth(), boldWidth("Bank A") + 12);
    // Resting on Bank B's row opens it after the delay, level with row 1.
    banks.mouseMove(mouseAt(banks, 5, 25));
    EXPECT_EQ(popup.getNumWindows(), 2);
    EXPECT_TRUE(popup.isSubMenuPending());
    EXPECT_EQ(popup.getTimerInterval(), PopupMenuEx::PopupMenuComponent::subMenuDelayMs);
    // The bottom margin drops the highlight but keeps the pending level.
    banks.mouseMove(mouseAt(banks, 5, banks.getHeight() - 1));
    EXPECT_EQ(banks.getHoveredItem(), nullptr);
    EXPECT_TRUE(popup.isSubMenuPending());
    popup.openPendingNow();
    ASSERT_EQ(popup.getNumWindows(), 3);
    EXPECT_EQ(open.window(2).getMenu().getItem(0).text, "Pattern 21");
    EXPECT_EQ(open.window(2).getPosition(), juce::Point<int>(banks.getRight() + 5, 30 + 16));
    // Another entry of the same level replaces the open level.
    banks.mouseMove(mouseAt(banks, 5, 10));
    popup.openPendingNow();
    ASSERT_EQ(popup.getNumWindows(), 3);
    EXPECT_EQ(open.window(2).getMenu().getItem(0).text, "Pattern 11");
    guitest::writeSnapshot(open.host, "PopupMenuWithSubMenus");
    // Resting on a plain item of the root closes the levels below it.
    root.mouseMove(mouseAt(root, 5, 30));
    popup.openPendingNow();
    EXPECT_EQ(popup.getNumWindows(), 1);

    // Near the editor's edge a level keeps its place; what lies outside is clipped.
    OpenMenu nearEdge({ 380, 290 });
    EXPECT_EQ(nearEdge.window(0).getPosition(), juce::Point<int>(380, 290));
    nearEdge.window(0).mouseDown(mouseAt(nearEdge.window(0), 5, 10));
    EXPECT_EQ(nearEdge.window(1).getX(), nearEdge.window(0).getRight() + 5);
    EXPECT_FALSE(nearEdge.host.getLocalBounds().contains(nearEdge.window(1).getBounds()));
}

TEST(PopupMenu, NewItemsCloseAnOpenMenuSoThatNoLevelPointsAtTheOldOnes)
{
    OpenMenu open;
    auto& popup = open.popup();
    // Two levels open and a third waiting for its delay, all of the old items.
    open.window(0).mouseDown(mouseAt(open.window(0), 5, 10));
    open.window(1).mouseMove(mouseAt(open.window(1), 5, 25));
    ASSERT_EQ(popup.getNumWindows(), 2);
    ASSERT_TRUE(popup.isSubMenuPending());

    PopupMenuEx fresh;
    fresh.addItem(7, "Only item");
    open.menu = fresh;
    EXPECT_FALSE(popup.isOpen());
    EXPECT_EQ(popup.getNumWindows(), 0);
    EXPECT_FALSE(popup.isSubMenuPending());
    // The delay running out, a key and a paint find nothing of the old menus.
    popup.openPendingNow();
    EXPECT_EQ(popup.getNumWindows(), 0);
    EXPECT_FALSE(popup.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    open.host.createComponentSnapshot(open.host.getLocalBounds());

    // Opened again, it shows and chooses the new items.
    popup.showAt(1, { 20, 30 }, &open.host);
    ASSERT_EQ(popup.getNumWindows(), 1);
    EXPECT_EQ(open.window(0).getMenu().getItem(0).text, "Only item");
    open.window(0).mouseDown(mouseAt(open.window(0), 5, 10));
    ASSERT_EQ(open.chosen.calls.size(), 1u);
    EXPECT_EQ(open.chosen.calls[0].id, 7);
}

TEST(PopupMenu, ChoosingTellsTheRootMenusListenersOnce)
{
    {
        // An item of a sub-menu: the root menu, the id and its tick at the press.
        OpenMenu open;
        open.window(0).mouseDown(mouseAt(open.window(0), 5, 10));
        open.window(1).mouseDown(mouseAt(open.window(1), 5, 10));
        auto* patterns = open.popup().getWindow(2);
        ASSERT_NE(patterns, nullptr);
        EXPECT_TRUE(open.menu.getItem(0).hasTickedItem);
        patterns->mouseDown(mouseAt(*patterns, 5, 25));
        ASSERT_EQ(open.chosen.calls.size(), 1u);
        EXPECT_EQ(open.chosen.calls[0].menu, &open.menu);
        EXPECT_EQ(open.chosen.calls[0].id, 12);
        EXPECT_TRUE(open.chosen.calls[0].ticked);
        EXPECT_FALSE(open.popup().isOpen());
        EXPECT_EQ(open.popup().getNumWindows(), 0);
    }
    {
        // A disabled item does nothing; a press outside every level closes and tells nobody.
        OpenMenu open;
        open.window(0).mouseDown(mouseAt(open.window(0), 5, 40));
        EXPECT_TRUE(open.popup().isOpen());
        open.popup().mouseDown(mouseAt(open.popup(), 390, 290));
        EXPECT_FALSE(open.popup().isOpen());
        EXPECT_TRUE(open.chosen.calls.empty());
    }
    {
        // An empty menu opens as a 12 x 8 window in which nothing can be chosen.
        Host host;
        PopupMenuEx empty;
        host.addChildComponent(*empty.getComponent());
        empty.getComponent()->show();
        auto* window = empty.getComponent()->getWindow(0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(0, 0, 12, 8));
        window->mouseDown(mouseAt(*window, 5, 5));
        EXPECT_TRUE(empty.getComponent()->isOpen());
    }
}

TEST(PopupMenu, KeysMoveThroughTheLevelsAndChoose)
{
    OpenMenu open;
    auto& popup = open.popup();
    const auto press = [&popup](int key) { return popup.keyPressed(juce::KeyPress(key)); };

    EXPECT_TRUE(press(juce::KeyPress::upKey));
    EXPECT_EQ(open.window(0).getHoveredItem()->id, 3);
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_EQ(open.window(0).getHoveredItem()->text, "Banks");
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    ASSERT_EQ(popup.getNumWindows(), 2);
    EXPECT_EQ(open.window(1).getHoveredItem()->text, "Bank A");
    press(juce::KeyPress::leftKey);
    EXPECT_EQ(popup.getNumWindows(), 1);
    press(juce::KeyPress::rightKey);
    press(juce::KeyPress::downKey);
    press(juce::KeyPress::rightKey);
    ASSERT_EQ(popup.getNumWindows(), 3);
    press(juce::KeyPress::returnKey);
    ASSERT_EQ(open.chosen.calls.size(), 1u);
    EXPECT_EQ(open.chosen.calls[0].id, 21);

    OpenMenu escaped;
    escaped.popup().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(escaped.popup().isOpen());
    EXPECT_TRUE(escaped.chosen.calls.empty());
}

TEST(PopupMenu, TicksLookupsAndCopies)
{
    auto menu = makeBanks();
    EXPECT_EQ(menu.findItem(21)->text, "Pattern 21");
    EXPECT_EQ(menu.getItemText(99), "");
    EXPECT_EQ(menu.getItem(0).subMenu->getItem(1).subMenu->getDepth(), 2);

    // Unticking the others reaches every level.
    menu.setItemTicked(3, true, true);
    EXPECT_FALSE(menu.findItem(12)->ticked);
    EXPECT_FALSE(menu.getItem(0).hasTickedItem);
    EXPECT_TRUE(menu.findItem(3)->ticked);
    menu.setItemTicked(99, true, true);
    EXPECT_FALSE(menu.findItem(3)->ticked);

    // Assigning keeps the listeners and the component, copies the items deeply.
    Chosen chosen;
    PopupMenuEx target;
    target.addListener(&chosen);
    auto* component = target.getComponent();
    target = menu;
    EXPECT_EQ(target.getComponent(), component);
    EXPECT_EQ(target.findItem(21)->owner, target.getItem(0).subMenu->getItem(1).subMenu.get());
    EXPECT_NE(target.findItem(21), menu.findItem(21));
    EXPECT_FALSE(target.findItem(2)->enabled);
    target.itemChosen(5, false);
    EXPECT_EQ(chosen.calls.size(), 1u);
}

TEST(ComboBox, ShowsTheSelectionAndTellsOfChangesOnly)
{
    struct Changes : ComboBoxEx::Listener
    {
        void comboBoxChanged(ComboBoxEx*) override { ++count; }
        int count = 0;
    } changes;

    Host host;
    ComboBoxEx box;
    box.setBounds(50, 40, 120, 20);
    host.addAndMakeVisible(box);
    box.addListener(&changes);
    box.menu = makeBanks();
    box.updateSelection();
    EXPECT_EQ(box.getText(), "---");
    EXPECT_FALSE(box.isSelectedItemEnabled());

    box.selectedId = 2;
    box.updateSelection();
    EXPECT_EQ(box.getText(), "Save pattern");
    EXPECT_FALSE(box.isSelectedItemEnabled());

    box.selectedId = 1;
    box.updateSelection();
    EXPECT_TRUE(box.isSelectedItemEnabled());
    EXPECT_TRUE(box.menu.findItem(1)->ticked);
    EXPECT_FALSE(box.menu.findItem(12)->ticked);
    EXPECT_EQ(changes.count, 0);

    // The menu drops down from the box's bottom-left corner.
    box.mouseDown(mouseAt(box, 60, 10));
    auto* popup = box.menu.getComponent();
    ASSERT_TRUE(popup->isOpen());
    auto* window = popup->getWindow(0);
    EXPECT_EQ(window->getPosition(), juce::Point<int>(50, 60));
    guitest::writeSnapshot(host, "ComboBoxOpen");

    // The selected item again: closed, nobody told.
    window->mouseDown(mouseAt(*window, 5, 25));
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(changes.count, 0);

    box.mouseDown(mouseAt(box, 60, 10));
    window = popup->getWindow(0);
    window->mouseDown(mouseAt(*window, 5, 60));
    EXPECT_EQ(box.selectedId, 3);
    EXPECT_EQ(box.getText(), "Clear");
    EXPECT_TRUE(box.menu.findItem(3)->ticked);
    EXPECT_FALSE(box.menu.findItem(1)->ticked);
    EXPECT_EQ(changes.count, 1);
    box.removeListener(&changes);
}

TEST(ComboBox, AnOpenMenuGoesWithItsBoxOrItsHost)
{
    {
        Host host;
        auto box = std::make_unique<ComboBoxEx>();
        host.addAndMakeVisible(*box);
        box->menu.addItem(1, "One");
        box->mouseDown(mouseAt(*box, 1, 1));
        ASSERT_EQ(host.getNumChildComponents(), 2);
        box.reset();
        EXPECT_EQ(host.getNumChildComponents(), 0);
    }
    {
        Chosen chosen;
        ComboBoxEx box;
        {
            Host host;
            host.addAndMakeVisible(box);
            box.menu.addItem(1, "One");
            box.menu.addListener(&chosen);
            box.mouseDown(mouseAt(box, 1, 1));
            host.setVisible(false);
            EXPECT_FALSE(box.menu.getComponent()->isOpen());
            box.mouseDown(mouseAt(box, 1, 1));
        }
        EXPECT_FALSE(box.menu.getComponent()->isOpen());
        EXPECT_TRUE(chosen.calls.empty());
        box.menu.removeListener(&chosen);
    }
}
