#include "gui/skin/GFXPanel.h"

#include "framework/XmlHelpers.h"
#include "gui/skin/GFXAnimation.h"
#include "gui/skin/GFXButton.h"
#include "gui/skin/GFXDisplay.h"
#include "gui/skin/GFXKnob.h"
#include "gui/skin/GFXMultiStateButton.h"
#include "gui/skin/GFXRocker.h"
#include "gui/skin/GFXSwitch.h"
#include "gui/skin/GFXToggleButton.h"
#include "gui/skin/MusicKeyboard.h"
#include "gui/skin/NoteDisplay.h"
#include "gui/skin/NumericDisplay.h"
#include "gui/skin/ParameterModulator.h"
#include "gui/skin/PatternNumberDisplay.h"

#include <utility>

namespace
{
struct PanelChild
{
    juce::Component* component = nullptr;
    GUIController* controller = nullptr;
};

template <typename Kind>
PanelChild make(const juce::String& name)
{
    auto* control = new Kind(name);
    return { control, control };
}

// The kinds a panel holds, in the order the tag is tested: the top level's
// and those only a panel takes.
PanelChild createChild(const juce::XmlElement& element)
{
    using Factory = PanelChild (*)(const juce::String&);
    static const std::pair<const char*, Factory> kinds[] = {
        { "Knob", &make<GFXKnob> },
        { "Switch", &make<GFXSwitch> },
        { "Animation", &make<GFXAnimation> },
        { "Button", &make<GFXButton> },
        { "ToggleButton", &make<GFXToggleButton> },
        { "MultiStateButton", &make<GFXMultiStateButton> },
        { "Display", &make<GFXDisplay> },
        { "DisplayFloat", &make<GFXDisplayFloat> },
        { "Rocker", &make<GFXRocker> },
        { "Panel", &make<GFXPanel> },
        { "NumericDisplay", &make<NumericDisplay> },
        { "NoteDisplay", &make<NoteDisplay> },
        { "PatternNumberDisplay", &make<PatternNumberDisplay> },
        { "MusicKeyboard", &make<MusicKeyboard> },
        { "PitchBender", &make<PitchBender> },
        { "ModWheel", &make<ModWheel> },
        { "ParameterModulator", &make<ParameterModulator> },
    };
    for (auto& [tag, factory] : kinds)
        if (xml::tagIs(element, tag))
            return factory(xml::getAttribute(element, "name"));
    return {};
}
} // namespace

GFXPanel::GFXPanel(const juce::String& name) : juce::Component(name)
{
    setInterceptsMouseClicks(false, true);
}

GFXPanel::~GFXPanel()
{
    childControllers.clear();
    childComponents.clear();
}

void GFXPanel::setVisibleFromParameter(Parameter* parameter)
{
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
            const auto child = createChild(*childElement);
            if (child.component == nullptr)
                continue;
            childComponents.add(child.component);
            childControllers.add(child.controller);
            child.controller->loadFromXml(*childElement, parameters, events, editor);
            child.component->setVisible(true);
            addChildComponent(child.component);
        }
        for (auto* child : getChildren())
            child->setTopLeftPosition(child->getPosition() + juce::Point<int>(ofsX, ofsY));
    }
    setTopLeftPosition(left, top);
    setSize(frameWidth, frameHeight);
    repaint();
}

void GFXPanel::paint(juce::Graphics& g)
{
    if (transparent)
        return;
    if (filmStrip.isValid())
        g.drawImage(filmStrip, 0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight);
    else
        g.fillAll(juce::Colour(0xFFE5E5E5));
}
