/*
 * Checks how a drum machine sequencer names, recognises, reads and writes its pattern documents,
 * how it fills its slots at start-up, and how it holds back recorded taps. Small XML texts are
 * built by the helpers, parsed and handed to the read methods; the outcome is judged by the
 * pattern slots, by the log of reads that RecordingSeq keeps, and by writing the state out again
 * and comparing text. A plain DrumMachineSeq stands beside RecordingSeq where the base behaviour
 * matters. The owner's hostMode decides which kind of pattern is current, so tests set it before
 * calling the methods that take no type.
 */
#include "tests/sequencer/TestSequencer.h"
#include "tests/common/TestSupport.h"

#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A failed parse is reported with its text, but EXPECT does not end the test. Callers dereference
// the result at once, so the text they pass has to be well formed.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    auto element = xml::parse(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

// The name and extra go into the markup unescaped, so neither may hold characters that XML
// reserves. Extra is raw attribute text for the Pattern tag, such as length="4".
juce::String hostPatternXml(const juce::String& name, const juce::String& extra = {})
{
    return "<Pattern application=\"Talvoren\" name=\"" + name + "\" type=\"hostPattern\" " + extra
           + "><BD>O...</BD></Pattern>";
}

// Names count from zero, so slot n should end up as "Bank n" when the bank is read from its start;
// the tests use this to see which child went where.
juce::String hostBankXml(int count)
{
    juce::String text = "<PatternBank type=\"hostPattern\">";
    for (int i = 0; i < count; ++i)
        text << hostPatternXml("Bank " + juce::String(i));
    return text + "</PatternBank>";
}

// One line without the XML header makes two elements comparable as plain strings, and lets a
// failed EXPECT_EQ print both.
std::string text(const juce::XmlElement& element)
{
    return element.toString(juce::XmlElement::TextFormat().withoutHeader().singleLine()).toStdString();
}

// A file in a fresh temporary folder, removed with the object.
using testsupport::TempFolder;

// Makes neighbouring slots differ while staying inside the ranges the reader clamps to, so a round
// trip must return the same values. For i = 41 the length is 10, stepsPerBeat 8, shuffle 0.0625,
// tempo 101, and steps are set on track 5 at 9 and on track 17 at 12. Shuffle is a multiple of
// 1/16, which a double holds exactly. When i % 18 is 17 both steps share a track but never a
// position, as they lie three apart modulo 16.
void fillHostPattern(SimplePattern& p, int i)
{
    p.name = "Groove " + juce::String(i);
    p.length = 1 + i % 16;
    p.stepsPerBeat = (i % 2 == 0) ? 3 : 8;
    p.shuffle = 0.0625 * (i % 8);
    p.setTempo(60.0 + i);
    p.setStep(i % 18, i % 16, 1);
    p.setStep(17, (i + 3) % 16, 1);
}
} // namespace

TEST(DrumMachineSeq, ExtensionsAndWildcardsFollowTheProductPrefix)
{
    TestOwner owner;
    DrumMachineSeq plain(owner);
    RecordingSeq product(owner);

    // With a product prefix the type adds a final H or N, and the wildcards list a second,
    // unprefixed extension as well.
    EXPECT_EQ(product.getPatternFileExtensionForType(patterntype::host), ".tvptrH");
    EXPECT_EQ(product.getPatternFileExtensionForType(patterntype::native), ".tvptrN");
    EXPECT_EQ(product.getPatternBankFileExtensionForType(patterntype::native), ".tvptrbN");
    EXPECT_EQ(product.getPatternBankFileExtensionForType(patterntype::host), ".tvptrbH");
    EXPECT_EQ(product.getPatternFileWildcardsForType(patterntype::host), "*.tvptrH; *.tsp");
    EXPECT_EQ(product.getPatternBankFileWildcardsForType(patterntype::host), "*.tvptrbH; *.tsb");
    EXPECT_EQ(product.getPatternBankFileWildcardsForType(patterntype::native), "*.tvptrbN; *.teb");

    // Without a product there is one extension for patterns and one for banks, with no type letter
    // and no second wildcard.
    EXPECT_EQ(plain.getPatternFileExtension(), ".tvptr");
    EXPECT_EQ(plain.getPatternBankFileExtension(), ".tvptrb");
    EXPECT_EQ(plain.getPatternFileWildcards(), "*.tvptr");
    EXPECT_EQ(plain.getPatternBankFileWildcards(), "*.tvptrb");
    EXPECT_EQ(plain.getPatternFileWildcard(), "*.tvptr");
    EXPECT_EQ(plain.getPatternBankFileWildcard(), "*.tvptrb");
}

TEST(DrumMachineSeq, CurrentTypeFollowsHostModeOnlyWithHostPatterns)
{
    // Both sequencers share one owner, so the single change of hostMode reaches both; the plain
    // one must stay generic before and after it.
    TestOwner owner;
    DrumMachineSeq plain(owner);
    RecordingSeq product(owner);
    EXPECT_EQ(product.getCurrentPatternType(), patterntype::native);
    EXPECT_EQ(plain.getCurrentPatternType(), patterntype::generic);
    owner.hostMode = true;
    EXPECT_EQ(product.getCurrentPatternType(), patterntype::host);
    EXPECT_EQ(plain.getCurrentPatternType(), patterntype::generic);
}

TEST(DrumMachineSeq, PlainSequencerIsNeutral)
{
    TestOwner owner;
    DrumMachineSeq seq(owner);

    // The base class has no patterns of its own, so it writes empty elements and answers queries
    // with fixed values; getEditedPattern returns null, which callers have to allow for.
    EXPECT_EQ(seq.numTracks, 18);
    EXPECT_EQ(text(*seq.createPatternXml(0, patterntype::generic)), "<Pattern application=\"Talvoren\"/>");
    EXPECT_EQ(text(*seq.createEditionState()), "<DMSeqEditionState/>");
    EXPECT_EQ(text(*seq.createPatternBankXml(patterntype::generic)), "<PatternBank/>");
    EXPECT_EQ(seq.getEditedStep(0, 0), -1);
    EXPECT_EQ(seq.getEditedPatternFlam(), 0.5);
    EXPECT_EQ(seq.getEditedPatternTempo(), 120.0);
    EXPECT_EQ(seq.getEditedPatternLength(), 16);
    EXPECT_EQ(seq.getHostPatternLength(), 16);
    EXPECT_EQ(seq.getNativePatternLength(), 16);
    EXPECT_EQ(seq.getEditedPattern(), nullptr);

    // The two playing flags are independent: stopping the host pattern must leave the native
    // sequence running.
    seq.startHostPattern(3);
    seq.startNativeSequence();
    EXPECT_TRUE(seq.hostPlaying);
    EXPECT_TRUE(seq.nativePlaying);
    seq.stopHostPattern();
    EXPECT_FALSE(seq.hostPlaying);
    EXPECT_TRUE(seq.nativePlaying);
    seq.stopNativeSequence();
    EXPECT_FALSE(seq.nativePlaying);
}

TEST(DrumMachineSeq, RecognisesItsDocuments)
{
    TestOwner owner;
    DrumMachineSeq seq(owner);
    // Type 1 goes with hostPattern banks and 0 with nativePattern banks, while 2 takes a bank with
    // any type or none. Tag and attribute names match in either case, and so does the application
    // value, but the bank's type value must match exactly: "hostpattern" is refused. A pattern is
    // judged by its application alone, whichever type is asked for, and one without that attribute
    // is refused.
    struct Case
    {
        const char* xml;
        PatternType type;
        bool pattern, bank;
    } cases[] = {
        { "<Pattern application=\"Talvoren\"/>", 1, true, false },
        { "<pattern APPLICATION=\"talvoren\"/>", 0, true, false },
        { "<Pattern application=\"Other\"/>", 1, false, false },
        { "<Pattern/>", 1, false, false },
        { "<PatternBank type=\"hostPattern\"/>", 1, false, true },
        { "<patternbank TYPE=\"hostPattern\"/>", 1, false, true },
        { "<PatternBank type=\"hostpattern\"/>", 1, false, false },
        { "<PatternBank type=\"hostPattern\"/>", 0, false, false },
        { "<PatternBank type=\"nativePattern\"/>", 0, false, true },
        { "<PatternBank type=\"nativePattern\"/>", 1, false, false },
        { "<PatternBank/>", 1, false, false },
        { "<PatternBank/>", 2, false, true },
        { "<PatternBank type=\"hostPattern\"/>", 2, false, true },
        { "<PresetBank type=\"hostPattern\"/>", 1, false, false },
    };
    for (const auto& c : cases)
    {
        auto element = parse(c.xml);
        EXPECT_EQ(seq.isPatternDocument(*element, c.type), c.pattern) << c.xml << " type " << c.type;
        EXPECT_EQ(seq.isPatternBankDocument(*element, c.type), c.bank) << c.xml << " type " << c.type;
    }
    // These three look at the tag name only, again ignoring case.
    EXPECT_TRUE(DrumMachineSeq::isPatternsStateElement(*parse("<patternsstate/>")));
    EXPECT_TRUE(DrumMachineSeq::isDMSeqResElement(*parse("<dmseqres/>")));
    EXPECT_TRUE(DrumMachineSeq::isDMSeqEditionStateElement(*parse("<DMSEQEDITIONSTATE/>")));
    EXPECT_FALSE(DrumMachineSeq::isDMSeqEditionStateElement(*parse("<DMSeqRes/>")));
}

TEST(DrumMachineSeq, BankPatternsFillConsecutiveSlots)
{
    TestOwner owner;
    {
        RecordingSeq seq(owner);
        // The bank offers 100 patterns for 96 slots. The last four must be dropped, so the final
        // read is "Bank 95" into slot 95.
        seq.readPatternBank(*parse(hostBankXml(100)), patterntype::host);
        ASSERT_EQ(seq.reads.size(), 96u);
        EXPECT_EQ(seq.reads.back().index, 95);
        EXPECT_EQ(seq.hostPatterns[95].name, "Bank 95");
    }
    {
        RecordingSeq seq(owner);
        // Marking every slot first shows that a short bank overwrites slots 0 to 9 and leaves the
        // others as they were, rather than clearing them.
        for (auto& p : seq.hostPatterns)
            p.name = "Kept";
        seq.readPatternBank(*parse(hostBankXml(10)), patterntype::host);
        EXPECT_EQ(seq.reads.size(), 10u);
        EXPECT_EQ(seq.hostPatterns[9].name, "Bank 9");
        EXPECT_EQ(seq.hostPatterns[10].name, "Kept");
        EXPECT_EQ(seq.hostPatterns[95].name, "Kept");
    }
    {
        // Neither a foreign child nor another product's pattern takes a slot.
        RecordingSeq seq(owner);
        seq.readPatternBank(*parse("<PatternBank type=\"hostPattern\">" + hostPatternXml("A") + "<Note/>text"
                                   + "<Pattern application=\"Other\" name=\"X\"/>" + hostPatternXml("B")
                                   + "</PatternBank>"),
                            patterntype::host);
        ASSERT_EQ(seq.reads.size(), 2u);
        // The slot number counts accepted patterns, not child elements: B is the fourth element
        // inside the bank and still lands in slot 1.
        EXPECT_EQ(seq.reads[1].index, 1);
        EXPECT_EQ(seq.hostPatterns[0].name, "A");
        EXPECT_EQ(seq.hostPatterns[1].name, "B");
    }
    {
        // A bank of the other kind reads nothing.
        RecordingSeq seq(owner);
        seq.readPatternBank(*parse(hostBankXml(3)), patterntype::native);
        EXPECT_TRUE(seq.reads.empty());
    }
}

TEST(DrumMachineSeq, NumbersFromDocumentsAreClampedAndNonNumbersTakeTheLowerBound)
{
    TestOwner owner;
    // Text that is no number gives the lower bound, and "inf" counts as such, whereas "1e999" is a
    // number too large for a double and goes to the upper bounds 0.8 and 300. Lengths are whole
    // numbers, so "1e999" yields the 1 before the e, and "0.5" becomes 0 and is then raised to 1.
    // Part2 may have length 0, a pattern's own length may not, hence the separate column.
    struct Case
    {
        const char* value;
        double shuffle, tempo;
        int length, part2Length;
    } cases[] = {
        { "nan", 0.0, 30.0, 1, 0 },    { "inf", 0.0, 30.0, 1, 0 },
        { "-inf", 0.0, 30.0, 1, 0 },   { "NaN", 0.0, 30.0, 1, 0 },
        { "1e999", 0.8, 300.0, 1, 1 }, { "-1e999", 0.0, 30.0, 1, 0 },
        { "0.5", 0.5, 30.0, 1, 0 },    { "99999999999", 0.8, 300.0, 16, 16 },
    };
    for (const auto& c : cases)
    {
        const juce::String v = c.value;
        const auto attributes = "shuffle=\"" + v + "\" tempo=\"" + v + "\" length=\"" + v + "\"";
        RecordingSeq seq(owner);
        // One state carries the value into both kinds of pattern, so host and native readers are
        // held to the same limits.
        seq.readPatternsState(*parse(
            "<PatternsState><PatternBank type=\"hostPattern\">" + hostPatternXml("H", attributes)
            + "</PatternBank><PatternBank type=\"nativePattern\">"
              "<Pattern application=\"Talvoren\" type=\"nativePattern\"><VariationA "
            + attributes + "><Part2 length=\"" + v + "\"/></VariationA></Pattern></PatternBank></PatternsState>"));
        const auto& host = seq.hostPatterns[0];
        const auto& variation = seq.otherPatterns[0].variationA;
        EXPECT_EQ(host.shuffle, c.shuffle) << c.value;
        EXPECT_DOUBLE_EQ(host.tempo, c.tempo) << c.value;
        EXPECT_EQ(host.length, c.length) << c.value;
        EXPECT_EQ(variation.shuffle, c.shuffle) << c.value;
        EXPECT_DOUBLE_EQ(variation.tempo, c.tempo) << c.value;
        EXPECT_EQ(variation.part2.length, c.part2Length) << c.value;
        EXPECT_TRUE(std::isfinite(host.shuffle) && std::isfinite(host.tempo)) << c.value;
    }
}

TEST(DrumMachineSeq, PatternsStateRoundTrips)
{
    TestOwner owner;
    RecordingSeq source(owner);
    for (int i = 0; i < RecordingSeq::numHost; ++i)
        fillHostPattern(source.hostPatterns[i], i);
    // Only some fields of each variation are set, with values that depend on the slot or differ
    // between A and B, so that a mix-up of slots, variations or parts changes the written text.
    // The track number i stays below the 18 tracks because there are 16 native patterns.
    for (int i = 0; i < RecordingSeq::numOther; ++i)
    {
        auto& p = source.otherPatterns[i];
        p.name = "Native " + juce::String(i);
        p.variationB.shuffle = 0.25;
        p.variationB.setTempo(95.5);
        p.variationB.part2.length = i;
        p.variationA.part1.setStep(i, 5, 3);
    }

    auto state = source.createPatternsState();
    ASSERT_EQ(state->getNumChildElements(), 2);
    EXPECT_EQ(state->getChildElement(0)->getStringAttribute("type"), "hostPattern");
    EXPECT_EQ(state->getChildElement(0)->getNumChildElements(), 96);
    EXPECT_EQ(state->getChildElement(1)->getStringAttribute("type"), "nativePattern");
    EXPECT_EQ(state->getChildElement(1)->getNumChildElements(), 16);

    // Through text, as the host keeps it, and in the other order.
    auto reread = parse(juce::String(text(*state)));
    // The lower-case tag is deliberate, since the state element is recognised in any case.
    // Children are copied because an XmlElement owns those added to it, and reread still owns its
    // own.
    juce::XmlElement reordered("patternsstate");
    reordered.addChildElement(new juce::XmlElement(*reread->getChildElement(1)));
    reordered.addChildElement(new juce::XmlElement(*reread->getChildElement(0)));
    RecordingSeq copy(owner);
    // Set before reading, so that the entries the read logs can show whether the lock was held.
    copy.checkLock = true;
    copy.readPatternsState(reordered);
    // Equal text means every value that createPatternsState writes came back, and that each bank
    // was matched by its type and not by its position.
    EXPECT_EQ(text(*copy.createPatternsState()), text(*state));
    ASSERT_FALSE(copy.reads.empty());
    EXPECT_TRUE(copy.reads.front().underLock);

    // Another tag reads nothing.
    RecordingSeq untouched(owner);
    // The inner bank is valid and would be read under the right root, so only the PluginState tag
    // can be what stops it.
    untouched.readPatternsState(
        *parse("<PluginState>" + juce::String(text(*state->getChildElement(0))) + "</PluginState>"));
    EXPECT_TRUE(untouched.reads.empty());
}

TEST(DrumMachineSeq, GenericPatternsStateHoldsOneUntypedBank)
{
    TestOwner owner;
    RecordingSeq source(owner, false);
    source.otherPatterns[2].name = "Third";
    // The pattern at index 5 yields no XML, so 15 of the 16 are written and no empty element marks
    // the gap. Reading fills slots in sequence, which moves later patterns down by one; "Third"
    // sits at index 2, ahead of the gap, and keeps its place.
    source.nullPatternIndex = 5;
    auto state = source.createPatternsState();
    ASSERT_EQ(state->getNumChildElements(), 1);
    EXPECT_FALSE(state->getChildElement(0)->hasAttribute("type"));
    EXPECT_EQ(state->getChildElement(0)->getNumChildElements(), 15);

    RecordingSeq copy(owner, false);
    copy.readPatternsState(*state);
    ASSERT_EQ(copy.reads.size(), 15u);
    EXPECT_EQ(copy.reads[0].type, patterntype::generic);
    EXPECT_EQ(copy.otherPatterns[2].name, "Third");
}

TEST(DrumMachineSeq, DMSeqResReadsExactValuesAndWritesTheModes)
{
    TestOwner owner;
    // The modes are 0 for factoryPatterns, 1 for clearPatterns and 2 for userDefinedPatterns. An
    // initial host mode of 1 separates "left alone" from "set to factory": "FactoryPatterns" in
    // the wrong case keeps 1, the exact spelling gives 0. A relative file still selects mode 2 but
    // its path is not kept.
    struct Case
    {
        const char* children;
        int initialHost, host, native, generic;
        const char* hostFile;
    } cases[] = {
        { "", 0, 0, 0, 0, "" },
        { "<HostPatterns default=\"clearPatterns\"/><NativePatterns default=\"clearPatterns\"/>", 0, 1, 1, 0, "" },
        { "<hostpatterns DEFAULT=\"clearPatterns\"/>", 0, 1, 0, 0, "" },
        { "<HostPatterns default=\"FactoryPatterns\"/>", 1, 1, 0, 0, "" },
        { "<HostPatterns default=\"something\"/><HostPatterns/>", 1, 1, 0, 0, "" },
        { "<HostPatterns default=\"factoryPatterns\"/>", 1, 0, 0, 0, "" },
        { "<HostPatterns default=\"userDefinedPatterns\"/>", 0, 2, 0, 0, "" },
        { "<HostPatterns default=\"userDefinedPatterns\" file=\"/tmp/my.tvptrbH\"/>", 0, 2, 0, 0, "/tmp/my.tvptrbH" },
        { "<HostPatterns default=\"userDefinedPatterns\" file=\"relative.tvptrbH\"/>", 0, 2, 0, 0, "" },
        { "<Patterns default=\"clearPatterns\"/><Other default=\"clearPatterns\"/>", 0, 0, 0, 1, "" },
    };
    for (const auto& c : cases)
    {
        RecordingSeq seq(owner);
        seq.defaultHostPatterns = c.initialHost;
        seq.readDMSeqRes(*parse(juce::String("<DMSeqRes>") + c.children + "</DMSeqRes>"));
        EXPECT_EQ(seq.defaultHostPatterns, c.host) << c.children;
        EXPECT_EQ(seq.defaultNativePatterns, c.native) << c.children;
        EXPECT_EQ(seq.defaultPatterns, c.generic) << c.children;
        EXPECT_EQ(seq.getUserDefinedHostPatternsFile(), c.hostFile) << c.children;
    }

    RecordingSeq seq(owner);
    // The child is one that would set mode 1, so the mode staying 0 shows that the root tag is
    // checked.
    seq.readDMSeqRes(*parse("<Settings><HostPatterns default=\"clearPatterns\"/></Settings>"));
    EXPECT_EQ(seq.defaultHostPatterns, 0);

    seq.defaultHostPatterns = 1;
    // Choosing a file also switches the mode to 2; no separate assignment is needed.
    seq.setUserDefinedNativePatternsFile(juce::File("/data/n.tvptrbN"));
    EXPECT_EQ(seq.defaultNativePatterns, 2);
    EXPECT_EQ(text(*seq.createDMSeqRes()),
              "<DMSeqRes><HostPatterns default=\"clearPatterns\"/>"
              "<NativePatterns default=\"userDefinedPatterns\" file=\"/data/n.tvptrbN\"/></DMSeqRes>");
    // A number outside the known modes is written without a default attribute. Reading such an
    // element leaves the mode unchanged, as the table above shows.
    seq.defaultHostPatterns = 7;
    EXPECT_EQ(text(*seq.createDMSeqRes()->getChildElement(0)), "<HostPatterns/>");

    // Without host patterns there is a single Patterns element in place of the host and native
    // pair.
    RecordingSeq generic(owner, false);
    generic.defaultPatterns = 0;
    EXPECT_EQ(text(*generic.createDMSeqRes()), "<DMSeqRes><Patterns default=\"factoryPatterns\"/></DMSeqRes>");
}

TEST(DrumMachineSeq, BankAndPatternFilesRoundTrip)
{
    TempFolder temp;
    TestOwner owner;
    RecordingSeq source(owner);
    for (int i = 0; i < RecordingSeq::numHost; ++i)
        fillHostPattern(source.hostPatterns[i], i);
    // The file methods take no type and use the current one, so the mode has to be set before
    // saving and still hold when the copy loads.
    owner.hostMode = true;
    const auto bankFile = temp.file("bank.tvptrbH");
    source.savePatternBankFile(bankFile);

    const auto written = bankFile.loadFileAsString();
    // The header line ends in CR LF, and the check pins that exact start of the file.
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << written.substring(0, 60);
    EXPECT_FALSE(written.contains("DOCTYPE"));

    RecordingSeq copy(owner);
    copy.checkLock = true;
    copy.loadPatternBankFile(bankFile);
    ASSERT_EQ(copy.reads.size(), 96u);
    EXPECT_TRUE(copy.reads[0].underLock);
    EXPECT_EQ(text(*copy.createPatternBankXml(patterntype::host)),
              text(*source.createPatternBankXml(patterntype::host)));

    // The same file offered as a native bank is not one.
    owner.hostMode = false;
    // With hostMode off the current type is native, and the bank's type attribute no longer fits,
    // so nothing may be read.
    RecordingSeq native(owner);
    native.loadPatternBankFile(bankFile);
    EXPECT_TRUE(native.reads.empty());

    // A single pattern goes to and comes from the edited slot of the current kind.
    owner.hostMode = true;
    // Saving from slot 41 and loading into slot 7 shows that the target is the reader's edited
    // slot and that the file carries no slot number.
    source.editedIndex = 41;
    const auto patternFile = temp.file("one.tvptrH");
    source.savePatternFile(patternFile);
    RecordingSeq single(owner);
    single.editedIndex = 7;
    single.loadPatternFile(patternFile);
    ASSERT_EQ(single.reads.size(), 1u);
    EXPECT_EQ(single.reads[0].index, 7);
    EXPECT_EQ(single.hostPatterns[7].name, "Groove 41");
    // The name alone could match with the steps lost, so the text of track 5 (41 % 18), where
    // fillHostPattern set a step, is compared too.
    EXPECT_EQ(single.hostPatterns[7].getTrackText(41 % 18), source.hostPatterns[41].getTrackText(41 % 18));

    // A read-only target stays as it was.
    patternFile.setReadOnly(true);
    // Slot 2 holds "Groove 2", so a save that went through would show that name after the reload
    // into slot 7.
    source.editedIndex = 2;
    source.savePatternFile(patternFile);
    patternFile.setReadOnly(false);
    single.loadPatternFile(patternFile);
    EXPECT_EQ(single.hostPatterns[7].name, "Groove 41");
}

TEST(DrumMachineSeq, InitialisePatternsNamesAndLoadsTheChosenBanks)
{
    TempFolder temp;
    TestOwner owner;
    const auto nativeFile = temp.file("n.tvptrbN");
    nativeFile.replaceWithText("<PatternBank type=\"nativePattern\"><Pattern application=\"Talvoren\" "
                               "name=\"Samba\" type=\"nativePattern\"/></PatternBank>");
    {
        // The factory host bank fills every host slot; the user's native
        // bank of one pattern leaves the other numbered names.
        RecordingSeq seq(owner);
        // The host mode is left at its default, factory, while native takes the user's file, so
        // one call covers both sources.
        seq.defaultNativePatterns = 2;
        seq.userDefinedNativePatternsFile = nativeFile.getFullPathName();
        seq.initialisePatterns();
        // Slots get numbered names first and the banks then overwrite them, so a leftover "Pattern
        // 1" would mean the factory bank missed that slot.
        EXPECT_NE(seq.hostPatterns[0].name, "Pattern 1");
        EXPECT_NE(seq.hostPatterns[95].name, "Pattern 96");
        EXPECT_EQ(seq.otherPatterns[0].name, "Samba");
        EXPECT_EQ(seq.otherPatterns[15].name, "Pattern 16");
        // 96 host reads come first, then the one native pattern, which is why entry 96 is native.
        ASSERT_EQ(seq.reads.size(), 97u);
        EXPECT_EQ(seq.reads[0].type, patterntype::host);
        EXPECT_EQ(seq.reads[95].index, 95);
        EXPECT_EQ(seq.reads[96].type, patterntype::native);
        EXPECT_TRUE(seq.loadPatternBankResource("default.tvptrbH", patterntype::host));
        EXPECT_FALSE(seq.loadPatternBankResource("missing.tvptrbH", patterntype::host));
    }
    {
        RecordingSeq seq(owner);
        seq.defaultHostPatterns = 1;
        seq.defaultNativePatterns = 1;
        // The path is set on purpose: in clear mode it must be ignored, leaving no reads and only
        // the numbered names.
        seq.userDefinedNativePatternsFile = nativeFile.getFullPathName();
        seq.initialisePatterns();
        EXPECT_TRUE(seq.reads.empty());
        EXPECT_EQ(seq.otherPatterns[0].name, "Pattern 1");
    }
    {
        // A generic sequencer reads its user file as an untyped bank.
        const auto genericFile = temp.file("g.tvptrb");
        genericFile.replaceWithText("<PatternBank><Pattern application=\"Talvoren\" name=\"Any\"/></PatternBank>");
        RecordingSeq seq(owner, false);
        seq.setUserDefinedPatternsFile(genericFile);
        seq.initialisePatterns();
        ASSERT_EQ(seq.reads.size(), 1u);
        EXPECT_EQ(seq.reads[0].type, patterntype::generic);
        EXPECT_EQ(seq.otherPatterns[0].name, "Any");
        EXPECT_EQ(seq.otherPatterns[1].name, "Pattern 2");
        // A generic sequencer does not even number its host slots, so they keep the name they were
        // constructed with.
        EXPECT_EQ(seq.hostPatterns[0].name, "Empty");
    }
}

// A user bank that cannot be read must not leave the sequencer with empty
// patterns (no sound, no MIDI out): the factory bank takes its place.
TEST(DrumMachineSeq, BrokenUserBankFilesFallBackToTheFactoryBank)
{
    TempFolder temp;
    TestOwner owner;
    // A sound three-pattern bank is the basis for several of the damaged files, so each of those
    // fails for one reason: cut in half, marked as the wrong kind, or wrapped in a foreign root.
    const auto good = hostBankXml(3);
    temp.file("notxml.tvptrbH").replaceWithText("this is no bank");
    temp.file("truncated.tvptrbH").replaceWithText(good.substring(0, good.length() / 2));
    // The replaced text includes the closing bracket, so only the bank's own tag changes. The
    // patterns have a space after the quote and keep their hostPattern type.
    temp.file("native.tvptrbN").replaceWithText(good.replace("hostPattern\">", "nativePattern\">"));
    temp.file("state.xml").replaceWithText("<PluginState application=\"Talvoren\">" + good + "</PluginState>");
    temp.file("empty.tvptrbH").create();
    temp.file("folder.tvptrbH").createDirectory();
    temp.file("hang.tvptrbH").replaceWithText(juce::String::fromUTF8("<a><?\xef?>"));

    // The reference for the comparisons below. Native patterns are cleared so that its reads come
    // from the host bank alone, one for each slot.
    RecordingSeq factory(owner);
    factory.defaultNativePatterns = DrumMachineSeq::clearPatterns;
    factory.initialisePatterns();
    ASSERT_EQ(factory.reads.size(), static_cast<size_t>(RecordingSeq::numHost));

    const juce::String paths[] = {
        temp.file("missing.tvptrbH").getFullPathName(),
        temp.file("folder.tvptrbH").getFullPathName(),
        temp.file("notxml.tvptrbH").getFullPathName(),
        temp.file("truncated.tvptrbH").getFullPathName(),
        temp.file("native.tvptrbN").getFullPathName(),
        temp.file("state.xml").getFullPathName(),
        temp.file("empty.tvptrbH").getFullPathName(),
        temp.file("hang.tvptrbH").getFullPathName(),
        "",
        "relative/bank.tvptrbH",
    };
    for (const auto& path : paths)
    {
        RecordingSeq seq(owner);
        seq.readDMSeqRes(
            *parse("<DMSeqRes><HostPatterns default=\"userDefinedPatterns\" file=\"" + path + "\"/></DMSeqRes>"));
        // Checked before going on, because in factory mode the factory bank would load anyway and
        // the fallback would not be exercised.
        ASSERT_EQ(seq.defaultHostPatterns, 2) << path;
        seq.defaultNativePatterns = DrumMachineSeq::clearPatterns; // only the host bank is under test
        seq.initialisePatterns();
        // Equal counts mean the unusable file added no reads of its own before the factory bank
        // was loaded.
        EXPECT_EQ(seq.reads.size(), factory.reads.size()) << path;
        // A bank wrongly accepted would put its few patterns into the first slots, so 0 and 1 are
        // compared, and the last slot shows that the factory bank ran to the end.
        for (int i : { 0, 1, RecordingSeq::numHost - 1 })
        {
            EXPECT_EQ(seq.hostPatterns[i].name, factory.hostPatterns[i].name) << path;
            for (int t = 0; t < numTracks; ++t)
                for (int s = 0; s < SimplePattern::numSteps; ++s)
                    ASSERT_EQ(seq.hostPatterns[i].getStep(t, s), factory.hostPatterns[i].getStep(t, s)) << path;
        }
    }
}

TEST(DrumMachineSeq, DeferredTapsWaitForAStepOfTheirType)
{
    TestOwner owner;
    RecordingSeq seq(owner);

    // The arguments are track and state. The first and last tracks are used so that a flush which
    // skips either end is noticed.
    seq.setRecordedStep(0, 1);
    seq.setRecordedStep(17, 3);
    seq.flushRecordedSteps(patterntype::host); // not deferred: the processor handles them
    EXPECT_TRUE(seq.recorded.empty());

    seq.deferRecording(patterntype::host);
    // A flush for the other type must change nothing: the taps and the deferred flag both wait for
    // the host step.
    seq.flushRecordedSteps(patterntype::native);
    EXPECT_TRUE(seq.recorded.empty());
    EXPECT_TRUE(seq.isRecordingDeferred());
    EXPECT_EQ(seq.getRecordedStep(0), 1);

    // The matching flush records the taps in track order, refreshes the owner once for the whole
    // batch instead of once per tap, and then clears both the taps and the flag.
    seq.flushRecordedSteps(patterntype::host);
    ASSERT_EQ(seq.recorded.size(), 2u);
    EXPECT_EQ(seq.recorded[0].track, 0);
    EXPECT_EQ(seq.recorded[0].state, 1);
    EXPECT_EQ(seq.recorded[1].track, 17);
    EXPECT_EQ(seq.recorded[1].state, 3);
    EXPECT_EQ(seq.recorded[1].type, patterntype::host);
    EXPECT_EQ(owner.stepStateUpdates, 1);
    EXPECT_FALSE(seq.isRecordingDeferred());
    for (int t = 0; t < seq.numTracks; ++t)
        EXPECT_EQ(seq.getRecordedStep(t), 0);

    // Deferred with nothing tapped: nothing recorded, no refresh, flag cleared.
    seq.deferRecording(patterntype::native);
    seq.flushRecordedSteps(patterntype::native);
    // Both numbers are running totals from the flush above, so unchanged means this one did
    // nothing but drop the flag.
    EXPECT_EQ(seq.recorded.size(), 2u);
    EXPECT_EQ(owner.stepStateUpdates, 1);
    EXPECT_FALSE(seq.isRecordingDeferred());
}
