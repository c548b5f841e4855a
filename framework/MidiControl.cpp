/*
 * Maps MIDI controller numbers to parameters, moves those parameters as controller messages
 * arrive, and pairs the two by learning. A message enters through processControllerMessage, which
 * learns from it if it can, then reads the controller's slot and sets the parameter found there; a
 * move that cannot be learnt at once passes through a ring queue to handleAsyncUpdate. The table
 * and the selection change under the lock, while slots are read without it. Pending flags gather
 * what has changed until handleAsyncUpdate turns them into listener calls. Maps are written as XML
 * and loaded back from it.
 */
#include "framework/MidiControl.h"

#include "framework/DocumentFiles.h"
#include "framework/ListenerWalk.h"
#include "framework/Parameter.h"
#include "framework/ParameterManager.h"
#include "framework/XmlHelpers.h"

#include <algorithm>

MidiControl::MidiControl(ParameterManager* manager) : parameterManager(manager)
{
    // Relaxed stores are enough, since no other thread can know the object yet.
    for (auto& slot : assignments)
        slot.store(nullptr, std::memory_order_relaxed);
}

MidiControl::~MidiControl()
{
    // A pending update would otherwise call handleAsyncUpdate on an object whose members are
    // already gone.
    cancelPendingUpdate();
}

void MidiControl::addListener(Listener* listener)
{
    // Null and repeated listeners are ignored, so a listener hears of a change once.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void MidiControl::removeListener(Listener* listener)
{
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

void MidiControl::setApplicationName(const juce::String& name)
{
    const juce::ScopedLock sl(lock);
    applicationName = name;
}

juce::String MidiControl::getApplicationName() const
{
    // The copy is made under the lock because setApplicationName may replace the string from
    // another thread.
    const juce::ScopedLock sl(lock);
    return applicationName;
}

void MidiControl::setLearnMode(bool on)
{
    const juce::ScopedLock sl(lock);
    if (on == learnMode.load(std::memory_order_relaxed))
        return;
    learnMode.store(on, std::memory_order_release);
    // Each switch of the mode, on or off, starts with an empty selection, so a half-made pairing
    // does not carry over.
    selectedParameter = nullptr;
    selectedController = -1;
    notifyLearnStateNow();
}

// The caller holds the lock, which guards the pending flag set here. A listener called from here
// can still query this object, as juce::CriticalSection lets the same thread enter again.
void MidiControl::notifyLearnStateNow()
{
    // The listeners are editor components: off the message thread (a state
    // restore on a host thread switching learning off) they are told later.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || !mm->isThisTheMessageThread())
    {
        learnStateChangedPending = true;
        triggerAsyncUpdate();
        return;
    }

    walkLastToFirst(listeners, [this](Listener* l) { l->learnStateChanged(this); });
}

bool MidiControl::isLearning() const
{
    return learnMode.load(std::memory_order_acquire);
}

void MidiControl::selectParameterToLearn(Parameter* parameter)
{
    const juce::ScopedLock sl(lock);
    if (parameter == selectedParameter)
        return;
    // A controller waits when it was selected while free, leaving no parameter selected; the new
    // parameter then joins it. Otherwise the selection takes the parameter's own controller, or -1
    // if it has none. Example: controller 21 is free and moved, then a parameter is picked: 21
    // stays selected and tryAssign pairs them.
    const bool controllerWaiting = selectedController >= 0 && selectedParameter == nullptr;
    if (!controllerWaiting)
        selectedController = findController(parameter);
    selectedParameter = parameter;
    tryAssign();
}

void MidiControl::selectController(int controller)
{
    if (controller < 0 || controller >= numControllers)
        return;
    const juce::ScopedLock sl(lock);
    // A turning knob sends many messages with the same number; the repeats end here without asking
    // for another update.
    if (controller == selectedController)
        return;
    // The mirror of selectParameterToLearn: a parameter still without a controller is kept and
    // paired with this one. Otherwise the controller's own parameter is selected, null if it is
    // free, so that moving a free controller after a finished pairing begins a new one instead of
    // taking the old parameter along.
    const bool parameterWaiting = selectedParameter != nullptr && selectedController < 0;
    if (!parameterWaiting)
        selectedParameter = getParameterForController(controller);
    selectedController = controller;
    tryAssign();
}

void MidiControl::selectAssignment(int controller)
{
    if (controller < 0 || controller >= numControllers)
        return;
    const juce::ScopedLock sl(lock);
    // Only a controller in use can be selected this way. As its slot is taken, tryAssign assigns
    // nothing and just announces the selection.
    if (auto* p = getParameterForController(controller))
    {
        selectedParameter = p;
        selectedController = controller;
        tryAssign();
    }
}

void MidiControl::tryAssign()
{
    const juce::ScopedLock sl(lock);
    // Learning fills free controllers only: one that already drives a parameter keeps it until it
    // is cleared.
    if (selectedController >= 0 && selectedParameter != nullptr
        && getParameterForController(selectedController) == nullptr)
        assignController(selectedController, selectedParameter, true);
    // Set even when nothing was assigned, because the callers have changed the selection and
    // listeners show that too.
    learnStateChangedPending = true;
    triggerAsyncUpdate();
}

void MidiControl::assignController(int controller, Parameter* parameter, bool notify)
{
    if (controller < 0 || controller >= numControllers)
        return;
    const juce::ScopedLock sl(lock);
    if (getParameterForController(controller) == parameter)
        return;
    if (parameter != nullptr)
    {
        // The parameter leaves its old controller before it enters the new slot. The audio thread,
        // reading without the lock, may briefly find it in neither slot, but does not find it
        // newly placed while the old slot still holds it.
        const int holder = findController(parameter);
        if (holder >= 0)
            setAssignment(holder, nullptr);
    }
    setAssignment(controller, parameter);
    recount();
    if (notify)
    {
        assignmentsChangedPending = true;
        triggerAsyncUpdate();
    }
}

// Callers check the range and hold the lock; the count is theirs to update, so that a whole table
// can be stored before one recount.
void MidiControl::setAssignment(int controller, Parameter* parameter)
{
    assignments[static_cast<size_t>(controller)].store(parameter, std::memory_order_release);
}

void MidiControl::freeController(int controller)
{
    setAssignment(controller, nullptr);
    recount();
}

void MidiControl::recount()
{
    assignmentCount = static_cast<int>(std::count_if(assignments.begin(), assignments.end(), [](const auto& slot) {
        return slot.load(std::memory_order_relaxed) != nullptr;
    }));
}

void MidiControl::clearController(int controller)
{
    if (controller < 0 || controller >= numControllers)
        return;
    const juce::ScopedLock sl(lock);
    if (getParameterForController(controller) != nullptr)
    {
        freeController(controller);
        assignmentsChangedPending = true;
        triggerAsyncUpdate();
    }
    // In learn mode the selection is dropped even if the controller was already free. With nothing
    // selected, tryAssign only asks for the learn state notification.
    if (learnMode.load(std::memory_order_relaxed))
    {
        selectedParameter = nullptr;
        selectedController = -1;
        tryAssign();
    }
}

void MidiControl::clearAllControllers()
{
    const juce::ScopedLock sl(lock);
    for (int c = 0; c < numControllers; ++c)
        setAssignment(c, nullptr);
    assignmentCount = 0;
    assignmentsChangedPending = true;
    triggerAsyncUpdate();
}

void MidiControl::replaceAssignments(const std::array<Parameter*, numControllers>& table)
{
    // Checked before the lock, so the section only stores. Each slot changes
    // on its own: a block reads them one by one without the lock.
    auto checked = table;
    // Each entry wipes its repeats further up the table. With one parameter at 3 and 10, the pass
    // at 3 empties 10, and the pass at 10 then skips the null.
    for (auto held = checked.begin(); held != checked.end(); ++held)
        if (*held != nullptr)
            std::replace(held + 1, checked.end(), *held, static_cast<Parameter*>(nullptr));

    const juce::ScopedLock sl(lock);
    for (int c = 0; c < numControllers; ++c)
        setAssignment(c, checked[static_cast<size_t>(c)]);
    recount();
    assignmentsChangedPending = true;
    triggerAsyncUpdate();
}

int MidiControl::findController(Parameter* parameter) const
{
    if (parameter == nullptr)
        return -1;
    // Held for the whole scan, so that a parameter being moved between two slots is not missed.
    const juce::ScopedLock sl(lock);
    for (int c = 0; c < numControllers; ++c)
        if (getParameterForController(c) == parameter)
            return c;
    return -1;
}

Parameter* MidiControl::getParameterForController(int controller) const
{
    if (controller < 0 || controller >= numControllers)
        return nullptr;
    // Pairs with the release store in setAssignment. It takes no lock, so the audio thread can
    // call it.
    return assignments[static_cast<size_t>(controller)].load(std::memory_order_acquire);
}

int MidiControl::getNumAssignments() const
{
    const juce::ScopedLock sl(lock);
    return assignmentCount;
}

Parameter* MidiControl::getSelectedParameter() const
{
    const juce::ScopedLock sl(lock);
    return selectedParameter;
}

int MidiControl::getSelectedController() const
{
    const juce::ScopedLock sl(lock);
    return selectedController;
}

Parameter* MidiControl::getLastMovedParameter() const
{
    return lastMovedParameter.load(std::memory_order_acquire);
}

void MidiControl::processControllerMessage(const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    // The high nibble 0xb marks a control change and the low nibble is the channel, so all
    // channels drive the same table: 0xb0 and 0xb3 both pass.
    if (message.getRawDataSize() < 3 || (data[0] & 0xf0) != 0xb0)
        return;
    const int controller = data[1];
    if (controller > 127)
        return;
    constexpr float oneOver127 = 1.0f / 127.0f;
    // Maps 0..127 onto 0..1, both ends included: 127 gives 1 and 64 gives about 0.504.
    const float value = static_cast<float>(data[2] & 0x7f) * oneOver127;

    // The learn step runs here only while no earlier move waits, so that the
    // moves are learnt in the order they came.
    bool learnLater = false;
    if (learnMode.load(std::memory_order_acquire))
    {
        learnLater = true;
        // Equal counters mean an empty queue. This thread alone advances the written counter, so
        // it may read it relaxed.
        if (learnMovesRead.load(std::memory_order_acquire) == learnMovesWritten.load(std::memory_order_relaxed))
        {
            const juce::ScopedTryLock sl(lock);
            if (sl.isLocked())
            {
                // Learning comes before the slot is read below, so the message that creates a
                // pairing also moves its parameter.
                selectController(controller);
                learnLater = false;
            }
        }
    }

    // Set without the lock: the change reaches the host's automation callback,
    // and the message thread must never wait on a lock held across that call.
    auto* p = getParameterForController(controller);
    if (p != nullptr)
        moveParameter(p, value);

    // The third field records whether the value was set above, so that carrying the move out later
    // does not set it twice.
    if (learnLater)
        queueLearnMove({ controller, value, p != nullptr });
}

void MidiControl::moveParameter(Parameter* p, float value)
{
    // The parameter is stored before the flag is raised: whoever sees the flag then finds this
    // parameter or a later one.
    lastMovedParameter.store(p, std::memory_order_release);
    controllerMovedPending.store(true, std::memory_order_release);
    p->setNormalisedValue(value, true);
    triggerAsyncUpdate();
}

void MidiControl::queueLearnMove(const LearnMove& move)
{
    const unsigned written = learnMovesWritten.load(std::memory_order_relaxed);
    // The counters run on without being wrapped to the queue size, and unsigned subtraction gives
    // the number waiting even after they overflow. With 70 written and 6 read, 64 wait and the new
    // move is dropped.
    if (written - learnMovesRead.load(std::memory_order_acquire) >= learnQueueSize)
        return;
    learnMoves[written % learnQueueSize] = move;
    // The release store publishes the entry written just before it; the other order could show the
    // reader an unfinished move.
    learnMovesWritten.store(written + 1, std::memory_order_release);
    triggerAsyncUpdate();
}

void MidiControl::carryOutQueuedLearnMoves()
{
    unsigned read = learnMovesRead.load(std::memory_order_relaxed);
    while (read != learnMovesWritten.load(std::memory_order_acquire))
    {
        const LearnMove move = learnMoves[read % learnQueueSize];
        Parameter* learnt = nullptr;
        {
            // Released before moveParameter below, whose change reaches the host's automation
            // callback.
            const juce::ScopedLock sl(lock);
            // A move made before learning was switched off teaches nothing.
            if (learnMode.load(std::memory_order_relaxed))
            {
                selectController(move.controller);
                learnt = move.applied ? nullptr : getParameterForController(move.controller);
            }
        }
        // The controller now drives a parameter that its move did not reach.
        if (learnt != nullptr)
            moveParameter(learnt, move.value);
        // Marked done only now: until then the audio thread queues its moves
        // behind this one instead of learning them first.
        learnMovesRead.store(++read, std::memory_order_release);
    }
}

bool MidiControl::isMapTag(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "MidiControlMap") || xml::tagIs(element, "MidiCCMap");
}

bool MidiControl::isValidMap(const juce::XmlElement& element) const
{
    if (!isMapTag(element))
        return false;
    const auto name = getApplicationName();
    // Without an application name, any map with a known tag is accepted.
    if (name.isEmpty())
        return true;
    if (xml::getAttribute(element, "name").equalsIgnoreCase(name))
        return true;
    return xml::getAttribute(element, "application").equalsIgnoreCase(name);
}

void MidiControl::loadMap(const juce::XmlElement& element)
{
    // A map of another product or another kind changes nothing.
    if (!isValidMap(element))
        return;

    setLearnMode(false);

    // Built aside and then stored slot by slot, so that a controller the map
    // keeps never reads as free while the map loads.
    std::array<Parameter*, numControllers> loaded {};
    if (parameterManager != nullptr)
    {
        for (auto* assign : xml::getChildren(element, "assign"))
        {
            auto* p = parameterManager->getParameterByName(xml::getAttribute(*assign, "param"));
            if (p == nullptr || !p->isAutomatable())
                continue;
            const int c = xml::getIntAttribute(*assign, "CC", 0);
            if (c < 0 || c >= numControllers)
                continue;
            // The last entry wins: a parameter listed for controller 7 and later for 12 ends at 12
            // alone, and a controller listed twice keeps the later parameter.
            std::replace(loaded.begin(), loaded.end(), p, static_cast<Parameter*>(nullptr));
            loaded[static_cast<size_t>(c)] = p;
        }
    }

    const juce::ScopedLock sl(lock);
    for (int c = 0; c < numControllers; ++c)
        setAssignment(c, loaded[static_cast<size_t>(c)]);
    recount();

    assignmentsChangedPending = true;
    triggerAsyncUpdate();
}

std::unique_ptr<juce::XmlElement> MidiControl::createMapXml() const
{
    auto map = std::make_unique<juce::XmlElement>("MidiControlMap");
    map->setAttribute("name", getApplicationName());
    for (int c = 0; c < numControllers; ++c)
    {
        // Free controllers are left out; loadMap starts from an empty table, so they come back
        // free.
        if (auto* p = getParameterForController(c))
        {
            auto* assign = map->createNewChildElement("assign");
            assign->setAttribute("CC", juce::String(c));
            assign->setAttribute("param", p->getName());
        }
    }
    return map;
}

void MidiControl::loadMapFile(const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path))
        return;
    // If the file yields no XML, the current assignments stay.
    if (auto root = documentfiles::readXmlFile(juce::File(path), documentfiles::maxControllerMapFileBytes))
        loadMap(*root);
}

bool MidiControl::saveMapFile(const juce::File& file) const
{
    auto map = createMapXml();
    return map != nullptr && documentfiles::writeXmlFile(*map, file);
}

void MidiControl::setUseMapFile(bool use)
{
    const juce::ScopedLock sl(lock);
    useMapFile = use;
}

bool MidiControl::isUsingMapFile() const
{
    const juce::ScopedLock sl(lock);
    return useMapFile;
}

void MidiControl::setMapFilePath(const juce::String& path)
{
    const juce::ScopedLock sl(lock);
    mapFilePath = path;
}

juce::String MidiControl::getMapFilePath() const
{
    const juce::ScopedLock sl(lock);
    return mapFilePath;
}

void MidiControl::handleAsyncUpdate()
{
    // Comes first, so that pairings made by the queued moves are announced in this same pass.
    carryOutQueuedLearnMoves();

    bool assignmentsChanged, learnStateChanged;
    {
        // The flags are taken and cleared under the lock, but the listeners run after it is
        // released. Several changes since the last pass become one call, and a change made by a
        // listener raises its flag anew for the next.
        const juce::ScopedLock sl(lock);
        assignmentsChanged = std::exchange(assignmentsChangedPending, false);
        learnStateChanged = std::exchange(learnStateChangedPending, false);
    }
    const bool controllerMoved = controllerMovedPending.exchange(false, std::memory_order_acq_rel);

    if (assignmentsChanged)
        walkLastToFirst(listeners, [this](Listener* l) { l->assignmentsChanged(this); });
    if (learnStateChanged)
        walkLastToFirst(listeners, [this](Listener* l) { l->learnStateChanged(this); });
    if (controllerMoved)
        walkLastToFirst(listeners, [this](Listener* l) { l->controllerMoved(this); });
}
