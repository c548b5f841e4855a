/*
 * Drives the product processor with patterns, keys and tempos and checks its identity, parameter
 * ids, trigger levels, timing, allocations and settings file. The playing tests edit patterns
 * directly, then read either tv.hits, where each trigger is recorded, or the note-ons that
 * process() leaves in the MIDI buffer it was given. Tests that need a folder or play head of their
 * own build the processor themselves and call start(). The settings tests do so in an inner scope,
 * since the file is written when the processor is destroyed.
 */
#include "tests/drummachine/TestTalvoren.h"

#include "engine/ParameterIds.h"
#include "framework/XmlHelpers.h"
#include "tests/common/AllocationCounter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int firstHostPatternKey = DrumMachine::firstHostPatternKey;
// 48 / 127, the level of a hit without accents. The level below is exactly 1 higher and is reached
// with the step accent, the accent track and a full accent level together.
constexpr float plainLevel = static_cast<float>(0.3779527559055118);
constexpr float fullyAccentedLevel = static_cast<float>(1.3779527559055118);

// Sample positions of the echo note-ons of one key.
std::vector<int> noteOnsOf(const juce::MidiBuffer& midi, int key, int offset = 0)
{
    // offset is the sample at which the block begins, so positions from successive blocks fall on
    // one time line: sample 10 of block 2 at 441 samples a block is 892.
    std::vector<int> positions;
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        // JUCE's isNoteOn() leaves out note-ons of velocity 0, which count as releases.
        if (m.isNoteOn() && m.getNoteNumber() == key)
            positions.push_back(offset + meta.samplePosition);
    }
    return positions;
}

// Gives a fresh buffer holding one key press. Callers keep it in a variable because process() also
// writes its echo notes there.
juce::MidiBuffer noteOn(int key, int position)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, key, 1.0f), position);
    return midi;
}

class TalvorenTest : public TalvorenFixture
{
};
} // namespace

TEST_F(TalvorenTest, IdentityCountsExtensionsAndDesignation)
{
    EXPECT_EQ(tv.getName(), "Talvoren");
    EXPECT_EQ(tv.getProductPrefix(), "TV");
    EXPECT_EQ(tv.getNumHostParameters(), 111);
    EXPECT_EQ(tv.getNumParameters(), 111);
    EXPECT_EQ(tv.getNumOutputs(), 12);
    EXPECT_EQ(tv.getMaxNumOutputChannels(), 24);
    // 12 outputs take 24 channels in stereo and 12 in mono. Stereo is put back afterwards.
    tv.setOutputsMono(1);
    EXPECT_EQ(tv.getMaxNumOutputChannels(), 12);
    tv.setOutputsMono(0);

    EXPECT_EQ(tv.getPresetFileWildcards(), "*.tvprs; *.tpp");
    EXPECT_EQ(tv.getPresetBankFileWildcards(), "*.tvprsb; *.tpb");
    EXPECT_EQ(tv.getMidiMapFileWildcards(), "*.tvccmap; *.tcc");
    EXPECT_EQ(tv.getDrumMapFileWildcards(), "*.tvdrmap");

    EXPECT_EQ(tv.getSoftwareName(), "Talvoren");
    EXPECT_EQ(tv.getInternalName(), "Talvoren");
    EXPECT_EQ(tv.getVersionString(), "1.5.1");
    EXPECT_EQ(tv.getHomepageUrl(), "https://talvoren.example.org");
    EXPECT_EQ(tv.getFirstReleaseYear(), "2007");
    EXPECT_EQ(tv.getBuildDate(), "2012-02-09");
    EXPECT_EQ(tv.getBuildNumber(), "1304.442");
    EXPECT_EQ(tv.getPluginFormat(), "VST");

    // Asserted, not just expected: seq() below casts to this type without a check.
    ASSERT_NE(dynamic_cast<TalvorenSeq*>(tv.getSequencer()), nullptr);
    EXPECT_NE(dynamic_cast<TalvorenCore*>(tv.getCore()), nullptr);
    EXPECT_EQ(tv.seq().getPatternFileExtensionForType(patterntype::host), ".tvptrH");
}

// The ids the code names are the rows the instance loads: each id finds the
// parameter of its name, and none is left over.
TEST_F(TalvorenTest, TheGeneratedIdsNameTheLoadedParameters)
{
    for (int id = 0; id < paramids::numParameters; ++id)
    {
        const auto* parameter = tv.parameterManager.getParameterById(id);
        ASSERT_NE(parameter, nullptr) << id;
        EXPECT_EQ(parameter->getName(), juce::String(paramids::names[id])) << id;
    }
    // The first id past the end must find nothing, which shows that no loaded row lacks an id.
    EXPECT_EQ(tv.parameterManager.getParameterById(paramids::numParameters), nullptr);
    // Host parameters take the ids from 0 up, so the first id after them equals their count, 111.
    EXPECT_EQ(tv.getNumHostParameters(), paramids::bassDrumOutputNumber);
}

TEST_F(TalvorenTest, SequencedHitsTakeTheProductLevels)
{
    tv.storeHostModeOn(true);
    // At full level the accent track contributes its whole share, which fullyAccentedLevel counts
    // on.
    tv.parameterManager.setNormalisedValueOf(paramids::accentLevel, 1.0f);
    auto& p = tv.seq().hostPatterns[3];
    p.clearTrack(-1);
    p.setStep(BassDrum, 0, stepstate::onWithAccent);
    p.setStep(Accent, 0, stepstate::on);
    p.setStep(SnareDrum, 1, stepstate::on);

    juce::MidiBuffer key = noteOn(firstHostPatternKey + 3, 0);
    tv.process(256, key);
    // 256 + 5512 = 5768 samples, which at 120 BPM is past step 1 at 5512.5 and short of step 2 at
    // 11025. Hence exactly two steps are heard.
    tv.process(44100 / 8);
    // Asserted so that the indexing below stays within the recorded hits.
    ASSERT_EQ(tv.hits.size(), 4u);
    EXPECT_EQ(tv.hits[0].index, Accent);
    EXPECT_FLOAT_EQ(tv.hits[0].level, fullyAccentedLevel);
    EXPECT_EQ(tv.hits[1].index, BassDrum);
    EXPECT_FLOAT_EQ(tv.hits[1].level, fullyAccentedLevel);
    EXPECT_EQ(tv.hits[2].index, Accent); // the second pass repeats the accent track alone
    EXPECT_EQ(tv.hits[3].index, SnareDrum);
    EXPECT_FLOAT_EQ(tv.hits[3].level, plainLevel);
}

TEST_F(TalvorenTest, HostPatternKeysStartAndRestartTheirPatternOnTheirSample)
{
    tv.storeHostModeOn(true);
    for (int i : { 5, 6 })
    {
        auto& p = tv.seq().hostPatterns[i];
        p.clearTrack(-1);
        p.setTempo(120.0); // a step of 5512.5 samples
        p.length = 4;
        // The patterns differ in the instrument of step 0, so the echo note tells which of them is
        // playing.
        p.setStep(i == 5 ? BassDrum : HandClap, 0, stepstate::on);
        p.setStep(SnareDrum, 2, stepstate::on);
    }
    const int bd = 36, sd = 38, cp = 39;

    juce::MidiBuffer midi = noteOn(firstHostPatternKey + 5, 100);
    // Step 2 falls at 100 + 2 * 5512.5 = 11125, inside the 12000 samples. Step 3, at 16637.5, does
    // not.
    tv.process(12000, midi);
    EXPECT_EQ(tv.seq().getHostPatternIndex(), 5);
    EXPECT_EQ(noteOnsOf(midi, bd), std::vector<int> { 100 });
    EXPECT_EQ(noteOnsOf(midi, sd), std::vector<int> { 100 + 11025 });

    // The same key again: back to step 0 at once, on its sample.
    midi = noteOn(firstHostPatternKey + 5, 300);
    // Restarted at 300, the pattern reaches step 1 at 5812.5, just inside the 6000 samples, so the
    // host step reads 1 and the bass drum of step 0 sounds once.
    tv.process(6000, midi);
    EXPECT_EQ(noteOnsOf(midi, bd), std::vector<int> { 300 });
    EXPECT_EQ(tv.seq().getHostStep(), 1);

    // Another key switches pattern.
    midi = noteOn(firstHostPatternKey + 6, 50);
    tv.process(256, midi);
    EXPECT_EQ(noteOnsOf(midi, cp), std::vector<int> { 50 });
    EXPECT_EQ(tv.seq().getHostPatternIndex(), 6);

    // Host pattern names are the key names in host mode.
    tv.seq().setPatternName(6, "Funk 1", patterntype::host);
    EXPECT_EQ(tv.getMidiKeyName(firstHostPatternKey + 6), "Funk 1");
    // The key 96 above the first stands for no host pattern and gets the placeholder name.
    EXPECT_EQ(tv.getMidiKeyName(firstHostPatternKey + 96), "---");
}

TEST_F(TalvorenTest, NoteOffModeStopsTheHostPatternOnTheLastReleasedKey)
{
    tv.storeHostModeOn(true);
    tv.setNoteOffModeOn(true);
    auto& p = tv.seq().hostPatterns[0];
    p.clearTrack(-1);
    p.setTempo(240.0);
    for (int s = 0; s < 16; ++s)
        p.setStep(ClosedHiHat, s, stepstate::on);

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, firstHostPatternKey, 1.0f), 0);
    // The key is pressed twice and released once, so one press is still counted and the pattern
    // must go on.
    midi.addEvent(juce::MidiMessage::noteOn(1, firstHostPatternKey, 1.0f), 10);
    midi.addEvent(juce::MidiMessage::noteOff(1, firstHostPatternKey), 20);
    tv.process(4096, midi);
    EXPECT_TRUE(tv.seq().hostPlaying.get());

    midi.clear();
    midi.addEvent(juce::MidiMessage::noteOff(1, firstHostPatternKey), 0);
    // The second release brings the count to 0, which stops the pattern.
    tv.process(64, midi);
    EXPECT_FALSE(tv.seq().hostPlaying.get());
    // Emptied after the stop, so that any later trigger shows. At 240 BPM with four steps to the
    // beat, a pattern still running would play 16 steps in the 44100 samples.
    tv.hits.clear();
    tv.process(44100);
    EXPECT_TRUE(tv.hits.empty());

    // A stray release (hosts send them on stop) leaves the count at 0, so the
    // next press is again stopped by its own release.
    midi.clear();
    midi.addEvent(juce::MidiMessage::noteOff(1, firstHostPatternKey), 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, firstHostPatternKey, 1.0f), 10);
    tv.process(4096, midi);
    EXPECT_TRUE(tv.seq().hostPlaying.get());
    // Had the stray release taken the count to -1, this press would give 0 instead of 1.
    EXPECT_EQ(tv.getHostPatternKeyCount(), 1);
    midi.clear();
    midi.addEvent(juce::MidiMessage::noteOff(1, firstHostPatternKey), 0);
    tv.process(64, midi);
    EXPECT_FALSE(tv.seq().hostPlaying.get());
}

TEST(TalvorenGrid, ALongRunWithTempoChangesStaysOnTheBeatGrid)
{
    // Every step a bass drum: each sixteenth must sound on the sample where
    // the beat position reaches it, however often the tempo changed before.
    // The tempo comes from the host (internal sync off) or from the pattern.
    for (const bool hostTempo : { true, false })
    {
        // A new instance for each tempo source, so that no position or tempo carries over.
        TestTalvoren tv;
        tv.start();
        auto& v = tv.seq().nativePatterns[0].variationA;
        v.part1.clearTrack(-1);
        v.part1.length = 16;
        v.part1.stepsPerBeat = 4;
        for (int s = 0; s < 16; ++s)
            v.part1.setStep(BassDrum, s, stepstate::on);
        // With an empty second part the 16 steps of the first one follow each other without a gap.
        v.part2.length = 0;
        // Shuffle would move steps off the even grid that the expected positions assume.
        v.shuffle = 0.0;

        TestPlayHead head;
        if (hostTempo)
        {
            tv.setInternalSyncOn(false);
            head.playing = true;
            tv.setPlayHead(&head);
        }
        else
            tv.requestTransport(DrumMachine::startRequest);

        constexpr double rate = 44100.0;
        constexpr int blockSize = 441;
        constexpr int numBlocks = 3000; // 30 s
        const double tempos[] = { 120.0, 93.7, 174.0, 61.25, 140.0, 128.3 };
        std::vector<int> heard;
        std::vector<double> expected;
        double beats = 0.0;
        for (int b = 0; b < numBlocks; ++b)
        {
            // The tempo changes every 97 blocks, 42777 samples or about 0.97 s, so changes fall at
            // varied places within a step. Over 3000 blocks that makes 30 changes.
            v.setTempo(tempos[(b / 97) % 6]);
            // Read back from the pattern, so the play head and the expected positions use the
            // tempo as it was stored.
            head.bpm = v.tempo.get();
            head.ppq = beats;
            juce::MidiBuffer midi;
            tv.process(blockSize, midi);
            for (int at : noteOnsOf(midi, 36, b * blockSize))
                heard.push_back(at);

            // At 120 BPM this is 2 / 44100 beats a sample, so a sixteenth, a quarter of a beat,
            // lasts 5512.5 samples.
            const double beatsPerSample = head.bpm / 60.0 / rate;
            const double end = beats + blockSize * beatsPerSample;
            // Goes through the sixteenths from this block's start up to, but not including, its
            // end. The 1e-9 keeps a step that rounding puts just before the start, and the 1e-12
            // leaves one on the end to the next block, so none is lost or counted twice. In block
            // 0 at 120 BPM the range is 0 to 0.02 beats and holds step 0 alone.
            for (double step = std::ceil(beats * 4.0 - 1e-9); step / 4.0 < end - 1e-12; step += 1.0)
                expected.push_back(b * blockSize + (step / 4.0 - beats) / beatsPerSample);
            beats = end;
        }
        // head is declared after tv and so destroyed before it. The processor must let go of it
        // first.
        tv.setPlayHead(nullptr);
        ASSERT_EQ(heard.size(), expected.size()) << (hostTempo ? "host tempo" : "pattern tempo");
        // Notes sit on whole samples while the grid does not, as with 5512.5, so up to one sample
        // of difference is allowed.
        for (size_t k = 0; k < heard.size(); ++k)
            ASSERT_NEAR(heard[k], expected[k], 1.0) << "step " << k << (hostTempo ? " host tempo" : " pattern tempo");
    }
}

TEST_F(TalvorenTest, TheBlockAllocatesNothingWhilePatternsPlay)
{
    tv.parameterManager.setNormalisedValueOf(paramids::accentLevel, 1.0f);
    for (auto* p : { &tv.seq().hostPatterns[2], &tv.seq().nativePatterns[0].variationA.part1 })
        for (int s = 0; s < 16; ++s)
            for (int t = 0; t < numTracks; ++t)
                p->setStep(t, s, (s + t) % 3 == 0 ? stepstate::onWithAccent : stepstate::on);
    tv.seq().autoFillInBars = 2;
    tv.requestTransport(DrumMachine::startRequest);
    juce::AudioBuffer<float> buffer(24, 512);
    juce::MidiBuffer midi;
    // Reserved ahead, and one block is run before counting starts, so that first-time growth is
    // not charged to the blocks measured.
    midi.ensureSize(8192);
    tv.process(512);

    // Counts from here on. Recording hits adds nothing, as TestTalvoren reserves their space and
    // stops storing when it is full.
    testsupport::ScopedAllocationCounter counter;
    for (int block = 0; block < 400; ++block)
    {
        midi.clear();
        if (block % 40 == 20)
            midi.addEvent(juce::MidiMessage::noteOn(1, firstHostPatternKey + 2, 1.0f), 3);
        // Native and host mode take turns for 100 blocks each. Blocks 100 to 199 are in host mode,
        // and the key press in block 100 starts host pattern 2 right at the change.
        tv.storeHostModeOn((block / 100) % 2 == 1);
        const juce::ScopedLock sl(tv.getCallbackLock());
        tv.processBlock(buffer, midi);
    }
    EXPECT_EQ(counter.count(), 0);
}

TEST(TalvorenSettings, TheDestructorSavesTheUserSettingsFirst)
{
    const testsupport::TempFolder temp;
    const auto& folder = temp.folder;
    {
        TestTalvoren tv;
        // Set before start(), which already reads the settings from this folder.
        tv.settingsFolder = folder;
        tv.start();
        // Changed after start(), so the value can reach the file only if it is saved later, here
        // on leaving the scope.
        tv.seq().defaultHostPatterns = DrumMachineSeq::clearPatterns;
    }
    const auto settings = xml::parse(folder.getChildFile("Talvoren.ini").loadFileAsString());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->toString().contains("clearPatterns"));
}

// The drum machine has no changing mode: it is neither written nor read (what
// the file says of it stays the file's).
TEST(TalvorenSettings, ThePresetChangingModeIsNeitherWrittenNorRead)
{
    const testsupport::TempFolder temp;
    temp.file("Talvoren.ini")
        .replaceWithText("<UserSettings application=\"Talvoren\">"
                         "<PresetSettings storing=\"automatic\" changing=\"silent\"/></UserSettings>");
    {
        TestTalvoren tv;
        tv.settingsFolder = temp.folder;
        tv.start();
        // The file says "silent", yet the value stays 0: the attribute is not read.
        EXPECT_EQ(tv.silentPresetChange.load(), 0);
        EXPECT_EQ(tv.presetStoringOnDemand.load(), 0);
        // A change that must reach the file. It proves that the file was rewritten, and not merely
        // left alone, when the changing attribute is found intact.
        tv.presetStoringOnDemand = 1;
    }
    const auto text = temp.file("Talvoren.ini").loadFileAsString();
    EXPECT_TRUE(text.contains("storing=\"onDemand\""));
    EXPECT_TRUE(text.contains("changing=\"silent\""));

    // With no earlier file there is nothing to preserve, so an attribute found here would have
    // been written by the processor itself.
    const auto fresh = temp.file("fresh");
    ASSERT_TRUE(fresh.createDirectory());
    {
        TestTalvoren tv;
        tv.settingsFolder = fresh;
        tv.start();
    }
    EXPECT_FALSE(fresh.getChildFile("Talvoren.ini").loadFileAsString().contains("changing="));
}
