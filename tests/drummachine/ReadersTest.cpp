/*
 * Checks that names, renames and state saves finish while another thread holds the callback lock,
 * and that saves and loads return whether they did their work. The lock test starts a
 * BlockInProgress, makes its calls on the test's own thread and times them. The last test hands
 * the document reader a file just past its size limit and expects null.
 */
#include "tests/drummachine/TestTalvoren.h"

#include "framework/DocumentFiles.h"

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using ReadersTest = TalvorenFixture;

// Holds the block's lock on another thread, as a long block would, until the
// reads are done or a generous limit has passed.
class BlockInProgress
{
public:
    explicit BlockInProgress(const juce::CriticalSection& lock)
        : thread([this, &lock] {
              // The lock is taken before held is signalled, so whoever waits for held finds it
              // already taken.
              const juce::ScopedLock block(lock);
              held.signal();
              done.wait(10000);
          })
    {
        // Waits without limit: returning earlier would let the reads slip in before the lock is
        // held.
        held.wait(-1);
    }
    ~BlockInProgress()
    {
        // Signalling again after finish() does no harm. Joining here ends the thread while the
        // events it uses still exist.
        done.signal();
        thread.join();
    }
    void finish() { done.signal(); }

private:
    // Declared before the thread, so both events are constructed when its lambda starts.
    juce::WaitableEvent held, done;
    std::thread thread;
};
} // namespace

// Pattern names, key names, whole-state saves and edits of names run on the
// message and host threads many times a second; none waits for a block.
TEST_F(ReadersTest, NamesSavesAndRenamesNeverWaitForTheBlock)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::String keyName, patternName;
    juce::MemoryBlock state;
    tv.setHostMode(true);
    // Read before the lock is taken, as the reference for key 12, which names host pattern 0 in
    // host mode.
    const auto hostPatternName = tv.seq().getPatternName(0, patterntype::host);
    {
        BlockInProgress block(tv.getCallbackLock());
        keyName = tv.getMidiKeyName(12);
        patternName = tv.seq().getPatternName(0, patterntype::native);
        tv.seq().setPatternName(3, "Renamed", patterntype::host);
        tv.getStateInformation(state);
        block.finish();
    }
    // A reader that needed the lock would get it only after the 10000 ms wait, so it fails this
    // limit instead of hanging.
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "a reader waited for the block";
    EXPECT_EQ(keyName, hostPatternName);
    EXPECT_FALSE(keyName.isEmpty());
    EXPECT_EQ(patternName, "Rock");
    EXPECT_EQ(tv.seq().getPatternName(3, patterntype::host), "Renamed");
    EXPECT_GT(state.getSize(), 1000u);
}

// Saves answer whether they wrote, loaders whether they took the document.
TEST_F(ReadersTest, SavesAndLoadersReportWhatTheyDid)
{
    const juce::TemporaryFile target(".xml");
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    auto& seq = tv.seq();
    const std::vector<std::function<bool(const juce::File&)>> saves {
        [&](const juce::File& f) { return seq.savePatternFile(f); },
        [&](const juce::File& f) { return seq.savePatternBankFile(f); },
        [&](const juce::File& f) { return tv.midiControl->saveMapFile(f); },
        [&](const juce::File& f) { return tv.saveDrumMapFile(f); },
    };
    for (size_t i = 0; i < saves.size(); ++i)
    {
        EXPECT_FALSE(saves[i](folder)) << "save " << i << " claimed to write over a folder";
        EXPECT_TRUE(saves[i](target.getFile())) << "save " << i;
        EXPECT_GT(target.getFile().getSize(), 0) << "save " << i;
        // Removed so that the next save cannot pass the size check with this one's bytes.
        target.getFile().deleteFile();
    }

    const auto rockName = seq.getPatternName(0, patterntype::native);
    // A drum map is no pattern bank: the load must return false and leave the first name as it
    // was.
    EXPECT_FALSE(seq.loadPatternBankResource("default.tvdrmap", patterntype::native));
    EXPECT_EQ(seq.getPatternName(0, patterntype::native), rockName);
    EXPECT_FALSE(tv.loadDrumMapResource("default.tvptrbN"));
    EXPECT_TRUE(tv.loadDrumMapResource("default.tvdrmap"));
}

TEST(DocumentFiles, AFileLargerThanAnyDocumentIsRefusedUnread)
{
    const juce::TemporaryFile big(".xml");
    {
        juce::FileOutputStream out(big.getFile());
        out << "<PatternBank>";
        const juce::String filler = juce::String::repeatedString("<Pattern/>", 1 << 16);
        // Each filler is 10 * 65536 = 655360 bytes, and the loop ends only once the position is
        // past the limit. The closing tag keeps the XML well formed, so a null result cannot come
        // from a parse error.
        while (out.getPosition() <= documentfiles::maxDocumentFileBytes)
            out << filler;
        out << "</PatternBank>";
    }
    EXPECT_EQ(documentfiles::readXmlFile(big.getFile()), nullptr);
}
