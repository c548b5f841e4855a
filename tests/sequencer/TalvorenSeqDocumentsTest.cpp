/*
 * Checks which XML documents and files a TalvorenSeq takes as patterns, banks and edition state,
 * and that the ones it refuses leave its data alone. The tests share no state: each builds its own
 * TestOwner and sequencer, and the owner's hostMode flag picks the host or native kind for calls
 * that take no type argument. Documents come either from literals through parse() or from the
 * sequencer itself, saved into a temporary folder and loaded back in both modes. Refusals are
 * proved by comparing the state before and after, not by the return value alone.
 */
#include "tests/sequencer/TestSequencer.h"

#include "framework/XmlHelpers.h"
#include "sequencer/TalvorenSeq.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::unique_ptr<juce::XmlElement> parse(const char* text)
{
    auto element = xml::parse(text);
    // EXPECT is used because the ASSERT macros return void and cannot stand in a function with a
    // result. The test therefore goes on after a failed parse, and callers dereference the
    // element.
    EXPECT_NE(element, nullptr) << text;
    return element;
}

TEST(TalvorenSeqDocuments, ExtensionsAndWildcardsFollowHostMode)
{
    TestOwner owner;
    TalvorenSeq seq(owner);

    owner.hostMode = true;
    EXPECT_EQ(seq.getPatternFileExtension(), ".tvptrH");
    EXPECT_EQ(seq.getPatternFileWildcards(), "*.tvptrH; *.tsp");
    EXPECT_EQ(seq.getPatternBankFileExtension(), ".tvptrbH");
    EXPECT_EQ(seq.getPatternBankFileWildcards(), "*.tvptrbH; *.tsb");

    // The same sequencer has to answer differently once the flag changes, so the extensions cannot
    // be fixed at construction.
    owner.hostMode = false;
    EXPECT_EQ(seq.getPatternFileExtension(), ".tvptrN");
    EXPECT_EQ(seq.getPatternFileWildcards(), "*.tvptrN; *.tep");
    EXPECT_EQ(seq.getPatternBankFileExtension(), ".tvptrbN");
    EXPECT_EQ(seq.getPatternBankFileWildcards(), "*.tvptrbN; *.teb");

    EXPECT_EQ(seq.getExtraPatternFileExtension(0, patterntype::generic), "");
    EXPECT_EQ(seq.getExtraPatternBankFileExtension(0, patterntype::generic), "");
}

TEST(TalvorenSeqDocuments, AcceptsOlderRootTagsAndBanksWithoutAType)
{
    TestOwner owner;
    TalvorenSeq seq(owner);
    // Both arrays are indexed by pattern type. A type="hostPattern" document gives { false, true,
    // true }: refused as native, accepted as host and as generic. An unknown type such as "other"
    // counts like a missing one, but an empty type on a bank passes as generic only. The older
    // root tags name their kind themselves and are not accepted as generic. Tags and type values
    // match without regard to case.
    struct Case
    {
        const char* xml;
        bool pattern[3]; // native, host, generic
        bool bank[3];
    } cases[] = {
        { "<Pattern application=\"Talvoren\"/>", { true, true, true }, { false, false, false } },
        { "<Pattern application=\"Talvoren\" type=\"hostPattern\"/>", { false, true, true }, { false, false, false } },
        { "<Pattern application=\"Talvoren\" type=\"NATIVEPATTERN\"/>",
          { true, false, true },
          { false, false, false } },
        { "<Pattern application=\"Talvoren\" type=\"other\"/>", { true, true, true }, { false, false, false } },
        { "<talvorensimplepattern/>", { false, true, false }, { false, false, false } },
        { "<TalvorenHostPattern/>", { false, true, false }, { false, false, false } },
        { "<TalvorenNativePattern/>", { true, false, false }, { false, false, false } },
        { "<TALVORENEXTENDEDPATTERN/>", { true, false, false }, { false, false, false } },
        { "<PatternBank/>", { false, false, false }, { true, true, true } },
        { "<PatternBank type=\"hostPattern\"/>", { false, false, false }, { false, true, true } },
        { "<PatternBank type=\"\"/>", { false, false, false }, { false, false, true } },
        { "<TalvorenHostPatternBank/>", { false, false, false }, { false, true, false } },
        { "<TalvorenSimplePatternBank/>", { false, false, false }, { false, true, false } },
        { "<talvorennativepatternbank/>", { false, false, false }, { true, false, false } },
        { "<TalvorenExtendedPatternBank/>", { false, false, false }, { true, false, false } },
        { "<OtherPatternBank/>", { false, false, false }, { false, false, false } },
    };
    for (const auto& c : cases)
    {
        auto element = parse(c.xml);
        // The loop counter is used both as the type and as the array index, so native, host and
        // generic must keep the values 0, 1 and 2.
        for (PatternType type = 0; type < 3; ++type)
        {
            EXPECT_EQ(seq.isPatternDocument(*element, type), c.pattern[type]) << c.xml << " type " << type;
            EXPECT_EQ(seq.isPatternBankDocument(*element, type), c.bank[type]) << c.xml << " type " << type;
        }
    }

    // An older host pattern is read as one, and refused as a native pattern.
    auto older = parse("<talvorensimplepattern name=\"Old\" length=\"5\"><BD>o.O</BD></talvorensimplepattern>");
    seq.readPattern(*older, 3, patterntype::host);
    seq.readPattern(*older, 3, patterntype::native);
    EXPECT_EQ(seq.hostPatterns[3].name, "Old");
    EXPECT_EQ(seq.hostPatterns[3].length, 5);
    // Character 2 of "o.O" is the capital, which reads as on with accent.
    EXPECT_EQ(seq.hostPatterns[3].getStep(BassDrum, 2), stepstate::onWithAccent);
    EXPECT_NE(seq.nativePatterns[3].name, "Old");
}

TEST(TalvorenSeqDocuments, FilesOfTheOtherKindArePatternsRefusedAndChangeNothing)
{
    TestOwner owner;
    TalvorenSeq seq(owner);
    // Only the unique path is taken from TemporaryFile. The directory at that path is created here
    // and removed with its contents at the end of the test.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE(folder.createDirectory());
    seq.hostPatterns[0].name = "Host";
    seq.nativePatterns[0].name = "Native";
    seq.setPatternStep(&seq.hostPatterns[0], BassDrum, 0);
    seq.setPatternStep(&seq.nativePatterns[0].variationA.part1, BassDrum, 0);

    // Saving takes no type argument, so the native files have to be written before hostMode is
    // switched on.
    owner.hostMode = false;
    const auto native = folder.getChildFile("one.tvptrN");
    const auto nativeBank = folder.getChildFile("bank.tvptrbN");
    ASSERT_TRUE(seq.savePatternFile(native));
    ASSERT_TRUE(seq.savePatternBankFile(nativeBank));
    // a bank without a "type" holding native patterns only
    auto untyped = seq.createPatternBankXml(patterntype::native);
    // Without the attribute the root tag fits either kind, which leaves the refusal in host mode
    // to the patterns inside.
    untyped->removeAttribute("type");
    // The host extension is deliberate: the file name gives no reason to refuse the bank.
    const auto untypedBank = folder.getChildFile("untyped.tvptrbH");
    ASSERT_TRUE(untyped->writeTo(untypedBank));
    owner.hostMode = true;
    const auto host = folder.getChildFile("one.tvptrH");
    ASSERT_TRUE(seq.savePatternFile(host));

    // The whole bank as text serves as a snapshot, so a change to any of the host patterns it
    // holds would show in the comparison.
    const auto hostBefore = seq.createPatternBankXml(patterntype::host)->toString();
    EXPECT_FALSE(seq.loadPatternFile(native));
    EXPECT_FALSE(seq.loadPatternBankFile(nativeBank));
    EXPECT_FALSE(seq.loadPatternBankFile(untypedBank));
    EXPECT_EQ(seq.createPatternBankXml(patterntype::host)->toString(), hostBefore);
    EXPECT_TRUE(seq.loadPatternFile(host));

    owner.hostMode = false;
    const auto nativeBefore = seq.createPatternBankXml(patterntype::native)->toString();
    EXPECT_FALSE(seq.loadPatternFile(host));
    // A file that does not exist reports false like a refused one and also leaves the patterns as
    // they were.
    EXPECT_FALSE(seq.loadPatternFile(folder.getChildFile("missing.tvptrN")));
    EXPECT_EQ(seq.createPatternBankXml(patterntype::native)->toString(), nativeBefore);
    EXPECT_TRUE(seq.loadPatternFile(native));
    // These are the two banks refused above. Loading them here shows that the mode, not a damaged
    // file, caused the refusal.
    EXPECT_TRUE(seq.loadPatternBankFile(nativeBank));
    EXPECT_TRUE(seq.loadPatternBankFile(untypedBank));
    folder.deleteRecursively();
}

TEST(TalvorenSeqDocuments, EditionStateRoundTripsInItsOrder)
{
    TestOwner owner;
    TalvorenSeq seq(owner);
    seq.editedHostPattern = 95;
    seq.editedNativePattern = 14;
    seq.editedVariation = TalvorenSeq::variationB;
    seq.editedPart = TalvorenSeq::part2;

    auto state = seq.createEditionState();
    ASSERT_NE(state, nullptr);
    // Comparing text pins the tag names and the order of the elements. The variation is written as
    // a letter and the part counts from 1, although both are held as indices from 0.
    EXPECT_EQ(state->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine()),
              "<DMSeqEditionState><HostPatternNumber value=\"95\"/><NativePatternNumber value=\"14\"/>"
              "<NativePatternVariation value=\"B\"/><NativePatternPart value=\"2\"/></DMSeqEditionState>");

    TalvorenSeq other(owner);
    other.readEditionState(*state);
    EXPECT_EQ(other.editedHostPattern.get(), 95);
    EXPECT_EQ(other.editedNativePattern.get(), 14);
    EXPECT_EQ(other.editedVariation.get(), TalvorenSeq::variationB);
    EXPECT_EQ(other.editedPart.get(), TalvorenSeq::part2);
}

TEST(TalvorenSeqDocuments, EditionStateValuesAreLimitedAndUnknownTextsLeaveThePosition)
{
    // Variation and part are expected as indices, so the starting B and 2 are both 1. Numbers are
    // limited to the range, 120 becoming 95. A missing or unreadable number counts as 0 instead of
    // leaving the position, so "x" moves the native pattern from 7 to 0. Case is ignored in tag
    // and attribute names but not in the variation letter: "a" changes nothing.
    struct Case
    {
        const char* child;
        int host, native, variation, part; // expected, starting from 7, 7, B, 2
    } cases[] = {
        { "<HostPatternNumber value=\"120\"/>", 95, 7, 1, 1 },
        { "<HostPatternNumber value=\"-3\"/>", 0, 7, 1, 1 },
        { "<HostPatternNumber/>", 0, 7, 1, 1 },
        { "<hostpatternnumber VALUE=\"12\"/>", 12, 7, 1, 1 },
        { "<NativePatternNumber value=\"16\"/>", 7, 15, 1, 1 },
        { "<NativePatternNumber value=\"x\"/>", 7, 0, 1, 1 },
        { "<NativePatternVariation value=\"a\"/>", 7, 7, 1, 1 },
        { "<nativepatternvariation value=\"A\"/>", 7, 7, 0, 1 },
        { "<NativePatternPart value=\"1\"/>", 7, 7, 1, 0 },
        { "<NativePatternPart value=\"3\"/>", 7, 7, 1, 1 },
        { "<Other value=\"1\"/>", 7, 7, 1, 1 },
    };
    TestOwner owner;
    TalvorenSeq seq(owner);
    for (const auto& c : cases)
    {
        // One sequencer serves all the cases, so the position is set back before each of them.
        seq.editedHostPattern = 7;
        seq.editedNativePattern = 7;
        seq.editedVariation = TalvorenSeq::variationB;
        seq.editedPart = TalvorenSeq::part2;
        auto state = parse((std::string("<dmseqeditionstate>") + c.child + "</dmseqeditionstate>").c_str());
        seq.readEditionState(*state);
        EXPECT_EQ(seq.editedHostPattern.get(), c.host) << c.child;
        EXPECT_EQ(seq.editedNativePattern.get(), c.native) << c.child;
        EXPECT_EQ(seq.editedVariation.get(), c.variation) << c.child;
        EXPECT_EQ(seq.editedPart.get(), c.part) << c.child;
    }

    // Another element is not an edition state.
    auto foreign = parse("<EditionState><HostPatternNumber value=\"3\"/></EditionState>");
    seq.readEditionState(*foreign);
    // The last case above leaves the host pattern at 7, so a 3 here would mean the foreign element
    // had been read.
    EXPECT_EQ(seq.editedHostPattern.get(), 7);
}
} // namespace
