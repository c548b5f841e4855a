/*
 * Builds a group of controls from the skin's XML and draws the background behind them. Each child
 * is kept twice: childComponents owns it, while childControllers holds plain pointers used to pass
 * listeners on. Loading creates, fills and attaches the children, then shifts them together by the
 * group's offset.
 */
#include "gui/skin/GFXPanel.h"

#include "framework/XmlHelpers.h"
#include "gui/skin/SkinControlFactory.h"

GFXPanel::GFXPanel(const juce::String& name) : juce::Component(name)
{
    setInterceptsMouseClicks(false, true);
}

GFXPanel::~GFXPanel()
{
    // The plain pointers go first, so the list never refers to controls that the next line
    // deletes.
    childControllers.clear();
    childComponents.clear();
}

void GFXPanel::setVisibleFromParameter(Parameter* parameter)
{
    // Without a parameter the visibility stays as it was.
    if (parameter != nullptr)
        setVisible(parameter->getBoolValue());
}

void GFXPanel::setHiddenFromParameter(Parameter* parameter)
{
    if (parameter != nullptr)
        setVisible(!parameter->getBoolValue());
}

void GFXPanel::addListener(GUIController::Listener* listener)
{
    if (listener == nullptr)
        return;
    GUIController::addListener(listener);
    // The lock keeps the list unchanged during the walk. Only children present at the time of the
    // call are reached; a child that is itself a panel passes the listener on to its own children.
    const juce::ScopedLock sl(childControllers.getLock());
    for (auto* child : childControllers)
        child->addListener(listener);
}

void GFXPanel::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                           BasePluginEditor* editor)
{
    BaseGFXController::loadFromXml(element, parameters, events, editor);
    if (auto* gfx = xml::getChild(element, "gfx"))
    {
        // Read as the library reads booleans: "1", "true", "yes" and the like.
        const auto text = xml::getAttribute(*gfx, "transparent").trimStart();
        const bool shouldBeTransparent = text.isNotEmpty() && juce::String("1tTyY").containsChar(text[0]);
        if (shouldBeTransparent != transparent)
        {
            transparent = shouldBeTransparent;
            repaint();
        }
    }
    if (auto* controls = xml::getChild(element, "controls"))
    {
        const int ofsX = readCoordinate(*controls, "ofsX");
        const int ofsY = readCoordinate(*controls, "ofsY");
        for (auto* childElement : controls->getChildIterator())
        {
            const auto child = createSkinControl(*childElement, true);
            // An element for which no control was created is skipped and its siblings still load.
            if (child.component == nullptr)
                continue;
            childComponents.add(child.component);
            childControllers.add(child.controller);
            child.controller->loadFromXml(*childElement, parameters, events, editor);
            // Library components start hidden and addChildComponent does not show them, so
            // visibility is set explicitly.
            child.component->setVisible(true);
            addChildComponent(child.component);
        }
        // Runs after the children have loaded their own positions: a child at (10, 20) with
        // offsets 5 and -3 ends at (15, 17).
        for (auto* child : getChildren())
            child->setTopLeftPosition(child->getPosition() + juce::Point<int>(ofsX, ofsY));
    }
    setTopLeftPosition(left, top);
    setSize(frameWidth, frameHeight);
    repaint();
}

void GFXPanel::paint(juce::Graphics& g)
{
    // Leaves out the strip as well as the plain fill; the children still draw, since the library
    // paints them separately.
    if (transparent)
        return;
    if (filmStrip.isValid())
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight);
    else
        g.fillAll(juce::Colour(0xFFE5E5E5));
}
