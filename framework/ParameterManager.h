#pragma once

#include "framework/Parameter.h"
#include "framework/ReadWriteLock.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

// Owns every parameter of an instance and finds them by id and by exact name.
// Registration takes the lock for writing, everything else for reading; the
// by-id setters keep the read lock while the parameter's synchronous listeners
// run, and those may call the manager again on the same thread.
class ParameterManager
{
public:
    ParameterManager();
    virtual ~ParameterManager();

    ParameterManager(const ParameterManager&) = delete;
    ParameterManager& operator=(const ParameterManager&) = delete;

    // Takes ownership in every case. False when p was not added: a new object
    // whose id or name is taken is deleted; the object already registered
    // stays registered and unchanged.
    bool addParameter(Parameter* p);
    void removeAllParameters();

    // Replaces every parameter with the entries of a PluginParameters document.
    void loadDefinitions(const juce::XmlElement& root);
    // A missing resource or one that is no XML changes nothing.
    void loadDefinitionsFromResource(const juce::String& resourceName);

    Parameter* getParameterById(int id) const;
    Parameter* getParameterByName(const juce::String& name) const;
    juce::String getNameOf(int id) const;

    int getNumParameters() const;
    // In the order they were added; null outside 0..getNumParameters()-1.
    Parameter* getParameter(int index) const;

    // An absent id gives 0, false or the empty text, and the setters do nothing.
    // The setters always notify.
    float getValueOf(int id) const;
    float getNormalisedValueOf(int id) const;
    bool getBoolValueOf(int id) const;
    juce::String getTextOf(int id) const;
    void setValueOf(int id, float value);
    void setNormalisedValueOf(int id, float value);
    void setIntValueOf(int id, int value);
    void setBoolValueOf(int id, bool value);
    void setTextOf(int id, const juce::String& text);

    void addListenerToAll(Parameter::Listener* listener);
    void addAsyncListenerToAll(Parameter::Listener* listener);
    void removeAsyncListenerFromAll(Parameter::Listener* listener);
    void addListenerTo(int id, Parameter::Listener* listener);
    void addAsyncListenerTo(int id, Parameter::Listener* listener);
    void removeAsyncListenerFrom(int id, Parameter::Listener* listener);

    // Every synchronous listener hears of every parameter, changed or not,
    // and every parameter asks for its asynchronous update.
    void refreshAll();

private:
    struct StringHash
    {
        size_t operator()(const juce::String& s) const noexcept { return static_cast<size_t>(s.hashCode64()); }
    };

    Parameter* findById(int id) const;
    static Parameter* createFromDefinition(const juce::XmlElement& entry);

    std::vector<Parameter*> parameters;
    std::unordered_map<int, Parameter*> byId;
    std::unordered_map<juce::String, Parameter*, StringHash> byName;
    ReadWriteLock lock;
};
