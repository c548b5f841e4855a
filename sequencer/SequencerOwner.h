#pragma once

#include <juce_core/juce_core.h>

class BasePlugin;

// What a sequencer needs of the processor that owns it. The drum machine
// processor sits above the sequencer library and implements this; the
// sequencer keeps a pointer to it and never owns it.
class SequencerOwner
{
public:
    virtual ~SequencerOwner() = default;

    // The processor as the framework sees it: product name and prefix, and the
    // documents that carry the product's "application" attribute.
    virtual const BasePlugin& getPlugin() const = 0;

    // Size of every per-track array of the sequencer (the voices and the accent track).
    virtual int getNumTracks() const = 0;

    // Decides the pattern kind in use when the sequencer supports host patterns.
    virtual bool isHostModeOn() const = 0;

    // Republishes the front panel's step lights after the sequencer recorded steps.
    virtual void updateStepStates() = 0;

    // The same from the audio thread: the processor only raises a request and
    // republishes on its message thread. Owners without one refresh at once.
    virtual void requestStepStates() { updateStepStates(); }

    // A document load ended the randomization that was shown; the front
    // panel's randomizer lights are stale.
    virtual void randomizationEnded() {}

    // The lock the processor holds while it processes a block. Documents are
    // parsed without it and handed over under it, record by record, so a
    // block never plays half a loaded pattern.
    virtual juce::CriticalSection& getProcessingLock() = 0;

    // The lock every thread but the audio thread holds across a whole load,
    // save or edit of the records, and to read or write the pattern names,
    // which the audio thread never reads. Taken before the processing lock.
    virtual juce::CriticalSection& getStateLock() = 0;

    // Step playback, on the audio thread: a track at a level, and an
    // instrument whose level the processor computes from the accents.
    virtual void triggerInstrument(int index, float level) = 0;
    virtual void triggerAccented(int instrument, bool stepAccented, bool accentTrackOn) = 0;

    // The product's trigger levels and the "Accent Level" parameter (0..1).
    virtual double getBaseTriggerLevel() const = 0;
    virtual double getStepAccentLevel() const = 0;
    virtual double getAccentTrackLevel() const = 0;
    virtual double getAccentLevel() const = 0;
};
