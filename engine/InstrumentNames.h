#pragma once

#include <juce_core/juce_core.h>

// The 18 tracks of the drum machine: the 17 voices in synthesis order and the
// accent track, which has no voice.
enum InstrumentIndex : int
{
    BassDrum = 0,
    SnareDrum,
    LowConga,
    MidConga,
    HiConga,
    LowTom,
    MidTom,
    HiTom,
    Claves,
    RimShot,
    Maracas,
    HandClap,
    CowBell,
    LaserGun,
    Cymbal,
    OpenHiHat,
    ClosedHiHat,
    Accent
};

constexpr int numInstruments = 17; // the voices
constexpr int numTracks = 18;      // the voices and the accent track

// Display names; also the prefixes of the per-instrument parameter names.
extern const juce::String instrumentNames[numTracks];

// Two-letter codes: the XML vocabulary of patterns, drum maps and output assignments.
extern const juce::String instrumentShortNames[numTracks];

// The index 0 to 17 of a short code, compared ignoring case; -1 for none.
int findInstrumentByShortName(const juce::String& code);

// The short code of a track 0 to 17; empty otherwise.
juce::String getInstrumentShortName(int index);
