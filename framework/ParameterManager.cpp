/*
 * Holds an instance's parameters in a vector, which owns them and keeps their order, and in two
 * hash maps that point to the same objects by id and by name. The three change together under the
 * write lock, so a reader finds them in agreement. Definitions are loaded by emptying the manager,
 * building one parameter per XML entry and registering each. By-id access looks the parameter up
 * and uses it under a single read lock, so it cannot be deleted in between. A pointer handed out
 * by a getter lacks that protection and is good only until the parameters are removed.
 */
#include "framework/ParameterManager.h"

#include "framework/BoolParameter.h"
#include "framework/EnumParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/MidiNoteNames.h"
#include "framework/NoteParameter.h"
#include "framework/NumberText.h"
#include "framework/Resources.h"
#include "framework/StringParameter.h"
#include "framework/XmlHelpers.h"

#include <algorithm>

namespace
{
// Sized so that a few hundred parameters never rehash.
constexpr size_t indexBuckets = 10000;

bool readsAsTrue(const juce::String& text)
{
    // Only the first character after leading blanks counts: " Yes" and "1" are true, "on" and the
    // empty text are false.
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}
} // namespace

ParameterManager::ParameterManager() : byId(indexBuckets), byName(indexBuckets) {}

ParameterManager::~ParameterManager()
{
    removeAllParameters();
}

bool ParameterManager::addParameter(Parameter* p)
{
    if (p == nullptr)
        return false;

    const ScopedWriteLock writing(lock);
    // This check has to come before the one for taken keys: a registered object would find its own
    // id there and be deleted while the vector and maps still point to it.
    if (std::find(parameters.begin(), parameters.end(), p) != parameters.end())
        return false;
    if (byId.count(p->getId()) != 0 || byName.count(p->getName()) != 0)
    {
        // Ownership has already passed to the manager, so a rejected newcomer ends here and the
        // caller must not use it again.
        delete p;
        return false;
    }
    parameters.push_back(p);
    byId.emplace(p->getId(), p);
    byName.emplace(p->getName(), p);
    return true;
}

void ParameterManager::removeAllParameters()
{
    // The write lock covers both the deletion and the clearing, so no lookup can return a deleted
    // object.
    const ScopedWriteLock writing(lock);
    for (auto* p : parameters)
        delete p;
    parameters.clear();
    byId.clear();
    byName.clear();
}

// Builds an unregistered parameter from one XML entry, or gives null when the index, the name or a
// known type is missing. The caller takes ownership.
Parameter* ParameterManager::createFromDefinition(const juce::XmlElement& entry)
{
    const int id = xml::getIntAttribute(entry, "index", -1);
    // -1 stands for a missing index, so no definition can use -1 as its id.
    if (id == -1)
        return nullptr;
    const auto name = xml::getAttribute(entry, "name");
    if (name.isEmpty())
        return nullptr;
    const auto valueText = xml::getAttribute(entry, "value");
    // An entry without a type is a float, by default with the range 0 to 1.
    const auto type = xml::getAttribute(entry, "type", "float");

    std::unique_ptr<Parameter> p;
    if (type == "float")
        p = std::make_unique<FloatParameter>(id, name, static_cast<float>(xml::getDoubleAttribute(entry, "min", 0.0)),
                                             static_cast<float>(xml::getDoubleAttribute(entry, "max", 1.0)),
                                             numbertext::parseFloat(valueText));
    else if (type == "int")
        p = std::make_unique<IntParameter>(id, name, xml::getIntAttribute(entry, "min", 0),
                                           xml::getIntAttribute(entry, "max", 1), numbertext::parseInt(valueText));
    else if (type == "string")
        p = std::make_unique<StringParameter>(id, name, valueText);
    else if (type == "bool" || type == "state")
    {
        // Both types share one class and differ in the constant handed over. The start value goes
        // in as text, which the parameter reads itself; nobody listens to it yet.
        p = std::make_unique<BoolParameter>(id, name, type == "bool" ? BoolParameter::trueFalse : BoolParameter::onOff);
        p->setText(valueText, true);
    }
    else if (type == "enum")
        p = std::make_unique<EnumParameter>(id, name, xml::getAttribute(entry, "enum"), valueText);
    else if (type == "note")
        p = std::make_unique<NoteParameter>(id, name, juce::jlimit(0, 127, noteNameToNumber(valueText)));
    else
        return nullptr;

    // Set before the parameter is registered, as Parameter requires; an entry without "auto" is
    // not automatable.
    p->setAutomatable(readsAsTrue(xml::getAttribute(entry, "auto")));
    return p.release();
}

void ParameterManager::loadDefinitions(const juce::XmlElement& root)
{
    // Removal comes before the root is checked, so a document of another kind leaves the manager
    // empty. Each step takes the lock for itself, so other threads may meet an empty or partly
    // filled manager during a load.
    removeAllParameters();
    if (!xml::tagIs(root, "PluginParameters"))
        return;

    // Entries that give no parameter are skipped. For a repeated id or name the first entry wins,
    // and addParameter deletes the later object, so its answer need not be looked at here.
    for (auto* entry : xml::getChildren(root, "param"))
        if (auto* p = createFromDefinition(*entry))
            addParameter(p);
}

void ParameterManager::loadDefinitionsFromResource(const juce::String& resourceName)
{
    if (auto root = xml::parse(loadResourceAsString(resourceName)))
        loadDefinitions(*root);
}

// Takes no lock itself; every caller must already hold it.
Parameter* ParameterManager::findById(int id) const
{
    const auto found = byId.find(id);
    return found != byId.end() ? found->second : nullptr;
}

Parameter* ParameterManager::getParameterById(int id) const
{
    const ScopedReadLock reading(lock);
    return findById(id);
}

Parameter* ParameterManager::getParameterByName(const juce::String& name) const
{
    const ScopedReadLock reading(lock);
    const auto found = byName.find(name);
    return found != byName.end() ? found->second : nullptr;
}

juce::String ParameterManager::getNameOf(int id) const
{
    const ScopedReadLock reading(lock);
    auto* p = findById(id);
    // The name is copied into the result while the lock is still held.
    return p != nullptr ? p->getName() : juce::String();
}

int ParameterManager::getNumParameters() const
{
    const ScopedReadLock reading(lock);
    return static_cast<int>(parameters.size());
}

Parameter* ParameterManager::getParameter(int index) const
{
    const ScopedReadLock reading(lock);
    // The index is tested for being negative before the cast, which would turn -1 into a huge
    // position.
    return index >= 0 && index < static_cast<int>(parameters.size()) ? parameters[static_cast<size_t>(index)] : nullptr;
}

float ParameterManager::getValueOf(int id) const
{
    const ScopedReadLock reading(lock);
    auto* p = findById(id);
    // The value is read under the same lock as the lookup, so a removal on another thread has to
    // wait.
    return p != nullptr ? p->getValue() : 0.0f;
}

float ParameterManager::getNormalisedValueOf(int id) const
{
    const ScopedReadLock reading(lock);
    auto* p = findById(id);
    return p != nullptr ? p->getNormalisedValue() : 0.0f;
}

bool ParameterManager::getBoolValueOf(int id) const
{
    const ScopedReadLock reading(lock);
    auto* p = findById(id);
    return p != nullptr && p->getBoolValue();
}

juce::String ParameterManager::getTextOf(int id) const
{
    const ScopedReadLock reading(lock);
    auto* p = findById(id);
    return p != nullptr ? p->getText() : juce::String();
}

// The lock is held until the synchronous listeners have returned, so a slow listener also delays
// any thread that wants to add or remove parameters.
void ParameterManager::setValueOf(int id, float value)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->setValue(value, true);
}

void ParameterManager::setNormalisedValueOf(int id, float value)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->setNormalisedValue(value, true);
}

void ParameterManager::setIntValueOf(int id, int value)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->setIntValue(value, true);
}

void ParameterManager::setBoolValueOf(int id, bool value)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->setBoolValue(value, true);
}

// The parameter's own class interprets the text, so a note parameter takes a note name here.
void ParameterManager::setTextOf(int id, const juce::String& text)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->setText(text, true);
}

void ParameterManager::addListenerToAll(Parameter::Listener* listener)
{
    if (listener == nullptr)
        return;
    const ScopedReadLock reading(lock);
    // Reaches only the parameters registered now; one added later does not get this listener. The
    // read lock protects the set of parameters, not each parameter's listener list, whose
    // threading rules stand in Parameter.
    for (auto* p : parameters)
        p->addListener(listener);
}

void ParameterManager::addAsyncListenerToAll(Parameter::Listener* listener)
{
    if (listener == nullptr)
        return;
    const ScopedReadLock reading(lock);
    for (auto* p : parameters)
        p->addAsyncListener(listener);
}

void ParameterManager::removeAsyncListenerFromAll(Parameter::Listener* listener)
{
    const ScopedReadLock reading(lock);
    // Parameters that do not have this listener are left as they are.
    for (auto* p : parameters)
        p->removeAsyncListener(listener);
}

void ParameterManager::addListenerTo(int id, Parameter::Listener* listener)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->addListener(listener);
}

// An unknown id is passed over silently, so the caller gets no sign that nothing was attached.
void ParameterManager::addAsyncListenerTo(int id, Parameter::Listener* listener)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->addAsyncListener(listener);
}

void ParameterManager::removeAsyncListenerFrom(int id, Parameter::Listener* listener)
{
    const ScopedReadLock reading(lock);
    if (auto* p = findById(id))
        p->removeAsyncListener(listener);
}

// Values are not changed or compared; this makes listeners catch up with the present state. The
// size is read again on each turn, so a parameter added by a listener is announced too, and
// indexing stays valid when the vector moves its storage.
void ParameterManager::refreshAll()
{
    const ScopedReadLock reading(lock);
    // By index: a listener may register a further parameter meanwhile.
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i]->notifyListeners();
}
