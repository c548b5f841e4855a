/*
 * Drives a TestPlugin the way a host does and checks the plugin base: parameters by index,
 * automation in both directions, typed texts, state chunks, the user settings file and the editor.
 * Tests that need the host's index table call initialise or buildHostParameterTable first; changes
 * made inside the plugin come back through listeners. State notifications are checked after
 * pumpMessages, which lets the queued ones be delivered. Small subclasses supply the state,
 * settings and editor hooks.
 */
#include "tests/framework/TestPlugin.h"

#include "framework/BoolParameter.h"
#include "framework/DocumentFiles.h"
#include "framework/EnumParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NoteParameter.h"
#include "framework/StringParameter.h"
#include "framework/StateElements.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

TEST(BasePlugin, ConstructionLoadsDefinitionsEventsAndBuiltInEvents)
{
    TestPlugin plugin;
    EXPECT_NE(plugin.parameterManager.getParameterById(212), nullptr);
    EXPECT_EQ(plugin.eventsMap.getNameOf(108), "Tap/IntroSet/FillInTrigger/Accept");
    const char* builtIn[] = {
        "Options",          "About",          "Select next preset",  "Select previous preset", "Browse presets",
        "Save Preset",      "Save Preset As", "Copy current preset", "Paste copied preset",    "Store current preset",
        "Toggle Midi Learn"
    };
    // The events take the ids 1000 to 1010 in the order of the list, so an entry inserted in the
    // middle would shift the ids behind it.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(plugin.eventsMap.getNameOf(1000 + i), builtIn[i]);
    EXPECT_EQ(plugin.getName(), "Talvoren");
}

TEST(BasePlugin, HostIndexesOutsideTheRangeAreRefused)
{
    TestPlugin plugin;
    plugin.initialise();
    // The plugin has 111 host slots, 0 to 110, so 111 is the first index past the end; writes
    // there are dropped and reads give 0 or an empty text.
    plugin.setParameter(111, 0.9f);
    plugin.setParameter(-1, 0.9f);
    EXPECT_EQ(plugin.getParameter(111), 0.0f);
    EXPECT_EQ(plugin.getParameter(-1), 0.0f);
    EXPECT_EQ(plugin.getParameterName(111), "");
    EXPECT_EQ(plugin.getParameterText(111), "");
    EXPECT_TRUE(plugin.isParameterAutomatable(110));
    EXPECT_FALSE(plugin.isParameterAutomatable(111));
    EXPECT_FALSE(plugin.isParameterAutomatable(-1));
    EXPECT_EQ(plugin.getParameterName(58), "Main Volume");
    EXPECT_EQ(plugin.getNumParameters(), 111);
}

TEST(BasePlugin, EmptyHostSlotsKeepTheHostsValues)
{
    TestPlugin plugin(128);
    plugin.parameterManager.removeAllParameters();
    // The table is built again after the removal so that slot 5 stands empty. An empty slot holds
    // the host's number itself, is named from one (slot 5 is Parameter 6) and shows nine decimals.
    plugin.buildHostParameterTable();
    plugin.setParameter(5, 0.25f);
    EXPECT_EQ(plugin.getParameter(5), 0.25f);
    EXPECT_EQ(plugin.getParameterName(5), "Parameter 6");
    EXPECT_EQ(plugin.getParameterText(5), "0.250000000");
}

// The host sets and reads values on its threads while MIDI learn drives a
// parameter on the audio thread and the editor reassigns its controller; the
// host tables and the host's values take no lock (a ThreadSanitizer build sees
// any race), and every value read is one that was written.
TEST(BasePlugin, HostRoadAndMidiLearnRunOnEveryThreadAtOnce)
{
    TestPlugin plugin(128);
    plugin.parameterManager.removeAllParameters();
    // Index 3 is backed by a real parameter, index 5 stays empty: the host thread writes both, so
    // the run covers parameter changes as well as the stored host values.
    auto* driven = new FloatParameter(3, "Driven", 0.0f, 1.0f, 0.0f);
    plugin.parameterManager.addParameter(driven);
    driven->addListener(&plugin);
    plugin.buildHostParameterTable();

    std::atomic<bool> stop { false };
    std::thread host([&] {
        for (int i = 0; !stop.load(); ++i)
        {
            // Multiples of 0.25 are exact in a float, so the reader can compare with ==; 0 also
            // covers reads made before the first write.
            plugin.setParameter(5, static_cast<float>(i % 4) * 0.25f);
            plugin.setParameter(3, static_cast<float>(i % 2));
        }
    });
    std::thread audio([&] {
        for (int i = 0; !stop.load(); ++i)
            plugin.midiControl->processControllerMessage(juce::MidiMessage::controllerEvent(1, 7, i % 128));
    });
    // The outcome is gathered in a flag and checked after the joins: leaving the test early with a
    // joinable thread would end in std::terminate.
    bool onlyWrittenValues = true;
    for (int i = 0; i < 5000; ++i)
    {
        const float value = plugin.getParameter(5);
        onlyWrittenValues = onlyWrittenValues && (value == 0.0f || value == 0.25f || value == 0.5f || value == 0.75f);
        plugin.getParameterText(5);
        if (i % 2 == 0)
            plugin.midiControl->assignController(7, driven, true);
        else
            plugin.midiControl->clearController(7);
    }
    stop = true;
    host.join();
    audio.join();
    EXPECT_TRUE(onlyWrittenValues);

    plugin.setParameter(5, 0.75f);
    EXPECT_EQ(plugin.getParameter(5), 0.75f);
    testsupport::pumpMessages();
}

TEST(BasePlugin, HostChangesAreNotEchoedButOtherChangesReachTheHost)
{
    TestPlugin plugin;
    plugin.initialise();
    HostRecorder host;
    plugin.addListener(&host);

    plugin.setParameter(3, 0.75f);
    EXPECT_FLOAT_EQ(plugin.parameterManager.getNormalisedValueOf(3), 0.75f);
    EXPECT_TRUE(host.changes.empty());

    plugin.parameterManager.setNormalisedValueOf(3, 0.25f);
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.changes[0].index, 3);
    EXPECT_FLOAT_EQ(host.changes[0].value, 0.25f);

    // parameters beyond the host range never reach it, nor do their gestures
    plugin.parameterManager.setNormalisedValueOf(200, 1.0f);
    auto* hidden = plugin.parameterManager.getParameterById(200);
    hidden->beginChangeGesture();
    hidden->endChangeGesture();
    EXPECT_EQ(host.changes.size(), 1u);
    EXPECT_TRUE(host.gestureBegins.empty());

    auto* visible = plugin.parameterManager.getParameterById(3);
    visible->beginChangeGesture();
    visible->endChangeGesture();
    EXPECT_EQ(host.gestureBegins, std::vector<int> { 3 });
    EXPECT_EQ(host.gestureEnds, std::vector<int> { 3 });
    // The recorder was declared after the plugin and is destroyed first, so it has to leave the
    // listener list here.
    plugin.removeListener(&host);
}

// What the host types into a parameter: each kind reads back the texts it
// shows, and plain numbers as its own text reader takes them; a text it
// cannot read changes nothing and is refused.
TEST(BasePlugin, TypedTextsAreReadAsEachKindShowsThemAndOthersAreRefused)
{
    TestPlugin plugin(6);
    plugin.parameterManager.removeAllParameters();
    plugin.parameterManager.addParameter(new EnumParameter(0, "List", "Slow;Medium;Fast;Two words", "Slow"));
    plugin.parameterManager.addParameter(new NoteParameter(1, "Note", 60));
    plugin.parameterManager.addParameter(new BoolParameter(2, "Switch", BoolParameter::onOff));
    plugin.parameterManager.addParameter(new StringParameter(3, "Text", "name"));
    plugin.parameterManager.addParameter(new IntParameter(4, "Count", 1, 12, 1));
    plugin.parameterManager.addParameter(new FloatParameter(5, "Level", 0.0f, 1.0f, 0.5f));
    plugin.initialise();
    HostRecorder host;
    plugin.addListener(&host);

    // The rows run in order on one plugin, so a refused text has to leave what the row before it
    // put there: after 1 gives Two words, fast and Quick keep Two words.
    const struct
    {
        int index;
        // Plain numbers are normalised for the list and the note: 1 picks the last list entry, and
        // 0.5 * 127 = 63.5 rounds to 64 = 5 * 12 + 4, shown as E-5. Count takes 7 as the value
        // itself. A number followed by other text is refused whole, not read up to the first
        // letter.
        const char* typed;
        const char* shown; // afterwards; nullptr: refused, the text before stays
    } cases[] = {
        { 0, "Fast", "Fast" },
        { 0, "Two words", "Two words" },
        { 0, " Medium ", "Medium" },
        { 0, "1", "Two words" },
        { 0, "fast", nullptr },
        { 0, "Quick", nullptr },
        { 1, "C#5", "C#5" },
        { 1, "G-X", "G-X" },
        { 1, "0.5", "E-5" },
        { 1, "c-5", nullptr },
        { 1, "H-4", nullptr },
        { 2, "on", "on" },
        { 2, "Off", "off" },
        { 2, "yes", "on" },
        { 2, "0", "off" },
        { 2, "maybe", nullptr },
        { 3, "any text", "any text" },
        { 3, "", "" },
        { 4, "7", "7" },
        { 4, " 12 ", "12" },
        { 4, "7 bars", nullptr },
        { 5, "0.25", "0.250000000" },
        { 5, "1e-1", "0.100000001" },
        { 5, "loud", nullptr },
        { 5, "0.250000000", "0.250000000" },
        { 5, "0.5abc", nullptr },
        { 5, "nan", nullptr },
        { 5, "", nullptr },
    };
    for (const auto& c : cases)
    {
        // Text and value are both taken beforehand, since a refused entry could alter the value
        // without changing the shown text.
        const auto before = plugin.getParameterText(c.index);
        const float valueBefore = plugin.getParameter(c.index);
        EXPECT_EQ(plugin.setParameterFromText(c.index, c.typed), c.shown != nullptr) << c.index << " " << c.typed;
        if (c.shown != nullptr)
            EXPECT_EQ(plugin.getParameterText(c.index), c.shown) << c.index << " " << c.typed;
        else
        {
            EXPECT_EQ(plugin.getParameterText(c.index), before) << c.index << " " << c.typed;
            EXPECT_EQ(plugin.getParameter(c.index), valueBefore) << c.index << " " << c.typed;
        }
    }
    EXPECT_TRUE(host.changes.empty()) << "the host's own texts came back as automation";
    plugin.removeListener(&host);
}

namespace
{
// Writes down the order of state callbacks. log has to be set before the first callback, and
// plugin as well when removeSelf is on, since neither is checked for null.
struct StateRecorder : BasePlugin::Listener
{
    juce::StringArray* log = nullptr;
    juce::String name;
    bool removeSelf = false;
    BasePlugin* plugin = nullptr;
    void pluginStateRestored(BasePlugin*) override
    {
        log->add(name + " restored");
        // Leaves the list from inside the callback, while the plugin is still walking it.
        if (removeSelf)
            plugin->removeStateListener(this);
    }
    void pluginStateSaved(BasePlugin*) override { log->add(name + " saved"); }
};

// A processor whose state is one element with one attribute.
struct StatefulPlugin : TestPlugin
{
    juce::String value = "initial";
    std::unique_ptr<juce::XmlElement> createPluginState() override
    {
        // The root made by createPluginDocument must pass isPluginStateDocument on the way back; a
        // bare PluginState element without the application attribute is not read.
        auto root = createPluginDocument("PluginState");
        root->setAttribute("value", value);
        return root;
    }
    void readPluginState(const juce::XmlElement& e) override
    {
        if (isPluginStateDocument(e))
            value = e.getStringAttribute("value");
    }
};
} // namespace

TEST(BasePlugin, StateNotificationsAreMergedAndRestoreComesFirst)
{
    StatefulPlugin plugin;
    juce::StringArray log;
    StateRecorder a, b;
    a.log = b.log = &log;
    a.name = "a";
    b.name = "b";
    plugin.addStateListener(&a);
    plugin.addStateListener(&b);
    // a is added twice but shows up once below, and b comes before a: the duplicate is dropped and
    // the last one added is told first.
    plugin.addStateListener(&a);

    juce::MemoryBlock chunk;
    // Two saves before the queue is pumped end in one saved notification per listener.
    plugin.getStateInformation(chunk);
    plugin.getStateInformation(chunk);
    testsupport::pumpMessages();
    EXPECT_EQ(log.joinIntoString(","), "b saved,a saved");

    log.clear();
    plugin.getStateInformation(chunk);
    // The save was requested before the restore, yet the log has the restore first for both
    // listeners.
    plugin.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    testsupport::pumpMessages();
    EXPECT_EQ(log.joinIntoString(","), "b restored,a restored,b saved,a saved");

    // a chunk that is no document still tells of a restore, and changes nothing
    log.clear();
    plugin.value = "kept";
    const char junk[] = "not a chunk";
    plugin.setStateInformation(junk, sizeof(junk));
    testsupport::pumpMessages();
    EXPECT_EQ(log.joinIntoString(","), "b restored,a restored");
    EXPECT_EQ(plugin.value, "kept");

    // a listener that removes itself is called once and the walk goes on
    log.clear();
    // b is told first, so its removal happens with a still to come; a must not be skipped. The two
    // restores merge into one call.
    b.removeSelf = true;
    b.plugin = &plugin;
    plugin.setStateInformation(junk, sizeof(junk));
    plugin.setStateInformation(junk, sizeof(junk));
    testsupport::pumpMessages();
    EXPECT_EQ(log.joinIntoString(","), "b restored,a restored");
    // b has removed itself already; a must go before it is destroyed, which happens ahead of the
    // plugin.
    plugin.removeStateListener(&a);
}

TEST(BasePlugin, StateChunkRoundTripsAndForeignDocumentsAreNotRead)
{
    StatefulPlugin source;
    source.value = "saved value";
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);

    StatefulPlugin target;
    target.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(target.value, "saved value");

    struct Case
    {
        const char* document;
        bool read;
    };
    // Element name and application are compared ignoring case, and both have to match: a missing
    // application, another one or a UserSettings root leaves the value alone.
    const Case cases[] = {
        { "<pluginstate application='TALVOREN' value='x'/>", true },
        { "<PluginState value='x'/>", false },
        { "<PluginState application='Other' value='x'/>", false },
        { "<UserSettings application='Talvoren' value='x'/>", false },
    };
    for (const auto& c : cases)
    {
        StatefulPlugin plugin;
        juce::MemoryBlock block;
        // Packing the text with copyXmlToBinary gives a well-formed chunk, so a refusal comes from
        // the document check and not from the chunk header.
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(c.document), block);
        plugin.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_EQ(plugin.value == "x", c.read) << c.document;
    }
    // The plugins of the loop are gone by now, so anything they left in the queue is handled after
    // their destruction.
    testsupport::pumpMessages();
}

TEST(BasePlugin, HostileChunksAreRefusedQuietly)
{
    StatefulPlugin source;
    source.value = "good";
    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);

    std::vector<juce::MemoryBlock> hostile;
    hostile.emplace_back(chunk.getData(), chunk.getSize() / 2); // truncated
    hostile.emplace_back(chunk.getData(), 7);                   // shorter than its header
    juce::MemoryBlock wrongMagic(chunk);
    // XOR with a nonzero value is sure to change the first byte of the magic number, whatever it
    // was.
    static_cast<char*>(wrongMagic.getData())[0] ^= 0x5a;
    hostile.push_back(wrongMagic);
    for (const char* doc :
         { "<Other application='Talvoren' value='x'/>", "<PluginState application='Elsewhere' value='x'/>" })
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(doc), block);
        hostile.push_back(block);
    }

    for (size_t n = 0; n < hostile.size(); ++n)
    {
        StatefulPlugin target;
        const auto& block = hostile[n];
        target.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        target.setCurrentProgramStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_EQ(target.value, "initial") << "chunk " << n;
    }
    StatefulPlugin target;
    target.setStateInformation(nullptr, 10);
    target.setStateInformation(chunk.getData(), 0);
    EXPECT_EQ(target.value, "initial");
    testsupport::pumpMessages();
}

TEST(BasePlugin, UserSettingsFileIsReadOnceAndWrittenBesideTheModule)
{
    struct SettingsPlugin : TestPlugin
    {
        juce::String choice = "default";
        void readUserSettings(const juce::XmlElement& e) override
        {
            if (isUserSettingsDocument(e))
                choice = e.getStringAttribute("choice");
        }
        std::unique_ptr<juce::XmlElement> createUserSettings() override
        {
            auto root = createPluginDocument("UserSettings");
            root->setAttribute("choice", choice);
            return root;
        }
    };

    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("Talvoren.ini");

    {
        SettingsPlugin plugin;
        plugin.prepareInstance();
        EXPECT_NE(plugin.settingsFolder, juce::File());
        // prepareInstance has chosen a folder; it is replaced before initialise, which reads the
        // file, so the test works on its own temporary folder instead.
        plugin.settingsFolder = folder;
        plugin.initialise();
        EXPECT_EQ(plugin.choice, "default"); // no file: defaults stand
        plugin.choice = "mine";
        plugin.saveUserSettings();
    }
    ASSERT_TRUE(file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    {
        SettingsPlugin plugin;
        // The folder is set without prepareInstance here, and initialise has to keep it, or mine
        // would not be found.
        plugin.settingsFolder = folder;
        plugin.initialise();
        EXPECT_EQ(plugin.choice, "mine");

        // a read-only file stays as it was
        ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), 0444), 0);
        plugin.choice = "changed";
        plugin.saveUserSettings();
        EXPECT_EQ(file.loadFileAsString(), text);
        chmod(file.getFullPathName().toRawUTF8(), 0644);
    }

    // an instance that never read the settings writes nothing; a folder or a
    // pipe where the file should be is no settings file
    {
        SettingsPlugin plugin;
        plugin.settingsFolder = folder;
        // initialise is not called here: the folder is valid, but a save without a prior read
        // would replace the stored choice with one that did not come from the file.
        plugin.choice = "never read";
        plugin.saveUserSettings();
        EXPECT_EQ(file.loadFileAsString(), text);
    }
    ASSERT_TRUE(file.deleteFile());
    // Opening a FIFO for reading normally blocks until a writer opens it, and none does here, so
    // an attempt to read it would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(file.getFullPathName().toRawUTF8(), 0644), 0);
    {
        SettingsPlugin plugin;
        plugin.settingsFolder = folder;
        plugin.initialise(); // must not block on the pipe
        EXPECT_EQ(plugin.choice, "default");
    }
    folder.deleteRecursively();
}

TEST(BasePlugin, KeptEditorIsWrappedEachTimeTheHostOpensIt)
{
    struct EditorPlugin : TestPlugin
    {
        EditorComponent* createEditorComponent() override
        {
            auto* c = new EditorComponent();
            c->setSize(300, 200);
            return c;
        }
    };

    TestPlugin noEditor;
    noEditor.buildEditor();
    EXPECT_EQ(noEditor.createEditor(), nullptr);

    EditorPlugin plugin;
    plugin.initialise();
    plugin.buildEditor();
    auto* kept = plugin.getEditorComponent();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isTimerRunning());

    // The second opening fails if closing the first wrapper destroyed the kept component.
    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> wrapper(plugin.createEditor());
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->getWidth(), 300);
        EXPECT_EQ(wrapper->getHeight(), 200);
        EXPECT_EQ(kept->getParentComponent(), wrapper.get());
        EXPECT_TRUE(kept->isVisible());
        // Deleting the wrapper stands for the host closing the window: the component must be
        // detached and hidden but stay alive, since the plugin hands out the same pointer again.
        wrapper.reset();
        EXPECT_EQ(plugin.getEditorComponent(), kept);
        EXPECT_EQ(kept->getParentComponent(), nullptr);
        EXPECT_FALSE(kept->isVisible());
    }
}

TEST(StateElements, StateAttributeIsOnOrOffIgnoringCase)
{
    // The attribute name is matched ignoring case as well as its value; 1, yes and a missing
    // attribute count as off.
    const std::pair<const char*, bool> cases[] = {
        { "<a state='on'/>", true }, { "<a state='ON'/>", true },   { "<a STATE='On'/>", true },
        { "<a state='1'/>", false }, { "<a state='yes'/>", false }, { "<a/>", false },
    };
    for (const auto& [doc, on] : cases)
        EXPECT_EQ(isStateOn(*juce::parseXML(doc)), on) << doc;

    EXPECT_EQ(createStateElement("Mode", true)->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<Mode state=\"on\"/>");
    EXPECT_EQ(wildcardForExtension(".tvprs"), "*.tvprs");
}
