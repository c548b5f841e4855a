/*
 * Feeds the instrument bad or unusual input from outside (state chunks, settings files, sample
 * rates) and checks what it leaves unchanged. The state tests build chunks by hand, pass them in
 * on a thread with a small stack and compare the state before and after. The settings tests put
 * something at the settings path, let an instance start and close there, and compare the result
 * with what was recorded beforehand. The last test listens at rates on both sides of 8000 Hz.
 */
#include "tests/drummachine/TestTalvoren.h"

#include "engine/ParameterIds.h"
#include "framework/XmlReader.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Wraps the text as JUCE's binary XML does: four marker bytes, the length as 32 bits with the low
// byte first, then the text. A text of 300 bytes (0x12c) gets the length bytes 2c 01 00 00. These
// can be zero, so callers pass size() along.
std::string chunk(const std::string& text)
{
    std::string bytes = "VC2!";
    const auto length = static_cast<juce::uint32>(text.size());
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((length >> (8 * i)) & 0xffu);
    return bytes + text;
}

// Opens every level before closing the first, so the elements lie inside one another; depth 0
// gives an empty text.
std::string nested(const std::string& tag, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<" + tag + ">";
    for (int i = 0; i < depth; ++i)
        text += "</" + tag + ">";
    return text;
}

// Runs the function on a thread with the given stack, as hosts that give
// their threads little stack do.
void runWithStack(size_t stackBytes, const std::function<void()>& function)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    // The thread gets a heap copy of the function and deletes it after the call. What the function
    // captured by reference is still the caller's, and stays alive because pthread_join waits for
    // the thread to end.
    auto* call = new std::function<void()>(function);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* f) -> void* {
                      auto* fn = static_cast<std::function<void()>*>(f);
                      (*fn)();
                      delete fn;
                      return nullptr;
                  },
                  call),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

juce::MemoryBlock stateOf(TestTalvoren& tv)
{
    juce::MemoryBlock block;
    tv.getStateInformation(block);
    return block;
}
} // namespace

// Chunks that hung JUCE's parser, overflowed the stack or took minutes: each
// is refused at once on a thread with 1 MB of stack, and changes nothing.
TEST(HostileInput, StateAndProgramChunksThatAreRefusedChangeNothing)
{
    TestTalvoren tv;
    tv.start();
    tv.parameterManager.setNormalisedValueOf(paramids::bassDrumLevel, 0.25f);
    const auto before = stateOf(tv);
    juce::MemoryBlock program;
    tv.getCurrentProgramStateInformation(program);

    std::string manyAttributes = "<PluginState application=\"Talvoren\"><DrumMap";
    for (int i = 0; i < 100000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/></PluginState>";
    // In order: a lone lead byte of a UTF-8 sequence inside a processing instruction, elements
    // 30000 deep, one element with 100000 differently named attributes, and the byte 0xff, which
    // UTF-8 never uses, as text.
    const std::string chunks[] = {
        chunk("<a><?\xef?>"),
        chunk("<PluginState application=\"Talvoren\">" + nested("a", 30000) + "</PluginState>"),
        chunk(manyAttributes),
        chunk("<PluginState application=\"Talvoren\"><TVState>\xff</TVState></PluginState>"),
    };
    for (const auto& c : chunks)
    {
        runWithStack(1 << 20, [&] {
            tv.setStateInformation(c.data(), static_cast<int>(c.size()));
            tv.setCurrentProgramStateInformation(c.data(), static_cast<int>(c.size()));
        });
        // Comparing after each chunk lets a failure name its cause: substr skips the 8 header
        // bytes and prints at most 40 characters of the text.
        EXPECT_EQ(stateOf(tv), before) << c.substr(8, 40);
        juce::MemoryBlock programAfter;
        tv.getCurrentProgramStateInformation(programAfter);
        EXPECT_EQ(programAfter, program);
    }

    // A state whose unknown child nests as deep as a document may is read,
    // and its tree built and deleted, within the same small stack.
    auto state = juce::AudioProcessor::getXmlFromBinary(before.getData(), static_cast<int>(before.getSize()));
    ASSERT_NE(state, nullptr);
    // The text is written on one line without a header, so the closing root tag can be found as
    // plain text and the new elements go in just before it. The root itself takes one level, which
    // leaves maximumDepth - 1 for them.
    const auto deep =
        state->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
            .replace("</PluginState>", juce::String(nested("x", xmlreader::maximumDepth - 1)) + "</PluginState>");
    const auto deepChunk = chunk(deep.toStdString());
    // Moves the level away from the recorded 0.25, so finding 0.25 again proves that the deep
    // chunk was read and not refused.
    tv.parameterManager.setNormalisedValueOf(paramids::bassDrumLevel, 0.75f);
    runWithStack(1 << 20, [&] { tv.setStateInformation(deepChunk.data(), static_cast<int>(deepChunk.size())); });
    EXPECT_EQ(tv.parameterManager.getNormalisedValueOf(paramids::bassDrumLevel), 0.25f);
    testsupport::pumpMessages();
}

namespace
{
enum class Kind
{
    missing,
    regular,
    fifo,
    link,
};

// Uses lstat, which looks at a link itself, so a dangling link is a link and not missing. What is
// neither link nor FIFO counts as regular, a folder included.
Kind kindOf(const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return Kind::missing;
    if (S_ISLNK(info.st_mode))
        return Kind::link;
    return S_ISFIFO(info.st_mode) ? Kind::fifo : Kind::regular;
}

juce::String linkTarget(const juce::File& file)
{
    // readlink adds no terminating zero, so the returned count sets the length. For anything but a
    // link it returns -1, which gives an empty string.
    char target[4096];
    const auto n = ::readlink(file.getFullPathName().toRawUTF8(), target, sizeof target);
    return n > 0 ? juce::String::fromUTF8(target, static_cast<int>(n)) : juce::String();
}

// As a string: JUCE compares empty memory blocks through a null pointer.
std::string bytesOf(const juce::File& file)
{
    // Loads only what kindOf calls regular: opening a FIFO for reading would wait for a writer,
    // and a link would be followed to its target. The other kinds give an empty string.
    juce::MemoryBlock block;
    if (kindOf(file) == Kind::regular)
        file.loadFileAsData(block);
    return block.getSize() == 0 ? std::string()
                                : std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// The sequencer is off here, while an instance that read no settings has it on, so
// isInternalSequencerOn tells whether the file was read.
const char* const validSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "<UserSettings application=\"Talvoren\"><InternalSequencer>"
                                  "<IntSeq state=\"off\"/></InternalSequencer></UserSettings>";
} // namespace

// The settings file is rewritten at close only when the instance read it (or
// there was none, or an empty one); whatever else is there stays as it was,
// byte for byte and kind for kind, when no setting changed.
TEST(HostileInput, SettingsFilesThatWereNotReadAreLeftAsTheyWere)
{
    using Make = std::function<void(const juce::File& settings, const juce::File& folder)>;
    // Returns a function that keeps its own copy of the content, since the argument is gone by the
    // time the loop over the cases calls it.
    const auto text = [](const std::string& content) -> Make {
        return [content](const juce::File& f, const juce::File&) {
            ASSERT_TRUE(f.create());
            if (!content.empty()) // JUCE deletes a file it is given no data for
                f.replaceWithData(content.data(), content.size());
        };
    };
    const auto linkTo = [](const char* target) -> Make {
        return [target](const juce::File& f, const juce::File&) {
            ASSERT_EQ(::symlink(target, f.getFullPathName().toRawUTF8()), 0);
        };
    };
    const std::string valid = validSettings;
    const struct
    {
        const char* what;
        Make make;
    } cases[] = {
        { "garbage", text("\x01\x02 this is no settings file \xff") },
        { "truncated", text(valid.substr(0, valid.size() / 2)) },
        { "wrong root", text("<PluginState application=\"Talvoren\"/>") },
        { "another product's", text("<UserSettings application=\"Other\"/>") },
        { "hanging bytes", text("<a><?\xef?>") },
        { "deep nesting", text("<UserSettings application=\"Talvoren\">" + nested("a", 30000) + "</UserSettings>") },
        { "broken UTF-8 in a valid document", text(valid.substr(0, valid.size() - 16) + "\xc3</UserSettings>") },
        { "FIFO", [](const juce::File& f,
                     const juce::File&) { ASSERT_EQ(::mkfifo(f.getFullPathName().toRawUTF8(), 0644), 0); } },
        { "link to a device", linkTo("/dev/null") },
        { "dangling link", linkTo("/nonexistent/Talvoren.ini") },
        { "link to a FIFO",
          [](const juce::File& f, const juce::File& folder) {
              // The pipe lies beside the settings link in the same folder, which is why this case
              // alone ends with two entries.
              const auto fifo = folder.getChildFile("pipe");
              ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0644), 0);
              ASSERT_EQ(::symlink(fifo.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
          } },
        { "folder", [](const juce::File& f, const juce::File&) { f.createDirectory(); } },
    };
    for (const auto& c : cases)
    {
        testsupport::TempFolder temp;
        const auto settings = temp.file("Talvoren.ini");
        c.make(settings, temp.folder);
        const auto kind = kindOf(settings);
        const auto target = linkTarget(settings);
        const auto bytes = bytesOf(settings);
        {
            // The inner block ends the instance's life before the checks, because the settings are
            // written at close. settingsFolder has to be set before start, so that the instance
            // looks in this folder.
            TestTalvoren tv;
            tv.settingsFolder = temp.folder;
            tv.start();
            EXPECT_TRUE(tv.isInternalSequencerOn()) << c.what; // nothing was read
        }
        EXPECT_EQ(kindOf(settings), kind) << c.what;
        EXPECT_EQ(linkTarget(settings), target) << c.what;
        EXPECT_EQ(bytesOf(settings), bytes) << c.what;
        EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories),
                  std::string(c.what) == "link to a FIFO" ? 2 : 1)
            << c.what;
    }
    testsupport::pumpMessages();
}

// A settings file read through a symbolic link is written to the link's
// target, which is replaced whole; the link stays.
TEST(HostileInput, SettingsReachedThroughALinkAreWrittenToItsTarget)
{
    testsupport::TempFolder temp;
    // The target gets a folder of its own, so the file counts at the end can tell a leftover
    // beside the target from one beside the link.
    const auto real = temp.file("elsewhere").getChildFile("real.ini");
    ASSERT_TRUE(real.getParentDirectory().createDirectory());
    real.replaceWithText(validSettings);
    const auto settings = temp.file("Talvoren.ini");
    ASSERT_EQ(::symlink(real.getFullPathName().toRawUTF8(), settings.getFullPathName().toRawUTF8()), 0);
    {
        TestTalvoren tv;
        tv.settingsFolder = temp.folder;
        tv.start();
        EXPECT_FALSE(tv.isInternalSequencerOn()); // read through the link
        // Changes a setting so that the file has to be written anew. The word clearPatterns is not
        // in validSettings, so finding it later proves the write.
        tv.seq().defaultHostPatterns = DrumMachineSeq::clearPatterns;
    }
    EXPECT_EQ(kindOf(settings), Kind::link);
    EXPECT_EQ(linkTarget(settings), real.getFullPathName());
    EXPECT_TRUE(real.loadFileAsString().contains("clearPatterns"));
    EXPECT_EQ(real.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    // no file at all: one is made at close
    const auto fresh = temp.file("fresh");
    fresh.createDirectory();
    {
        TestTalvoren tv;
        tv.settingsFolder = fresh;
        tv.start();
    }
    EXPECT_TRUE(fresh.getChildFile("Talvoren.ini").existsAsFile());
    testsupport::pumpMessages();
}

// Below 8000 Hz the voices' filters cannot work: such a rate is refused like
// 0, and every block is silent; from 8000 Hz on the kit plays, and finite.
TEST(HostileInput, RatesBelow8000HzGiveSilence)
{
    // 7999 and 8000 lie on either side of the limit. Each rate runs 40 blocks of 256 samples,
    // which is 1.28 s at 8000 Hz, with all tracks triggered in blocks 0, 10, 20 and 30.
    for (double rate : { 1.0, 50.0, 7999.0, 8000.0 })
    {
        TestTalvoren tv;
        tv.start(rate, 256);
        tv.storeInternalSequencerOn(false);
        float peak = 0.0f;
        bool finite = true;
        for (int block = 0; block < 40; ++block)
        {
            if (block % 10 == 0)
                for (int i = 0; i < numTracks; ++i)
                    tv.triggerInstrument(i, 1.0f);
            const auto buffer = tv.process(256);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int s = 0; s < buffer.getNumSamples(); ++s)
                {
                    // Finiteness needs its own flag: std::max keeps the old peak when the new
                    // sample is NaN, and an infinite peak would pass the check against 0.01.
                    finite = finite && std::isfinite(buffer.getSample(c, s));
                    peak = std::max(peak, std::abs(buffer.getSample(c, s)));
                }
        }
        EXPECT_TRUE(finite) << rate;
        if (rate < 8000.0)
            EXPECT_EQ(peak, 0.0f) << rate;
        else
            EXPECT_GT(peak, 0.01f) << rate;
    }
    testsupport::pumpMessages();
}
