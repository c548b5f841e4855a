#pragma once

#include "framework/MidiControl.h"
#include "gui/skin/AlertWindow.h"
#include "gui/toolkit/CheckBox.h"
#include "gui/toolkit/DefaultResourceCheckBox.h"
#include "gui/toolkit/PanelComponent.h"

#include <functional>
#include <memory>
#include <vector>

// The extension of controller map files (with its dot) and the patterns a
// file chooser offers for them ("; " between patterns).
class FileType
{
public:
    FileType(const juce::String& extension, const juce::String& wildcard) : extension(extension), wildcard(wildcard) {}

    juce::String getExtensionWildcard() const { return "*" + extension; }

    juce::String extension;
    juce::String wildcard;
};

// The "Midi Control" page of the Options window: the instance's controller
// assignments as a grid, deleting and clearing them, learn mode, map files
// and the default map that new instances load.
class MidiControlComponent : public juce::Component,
                             public juce::Button::Listener,
                             public CheckBox::Listener,
                             public DefaultResourceCheckBox::Listener,
                             public MidiControl::Listener,
                             public Qz5::AlertWindow::Caller,
                             public FileType
{
public:
    class ListComponent : public juce::Component, public juce::ScrollBar::Listener
    {
    public:
        struct Item
        {
            int controller;
            juce::String parameterName;
        };

        ListComponent(MidiControlComponent& owner, MidiControl& midiControl);
        ~ListComponent() override;

        void refresh();
        void updateLayout();
        void setSelectedIndex(int index);
        void selectController(int controller);
        void setMinimumColumnCount(int count);

        int getSelectedIndex() const noexcept { return selectedIndex; }
        const std::vector<Item>& getItems() const noexcept { return items; }
        int getRowsPerColumn() const noexcept { return rowsPerColumn; }
        int getColumnCount() const noexcept { return columnCount; }
        int getColumnWidth() const noexcept { return columnWidth; }
        juce::Rectangle<int> getFrame() const noexcept { return frame; }
        juce::Rectangle<int> getContent() const noexcept { return content; }
        juce::ScrollBar& getScrollBar() noexcept { return scrollBar; }

        void resized() override;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void lookAndFeelChanged() override;
        void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;

    private:
        MidiControlComponent& owner;
        MidiControl& midiControl;
        juce::ScrollBar scrollBar { false };
        int minimumColumnCount = 1;
        std::vector<Item> items;
        int selectedIndex = -1;
        juce::Rectangle<int> frame, content;
        int headerHeight = 19, rowHeight = 20;
        // Never below 1: a list too small for one row still lays out whole
        // columns and never divides by zero.
        int rowsPerColumn = 1;
        int columnCount = 1, columnWidth = 1, controllerColumnWidth = 0, parameterColumnWidth = 0;
        juce::Font headerFont;
        juce::Font itemFont;
    };

    // Answers a file dialog: the chosen file, or a null File when cancelled.
    using ChooserAnswer = std::function<void(const juce::File&)>;
    // Stands in for the system's dialog (tests answer it themselves); null
    // restores the dialog.
    using ChooserLauncher =
        std::function<void(const juce::String& title, const juce::File& startFolder, bool saving, ChooserAnswer)>;
    static void setChooserLauncher(ChooserLauncher launcher);

    MidiControlComponent(MidiControl& midiControl, const juce::String& mapFileExtension,
                         const juce::String& mapFileWildcard);
    ~MidiControlComponent() override;

    void setFileWildcard(const juce::String& newWildcard);
    void updateDeleteButton();

    // Told when a map file could not be read or written; nothing else changed.
    std::function<void(const juce::String& text)> onFileProblem;
    // The folder the dialogs start in, and told of the folder of every map
    // loaded or saved: the editor's recently used folder.
    std::function<juce::File()> getStartFolder;
    std::function<void(const juce::File& folder)> onFolderUsed;

    DefaultResourceCheckBox& getDefaultMapBox() noexcept { return defaultMapBox; }
    CheckBox& getLearnBox() noexcept { return learnBox; }
    ListComponent& getList() noexcept { return *list; }
    juce::ImageButton& getDeleteButton() noexcept { return *deleteButton; }
    juce::ImageButton& getClearAllButton() noexcept { return *clearAllButton; }
    juce::ImageButton& getLoadButton() noexcept { return *loadButton; }
    juce::ImageButton& getSaveButton() noexcept { return *saveButton; }
    Qz5::AlertWindow* getConfirmationWindow() const noexcept { return confirmationWindow.get(); }
    const juce::String& getMapFileExtension() const noexcept { return extension; }
    const juce::String& getMapFileWildcard() const noexcept { return wildcard; }

    void buttonClicked(juce::Button* button) override;
    void checkBoxClicked(CheckBox* box) override;
    void defaultResourceChanged(DefaultResourceCheckBox* box) override;
    void assignmentsChanged(MidiControl*) override;
    void learnStateChanged(MidiControl*) override;
    void alertWindowFinished(Qz5::AlertWindow* window, int result) override;

    void lookAndFeelChanged() override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    void launchChooser(const juce::String& title, bool saving, ChooserAnswer answer);
    void loadMap(const juce::File& file);
    void saveMap(const juce::File& file);

    MidiControl& midiControl;
    CheckBox learnBox;
    DefaultResourceCheckBox defaultMapBox;
    std::unique_ptr<ListComponent> list;
    ComponentRow buttonColumn;
    std::unique_ptr<juce::ImageButton> deleteButton, clearAllButton, loadButton, saveButton;
    std::unique_ptr<Qz5::AlertWindow> confirmationWindow;
    std::unique_ptr<juce::FileChooser> chooser;
    bool chooserPending = false;

    JUCE_DECLARE_NON_COPYABLE(MidiControlComponent)
};
