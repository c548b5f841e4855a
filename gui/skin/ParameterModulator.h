#pragma once

#include "gui/skin/GUIController.h"
#include "gui/skin/MusicKeyboard.h"
#include "gui/skin/ParameterModulationMatrix.h"
#include "gui/toolkit/PanelComponent.h"
#include "gui/toolkit/PopupMenuEx.h"

#include <array>
#include <memory>

// An editor of a modulation matrix: a row per entry (source, destination and
// amount) with buttons to add, delete and reorder rows, and, behind the
// "Settings" button, a pitch scaler on which the 128 per-note scale values
// are drawn above a keyboard. The matrix and the row listener are the
// product's; without either, the editor still works on its own rows. An
// attached matrix must outlive the editor or be detached first.
class ParameterModulator : public GUIController,
                           public juce::Component,
                           public juce::Button::Listener,
                           public ParameterModulationMatrix::Listener
{
public:
    class Row;

    class RowListener
    {
    public:
        virtual ~RowListener() = default;
        // A row was created or edited; the product fills its boxes' items.
        virtual void rowUpdated(ParameterModulator* editor, Row* row, int rowIndex) = 0;
    };

    class Row : public juce::Component, public ComboBoxEx::Listener, public juce::Slider::Listener
    {
    public:
        explicit Row(ParameterModulator& owner);
        ~Row() override;

        // Source box id, destination box id, amount clamped to -1..1.
        ParameterModulationMatrix::Entry readEntry() const;

        void resized() override;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void comboBoxChanged(ComboBoxEx* box) override;
        void sliderValueChanged(juce::Slider* slider) override;

        ComboBoxEx sourceBox;
        ComboBoxEx destinationBox;
        juce::Slider amountSlider;
        ParameterModulator& owner;
        bool highlighted = false;

    private:
        JUCE_DECLARE_NON_COPYABLE(Row)
    };

    // The viewport the rows scroll in.
    class Table : public juce::Viewport
    {
    public:
        Table();
        // Holds the rows, as wide as the table's view.
        juce::Component rows;
    };

    class PitchScaler : public juce::Component
    {
    public:
        explicit PitchScaler(ParameterModulator& owner);

        void applyLine(juce::Point<int> p, juce::Point<int> q);

        void paint(juce::Graphics& g) override;
        void mouseMove(const juce::MouseEvent& event) override;
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;

        static constexpr int keyboardHeight = 56;
        static constexpr int noteWidth = 7;

        juce::Image background;
        MusicKeyboard keyboard;
        juce::Point<int> mousePosition { -1, -1 };
        juce::Rectangle<int> graphArea;
        bool lineMode = false;
        juce::Point<int> lineStart;
        std::array<float, ParameterModulationMatrix::numNotes> values {};
        ParameterModulator& owner;

    private:
        void track(const juce::MouseEvent& event);

        JUCE_DECLARE_NON_COPYABLE(PitchScaler)
    };

    explicit ParameterModulator(const juce::String& name);
    ~ParameterModulator() override;

    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    // Null detaches; a new matrix is shown at once.
    void setMatrix(ParameterModulationMatrix* newMatrix);
    void setRowListener(RowListener* listener) { rowListener = listener; }

    int getNumRows() const noexcept { return rows.size(); }
    Row* getRow(int index) const noexcept { return rows[index]; }
    int getSelectedRow() const noexcept { return selectedRow; }
    juce::ImageButton& getButton(int index) const { return *buttons[static_cast<size_t>(index)]; }
    Table& getTable() noexcept { return table; }
    PitchScaler& getPitchScaler() noexcept { return *pitchScaler; }

    enum ButtonIndex
    {
        addRowButton = 0,
        deleteRowButton,
        moveUpButton,
        moveDownButton,
        settingsButton,
        numButtons
    };

    void addRow();
    void deleteSelectedRow();
    void moveSelectedRowUp();
    void moveSelectedRowDown();
    void toggleSettings();
    void rebuildRows();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void matrixEntryAdded(ParameterModulationMatrix*, const ParameterModulationMatrix::Entry&) override {}
    void matrixEntryRemoved(ParameterModulationMatrix*, const ParameterModulationMatrix::Entry&) override {}
    void matrixEntryChanged(ParameterModulationMatrix*, const ParameterModulationMatrix::Entry&,
                            const ParameterModulationMatrix::Entry&) override
    {
    }
    void scaleValueChanged(ParameterModulationMatrix* changed, int note) override;
    void matrixChanged(ParameterModulationMatrix* changed) override;

private:
    Row* createRow(const ParameterModulationMatrix::Entry& entry);
    void layoutRows();
    void updateRowHighlights();
    void rowChanged(Row& row);
    void rowClicked(Row& row);
    void moveSelectedRow(int delta);
    void tellRowListener(Row* row, int index);

    RowListener* rowListener = nullptr;
    ParameterModulationMatrix* matrix = nullptr;
    juce::OwnedArray<Row> rows;
    ComponentRow buttonColumn;
    int selectedRow = -1;
    bool pitchScalerShown = false;
    std::array<std::unique_ptr<juce::ImageButton>, numButtons> buttons;
    Table table;
    std::unique_ptr<PitchScaler> pitchScaler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterModulator)
};
