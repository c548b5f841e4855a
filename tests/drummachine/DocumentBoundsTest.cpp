// What a state may hold is bounded so that every state the plug-in accepts is
// saved into a chunk that the plug-in accepts again.
#include "tests/drummachine/TestTalvoren.h"

#include "framework/DocumentFiles.h"
#include "framework/PresetBank.h"
#include "framework/XmlHelpers.h"
#include "framework/XmlReader.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::MemoryBlock stateOf(TestTalvoren& tv)
{
    juce::MemoryBlock block;
    tv.getStateInformation(block);
    return block;
}

std::unique_ptr<juce::XmlElement> documentOf(const juce::MemoryBlock& chunk)
{
    return xmlreader::parseChunk(chunk.getData(), chunk.getSize());
}

// The characters that the writer escapes most: a quote becomes six bytes, a
// character outside the basic plane nine.
juce::String escapeHeavyName(int length)
{
    juce::String name;
    for (int i = 0; i < length; ++i)
        name << (i % 2 == 0 ? juce::String("\"") : juce::String(juce::CharPointer_UTF8("\xf0\x9f\x98\x80")));
    return name;
}

void forEachElement(juce::XmlElement& element, const std::function<void(juce::XmlElement&)>& f)
{
    f(element);
    for (auto* child : element.getChildIterator())
        forEachElement(*child, f);
}

// Every name the state stores (banks, groups, presets, patterns, the drum map)
// becomes one of the given length.
void renameEverything(juce::XmlElement& state, int length)
{
    forEachElement(state, [length](juce::XmlElement& e) {
        for (const char* tag : { "PresetBank", "PresetGroup", "Preset", "Pattern", "DrumMap" })
            if (xml::tagIs(e, tag))
                e.setAttribute("name", escapeHeavyName(length));
    });
}

// The bank gets the given number of groups, the first 128 with one preset each.
void regroup(juce::XmlElement& state, int numGroups, int nameLength)
{
    forEachElement(state, [numGroups, nameLength](juce::XmlElement& e) {
        if (!xml::tagIs(e, "PresetBank"))
            return;
        std::vector<std::unique_ptr<juce::XmlElement>> presets;
        for (auto* group : e.getChildIterator())
            for (auto* preset : group->getChildIterator())
                presets.push_back(std::make_unique<juce::XmlElement>(*preset));
        e.deleteAllChildElements();
        for (int g = numGroups; g-- > 0;)
        {
            auto group = std::make_unique<juce::XmlElement>("PresetGroup");
            group->setAttribute("name", escapeHeavyName(nameLength));
            if (g < static_cast<int>(presets.size()))
                group->addChildElement(new juce::XmlElement(*presets[static_cast<size_t>(g)]));
            e.prependChildElement(group.release());
        }
    });
}

// Each document file the instance would save of what it holds is one that
// the plug-in reads again.
void expectFilesWithinTheirBounds(TestTalvoren& tv)
{
    const struct
    {
        const char* what;
        std::unique_ptr<juce::XmlElement> document;
        juce::int64 bound;
    } files[] = {
        { "preset bank", tv.createPresetBankXml(), documentfiles::maxPresetBankFileBytes },
        { "preset", tv.createPresetXmlAt(0), documentfiles::maxPresetFileBytes },
        { "host pattern bank", tv.seq().createPatternBankXml(patterntype::host),
          documentfiles::maxPatternBankFileBytes },
        { "native pattern bank", tv.seq().createPatternBankXml(patterntype::native),
          documentfiles::maxPatternBankFileBytes },
        { "host pattern", tv.seq().createPatternXml(0, patterntype::host), documentfiles::maxPatternFileBytes },
        { "native pattern", tv.seq().createPatternXml(0, patterntype::native), documentfiles::maxPatternFileBytes },
        { "drum map", tv.createDrumMapXml(), documentfiles::maxDrumMapFileBytes },
        { "controller map", tv.midiControl->createMapXml(), documentfiles::maxControllerMapFileBytes },
    };
    for (const auto& f : files)
    {
        ASSERT_NE(f.document, nullptr) << f.what;
        const auto text = documentfiles::formatDocument(*f.document);
        EXPECT_LE(static_cast<juce::int64>(text.getSize()), f.bound / 2) << f.what;
        EXPECT_NE(xmlreader::parseDocumentBytes(text.getData(), text.getSize()), nullptr) << f.what;
    }
}

juce::XmlElement* presetsStateOf(juce::XmlElement& state)
{
    return state.getChildByName("PresetsState");
}
} // namespace

TEST(DocumentBounds, EveryAcceptedStateSavesIntoAChunkThatLoadsAgain)
{
    enum Outcome
    {
        read,
        refused,
        bankKept,
    };
    const struct
    {
        const char* what;
        int nameLength;
        int numGroups;
        Outcome outcome;
    } cases[] = {
        { "names and groups at their bounds", xmlreader::maximumNameLength, PresetBank::maximumGroups, read },
        { "names past their bound", xmlreader::maximumNameLength + 1, 4, refused },
        { "groups past their bound", 8, PresetBank::maximumGroups + 1, bankKept },
        // Far past, in a chunk well below the reader's 16 MiB: such names used
        // to be accepted, and saved into a chunk up to six times their size.
        { "names of 3000 characters", 3000, 4, refused },
        { "30000 groups", 8, 30000, bankKept },
    };
    for (const auto& c : cases)
    {
        TestTalvoren tv;
        tv.start();
        const auto before = stateOf(tv);
        auto state = documentOf(before);
        ASSERT_NE(state, nullptr);
        const juce::XmlElement presetsBefore(*presetsStateOf(*state));
        renameEverything(*state, c.nameLength);
        regroup(*state, c.numGroups, c.nameLength);
        presetsStateOf(*state)->setAttribute("currentPreset", 5);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary(*state, chunk);

        tv.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        const auto saved = stateOf(tv);
        auto savedState = documentOf(saved);
        ASSERT_NE(savedState, nullptr) << c.what << ": the saved state of " << saved.getSize() << " bytes is refused";
        EXPECT_LT(saved.getSize(), xmlreader::maximumSize / 4) << c.what;
        const juce::XmlElement savedPresetsState(*presetsStateOf(*savedState));
        auto* savedPresets = presetsStateOf(*savedState);
        switch (c.outcome)
        {
            case read:
                EXPECT_EQ(tv.getNumGroups(), c.numGroups) << c.what;
                EXPECT_EQ(tv.getPresetName(0), escapeHeavyName(c.nameLength)) << c.what;
                expectFilesWithinTheirBounds(tv);
                break;
            case refused: EXPECT_EQ(saved, before) << c.what; break;
            case bankKept:
                EXPECT_EQ(savedPresets->getIntAttribute("currentPreset"), 5) << c.what; // the rest is read
                savedPresets->setAttribute("currentPreset", presetsBefore.getStringAttribute("currentPreset"));
                EXPECT_TRUE(savedPresets->isEquivalentTo(&presetsBefore, false)) << c.what;
                break;
        }

        // A fresh instance takes the saved chunk and keeps the same bank.
        TestTalvoren fresh;
        fresh.start();
        fresh.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        auto again = documentOf(stateOf(fresh));
        ASSERT_NE(again, nullptr) << c.what;
        EXPECT_TRUE(presetsStateOf(*again)->isEquivalentTo(&savedPresetsState, false)) << c.what;
    }
    testsupport::pumpMessages();
}

// A program named at the bound in the characters the writer escapes most is
// saved as a program chunk that loads again; one past it is refused.
TEST(DocumentBounds, ProgramChunksAtTheNameBoundLoadAgain)
{
    TestTalvoren tv;
    tv.start();
    juce::MemoryBlock original;
    tv.getCurrentProgramStateInformation(original);
    for (const int length : { xmlreader::maximumNameLength, xmlreader::maximumNameLength + 1 })
    {
        auto preset = documentOf(original);
        ASSERT_NE(preset, nullptr);
        preset->setAttribute("name", escapeHeavyName(length));
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary(*preset, chunk);
        tv.setCurrentProgramStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        juce::MemoryBlock saved;
        tv.getCurrentProgramStateInformation(saved);
        ASSERT_NE(documentOf(saved), nullptr) << length;
        if (length > xmlreader::maximumNameLength)
            EXPECT_EQ(saved, original) << length;
        else
            EXPECT_EQ(tv.getPresetName(tv.getCurrentPresetIndex()), escapeHeavyName(length));
        original = saved;
    }
    testsupport::pumpMessages();
}

// Names typed in the editor are cut to what a document may hold.
TEST(DocumentBounds, EditedNamesStayWithinTheBound)
{
    TestTalvoren tv;
    tv.start();
    const auto longName = escapeHeavyName(1000);
    tv.seq().setEditedPatternName(longName);
    EXPECT_EQ(tv.seq().getEditedPatternName(), longName.substring(0, xmlreader::maximumNameLength));
    tv.setPresetName(tv.getCurrentPresetIndex(), longName);
    EXPECT_EQ(tv.getPresetName(tv.getCurrentPresetIndex()).length(), xmlreader::maximumNameLength);
    auto state = documentOf(stateOf(tv));
    EXPECT_NE(state, nullptr);
    testsupport::pumpMessages();
}

// Each presets state replaces the bank when it holds one that fits, and sets
// the current preset: only what stands at the end is read, so a state of a
// hundred thousand banks costs what one costs.
TEST(DocumentBounds, OnlyTheBankThatStandsAtTheEndIsRead)
{
    const auto bank = [](const juce::String& name, int groups) {
        juce::String text = "<PresetBank name=\"" + name + "\">";
        for (int g = 0; g < groups; ++g)
            text << "<PresetGroup name=\"g\"/>";
        return text + "</PresetBank>";
    };
    const juce::String tooMany = bank("too many", PresetBank::maximumGroups + 1);
    const struct
    {
        const char* what;
        juce::String presetsStates;
        const char* bankName;
        int currentPreset;
    } cases[] = {
        { "the last bank that fits",
          "<PresetsState currentPreset=\"4\">" + bank("A", 1) + bank("B", 2) + tooMany + "</PresetsState>", "B", 4 },
        { "a later presets state without a bank",
          "<PresetsState currentPreset=\"4\">" + bank("A", 1) + "</PresetsState><PresetsState currentPreset=\"6\"/>",
          "A", 6 },
        { "many banks",
          "<PresetsState currentPreset=\"2\">" + juce::String::repeatedString("<PresetBank name=\"x\"/>", 100000)
              + bank("last", 1) + "</PresetsState>",
          "last", 2 },
    };
    for (const auto& c : cases)
    {
        TestTalvoren tv;
        tv.start();
        const auto text = "<PluginState application=\"Talvoren\">" + c.presetsStates + "</PluginState>";
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary(*xml::parse(text), chunk);
        tv.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(tv.getBankName(), c.bankName) << c.what;
        EXPECT_EQ(tv.getCurrentPresetIndex(), c.currentPreset) << c.what;
    }
    testsupport::pumpMessages();
}
