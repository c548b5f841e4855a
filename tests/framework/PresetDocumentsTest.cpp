/*
 * Checks how presets and banks are turned into XML and files and how they are read back. Small
 * text builders make the documents, which are parsed and passed straight to the plugin or written
 * to a temporary folder and loaded from there. Round trips compare stored values, or the XML of
 * two plugins. Other tests feed in foreign, partial or malformed content and check what the bank
 * takes over, what it leaves alone and which calls report failure.
 */
#include "tests/framework/PresetTestPlugin.h"

#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// An empty name leaves the attribute out altogether, which is how the tests make a nameless
// preset. The parts are joined without escaping, so callers must pass text that is valid inside
// XML.
juce::String presetText(const juce::String& tag, const juce::String& application, const juce::String& name,
                        const juce::String& params)
{
    return "<" + tag + " application=\"" + application + "\"" + (name.isEmpty() ? "" : " name=\"" + name + "\"") + ">"
           + params + "</" + tag + ">";
}

// The value is passed as text, so that documents can also carry words and numbers no float could
// hold.
juce::String param(const juce::String& name, const juce::String& value)
{
    return "<param name=\"" + name + "\" value=\"" + value + "\"/>";
}

// A bank of groups of the given sizes whose presets set "Bass Drum Level" to
// their bank position / 1000.
juce::String bankText(const std::vector<int>& sizes)
{
    juce::String text = "<PresetBank name=\"Filled\">";
    // The position runs on across groups and is not capped, so sizes adding up to more than 128
    // give a document that overfills the bank.
    int position = 0;
    for (size_t g = 0; g < sizes.size(); ++g)
    {
        text << "<PresetGroup name=\"G" << static_cast<int>(g) << "\">";
        for (int i = 0; i < sizes[g]; ++i, ++position)
            text << presetText("Preset", "Talvoren", "P" + juce::String(position),
                               param("Bass Drum Level", juce::String(position / 1000.0)));
        text << "</PresetGroup>";
    }
    return text + "</PresetBank>";
}

struct TempFolder
{
    juce::File folder = testsupport::makeUniqueFolder("presets-docs");
    // Runs even when an assertion leaves the test early. Write permission is restored on the whole
    // tree first, because one test makes a file read-only.
    ~TempFolder()
    {
        folder.setReadOnly(false, true);
        folder.deleteRecursively();
    }
    juce::File operator/(const char* name) const { return folder.getChildFile(name); }
};

// Adds one older extension to each kind of document. The index is ignored, which is enough as each
// count is 1.
class LegacyPlugin : public PresetTestPlugin
{
public:
    int getNumLegacyPresetExtensions() const override { return 1; }
    juce::String getLegacyPresetExtension(int) const override { return ".tpp"; }
    int getNumLegacyPresetBankExtensions() const override { return 1; }
    juce::String getLegacyPresetBankExtension(int) const override { return ".tpb"; }
    int getNumLegacyMidiMapExtensions() const override { return 1; }
    juce::String getLegacyMidiMapExtension(int) const override { return ".tcc"; }
};
} // namespace

TEST(PresetDocuments, PresetElementKeepsSixDecimalsInParameterOrder)
{
    PresetTestPlugin plugin;
    plugin.setPresetName(0, "empty");
    // Values are rounded to six decimals and lose trailing zeros. So 0.0000004 becomes 0 and
    // 0.9999996 becomes 1, while 0.1234567 rounds up in its last digit.
    const std::pair<float, const char*> values[] = {
        { 0.1234567f, "0.123457" }, { 1.0f, "1" },       { 0.5f, "0.5" },   { 0.0f, "0" },
        { 0.0000004f, "0" },        { 0.9999996f, "1" }, { 0.25f, "0.25" },
    };
    for (int i = 0; i < 7; ++i)
        plugin.getPreset(0)->setValue(i, values[i].first);

    auto element = plugin.createPresetXmlAt(0);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getTagName(), "Preset");
    // Attributes are checked by position as well, so the order in which they are written is part
    // of the format.
    EXPECT_EQ(element->getAttributeName(0), "application");
    EXPECT_EQ(element->getAttributeValue(0), "Talvoren");
    EXPECT_EQ(element->getStringAttribute("name"), "empty");
    // One child for each of the parameters 0 to 57, in that order, so the index of a child is also
    // the parameter id.
    ASSERT_EQ(element->getNumChildElements(), 58);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(element->getChildElement(i)->getStringAttribute("value"), values[i].second) << i;
    EXPECT_EQ(element->getChildElement(0)->getStringAttribute("name"), "Bass Drum Level");
    EXPECT_EQ(element->getChildElement(57)->getStringAttribute("name"), "Hi Hat Filters Freq");
    EXPECT_EQ(plugin.createPresetXmlAt(128), nullptr);
}

TEST(PresetDocuments, PresetFileRoundTripAndApplyingOnlyTheCurrentSlot)
{
    TempFolder temp;
    PresetTestPlugin plugin;
    plugin.setPresetName(3, "Round");
    // Multiples of 1/64 are exact as floats and need at most six decimals, as in 1/64 = 0.015625.
    // Writing therefore loses nothing and the values can be compared for equality after loading.
    for (int id = 0; id < 58; ++id)
        plugin.getPreset(3)->setValue(id, static_cast<float>(id) / 64.0f);
    const auto file = temp / "round.tvprs";
    ASSERT_TRUE(plugin.savePresetFile(file, 3));
    EXPECT_TRUE(file.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // Slot 0 is current here, so loading into slot 9 fills the record only and the live value
    // stays at its default.
    ASSERT_TRUE(plugin.loadPresetFile(file, 9));
    EXPECT_EQ(plugin.getPresetName(9), "Round");
    for (int id = 0; id < 58; ++id)
        EXPECT_EQ(plugin.getPreset(9)->getValue(id), static_cast<float>(id) / 64.0f) << id;
    EXPECT_EQ(plugin.value(1), 0.5f) << "a slot that is not current changes no parameter";

    // With slot 10 current, the same file also reaches the live parameters: parameter 1 becomes
    // 1/64.
    plugin.selectPreset(10);
    ASSERT_TRUE(plugin.loadPresetFile(file, 10));
    EXPECT_EQ(plugin.value(1), 1.0f / 64.0f);
}

TEST(PresetDocuments, BankFileRoundTrip)
{
    TempFolder temp;
    PresetTestPlugin source;
    source.readPresetBank(*xml::parse(bankText({ 3, 0, 2 })));
    source.setGroupName(1, "Empty one");
    const auto file = temp / "bank.tvprsb";
    ASSERT_TRUE(source.savePresetBankFile(file));
    // Saving also remembers the folder of the file as the recently used one.
    EXPECT_EQ(source.recentlyUsedDirectory, temp.folder);

    PresetTestPlugin copy;
    // Selected before loading, to show that the index survives the load and that the preset
    // arriving there is applied: position 4 carries 4 / 1000 = 0.004.
    copy.selectPreset(4);
    ASSERT_TRUE(copy.loadPresetBankFile(file));
    // Comparing the written XML covers names, groups and values in one step, including the empty
    // group and the trailing one.
    EXPECT_EQ(copy.createPresetBankXml()->toString(), source.createPresetBankXml()->toString());
    EXPECT_EQ(copy.getBankName(), "Filled");
    EXPECT_EQ(copy.getGroupName(1), "Empty one");
    EXPECT_EQ(copy.getCurrentPresetIndex(), 4);
    EXPECT_EQ(copy.value(0), 0.004f) << "loading a bank file applies the preset at the current index";
}

TEST(PresetDocuments, BankFillRules)
{
    PresetTestPlugin plugin;
    // The first group takes 100 slots and leaves 28 for the second. The third finds the bank full
    // and keeps size 0, and no "Not used" group is added as nothing is left over.
    plugin.readPresetBank(*xml::parse(bankText({ 100, 100, 1 })));
    ASSERT_EQ(plugin.getNumGroups(), 3);
    EXPECT_EQ(plugin.getGroupSize(0), 100);
    EXPECT_EQ(plugin.getGroupSize(1), 28);
    EXPECT_EQ(plugin.getGroupSize(2), 0) << "groups after the bank is full are still created";
    EXPECT_EQ(plugin.getPresetName(127), "P127");

    // Reading replaces the previous bank completely. Slot 16 held P16 a moment ago and now has a
    // numbered name and the default values, not the old ones.
    plugin.readPresetBank(*xml::parse(bankText({ 16 })));
    ASSERT_EQ(plugin.getNumGroups(), 2);
    EXPECT_EQ(plugin.getGroupName(1), "Not used");
    EXPECT_EQ(plugin.getGroupSize(1), 112);
    EXPECT_EQ(plugin.getPresetName(15), "P15");
    EXPECT_EQ(plugin.getPresetName(16), "Preset 16");
    EXPECT_EQ(plugin.getPresetName(127), "Preset 127");
    EXPECT_EQ(plugin.getPreset(16)->getValue(0), 0.5f);
    EXPECT_EQ(plugin.getPreset(16)->getValue(32), 1.0f);

    // nameless groups are numbered, presets outside groups and other products'
    // presets take no place, and a bank that fills exactly gets no "Not used"
    juce::String odd = "<PresetBank><PresetGroup name=\"A\"/><PresetGroup name=\"B\"/>"
                       "<PresetGroup>"
                       + presetText("Preset", "Other", "Foreign", "") + presetText("Preset", "Talvoren", "Mine", "")
                       + "</PresetGroup>" + presetText("Preset", "Talvoren", "Loose", "") + "</PresetBank>";
    // The nameless group is the third, so its number counts from 1. The foreign preset takes no
    // slot, which puts "Mine" at 0, and the loose one is dropped, so slot 1 has the default name
    // and 127 slots remain.
    plugin.readPresetBank(*xml::parse(odd));
    EXPECT_EQ(plugin.getBankName(), "Preset Bank");
    ASSERT_EQ(plugin.getNumGroups(), 4);
    EXPECT_EQ(plugin.getGroupName(2), "group 3");
    EXPECT_EQ(plugin.getGroupSize(2), 1);
    EXPECT_EQ(plugin.getPresetName(0), "Mine");
    EXPECT_EQ(plugin.getPresetName(1), "Preset 1");
    EXPECT_EQ(plugin.getGroupSize(3), 127);

    plugin.readPresetBank(*xml::parse(bankText({ 128 })));
    EXPECT_EQ(plugin.getNumGroups(), 1);
}

TEST(PresetDocuments, LetterCaseAndOtherProducts)
{
    TempFolder temp;
    PresetTestPlugin plugin;
    // Tags, attribute names and the application are matched in any letter case. Parameter names
    // are not, so the second entry is no match for "Bass Drum Level" and its 0.1 is ignored.
    plugin.readPresetBank(*xml::parse("<PRESETBANK NAME=\"Loud\"><presetgroup Name=\"x\">"
                                      "<PRESET APPLICATION=\"TALVOREN\" NAME=\"Shout\"><PARAM NAME=\"Bass Drum Level\""
                                      " VALUE=\"0.75\"/><param name=\"bass drum level\" value=\"0.1\"/></PRESET>"
                                      "</presetgroup></PRESETBANK>"));
    EXPECT_EQ(plugin.getBankName(), "Loud");
    EXPECT_EQ(plugin.getGroupName(0), "x");
    EXPECT_EQ(plugin.getPresetName(0), "Shout");
    EXPECT_EQ(plugin.getPreset(0)->getValue(0), 0.75f) << "parameter names keep their case";

    // another product's preset is not read and applies nothing
    plugin.selectPreset(2);
    plugin.parameterManager.setNormalisedValueOf(0, 0.9f);
    const auto foreign = temp / "foreign.tvprs";
    foreign.replaceWithText(presetText("Preset", "Other", "Foreign", param("Bass Drum Level", "0.1")));
    EXPECT_FALSE(plugin.loadPresetFile(foreign, 2));
    EXPECT_EQ(plugin.getPresetName(2), "Preset 2");
    EXPECT_EQ(plugin.value(0), 0.9f);

    // no name, some values, and a parameter presets do not hold
    auto partial = xml::parse(
        presetText("Preset", "Talvoren", "", param("Snare Drum Level", "0.2") + param("Main Volume", "0.1")));
    // The document does not mention this parameter, so its earlier value must survive: reading a
    // preset changes only the values it finds.
    plugin.getPreset(5)->setValue(0, 0.33f);
    plugin.readPresetAt(*partial, 5);
    EXPECT_EQ(plugin.getPresetName(5), "unnamed");
    EXPECT_EQ(plugin.getPreset(5)->getValue(0), 0.33f);
    EXPECT_EQ(plugin.getPreset(5)->getValue(1), 0.2f);
    EXPECT_EQ(plugin.getPreset(5)->getValue(58), 0.0f);
}

TEST(PresetDocuments, ValuesAreHeldToTheUnitRange)
{
    PresetTestPlugin plugin;
    // Finite numbers are clamped to 0 and 1, but infinity and nan become 0. So "1.5" gives 1 while
    // "inf" gives 0, and "1e999" is too large for a double, ends as infinity and also gives 0.
    const std::pair<const char*, float> cases[] = {
        { "1.5", 1.0f },   { "-2", 0.0f },     { "nan", 0.0f },   { "inf", 0.0f },
        { "1e999", 0.0f }, { "-1e999", 0.0f }, { "0.25", 0.25f }, { "junk", 0.0f },
    };
    juce::String params;
    for (int i = 0; i < 8; ++i)
        params << param(plugin.parameterManager.getNameOf(i), cases[i].first);
    // Has a name but no value attribute, which is a different case from a value that is not a
    // number.
    params << "<param name=\"Snare Drum Snappy\"/>";
    plugin.readPresetAt(*xml::parse(presetText("Preset", "Talvoren", "Odd", params)), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(plugin.getPreset(0)->getValue(i), cases[i].second) << cases[i].first;
    EXPECT_EQ(plugin.getPreset(0)->getValue(23), 0.0f) << "a missing value reads as 0";
}

TEST(PresetDocuments, FailedSavesReportFailureAndKeepTheOldFile)
{
    TempFolder temp;
    PresetTestPlugin plugin;
    const auto kept = temp / "kept.tvprs";
    ASSERT_TRUE(plugin.savePresetFile(kept, 0));
    const auto before = kept.loadFileAsString();
    // Leaves the file readable but not writable, so the next save has to fail. It is first saved
    // normally, which gives the old content to compare with.
    chmod(kept.getFullPathName().toRawUTF8(), 0444);
    // The new name makes the document differ from the file, so an overwrite would be noticed.
    plugin.setPresetName(0, "Changed");
    EXPECT_FALSE(plugin.savePresetFile(kept, 0));
    EXPECT_EQ(kept.loadFileAsString(), before);

    // Three further ways to fail: a slot outside the bank, a target that is a folder, and a parent
    // folder that does not exist and is not created by saving.
    EXPECT_FALSE(plugin.savePresetFile(temp / "x.tvprs", 128));
    EXPECT_FALSE(plugin.savePresetBankFile(temp.folder));
    EXPECT_FALSE(plugin.savePresetBankFile(temp / "missing/folder/bank.tvprsb"));
    EXPECT_TRUE(plugin.savePresetBankFile(temp / "bank.tvprsb"));
}

TEST(PresetDocuments, ResourceLoadersAnswerTrueOnlyForDocumentsTheyAccept)
{
    PresetTestPlugin plugin;
    plugin.readPresetBank(*xml::parse(bankText({ 2 })));
    // Differs from the normal default of 0.5, so a refused resource that still changed the record
    // would be noticed.
    plugin.defaultPreset.setValue(0, 0.1f);

    EXPECT_FALSE(plugin.loadDefaultPresetResource("parameters.xml"));
    EXPECT_FALSE(plugin.loadDefaultPresetResource("missing.tvprs"));
    EXPECT_EQ(plugin.defaultPreset.getValue(0), 0.1f);
    // This name belongs to a single preset, so the bank loader refuses it and leaves the bank read
    // above in place.
    EXPECT_FALSE(plugin.loadPresetBankResource("default.tvprs"));
    EXPECT_FALSE(plugin.loadPresetBankResource("missing.tvprsb"));
    EXPECT_EQ(plugin.getPresetName(0), "P0");

    // The resource is found although its name is asked for in capitals.
    ASSERT_TRUE(plugin.loadDefaultPresetResource("DEFAULT.TVPRS"));
    EXPECT_EQ(plugin.defaultPreset.getName(), "empty");
    for (int id = 0; id < 58; ++id)
    {
        const auto name = plugin.parameterManager.getNameOf(id);
        // The conditions are tried in turn: the named exceptions expect 1, two laser gun
        // parameters expect 0, and whatever matches neither expects 0.5.
        const float expected = name.endsWith("Tom Snappy") || name == "Hand Clap Reverb" || name == "Cow Bell Decay"
                                       || name == "Laser Gun Depth"
                                   ? 1.0f
                               : name == "Laser Gun Decay" || name == "Laser Gun Sweep" ? 0.0f
                                                                                        : 0.5f;
        EXPECT_EQ(plugin.defaultPreset.getValue(id), expected) << name;
    }
}

TEST(PresetDocuments, ExtensionsAndFileChooserPatterns)
{
    // Without older extensions the list of patterns is the plugin's own pattern alone, with no
    // separator behind it.
    PresetTestPlugin plain;
    EXPECT_EQ(plain.getPresetFileExtension(), ".tvprs");
    EXPECT_EQ(plain.getPresetBankFileExtension(), ".tvprsb");
    EXPECT_EQ(plain.getPresetFileWildcards(), "*.tvprs");
    EXPECT_EQ(plain.getMidiMapFileExtension(), ".tvccmap");
    EXPECT_EQ(plain.getMidiMapFileWildcards(), "*.tvccmap");

    LegacyPlugin legacy;
    // The singular form gives only the plugin's own pattern even when older extensions exist. The
    // plural form puts that one first and adds the older ones after a semicolon and a space.
    EXPECT_EQ(legacy.getPresetFileWildcard(), "*.tvprs");
    EXPECT_EQ(legacy.getPresetFileWildcards(), "*.tvprs; *.tpp");
    EXPECT_EQ(legacy.getPresetBankFileWildcards(), "*.tvprsb; *.tpb");
    EXPECT_EQ(legacy.getMidiMapFileWildcards(), "*.tvccmap; *.tcc");
}
