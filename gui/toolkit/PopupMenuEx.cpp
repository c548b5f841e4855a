/*
 * Holds a tree of menu items and shows it as a chain of windows, one for each open level. Pointing
 * at a row records which menu should be open next and starts a delay; the timer or a press then
 * closes deeper levels and opens that menu. Only the root's component does the showing, and a
 * choice goes back through the root, which hides the windows before telling its listeners. Windows
 * keep plain pointers to menus and items, so they must go before the items do. ComboBoxEx turns
 * such a choice into a selected id and a text.
 */
#include "gui/toolkit/PopupMenuEx.h"

#include "gui/toolkit/DefaultLookAndFeel.h"
#include "gui/toolkit/ToolkitFonts.h"

PopupMenuEx::PopupMenuEx()
{
    component = std::make_unique<PopupMenuComponent>(*this);
}

PopupMenuEx::PopupMenuEx(const PopupMenuEx& other)
{
    // Builds no component: submenus are made by this copy and are shown by the root's component,
    // which is why other methods test component for null. Owners and depths are not copied but set
    // afterwards.
    copyItemsFrom(other);
    updateOwners(0);
    updateTickedFlags();
}

PopupMenuEx& PopupMenuEx::operator=(const PopupMenuEx& other)
{
    // Clearing the items below would otherwise destroy the very ones about to be copied.
    if (&other == this)
        return *this;
    // Levels showing the old items would point at deleted menus.
    if (component != nullptr)
        component->hide();
    items.clear();
    copyItemsFrom(other);
    updateOwners(0);
    updateTickedFlags();
    if (component != nullptr)
        component->repaint();
    return *this;
}

PopupMenuEx::~PopupMenuEx()
{
    // The windows refer to the menus and items, so they are deleted first.
    component.reset();
    items.clear();
}

void PopupMenuEx::copyItemsFrom(const PopupMenuEx& other)
{
    for (const auto& item : other.items)
    {
        auto copy = std::make_unique<Item>();
        copy->id = item->id;
        copy->text = item->text;
        copy->ticked = item->ticked;
        copy->enabled = item->enabled;
        copy->hasTickedItem = item->hasTickedItem;
        if (item->subMenu != nullptr)
            copy->subMenu = std::make_unique<PopupMenuEx>(*item->subMenu);
        items.push_back(std::move(copy));
    }
}

void PopupMenuEx::addItem(int id, const juce::String& text)
{
    auto item = std::make_unique<Item>();
    item->owner = this;
    item->id = id;
    item->text = text;
    items.push_back(std::move(item));
}

void PopupMenuEx::addSubMenu(const juce::String& text, const PopupMenuEx& subMenu)
{
    auto item = std::make_unique<Item>();
    item->text = text;
    // The item keeps its own deep copy, so later changes to the caller's menu do not show here.
    item->subMenu = std::make_unique<PopupMenuEx>(subMenu);
    items.push_back(std::move(item));
    // The copy counts its depth from 0. Renumbering from this menu's depth gives it one more than
    // its parent, as showMenu() needs to compare levels.
    updateOwners(depth);
    updateTickedFlags();
}

void PopupMenuEx::setItemEnabled(int id, bool enabled)
{
    if (auto* item = findItem(id))
        item->enabled = enabled;
}

void PopupMenuEx::setItemTicked(int id, bool ticked, bool untickOthers)
{
    // The call goes through the whole tree, and rows with a submenu hold no tick of their own.
    // With untickOthers set, an id that is not found clears every tick.
    for (auto& item : items)
    {
        if (item->subMenu != nullptr)
            item->subMenu->setItemTicked(id, ticked, untickOthers);
        else if (item->id == id)
            item->ticked = ticked;
        else if (untickOthers)
            item->ticked = false;
    }
    updateTickedFlags();
    if (component != nullptr)
        component->repaint();
}

PopupMenuEx::Item* PopupMenuEx::findItem(int id) const
{
    // Searches depth first and returns the first match, so with duplicate ids the earlier one
    // wins. The id of a row that opens a submenu is not compared.
    for (const auto& item : items)
    {
        if (item->subMenu != nullptr)
        {
            if (auto* found = item->subMenu->findItem(id))
                return found;
        }
        else if (item->id == id)
        {
            return item.get();
        }
    }
    return nullptr;
}

juce::String PopupMenuEx::getItemText(int id) const
{
    auto* item = findItem(id);
    return item != nullptr ? item->text : juce::String();
}

void PopupMenuEx::updateOwners(int newDepth)
{
    depth = newDepth;
    for (auto& item : items)
    {
        item->owner = this;
        if (item->subMenu != nullptr)
            item->subMenu->updateOwners(newDepth + 1);
    }
}

bool PopupMenuEx::updateTickedFlags()
{
    bool any = false;
    for (auto& item : items)
    {
        if (item->subMenu != nullptr)
        {
            // The recursive call comes before the test of any, so each submenu gets its flag even
            // when a tick was already found.
            item->hasTickedItem = item->subMenu->updateTickedFlags();
            any = any || item->hasTickedItem;
        }
        else
        {
            any = any || item->ticked;
        }
    }
    return any;
}

void PopupMenuEx::itemChosen(int id, bool ticked)
{
    if (component != nullptr)
        component->hide();
    // The ticked value is the state before the choice; nothing here toggles it, so that is left to
    // the listeners.
    listeners.call([this, id, ticked](Listener& l) { l.menuItemSelected(this, id, ticked); });
}

//==============================================================================
PopupMenuEx::Window::Window(PopupMenuComponent& owner, PopupMenuEx& menu) : owner(owner), menu(menu)
{
    updateSize();
}

int PopupMenuEx::Window::getRowAt(int y) const
{
    // With rows of 20, y 27 gives (27 - 6) / 20 = 1. Division rounds toward zero, so the few
    // pixels above 6 still count as row 0.
    const int row = (y - 6) / rowHeight;
    return row >= 0 && row < menu.getNumItems() ? row : -1;
}

juce::Point<int> PopupMenuEx::Window::getSubMenuPosition(int row) const
{
    // In the parent's coordinates: a window at (10, 30), 100 wide with rows of 20, puts the
    // submenu of row 2 at (115, 70).
    return { getX() + getWidth() + 5, getY() + rowHeight * row };
}

void PopupMenuEx::Window::updateSize()
{
    // Bold rows are measured in bold, so that their text is not cut.
    int widest = 0;
    for (int i = 0; i < menu.getNumItems(); ++i)
        widest =
            juce::jmax(widest, juce::roundToInt(fontFor(menu.getItem(i)).getStringWidthFloat(menu.getItem(i).text)));
    setSize(widest + 12, rowHeight * menu.getNumItems() + 8);
}

juce::Font PopupMenuEx::Window::fontFor(const Item& item) const
{
    return item.subMenu != nullptr && item.hasTickedItem ? boldFont : font;
}

void PopupMenuEx::Window::setHoveredItem(Item* item)
{
    if (item == hoveredItem)
        return;
    hoveredItem = item;
    repaint();
}

void PopupMenuEx::Window::pointAt(int row)
{
    // Only the highlight goes. The pending menu and its timer are kept, so a submenu still opens
    // when the pointer has left its row.
    if (row < 0)
    {
        setHoveredItem(nullptr);
        return;
    }
    auto& item = menu.getItem(row);
    // A plain row targets its own menu, so that after the delay any deeper levels are closed.
    auto* target = item.subMenu != nullptr ? item.subMenu.get() : &menu;
    owner.setPending(target, getSubMenuPosition(row));
    // The target is already the deepest open menu, so a switch still waiting from another row is
    // cancelled.
    if (target == owner.getCurrentMenu())
        owner.stopTimer();
    else
        owner.restartTimer();
    setHoveredItem(&item);
}

void PopupMenuEx::Window::press(int row)
{
    if (row < 0)
        return;
    auto& item = menu.getItem(row);
    if (item.subMenu != nullptr)
    {
        owner.setPending(item.subMenu.get(), getSubMenuPosition(row));
        // A press skips the hover delay. If the submenu is already the deepest one open, stopping
        // the timer keeps it open.
        if (item.subMenu.get() != owner.getCurrentMenu())
            owner.openPendingNow();
        else
            owner.stopTimer();
    }
    else if (item.enabled)
    {
        owner.stopTimer();
        // Hiding deletes this window before the listeners are told.
        owner.getRootMenu().itemChosen(item.id, item.ticked);
    }
}

void PopupMenuEx::Window::mouseMove(const juce::MouseEvent& e)
{
    pointAt(getRowAt(e.y));
}

void PopupMenuEx::Window::mouseExit(const juce::MouseEvent&)
{
    setHoveredItem(nullptr);
}

void PopupMenuEx::Window::mouseDown(const juce::MouseEvent& e)
{
    press(getRowAt(e.y));
}

void PopupMenuEx::Window::lookAndFeelChanged()
{
    if (auto* laf = dynamic_cast<DefaultLookAndFeel*>(&getLookAndFeel()))
    {
        font = laf->getDefaultFont();
        boldFont = toolkitfonts::bold(font.getHeight());
        updateSize();
    }
}

void PopupMenuEx::Window::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xffe3e3e3));
    fillRoundedRect(g, getLocalBounds(), 6.0f);
    g.setColour(juce::Colours::black);
    drawRoundedRect(g, getLocalBounds(), 5.0f, 1.0f);
    for (int i = 0; i < menu.getNumItems(); ++i)
    {
        auto& item = menu.getItem(i);
        if (&item == hoveredItem)
        {
            g.setColour(juce::Colour(0xffadadad));
            fillRoundedRect(g, { 4, 4 + rowHeight * i, getWidth() - 8, rowHeight }, 3.0f);
        }
        g.setColour(juce::Colours::black);
        g.setFont(fontFor(item));
        g.drawText(item.text, 6, 3 + rowHeight * i, getWidth() - 12, rowHeight, juce::Justification::centredLeft,
                   false);
    }
}

//==============================================================================
PopupMenuEx::PopupMenuComponent::PopupMenuComponent(PopupMenuEx& rootMenu) : rootMenu(rootMenu)
{
    setWantsKeyboardFocus(true);
}

PopupMenuEx::PopupMenuComponent::~PopupMenuComponent()
{
    stopTimer();
    windows.clear();
}

PopupMenuEx::Window* PopupMenuEx::PopupMenuComponent::getWindow(int index) const
{
    return index >= 0 && index < getNumWindows() ? windows[static_cast<size_t>(index)].get() : nullptr;
}

void PopupMenuEx::PopupMenuComponent::setPending(PopupMenuEx* menu, juce::Point<int> position)
{
    pendingMenu = menu;
    pendingPosition = position;
}

void PopupMenuEx::PopupMenuComponent::restartTimer()
{
    startTimer(subMenuDelayMs);
}

void PopupMenuEx::PopupMenuComponent::updatePosition()
{
    setBounds(getCoveringWindow().getLocalBounds());
}

void PopupMenuEx::PopupMenuComponent::mouseDown(const juce::MouseEvent&)
{
    // The windows receive the clicks inside them, so one that arrives here fell beside them all.
    hide();
}

void PopupMenuEx::PopupMenuComponent::modalStateChanged()
{
    for (auto& window : windows)
        removeChildComponent(window.get());
    windows.clear();
    removeAllChildren();
    pendingMenu = nullptr;
    currentMenu = nullptr;
    if (isOpen())
    {
        pendingMenu = &rootMenu;
        pendingPosition = getShowPosition();
        // Called directly, so the root menu opens at once instead of after the submenu delay.
        timerCallback();
        // Keys reach the menu only from a window on the screen.
        if (isShowing())
            grabKeyboardFocus();
    }
    else
    {
        stopTimer();
    }
}

void PopupMenuEx::PopupMenuComponent::timerCallback()
{
    // The timer would go on repeating; stopping it makes each start count once.
    stopTimer();
    if (pendingMenu != nullptr)
        showMenu(pendingMenu);
}

void PopupMenuEx::PopupMenuComponent::showMenu(PopupMenuEx* menu)
{
    if (menu == nullptr)
        return;
    // With depths 0, 1 and 2 open, another menu of depth 1 closes level 2, then its sibling at
    // level 1, and opens in its place. The menu already open at level 1 only loses level 2. The
    // loop ends at the root, whose depth is 0.
    while (!windows.empty() && windows.back()->getMenu().getDepth() > menu->getDepth())
        closeLastWindow();
    if (!windows.empty() && windows.back()->getMenu().getDepth() == menu->getDepth()
        && &windows.back()->getMenu() != menu)
        closeLastWindow();
    if (!windows.empty() && &windows.back()->getMenu() == menu)
        return;
    openWindow(menu);
}

void PopupMenuEx::PopupMenuComponent::openWindow(PopupMenuEx* menu)
{
    auto window = std::make_unique<Window>(*this, *menu);
    window->setTopLeftPosition(pendingPosition);
    addAndMakeVisible(*window);
    // Added first, so that it takes its font and size from our look-and-feel.
    window->sendLookAndFeelChange();
    windows.push_back(std::move(window));
    currentMenu = menu;
}

void PopupMenuEx::PopupMenuComponent::closeLastWindow()
{
    // The root window stays open until the whole menu is hidden, so stepping back cannot leave an
    // empty menu.
    if (windows.empty() || &windows.back()->getMenu() == &rootMenu)
        return;
    removeChildComponent(windows.back().get());
    windows.pop_back();
    currentMenu = windows.empty() ? nullptr : &windows.back()->getMenu();
}

bool PopupMenuEx::PopupMenuComponent::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        hide();
        return true;
    }
    if (windows.empty())
        return false;
    // Keys act on the deepest open window.
    auto* window = windows.back().get();
    auto& menu = window->getMenu();
    const int n = menu.getNumItems();
    int row = -1;
    for (int i = 0; i < n; ++i)
        if (&menu.getItem(i) == window->getHoveredItem())
            row = i;

    if (key == juce::KeyPress::downKey || key == juce::KeyPress::upKey)
    {
        if (n > 0)
        {
            const int step = key == juce::KeyPress::downKey ? 1 : -1;
            // Adding n keeps the remainder from going negative: with four rows, up from 0 gives (0
            // - 1 + 4) % 4 = 3 and down from 3 gives 0. With no row highlighted, down starts at
            // the first and up at the last.
            row = row < 0 ? (step > 0 ? 0 : n - 1) : (row + step + n) % n;
            window->setHoveredItem(&menu.getItem(row));
        }
        return true;
    }
    if (key == juce::KeyPress::leftKey)
    {
        if (windows.size() > 1)
        {
            closeLastWindow();
            // A delay started by the mouse could otherwise reopen the level just closed.
            stopTimer();
        }
        return true;
    }
    if (row >= 0 && (key == juce::KeyPress::rightKey || key == juce::KeyPress::returnKey))
    {
        auto& item = menu.getItem(row);
        if (item.subMenu != nullptr)
        {
            window->press(row);
            // The press has opened the submenu, so the last window is now a new one; its first row
            // is highlighted for the next key.
            if (windows.back()->getMenu().getNumItems() > 0)
                windows.back()->setHoveredItem(&windows.back()->getMenu().getItem(0));
        }
        else if (key == juce::KeyPress::returnKey)
        {
            // An enabled item hides the menu and deletes this window, so the window must not be
            // used after this call.
            window->press(row);
        }
        return true;
    }
    return false;
}

//==============================================================================
ComboBoxEx::ComboBoxEx()
{
    font = toolkitfonts::plain(DefaultLookAndFeel::bodyFontHeight);
    menu.addListener(this);
    addChildComponent(*menu.getComponent());
}

ComboBoxEx::~ComboBoxEx()
{
    menu.removeListener(this);
}

void ComboBoxEx::updateSelection()
{
    // Text, tick and enabled state are all derived again from the menu, so this has to run after a
    // change of id or items. An unknown id shows the dashes, clears every tick and counts as
    // disabled.
    const auto itemText = menu.getItemText(selectedId);
    setText(itemText.isEmpty() ? juce::String("---") : itemText);
    menu.setItemTicked(selectedId, true, true);
    auto* item = menu.findItem(selectedId);
    const bool enabled = item != nullptr && item->enabled;
    if (enabled != selectedItemEnabled)
    {
        selectedItemEnabled = enabled;
        repaint();
    }
}

void ComboBoxEx::setText(const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void ComboBoxEx::mouseDown(const juce::MouseEvent&)
{
    menu.getComponent()->showAt(1, { 0, getHeight() }, this);
}

void ComboBoxEx::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(0xffe3e3e3));
    fillRoundedRect(g, getLocalBounds(), 4.0f);
    g.setColour(juce::Colours::white);
    drawRoundedRect(g, getLocalBounds(), 4.0f, 1.0f);

    g.setColour(juce::Colours::black);
    g.setFont(font);
    if (selectedItemEnabled)
    {
        g.drawText(text, 4, 0, w, h, juce::Justification::centredLeft, false);
    }
    else
    {
        // The embedded face has no italic: slant the plain one about the text's middle line.
        juce::Graphics::ScopedSaveState state(g);
        // The shift cancels the slant at mid-height: for a height of 20 the top moves 2 to the
        // right, the bottom 2 to the left and the middle stays. The saved state keeps the slant
        // off the line and arrow drawn later.
        g.addTransform(juce::AffineTransform::shear(-0.2f, 0.0f).translated(0.2f * static_cast<float>(h) / 2.0f, 0.0f));
        g.drawText(text, 4, 0, w, h, juce::Justification::centredLeft, false);
    }

    g.setColour(juce::Colour::greyLevel(0.75f));
    g.drawVerticalLine(w - 13, 2.0f, static_cast<float>(h - 2));
    juce::Path arrow;
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    arrow.addTriangle(fw - 10.5f, fh / 2.0f - 3.0f, fw - 4.5f, fh / 2.0f - 3.0f, fw - 7.5f, fh / 2.0f + 3.0f);
    g.setColour(juce::Colours::black);
    g.fillPath(arrow);
}

void ComboBoxEx::menuItemSelected(PopupMenuEx* chosenMenu, int itemId, bool)
{
    // Choosing the current item again changes nothing and is not reported.
    if (chosenMenu != &menu || itemId == selectedId)
        return;
    selectedId = itemId;
    // Runs before the listeners are called, so they find the new text and tick in place.
    updateSelection();
    listeners.call([this](Listener& l) { l.comboBoxChanged(this); });
}
