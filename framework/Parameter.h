#pragma once

#include "framework/PolledAsyncUpdater.h"

#include <juce_core/juce_core.h>

#include <memory>

// One named, numbered value shared by the host, the editor, MIDI learn, the
// presets and the sound engine. Synchronous listeners hear of a change at once
// on the setting thread (which may be the audio thread); asynchronous ones on
// the message thread, once for any number of changes made before it runs.
// The base is our polled updater, since host automation sets parameters on the
// audio thread, where JUCE's AsyncUpdater must not be triggered.
class Parameter : public PolledAsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged(Parameter* parameter) = 0;
        virtual void parameterChangeGestureBegin(Parameter* parameter);
        virtual void parameterChangeGestureEnd(Parameter* parameter);
    };

    Parameter(int id, const juce::String& name);
    ~Parameter() override;

    void handleAsyncUpdate() override;

    // A new parameter of the same kind with the same id, name, automatable
    // flag, kind fields and value, and no listeners.
    virtual std::unique_ptr<Parameter> clone() const = 0;

    virtual float getValue() const = 0;
    virtual float getNormalisedValue() const = 0;
    virtual int getIntValue() const = 0;
    virtual bool getBoolValue() const = 0;
    virtual juce::String getText() const = 0;

    virtual void setValue(float value, bool notify) = 0;
    virtual void setNormalisedValue(float value, bool notify) = 0;
    virtual void setIntValue(int value, bool notify) = 0;
    virtual void setBoolValue(bool value, bool notify) = 0;
    virtual void setText(const juce::String& text, bool notify) = 0;
    virtual void setValueFrom(const Parameter& other, bool notify) = 0;

    int getId() const noexcept { return id; }
    const juce::String& getName() const noexcept { return name; }
    bool isAutomatable() const noexcept { return automatable; }
    // Set by the creator before the parameter is registered.
    void setAutomatable(bool shouldBeAutomatable) noexcept { automatable = shouldBeAutomatable; }

    // The lists are not locked: the synchronous one is changed only during
    // start-up, the asynchronous one only on the message thread.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void addAsyncListener(Listener* listener);
    void removeAsyncListener(Listener* listener);

    void beginChangeGesture();
    void endChangeGesture();

    // Tells every synchronous listener, last to first, and asks for the
    // asynchronous update; the value is not looked at.
    void notifyListeners();

private:
    const int id;
    const juce::String name;
    bool automatable = false;
    juce::Array<Listener*> listeners;
    juce::Array<Listener*> asyncListeners;

    JUCE_DECLARE_NON_COPYABLE(Parameter)
};
