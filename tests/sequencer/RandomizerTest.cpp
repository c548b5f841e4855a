/*
 * Checks the seeded random number generator and the step randomizer that draws from it. Expected
 * values come from std::mt19937 loaded with the same start state, so the order and number of draws
 * are fixed here, not just the look of the result. The other tests work on host pattern 0: next
 * and previous choose a seed, thresholds hide steps, and accept or undo settles what is shown.
 * These calls change steps and ranks, so values needed later are copied first.
 */
#include "tests/sequencer/TestSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

namespace
{
// The standard library's Mersenne Twister, given the state that the 1998
// seeding builds: an independent generator to check ours against.
std::mt19937 referenceGenerator(std::uint32_t seed)
{
    std::ostringstream state;
    std::uint32_t word = seed;
    // Word i is seed * 69069^i modulo 2^32: seed 1 gives 1, 69069, 475559465. The standard class
    // seeds itself differently, hence the detour through its text form.
    for (int i = 0; i < 624; ++i, word *= 69069u)
        state << word << ' ';
    state << 624; // libstdc++ keeps the index last: the first draw regenerates
    std::mt19937 generator;
    std::istringstream(state.str()) >> generator;
    return generator;
}

// Redraws values from the limit upwards, a multiple of n, so that the remainder is evenly spread.
// For n = 2 the limit is 4294967294 and the two highest values are rejected. n = 1 still uses up a
// draw, which keeps both generators in step; n must not be 0.
std::uint32_t referenceBelow(std::mt19937& generator, std::uint32_t n)
{
    std::uint32_t v;
    do
        v = static_cast<std::uint32_t>(generator());
    while (v >= 4294967295u - (4294967295u % n));
    return v % n;
}

struct Selection
{
    explicit Selection(std::initializer_list<int> tracks)
    {
        for (int t : tracks)
            flags[t] = true;
    }
    bool flags[18] = {};
};

std::string trackOf(const SimplePattern& p, int track)
{
    std::string text;
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        text += static_cast<char>('0' + p.getStep(track, s));
    return text;
}

std::string ranksOf(const DrumMachineSeq& seq, int track)
{
    std::string text;
    for (float rank : seq.getStepRanks(track))
        text += std::to_string(rank) + " ";
    return text;
}

int countVisible(const DrumMachineSeq& seq, const SimplePattern* p, int track)
{
    int n = 0;
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        n += seq.isHiddenByRandomizer(p, track, s) ? 0 : 1;
    return n;
}

// A sequencer whose randomizer is switched on for host pattern 0.
struct Randomizer
{
    explicit Randomizer(float threshold = 0.5f)
    {
        // Points into seq, so a copied fixture would still refer to the pattern of the first one.
        target = &seq.hostPatterns[0];
        for (int t = 0; t < seq.numTracks; ++t)
            seq.setRandomThreshold(t, threshold);
        seq.resetRandomizer();
        seq.setRandomizerTarget(target);
        // Undo goes back to this copy, so a test that edits the pattern first has to take a new
        // one.
        seq.backupPattern(target);
    }

    // Must be declared before seq, which is constructed from it; members are built in declaration
    // order.
    TestOwner owner;
    RecordingSeq seq { owner };
    SimplePattern* target;
};
} // namespace

TEST(MT19937, MatchesTheStandardTwisterFromTheReferenceSeeding)
{
    for (std::uint32_t seed : { 1u, 4357u, 1000000u, 0xdeadbeefu })
    {
        MT19937 ours(seed);
        auto reference = referenceGenerator(seed);
        // 2000 draws exceed three blocks of 624 words, so regeneration is also tested on its own
        // output, not just on the seeded state.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours.nextInt(), static_cast<std::uint32_t>(reference())) << "seed " << seed << " draw " << i;
    }
}

TEST(Randomizer, DrawsPositionsThenBitsPerSelectedTrack)
{
    Randomizer r;
    r.seq.setSeedHistory({ 777 });
    const Selection selection { 3, 17 };
    r.seq.previousRandomization(selection.flags, false);
    EXPECT_EQ(r.seq.getCurrentSeed(), 777);

    auto reference = referenceGenerator(777);
    for (int t : { 3, 17 })
    {
        // Inserts k at one of size + 1 positions, so order[s] ends as the rank of step s. If 1
        // lands in front of 0, order is {1, 0} and step 0 has rank 1. A track takes its 16
        // positions, then its 16 accent bits, before the next track draws.
        std::vector<int> order;
        for (int k = 0; k < 16; ++k)
            order.insert(order.begin()
                             + static_cast<std::ptrdiff_t>(
                                 referenceBelow(reference, static_cast<std::uint32_t>(order.size() + 1))),
                         k);
        for (int s = 0; s < 16; ++s)
        {
            EXPECT_EQ(r.seq.getStepRank(t, s), order[static_cast<size_t>(s)] / 16.0f);
            const StepState expected = referenceBelow(reference, 2) == 1 || t == 17 ? 3 : 1;
            EXPECT_EQ(r.target->getStep(t, s), expected) << "track " << t << " step " << s;
        }
    }
    for (int t = 0; t < 18; ++t)
        EXPECT_EQ(r.seq.isTrackRandomized(t), t == 3 || t == 17);
    EXPECT_TRUE(r.seq.isRandomized());
}

TEST(Randomizer, ThresholdsLetTheLowestRanksThroughAndAcceptKeepsThem)
{
    // A step shows while its rank is strictly below the threshold: 0.2 lets 0, 1/16, 2/16 and 3/16
    // through, and 0.25 the same four because 4/16 is not below it.
    const struct
    {
        float threshold;
        int visible;
    } cases[] = { { 0.0f, 0 }, { 0.2f, 4 }, { 0.25f, 4 }, { 0.5f, 8 }, { 1.0f, 16 } };
    for (const auto& c : cases)
    {
        Randomizer r(c.threshold);
        const Selection selection { 0, 17 };
        r.seq.nextRandomization(selection.flags, false);

        // Copied before accepting, which resets the ranks to -1.
        std::vector<std::array<float, SimplePattern::numSteps>> ranks;
        for (int t = 0; t < r.seq.numTracks; ++t)
            ranks.push_back(r.seq.getStepRanks(t));
        std::vector<float> sorted;
        for (float rank : ranks[0])
            sorted.push_back(rank);
        std::sort(sorted.begin(), sorted.end());
        // The ranks are a permutation of 0/16 to 15/16. Sixteenths are exact in float, so plain
        // equality works.
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(sorted[static_cast<size_t>(k)], k / 16.0f);

        EXPECT_EQ(countVisible(r.seq, r.target, 0), c.visible) << c.threshold;
        EXPECT_EQ(countVisible(r.seq, r.target, 17), c.visible) << c.threshold;
        EXPECT_EQ(countVisible(r.seq, &r.seq.hostPatterns[1], 0), 16) << "another pattern is not hidden";

        // Accepting clears the hidden steps in the pattern itself and ends the randomized state,
        // but keeps the target.
        r.seq.acceptRandomization();
        for (int t : { 0, 17 })
        {
            int on = 0;
            for (int s = 0; s < 16; ++s)
            {
                const bool counted = ranks[static_cast<size_t>(t)][static_cast<size_t>(s)] < c.threshold;
                EXPECT_EQ(r.target->getStep(t, s) != 0, counted) << c.threshold << " step " << s;
                on += r.target->getStep(t, s) != 0 ? 1 : 0;
            }
            EXPECT_EQ(on, c.visible) << c.threshold << " track " << t;
        }
        EXPECT_FALSE(r.seq.isRandomized());
        EXPECT_FALSE(r.seq.isTrackRandomized(0));
        EXPECT_EQ(r.seq.getStepRank(0, 0), -1.0f);
        EXPECT_EQ(r.seq.getRandomizerTarget(), r.target);
    }
}

TEST(Randomizer, NextAndPrevWalkTheSeedHistory)
{
    Randomizer r;
    const Selection selection { 2, 9 };

    r.seq.nextRandomization(selection.flags, false);
    EXPECT_TRUE(r.seq.getSeedHistory().empty());
    const int firstSeed = r.seq.getCurrentSeed();
    const auto firstSteps = trackOf(*r.target, 2) + trackOf(*r.target, 9);
    const auto firstRanks = ranksOf(r.seq, 2) + ranksOf(r.seq, 9);

    r.seq.nextRandomization(selection.flags, false);
    // The seed being left is pushed, not the new one; the first call had nothing shown and pushed
    // nothing.
    ASSERT_EQ(r.seq.getSeedHistory(), std::vector<int> { firstSeed });

    r.seq.previousRandomization(selection.flags, false);
    EXPECT_EQ(r.seq.getCurrentSeed(), firstSeed);
    EXPECT_TRUE(r.seq.getSeedHistory().empty());
    EXPECT_EQ(trackOf(*r.target, 2) + trackOf(*r.target, 9), firstSteps);
    EXPECT_EQ(ranksOf(r.seq, 2) + ranksOf(r.seq, 9), firstRanks);

    // With the history empty, previous draws from the current seed again and gives the same ranks.
    r.seq.previousRandomization(selection.flags, false);
    EXPECT_EQ(r.seq.getCurrentSeed(), firstSeed);
    EXPECT_EQ(ranksOf(r.seq, 2) + ranksOf(r.seq, 9), firstRanks);

    // The same seed with another selection gives the later tracks other draws.
    Randomizer other;
    other.seq.setSeedHistory({ firstSeed });
    const Selection justNine { 9 };
    other.seq.previousRandomization(justNine.flags, false);
    EXPECT_NE(ranksOf(other.seq, 9), ranksOf(r.seq, 9));

    for (int i = 0; i < 300; ++i)
    {
        r.seq.nextRandomization(selection.flags, false);
        ASSERT_GE(r.seq.getCurrentSeed(), 1);
        ASSERT_LE(r.seq.getCurrentSeed(), 1000000);
    }
}

// The second selection leaves out track 0. Its hidden steps must be cleared at that point, leaving
// the four with ranks below 0.25, or they would reappear once the track is no longer randomized.
TEST(Randomizer, NextAcceptsTheShownRandomizationFirst)
{
    Randomizer r(0.25f);
    const Selection both { 0, 1 };
    r.seq.nextRandomization(both.flags, false);
    const auto ranks = r.seq.getStepRanks(0);

    const Selection onlyOne { 1 };
    r.seq.nextRandomization(onlyOne.flags, false);
    EXPECT_FALSE(r.seq.isTrackRandomized(0));
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(r.target->getStep(0, s) != 0, ranks[static_cast<size_t>(s)] < 0.25f) << s;
}

TEST(Randomizer, UndoRestoresTheShownTracksFromTheBackup)
{
    Randomizer r(0.5f);
    for (int s = 0; s < 16; s += 3)
    {
        r.target->setStep(0, s, 1);
        r.target->setStep(1, s, 3);
        r.target->setStep(2, s, 1);
    }
    r.seq.backupPattern(r.target);
    const auto original = trackOf(*r.target, 0) + trackOf(*r.target, 1) + trackOf(*r.target, 2);

    // Nothing shown: Accept and Undo change nothing.
    r.seq.undoRandomization();
    r.seq.acceptRandomization();
    EXPECT_EQ(trackOf(*r.target, 0) + trackOf(*r.target, 1) + trackOf(*r.target, 2), original);

    const Selection both { 0, 1 };
    r.seq.nextRandomization(both.flags, false);
    r.seq.nextRandomization(both.flags, false);
    const Selection onlyOne { 1 };
    // Accepts both tracks, then redraws track 1 alone. Undo therefore concerns just track 1 and
    // returns it to the backup, not to the result accepted before.
    r.seq.nextRandomization(onlyOne.flags, false);
    const auto acceptedTrack0 = trackOf(*r.target, 0);

    r.seq.undoRandomization();
    EXPECT_EQ(trackOf(*r.target, 1), original.substr(16, 16));
    EXPECT_EQ(trackOf(*r.target, 0), acceptedTrack0);
    EXPECT_EQ(trackOf(*r.target, 2), original.substr(32, 16));
    EXPECT_FALSE(r.seq.isRandomized());
}

TEST(Randomizer, FlamModeDrawsRanksButLeavesTheSteps)
{
    Randomizer r(0.5f);
    for (int s = 0; s < 16; ++s)
        r.target->setStep(4, s, s % 2 == 0 ? 1 : 3);
    const auto before = trackOf(*r.target, 4);

    const Selection selection { 4, 5 };
    // With true the steps stay as they are, and 2 tracks of 16 steps give 32 flam calls. Ranks
    // still apply: threshold 0.5 hides 8 steps of track 4, and accepting clears those 8.
    r.seq.nextRandomization(selection.flags, true);
    EXPECT_EQ(trackOf(*r.target, 4), before);
    EXPECT_EQ(trackOf(*r.target, 5), std::string(16, '0'));
    EXPECT_EQ(r.seq.flamCalls, 32);
    EXPECT_EQ(countVisible(r.seq, r.target, 4), 8);

    r.seq.acceptRandomization();
    int on = 0;
    for (int s = 0; s < 16; ++s)
        on += r.target->getStep(4, s) != 0 ? 1 : 0;
    EXPECT_EQ(on, 8);
}
