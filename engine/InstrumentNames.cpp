/*
 * Holds the track names and codes as parallel tables in InstrumentIndex order, and converts
 * between codes and indices.
 */
#include "engine/InstrumentNames.h"

const juce::String instrumentNames[numTracks] = {
    "Bass Drum", "Snare Drum", "Low Conga", "Mid Conga",   "Hi Conga",      "Low Tom",
    "Mid Tom",   "Hi Tom",     "Claves",    "Rim Shot",    "Maracas",       "Hand Clap",
    "Cow Bell",  "Laser Gun",  "Cymbal",    "Open Hi Hat", "Closed Hi Hat", "Accent",
};

const juce::String instrumentShortNames[numTracks] = {
    "BD", "SD", "LC", "MC", "HC", "LT", "MT", "HT", "CL", "RS", "MA", "CP", "CB", "LG", "CY", "OH", "CH", "AC",
};

int findInstrumentByShortName(const juce::String& code)
{
    // The codes are distinct, so the first match is the only one: "sd" gives 1.
    for (int i = 0; i < numTracks; ++i)
        if (instrumentShortNames[i].equalsIgnoreCase(code))
            return i;
    return -1;
}

juce::String getInstrumentShortName(int index)
{
    // The range check lets the -1 of a failed lookup be passed straight in.
    return index >= 0 && index < numTracks ? instrumentShortNames[index] : juce::String();
}
