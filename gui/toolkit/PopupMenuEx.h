#pragma once

#include "gui/toolkit/ListenerVector.h"
#include "gui/toolkit/PseudoModalComponent.h"

#include <memory>
#include <vector>

// The editor's own popup menu: items with ids, tick and enable flags and
// nested sub-menus, shown inside the editor on a pseudo-modal layer that
// holds one small window per open level. The root menu's listeners hear of
// the chosen item, also for items of sub-menus.
class PopupMenuEx
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void menuItemSelected(PopupMenuEx* menu, int itemId, bool itemTicked) = 0;
    };

    struct Item
    {
        PopupMenuEx* owner = nullptr;
        int id = 0;
        juce::String text;
        bool ticked = false;
        bool enabled = true;
        bool hasTickedItem = false;
        std::unique_ptr<PopupMenuEx> subMenu;
    };

    class PopupMenuComponent;

    // One open level: the rows of one menu.
    class Window : public juce::Component
    {
    public:
        Window(PopupMenuComponent& owner, PopupMenuEx& menu);

        PopupMenuEx& getMenu() const noexcept { return menu; }
        Item* getHoveredItem() const noexcept { return hoveredItem; }
        // The row under a y in window coordinates, -1 for none.
        int getRowAt(int y) const;
        juce::Point<int> getSubMenuPosition(int row) const;
        void updateSize();
        void setHoveredItem(Item* item);

        void mouseMove(const juce::MouseEvent& e) override;
        void mouseEnter(const juce::MouseEvent& e) override { mouseMove(e); }
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void lookAndFeelChanged() override;
        void paint(juce::Graphics& g) override;

        static constexpr int rowHeight = 16;

    private:
        friend class PopupMenuComponent;
        void pointAt(int row);
        void press(int row);
        juce::Font fontFor(const Item& item) const;

        PopupMenuComponent& owner;
        PopupMenuEx& menu;
        juce::Font font { 14.0f };
        juce::Font boldFont { 14.0f, juce::Font::bold };
        Item* hoveredItem = nullptr;
    };

    // The layer: covers the host, holds the level windows, opens sub-menus
    // after a short rest of the pointer.
    class PopupMenuComponent : public PseudoModalComponent, public juce::Timer
    {
    public:
        explicit PopupMenuComponent(PopupMenuEx& rootMenu);
        ~PopupMenuComponent() override;

        void showMenu(PopupMenuEx* menu);
        void openWindow(PopupMenuEx* menu);
        void closeLastWindow();

        int getNumWindows() const noexcept { return static_cast<int>(windows.size()); }
        Window* getWindow(int index) const;
        PopupMenuEx* getCurrentMenu() const noexcept { return currentMenu; }
        PopupMenuEx& getRootMenu() const noexcept { return rootMenu; }
        void setPending(PopupMenuEx* menu, juce::Point<int> position);
        void restartTimer();
        void openPendingNow() { timerCallback(); }
        bool isSubMenuPending() const { return isTimerRunning(); }

        void mouseDown(const juce::MouseEvent& e) override;
        bool keyPressed(const juce::KeyPress& key) override;
        void updatePosition() override;
        void modalStateChanged() override;

        static constexpr int subMenuDelayMs = 100;

    private:
        void timerCallback() override;

        PopupMenuEx& rootMenu;
        std::vector<std::unique_ptr<Window>> windows;
        PopupMenuEx* pendingMenu = nullptr;
        juce::Point<int> pendingPosition;
        PopupMenuEx* currentMenu = nullptr;
    };

    PopupMenuEx();
    PopupMenuEx(const PopupMenuEx& other);
    PopupMenuEx& operator=(const PopupMenuEx& other);
    virtual ~PopupMenuEx();

    void addItem(int id, const juce::String& text);
    // Sub-menu entries and disabled items: for menus built by their owners.
    void addSubMenu(const juce::String& text, const PopupMenuEx& subMenu);
    void setItemEnabled(int id, bool enabled);
    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }
    void setItemTicked(int id, bool ticked, bool untickOthers);
    Item* findItem(int id) const;
    juce::String getItemText(int id) const;
    void updateOwners(int depth);
    bool updateTickedFlags();
    void itemChosen(int id, bool ticked);

    int getNumItems() const noexcept { return static_cast<int>(items.size()); }
    Item& getItem(int index) const { return *items[static_cast<size_t>(index)]; }
    int getDepth() const noexcept { return depth; }
    // Null for copies (every sub-menu).
    PopupMenuComponent* getComponent() const noexcept { return component.get(); }

private:
    void copyItemsFrom(const PopupMenuEx& other);

    std::vector<std::unique_ptr<Item>> items;
    ListenerVector<Listener> listeners;
    int depth = 0;
    std::unique_ptr<PopupMenuComponent> component;
};

// A drop-down box: shows the selected item's text and opens its menu below
// itself. Owners fill the menu, write selectedId and call updateSelection.
class ComboBoxEx : public juce::Component, public PopupMenuEx::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void comboBoxChanged(ComboBoxEx* box) = 0;
    };

    ComboBoxEx();
    ~ComboBoxEx() override;

    void updateSelection();
    void setText(const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    bool isSelectedItemEnabled() const noexcept { return selectedItemEnabled; }
    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void menuItemSelected(PopupMenuEx* menu, int itemId, bool itemTicked) override;

    int selectedId = -1;
    PopupMenuEx menu;

private:
    juce::String text;
    bool selectedItemEnabled = false;
    juce::Font font;
    ListenerVector<Listener> listeners;
};
