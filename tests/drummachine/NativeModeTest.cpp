/*
 * Tests the native play mode through the instrument's events, parameters and saved state. Many
 * tests press panel buttons with handleEvent and then check the sequencer's fields together with
 * the step lights, which NativeModeTest turns into short strings. Others write the state as XML
 * and read it into a second instance, to see that the choices, the edit position and the pattern
 * values survive. The randomizer test moves the editing to another pattern and checks that the
 * pattern now shown is the one that changes.
 */
#include "tests/drummachine/TestTalvoren.h"

#include "engine/ParameterIds.h"
#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using TV = Talvoren;
using namespace drumids;

// Adds short readers for the parameters, so a whole row of lights can be compared as one string.
// They work on the fixture's instance tv.
class NativeModeTest : public TalvorenFixture
{
protected:
    bool state(int id) const { return tv.parameterManager.getBoolValueOf(id); }
    float value(int id) const { return tv.parameterManager.getNormalisedValueOf(id); }
    void event(int id) { tv.handleEvent(id); }

    // "1" accented or lit, "h" half (a step on), "." off, for the 16 step lights.
    std::string lights() const
    {
        std::string text;
        for (int s = 0; s < 16; ++s)
        {
            const float v = tv.parameterManager.getValueOf(firstStepStateId + s);
            text += v == 1.0f ? '1' : v == 0.5f ? 'h' : '.';
        }
        return text;
    }

    std::string blinking() const
    {
        std::string text;
        for (int s = 0; s < 16; ++s)
            text += state(firstStepBlinkingId + s) ? '*' : '.';
        return text;
    }

    // The four lights 202 to 205, or 206 to 209.
    std::string lightsFrom(int first) const
    {
        // In the tests 1010 stands for variation A with part 1, and 0101 for variation B with part
        // 2.
        std::string text;
        for (int id = first; id < first + 4; ++id)
            text += state(id) ? '1' : '0';
        return text;
    }

    void startNative()
    {
        // The start is only a request, so a block is processed and the messages are pumped before
        // the clock is expected to run. A failed ASSERT here ends this helper, not the test that
        // called it.
        tv.requestTransport(DrumMachine::startRequest);
        tv.process(64);
        testsupport::pumpMessages();
        ASSERT_TRUE(tv.getNativeClock().isRunning());
    }
};

TEST_F(NativeModeTest, ModeParametersSnapToTheirStepsAndSetTheSequencer)
{
    // Each row sets one parameter but checks all three fields, so the order of the rows counts:
    // the first two groups end on the value that brings their field back to 0, which the rows
    // after them expect. For example, 0.13 lies nearer to 0.2 than to 0 and gives 16 bars, while
    // 0.05 falls back to 0 bars.
    struct Case
    {
        int id;
        float in, snapped;
        int bars, basicMode, introVariation;
    } cases[] = {
        { paramids::autoFillIn, 0.13f, 0.2f, 16, 0, 0 },
        { paramids::autoFillIn, 0.5f, 0.6f, 8, 0, 0 },
        { paramids::autoFillIn, 0.95f, 1.0f, 2, 0, 0 },
        { paramids::autoFillIn, 0.05f, 0.0f, 0, 0, 0 },
        { paramids::basicVariationMode, 0.5f, 0.5f, 0, TalvorenSeq::basicVariationAB, 0 },
        { paramids::basicVariationMode, 0.8f, 1.0f, 0, TalvorenSeq::basicVariationB, 0 },
        { paramids::basicVariationMode, 0.2f, 0.0f, 0, TalvorenSeq::basicVariationA, 0 },
        { paramids::introFillInVariationMode, 0.6f, 1.0f, 0, 0, TalvorenSeq::variationB },
        { paramids::introFillInVariationMode, 0.4f, 0.0f, 0, 0, TalvorenSeq::variationA },
    };
    auto& seq = tv.seq();
    for (const auto& c : cases)
    {
        tv.parameterManager.setNormalisedValueOf(c.id, c.in);
        EXPECT_FLOAT_EQ(value(c.id), c.snapped) << c.id << " " << c.in;
        EXPECT_EQ(seq.autoFillInBars.get(), c.bars) << c.id << " " << c.in;
        EXPECT_EQ(seq.basicVariationMode.get(), c.basicMode) << c.id << " " << c.in;
        EXPECT_EQ(seq.introFillInVariation.get(), c.introVariation) << c.id << " " << c.in;
    }

    tv.parameterManager.setNormalisedValueOf(paramids::basicVariationMode, 0.5f);
    auto tvState = tv.createTVState();
    EXPECT_EQ(xml::getAttribute(*xml::getChild(*tvState, "BasicVariation"), "value"), "AB");
}

TEST_F(NativeModeTest, TheHostChunkCarriesTheNativeChoicesFirst)
{
    auto& seq = tv.seq();
    tv.parameterManager.setNormalisedValueOf(paramids::autoFillIn, 0.6f);
    tv.parameterManager.setNormalisedValueOf(paramids::basicVariationMode, 1.0f);
    tv.parameterManager.setNormalisedValueOf(paramids::introFillInVariationMode, 1.0f);
    // Patterns 7 and 14 differ from the 0 and 12 an instance starts with, so the second instance
    // can only have them from the XML.
    seq.basicPattern = 7;
    seq.introFillInPattern = 14;
    seq.startPatternType = TalvorenSeq::fillInStart;

    auto root = tv.createPluginState();
    ASSERT_GT(root->getNumChildElements(), 1);
    // Compared as text because the order and the spelling of the elements are checked too. The
    // child count above shows that other elements follow this one.
    EXPECT_EQ(root->getChildElement(0)->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine()),
              "<TVState><AutoFillIn value=\"8\"/><BasicVariation value=\"B\"/><IntroFillInVariation value=\"B\"/>"
              "<BasicPattern value=\"7\"/><IntroFillInPattern value=\"14\"/>"
              "<StartPatternType value=\"fillIn\"/></TVState>");

    TestTalvoren other;
    other.start();
    other.readPluginState(*root);
    auto& restored = other.seq();
    EXPECT_EQ(restored.autoFillInBars.get(), 8);
    EXPECT_EQ(restored.basicVariationMode.get(), TalvorenSeq::basicVariationB);
    EXPECT_EQ(restored.introFillInVariation.get(), TalvorenSeq::variationB);
    EXPECT_EQ(restored.basicPattern.get(), 7);
    EXPECT_EQ(restored.introFillInPattern.get(), 14);
    EXPECT_EQ(restored.startPatternType.get(), TalvorenSeq::fillInStart);
    // Stopped: the intro is what the next start plays; the edit position is
    // the one saved, not the start pattern.
    EXPECT_EQ(restored.playingNativePattern.get(), 14);
    EXPECT_EQ(restored.editedNativePattern.get(), seq.editedNativePattern.get());
    EXPECT_FLOAT_EQ(other.parameterManager.getNormalisedValueOf(paramids::autoFillIn), 0.6f);
    EXPECT_FLOAT_EQ(other.parameterManager.getNormalisedValueOf(paramids::basicVariationMode), 1.0f);
    other.setPlayHead(nullptr);
    testsupport::pumpMessages();
}

TEST_F(NativeModeTest, UnknownTVStateValuesLeaveTheChoicesAndAnUnknownPeriodMeansManual)
{
    auto& seq = tv.seq();
    seq.autoFillInBars = 4;
    seq.basicPattern = 2;
    seq.introFillInPattern = 13;
    // Names and values are matched whatever their case. 14 is refused as a basic pattern and 3 as
    // an intro, each being a number of the other group, and C names no basic variation, so the
    // earlier choices stay.
    auto state = xml::parse("<tvstate><AUTOFILLIN VALUE=\"manual\"/><StartPatternType value=\"FILLIN\"/>"
                            "<BasicPattern value=\"14\"/><IntroFillInPattern value=\"3\"/>"
                            "<BasicVariation value=\"C\"/><IntroFillInVariation value=\"b\"/><Other value=\"1\"/>"
                            "</tvstate>");
    tv.readTVState(*state);
    EXPECT_EQ(seq.autoFillInBars.get(), 0);
    EXPECT_EQ(seq.startPatternType.get(), TalvorenSeq::fillInStart);
    EXPECT_EQ(seq.basicPattern.get(), 2);
    EXPECT_EQ(seq.introFillInPattern.get(), 13);
    EXPECT_EQ(seq.basicVariationMode.get(), TalvorenSeq::basicVariationA);
    EXPECT_EQ(seq.introFillInVariation.get(), TalvorenSeq::variationB);

    // An unknown period is not simply ignored like the values above: 12 must become 0, and the
    // parameter must follow.
    auto period = xml::parse("<TVState><AutoFillIn value=\"7\"/></TVState>");
    seq.autoFillInBars = 12;
    tv.readTVState(*period);
    EXPECT_EQ(seq.autoFillInBars.get(), 0);
    EXPECT_FLOAT_EQ(value(paramids::autoFillIn), 0.0f);
}

TEST_F(NativeModeTest, StepButtonsPickPatternsAndTheTapButtonTogglesTheStartOrAsksForAFillIn)
{
    auto& seq = tv.seq();
    ASSERT_TRUE(tv.isNativePlayMode());
    // Step 0 is the basic pattern and step 12 the intro. Both are lit, and blinking, checked
    // below, tells which of them the next start plays.
    EXPECT_EQ(lights(), "1...........1...");

    event(evFirstPressStep + 4);
    EXPECT_EQ(seq.basicPattern.get(), 4);
    EXPECT_EQ(seq.playingNativePattern.get(), 4);
    EXPECT_EQ(lights(), "....1.......1...");
    EXPECT_EQ(blinking(), "....*...........");

    event(evFirstPressStep + 13);
    EXPECT_EQ(seq.introFillInPattern.get(), 13);
    EXPECT_EQ(lights(), "....1........1..");

    // Stopped: the start toggles to the intro, which the next start plays.
    event(TV::tapIntroSetFillInAcceptEvent);
    EXPECT_EQ(seq.startPatternType.get(), TalvorenSeq::fillInStart);
    EXPECT_EQ(seq.playingNativePattern.get(), 13);
    EXPECT_EQ(blinking(), ".............*..");
    event(TV::tapIntroSetFillInAcceptEvent);
    EXPECT_EQ(seq.startPatternType.get(), TalvorenSeq::basicStart);
    EXPECT_EQ(seq.playingNativePattern.get(), 4);

    startNative();
    EXPECT_EQ(lightsFrom(paramids::variationAPlayingState), "1010");
    // While the clock runs, the same button asks for a fill-in and leaves the start type alone.
    event(TV::tapIntroSetFillInAcceptEvent);
    EXPECT_TRUE(seq.fillInRequested.get());
    EXPECT_EQ(seq.startPatternType.get(), TalvorenSeq::basicStart);

    // Playing: the next basic pattern is lit and blinks until its pass begins.
    event(evFirstPressStep + 5);
    EXPECT_EQ(seq.basicPattern.get(), 5);
    EXPECT_EQ(seq.playingNativePattern.get(), 4);
    EXPECT_EQ(lights(), "....11.......1..");
    EXPECT_EQ(blinking(), ".....*..........");
}

TEST_F(NativeModeTest, VariationAndPartButtonsWorkOnlyWhereTheEditedPartMayBeChosen)
{
    auto& seq = tv.seq();
    event(TV::selectVariationBEvent); // native play mode: nothing
    EXPECT_EQ(seq.editedVariation.get(), TalvorenSeq::variationA);

    event(evTogglePatternWriteMode);
    EXPECT_EQ(lightsFrom(paramids::variationAEditionState), "1010");
    event(TV::selectVariationBEvent);
    event(TV::selectPart2Event);
    EXPECT_EQ(seq.editedVariation.get(), TalvorenSeq::variationB);
    EXPECT_EQ(seq.editedPart.get(), TalvorenSeq::part2);
    EXPECT_EQ(lightsFrom(paramids::variationAEditionState), "0101");

    struct Blocker
    {
        const char* name;
        int on, off;
    } blockers[] = { { "auto follow", evToggleAutoFollowMode, evToggleAutoFollowMode },
                     { "host mode", evToggleHostMode, evToggleHostMode } };
    for (const auto& b : blockers)
    {
        event(b.on);
        // Variation B and part 2 are still chosen from above, so a press that got through would
        // show as variation A or part 1.
        event(TV::selectVariationAEvent);
        event(TV::selectPart1Event);
        EXPECT_EQ(seq.editedVariation.get(), TalvorenSeq::variationB) << b.name;
        EXPECT_EQ(seq.editedPart.get(), TalvorenSeq::part2) << b.name;
        event(b.off);
    }

    // Auto follow does not block in length mode; a shown randomization does.
    event(evToggleAutoFollowMode);
    event(evToggleLengthMode);
    // Leaves part 1 chosen, which the randomizer step below relies on: there a press on part 2
    // must have no effect.
    event(TV::selectPart1Event);
    EXPECT_EQ(seq.editedPart.get(), TalvorenSeq::part1);
    event(evToggleLengthMode);
    event(evToggleAutoFollowMode);

    event(evToggleRandomizer);
    tv.nextRandomization();
    ASSERT_TRUE(tv.isRandomizerFilled());
    event(TV::selectPart2Event);
    EXPECT_EQ(seq.editedPart.get(), TalvorenSeq::part1);

    // The tap button accepts the shown randomization, and taps otherwise.
    event(TV::tapIntroSetFillInAcceptEvent);
    EXPECT_FALSE(seq.isRandomized());
    event(evToggleRandomizer);
    event(TV::tapIntroSetFillInAcceptEvent);
    EXPECT_TRUE(tv.isTapPending());
}

TEST_F(NativeModeTest, ClearInLengthModeEmptiesOnlyANativePartTwo)
{
    auto& seq = tv.seq();
    event(evTogglePatternWriteMode);
    seq.editedPart = TalvorenSeq::part2;
    seq.setEditedPatternLength(6);
    event(evToggleLengthMode);
    // Exactly one of the two states is set, and it tells whether clear has an effect: it does for
    // part 2 of a native pattern, which may have length 0.
    EXPECT_TRUE(state(paramids::lengthModeStateWithClear));
    EXPECT_FALSE(state(paramids::lengthModeStateWithoutClear));
    EXPECT_EQ(lights(), "1111111111111111");
    event(evClear);
    EXPECT_EQ(seq.getEditedPatternLength(), 0);
    EXPECT_FALSE(state(firstStepLengthStateId));

    event(TV::selectPart1Event);
    EXPECT_TRUE(state(paramids::lengthModeStateWithoutClear));
    EXPECT_FALSE(state(paramids::lengthModeStateWithClear));
    // Here clear must leave the length alone, as part 1 is not to become empty; the same holds in
    // host mode below.
    seq.setEditedPatternLength(6);
    event(evClear);
    EXPECT_EQ(seq.getEditedPatternLength(), 6);

    event(evToggleHostMode);
    EXPECT_TRUE(state(paramids::lengthModeStateWithoutClear));
    seq.setEditedPatternLength(5);
    event(evClear);
    EXPECT_EQ(seq.getEditedPatternLength(), 5);
}

TEST_F(NativeModeTest, EditModeStepLightsShowTheCommonStateOfTheSelectedTracks)
{
    auto& seq = tv.seq();
    event(evTogglePatternWriteMode);
    auto& part = *seq.getEditedPattern();
    // Seven steps are written into a length of 6: step 6 is on in both tracks but lies past the
    // end, so its light stays off.
    part.length = 6;
    const StepState bd[] = { 1, 3, 1, 0, 3, 1, 1 };
    const StepState sd[] = { 1, 3, 3, 0, 0, 1, 1 };
    for (int s = 0; s < 7; ++s)
    {
        part.setStep(BassDrum, s, bd[s]);
        part.setStep(SnareDrum, s, sd[s]);
    }
    tv.selectInstrument(BassDrum);
    // A step of 1 shows as h, 3 as 1 and 0 as a dot, so 1 3 1 0 3 1 reads h1h.1h.
    EXPECT_EQ(lights(), "h1h.1h..........");
    tv.handleEvent(86 + SnareDrum); // add the snare to the selection
    // A light stays on only where both tracks agree: step 2 has 1 and 3 and step 4 has 3 and 0, so
    // both go dark, while steps 0, 1 and 5 keep theirs.
    EXPECT_EQ(lights(), "h1...h..........");
}
} // namespace

namespace
{
// Writes one digit per step for all tracks and all numSteps steps, also those past the pattern's
// length, so that a change anywhere shows in a comparison.
std::string stepsOf(const SimplePattern& pattern)
{
    std::string text;
    for (int t = 0; t < numTracks; ++t)
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            text += static_cast<char>('0' + pattern.getStep(t, s));
    return text;
}
} // namespace

TEST(NativeModeRandomizer, WorksOnThePatternThePanelShowsWhateverMovedTheEditing)
{
    // Each list of moves must end on a pattern other than the first. Pressing step 3 with write
    // mode off picks the basic pattern, and switching write mode on again brings the editing
    // there.
    const struct
    {
        const char* name;
        std::vector<int> moves; // events after the randomizer is switched on
        bool randomizedBefore;  // a randomization is shown on the old pattern when the editing moves
    } cases[] = {
        { "variation B", { TV::selectVariationBEvent }, false },
        { "part 2", { TV::selectPart2Event }, false },
        { "host mode", { evToggleHostMode }, false },
        { "write mode off, another start pattern, write mode on",
          { evTogglePatternWriteMode, evFirstPressStep + 3, evTogglePatternWriteMode },
          false },
        { "the same with a randomization shown",
          { evTogglePatternWriteMode, evFirstPressStep + 3, evTogglePatternWriteMode },
          true },
        { "host mode with a randomization shown", { evToggleHostMode }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestTalvoren tv;
        tv.start();
        auto& seq = tv.seq();
        tv.handleEvent(evTogglePatternWriteMode);
        // The pointer identifies the old pattern, and the steps are its content before any
        // randomization; both are needed after the editing has moved.
        SimplePattern* const old = seq.getEditedPattern();
        const auto oldSteps = stepsOf(*old);
        tv.handleEvent(evToggleRandomizer);
        if (c.randomizedBefore)
        {
            tv.handleEvent(evNext);
            ASSERT_TRUE(seq.isRandomized());
        }

        for (int id : c.moves)
            tv.handleEvent(id);
        SimplePattern* const shown = seq.getEditedPattern();
        // Without a real move the checks below would prove nothing.
        ASSERT_NE(shown, old);
        EXPECT_EQ(seq.getRandomizerTarget(), shown);
        EXPECT_FALSE(seq.isRandomized());
        EXPECT_EQ(stepsOf(*old), oldSteps); // a shown randomization was taken back

        // Next, then Accept: the shown pattern takes what the lights showed
        const auto shownBefore = stepsOf(*shown);
        tv.handleEvent(evNext);
        ASSERT_TRUE(tv.isRandomizerFilled());
        std::string lit;
        for (int s = 0; s < 16; ++s)
            lit += tv.parameterManager.getValueOf(firstStepStateId + s) != 0.0f ? 'x' : '.';
        tv.handleEvent(evAccept);
        std::string kept;
        // Reads the BassDrum track, the one the lights show in a fresh instance, and takes steps
        // past the length as off, as the lights do.
        for (int s = 0; s < 16; ++s)
            kept += (s < shown->length ? shown->getStep(BassDrum, s) : 0) != 0 ? 'x' : '.';
        EXPECT_EQ(kept, lit);
        // Needed beside the check above, which would also hold if the lights had shown the old
        // steps and Accept had changed nothing.
        EXPECT_NE(stepsOf(*shown), shownBefore);
        EXPECT_EQ(stepsOf(*old), oldSteps);
        tv.setPlayHead(nullptr);
        testsupport::pumpMessages();
    }
}

TEST(NativeModeRestore, TheEditPositionComesBackAndNoStoredValueChanges)
{
    auto chunkOf = [](TestTalvoren& tv) {
        juce::MemoryBlock chunk;
        tv.getStateInformation(chunk);
        return chunk;
    };
    // Turns a chunk back into XML text for the comparisons; a chunk that cannot be parsed gives an
    // empty string.
    auto textOf = [](const juce::MemoryBlock& chunk) {
        auto xml = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
        return xml == nullptr ? juce::String() : xml->toString();
    };

    TestTalvoren saved;
    saved.start();
    auto& seq = saved.seq();
    saved.handleEvent(evTogglePatternWriteMode);
    // a start pattern elsewhere, which a restore once made the edit position
    seq.basicPattern = 7;
    seq.startPatternType = TalvorenSeq::fillInStart;
    seq.editedNativePattern = 5;
    seq.editedVariation = TalvorenSeq::variationB;
    seq.editedPart = TalvorenSeq::part2;
    // The setters write to the edited pattern, so the three lines above must come first; here that
    // is native pattern 5, variation B. 0.2 has no exact binary form, so a detour through a float
    // would show in the exact comparison below.
    seq.setEditedPatternShuffle(0.2);
    seq.setEditedPatternTempo(116.1);
    seq.hostPatterns[3].shuffle = 0.2;
    seq.hostPatterns[3].setTempo(116.1);
    saved.updatePatternStates();
    testsupport::pumpMessages();
    const auto chunk = chunkOf(saved);

    TestTalvoren restored;
    restored.start();
    restored.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    testsupport::pumpMessages();
    auto& back = restored.seq();
    EXPECT_EQ(back.editedNativePattern.get(), 5);
    EXPECT_EQ(back.editedVariation.get(), TalvorenSeq::variationB);
    EXPECT_EQ(back.editedPart.get(), TalvorenSeq::part2);
    EXPECT_EQ(back.playingNativePattern.get(), 12); // the intro starts
    EXPECT_EQ(back.nativePatterns[5].variationB.shuffle.get(), 0.2);
    EXPECT_EQ(back.nativePatterns[5].variationB.tempo.get(), seq.nativePatterns[5].variationB.tempo.get());

    // saved twice, and again after the panel showed other patterns and came back
    const auto again = chunkOf(restored);
    EXPECT_EQ(textOf(again), textOf(chunk));
    EXPECT_EQ(textOf(chunkOf(restored)), textOf(again));
    // Goes to the next pattern and back, then to variation A and back to B, ending at the saved
    // position. Showing a pattern must not write rounded values back into it, or the text would
    // differ from the first chunk.
    restored.handleEvent(evNext);
    restored.handleEvent(evPrev);
    restored.handleEvent(TV::selectVariationAEvent);
    restored.handleEvent(TV::selectVariationBEvent);
    testsupport::pumpMessages();
    EXPECT_EQ(textOf(chunkOf(restored)), textOf(chunk));
    EXPECT_EQ(back.hostPatterns[3].shuffle.get(), 0.2);

    saved.setPlayHead(nullptr);
    restored.setPlayHead(nullptr);
    testsupport::pumpMessages();
}
