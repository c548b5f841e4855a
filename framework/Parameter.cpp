#include "framework/Parameter.h"

void Parameter::Listener::parameterChangeGestureBegin(Parameter*) {}
void Parameter::Listener::parameterChangeGestureEnd(Parameter*) {}

Parameter::Parameter(int parameterId, const juce::String& parameterName) : id(parameterId), name(parameterName) {}

Parameter::~Parameter() = default;

// Last to first, the position limited to the list's current end before each
// call, so a listener may remove itself or others while it is being called.
// Removals below the called listener shift the rest down; the walk then goes
// on below the called listener, or else at the one that was next, so nobody
// is called twice. Listeners are only ever appended, so order is kept.
template <typename Call>
void Parameter::callListeners(const juce::Array<Listener*>& list, Call&& call)
{
    int i = list.size() - 1;
    while (i >= 0)
    {
        i = juce::jmin(i, list.size() - 1);
        if (i < 0)
            break;
        auto* const current = list.getUnchecked(i);
        auto* const nextDown = i > 0 ? list.getUnchecked(i - 1) : nullptr;
        call(current);

        if (i < list.size() && list.getUnchecked(i) == current)
            i = i - 1;
        else if (const int moved = list.indexOf(current); moved >= 0 && moved < i)
            i = moved - 1;
        else if (const int nextMoved = nextDown != nullptr ? list.indexOf(nextDown) : -1;
                 nextMoved >= 0 && nextMoved < i)
            i = nextMoved;
        else
            i = i - 1;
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
