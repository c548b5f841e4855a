/*
 * Builds a lookup from the parameter names of older documents to the current ones, by swapping a
 * track's long name for its short one, and answers from it.
 */
#include "drummachine/LegacyParameterNames.h"

#include "engine/InstrumentNames.h"
#include "framework/ParameterManager.h"

void LegacyParameterNames::build(const ParameterManager& parameters, int lastId)
{
    currentByOlder.clear();
    for (int id = 0; id <= lastId; ++id)
    {
        const auto name = parameters.getNameOf(id);
        for (int track = 0; track < numTracks; ++track)
        {
            // The blank belongs to the prefix, so a track name matches as a whole word.
            const auto prefix = instrumentNames[track] + " ";
            if (name.startsWith(prefix) && name.length() > prefix.length())
            {
                currentByOlder[instrumentShortNames[track] + " " + name.substring(prefix.length())] = name;
                break;
            }
        }
    }
    // No track is called "Hi Hat": the filter both hi-hats share had its own short name.
    currentByOlder["HH Filters Freq"] = "Hi Hat Filters Freq";
}

juce::String LegacyParameterNames::translate(const juce::String& olderName) const
{
    // Searching with find keeps the table unchanged; indexing would add a row for an unknown name.
    const auto row = currentByOlder.find(olderName);
    return row != currentByOlder.end() ? row->second : juce::String();
}
