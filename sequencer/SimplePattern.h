#pragma once

#include "engine/InstrumentNames.h"
#include "sequencer/RelaxedAtomic.h"
#include "sequencer/SequencerTypes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// One rhythm of 18 tracks of 16 steps: a host pattern, and each part of a
// native pattern. A plain value: the sequencer owns arrays of them, reads the
// steps on the audio thread and edits them on the message thread.
class SimplePattern
{
public:
    static constexpr int numSteps = 16;
    static constexpr double minShuffle = 0.0;
    static constexpr double maxShuffle = 0.8;
    static constexpr double minTempo = 30.0;
    static constexpr double maxTempo = 300.0;

    struct Step
    {
        RelaxedAtomic<std::uint8_t> on { 0 };
        RelaxedAtomic<std::uint8_t> accent { 0 };
    };

    SimplePattern();

    StepState getStep(int track, int step) const noexcept
    {
        if (!isTrack(track) || !isStep(step))
            return stepstate::off;
        const auto& s = steps[track][step];
        return s.accent.get() * 2 + s.on.get();
    }

    void setStep(int track, int step, StepState state) noexcept
    {
        if (!isTrack(track) || !isStep(step))
            return;
        if (track == Accent && (state & stepstate::on) != 0)
            state |= stepstate::accentBit;
        auto& s = steps[track][step];
        s.on = static_cast<std::uint8_t>(state & 1);
        s.accent = static_cast<std::uint8_t>((state >> 1) & 1);
    }

    const juce::String& getName() const noexcept { return name; }

    // Takes everything but the tempo and mayBeEmpty, clamped to this pattern's ranges.
    void copyFrom(const SimplePattern& other);

    // Clamps to 30..300 (NaN gives 30) and rounds to a tenth.
    void setTempo(double newTempo) noexcept;

    // A track outside 0..17 clears all tracks.
    void clearTrack(int track) noexcept;

    // off -> on -> on with accent -> off; the accent track skips plain on.
    void cycleStep(int track, int step) noexcept;

    // "o" on, "O" on with accent, "." otherwise, for the steps below the length.
    juce::String getTrackText(int track) const;

    // Rotates the track's steps below the length: a positive count to the
    // right (the last step comes first), a negative one to the left.
    void rotateTrack(int count, int track) noexcept;

    // The part element "Part1" or "Part2"; a missing element or another tag changes nothing.
    void readPartXml(const juce::XmlElement* element);
    std::unique_ptr<juce::XmlElement> writePartXml(bool firstPart) const;

    // A host pattern's attributes and tracks, on an element the caller made or tested.
    void readXml(const juce::XmlElement& element);
    void writeXml(juce::XmlElement& element) const;

    // The smallest length this pattern may take.
    int getMinLength() const noexcept { return mayBeEmpty ? 0 : 1; }
    int clampLength(int newLength) const noexcept { return juce::jlimit(getMinLength(), numSteps, newLength); }

    static bool isTrack(int track) noexcept { return track >= 0 && track < numTracks; }
    static bool isStep(int step) noexcept { return step >= 0 && step < numSteps; }
    static int validStepsPerBeat(int value) noexcept;
    static double clampShuffle(double value) noexcept;
    static double roundTempo(double value) noexcept;

    // "shuffle" clamped, and "tempo" (or "bpm") unrounded, with their defaults when missing.
    static double readShuffleAttribute(const juce::XmlElement& element);
    static double readTempoAttribute(const juce::XmlElement& element);

    // The track elements shared by host patterns and parts.
    void readTracksXml(const juce::XmlElement& element);
    void writeTracksXml(juce::XmlElement& element) const;

    Step steps[numTracks][numSteps];
    juce::String name { "Empty" };
    RelaxedAtomic<int> length { numSteps };
    RelaxedAtomic<double> shuffle { 0.0 };
    RelaxedAtomic<double> tempo { 120.0 };
    bool mayBeEmpty = false;
    RelaxedAtomic<int> stepsPerBeat { 4 };

private:
    void clearAllSteps() noexcept;
    void readLengthAndScale(const juce::XmlElement& element);
};
