#pragma once

#include "framework/NameIdMap.h"
#include "framework/Parameter.h"
#include "framework/ParameterManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class BasePluginEditor;

// The blinking part of every skinned control: while it blinks, the control
// shows its normal look and its blank look in turn, blinkPeriodMs each.
class BlinkingComponent
{
public:
    BlinkingComponent();
    virtual ~BlinkingComponent();

    virtual void blinkStateChanged() {}

    void setBlinking(bool on);
    bool isBlinking() const;
    // Blinking and in the blank half of its period.
    bool isBlankPhase() const;

    // Message thread: one tick of the blink timer.
    void blinkTimerTick();

    int blinkPeriodMs = 150;

private:
    class BlinkingComponentTimer;

    bool blinkState = false;
    std::unique_ptr<BlinkingComponentTimer> blinkTimer;
};

// A skinned control: shows one connected parameter and fires named events.
// It sits on its parameter's asynchronous listener list, so it hears of
// every change on the message thread; user changes are told to its own
// listeners (the editor), gestures first to the parameter's synchronous
// listeners (the processor, which tells the host).
class GUIController : public Parameter::Listener, public BlinkingComponent
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void controllerChangeGestureBegin(GUIController*) {}
        virtual void controllerChangeGestureEnd(GUIController*) {}
        virtual void controllerValueChanged(GUIController*) {}
        virtual void controllerEventTriggered(GUIController*, int /*eventId*/) {}
    };

    GUIController();
    ~GUIController() override;

    void parameterChanged(Parameter* parameter) override;
    void parameterChangeGestureBegin(Parameter*) override {}
    void parameterChangeGestureEnd(Parameter*) override {}

    // Called by loadFromXml for each action; kinds that fire events keep the
    // types they know.
    virtual void setAction(const juce::String& type, int eventId, const juce::String& eventName);
    // Shows the parameter's value without telling anybody back.
    virtual void updateFromParameter(Parameter* parameter);
    virtual void addListener(Listener* listener);
    // Configures the control from its skin element: here the binding from
    // `links` and the actions from `actions`. Missing or unknown names leave
    // the defaults; nothing is reported.
    virtual void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                             BasePluginEditor* editor);

    void removeListener(Listener* listener);
    const std::vector<Listener*>& getListeners() const noexcept { return listeners; }

    // Binds the control to the parameter (null unbinds): it leaves the old
    // parameter's asynchronous list and joins the new one's.
    void connectToParameter(Parameter* parameter);
    Parameter* getConnectedParameter() const noexcept { return connectedParameter; }

    // Every listener, last added first.
    void triggerEvent(int eventId);
    void notifyValueChanged();

    // The frame of a user's change of the bound parameter: the parameter's
    // synchronous listeners first (so the host records automation), then the
    // control's own. Nothing while the control is unbound.
    void beginChangeGesture();
    void endChangeGesture();

protected:
    Parameter* connectedParameter = nullptr;

private:
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(GUIController)
};

// The film-strip base of most controls: frames stacked top to bottom, each
// as wide as the image, read from `gfx`, with `size` standing in for a
// missing strip and `pos` placing the control in its parent.
class BaseGFXController : public GUIController
{
public:
    BaseGFXController();
    ~BaseGFXController() override;

    // What frame size and position mean for the component is the kind's.
    virtual void frameSizeChanged() {}
    virtual void positionChanged() {}

    void loadFromXml(const juce::XmlElement& element, ParameterManager& parameters, NameIdMap& events,
                     BasePluginEditor* editor) override;

    // Skin coordinates and sizes are limited to what a host window can be, so
    // that a broken skin's huge numbers never overflow the component's bounds.
    static constexpr int maxCoordinate = 32767;
    static int readCoordinate(const juce::XmlElement& element, juce::StringRef attribute);
    static int readExtent(const juce::XmlElement& element, juce::StringRef attribute);
    // The element's "size" child into width and height, left as they are
    // without one; its "pos" child as the component's top-left corner.
    static void readSize(const juce::XmlElement& element, int& width, int& height);
    static void placeAtPosition(juce::Component& component, const juce::XmlElement& element);

    // Sets the strip in code; counts below 1 are taken as 1.
    void setFilmStrip(const juce::Image& image, int numFrames);

    const juce::Image& getFilmStrip() const noexcept { return filmStrip; }
    int getFramesNum() const noexcept { return framesNum; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getLeft() const noexcept { return left; }
    int getTop() const noexcept { return top; }
    // The strip's rectangle of frame k.
    juce::Rectangle<int> getFrameArea(int frame) const { return { 0, frame * frameHeight, frameWidth, frameHeight }; }

protected:
    void loadGfx(const juce::XmlElement& element);
    void loadSize(const juce::XmlElement& element);
    void loadPosition(const juce::XmlElement& element);
    // The strip named by the "gfx" child's "resource", cut into numFrames
    // frames; false, and nothing changed, without a readable strip.
    bool loadFilmStrip(const juce::XmlElement& gfx, int numFrames);
    // The element's "clickEvent": "onPress" fires the button on the press,
    // "onRelease" (the default) on the release; any other text leaves it.
    static void loadClickEvent(const juce::XmlElement& element, juce::Button& button);
    // The element's "style": "2D" (the default) is 0, "3D" is 1; any other
    // text leaves style as it was.
    static void loadStyle(const juce::XmlElement& element, int& style);
    void setFrameSize(int width, int height);

    juce::Image filmStrip;
    int framesNum = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int left = 0;
    int top = 0;
};
