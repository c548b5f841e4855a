// The user settings file as the user's own: instances that share it keep each
// other's changes, a read-only install keeps them in the user's folder, and a
// file that is broken, swapped, private or names huge documents is handled
// without loss.
#include "tests/drummachine/TestTalvoren.h"

#include "framework/DocumentFiles.h"
#include "framework/XmlHelpers.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The line ends in CR LF because one test compares a file's bytes with the string it was written
// from. juce::File::replaceWithText writes line ends as CR LF by default, so a bare LF here would
// come back changed.
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The body goes in as raw XML, without escaping, so callers pass whole elements and paths free of
// markup characters. The application attribute is part of every document built here; the last
// settings test shows that a file with another value there is left untouched.
juce::String settingsWith(const juce::String& body)
{
    return juce::String(header) + "<UserSettings application=\"Talvoren\">" + body + "</UserSettings>";
}

// The result may be null, which valueIn turns into a text of its own.
std::unique_ptr<juce::XmlElement> settingsIn(const juce::File& file)
{
    return documentfiles::readXmlFile(file);
}

// The value of an attribute of the first element with the tag, anywhere.
juce::String valueIn(const juce::File& file, const char* tag, const char* attribute)
{
    const std::function<juce::String(const juce::XmlElement&)> find = [&](const juce::XmlElement& e) -> juce::String {
        if (xml::tagIs(e, tag))
            return xml::getAttribute(e, attribute, "<none>");
        for (auto* child : e.getChildIterator())
        {
            const auto found = find(*child);
            if (found.isNotEmpty())
                return found;
        }
        return {};
    };
    // A file that cannot be read or parsed gives "<unreadable>", which differs from both results
    // of the search.
    const auto root = settingsIn(file);
    return root != nullptr ? find(*root) : juce::String("<unreadable>");
}

// Sets an environment variable for the test's time, or unsets it.
struct ScopedEnvironment
{
    // The name is kept as a pointer, not copied, so it must outlive the object; the tests pass
    // string literals. The environment belongs to the whole process, so an Instance must be made
    // after these objects to see the change.
    ScopedEnvironment(const char* variable, const std::optional<juce::String>& value) : name(variable)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may become
        // invalid once the variable is changed.
        if (const char* old = std::getenv(variable))
            previous = std::string(old);
        if (value)
            ::setenv(variable, value->toRawUTF8(), 1);
        else
            ::unsetenv(variable);
    }
    // A variable that was unset before is unset again rather than left empty: an empty variable
    // and a missing one are different states to a reader.
    ~ScopedEnvironment()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }
    const char* name;
    std::optional<std::string> previous;
};

// lstat describes a link itself and not its target, which lets the tests notice a settings file
// that was turned into a link or a link that was replaced by a file.
struct stat statOf(const juce::File& file)
{
    // The braces zero the structure, as the result of lstat is not checked here. Callers pass
    // paths that they have just created or expect to exist.
    struct stat info
    {
    };
    ::lstat(file.getFullPathName().toRawUTF8(), &info);
    return info;
}

// Anything but a regular file yields an empty string. The check comes before the read because
// opening a FIFO without a writer would block the test for good.
std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    if (documentfiles::isRegularFile(file))
        file.loadFileAsData(block);
    return block.getSize() == 0 ? std::string()
                                : std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// An instance started as a host starts it, with the settings of the folder.
struct Instance
{
    // Construction stands for loading the plug-in and destruction for closing it. Changes not
    // written at once reach the file when the object dies, so the tests put an Instance in an
    // inner block and look at the file after the block.
    explicit Instance(const juce::File& moduleFolder)
    {
        // The folder must be set before start(), as the settings are already in effect when the
        // constructor returns.
        tv.settingsFolder = moduleFolder;
        tv.start();
    }
    TestTalvoren tv;
};
} // namespace

// Each instance writes only what it changed, over the file as it is when it
// closes: an untouched instance closed last wipes nothing.
TEST(UserSettings, TwoInstancesOnOneFileKeepEachOthersChanges)
{
    // The first round begins without a file, so the first instance to close has to create it; the
    // second begins with one that already holds a value.
    for (const bool fileAtStart : { false, true })
    {
        const testsupport::TempFolder temp;
        const auto file = temp.file("Talvoren.ini");
        if (fileAtStart)
        {
            // None of the three instances touches IntSync, so its "off" can survive only if each
            // close leaves values it did not change as they are in the file.
            ASSERT_TRUE(file.replaceWithText(settingsWith("<InternalSequencer><IntSync state=\"off\"/>"
                                                          "</InternalSequencer>")));
        }
        {
            // All three start before anything changes, so each holds the same old state in memory.
            // They are held by unique_ptr so that the test picks the closing order; plain locals
            // would be destroyed in reverse order of declaration.
            auto a = std::make_unique<Instance>(temp.folder);
            auto b = std::make_unique<Instance>(temp.folder);
            auto c = std::make_unique<Instance>(temp.folder);
            // The changes of a and c do not overlap, so the expected file is simply the union of
            // both.
            a->tv.setDefaultOutputsMono(1);
            a->tv.seq().defaultHostPatterns = DrumMachineSeq::clearPatterns;
            a->tv.midiControl->setUseMapFile(true);
            a->tv.midiControl->setMapFilePath("/maps/mine.tvccmap");
            c->tv.setDefaultNoteOffModeOn(true);
            a.reset();
            c.reset();
            b.reset(); // untouched, closed last
        }
        EXPECT_EQ(valueIn(file, "OutCharacteristics", "type"), "mono") << fileAtStart;
        EXPECT_EQ(valueIn(file, "HostPatterns", "default"), "clearPatterns") << fileAtStart;
        EXPECT_EQ(valueIn(file, "MidiCCMap", "file"), "/maps/mine.tvccmap") << fileAtStart;
        EXPECT_EQ(valueIn(file, "NoteOff", "state"), "on") << fileAtStart;
        // Without a file at the start the default "on" is written; with one, the "off" from before
        // all three instances remains.
        EXPECT_EQ(valueIn(file, "IntSync", "state"), fileAtStart ? "off" : "on");

        // A fresh instance checks that the merged file also loads, not just that its text is
        // right.
        Instance next(temp.folder);
        EXPECT_EQ(next.tv.getDefaultOutputsMono(), 1);
        EXPECT_EQ(next.tv.seq().defaultHostPatterns, DrumMachineSeq::clearPatterns);
        EXPECT_TRUE(next.tv.isDefaultNoteOffModeOn());
    }
    testsupport::pumpMessages();
}

// A system-wide install: the module's folder cannot be written, so the
// settings go to the user's configuration folder and are read from there.
TEST(UserSettings, AReadOnlyModuleFolderKeepsTheSettingsInTheUsersFolder)
{
    // Each row gives the environment, the folder where the user's file must then appear, and
    // whether the module's folder already holds settings. An empty configHome means that the
    // variable is unset.
    const struct
    {
        const char* what;
        std::optional<juce::String> configHome; // relative to the test's folder
        const char* userFolder;
        bool settingsBesideModule;
    } cases[] = {
        { "XDG_CONFIG_HOME", juce::String("config"), "config/Talvoren", false },
        { "no XDG_CONFIG_HOME", std::nullopt, "home/.config/Talvoren", false },
        { "a relative XDG_CONFIG_HOME is ignored", juce::String("relative"), "home/.config/Talvoren", false },
        { "an administrator's file beside the module", juce::String("config"), "config/Talvoren", true },
    };
    for (const auto& c : cases)
    {
        const testsupport::TempFolder temp;
        const auto module = temp.file("module");
        ASSERT_TRUE(module.createDirectory());
        if (c.settingsBesideModule)
        {
            // The administrator's file has to be written before the folder loses its write
            // permission below.
            ASSERT_TRUE(module.getChildFile("Talvoren.ini")
                            .replaceWithText(settingsWith("<InternalSequencer><IntSync state=\"off\"/>"
                                                          "</InternalSequencer>")));
        }
        // Mode 0555 leaves reading and entering the folder but no creating of files in it. Mode
        // bits do not bind root, so the folder is truly unwritable just for an ordinary user.
        ASSERT_EQ(::chmod(module.getFullPathName().toRawUTF8(), 0555), 0);
        // HOME is redirected in every case, also where XDG_CONFIG_HOME decides, which keeps the
        // real settings of whoever runs the test out of reach. Neither folder is created here, so
        // the save has to make the missing parents.
        const ScopedEnvironment home("HOME", temp.file("home").getFullPathName());
        // Three outcomes: unset for nullopt, the bare text "relative/config" for the relative
        // case, and otherwise an absolute path inside the temporary folder. The middle branch
        // spells out std::optional so that the branches share one type.
        const ScopedEnvironment config("XDG_CONFIG_HOME", !c.configHome ? std::nullopt
                                                          : *c.configHome == "relative"
                                                              ? std::optional<juce::String>("relative/config")
                                                              : temp.file(*c.configHome).getFullPathName());
        const auto userFile = temp.folder.getChildFile(c.userFolder).getChildFile("Talvoren.ini");
        {
            Instance first(module);
            // The place to write is settled as soon as the instance has started, before any
            // setting changes. That holds in the last case too, where a readable file lies beside
            // the module.
            EXPECT_EQ(first.tv.getUserSettingsLocation().getWriteFile(), userFile) << c.what;
            first.tv.setDefaultOutputsMono(1);
        }
        // This is an ASSERT because the checks below need the file to be there.
        ASSERT_TRUE(userFile.existsAsFile()) << c.what;
        // The mask drops the file type bits. The folder was made by the save, and 0700 means that
        // nobody but its owner may list or enter it.
        EXPECT_EQ(statOf(userFile.getParentDirectory()).st_mode & 0777, 0700u) << c.what;
        EXPECT_EQ(valueIn(userFile, "OutCharacteristics", "type"), "mono") << c.what;
        // The count shows that nothing new appeared in the module's folder: 1 is the
        // administrator's own file, 0 an empty folder.
        EXPECT_EQ(module.getNumberOfChildFiles(juce::File::findFiles), c.settingsBesideModule ? 1 : 0) << c.what;

        // This instance starts when the user's file exists, so it must prefer that file over the
        // module's folder, which has no mono setting.
        Instance next(module);
        EXPECT_EQ(next.tv.getDefaultOutputsMono(), 1) << c.what;
        // what the administrator's file set stays with the user's own
        EXPECT_EQ(next.tv.isDefaultInternalSyncOn(), !c.settingsBesideModule) << c.what;
    }
    testsupport::pumpMessages();
}

// An empty file is no file. A broken one stays as it is until a setting
// changes; then it is kept beside and a new file written, and the user is
// told once.
TEST(UserSettings, EmptyAndBrokenFiles)
{
    {
        const testsupport::TempFolder temp;
        const auto file = temp.file("Talvoren.ini");
        // create() makes a file of zero length. The instance below changes nothing, so a value
        // found afterwards proves that closing alone wrote the defaults.
        ASSERT_TRUE(file.create());
        {
            Instance untouched(temp.folder);
        }
        EXPECT_EQ(valueIn(file, "HostPatterns", "default"), "factoryPatterns"); // written whole
    }

    // The text is cut off inside a tag, so it cannot be parsed, although its beginning still
    // carries our root element and application name.
    const std::string broken = "<UserSettings application=\"Talvoren\"><InternalSequencer><IntSeq state=";
    for (const bool changed : { false, true })
    {
        const testsupport::TempFolder temp;
        const auto file = temp.file("Talvoren.ini");
        ASSERT_TRUE(file.replaceWithData(broken.data(), broken.size()));
        // 0640 is chosen because it differs from the 0644 that a new file commonly gets, so a
        // replacement that failed to take over the old mode would show.
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
        {
            Instance instance(temp.folder);
            EXPECT_TRUE(instance.tv.takeUserSettingsNotice().isEmpty()); // nothing changed yet
            if (changed)
            {
                // The first change is what moves the broken file aside and writes the new one, so
                // the notice and the new file can be checked while the instance is still open.
                instance.tv.setDefaultOutputsMono(1);
                // Taking the notice also clears it, which is why the second call further down has
                // to return an empty text.
                const auto notice = instance.tv.takeUserSettingsNotice();
                EXPECT_TRUE(notice.contains("Talvoren.ini.unreadable")) << notice;
                EXPECT_EQ(valueIn(file, "OutCharacteristics", "type"), "mono"); // at once, not at close
                EXPECT_TRUE(instance.tv.takeUserSettingsNotice().isEmpty());    // once
                // This second change comes after the replacement and is looked up after closing.
                // It must be added to the new file without losing the mono setting.
                instance.tv.setDefaultNoteOffModeOn(true);
            }
        }
        const auto aside = temp.file("Talvoren.ini.unreadable");
        if (changed)
        {
            // The copy set aside is compared byte for byte, so the user could still repair it by
            // hand.
            EXPECT_EQ(bytesOf(aside), broken);
            EXPECT_EQ(valueIn(file, "OutCharacteristics", "type"), "mono");
            EXPECT_EQ(valueIn(file, "NoteOff", "state"), "on");
            EXPECT_EQ(statOf(file).st_mode & 0777, 0640u);
        }
        else
        {
            // With no change made, closing must neither rewrite the broken file nor set it aside.
            EXPECT_EQ(bytesOf(file), broken);
            EXPECT_FALSE(aside.exists());
        }
    }
    testsupport::pumpMessages();
}

// A private file stays private, and a file swapped meanwhile for a link or
// for garbage is left alone at close.
TEST(UserSettings, ModeKeptAndSwappedFilesLeftAlone)
{
    const auto valid = settingsWith("<InternalSequencer><IntSeq state=\"off\"/></InternalSequencer>");
    {
        const testsupport::TempFolder temp;
        const auto file = temp.file("Talvoren.ini");
        ASSERT_TRUE(file.replaceWithText(valid));
        // Writing replaces content, and a replacement file with default permissions would open
        // private settings to other users; 0600 has to be there again after the save.
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0600), 0);
        {
            Instance instance(temp.folder);
            instance.tv.setDefaultOutputsMono(1);
        }
        EXPECT_EQ(valueIn(file, "OutCharacteristics", "type"), "mono");
        EXPECT_EQ(statOf(file).st_mode & 0777, 0600u);

        // made read-only by the user in a folder that may be written: kept
        // as it is, and nothing goes to the user's folder instead
        const ScopedEnvironment config("XDG_CONFIG_HOME", temp.file("config").getFullPathName());
        // The folder stays writable, so a save that renames a new file over the old one would
        // succeed in spite of mode 0400. The program has to respect the file's own mode for the
        // bytes to stay the same.
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0400), 0);
        const auto bytes = bytesOf(file);
        {
            Instance instance(temp.folder);
            EXPECT_EQ(instance.tv.getDefaultOutputsMono(), 1);
            // The change back to 0 is made so that the close has something to write; without it
            // the unchanged bytes would prove nothing.
            instance.tv.setDefaultOutputsMono(0);
        }
        EXPECT_EQ(bytesOf(file), bytes);
        // The folder was never created by the test, so its existence would mean that the save had
        // fallen back to the user's place.
        EXPECT_FALSE(temp.file("config").exists());
    }

    // It differs from the valid document in IntSeq, "on" against "off", and has no mono setting,
    // so a write that followed the link would change these bytes.
    const auto other = settingsWith("<InternalSequencer><IntSeq state=\"on\"/></InternalSequencer>");
    const struct
    {
        const char* what;
        // The swap runs while an instance is open and gets both paths, though only the link case
        // uses the second.
        std::function<void(const juce::File& settings, const juce::File& elsewhere)> swap;
    } swaps[] = {
        { "a link to another settings file",
          [](const juce::File& settings, const juce::File& elsewhere) {
              // The file must go first, since symlink fails when its path already exists. ASSERT
              // is allowed in these lambdas because they return void, and it leaves just the
              // lambda, not the test.
              ASSERT_TRUE(settings.deleteFile());
              ASSERT_EQ(::symlink(elsewhere.getFullPathName().toRawUTF8(), settings.getFullPathName().toRawUTF8()), 0);
          } },
        { "garbage", [](const juce::File& settings, const juce::File&) { settings.replaceWithText("garbage"); } },
        { "another program's document",
          [](const juce::File& settings, const juce::File&) {
              settings.replaceWithText("<Other application=\"x\"/>");
          } },
    };
    for (const auto& s : swaps)
    {
        const testsupport::TempFolder temp;
        const auto file = temp.file("Talvoren.ini");
        const auto elsewhere = temp.file("elsewhere.ini");
        ASSERT_TRUE(file.replaceWithText(valid));
        ASSERT_TRUE(elsewhere.replaceWithText(other));
        {
            Instance instance(temp.folder);
            // The setting changes before the swap, so the instance has something to save when it
            // closes and finds a different file in its place.
            instance.tv.setDefaultOutputsMono(1);
            s.swap(file, elsewhere);
        }
        EXPECT_EQ(bytesOf(elsewhere), other.toStdString()) << s.what;
        const bool link = (statOf(file).st_mode & S_IFMT) == S_IFLNK;
        // The expected kind is derived from the case's description: a row is taken as a link
        // exactly when its text contains "link". Rewording or adding a row must respect that.
        EXPECT_EQ(link, std::string(s.what).find("link") != std::string::npos) << s.what;
        EXPECT_FALSE(bytesOf(file).find("mono") != std::string::npos) << s.what;
        // The two files are the settings and elsewhere.ini. A third would be a copy set aside or a
        // leftover temporary file; unlike a file broken from the start, garbage that appears
        // meanwhile is not moved away.
        EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFiles), 2) << s.what;
    }
    testsupport::pumpMessages();
}

namespace
{
// White space after the root element is legal XML, so the padded document means the same as before
// and size is the one thing that differs. A failed ASSERT returns from this helper, not from the
// calling test.
void padTo(const juce::File& file, juce::int64 size)
{
    juce::FileOutputStream out(file); // appends
    ASSERT_TRUE(out.openedOk());
    // A document already larger than its bound could not be padded to the exact size, so that case
    // fails here.
    ASSERT_LE(out.getPosition(), size);
    while (out.getPosition() < size)
        out.writeByte(' ');
}

// Only direct children are looked at, and the first with a name gets the new one, so it is pattern
// 0 that later answers to "Mine". A bank without named children stays unchanged. The return ends
// the loop; setAttribute itself returns nothing.
void renameFirst(juce::XmlElement& bank)
{
    for (auto* child : bank.getChildIterator())
        if (child->hasAttribute("name"))
            return child->setAttribute("name", "Mine");
}
} // namespace

// Each kind of document the settings name is read up to its bound; a larger
// one is refused unread and the factory one used.
TEST(UserSettings, DocumentsNamedByTheSettingsAreReadUpToTheirBounds)
{
    for (const bool pastTheBound : { false, true })
    {
        const testsupport::TempFolder temp;
        const auto presets = temp.file("mine.tvprsb");
        const auto hostBank = temp.file("mine.tvptrbH");
        const auto nativeBank = temp.file("mine.tvptrbN");
        const auto drumMap = temp.file("mine.tvdrmap");
        const auto controllerMap = temp.file("mine.tvccmap");
        {
            // The documents come from the program's own writers, so each is well formed and
            // complete and its size remains the one reason to refuse it.
            TestTalvoren maker;
            maker.start();
            auto bank = maker.createPresetBankXml();
            bank->setAttribute("name", "Mine");
            ASSERT_TRUE(documentfiles::writeXmlFile(*bank, presets));
            // Host and native patterns are kept in separate banks of the same format, so one loop
            // makes both, each pair naming the file and the type.
            for (const auto& [file, type] :
                 { std::pair(hostBank, patterntype::host), std::pair(nativeBank, patterntype::native) })
            {
                auto patterns = maker.seq().createPatternBankXml(type);
                renameFirst(*patterns);
                ASSERT_TRUE(documentfiles::writeXmlFile(*patterns, file));
            }
            auto map = maker.createDrumMapXml();
            map->setAttribute("name", "Mine");
            ASSERT_TRUE(documentfiles::writeXmlFile(*map, drumMap));
            // The controller map is recognised by what it does rather than by a name: controller 7
            // is tied to the first parameter, and the check below asks for that assignment.
            auto controllers = maker.midiControl->createMapXml();
            auto* assign = controllers->createNewChildElement("assign");
            assign->setAttribute("CC", 7);
            assign->setAttribute("param", maker.parameterManager.getNameOf(0));
            ASSERT_TRUE(documentfiles::writeXmlFile(*controllers, controllerMap));
        }
        // One byte decides. A file of exactly the maximum size must be read, and one of the
        // maximum plus 1 must not.
        const int extra = pastTheBound ? 1 : 0;
        padTo(presets, documentfiles::maxPresetBankFileBytes + extra);
        padTo(hostBank, documentfiles::maxPatternBankFileBytes + extra);
        padTo(nativeBank, documentfiles::maxPatternBankFileBytes + extra);
        padTo(drumMap, documentfiles::maxDrumMapFileBytes + extra);
        padTo(controllerMap, documentfiles::maxControllerMapFileBytes + extra);
        // The settings are written after the documents and give their absolute paths. Each default
        // attribute has to select the user's document, as a path alone does not put it to use.
        ASSERT_TRUE(
            temp.file("Talvoren.ini")
                .replaceWithText(settingsWith("<ResourcesSettings>"
                                              "<Presets default=\"userDefinedPresets\" file=\""
                                              + presets.getFullPathName()
                                              + "\"/>"
                                                "<MidiCCMap default=\"userDefinedMidiCCMap\" file=\""
                                              + controllerMap.getFullPathName()
                                              + "\"/>"
                                                "<DMSeqRes><HostPatterns default=\"userDefinedPatterns\" file=\""
                                              + hostBank.getFullPathName()
                                              + "\"/>"
                                                "<NativePatterns default=\"userDefinedPatterns\" file=\""
                                              + nativeBank.getFullPathName()
                                              + "\"/></DMSeqRes>"
                                                "<DrumMap default=\"userDefinedDrumMap\" file=\""
                                              + drumMap.getFullPathName()
                                              + "\"/>"
                                                "</ResourcesSettings>")));

        Instance instance(temp.folder);
        auto& tv = instance.tv;
        const bool read = !pastTheBound;
        // Comparing the two truth values lets one line serve both rounds: the name must be "Mine"
        // within the bound and must not be past it.
        EXPECT_EQ(tv.getBankName() == "Mine", read) << tv.getBankName();
        EXPECT_EQ(tv.seq().getPatternName(0, patterntype::host) == "Mine", read);
        EXPECT_EQ(tv.seq().getPatternName(0, patterntype::native) == "Mine", read);
        EXPECT_EQ(tv.getDrumMapName() == "Mine", read) << tv.getDrumMapName();
        // This also relies on the fallback map leaving controller 7 unassigned; a default
        // assignment there would make the second round fail.
        EXPECT_EQ(tv.midiControl->getParameterForController(7) != nullptr, read);
        if (pastTheBound)
        {
            // the factory ones, not empty ones
            EXPECT_EQ(tv.getBankName(), "Talvoren Factory Presets");
            EXPECT_TRUE(tv.seq().getPatternName(0, patterntype::host).isNotEmpty());
            EXPECT_NE(tv.getDrumMapName(), "");
        }
    }
    testsupport::pumpMessages();
}

// Paths in the settings may be relative to the settings file's folder; they
// are used so, and a path the instance did not change, or does not use, is
// never erased.
TEST(UserSettings, RelativePathsLieBesideTheSettingsAndUnusedPathsStay)
{
    const testsupport::TempFolder temp;
    // The bank lies in a subfolder, so a path resolved against the working directory instead of
    // the settings file's folder would not find it.
    const auto bank = temp.file("banks").getChildFile("mine.tvptrbH");
    ASSERT_TRUE(bank.getParentDirectory().createDirectory());
    {
        TestTalvoren maker;
        maker.start();
        auto patterns = maker.seq().createPatternBankXml(patterntype::host);
        renameFirst(*patterns);
        ASSERT_TRUE(documentfiles::writeXmlFile(*patterns, bank));
    }
    const auto file = temp.file("Talvoren.ini");
    ASSERT_TRUE(file.replaceWithText(settingsWith(
        "<ResourcesSettings><DMSeqRes><HostPatterns default=\"userDefinedPatterns\" file=\"banks/mine.tvptrbH\"/>"
        "<NativePatterns default=\"factoryPatterns\" file=\"/unused/bank.tvptrbN\"/></DMSeqRes></ResourcesSettings>")));
    {
        Instance instance(temp.folder);
        EXPECT_EQ(instance.tv.seq().getPatternName(0, patterntype::host), "Mine");
        // In memory the path is absolute, while the file keeps the relative spelling. Both are
        // checked because a save that wrote the resolved form would tie the settings to this
        // folder.
        EXPECT_EQ(instance.tv.seq().getUserDefinedHostPatternsFile(), bank.getFullPathName());
        // Only the choice of native patterns changes. The path stored beside it belongs to the
        // same element and must come through the write.
        instance.tv.seq().defaultNativePatterns = DrumMachineSeq::clearPatterns;
    }
    EXPECT_EQ(valueIn(file, "HostPatterns", "file"), "banks/mine.tvptrbH");
    EXPECT_EQ(valueIn(file, "NativePatterns", "default"), "clearPatterns");
    EXPECT_EQ(valueIn(file, "NativePatterns", "file"), "/unused/bank.tvptrbN");

    // The file has now been rewritten once, so this shows that the relative path still resolves
    // after a save.
    Instance next(temp.folder);
    EXPECT_EQ(next.tv.seq().getPatternName(0, patterntype::host), "Mine");
    testsupport::pumpMessages();
}

// What is no settings file of ours is never written, even when a setting
// changes: only a broken file of ours is set aside.
TEST(UserSettings, WhatIsNoSettingsFileOfOursIsNeverWritten)
{
    using Make = std::function<void(const juce::File& settings, const juce::File& folder)>;
    // The target is captured by value because the returned function runs later, when the parameter
    // of this lambda no longer exists.
    const auto linkTo = [](juce::String target) -> Make {
        return [target](const juce::File& f, const juce::File&) {
            ASSERT_EQ(::symlink(target.toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
        };
    };
    // The first two are readable XML of the wrong application or root element; the others are not
    // regular files, or lead elsewhere. Reading or replacing those could block or hit something
    // outside the folder.
    const struct
    {
        const char* what;
        Make make;
    } cases[] = {
        { "another product's",
          [](const juce::File& f, const juce::File&) { f.replaceWithText("<UserSettings application=\"Other\"/>"); } },
        { "another document", [](const juce::File& f,
                                 const juce::File&) { f.replaceWithText("<PluginState application=\"Talvoren\"/>"); } },
        { "a folder", [](const juce::File& f, const juce::File&) { f.createDirectory(); } },
        { "a FIFO", [](const juce::File& f,
                       const juce::File&) { ASSERT_EQ(::mkfifo(f.getFullPathName().toRawUTF8(), 0644), 0); } },
        { "a link to a device", linkTo("/dev/null") },
        { "a dangling link", linkTo("/nonexistent/Talvoren.ini") },
    };
    for (const auto& c : cases)
    {
        const testsupport::TempFolder temp;
        const auto file = temp.file("Talvoren.ini");
        c.make(file, temp.folder);
        // The state is recorded before the instance starts, so a change made at start, on the
        // setting or at close would all be caught.
        const auto before = statOf(file);
        const auto bytes = bytesOf(file);
        {
            Instance instance(temp.folder);
            instance.tv.setDefaultOutputsMono(1);
            // No notice is expected either, since nothing was set aside.
            EXPECT_TRUE(instance.tv.takeUserSettingsNotice().isEmpty()) << c.what;
        }
        const auto after = statOf(file);
        // The inode reveals a file that was deleted and written anew, even if its content were the
        // same. The mode compared next includes the file type, so a folder, FIFO or link must also
        // still be one.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        // For the folder and the FIFO both strings are empty by design of bytesOf, so there the
        // checks above carry the proof.
        EXPECT_EQ(bytesOf(file), bytes) << c.what;
        // Folders are counted too because one of the cases is a folder; a second entry would be a
        // copy set aside or a temporary file.
        EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << c.what;
    }
    testsupport::pumpMessages();
}
