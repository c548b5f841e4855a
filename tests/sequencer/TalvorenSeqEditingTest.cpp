/*
 * Drives the editing side of TalvorenSeq: setters limited to their ranges, track shifting and
 * clearing, the clipboards, and the randomizer's backup and display. The fixture owns one owner
 * and one sequencer. editHost() and editNative() set hostMode and the edited position, and calls
 * without a pattern argument then find their target from that state. Steps are written and read
 * back as text through setTrack() and track(), so a row reads like "o.O". Several tests build on
 * values left by their earlier lines, so their blocks cannot be reordered freely.
 */
#include "tests/sequencer/TestSequencer.h"

#include "sequencer/TalvorenSeq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// GoogleTest builds a new fixture for each test, so clipboards, the edited position and the
// randomizer start afresh every time.
class TalvorenSeqEditingTest : public ::testing::Test
{
protected:
    // "o" on, "O" on with accent, "." off, for the first steps of a track.
    static void setTrack(SimplePattern& pattern, int track, const std::string& text)
    {
        // Only as many steps as the text has are written; later steps keep their state. A
        // character other than "o" or "O" turns the step off.
        for (size_t s = 0; s < text.size(); ++s)
            pattern.setStep(track, static_cast<int>(s),
                            text[s] == 'O'   ? stepstate::onWithAccent
                            : text[s] == 'o' ? stepstate::on
                                             : stepstate::off);
    }

    static std::string track(const SimplePattern& pattern, int t, int count = 6)
    {
        std::string text;
        for (int s = 0; s < count; ++s)
        {
            // A state that is neither on nor on with accent prints as a dot, so a lone accent bit
            // looks the same as off.
            const auto state = pattern.getStep(t, s);
            text += state == stepstate::onWithAccent ? 'O' : state == stepstate::on ? 'o' : '.';
        }
        return text;
    }

    void editNative(int pattern, int variation, int part)
    {
        // The position is assigned as given, without going through a setter that limits it, so
        // callers pass valid indices.
        owner.hostMode = false;
        seq.editedNativePattern = pattern;
        seq.editedVariation = variation;
        seq.editedPart = part;
    }

    void editHost(int pattern)
    {
        // The native position is left alone, which lets a test switch to the host side and still
        // check the native one afterwards.
        owner.hostMode = true;
        seq.editedHostPattern = pattern;
    }

    // Members are constructed in the order of declaration, so owner has to stand before seq, which
    // is built on it.
    TestOwner owner;
    TalvorenSeq seq { owner };
};

TEST_F(TalvorenSeqEditingTest, TheEditedPatternFollowsHostModeAndTheEditedPosition)
{
    editHost(40);
    EXPECT_EQ(seq.getEditedPattern(), &seq.hostPatterns[40]);
    EXPECT_EQ(seq.getEditedPatternIndex(), 40);
    seq.setEditedPatternName("Host");
    seq.setEditedPatternShuffle(0.25);
    seq.setEditedPatternTempo(133.0);
    EXPECT_EQ(seq.hostPatterns[40].name, "Host");
    EXPECT_DOUBLE_EQ(seq.hostPatterns[40].shuffle, 0.25);
    EXPECT_DOUBLE_EQ(seq.getEditedPatternTempo(), 133.0);

    // Native: name and index of the whole pattern, shuffle and tempo of the
    // variation, length and steps per beat of the part.
    editNative(5, TalvorenSeq::variationB, TalvorenSeq::part2);
    auto& variation = seq.nativePatterns[5].variationB;
    EXPECT_EQ(seq.getEditedPattern(), &variation.part2);
    EXPECT_EQ(seq.getEditedPatternIndex(), 5);
    seq.setEditedPatternName("Native");
    seq.setEditedPatternShuffle(0.5);
    seq.setEditedPatternTempo(90.0);
    seq.setEditedPatternStepsPerBeat(3);
    seq.setEditedPatternLength(7);
    EXPECT_EQ(seq.nativePatterns[5].name, "Native");
    EXPECT_EQ(seq.getEditedPatternName(), "Native");
    EXPECT_DOUBLE_EQ(variation.shuffle, 0.5);
    EXPECT_DOUBLE_EQ(variation.tempo, 90.0);
    EXPECT_EQ(variation.part2.stepsPerBeat, 3);
    EXPECT_EQ(variation.part2.length, 7);
    // Part 1 still has its default of 4 steps per beat, which shows that the 3 went to part 2
    // alone.
    EXPECT_EQ(variation.part1.stepsPerBeat, 4);
    EXPECT_EQ(seq.hostPatterns[40].name, "Host");
}

TEST_F(TalvorenSeqEditingTest, SettersHoldValuesToTheirRanges)
{
    // The lower limit depends on the part. Length 0 means an empty part 2, so 0 and -4 both end as
    // 0 there, while part 1 and a host pattern are raised to 1. The upper limit is 16, so 20
    // becomes 16.
    struct Case
    {
        bool host;
        int part;
        int length, expectedLength;
    };
    const Case lengths[] = {
        { true, 0, 0, 1 },
        { false, TalvorenSeq::part1, 0, 1 },
        { false, TalvorenSeq::part2, 0, 0 },
        { false, TalvorenSeq::part2, -4, 0 },
        { true, 0, 20, 16 },
        { false, TalvorenSeq::part1, 9, 9 },
    };
    for (const auto& c : lengths)
    {
        if (c.host)
            editHost(0);
        else
            editNative(0, 0, c.part);
        seq.setEditedPatternLength(c.length);
        EXPECT_EQ(seq.getEditedPatternLength(), c.expectedLength) << c.host << " " << c.part << " " << c.length;
    }

    for (bool host : { true, false })
    {
        if (host)
            editHost(3);
        else
            editNative(3, 0, 0);
        // NaN compares false with everything, so an ordinary range check may let it through. The
        // rule here is that it becomes 0. Other values are held to 0 to 0.8.
        const std::pair<double, double> shuffles[] = {
            { -0.1, 0.0 }, { 0.95, 0.8 }, { std::nan(""), 0.0 }, { 0.3, 0.3 }
        };
        for (const auto& [in, out] : shuffles)
        {
            seq.setEditedPatternShuffle(in);
            EXPECT_DOUBLE_EQ(seq.getEditedPatternShuffle(), out) << host << " " << in;
        }
        // Tempos are held to 30 to 300 and rounded to one decimal, so 123.46 gives 123.5.
        const std::pair<double, double> tempos[] = { { 10.0, 30.0 }, { 400.0, 300.0 }, { 123.46, 123.5 } };
        for (const auto& [in, out] : tempos)
        {
            seq.setEditedPatternTempo(in);
            // Tenths have no exact binary form, hence the small tolerance.
            EXPECT_NEAR(seq.getEditedPatternTempo(), out, 1e-9) << host << " " << in;
        }
        // A number that is not allowed falls back to 4, not to the nearest or the previous value:
        // 0 gives 4 although 8 was set just before it.
        const std::pair<int, int> scales[] = { { 5, 4 }, { 3, 3 }, { 6, 6 }, { 8, 8 }, { 0, 4 } };
        for (const auto& [in, out] : scales)
        {
            seq.setEditedPatternStepsPerBeat(in);
            EXPECT_EQ(seq.getEditedPatternStepsPerBeat(), out) << host << " " << in;
        }
    }
}

TEST_F(TalvorenSeqEditingTest, SelectingTheNextOrPreviousPatternStopsAtTheEnds)
{
    // 15 is the last native pattern, so the step forward has no effect and the step back lands on
    // 14. Variation and part stay as they were.
    editNative(15, TalvorenSeq::variationB, TalvorenSeq::part2);
    seq.selectNextEditedPattern();
    EXPECT_EQ(seq.editedNativePattern.get(), 15);
    seq.selectPreviousEditedPattern();
    EXPECT_EQ(seq.editedNativePattern.get(), 14);
    EXPECT_EQ(seq.editedVariation.get(), TalvorenSeq::variationB);
    EXPECT_EQ(seq.editedPart.get(), TalvorenSeq::part2);

    editHost(95);
    seq.selectNextEditedPattern();
    EXPECT_EQ(seq.editedHostPattern.get(), 95);
    editHost(0);
    seq.selectPreviousEditedPattern();
    EXPECT_EQ(seq.editedHostPattern.get(), 0);
    // Moving on the host side did not touch the native pattern number.
    EXPECT_EQ(seq.editedNativePattern.get(), 14);
}

TEST_F(TalvorenSeqEditingTest, ShiftingRotatesWithinTheLength)
{
    // A shift moves the row by one step. With length 3, "o.O" shifted right becomes "Oo.": the
    // last step inside the length wraps to the first, and the "o" in step 3 stays where it is.
    // With length 1 there is nothing to move.
    struct Case
    {
        int length;
        bool right;
        int track;
        std::string before, after; // of tracks 2 and 3
    };
    const Case cases[] = {
        { 3, true, 2, "o.Oo..", "Oo.o.." }, // step 3 lies beyond the length
        { 3, false, 2, "o.Oo..", ".Ooo.." }, { 16, true, 2, "o.Oo..", ".o.Oo." },
        { 1, true, 2, "o.Oo..", "o.Oo.." },  { 4, true, 18, "o.Oo..", "o.Oo.." }, // no such track
        { 4, true, -2, "o.Oo..", "o.Oo.." },
    };
    for (const auto& c : cases)
    {
        editHost(1);
        auto& pattern = seq.hostPatterns[1];
        // The same pattern serves all the cases, so its length and both rows are set anew each
        // time. Steps after the sixth stay off, which is why the shift with length 16 brings a dot
        // into step 0.
        pattern.length = c.length;
        setTrack(pattern, 2, c.before);
        setTrack(pattern, 3, "o.....");
        if (c.right)
            seq.shiftTrackRight(c.track, 5);
        else
            seq.shiftTrackLeft(c.track, 5);
        EXPECT_EQ(track(pattern, 2), c.after) << c.length << c.right << c.track;
        // The neighbouring track must not move when a single track is named.
        EXPECT_EQ(track(pattern, 3), "o.....");
    }

    // Track -1 rotates every track; an empty part 2 stays as it is.
    editNative(0, 0, TalvorenSeq::part1);
    auto& part1 = seq.nativePatterns[0].variationA.part1;
    part1.length = 4;
    setTrack(part1, 0, "o...");
    setTrack(part1, TalvorenSeq::accentTrack, "...O");
    seq.shiftTrackRight(-1, 1);
    EXPECT_EQ(track(part1, 0, 4), ".o..");
    EXPECT_EQ(track(part1, TalvorenSeq::accentTrack, 4), "O...");

    editNative(0, 0, TalvorenSeq::part2);
    // Its length is not set here: the check relies on a new part 2 being empty.
    auto& part2 = seq.nativePatterns[0].variationA.part2;
    setTrack(part2, 0, "o...");
    seq.shiftTrackLeft(-1, 1);
    EXPECT_EQ(track(part2, 0, 4), "o...");
}

TEST_F(TalvorenSeqEditingTest, StepsAreSetCycledAndClearedOnTheEditedPattern)
{
    editNative(2, TalvorenSeq::variationA, TalvorenSeq::part1);
    auto& pattern = seq.nativePatterns[2].variationA.part1;

    // The accent track knows no plain on: the step is stored with its accent and reads back that
    // way.
    seq.setEditedStep(TalvorenSeq::accentTrack, 4, stepstate::on);
    EXPECT_EQ(seq.getEditedStep(TalvorenSeq::accentTrack, 4), stepstate::onWithAccent);
    seq.setEditedStep(1, 4, stepstate::onWithAccent);
    // Step 16 and track 18 lie just past the ends. Writes there are dropped and reads return 0.
    seq.setEditedStep(1, 16, stepstate::on);
    seq.setEditedStep(18, 0, stepstate::on);
    EXPECT_EQ(pattern.getStep(1, 4), stepstate::onWithAccent);
    EXPECT_EQ(seq.getEditedStep(1, 16), 0);
    EXPECT_EQ(seq.getEditedStep(-1, 0), 0);

    // The digits are the stored states: from off, three cycles give on (1), on with accent (3) and
    // off again (0).
    std::string cycle;
    for (int n = 0; n < 3; ++n)
    {
        seq.cycleEditedStep(5, 0, true);
        cycle += std::to_string(pattern.getStep(5, 0));
    }
    EXPECT_EQ(cycle, "130");

    // State 2, the accent without on, is not a stop in the cycle and goes to 0 like state 3. The
    // order is the same for both values of the second argument.
    const std::pair<StepState, StepState> next[] = { { 0, 1 }, { 1, 3 }, { 2, 0 }, { 3, 0 } };
    for (const auto& [in, out] : next)
    {
        EXPECT_EQ(seq.getNextStepState(in, false), out) << in;
        EXPECT_EQ(seq.getNextStepState(in, true), out) << in;
    }

    setTrack(pattern, 0, "oO");
    seq.clearTrack(1);
    // The six steps shown include step 4, where the accented step was set above.
    EXPECT_EQ(track(pattern, 1), "......");
    EXPECT_EQ(track(pattern, 0, 2), "oO");
    seq.clearAllTracks();
    EXPECT_EQ(track(pattern, 0), "......");
    EXPECT_EQ(track(pattern, TalvorenSeq::accentTrack), "......");
}

TEST_F(TalvorenSeqEditingTest, TracksCopyAndPasteThroughTheTrackClipboard)
{
    editHost(0);
    setTrack(seq.hostPatterns[0], 3, "oO.o");
    setTrack(seq.hostPatterns[0], 4, "oooo");
    // The copy is taken from a host pattern and pasted into a native part, so both kinds share the
    // track clipboard. Copying the invalid track 18 must not disturb what track 3 left there.
    seq.copyTrack(3);
    seq.copyTrack(18);

    editNative(1, 1, 1);
    auto& part = seq.nativePatterns[1].variationB.part2;
    // Filled beforehand so that the paste from an invalid source can be seen to clear it.
    setTrack(part, 6, "oooo");
    // The first argument is the copied track, the second the target. On the accent track the plain
    // steps gain an accent, so "oO.o" arrives as "OO.O". Source 18 empties its target, while
    // target 18 changes nothing.
    seq.pasteTrack(3, 5);
    seq.pasteTrack(3, TalvorenSeq::accentTrack);
    seq.pasteTrack(18, 6);
    seq.pasteTrack(3, 18);
    EXPECT_EQ(track(part, 5, 4), "oO.o");
    EXPECT_EQ(track(part, TalvorenSeq::accentTrack, 4), "OO.O");
    EXPECT_EQ(track(part, 6, 4), "....");
    EXPECT_EQ(track(part, 3, 4), "....");
}

TEST_F(TalvorenSeqEditingTest, PatternsCopyThroughTheClipboardOfTheCurrentKindAndKeepTheirTempo)
{
    editHost(2);
    auto& host = seq.hostPatterns[2];
    host.name = "Host two";
    host.length = 5;
    host.stepsPerBeat = 3;
    host.shuffle = 0.2;
    host.setTempo(150.0);
    setTrack(host, 0, "o.O");
    seq.copyPattern();

    // Variation A, part 1 is being edited, yet the copy takes the whole native pattern: the checks
    // below find the contents of variation B, part 2.
    editNative(7, 0, 0);
    auto& native = seq.nativePatterns[7];
    native.name = "Native seven";
    native.variationB.shuffle = 0.4;
    native.variationB.part2.length = 3;
    native.variationA.setTempo(99.0);
    setTrack(native.variationB.part2, 1, "Oo");
    // This second copy must leave the host clipboard intact, because it is pasted further down.
    seq.copyPattern();

    // Host mode off pastes the native clipboard, not the host one.
    editNative(8, 1, 1);
    seq.nativePatterns[8].variationA.setTempo(77.0);
    seq.pastePattern();
    const auto& pasted = seq.nativePatterns[8];
    EXPECT_EQ(pasted.name, "Native seven");
    EXPECT_DOUBLE_EQ(pasted.variationB.shuffle, 0.4);
    EXPECT_EQ(pasted.variationB.part2.length, 3);
    EXPECT_EQ(track(pasted.variationB.part2, 1, 2), "Oo");
    // The copied pattern had a tempo of 99, but the target keeps its own 77. The host paste below
    // likewise keeps 88 instead of taking 150.
    EXPECT_DOUBLE_EQ(pasted.variationA.tempo, 77.0);

    editHost(9);
    seq.hostPatterns[9].setTempo(88.0);
    seq.pastePattern();
    const auto& hostCopy = seq.hostPatterns[9];
    EXPECT_EQ(hostCopy.name, "Host two");
    EXPECT_EQ(hostCopy.length, 5);
    EXPECT_EQ(hostCopy.stepsPerBeat, 3);
    EXPECT_DOUBLE_EQ(hostCopy.shuffle, 0.2);
    EXPECT_EQ(track(hostCopy, 0, 3), "o.O");
    EXPECT_DOUBLE_EQ(hostCopy.tempo, 88.0);
}

TEST_F(TalvorenSeqEditingTest, RandomizerStepsBackupAndDisplayedStates)
{
    editHost(0);
    auto& pattern = seq.hostPatterns[0];
    setTrack(pattern, 2, "oO..");
    setTrack(pattern, TalvorenSeq::accentTrack, "O...");
    seq.backupPattern(&pattern);

    // These calls take the pattern as an argument and do not depend on the edited position. From
    // "oO..", clearing step 0, setting step 2 and accenting step 3 gives ".OoO". The null pattern
    // is ignored.
    seq.clearPatternStep(&pattern, 2, 0);
    seq.setPatternStep(&pattern, 2, 2);
    seq.setPatternStepAccented(&pattern, 2, 3);
    seq.setPatternStep(nullptr, 2, 1);
    EXPECT_EQ(track(pattern, 2, 4), ".OoO");

    seq.restoreTrackFromBackup(&pattern, 2);
    // An invalid track or a null pattern restores nothing.
    seq.restoreTrackFromBackup(&pattern, 18);
    seq.restoreTrackFromBackup(nullptr, 2);
    EXPECT_EQ(track(pattern, 2, 4), "oO..");

    // A randomized track of the randomizer's pattern shows the steps its
    // threshold draws, keeping the stored accent; other tracks, and the same
    // track of another pattern, show what is stored.
    seq.setRandomizerTarget(&pattern);
    seq.setTrackRandomized(2, true);
    seq.setRandomThreshold(2, 0.5f);
    // A step is drawn when its rank is below the threshold of 0.5. Ranks 0.25 and 0.0 show steps 0
    // and 2; 0.5 is not below it, so step 1 is hidden although its accented step is still stored.
    // Step 2 shows as on although it is stored as off.
    seq.setStepRank(2, 0, 0.25f);
    seq.setStepRank(2, 1, 0.5f);
    seq.setStepRank(2, 2, 0.0f);
    seq.setStepRank(2, 3, 0.75f);
    std::string shown;
    for (int s = 0; s < 4; ++s)
        shown += std::to_string(seq.getDisplayedStepState(2, s));
    EXPECT_EQ(shown, "1010");
    EXPECT_EQ(seq.getDisplayedStepState(TalvorenSeq::accentTrack, 0), stepstate::onWithAccent);
    EXPECT_EQ(seq.getDisplayedStepState(18, 0), 0);

    editHost(1);
    setTrack(seq.hostPatterns[1], 2, "oO..");
    shown.clear();
    for (int s = 0; s < 4; ++s)
        shown += std::to_string(seq.getDisplayedStepState(2, s));
    EXPECT_EQ(shown, "1300");
}

TEST_F(TalvorenSeqEditingTest, RecordingAGenericTypeChangesNothing)
{
    // Generic names neither the host nor the native side, so there is no playing step to record
    // into.
    seq.recordStep(0, stepstate::on, patterntype::generic);
    for (const auto& pattern : seq.hostPatterns)
        EXPECT_EQ(pattern.getStep(0, 0), 0);
    EXPECT_EQ(seq.nativePatterns[0].variationA.part1.getStep(0, 0), 0);
}
} // namespace
