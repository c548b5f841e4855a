#include "gui/skin/PlainControls.h"

#include "framework/XmlHelpers.h"

void PlainGFXControl::paint(juce::Graphics& g)
{
    if (filmStrip.isValid())
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight);
    else
        paintFallback(g, getLocalBounds());
}

void PlainGFXControl::paintFallback(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(juce::Colour(0xffe5e5e5));
    g.fillRect(area);
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);
}

void PlainDisplayControl::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                      BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    if (auto* pos = xml::getChild(element, "pos"))
        setTopLeftPosition(BaseGFXController::readCoordinate(*pos, "left"),
                           BaseGFXController::readCoordinate(*pos, "top"));
    if (auto* size = xml::getChild(element, "size"))
        setSize(BaseGFXController::readExtent(*size, "width"), BaseGFXController::readExtent(*size, "height"));
}
