/*
 * Checks the factory pattern banks as documents and as music. The first test parses each bank
 * directly and compares its patterns with what the sequence writes for the same index, then looks
 * at names and at whether there is anything to hear. The second lets a host play head start a new
 * instance and compares the voices triggered in each step with the steps stored in native pattern
 * 0. Both work on the tv instance of the fixture.
 */
#include "tests/drummachine/TestTalvoren.h"

#include "framework/Resources.h"
#include "framework/XmlHelpers.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Tags, attribute values and texts equal, children in order: what a factory
// pattern must give back after reading, so that nothing was clamped or lost.
::testing::AssertionResult sameDocument(const juce::XmlElement& expected, const juce::XmlElement& actual)
{
    // Tag names may differ in case; attribute values and texts may not.
    if (!expected.getTagName().equalsIgnoreCase(actual.getTagName()))
        return ::testing::AssertionFailure() << expected.getTagName() << " vs " << actual.getTagName();
    for (int i = 0; i < expected.getNumAttributes(); ++i)
    {
        const auto name = expected.getAttributeName(i);
        if (xml::getAttribute(actual, name) != expected.getAttributeValue(i))
            return ::testing::AssertionFailure()
                   << expected.getTagName() << " " << name << ": " << expected.getAttributeValue(i) << " read back as "
                   << xml::getAttribute(actual, name);
    }
    // The loop above only visits the expected attributes, so the count is what reveals one that
    // exists in the actual element alone.
    if (expected.getNumAttributes() != actual.getNumAttributes())
        return ::testing::AssertionFailure() << expected.getTagName() << ": attributes differ";
    if (expected.getAllSubText() != actual.getAllSubText())
        return ::testing::AssertionFailure() << expected.getTagName() << ": '" << expected.getAllSubText()
                                             << "' read back as '" << actual.getAllSubText() << "'";
    auto e = expected.getChildIterator().begin();
    auto a = actual.getChildIterator().begin();
    for (; e != expected.getChildIterator().end(); ++e, ++a)
    {
        if ((*e)->isTextElement())
            continue;
        while (a != actual.getChildIterator().end() && (*a)->isTextElement())
            ++a;
        if (a == actual.getChildIterator().end())
            return ::testing::AssertionFailure() << expected.getTagName() << ": a child is missing";
        // A failure from deeper down is passed up unchanged, so the message names the element that
        // differs and not its ancestors.
        if (auto r = sameDocument(**e, **a); !r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

// Only the on bit is tested, so a step with an accent as well still counts. Steps beyond the
// length are ignored, and a pattern of length 0 does not sound.
bool sounds(const SimplePattern& p)
{
    for (int t = 0; t < numInstruments; ++t)
        for (int s = 0; s < p.length.get(); ++s)
            if ((p.getStep(t, s) & stepstate::on) != 0)
                return true;
    return false;
}

class FactoryPatternsTest : public TalvorenFixture
{
};
} // namespace

TEST_F(FactoryPatternsTest, EveryPatternReadsBackUnchangedNamedUniquelyAndSounds)
{
    struct Bank
    {
        const char* resource;
        PatternType type;
        int size;
    };
    for (const auto& bank :
         { Bank { "default.tvptrbH", patterntype::host, 96 }, Bank { "default.tvptrbN", patterntype::native, 16 } })
    {
        const auto root = xml::parse(loadResourceAsString(bank.resource));
        ASSERT_NE(root, nullptr) << bank.resource;
        ASSERT_TRUE(tv.seq().isPatternBankDocument(*root, bank.type)) << bank.resource;
        const auto patterns = xml::getChildren(*root, "Pattern");
        // Must stop the test on a mismatch, because patterns is indexed up to bank.size below.
        ASSERT_EQ(static_cast<int>(patterns.size()), bank.size) << bank.resource;

        // One set for each bank, filled with lower-case names: "Rock" and "ROCK" would clash
        // within a bank, but the two banks may share a name.
        std::set<juce::String> names;
        for (int i = 0; i < bank.size; ++i)
        {
            const auto name = tv.seq().getPatternName(i, bank.type);
            // A numbered name such as "Pattern 1" does not count as a name.
            EXPECT_TRUE(name.isNotEmpty() && !name.startsWith("Pattern ")) << bank.resource << " " << i;
            EXPECT_TRUE(names.insert(name.toLowerCase()).second) << "twice: " << name;
            const auto written = tv.seq().createPatternXml(i, bank.type);
            EXPECT_TRUE(sameDocument(*patterns[static_cast<size_t>(i)], *written)) << name;
        }
    }

    for (const auto& p : tv.seq().hostPatterns)
        EXPECT_TRUE(sounds(p)) << p.getName();
    for (const auto& p : tv.seq().nativePatterns)
        for (const auto* v : { &p.variationA, &p.variationB })
        {
            EXPECT_TRUE(sounds(v->part1)) << p.getName();
            // The second part may be left out by giving it length 0; the first part has to sound.
            EXPECT_TRUE(v->part2.length.get() == 0 || sounds(v->part2)) << p.getName();
        }

    // The host pattern names are the keys' names in host mode.
    tv.storeHostModeOn(true);
    // Keys 12 to 107 cover the 96 host patterns, so these two check both ends of the range.
    EXPECT_EQ(tv.getMidiKeyName(12), tv.seq().hostPatterns[0].getName());
    EXPECT_EQ(tv.getMidiKeyName(107), tv.seq().hostPatterns[95].getName());
}

TEST_F(FactoryPatternsTest, ANewInstancePlaysNativePatternZeroWhenTheHostStarts)
{
    auto& seq = tv.seq();
    EXPECT_EQ(seq.getNativePatternIndex(), 0);
    // A fill-in pattern is already chosen, yet the checks below require that playing starts with
    // pattern 0 and stays there.
    EXPECT_EQ(seq.introFillInPattern.get(), 12);
    const auto& variation = seq.nativePatterns[0].variationA;

    TestPlayHead head;
    head.playing = true;
    tv.setPlayHead(&head);

    // The voices of each step of one pass, part 1 then part 2, in trigger order.
    std::vector<std::vector<int>> expected;
    for (const auto* part : { &variation.part1, &variation.part2 })
        for (int s = 0; s < part->length.get(); ++s)
        {
            std::vector<int> voices;
            for (int t = 0; t < numInstruments; ++t)
                if ((part->getStep(t, s) & stepstate::on) != 0)
                    voices.push_back(t);
            expected.push_back(voices);
        }
    ASSERT_FALSE(expected.front().empty()) << "the first step must sound at once";

    // Two passes, sampled a step at a time at the pattern's own tempo.
    const double stepSamples = 44100.0 * 60.0 / variation.tempo.get() / variation.part1.stepsPerBeat.get();
    double next = 0.0;
    int done = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < expected.size(); ++k)
        {
            next += stepSamples;
            tv.hits.clear();
            // Each window ends just before the next step is due, so that step's hits fall into the
            // next window. With 5512.5 samples per step the windows end at 5511 and 11024, and the
            // second one holds the step due at 5512.5.
            const int until = static_cast<int>(next) - 1;
            tv.process(until - done);
            done = until;
            std::vector<int> voices;
            // Hits numbered numInstruments or higher are left out, since the expected lists hold
            // instrument tracks only.
            for (const auto& hit : tv.hits)
                if (hit.index < numInstruments)
                    voices.push_back(hit.index);
            EXPECT_EQ(voices, expected[k]) << "pass " << pass << " step " << k;
            EXPECT_EQ(seq.getNativePatternIndex(), 0);
            EXPECT_EQ(seq.playingVariation.get(), 0);
        }
    EXPECT_TRUE(seq.nativePlaying.get());
}
