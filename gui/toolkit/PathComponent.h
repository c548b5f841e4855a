#pragma once

#include "gui/toolkit/CheckBox.h"
#include "gui/toolkit/ListenerVector.h"
#include "gui/toolkit/RadioButtons.h"

#include <functional>
#include <memory>

// One file path in a rounded frame, cut with a "[...]" marker when it does
// not fit, and a "Browse" button that opens the system's file-open dialog.
class PathComponent : public juce::Component, public juce::Button::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0F002200,
        textColourId = 0x0F002201,
        outlineColourId = 0x0F002202
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pathChanged(PathComponent* picker) = 0;
    };

    // Answers a dialog: the chosen file, or a null File when cancelled.
    using ChooserAnswer = std::function<void(const juce::File&)>;
    // Stands in for the system's dialog (tests answer it themselves); null
    // restores the dialog.
    using ChooserLauncher = std::function<void(const PathComponent&, ChooserAnswer)>;
    static void setChooserLauncher(ChooserLauncher launcher);

    PathComponent();
    ~PathComponent() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }
    // A path equal to the current one (as the file system compares names)
    // is neither stored nor reported.
    void setPath(const juce::String& newPath, bool notify);
    void updateTextWidths();
    bool isChooserPending() const noexcept { return chooserPending; }
    juce::Button& getBrowseButton() noexcept { return *browseButton; }
    juce::Rectangle<int> getTextRect() const noexcept { return textRect; }
    // How much of the path is shown whole, and whether the marker follows.
    juce::String getShownText() const;
    bool isShortened() const noexcept { return pathWidth > textRect.getWidth(); }

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void buttonClicked(juce::Button* button) override;

    static bool pathsMatch(const juce::String& a, const juce::String& b);

    juce::String path;
    juce::String chooserTitle;
    juce::File initialLocation;
    juce::String filePatterns;

private:
    void chooserAnswered(const juce::File& file);

    std::unique_ptr<juce::Button> browseButton;
    std::unique_ptr<juce::FileChooser> chooser;
    bool chooserPending = false;
    juce::Font font { 14.0f };
    const juce::String marker { "[...]" };
    int pathWidth = 0, markerWidth = 0;
    juce::Rectangle<int> frameRect, textRect;
    ListenerVector<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PathComponent)
    JUCE_DECLARE_NON_COPYABLE(PathComponent)
};

// Radio buttons whose last option stands for a file of the user's own, with
// a path picker beside that row, usable only while it is selected. A chosen
// file is reported as a change of selection.
class DefaultResourcesRadioButtons : public RadioButtons, public PathComponent::Listener
{
public:
    DefaultResourcesRadioButtons(const juce::String& title, const juce::StringArray& labels);
    ~DefaultResourcesRadioButtons() override;

    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void selectionChanged() override;
    void layoutChanged() override;
    void pathChanged(PathComponent* picker) override;

    PathComponent pathComponent;

private:
    bool constructed = false;
};

// A check box with a path picker to its right, usable only while ticked.
class DefaultResourceCheckBox : public juce::Component, public CheckBox::Listener, public PathComponent::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void defaultResourceChanged(DefaultResourceCheckBox* chooser) = 0;
    };

    DefaultResourceCheckBox();
    ~DefaultResourceCheckBox() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }
    const std::vector<Listener*>& getListeners() const noexcept { return listeners.get(); }
    // Ticked exactly for a non-empty path; nobody is told.
    void setPath(const juce::String& newPath);
    void updatePathEnabled();

    void lookAndFeelChanged() override { resized(); }
    void resized() override;
    void checkBoxClicked(CheckBox* box) override;
    void pathChanged(PathComponent* picker) override;

    PathComponent pathComponent;
    CheckBox checkBox;

private:
    ListenerVector<Listener> listeners;
};
