#include "gui/toolkit/PseudoModalComponent.h"

#include "gui/toolkit/InPlaceEdit.h"

PseudoModalComponent::CoveringWindow::~CoveringWindow()
{
    if (watchedHost != nullptr)
        watchedHost->removeComponentListener(this);
}

void PseudoModalComponent::CoveringWindow::fitToParent()
{
    auto* parent = getParentComponent();
    if (parent != watchedHost)
    {
        if (watchedHost != nullptr)
            watchedHost->removeComponentListener(this);
        watchedHost = parent;
        if (watchedHost != nullptr)
            watchedHost->addComponentListener(this);
    }
    if (parent != nullptr)
        setBounds(parent->getLocalBounds());
}

void PseudoModalComponent::CoveringWindow::parentHierarchyChanged()
{
    fitToParent();
}

void PseudoModalComponent::CoveringWindow::parentSizeChanged()
{
    fitToParent();
}

void PseudoModalComponent::CoveringWindow::paint(juce::Graphics& g)
{
    if (owner.isBackgroundDimmed())
        g.fillAll(juce::Colour(dimArgb));
}

void PseudoModalComponent::CoveringWindow::resized()
{
    owner.updatePosition();
}

void PseudoModalComponent::CoveringWindow::componentVisibilityChanged(juce::Component& host)
{
    if (!host.isVisible())
        owner.hide();
}

void PseudoModalComponent::CoveringWindow::componentBeingDeleted(juce::Component& host)
{
    owner.hide();
    host.removeComponentListener(this);
    watchedHost = nullptr;
}

//==============================================================================
PseudoModalComponent::PseudoModalComponent() = default;

PseudoModalComponent::~PseudoModalComponent()
{
    // Taken off the layer first, so that nothing is told of the layer's
    // removal while this component is half destroyed.
    if (getParentComponent() == &coveringWindow)
        coveringWindow.removeChildComponent(this);
    if (auto* host = coveringWindow.getParentComponent())
        host->removeChildComponent(&coveringWindow);
}

void PseudoModalComponent::attachToDesktop(juce::Component* start)
{
    for (auto* c = start; c != nullptr; c = c->getParentComponent())
    {
        // The layer itself is not a host, even inside one.
        if (c == &coveringWindow)
            continue;
        if (dynamic_cast<Desktop*>(c) != nullptr)
        {
            setVisible(true);
            coveringWindow.addChildComponent(this);
            c->addChildComponent(coveringWindow);
            coveringWindow.setVisible(false);
            coveringWindow.toBack();
            // JUCE tells nobody of a look-and-feel gained by being added to a
            // tree: a dialog made after the editor's change went round would
            // keep the fonts, slices and sizes its widgets took while parentless.
            sendLookAndFeelChange();
            return;
        }
    }
}

void PseudoModalComponent::open(int mode, juce::Point<int> where, juce::Component* relativeTo)
{
    // An edit left open would float above the layer and take keys meant for it.
    if (!isOpen())
    {
        InPlaceEdit::endAll();
        keepButtonsFromTakingFocus(*this);
    }
    if (!isAttached())
        attachToDesktop(this);
    if (!isAttached())
    {
        setVisible(true);
        return;
    }
    if (coveringWindow.isVisible())
        return;
    positionMode = mode;
    position = relativeTo != nullptr ? getLocalPoint(relativeTo, where) : where;
    coveringWindow.setVisible(true);
    coveringWindow.toFront(true);
    modalStateChanged();
    updatePosition();
}

void PseudoModalComponent::keepButtonsFromTakingFocus(juce::Component& root)
{
    // A button that took the focus from its click would be clicked again by
    // Return or the space bar, typed for something else.
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child))
            button->setMouseClickGrabsKeyboardFocus(false);
        keepButtonsFromTakingFocus(*child);
    }
}

void PseudoModalComponent::show()
{
    open(0, {}, nullptr);
}

void PseudoModalComponent::showAt(int mode, const juce::Point<int>& where, juce::Component* relativeTo)
{
    open(mode, where, relativeTo);
}

void PseudoModalComponent::hide()
{
    if (!isAttached())
    {
        setVisible(false);
        return;
    }
    if (coveringWindow.isVisible())
    {
        coveringWindow.setVisible(false);
        coveringWindow.toBack();
        modalStateChanged();
    }
}

void PseudoModalComponent::updatePosition()
{
    if (positionMode == 0)
        setCentreRelative(0.5f, 0.5f);
    else if (positionMode == 1)
        setBounds(position.x, position.y, getWidth(), getHeight());
}

void PseudoModalComponent::parentHierarchyChanged()
{
    auto* parent = getParentComponent();
    if (parent != &coveringWindow && coveringWindow.getParentComponent() != nullptr)
        coveringWindow.getParentComponent()->removeChildComponent(&coveringWindow);
}
