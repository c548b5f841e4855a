/*
 * Runs the playing side of TalvorenSeq without audio: start, advance, trigger, record and follow.
 * PlaybackOwner takes the processor's place, answering level queries with fixed numbers and adding
 * each trigger to a list that the tests read after a play call. A native run goes from
 * applyStartPattern() to startNativeSequence() and then through advanceNativeStep(), which returns
 * true when a pass ends; the pattern for the next pass is chosen at that point. Playing a step
 * does not advance it, so tests can play the same step repeatedly and clear the list in between.
 */
#include "tests/sequencer/TestSequencer.h"

#include "framework/XmlHelpers.h"
#include "sequencer/TalvorenSeq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The processor side with the product's levels, recording every trigger.
class PlaybackOwner : public TestOwner
{
public:
    // Both kinds of trigger call share this record. viaAccented tells which fields count: level
    // for triggerInstrument, the two accent flags for triggerAccented. The other fields hold
    // fillers.
    struct Trigger
    {
        int index;
        float level;   // triggerInstrument
        bool accented; // triggerAccented
        bool accentTrack;
        bool viaAccented;
    };

    void triggerInstrument(int index, float level) override
    {
        triggers.push_back({ index, level, false, false, false });
    }
    void triggerAccented(int instrument, bool stepAccented, bool accentTrackOn) override
    {
        triggers.push_back({ instrument, 0.0f, stepAccented, accentTrackOn, true });
    }
    double getBaseTriggerLevel() const override { return 48.0 / 127.0; }
    double getStepAccentLevel() const override { return 0.377; }
    double getAccentTrackLevel() const override { return 0.623; }
    // Returned from a member, unlike the other levels, so that a test can change it between steps.
    double getAccentLevel() const override { return accentLevel; }

    std::vector<Trigger> triggers;
    double accentLevel = 1.0;
};

class TalvorenSeqTest : public ::testing::Test
{
protected:
    // Two steps make a short pass that still has an inside and an end. Part 2 is not set, so it
    // has to be empty by default.
    void SetUp() override
    {
        // Native patterns of two steps, part 2 empty; each one's BD marks it.
        for (int p = 0; p < TalvorenSeq::numNativePatterns; ++p)
            for (auto* v : { &seq.nativePatterns[p].variationA, &seq.nativePatterns[p].variationB })
                v->part1.length = 2;
        // Two different numbers let the position text show whether the basic pattern or the
        // fill-in is playing.
        seq.basicPattern = 3;
        seq.introFillInPattern = 13;
    }

    // "3A" for basic pattern 3, variation A.
    std::string position()
    {
        return std::to_string(seq.playingNativePattern.get()) + (seq.playingVariation.get() == 0 ? "A" : "B");
    }

    // The pattern and variation of each of the next passes, the current one first.
    std::string passes(int count)
    {
        // The sequence is left on the first step of the last pass listed. A second call therefore
        // begins by listing that same pass again, which matters when counting passes over several
        // calls.
        std::string text = position();
        for (int n = 1; n < count; ++n)
        {
            // This ends only when an advance reports the end of a pass, at which point the
            // position already belongs to the next one.
            while (!seq.advanceNativeStep())
                ;
            text += " " + position();
        }
        return text;
    }

    void start(int startType)
    {
        // The order matters: applyStartPattern() moves the playing position only while the
        // sequence is stopped, so it has to come before the start. A test that is already playing
        // must stop first.
        seq.startPatternType = startType;
        seq.applyStartPattern();
        seq.startNativeSequence();
    }

    // Declared before seq so that it exists when the sequencer is built on it and outlives it.
    PlaybackOwner owner;
    TalvorenSeq seq { owner };
};
} // namespace

TEST_F(TalvorenSeqTest, StartsStoppedOnNativePatternZeroWithManualFillInsAndIntro12)
{
    // The fixture's own sequencer has already been changed by SetUp(), so the defaults are read
    // from a new one.
    TalvorenSeq fresh(owner);
    EXPECT_FALSE(fresh.nativePlaying.get());
    EXPECT_FALSE(fresh.hostPlaying.get());
    EXPECT_EQ(fresh.playingNativePattern.get(), 0);
    EXPECT_EQ(fresh.basicPattern.get(), 0);
    EXPECT_EQ(fresh.introFillInPattern.get(), 12);
    EXPECT_EQ(fresh.autoFillInBars.get(), 0);
    // These counts give the last valid numbers used throughout the tests: 95 for host and 15 for
    // native patterns.
    EXPECT_EQ(fresh.getNumPatterns(patterntype::host), 96);
    EXPECT_EQ(fresh.getNumPatterns(patterntype::native), 16);
    EXPECT_TRUE(fresh.supportsHostMode());
}

TEST_F(TalvorenSeqTest, PassSequencesForEachVariationModeAndStart)
{
    struct Case
    {
        int mode;
        int introVariation;
        int startType;
        int bars;
        const char* expected;
    };
    // With bars at 0 no automatic fill-ins come. In the AB case with a basic start and a fill-in
    // every 4 passes, the fill-in takes pass 4, where 3B was due, and pass 5 goes on with 3A.
    const Case cases[] = {
        { TalvorenSeq::basicVariationA, 0, TalvorenSeq::basicStart, 0, "3A 3A 3A 3A 3A" },
        { TalvorenSeq::basicVariationB, 0, TalvorenSeq::basicStart, 0, "3B 3B 3B 3B 3B" },
        { TalvorenSeq::basicVariationAB, 0, TalvorenSeq::basicStart, 0, "3A 3B 3A 3B 3A" },
        // The intro pass neither refreshes the variation nor counts.
        { TalvorenSeq::basicVariationAB, 1, TalvorenSeq::fillInStart, 0, "13B 3A 3B 3A 3B" },
        { TalvorenSeq::basicVariationB, 0, TalvorenSeq::fillInStart, 0, "13A 3B 3B 3B" },
        // Fill-ins play their own variation; AB keeps alternating across them.
        { TalvorenSeq::basicVariationA, 1, TalvorenSeq::basicStart, 4, "3A 3A 3A 13B 3A 3A 3A 13B 3A" },
        { TalvorenSeq::basicVariationAB, 1, TalvorenSeq::basicStart, 4, "3A 3B 3A 13B 3A 3B 3A 13B" },
        { TalvorenSeq::basicVariationAB, 1, TalvorenSeq::fillInStart, 4, "13B 3A 3B 3A 13B 3A 3B 3A 13B" },
        { TalvorenSeq::basicVariationA, 0, TalvorenSeq::basicStart, 2, "3A 13A 3A 13A 3A" },
        { TalvorenSeq::basicVariationA, 0, TalvorenSeq::fillInStart, 2, "13A 3A 13A 3A 13A" },
    };
    for (const auto& c : cases)
    {
        // A new sequencer for each case keeps the pass count and the A/B alternation of one case
        // out of the next.
        TalvorenSeq s(owner);
        // With a single step in part 1 and an empty part 2, each advance ends a pass.
        for (auto& p : s.nativePatterns)
            p.variationA.part1.length = p.variationB.part1.length = 1;
        s.basicPattern = 3;
        s.introFillInPattern = 13;
        s.basicVariationMode = c.mode;
        s.introFillInVariation = c.introVariation;
        s.autoFillInBars = c.bars;
        s.startPatternType = c.startType;
        s.applyStartPattern();
        s.startNativeSequence();

        std::string text = std::to_string(s.playingNativePattern.get()) + (s.playingVariation.get() == 0 ? "A" : "B");
        // Passes are separated by single spaces, so "3A 3A" has one space and two passes. The
        // first is read before any advance, which leaves count - 1 advances.
        const int count = static_cast<int>(std::count(c.expected, c.expected + std::strlen(c.expected), ' ')) + 1;
        for (int n = 1; n < count; ++n)
        {
            EXPECT_TRUE(s.advanceNativeStep());
            text += " " + std::to_string(s.playingNativePattern.get()) + (s.playingVariation.get() == 0 ? "A" : "B");
        }
        EXPECT_EQ(text, c.expected) << "mode " << c.mode << " start " << c.startType << " bars " << c.bars;
    }
}

TEST_F(TalvorenSeqTest, AutomaticFillInsComeEveryNthPassForEveryInterval)
{
    for (const int bars : { 16, 12, 8, 4, 2 })
        for (const int startType : { TalvorenSeq::basicStart, TalvorenSeq::fillInStart })
        {
            seq.autoFillInBars = bars;
            // Needed because the previous round is still playing and its position would otherwise
            // be kept. The expected text also requires the pass count to begin again with each
            // start.
            seq.stopNativeSequence();
            start(startType);
            // With a basic start pass k (from 1) is the fill-in when k is a
            // multiple of N; with the intro, pass 1 is the intro and the
            // fill-ins follow every N passes after it.
            const std::string got = passes(3 * bars + 1);
            std::string expected;
            for (int k = 1; k <= 3 * bars + 1; ++k)
            {
                const bool fill = startType == TalvorenSeq::basicStart ? k % bars == 0 : (k - 1) % bars == 0;
                expected += std::string(k > 1 ? " " : "") + (fill ? "13A" : "3A");
            }
            EXPECT_EQ(got, expected) << "every " << bars << (startType == 0 ? " basic" : " intro");
        }
}

TEST_F(TalvorenSeqTest, APassRunsThroughPartOneThenPartTwoWhenNotEmpty)
{
    auto& v = seq.nativePatterns[3].variationA;
    v.part1.length = 3;
    v.part2.length = 2;
    start(TalvorenSeq::basicStart);

    // The pair is part and step. The first is noted before any advance, so the list includes the
    // starting point.
    std::vector<std::pair<int, int>> visited { { seq.playingPart.get(), seq.nativeStep.get() } };
    bool passEnded = false;
    while (!passEnded)
    {
        passEnded = seq.advanceNativeStep();
        visited.push_back({ seq.playingPart.get(), seq.nativeStep.get() });
    }
    // Three steps of part 1 and two of part 2 take five advances. The sixth entry is the first
    // step of the next pass, which the advance that returned true has already entered.
    const std::vector<std::pair<int, int>> expected { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 0, 0 } };
    EXPECT_EQ(visited, expected);

    // A part shortened under the current step wraps at the next advance.
    seq.nativeStep = 2;
    // The current step 2 now lies beyond the length of 1. The advance goes to part 2, step 0, and
    // returns false because part 2 still belongs to the same pass.
    v.part1.length = 1;
    EXPECT_FALSE(seq.advanceNativeStep());
    EXPECT_EQ(seq.playingPart.get(), 1);
    EXPECT_EQ(seq.nativeStep.get(), 0);
}

TEST_F(TalvorenSeqTest, ManualFillInRequestsAreServedOnceAtThePassEnd)
{
    start(TalvorenSeq::basicStart);
    seq.fillInRequested = true;
    // The request is served at the end of the pass in which it was made, and the flag is cleared,
    // so the third pass is basic again.
    EXPECT_EQ(passes(4), "3A 13A 3A 3A");
    EXPECT_FALSE(seq.fillInRequested.get());

    // In automatic mode a request is neither played nor cleared ...
    seq.autoFillInBars = 16;
    seq.fillInRequested = true;
    EXPECT_EQ(passes(4), "3A 3A 3A 3A");
    EXPECT_TRUE(seq.fillInRequested.get());
    // ... and manual mode serves it at the next pass end.
    seq.autoFillInBars = 0;
    // The request left over from the automatic phase is served here without being made again.
    EXPECT_EQ(passes(3), "3A 13A 3A");

    // A counter already at the new N - 1 gives a basic pass and starts over.
    seq.autoFillInBars = 16;
    EXPECT_EQ(passes(6), "3A 3A 3A 3A 3A 3A");
    // The count is already past what an interval of 4 needs, so the first pass end only starts it
    // over. The second entry then counts as pass 1 of the new interval, which puts the fill-in at
    // the fifth entry.
    seq.autoFillInBars = 4;
    EXPECT_EQ(passes(6), "3A 3A 3A 3A 13A 3A");
}

TEST_F(TalvorenSeqTest, StartPatternAppliesOnlyWhileStoppedAndAStopKeepsThePosition)
{
    seq.autoFillInBars = 2;
    start(TalvorenSeq::basicStart);
    EXPECT_EQ(passes(2), "3A 13A");
    // Moves to the second step of the fill-in, so that the restart has a step to set back.
    seq.advanceNativeStep();
    seq.stopNativeSequence();

    // Started again without a new choice: the fill-in that was playing, from its first step.
    seq.startNativeSequence();
    EXPECT_EQ(seq.playingNativePattern.get(), 13);
    EXPECT_EQ(seq.nativeStep.get(), 0);
    EXPECT_EQ(seq.playingPart.get(), 0);
    // Without automatic fill-ins the next pass end leads back to the basic pattern.
    seq.autoFillInBars = 0;

    // While it plays a new basic pattern waits for the next pass end and blinks meanwhile.
    seq.basicPattern = 5;
    // The sequence is running, so this does not move the playing pattern; 13 stays until its pass
    // ends.
    seq.applyStartPattern();
    EXPECT_EQ(seq.playingNativePattern.get(), 13);
    EXPECT_TRUE(seq.isStepBlinking(5));
    EXPECT_FALSE(seq.isStepBlinking(13));
    while (!seq.advanceNativeStep())
        ;
    EXPECT_EQ(seq.playingNativePattern.get(), 5);
    // Once pattern 5 plays, no choice is waiting any more, so none of the 16 steps may blink.
    for (int step = 0; step < 16; ++step)
        EXPECT_FALSE(seq.isStepBlinking(step));

    // Stopped, the start pattern blinks and becomes the playing pattern, shown for editing.
    seq.stopNativeSequence();
    seq.startPatternType = TalvorenSeq::fillInStart;
    seq.basicVariationMode = TalvorenSeq::basicVariationB;
    seq.applyStartPattern();
    EXPECT_EQ(seq.playingNativePattern.get(), 13);
    EXPECT_TRUE(seq.isStepBlinking(13));
    EXPECT_FALSE(seq.isStepBlinking(5));
    EXPECT_EQ(seq.editedNativePattern.get(), 13);
    // The variation shown for editing is B, following the basic variation mode, although the
    // fill-in's own variation is still at its default of A.
    EXPECT_EQ(seq.editedVariation.get(), 1);
    EXPECT_EQ(seq.editedPart.get(), 0);
    // The edited position is already on the start pattern, so there is nothing to move and the
    // call reports false.
    EXPECT_FALSE(seq.selectStartPatternForEditing());
}

TEST_F(TalvorenSeqTest, StepsTriggerVoicesOnceAndTheAccentTrackInBothPasses)
{
    auto& part = seq.nativePatterns[3].variationA.part1;
    part.setStep(BassDrum, 0, stepstate::onWithAccent);
    part.setStep(ClosedHiHat, 0, stepstate::on);
    part.setStep(SnareDrum, 0, stepstate::accentBit); // accent without on is off
    part.setStep(Accent, 0, stepstate::on);
    part.setStep(ClosedHiHat, 1, stepstate::on);
    start(TalvorenSeq::basicStart);

    // False is the first of the two play passes for a step and triggers the accent track and the
    // voices. True is the second and triggers the accent track alone.
    seq.playNativeStep(false);
    // An assertion that stops the test, because the entries are indexed below. The accent track
    // comes first, then the voices; the snare with its lone accent bit is missing.
    ASSERT_EQ(owner.triggers.size(), 3u);
    EXPECT_EQ(owner.triggers[0].index, Accent);
    EXPECT_FALSE(owner.triggers[0].viaAccented);
    // With the accent level at 1.0 this is 48/127, about 0.378, plus 0.623 and 0.377, so roughly
    // 1.378.
    EXPECT_FLOAT_EQ(owner.triggers[0].level, static_cast<float>(48.0 / 127.0 + 0.623 + 0.377));
    EXPECT_EQ(owner.triggers[1].index, BassDrum);
    EXPECT_TRUE(owner.triggers[1].accented);
    EXPECT_TRUE(owner.triggers[1].accentTrack);
    EXPECT_EQ(owner.triggers[2].index, ClosedHiHat);
    EXPECT_FALSE(owner.triggers[2].accented);
    EXPECT_TRUE(owner.triggers[2].accentTrack);

    owner.triggers.clear();
    seq.playNativeStep(true);
    ASSERT_EQ(owner.triggers.size(), 1u);
    EXPECT_EQ(owner.triggers[0].index, Accent);

    owner.triggers.clear();
    owner.accentLevel = 0.5;
    // Step 1 has no step on the accent track. Both play passes together therefore give just the
    // closed hi-hat, without the accent flag.
    seq.advanceNativeStep();
    seq.playNativeStep(false);
    seq.playNativeStep(true);
    ASSERT_EQ(owner.triggers.size(), 1u);
    EXPECT_EQ(owner.triggers[0].index, ClosedHiHat);
    EXPECT_FALSE(owner.triggers[0].accentTrack);
}

TEST_F(TalvorenSeqTest, AShownRandomizationSilencesTheStepsItHides)
{
    auto& part = seq.nativePatterns[3].variationA.part1;
    for (int t : { BassDrum, SnareDrum, Accent })
        part.setStep(t, 0, stepstate::on);
    start(TalvorenSeq::basicStart);

    // The mask belongs to this one part, identified by its address. It covers only the tracks
    // marked as randomized, so the snare, which is not marked, keeps sounding.
    seq.setRandomizerTarget(&part);
    seq.setRandomized(true);
    for (int t : { BassDrum, Accent })
    {
        seq.setTrackRandomized(t, true);
        seq.setRandomThreshold(t, 0.25f);
    }
    seq.setStepRank(BassDrum, 0, 0.25f); // not below the threshold: hidden
    // Hiding the accent step also takes the accent flag from the voices that still play, as the
    // snare check shows.
    seq.setStepRank(Accent, 0, 0.5f);

    seq.playNativeStep(false);
    ASSERT_EQ(owner.triggers.size(), 1u);
    EXPECT_EQ(owner.triggers[0].index, SnareDrum);
    EXPECT_FALSE(owner.triggers[0].accentTrack);

    // Ranks below the thresholds let the steps through.
    owner.triggers.clear();
    // 0.1875 and 0.25 are both exact in binary, so the comparison with the threshold involves no
    // rounding.
    seq.setStepRank(BassDrum, 0, 0.1875f);
    seq.setStepRank(Accent, 0, 0.0f);
    seq.playNativeStep(false);
    // Accent track, bass drum and snare sound again: the stored steps were only masked, never
    // erased.
    EXPECT_EQ(owner.triggers.size(), 3u);

    // Another pattern than the target is not masked.
    owner.triggers.clear();
    seq.setRandomizerTarget(&seq.hostPatterns[0]);
    // This rank would hide the bass drum if the part were still the target.
    seq.setStepRank(BassDrum, 0, 0.9f);
    seq.playNativeStep(false);
    EXPECT_EQ(owner.triggers.size(), 3u);
}

TEST_F(TalvorenSeqTest, HostPatternsStartRestartWrapAndIgnoreInvalidNumbers)
{
    auto& p = seq.hostPatterns[7];
    p.length = 3;
    p.setStep(BassDrum, 2, stepstate::on);
    seq.startHostPattern(7);
    EXPECT_TRUE(seq.hostPlaying.get());
    // Two advances reach step 2, the last of three and the only one with a bass drum. The next
    // advance wraps to 0.
    seq.advanceHostStep();
    seq.advanceHostStep();
    seq.playHostStep(false);
    ASSERT_EQ(owner.triggers.size(), 1u);
    seq.advanceHostStep();
    EXPECT_EQ(seq.getHostStep(), 0);

    // A number outside 0..95 marks the side playing and keeps pattern and step.
    seq.advanceHostStep();
    // Stopped first, so that the playing flag seen after the first invalid number comes from that
    // call.
    seq.stopHostPattern();
    for (int invalid : { 96, -1 })
    {
        seq.startHostPattern(invalid);
        EXPECT_TRUE(seq.hostPlaying.get());
        EXPECT_EQ(seq.getHostPatternIndex(), 7);
        EXPECT_EQ(seq.getHostStep(), 1);
    }

    // Shortened under the step: back to 0 at the next advance.
    seq.hostStep = 2;
    // Step 2 no longer exists with this length. The advance has to treat a step beyond the end
    // like the last one instead of counting on to 3.
    p.length = 2;
    seq.advanceHostStep();
    EXPECT_EQ(seq.getHostStep(), 0);

    // A restart goes back to step 0.
    seq.advanceHostStep();
    // The pattern is already playing, at step 1, so starting it again is a restart and not a
    // change of pattern.
    seq.startHostPattern(7);
    EXPECT_EQ(seq.getHostStep(), 0);
}

TEST_F(TalvorenSeqTest, GettersFollowThePlayingPatternPartAndVariation)
{
    auto& v = seq.nativePatterns[3].variationB;
    v.setTempo(97.25);
    v.shuffle = 0.3;
    v.part1.stepsPerBeat = 3;
    v.part2.length = 5;
    v.part2.stepsPerBeat = 6;
    seq.nativePatterns[3].name = "Groove";
    seq.basicVariationMode = TalvorenSeq::basicVariationB;
    start(TalvorenSeq::basicStart);

    // Tempos keep one decimal and the half is rounded up: 97.25 becomes 97.3.
    EXPECT_DOUBLE_EQ(seq.getNativePatternTempo(), 97.3);
    EXPECT_DOUBLE_EQ(seq.getNativePatternShuffle(), 0.3);
    EXPECT_EQ(seq.getNativePatternStepsPerBeat(), 3);
    EXPECT_EQ(seq.getNativePatternLength(), 2);
    EXPECT_EQ(seq.getNativePatternName(), "Groove");
    // Two advances use up the two steps of part 1. Steps per beat and length then come from part
    // 2, while tempo and shuffle belong to the variation as a whole.
    seq.advanceNativeStep();
    seq.advanceNativeStep();
    EXPECT_EQ(seq.getNativePatternStepsPerBeat(), 6);
    EXPECT_EQ(seq.getNativePatternLength(), 5);

    auto& h = seq.hostPatterns[40];
    h.setTempo(133.0);
    h.shuffle = 0.5;
    h.stepsPerBeat = 8;
    h.length = 12;
    h.name = "Samba";
    // The native sequence is still running. The host getters read the host pattern regardless of
    // it.
    seq.startHostPattern(40);
    EXPECT_DOUBLE_EQ(seq.getHostPatternTempo(), 133.0);
    EXPECT_DOUBLE_EQ(seq.getHostPatternShuffle(), 0.5);
    EXPECT_EQ(seq.getHostPatternStepsPerBeat(), 8);
    EXPECT_EQ(seq.getHostPatternLength(), 12);
    EXPECT_EQ(seq.getHostPatternName(), "Samba");
}

TEST_F(TalvorenSeqTest, PlayPositionChangesAreSeenBetweenBlockStartAndEnd)
{
    seq.nativePatterns[3].variationA.part2.length = 1;
    start(TalvorenSeq::basicStart);
    // Saving takes the reference for the comparison. A step inside a part does not count as a
    // change; entering another part or stopping does.
    seq.saveNativePlayPosition();
    seq.advanceNativeStep(); // a step within part 1
    EXPECT_FALSE(seq.hasNativePlayPositionChanged());
    seq.advanceNativeStep(); // into part 2
    EXPECT_TRUE(seq.hasNativePlayPositionChanged());
    // Saved again, so that the next result comes from the stop alone and not from the move into
    // part 2.
    seq.saveNativePlayPosition();
    seq.stopNativeSequence();
    EXPECT_TRUE(seq.hasNativePlayPositionChanged());
}

TEST_F(TalvorenSeqTest, FollowingThePlayingPatternMovesTheEditedPosition)
{
    seq.startHostPattern(9);
    EXPECT_TRUE(seq.followPlayingHostPattern());
    EXPECT_EQ(seq.editedHostPattern.get(), 9);
    // The edited position already matches the playing one. The result tells whether something
    // moved, so the second call gives false.
    EXPECT_FALSE(seq.followPlayingHostPattern());

    seq.basicVariationMode = TalvorenSeq::basicVariationB;
    seq.nativePatterns[3].variationB.part2.length = 1;
    start(TalvorenSeq::basicStart);
    // Part 1 has two steps, so two advances bring playback into part 2 of the same pass.
    seq.advanceNativeStep();
    seq.advanceNativeStep();
    EXPECT_TRUE(seq.followPlayingNativePart());
    EXPECT_EQ(seq.editedNativePattern.get(), 3);
    EXPECT_EQ(seq.editedVariation.get(), 1);
    EXPECT_EQ(seq.editedPart.get(), 1);
    EXPECT_TRUE(seq.isEditingPlayingNativePart());
    EXPECT_FALSE(seq.followPlayingNativePart());
}

TEST_F(TalvorenSeqTest, TapsRecordIntoThePlayingStepAndDeferredOnesSoundInTheirStep)
{
    seq.startHostPattern(4);
    seq.advanceHostStep();
    // Recording keeps the plain on for the accent track, unlike setEditedStep(), which would store
    // it with an accent.
    seq.recordStep(Accent, stepstate::on, patterntype::host); // no accent-track rule here
    EXPECT_EQ(seq.hostPatterns[4].getStep(Accent, 1), stepstate::on);
    seq.recordStep(BassDrum, stepstate::on, patterntype::generic);
    EXPECT_EQ(seq.hostPatterns[4].getStep(BassDrum, 1), stepstate::off);

    start(TalvorenSeq::basicStart);
    seq.advanceNativeStep();
    // The tap is held back, not written into the pattern yet. deferRecording() names the side
    // whose next played step takes it.
    seq.setRecordedStep(CowBell, stepstate::onWithAccent);
    seq.deferRecording(patterntype::native);
    seq.playHostStep(false); // a host step leaves them waiting
    EXPECT_TRUE(seq.isRecordingDeferred());
    // The host step just played has an accent step of its own, so the list is emptied before the
    // native triggers are counted.
    owner.triggers.clear();
    // The waiting tap is written into the playing step before its voices are triggered, so it
    // already sounds in this call.
    seq.playNativeStep(false);
    EXPECT_FALSE(seq.isRecordingDeferred());
    EXPECT_EQ(seq.nativePatterns[3].variationA.part1.getStep(CowBell, 1), stepstate::onWithAccent);
    ASSERT_EQ(owner.triggers.size(), 1u);
    EXPECT_EQ(owner.triggers[0].index, CowBell);
    EXPECT_TRUE(owner.triggers[0].accented);
    EXPECT_EQ(owner.stepStateUpdates, 1);
}

TEST_F(TalvorenSeqTest, PatternsAndNamesGoThroughTheDocuments)
{
    seq.hostPatterns[95].name = "Last";
    seq.hostPatterns[95].setStep(SnareDrum, 4, stepstate::on);
    auto host = seq.createPatternXml(95, patterntype::host);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(xml::getAttribute(*host, "application"), "Talvoren");
    EXPECT_EQ(xml::getAttribute(*host, "type"), "hostPattern");
    // One past the last number gives no document for either kind.
    EXPECT_EQ(seq.createPatternXml(96, patterntype::host), nullptr);
    EXPECT_EQ(seq.createPatternXml(16, patterntype::native), nullptr);

    seq.nativePatterns[15].name = "Fill";
    // A length inside the second part of the second variation shows that nested data travels with
    // the document.
    seq.nativePatterns[15].variationB.part2.length = 4;
    auto native = seq.createPatternXml(15, patterntype::native);
    EXPECT_EQ(xml::getAttribute(*native, "type"), "nativePattern");

    TalvorenSeq other(owner);
    other.readPattern(*host, 0, patterntype::host);
    other.readPattern(*native, 1, patterntype::native);
    other.readPattern(*host, 96, patterntype::host); // out of range: nothing
    EXPECT_EQ(other.getPatternName(0, patterntype::host), "Last");
    EXPECT_EQ(other.hostPatterns[0].getStep(SnareDrum, 4), stepstate::on);
    EXPECT_EQ(other.getPatternName(1, patterntype::native), "Fill");
    EXPECT_EQ(other.nativePatterns[1].variationB.part2.length.get(), 4);
    // An invalid number yields an empty name, not one from a neighbouring pattern.
    EXPECT_EQ(other.getPatternName(96, patterntype::host), "");

    // A document of another product is not read.
    host->setAttribute("application", "Other");
    // The new name makes a wrongly accepted document visible in pattern 2.
    host->setAttribute("name", "Foreign");
    other.readPattern(*host, 2, patterntype::host);
    EXPECT_NE(other.getPatternName(2, patterntype::host), "Foreign");

    other.setPatternName(5, "Renamed", patterntype::native);
    EXPECT_EQ(other.nativePatterns[5].getName(), "Renamed");
}
