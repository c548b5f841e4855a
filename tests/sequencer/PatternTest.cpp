/*
 * Checks the step patterns and their XML form: defaults, editing, rotation, clamping, copying,
 * reading and writing. Small helpers turn a track into a 16-character string and a whole pattern
 * into one line of text, so a test can compare complete states and notice a change in a step it
 * did not aim at. The XML tests compare elements with literal text or read them into a second
 * pattern. Random patterns come from fixed seeds, so a failure repeats.
 */
#include "sequencer/ExtendedPattern.h"
#include "tests/sequencer/CommaLocale.h"

#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Step notation for the tests: '.' off, 'o' on, 'O' on with accent, 'a' accent without on.
StepState stateOf(char c)
{
    // A state is two bits, on (1) and accent (2), so 'O' is 1 + 2 = 3. Any other character counts
    // as off.
    return c == 'o' ? 1 : c == 'O' ? 3 : c == 'a' ? 2 : 0;
}

char charOf(StepState s)
{
    return s == 1 ? 'o' : s == 3 ? 'O' : s == 2 ? 'a' : '.';
}

// Writes one step per character from step 0 and leaves later steps as they were. It goes through
// setStep, hence 'o' on the accent track is read back as 'O'.
void setTrack(SimplePattern& p, int track, const std::string& text)
{
    for (int s = 0; s < (int) text.size(); ++s)
        p.setStep(track, s, stateOf(text[(size_t) s]));
}

// All 16 steps, whatever the length.
std::string trackOf(const SimplePattern& p, int track)
{
    std::string text;
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        text += charOf(p.getStep(track, s));
    return text;
}

std::string allSteps(const SimplePattern& p)
{
    std::string text;
    for (int t = 0; t < numTracks; ++t)
        text += trackOf(p, t) + "|";
    return text;
}

// Text form for equality checks. Shuffle and tempo have nine decimals, so smaller differences go
// unnoticed, and mayBeEmpty is left out.
std::string dump(const SimplePattern& p)
{
    return (p.name + " length=" + juce::String(p.length.get()) + " spb=" + juce::String(p.stepsPerBeat.get())
            + " shuffle=" + juce::String(p.shuffle.get(), 9) + " tempo=" + juce::String(p.tempo.get(), 9) + " ")
               .toStdString()
           + allSteps(p);
}

// The " B{" before the second variation also serves as a search mark: a test cuts the text there
// to compare variation B alone, so a change of layout affects it.
std::string dump(const ExtendedPattern& p)
{
    auto variation = [](const PatternVariation& v) {
        return "shuffle=" + std::to_string(v.shuffle.get()) + " tempo=" + std::to_string(v.tempo.get()) + " ["
               + dump(v.part1) + "] [" + dump(v.part2) + "]";
    };
    return p.name.toStdString() + " A{" + variation(p.variationA) + "} B{" + variation(p.variationB) + "}";
}

// nextInt(4) gives 0 to 3, so accent without on (2) turns up too, as does plain on (1) on the
// accent track. Comparisons have to allow for both.
void randomise(SimplePattern& p, juce::Random& random)
{
    for (int t = 0; t < numTracks; ++t)
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            p.setStep(t, s, random.nextInt(4));
}

// In calls such as readXml(*parse(...)) the element lives until the end of the full expression, so
// no pointer to it may be kept.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    auto element = xml::parse(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

juce::String singleLine(const juce::XmlElement& element)
{
    return element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

TEST(SimplePattern, StartsEmptyAndKeepsStepsInRange)
{
    SimplePattern p;
    EXPECT_EQ(p.getName(), "Empty");
    EXPECT_EQ(p.length, 16);
    EXPECT_EQ(p.stepsPerBeat, 4);
    EXPECT_EQ(p.shuffle, 0.0);
    EXPECT_EQ(p.tempo, 120.0);
    EXPECT_FALSE(p.mayBeEmpty);
    const auto empty = allSteps(p);

    // Each pair is just outside one bound: tracks run from 0 to 17, steps from 0 to 15. Writes and
    // cycles there must be ignored and reads give 0. Comparing all steps afterwards also catches a
    // write that lands in another track.
    for (auto [track, step] : { std::pair { -1, 0 }, { 18, 0 }, { 0, -1 }, { 0, 16 } })
    {
        p.setStep(track, step, 3);
        EXPECT_EQ(p.getStep(track, step), 0);
        p.cycleStep(track, step);
    }
    EXPECT_EQ(allSteps(p), empty);

    // On the accent track "on" always carries the accent.
    p.setStep(Accent, 4, 1);
    EXPECT_EQ(p.getStep(Accent, 4), 3);
    // An accent without on is stored as state 2, but the track text shows it as '.'.
    p.setStep(BassDrum, 4, 2);
    EXPECT_EQ(p.getStep(BassDrum, 4), 2);
    EXPECT_EQ(p.getTrackText(BassDrum)[4], '.');
}

// Cycling goes off, on, on with accent, off. An accent without on goes straight to off, and the
// accent track skips plain on.
TEST(SimplePattern, CycleStep)
{
    struct Case
    {
        int track;
        StepState from, to;
    } cases[] = {
        { SnareDrum, 0, 1 }, { SnareDrum, 1, 3 }, { SnareDrum, 3, 0 },
        { SnareDrum, 2, 0 }, { Accent, 0, 3 },    { Accent, 3, 0 },
    };
    for (const auto& c : cases)
    {
        SimplePattern p;
        // Sets the fields directly so that the start state does not depend on setStep. For from =
        // 2, on becomes 2 & 1 = 0 and accent 2 >> 1 = 1.
        p.steps[c.track][7].on = (std::uint8_t)(c.from & 1);
        p.steps[c.track][7].accent = (std::uint8_t)(c.from >> 1);
        p.cycleStep(c.track, 7);
        EXPECT_EQ(p.getStep(c.track, 7), c.to) << "track " << c.track << " from " << c.from;
    }
}

TEST(SimplePattern, ClearTrackClearsOneTrackOrAll)
{
    // 5 clears that track alone, while -1 and 18, just outside the range, clear all tracks;
    // setStep ignores such indices.
    for (int track : { 5, -1, 18 })
    {
        SimplePattern p;
        for (int t = 0; t < numTracks; ++t)
            setTrack(p, t, "oO.o");
        p.clearTrack(track);
        for (int t = 0; t < numTracks; ++t)
        {
            const bool cleared = track < 0 || track >= numTracks || t == track;
            EXPECT_EQ(trackOf(p, t),
                      cleared ? "................" : (t == Accent ? "OO.O............" : "oO.o............"))
                << "clearTrack(" << track << ") track " << t;
        }
    }
}

TEST(SimplePattern, TrackTextCoversTheLength)
{
    SimplePattern p;
    setTrack(p, HiTom, "oOa.oooooooooooo");
    p.length = 12;
    EXPECT_EQ(p.getTrackText(HiTom), "oO..oooooooo");
    EXPECT_EQ(p.getTrackText(Accent), "............");
    p.mayBeEmpty = true;
    p.length = 0;
    EXPECT_EQ(p.getTrackText(HiTom), "");
}

// A positive count moves steps to later positions, a negative one to earlier ones, wrapping inside
// the length. The count works modulo the length: 13 at length 12 acts as 1, and -13 as -1.
TEST(SimplePattern, RotateTrackWithinTheLength)
{
    // Steps 12..15 ("OoaO") lie beyond a length of 12 and never move.
    const std::string before = "oOa.O..o.ooOOoaO";
    // The lowest int matters because negating it overflows. 2147483648 = 12 * 178956970 + 8, so it
    // moves 8 steps back, the same as 4 forward: ".ooO" comes first, then "oOa.O..o" and the fixed
    // "OoaO".
    struct Case
    {
        int length, count;
        const char* after;
    } cases[] = {
        { 12, 1, "OoOa.O..o.ooOoaO" },
        { 12, 13, "OoOa.O..o.ooOoaO" },
        { 12, -1, "Oa.O..o.ooOoOoaO" },
        { 12, -13, "Oa.O..o.ooOoOoaO" },
        { 12, 12, before.c_str() },
        { 12, 0, before.c_str() },
        { 16, 3, "oaOoOa.O..o.ooOO" },
        { 1, 5, before.c_str() },
        { 12, std::numeric_limits<int>::min(), ".ooOoOa.O..oOoaO" },
    };
    for (const auto& c : cases)
    {
        SimplePattern p;
        setTrack(p, LowConga, before);
        p.length = c.length;
        p.rotateTrack(c.count, LowConga);
        EXPECT_EQ(trackOf(p, LowConga), c.after) << "length " << c.length << " count " << c.count;
        EXPECT_EQ(trackOf(p, HiConga), "................");
    }

    SimplePattern p;
    setTrack(p, LowConga, before);
    for (int track : { -1, 18 })
        p.rotateTrack(1, track);
    EXPECT_EQ(trackOf(p, LowConga), before);

    // A modulo by a length of 0 would divide by zero, so the empty pattern is rotated in both
    // directions and must stay as it is.
    SimplePattern empty;
    empty.mayBeEmpty = true;
    empty.length = 0;
    setTrack(empty, BassDrum, "o");
    empty.rotateTrack(1, BassDrum);
    empty.rotateTrack(-1, BassDrum);
    EXPECT_EQ(trackOf(empty, BassDrum), "o...............");
}

// Within 30 to 300 the tempo is rounded: 123.456 gives 123.5, and 299.96 reaches the upper bound.
// NaN ends at the lower bound, infinity at the upper one. A variation follows the same rules as a
// pattern.
TEST(SimplePattern, SetTempoClampsAndRoundsToTenths)
{
    const std::pair<double, double> cases[] = {
        { 12.34, 30.0 },  { 123.456, 123.5 },     { 123.44, 123.4 },
        { 400.0, 300.0 }, { 299.96, 300.0 },      { 90.0, 90.0 },
        { -5.0, 30.0 },   { std::nan(""), 30.0 }, { std::numeric_limits<double>::infinity(), 300.0 },
    };
    for (auto [in, out] : cases)
    {
        SimplePattern p;
        p.setTempo(in);
        EXPECT_NEAR(p.tempo, out, 1e-9) << in;
        PatternVariation v;
        v.setTempo(in);
        EXPECT_NEAR(v.tempo, out, 1e-9) << in;
    }
}

// The destination keeps its own tempo and mayBeEmpty. Values are fitted to its ranges, so the
// source's length of 0 arrives as 1, because the destination may not be empty.
TEST(SimplePattern, CopyFromTakesAllButTempoWithinTheDestinationsRanges)
{
    juce::Random random(7);
    SimplePattern source;
    randomise(source, random);
    source.name = "Source";
    source.setTempo(90.0);
    source.shuffle = 0.3;
    source.stepsPerBeat = 6;
    source.mayBeEmpty = true;
    source.length = 0;

    SimplePattern dest;
    dest.copyFrom(source);
    EXPECT_EQ(dest.name, "Source");
    EXPECT_EQ(dest.length, 1);
    EXPECT_EQ(dest.stepsPerBeat, 6);
    EXPECT_EQ(dest.shuffle, 0.3);
    EXPECT_EQ(dest.tempo, 120.0);
    EXPECT_FALSE(dest.mayBeEmpty);
    SimplePattern expected = source;
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        expected.setStep(Accent, s, source.getStep(Accent, s)); // a stored 1 there reads as 3
    EXPECT_EQ(allSteps(dest), allSteps(expected));

    // dest still holds shuffle 0.3, 6 steps per beat and length 1 from the first copy. Getting 0.0
    // and 4 shows that NaN and the unsupported 5 fall back to defaults instead of keeping old
    // values, while 40 is cut to 16.
    SimplePattern odd;
    odd.shuffle = std::nan("");
    odd.stepsPerBeat = 5;
    odd.length = 40;
    dest.copyFrom(odd);
    EXPECT_EQ(dest.shuffle, 0.0);
    EXPECT_EQ(dest.stepsPerBeat, 4);
    EXPECT_EQ(dest.length, 16);
    odd.shuffle = 2.0;
    dest.copyFrom(odd);
    EXPECT_EQ(dest.shuffle, 0.8);
}

TEST(SimplePatternXml, ReadsAttributesWithDefaultsAndClamps)
{
    // Text that does not start with a number counts as 0 and is then clamped: "abc" gives length 1
    // and "fast" tempo 30, whereas "12abc" gives 12. If both spellings are present, scale wins
    // over stepsPerBeat and tempo over bpm. mayBeEmpty lowers the smallest length from 1 to 0.
    struct Case
    {
        const char* attributes;
        bool mayBeEmpty;
        int length, stepsPerBeat;
        double shuffle, tempo;
    } cases[] = {
        { "", false, 16, 4, 0.0, 120.0 },
        { "length=\"0\"", false, 1, 4, 0.0, 120.0 },
        { "length=\"0\"", true, 0, 4, 0.0, 120.0 },
        { "length=\"20\"", false, 16, 4, 0.0, 120.0 },
        { "length=\"-3\"", false, 1, 4, 0.0, 120.0 },
        { "length=\"-3\"", true, 0, 4, 0.0, 120.0 },
        { "length=\"12abc\"", false, 12, 4, 0.0, 120.0 },
        { "length=\"abc\"", false, 1, 4, 0.0, 120.0 },
        { "scale=\"5\"", false, 16, 4, 0.0, 120.0 },
        { "scale=\"3\" stepsPerBeat=\"6\"", false, 16, 3, 0.0, 120.0 },
        { "stepsPerBeat=\"8\"", false, 16, 8, 0.0, 120.0 },
        { "shuffle=\"0.95\"", false, 16, 4, 0.8, 120.0 },
        { "shuffle=\"-0.1\"", false, 16, 4, 0.0, 120.0 },
        { "shuffle=\"0.148724\"", false, 16, 4, 0.148724, 120.0 },
        { "shuffle=\"nan\"", false, 16, 4, 0.0, 120.0 },
        { "tempo=\"12.34\"", false, 16, 4, 0.0, 30.0 },
        { "tempo=\"123.456\"", false, 16, 4, 0.0, 123.5 },
        { "tempo=\"fast\"", false, 16, 4, 0.0, 30.0 },
        { "bpm=\"90\"", false, 16, 4, 0.0, 90.0 },
        { "bpm=\"90\" tempo=\"100\"", false, 16, 4, 0.0, 100.0 },
        { "LENGTH=\"12\" Scale=\"6\" SHUFFLE=\"0.5\" Tempo=\"95\"", false, 12, 6, 0.5, 95.0 },
        { "StepsPerBeat=\"3\" BPM=\"140\"", false, 16, 3, 0.0, 140.0 },
    };
    for (const auto& c : cases)
    {
        SimplePattern p;
        p.mayBeEmpty = c.mayBeEmpty;
        // The old name and step must vanish: reading replaces them even when the element has no
        // name and no track texts.
        p.name = "Old";
        p.setStep(BassDrum, 3, 1);
        p.readXml(*parse(juce::String("<Pattern ") + c.attributes + "/>"));
        EXPECT_EQ(p.length, c.length) << c.attributes;
        EXPECT_EQ(p.stepsPerBeat, c.stepsPerBeat) << c.attributes;
        EXPECT_NEAR(p.shuffle, c.shuffle, 1e-12) << c.attributes;
        EXPECT_NEAR(p.tempo, c.tempo, 1e-9) << c.attributes;
        EXPECT_EQ(p.name, "") << c.attributes;
        EXPECT_EQ(p.getStep(BassDrum, 3), 0) << c.attributes;
    }
}

// The tracks start fully on, so a step found off was cleared by the read. The length of 12 does
// not cut the stored steps; it only shortens getTrackText.
TEST(SimplePatternXml, ReadsTrackTexts)
{
    SimplePattern p;
    for (int t = 0; t < numTracks; ++t)
        setTrack(p, t, "oooooooooooooooo");
    p.readXml(*parse("<Pattern name=\"Mix\" length=\"12\">"
                     "<BD>oO.x.oO.oO.oOoOoOoO</BD>"              // 20 characters: 16 are read
                     "<sd>oOo</sd>"                              // lower case tag; steps 3..15 stay cleared
                     "<AC>o..o</AC>"                             // accent track: on reads as on with accent
                     "<CH>oooooooo</CH><Ch>OO</Ch>"              // the second element overwrites only what it covers
                     "<XX>OOOO</XX><Part1><MT>OOOO</MT></Part1>" // other tags are ignored
                     "</Pattern>"));
    EXPECT_EQ(p.name, "Mix");
    EXPECT_EQ(trackOf(p, BassDrum), "oO...oO.oO.oOoOo");
    EXPECT_EQ(trackOf(p, SnareDrum), "oOo.............");
    EXPECT_EQ(trackOf(p, Accent), "O..O............");
    EXPECT_EQ(trackOf(p, ClosedHiHat), "OOoooooo........");
    EXPECT_EQ(trackOf(p, MidTom), "................");
    EXPECT_EQ(p.getTrackText(Accent), "O..O........");
}

// Compares the whole element as text, so the order of attributes and track elements is checked
// too, as is the presence of an element for a silent track.
TEST(SimplePatternXml, WritesTheHostPatternDocument)
{
    SimplePattern p;
    p.name = "Afro beat";
    p.setTempo(116.0);
    setTrack(p, BassDrum, "O.....O..oO..Oo.");
    setTrack(p, CowBell, "o.a.");
    // The caller's attribute has to stay and come first: writeXml adds to the element it is given.
    juce::XmlElement element("Pattern");
    element.setAttribute("application", "Talvoren");
    p.writeXml(element);

    juce::String expected = "<Pattern application=\"Talvoren\" name=\"Afro beat\" type=\"hostPattern\" length=\"16\" "
                            "scale=\"4\" shuffle=\"0\" tempo=\"116\">";
    for (int t = 0; t < numTracks; ++t)
    {
        // The cow bell was set to "o.a.", but the accent without on at step 2 is written as '.'.
        const auto text = t == BassDrum ? "O.....O..oO..Oo." : t == CowBell ? "o..............." : "................";
        expected << "<" << instrumentShortNames[t] << ">" << text << "</" << instrumentShortNames[t] << ">";
    }
    expected << "</Pattern>";
    EXPECT_EQ(singleLine(element), expected);

    p.shuffle = 0.148724;
    p.setTempo(123.456);
    p.length = 3;
    p.stepsPerBeat = 6;
    juce::XmlElement shorter("Pattern");
    p.writeXml(shorter);
    EXPECT_EQ(shorter.getStringAttribute("shuffle"), "0.148724");
    EXPECT_EQ(shorter.getStringAttribute("tempo"), "123.5");
    EXPECT_EQ(shorter.getStringAttribute("length"), "3");
    EXPECT_EQ(shorter.getStringAttribute("scale"), "6");
    EXPECT_EQ(shorter.getChildByName("BD")->getAllSubText(), "O..");
}

TEST(SimplePatternXml, RoundTripsThroughText)
{
    juce::Random random(42);
    for (int i = 0; i < 20; ++i)
    {
        SimplePattern p;
        randomise(p, random);
        // The ampersand, angle brackets and quotes need escaping in an attribute, and the two-byte
        // UTF-8 character checks that non-ASCII text survives.
        p.name = "Pattern & <" + juce::String(i) + "> \"" + juce::String(juce::CharPointer_UTF8("\xc3\xa9")) + "\"";
        // Gives 1 to 16. A length of 0 would not come back, since a pattern that may not be empty
        // reads it as 1.
        p.length = 1 + random.nextInt(16);
        p.stepsPerBeat = std::array { 3, 4, 6, 8 }[(size_t) random.nextInt(4)];
        p.shuffle = random.nextDouble() * 0.8;
        p.setTempo(30.0 + random.nextDouble() * 270.0);
        juce::XmlElement element("Pattern");
        p.writeXml(element);

        SimplePattern back;
        back.readXml(*parse(element.toString()));
        // Steps at or beyond the length are not written; the rest must come back exactly.
        SimplePattern expected = p;
        for (int t = 0; t < numTracks; ++t)
            for (int s = 0; s < SimplePattern::numSteps; ++s)
            {
                const auto state = p.getStep(t, s);
                // Bit 0 decides: within the length, 3 stays 3, but 2 becomes 0 because the text
                // has no sign for an accent without on.
                expected.setStep(t, s, s < p.length && (state & 1) ? state : 0);
            }
        EXPECT_EQ(dump(back), dump(expected));
    }
}

// Under a decimal comma the C library prints 0.25 as "0,25" and stops reading "0.25" at the point.
// Both writing and reading have to use the point regardless.
TEST(SimplePatternXml, NumbersIgnoreACommaLocale)
{
    ScopedCommaLocale locale;
    if (!locale.available())
        GTEST_SKIP() << "no locale with a decimal comma could be made";

    SimplePattern p;
    p.shuffle = 0.25;
    p.setTempo(123.5);
    juce::XmlElement element("Pattern");
    p.writeXml(element);
    EXPECT_EQ(element.getStringAttribute("shuffle"), "0.25");
    EXPECT_EQ(element.getStringAttribute("tempo"), "123.5");

    SimplePattern back;
    back.readXml(element);
    EXPECT_EQ(back.shuffle, 0.25);
    EXPECT_EQ(back.tempo, 123.5);
}

// The tag decides first: null, Part3 and Pattern leave the part untouched, while Part1 and Part2
// replace its length, steps per beat and steps.
TEST(PatternPartXml, ReadsOnlyPartElements)
{
    SimplePattern part;
    // Permits the length of 0 read further down, which would otherwise become 1.
    part.mayBeEmpty = true;
    setTrack(part, RimShot, "oOoO");
    part.length = 7;
    const auto before = dump(part);

    part.readPartXml(nullptr);
    part.readPartXml(parse("<Part3 length=\"3\"><RS>....</RS></Part3>").get());
    part.readPartXml(parse("<Pattern length=\"3\"/>").get());
    EXPECT_EQ(dump(part), before);

    // Either tag in any case; name, shuffle and tempo of a part are not read.
    part.readPartXml(
        parse("<PART2 length=\"0\" scale=\"8\" name=\"x\" shuffle=\"0.5\" tempo=\"90\"><rs>o</rs></PART2>").get());
    EXPECT_EQ(part.length, 0);
    EXPECT_EQ(part.stepsPerBeat, 8);
    EXPECT_EQ(part.name, "Empty");
    EXPECT_EQ(part.shuffle, 0.0);
    EXPECT_EQ(part.tempo, 120.0);
    EXPECT_EQ(trackOf(part, RimShot), "o...............");

    // An accepted element without attributes resets length and steps per beat to 16 and 4 instead
    // of keeping 0 and 8, even for a part that may be empty.
    part.readPartXml(parse("<part1/>").get());
    EXPECT_EQ(part.length, 16);
    EXPECT_EQ(part.stepsPerBeat, 4);
    EXPECT_EQ(trackOf(part, RimShot), "................");
}

TEST(ExtendedPatternXml, WritesVariationsAndParts)
{
    ExtendedPattern p;
    p.name = "Disco";
    p.variationA.setTempo(90.0);
    p.variationB.shuffle = 0.125;
    p.variationA.part2.stepsPerBeat = 6;
    setTrack(p.variationA.part1, Maracas, "o.O.");
    juce::XmlElement element("Pattern");
    p.writeXml(element);

    EXPECT_EQ(element.getStringAttribute("name"), "Disco");
    EXPECT_EQ(element.getStringAttribute("type"), "nativePattern");
    ASSERT_EQ(element.getNumChildElements(), 2);
    const auto* a = element.getChildElement(0);
    const auto* b = element.getChildElement(1);
    EXPECT_EQ(a->getTagName(), "VariationA");
    EXPECT_EQ(b->getTagName(), "VariationB");
    EXPECT_EQ(a->getStringAttribute("shuffle"), "0");
    EXPECT_EQ(a->getStringAttribute("tempo"), "90");
    EXPECT_EQ(b->getStringAttribute("shuffle"), "0.125");
    EXPECT_EQ(b->getStringAttribute("tempo"), "120");

    ASSERT_EQ(a->getNumChildElements(), 2);
    const auto* part1 = a->getChildElement(0);
    const auto* part2 = a->getChildElement(1);
    // Cutting after the first '>' leaves the opening tag, which also shows that a part is written
    // without name, shuffle or tempo.
    EXPECT_EQ(singleLine(*part1).upToFirstOccurrenceOf(">", true, false), "<Part1 length=\"16\" scale=\"4\">");
    EXPECT_EQ(part1->getChildByName("MA")->getAllSubText(), "o.O.............");
    // Part 2 has length 0 by default, so its track elements are present but hold no text.
    EXPECT_EQ(singleLine(*part2).upToFirstOccurrenceOf(">", true, false), "<Part2 length=\"0\" scale=\"6\">");
    ASSERT_EQ(part2->getNumChildElements(), numTracks);
    for (int t = 0; t < numTracks; ++t)
    {
        EXPECT_EQ(part1->getChildElement(t)->getTagName(), instrumentShortNames[t]);
        EXPECT_EQ(part2->getChildElement(t)->getTagName(), instrumentShortNames[t]);
        EXPECT_EQ(part2->getChildElement(t)->getAllSubText(), "");
    }
}

TEST(ExtendedPatternXml, RoundTripsAndKeepsWhatADocumentLacks)
{
    juce::Random random(3);
    ExtendedPattern p;
    p.name = "Native";
    for (auto* v : { &p.variationA, &p.variationB })
    {
        randomise(v->part1, random);
        randomise(v->part2, random);
        v->part2.length = 5;
        v->shuffle = 0.3;
        v->setTempo(101.3);
    }
    juce::XmlElement element("Pattern");
    p.writeXml(element);

    ExtendedPattern back;
    back.readXml(*parse(element.toString()));
    // What was written comes back; the parts' own names, shuffles and tempos keep their defaults.
    juce::XmlElement again("Pattern");
    // Compares written documents instead of steps: random steps beyond the length or with accent
    // alone are not written, so the patterns themselves may differ.
    back.writeXml(again);
    EXPECT_EQ(again.toString(), element.toString());
    EXPECT_EQ(back.variationB.part2.length, 5);
    EXPECT_EQ(back.variationA.tempo, p.variationA.tempo);
    EXPECT_EQ(back.variationA.part1.name, "Empty");
    EXPECT_EQ(back.variationA.part1.tempo, 120.0);

    // An empty part 2 stays empty.
    ExtendedPattern fresh;
    juce::XmlElement emptyParts("Pattern");
    fresh.writeXml(emptyParts);
    ExtendedPattern emptyBack;
    // Starts at 9 so that the 0 found afterwards must come from the document.
    emptyBack.variationA.part2.length = 9;
    emptyBack.readXml(emptyParts);
    EXPECT_EQ(emptyBack.variationA.part2.length, 0);

    // Missing elements leave their records as they were; case does not matter.
    const auto beforeB = dump(back);
    // Part 2 of variation A and all of variation B are absent and must stay; VariationC is
    // ignored. Part 1 is present and so replaced as a whole: its snare drum track ends up cleared
    // although the document does not mention it.
    back.readXml(*parse("<Pattern NAME=\"Partial\"><variationa TEMPO=\"80\" shuffle=\"0.2\">"
                        "<part1 length=\"4\"><BD>OOOO</BD></part1></variationa>"
                        "<VariationC tempo=\"200\"/></Pattern>"));
    EXPECT_EQ(back.name, "Partial");
    EXPECT_EQ(back.variationA.tempo, 80.0);
    EXPECT_EQ(back.variationA.shuffle, 0.2);
    EXPECT_EQ(back.variationA.part1.length, 4);
    EXPECT_EQ(trackOf(back.variationA.part1, BassDrum), "OOOO............");
    EXPECT_EQ(trackOf(back.variationA.part1, SnareDrum), "................");
    ExtendedPattern reference;
    reference.readXml(*parse(element.toString()));
    EXPECT_EQ(dump(back.variationA.part2), dump(reference.variationA.part2));
    // From " B{" onwards only variation B is left; the name and variation A have changed and would
    // make the full texts differ.
    EXPECT_EQ(dump(back).substr(dump(back).find(" B{")), beforeB.substr(beforeB.find(" B{")));

    // A variation element of a foreign tag or none changes nothing.
    PatternVariation v;
    v.shuffle = 0.4;
    v.readXml(nullptr);
    v.readXml(parse("<Variation shuffle=\"0\"/>").get());
    EXPECT_EQ(v.shuffle, 0.4);
}

// Neither a variation's tempo nor a part's name or tempo is carried over. NaN shuffle and 7 steps
// per beat become 0.0 and 4, and steps are copied even for a part of length 0.
TEST(ExtendedPattern, CopyFromKeepsTheTempos)
{
    juce::Random random(11);
    ExtendedPattern source;
    source.name = "From";
    source.variationA.setTempo(90.0);
    source.variationB.shuffle = 0.7;
    source.variationA.shuffle = std::nan("");
    randomise(source.variationA.part1, random);
    randomise(source.variationB.part2, random);
    source.variationB.part2.length = 0;
    source.variationA.part1.stepsPerBeat = 7;
    source.variationA.part1.name = "Part name";
    source.variationB.part1.setTempo(200.0);

    ExtendedPattern dest;
    dest.copyFrom(source);
    EXPECT_EQ(dest.name, "From");
    EXPECT_EQ(dest.variationA.tempo, 120.0);
    EXPECT_EQ(dest.variationA.shuffle, 0.0);
    EXPECT_EQ(dest.variationB.shuffle, 0.7);
    EXPECT_EQ(dest.variationA.part1.stepsPerBeat, 4);
    EXPECT_EQ(dest.variationA.part1.name, "Empty");
    EXPECT_EQ(dest.variationB.part1.tempo, 120.0);
    EXPECT_EQ(dest.variationB.part2.length, 0);
    EXPECT_EQ(allSteps(dest.variationB.part2), allSteps(source.variationB.part2));

    // A part that may not be empty takes at least one step.
    ExtendedPattern emptyFirstPart;
    // Only the source part is allowed to be empty; the destination keeps its own mayBeEmpty and so
    // takes 1.
    emptyFirstPart.variationA.part1.mayBeEmpty = true;
    emptyFirstPart.variationA.part1.length = 0;
    dest.copyFrom(emptyFirstPart);
    EXPECT_EQ(dest.variationA.part1.length, 1);
}
