#pragma once

#include "framework/PolledAsyncUpdater.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <vector>

class Parameter;
class ParameterManager;

// MIDI learn: each of the 128 controllers may drive one automatable parameter
// and each parameter is driven by at most one controller.
//
// Threads: the lock guards the learn state and every change; the audio thread
// never waits for it. It reads each controller's assignment from an atomic
// slot, and in learn mode it runs the learn step only when the lock is free at
// once; otherwise the move waits in a small queue that the message thread
// carries out, in order, at its next poll.
class MidiControl : public PolledAsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void assignmentsChanged(MidiControl*) {}
        virtual void learnStateChanged(MidiControl*) {}
        virtual void controllerMoved(MidiControl*) {}
    };

    explicit MidiControl(ParameterManager* manager);
    ~MidiControl() override;

    // Message thread only.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void setApplicationName(const juce::String& name);
    juce::String getApplicationName() const;

    void setLearnMode(bool on);
    bool isLearning() const;

    void selectParameterToLearn(Parameter* parameter);
    void selectController(int controller);
    void selectAssignment(int controller);
    void tryAssign();

    void assignController(int controller, Parameter* parameter, bool notify);
    void clearController(int controller);
    void clearAllControllers();
    // Every controller takes its entry of the table in one step (null frees
    // it); a parameter named twice stays with its lower controller. Learn
    // mode and the selection stay; the listeners hear of the change.
    void replaceAssignments(const std::array<Parameter*, 128>& table);

    int findController(Parameter* parameter) const;
    Parameter* getParameterForController(int controller) const;
    int getNumAssignments() const;
    Parameter* getSelectedParameter() const;
    int getSelectedController() const;
    Parameter* getLastMovedParameter() const;

    // Audio thread: one incoming MIDI message. One thread at a time.
    void processControllerMessage(const juce::MidiMessage& message);

    virtual bool isMapTag(const juce::XmlElement& element) const;
    virtual bool isValidMap(const juce::XmlElement& element) const;
    virtual void loadMap(const juce::XmlElement& element);

    std::unique_ptr<juce::XmlElement> createMapXml() const;

    void loadMapFile(const juce::String& path);
    // Whether the file was written.
    bool saveMapFile(const juce::File& file) const;

    void setUseMapFile(bool use);
    bool isUsingMapFile() const;
    void setMapFilePath(const juce::String& path);
    juce::String getMapFilePath() const;

    void handleAsyncUpdate() override;

    static constexpr int numControllers = 128;
    // Learn moves that can wait for the message thread; more are dropped.
    static constexpr unsigned learnQueueSize = 64;

private:
    struct LearnMove
    {
        int controller;
        float value;
        bool applied; // the audio thread already set the assigned parameter
    };

    void freeController(int controller);
    void recount();
    void notifyLearnStateNow();
    void setAssignment(int controller, Parameter* parameter);
    void queueLearnMove(const LearnMove& move);
    void carryOutQueuedLearnMoves();
    void moveParameter(Parameter* p, float value);

    ParameterManager* parameterManager;
    std::vector<Listener*> listeners;
    std::array<std::atomic<Parameter*>, numControllers> assignments {};
    std::atomic<bool> learnMode { false };
    Parameter* selectedParameter = nullptr;
    int selectedController = -1;
    juce::String applicationName;
    int assignmentCount = 0;
    bool useMapFile = false;
    juce::String mapFilePath;
    bool assignmentsChangedPending = false;
    bool learnStateChangedPending = false;
    std::atomic<bool> controllerMovedPending { false };
    std::atomic<Parameter*> lastMovedParameter { nullptr };
    // Written by the audio thread, read by the message thread.
    std::array<LearnMove, learnQueueSize> learnMoves {};
    std::atomic<unsigned> learnMovesWritten { 0 };
    std::atomic<unsigned> learnMovesRead { 0 };
    juce::CriticalSection lock;
};
