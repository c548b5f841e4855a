/*
 * Runs a test plug-in through start-up, settings files and saved state, and checks which bank,
 * preset, modes and live values result. The helpers build settings text and binary chunks, and
 * startUp writes the settings before initialise reads them, so each test picks its starting point
 * through that text. Two kinds of value are kept apart throughout: what a preset in the bank
 * stores, and the live parameter value, which may be an unstored edit. Restoring is checked both
 * for what it brings back and for what it must leave alone when a document is refused.
 */
#include "tests/framework/PresetTestPlugin.h"

#include "framework/XmlHelpers.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The children go in verbatim, without escaping, so a caller must pass well-formed elements. An
// empty string gives a settings document with no entries.
juce::String settingsText(const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UserSettings application=\"Talvoren\">" + children
           + "</UserSettings>";
}

// The attributes are pasted in as they stand, quotes included. A file path passed this way must
// not contain characters that XML reserves in attribute values.
juce::String presetsResource(const juce::String& attributes)
{
    return "<ResourcesSettings><Presets " + attributes + "/></ResourcesSettings>";
}

// A complete bank with one group, one preset and one parameter. 0.125 is one eighth, which a float
// holds exactly, and it is not 0, so a loaded preset can be told from an empty one.
const char* const userBankText = "<PresetBank name=\"Mine\"><PresetGroup name=\"Kits\">"
                                 "<Preset application=\"Talvoren\" name=\"My Kit\">"
                                 "<param name=\"Bass Drum Level\" value=\"0.125\"/></Preset>"
                                 "</PresetGroup></PresetBank>";

// Passing an empty string writes no file at all, which is how the tests get a first start without
// settings. The plug-in made here owns its temporary folder and deletes it when destroyed.
std::unique_ptr<PresetTestPlugin> startUp(const juce::String& settings)
{
    auto plugin = std::make_unique<PresetTestPlugin>();
    plugin->midiControl->setApplicationName("Talvoren");
    if (settings.isNotEmpty())
        plugin->writeSettings(settings);
    // This has to come last: the application name and the settings file must be in place before
    // start-up makes use of them.
    plugin->initialise();
    return plugin;
}

// Takes the base class, so the state is fetched through the same virtual call that a host makes.
juce::MemoryBlock stateOf(BasePlugin& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation(block);
    return block;
}

// Wraps the XML in JUCE's binary form, the one getXmlFromBinary reads back, so a test can hand an
// edited document to the entry points that expect a host's chunk.
juce::MemoryBlock chunkOf(const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(element, block);
    return block;
}
} // namespace

// Every failure to get a user bank must end in the factory bank, and only a bank that was really
// read may change the recently used folder.
TEST(PresetState, StartUpLoadsTheBankTheDefaultPresetsModeSelects)
{
    // Holds the bank files for the whole test and removes them at its end, also when an assertion
    // fails. The folder member is initialised before the constructor body runs, so the files have
    // somewhere to go.
    struct TempBanks
    {
        juce::File folder = testsupport::makeUniqueFolder("user-banks");
        TempBanks()
        {
            folder.getChildFile("mine.tvprsb").replaceWithText(userBankText);
            // Cut off inside an attribute, so it does not parse as XML.
            folder.getChildFile("broken.tvprsb").replaceWithText("<PresetBank name=\"Half");
            // Well-formed XML, but its root is a single preset and not a bank. This reaches a
            // later check than the broken file does.
            folder.getChildFile("preset.tvprsb").replaceWithText("<Preset application=\"Talvoren\" name=\"Alone\"/>");
            // A path that exists but is a directory, so a test for mere existence would not be
            // enough to reject it.
            folder.getChildFile("sub").createDirectory();
        }
        ~TempBanks() { folder.deleteRecursively(); }
        juce::String path(const char* name) const { return folder.getChildFile(name).getFullPathName(); }
    } banks;

    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // One row: the settings text, then what start-up must make of it. The row's description is
    // printed with a failure, since the loop itself does not show which row failed.
    struct Case
    {
        const char* what;
        juce::String settings;
        juce::String bankName;
        juce::String firstPreset;
        juce::File recentlyUsed;
    };
    // Captures banks by reference, so it may only be called while the temporary folder exists. It
    // also serves for paths with no file behind them, such as gone.tvprsb.
    const auto user = [&](const char* file) {
        return settingsText(presetsResource("default=\"userDefinedPresets\" file=\"" + banks.path(file) + "\""));
    };
    // Rows that expect home are those where no user bank was loaded; rows that expect banks.folder
    // are those where mine.tvprsb was read.
    const std::vector<Case> cases = {
        { "no settings file", {}, "Talvoren Factory Presets", "Classic Analog Kit", home },
        { "factory", settingsText(presetsResource("default=\"factoryPresets\"")), "Talvoren Factory Presets",
          "Classic Analog Kit", home },
        { "clear", settingsText(presetsResource("default=\"clearPresets\"")), "Preset Bank", "Preset 0", home },
        { "user bank", user("mine.tvprsb"), "Mine", "My Kit", banks.folder },
        { "mode in capitals",
          settingsText(presetsResource("default=\"USERDEFINEDPRESETS\" file=\"" + banks.path("mine.tvprsb") + "\"")),
          "Mine", "My Kit", banks.folder },
        { "missing user bank", user("gone.tvprsb"), "Talvoren Factory Presets", "Classic Analog Kit", home },
        { "user bank is a folder", user("sub"), "Talvoren Factory Presets", "Classic Analog Kit", home },
        { "no file attribute", settingsText(presetsResource("default=\"userDefinedPresets\"")),
          "Talvoren Factory Presets", "Classic Analog Kit", home },
        // A folder the bank could not be read from does not become the recently used one.
        { "broken user bank", user("broken.tvprsb"), "Talvoren Factory Presets", "Classic Analog Kit", home },
        { "user file is no bank", user("preset.tvprsb"), "Talvoren Factory Presets", "Classic Analog Kit", home },
    };
    for (const auto& c : cases)
    {
        // A new plug-in with its own settings folder for each row, so no row sees the bank or
        // settings of the one before.
        auto plugin = startUp(c.settings);
        EXPECT_EQ(plugin->getBankName(), c.bankName) << c.what;
        EXPECT_EQ(plugin->getPresetName(0), c.firstPreset) << c.what;
        EXPECT_EQ(plugin->currentName(), c.firstPreset) << c.what << ": the current preset is applied";
        // Compared exactly: applying a preset must copy the stored value to the live parameter
        // unchanged.
        EXPECT_EQ(plugin->value(0), plugin->getPreset(0)->getValue(0)) << c.what;
        EXPECT_EQ(plugin->recentlyUsedDirectory, c.recentlyUsed) << c.what;
        // The separate default preset keeps its own name whichever bank was loaded.
        EXPECT_EQ(plugin->defaultPreset.getName(), "empty") << c.what;
        EXPECT_NE(plugin->getPreset(0)->getValue(0), 0.0f) << c.what << ": never the silent fresh bank";
    }
}

// Letter case is treated differently from place to place: the element name RESOURCESSETTINGS and
// the storing mode Automatic are accepted, while the mode NoMapping is not recognised.
TEST(PresetState, SettingsModesAndTheirLetterCase)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // MidiCCMap appears twice on purpose. The first entry selects a map file, and the second, with
    // its unrecognised mode, must not undo that.
    auto plugin = startUp(settingsText("<PluginDirectories><RecentlyUsed dir=\"" + folder.getFullPathName()
                                       + "\"/></PluginDirectories><RESOURCESSETTINGS><MidiCCMap "
                                         "default=\"userDefinedMidiCCMap\" file=\"/nowhere.tvccmap\"/>"
                                         "<MidiCCMap default=\"NoMapping\"/></RESOURCESSETTINGS>"
                                         "<PresetSettings storing=\"Automatic\" changing=\"silent\"/>"));
    EXPECT_EQ(plugin->recentlyUsedDirectory, folder);
    EXPECT_TRUE(plugin->midiControl->isUsingMapFile()) << "NoMapping with a capital changes nothing";
    // The path is kept although nothing here creates such a file.
    EXPECT_EQ(plugin->midiControl->getMapFilePath(), "/nowhere.tvccmap");
    EXPECT_EQ(plugin->presetStoringOnDemand, 0);
    EXPECT_EQ(plugin->silentPresetChange, 1);
    // the bank loaded after the settings replaces what automatic storing wrote
    EXPECT_EQ(plugin->getPresetName(0), "Classic Analog Kit");

    // a processor without the changing setting neither reads nor writes it
    struct NoChanging : PresetTestPlugin
    {
        // The only difference from the plain test plug-in, so the missing setting below can come
        // from nothing else.
        bool hasPresetChangingSetting() const override { return false; }
    } product;
    product.writeSettings(settingsText("<PresetSettings storing=\"onDemand\" changing=\"silent\"/>"));
    product.initialise();
    // The file says silent, yet the value stays 0 because this processor does not read the
    // attribute.
    EXPECT_EQ(product.silentPresetChange, 0);
    // Builds the settings document in memory, so the check needs no file to be written.
    auto written = product.createUserSettings();
    auto* presetSettings = xml::getChild(*written, "PresetSettings");
    ASSERT_NE(presetSettings, nullptr);
    // Exactly one attribute, storing, which proves that changing was left out and not written with
    // some default.
    EXPECT_EQ(presetSettings->getNumAttributes(), 1);
    EXPECT_EQ(presetSettings->getStringAttribute("storing"), "onDemand");
}

// A full round trip through the file on disk: one instance saves, and a second one that shares its
// folder starts from the result.
TEST(PresetState, SettingsWrittenByOneInstanceAreReadByTheNext)
{
    auto first = startUp({});
    const auto bank = first->settingsFolder.getChildFile("mine.tvprsb");
    bank.replaceWithText(userBankText);
    // These values are chosen to be visible after the restart: the bank must be named Mine, and
    // storing must be 0.
    first->defaultPresetsMode = BasePluginOldStyle::userDefinedPresets;
    first->setUserDefinedPresetsFile(bank);
    first->presetStoringOnDemand = 0;
    first->setRecentlyUsedDirectory(first->settingsFolder);
    first->saveUserSettings();

    auto written = xml::parse(first->settingsFile().loadFileAsString());
    ASSERT_NE(written, nullptr);
    // The tag names are collected in document order, so the comparison fails for a moved, missing
    // or additional section.
    juce::StringArray order;
    for (auto* child : written->getChildIterator())
        order.add(child->getTagName());
    EXPECT_EQ(order.joinIntoString(","), "PluginDirectories,ResourcesSettings,PresetSettings");
    auto* resources = xml::getChild(*written, "ResourcesSettings");
    // Children are addressed by position: the presets entry first, then an entry that still says
    // noMapping because no map was chosen.
    EXPECT_EQ(resources->getChildElement(0)->getStringAttribute("default"), "userDefinedPresets");
    EXPECT_EQ(resources->getChildElement(1)->getStringAttribute("default"), "noMapping");

    // Built directly and not through startUp, because it needs the first instance's folder. It
    // does not own that folder, and being declared later it is destroyed first, before the owner
    // deletes the files.
    PresetTestPlugin second(first->settingsFolder);
    second.initialise();
    EXPECT_EQ(second.getBankName(), "Mine");
    EXPECT_EQ(second.presetStoringOnDemand, 0);
    EXPECT_EQ(second.userDefinedPresetsFile, bank);
    EXPECT_EQ(second.recentlyUsedDirectory, first->settingsFolder);
}

// Changes something in each part of the state, saves it, and compares a newly started instance
// with the source part by part.
TEST(PresetState, StateSavedByOneInstanceRestoresIntoAFreshOne)
{
    auto source = startUp({});
    // A preset other than the first, so a restore that forgot the selection would show.
    source->selectPreset(3);
    source->parameterManager.setNormalisedValueOf(0, 0.123f); // edited, not stored
    source->parameterManager.setNormalisedValueOf(59, 1.0f);  // a mute, never in a preset
    source->setPresetName(5, "Renamed");
    // The new group is named at index 0 and then moved, so it ends at index 1. This puts both the
    // name and the order of groups to the test.
    source->insertGroup(0);
    source->setGroupName(0, "Front");
    source->moveGroup(1, 0);
    source->midiControl->assignController(7, source->parameterManager.getParameterById(1), false);

    auto state = source->createPluginState();
    juce::StringArray order;
    for (auto* child : state->getChildIterator())
        order.add(child->getTagName());
    EXPECT_EQ(order.joinIntoString(","), "ParametersState,PresetsState,MidiControlMap");
    // One entry for each of the 111 host parameters, including those that no preset stores.
    EXPECT_EQ(xml::getChild(*state, "ParametersState")->getNumChildElements(), 111);

    auto target = startUp({});
    const auto block = stateOf(*source);
    target->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    // Lets waiting messages run before the comparison, so that any work the restore has posted to
    // the message thread is done.
    testsupport::pumpMessages();

    for (int id = 0; id < 111; ++id)
        EXPECT_EQ(target->value(id), source->value(id)) << id;
    EXPECT_EQ(target->value(0), 0.123f) << "the live value, not the stored one";
    EXPECT_EQ(target->getCurrentPresetIndex(), source->getCurrentPresetIndex());
    EXPECT_EQ(target->currentName(), source->currentName());
    // Comparing the whole bank as text covers the renamed preset, the groups and every stored
    // value at once.
    EXPECT_EQ(target->createPresetBankXml()->toString(), source->createPresetBankXml()->toString());
    EXPECT_EQ(target->getGroupName(1), "Front");
    // The controller must lead to the target's own parameter object, not to the source's, so the
    // pointer is compared with the target's table.
    EXPECT_EQ(target->midiControl->getParameterForController(7), target->parameterManager.getParameterById(1));
}

// Two ways in with opposite effects on the sound: reading the presets state moves the selection
// and leaves live values alone, while a program chunk overwrites the current preset and applies
// it.
TEST(PresetState, PresetsStateSelectsWithoutApplyingWhileTheProgramChunkApplies)
{
    auto plugin = startUp({});
    // A live edit that serves as a marker: if selecting preset 4 applied it, 0.9 would be
    // replaced.
    plugin->parameterManager.setNormalisedValueOf(0, 0.9f);
    auto presetsState = plugin->createPresetsState();
    presetsState->setAttribute("currentPreset", "4");
    plugin->readPresetsState(*presetsState);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 4);
    EXPECT_EQ(plugin->currentName(), plugin->getPresetName(4));
    EXPECT_EQ(plugin->value(0), 0.9f);

    // An index that is not accepted keeps the earlier selection, here 4, and is not clamped to the
    // last preset.
    presetsState->setAttribute("currentPreset", "200");
    plugin->readPresetsState(*presetsState);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 4);
    // A missing attribute is different from a refused one: it reads as 0 and selects the first
    // preset.
    presetsState->removeAttribute("currentPreset");
    plugin->readPresetsState(*presetsState);
    EXPECT_EQ(plugin->getCurrentPresetIndex(), 0);

    // the program chunk writes the current preset and applies it
    auto preset = plugin->createPresetXmlAt(9);
    const auto chunk = chunkOf(*preset);
    plugin->setCurrentProgramStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    // The selection is 0 at this point, so the copy of preset 9 lands in slot 0 and slot 9 keeps
    // its own content.
    EXPECT_EQ(plugin->getPresetName(0), plugin->getPresetName(9));
    EXPECT_EQ(plugin->value(0), plugin->getPreset(9)->getValue(0));
    EXPECT_EQ(plugin->currentName(), plugin->getPresetName(9));

    juce::MemoryBlock saved;
    // The way back: the chunk handed to the host must be readable as XML and carry the name of the
    // current preset.
    plugin->getCurrentProgramStateInformation(saved);
    auto back = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getStringAttribute("name"), plugin->getPresetName(0));
}

// A document for another application, or of the wrong kind, must leave both the live values and
// the bank as they were.
TEST(PresetState, RejectedDocumentsChangeNothing)
{
    auto plugin = startUp({});
    // Differs from what the bank stores, so even reapplying the current preset by mistake would be
    // noticed.
    plugin->parameterManager.setNormalisedValueOf(0, 0.77f); // an unstored edit
    const auto bankBefore = plugin->createPresetBankXml()->toString();

    // One reason for refusal each: a foreign application, a root that is not a preset, and no
    // application attribute at all.
    const char* const rejected[] = {
        "<Preset application=\"Other\" name=\"Foreign\"><param name=\"Bass Drum Level\" value=\"0.1\"/></Preset>",
        "<PresetBank name=\"Not a preset\"/>",
        "<Preset name=\"No application\"/>",
    };
    for (auto* text : rejected)
    {
        const auto chunk = chunkOf(*xml::parse(text));
        plugin->setCurrentProgramStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(plugin->value(0), 0.77f) << text;
    }

    auto state = plugin->createPluginState();
    state->setAttribute("application", "Other");
    // The first value is changed to 0.2 as well, since an unchanged state would look refused even
    // if it had been accepted.
    xml::getChild(*state, "ParametersState")->getChildElement(0)->setAttribute("value", "0.2");
    const auto foreign = chunkOf(*state);
    plugin->setStateInformation(foreign.getData(), static_cast<int>(foreign.getSize()));
    testsupport::pumpMessages();
    EXPECT_EQ(plugin->value(0), 0.77f);
    EXPECT_EQ(plugin->createPresetBankXml()->toString(), bankBefore);

    // a parameter named in other letter case is skipped; odd numbers become 0
    auto parameters = xml::parse("<ParametersState><param name=\"bass drum level\" value=\"0.3\"/>"
                                 "<param name=\"Snare Drum Level\" value=\"nan\"/>"
                                 "<param name=\"Low Conga Level\" value=\"7\"/></ParametersState>");
    // Calls the reader directly, so the application check made for a whole state plays no part
    // here.
    plugin->readParametersState(*parameters);
    EXPECT_EQ(plugin->value(0), 0.77f);
    EXPECT_EQ(plugin->value(1), 0.0f);
    // A finite number above the range is limited, so 7 becomes 1 and not 0.
    EXPECT_EQ(plugin->value(2), 1.0f);
}
