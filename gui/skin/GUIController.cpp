/*
 * Connects skin controls to their parameters and listeners, and gives them blinking and film-strip
 * frames. Loading goes from the base, which reads the parameter link and the event actions, to the
 * film-strip layer, which reads image or size and then position. Changes of the parameter arrive
 * in parameterChanged() and end in the virtual updateFromParameter(), while user changes leave
 * through the notify and gesture methods. Derived controls react in virtual hooks, which the frame
 * and position setters call only when a value really changed.
 */
#include "gui/skin/GUIController.h"

#include "framework/ListenerWalk.h"
#include "framework/XmlHelpers.h"
#include "gui/skin/SkinResources.h"

#include <algorithm>

// Passes each tick to the object that owns it, so the reference stays good for the timer's whole
// life.
class BlinkingComponent::BlinkingComponentTimer : public juce::Timer
{
public:
    explicit BlinkingComponentTimer(BlinkingComponent& owner) : owner(owner) {}
    void timerCallback() override { owner.blinkTimerTick(); }

private:
    BlinkingComponent& owner;
};

BlinkingComponent::BlinkingComponent() : blinkTimer(std::make_unique<BlinkingComponentTimer>(*this)) {}

BlinkingComponent::~BlinkingComponent()
{
    blinkTimer->stopTimer();
}

// Switching on starts with the normal look and, if already blinking, restarts the period.
// Switching off a control that is not blinking returns early and so causes no repaint.
void BlinkingComponent::setBlinking(bool on)
{
    if (on)
    {
        blinkState = false;
        blinkTimer->startTimer(blinkPeriodMs);
    }
    else
    {
        if (!blinkTimer->isTimerRunning())
            return;
        blinkTimer->stopTimer();
    }
    blinkStateChanged();
}

bool BlinkingComponent::isBlinking() const
{
    return blinkTimer->isTimerRunning();
}

bool BlinkingComponent::isBlankPhase() const
{
    // blinkState keeps its last value after a stop, so without the timer check a control stopped
    // in its blank half would stay blank.
    return blinkTimer->isTimerRunning() && blinkState;
}

void BlinkingComponent::blinkTimerTick()
{
    // The flag starts false, so the first tick brings the blank look and the second the normal
    // one.
    blinkState = !blinkState;
    blinkStateChanged();
}

//==============================================================================
GUIController::GUIController() = default;

GUIController::~GUIController()
{
    // Leaves the parameter's asynchronous list, which would otherwise keep a pointer to a
    // destroyed control.
    connectToParameter(nullptr);
    listeners.clear();
}

void GUIController::parameterChanged(Parameter* parameter)
{
    updateFromParameter(parameter);
}

void GUIController::setAction(const juce::String&, int, const juce::String&) {}

void GUIController::updateFromParameter(Parameter*) {}

void GUIController::addListener(Listener* listener)
{
    // Refusing duplicates means a listener hears each event once and a single removeListener() is
    // enough.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void GUIController::removeListener(Listener* listener)
{
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

void GUIController::connectToParameter(Parameter* parameter)
{
    // Binding the same parameter again keeps the one registration. This method does not itself
    // refresh what the control shows.
    if (connectedParameter == parameter)
        return;
    if (connectedParameter != nullptr)
        connectedParameter->removeAsyncListener(this);
    connectedParameter = parameter;
    if (connectedParameter != nullptr)
        connectedParameter->addAsyncListener(this);
}

void GUIController::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                BasePluginEditor*)
{
    if (auto* links = xml::getChild(element, "links"))
    {
        // A control has one binding, so with several usable "connectedTo" links the last one wins.
        for (auto* link : xml::getChildren(*links, "link"))
        {
            auto* parameter = parameters.getParameterByName(xml::getAttribute(*link, "param"));
            if (parameter != nullptr && xml::getAttribute(*link, "as") == "connectedTo")
                connectToParameter(parameter);
        }
    }

    if (auto* actions = xml::getChild(element, "actions"))
    {
        for (auto* action : xml::getChildren(*actions, "action"))
        {
            const auto type = xml::getAttribute(*action, "type");
            // An id of -1 marks an event name that was not found. Such an action is skipped, and
            // so is one without a type.
            const int id = events.getIdOf(xml::getAttribute(*action, "event"));
            if (type.isNotEmpty() && id != -1)
                setAction(type, id, events.getEventDisplayName(id));
        }
    }
}

void GUIController::triggerEvent(int eventId)
{
    walkLastToFirst(listeners, [this, eventId](Listener* l) { l->controllerEventTriggered(this, eventId); });
}

void GUIController::notifyValueChanged()
{
    walkLastToFirst(listeners, [this](Listener* l) { l->controllerValueChanged(this); });
}

void GUIController::beginChangeGesture()
{
    // Unbound, neither the host nor the control's listeners hear of a gesture. The binding must
    // stay the same until endChangeGesture(), or the end would go to a different parameter than
    // the begin.
    if (connectedParameter == nullptr)
        return;
    connectedParameter->beginChangeGesture();
    walkLastToFirst(listeners, [this](Listener* l) { l->controllerChangeGestureBegin(this); });
}

void GUIController::endChangeGesture()
{
    if (connectedParameter == nullptr)
        return;
    connectedParameter->endChangeGesture();
    walkLastToFirst(listeners, [this](Listener* l) { l->controllerChangeGestureEnd(this); });
}

//==============================================================================
BaseGFXController::BaseGFXController() = default;

BaseGFXController::~BaseGFXController()
{
    filmStrip = {};
}

void BaseGFXController::loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                                    BasePluginEditor* editor)
{
    GUIController::loadFromXml(element, parameters, events, editor);
    loadGfx(element);
    // The element's size counts only without a strip. With one, the frame size comes from the
    // image.
    if (!filmStrip.isValid())
        loadSize(element);
    loadPosition(element);
}

void BaseGFXController::setFilmStrip(const juce::Image& image, int numFrames)
{
    filmStrip = image;
    // An image of 32 by 320 with 10 frames gives frames of 32 by 32. The division truncates, so at
    // height 325 the last 5 rows belong to no frame. An invalid image replaces the strip but
    // leaves the frame size as it was.
    framesNum = juce::jmax(1, numFrames);
    if (filmStrip.isValid())
        setFrameSize(filmStrip.getWidth(), filmStrip.getHeight() / framesNum);
}

void BaseGFXController::loadGfx(const juce::XmlElement& element)
{
    framesNum = 1;
    auto* gfx = xml::getChild(element, "gfx");
    if (gfx == nullptr)
        return;
    // A count below 1 would divide the strip by zero or flip its frames.
    framesNum = juce::jmax(1, xml::getIntAttribute(*gfx, "framesNum", 1));
    loadFilmStrip(*gfx, framesNum);
}

bool BaseGFXController::loadFilmStrip(const juce::XmlElement& gfx, int numFrames)
{
    // Loaded into a local first, so a failure leaves the present strip and frame count untouched.
    juce::Image image;
    if (!skinresources::loadImage(xml::getAttribute(gfx, "resource"), image) || !image.isValid())
        return false;
    setFilmStrip(image, numFrames);
    return true;
}

void BaseGFXController::loadClickEvent(const juce::XmlElement& element, juce::Button& button)
{
    const auto clickEvent = xml::getAttribute(element, "clickEvent", "onRelease");
    if (clickEvent == "onPress")
        button.setTriggeredOnMouseDown(true);
    else if (clickEvent == "onRelease")
        button.setTriggeredOnMouseDown(false);
}

void BaseGFXController::loadSize(const juce::XmlElement& element)
{
    if (auto* size = xml::getChild(element, "size"))
        setFrameSize(readExtent(*size, "width"), readExtent(*size, "height"));
}

void BaseGFXController::loadStyle(const juce::XmlElement& element, int& style)
{
    const auto styleText = xml::getAttribute(element, "style", "2D");
    if (styleText == "2D")
        style = 0;
    else if (styleText == "3D")
        style = 1;
}

void BaseGFXController::loadPosition(const juce::XmlElement& element)
{
    auto* pos = xml::getChild(element, "pos");
    if (pos == nullptr)
        return;
    const int newLeft = readCoordinate(*pos, "left");
    const int newTop = readCoordinate(*pos, "top");
    // Both fields start at 0, so a control placed at 0, 0 gets no callback on its first load and
    // stays where a new component already is.
    if (newLeft != left || newTop != top)
    {
        left = newLeft;
        top = newTop;
        positionChanged();
    }
}

// For components that keep their own size: writes straight to the caller's variables and calls no
// hook, unlike loadSize().
void BaseGFXController::readSize(const juce::XmlElement& element, int& width, int& height)
{
    if (auto* size = xml::getChild(element, "size"))
    {
        width = readExtent(*size, "width");
        height = readExtent(*size, "height");
    }
}

void BaseGFXController::placeAtPosition(juce::Component& component, const juce::XmlElement& element)
{
    if (auto* pos = xml::getChild(element, "pos"))
        component.setTopLeftPosition(readCoordinate(*pos, "left"), readCoordinate(*pos, "top"));
}

int BaseGFXController::readCoordinate(const juce::XmlElement& element, juce::StringRef attribute)
{
    // A value of 40000 becomes 32767, and -40000 becomes -32767.
    return juce::jlimit(-maxCoordinate, maxCoordinate, xml::getIntAttribute(element, attribute));
}

// A negative size means nothing; the component would take it as 0 anyway.
int BaseGFXController::readExtent(const juce::XmlElement& element, juce::StringRef attribute)
{
    return juce::jlimit(0, maxCoordinate, xml::getIntAttribute(element, attribute));
}

void BaseGFXController::setFrameSize(int width, int height)
{
    if (width == frameWidth && height == frameHeight)
        return;
    // Both fields are set before the hook, because overrides read width and height together.
    frameWidth = width;
    frameHeight = height;
    frameSizeChanged();
}
