#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of the dialogs and menus that open inside the editor. Shown, the
// component sits on a transparent covering window that lies over the whole
// nearest Desktop ancestor (the editor), so that nothing beneath can be
// clicked; when asked it darkens what lies beneath. Without a Desktop above
// it, it shows and hides in place like a plain component.
class PseudoModalComponent : public juce::Component
{
public:
    // A component that derives from this hosts the covering windows.
    class Desktop
    {
    public:
        virtual ~Desktop() = default;
    };

    // The full-size layer under a shown component.
    class CoveringWindow : public juce::Component, private juce::ComponentListener
    {
    public:
        explicit CoveringWindow(PseudoModalComponent& owner) : owner(owner) {}
        ~CoveringWindow() override;

        void parentHierarchyChanged() override;
        void paint(juce::Graphics& g) override;
        void resized() override;
        void parentSizeChanged() override;

        static constexpr juce::uint32 dimArgb = 0x54000000;

    private:
        void fitToParent();
        // The host going away or hidden closes the layer, so that nothing is
        // left open on an editor the user no longer sees.
        void componentVisibilityChanged(juce::Component& host) override;
        void componentBeingDeleted(juce::Component& host) override;

        PseudoModalComponent& owner;
        juce::Component* watchedHost = nullptr;
    };

    PseudoModalComponent();
    ~PseudoModalComponent() override;

    void show();
    // Every button inside takes no keyboard focus from a click (done for the
    // window's own buttons each time it opens).
    static void keepButtonsFromTakingFocus(juce::Component& root);
    void showAt(int positionMode, const juce::Point<int>& position, juce::Component* relativeTo);
    void hide();

    virtual bool isBackgroundDimmed() { return false; }
    virtual void updatePosition();
    // After the covering window was shown or hidden.
    virtual void modalStateChanged() {}

    // Open: on the host, above everything, taking clicks.
    bool isOpen() const noexcept { return coveringWindow.isVisible() && isAttached(); }
    bool isAttached() const noexcept
    {
        return getParentComponent() == &coveringWindow && coveringWindow.getParentComponent() != nullptr;
    }
    CoveringWindow& getCoveringWindow() noexcept { return coveringWindow; }
    juce::Point<int> getShowPosition() const noexcept { return position; }

    void parentHierarchyChanged() override;

protected:
    void attachToDesktop(juce::Component* start);

private:
    void open(int mode, juce::Point<int> where, juce::Component* relativeTo);

    int positionMode = 0;
    juce::Point<int> position;
    CoveringWindow coveringWindow { *this };

    JUCE_DECLARE_NON_COPYABLE(PseudoModalComponent)
};
