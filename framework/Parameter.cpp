#include "framework/Parameter.h"

void Parameter::Listener::parameterChangeGestureBegin(Parameter*) {}
void Parameter::Listener::parameterChangeGestureEnd(Parameter*) {}

Parameter::Parameter(int parameterId, const juce::String& parameterName) : id(parameterId), name(parameterName) {}

Parameter::~Parameter() = default;

// Last to first, the position limited to the list's current end before each
// call, so a listener may remove itself or others while it is being called.
// Removing listeners below the one being called shifts the rest down; the walk
// then goes on with the listener that was next, so nobody is called twice.
template <typename Call>
void Parameter::callListeners(const juce::Array<Listener*>& list, Call&& call)
{
    int i = list.size() - 1;
    while (i >= 0)
    {
        i = juce::jmin(i, list.size() - 1);
        if (i < 0)
            break;
        auto* const nextDown = i > 0 ? list.getUnchecked(i - 1) : nullptr;
        call(list.getUnchecked(i));
        if (nextDown == nullptr)
            break;

        int next = juce::jmin(i - 1, list.size() - 1);
        if (next >= 0 && list.getUnchecked(next) != nextDown)
        {
            const int moved = list.indexOf(nextDown);
            if (moved >= 0 && moved < i)
                next = moved;
        }
        i = next;
    }
}

void Parameter::handleAsyncUpdate()
{
    callListeners(asyncListeners, [this](Listener* l) { l->parameterChanged(this); });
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
    callListeners(listeners, [this](Listener* l) { l->parameterChangeGestureBegin(this); });
}

void Parameter::endChangeGesture()
{
    callListeners(listeners, [this](Listener* l) { l->parameterChangeGestureEnd(this); });
}

void Parameter::notifyListeners()
{
    callListeners(listeners, [this](Listener* l) { l->parameterChanged(this); });
    triggerAsyncUpdate();
}
