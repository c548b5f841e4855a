/*
 * Walks the name tables over all tracks, then pins a few entries and the last index of the track
 * and instrument ranges, so that tables and enum stay in step.
 */
#include "engine/InstrumentNames.h"

#include <gtest/gtest.h>

#include <set>

TEST(InstrumentNames, ShortNamesAreDistinctUpperCasePairs)
{
    std::set<juce::String> seen;
    for (int i = 0; i < numTracks; ++i)
    {
        const auto& code = instrumentShortNames[i];
        EXPECT_EQ(code.length(), 2) << i;
        EXPECT_EQ(code, code.toUpperCase()) << i;
        EXPECT_TRUE(code.containsOnly("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << i;
        // insert() returns false in second for a code already in the set, so a duplicate fails at
        // its later track.
        EXPECT_TRUE(seen.insert(code).second) << code;
        EXPECT_FALSE(instrumentNames[i].isEmpty()) << i;
    }
    EXPECT_EQ(instrumentNames[HandClap], "Hand Clap");
    EXPECT_EQ(instrumentShortNames[HandClap], "CP");
    EXPECT_EQ(instrumentShortNames[LaserGun], "LG");
    EXPECT_EQ(instrumentNames[Accent], "Accent");
    EXPECT_EQ(instrumentShortNames[Accent], "AC");
    EXPECT_EQ(instrumentNames[ClosedHiHat], "Closed Hi Hat");
    EXPECT_EQ(Accent, numTracks - 1);
    EXPECT_EQ(ClosedHiHat, numInstruments - 1);
}
