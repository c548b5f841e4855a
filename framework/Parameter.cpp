#include "framework/Parameter.h"

#include "framework/ListenerWalk.h"

void Parameter::Listener::parameterChangeGestureBegin(Parameter*) {}
void Parameter::Listener::parameterChangeGestureEnd(Parameter*) {}

Parameter::Parameter(int parameterId, const juce::String& parameterName) : id(parameterId), name(parameterName) {}

Parameter::~Parameter() = default;

void Parameter::handleAsyncUpdate()
{
    walkLastToFirst(asyncListeners, [this](Listener* l) { l->parameterChanged(this); });
}

void Parameter::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void Parameter::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

void Parameter::addAsyncListener(Listener* listener)
{
    if (listener != nullptr)
        asyncListeners.addIfNotAlreadyThere(listener);
}

void Parameter::removeAsyncListener(Listener* listener)
{
    asyncListeners.removeFirstMatchingValue(listener);
}

void Parameter::beginChangeGesture()
{
    walkLastToFirst(listeners, [this](Listener* l) { l->parameterChangeGestureBegin(this); });
}

void Parameter::endChangeGesture()
{
    walkLastToFirst(listeners, [this](Listener* l) { l->parameterChangeGestureEnd(this); });
}

void Parameter::notifyListeners()
{
    walkLastToFirst(listeners, [this](Listener* l) { l->parameterChanged(this); });
    triggerAsyncUpdate();
}
