/*
 * Checks how a drum machine plugin takes in documents of its older XML format: host state chunks,
 * program chunks, preset files and bank files. Small helpers turn XML text into the binary form a
 * host would hand over, feed it in by the chosen route, and read back live values, stored presets,
 * controller assignments and groups. A table-driven test covers single rules, each case on its own
 * started instance. The others check the name translation table, a restore, save and restore round
 * trip, refusal without side effects, and a controller map swapped while other threads use it.
 */
#include "tests/drummachine/TestTalvoren.h"

#include "engine/ParameterIds.h"
#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// Wraps XML text the way a host stores plugin state, so the restore path sees real chunk bytes.
// Text that does not parse fails the running test and yields an empty block.
juce::MemoryBlock chunkOf(const juce::String& text)
{
    juce::MemoryBlock block;
    auto element = xml::parse(text);
    // A non-fatal check, because the fatal ASSERT macros return without a value and cannot be used
    // in a function that returns one. Execution therefore goes on with a null element, which is
    // why the next test guards the dereference.
    EXPECT_NE(element, nullptr) << text;
    if (element != nullptr)
        juce::AudioProcessor::copyXmlToBinary(*element, block);
    return block;
}

// The flag picks between the two kinds of chunk: false restores a whole state, true a single
// program. The cases rely on the same bytes being accepted for one kind and refused for the other.
bool restore(Talvoren& tv, const juce::MemoryBlock& chunk, bool program = false)
{
    return tv.restoreChunk(chunk.getData(), static_cast<int>(chunk.getSize()), program);
}

// Renders the complete state as one line of text without the XML header, so two states can be
// compared with a plain string comparison.
juce::String stateText(Talvoren& tv)
{
    return tv.createPluginState()->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine());
}

// The reverse of chunkOf. Bytes that hold no XML chunk give an empty string, so a caller must
// check the text before drawing anything from what it does not contain.
juce::String textOfChunk(const juce::MemoryBlock& chunk)
{
    auto element = juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    return element != nullptr ? element->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine())
                              : juce::String();
}

// Reads the live value of a parameter. It can differ from presetValue for the same id while an
// edit has not been stored in the preset.
float value(Talvoren& tv, int id)
{
    return tv.parameterManager.getNormalisedValueOf(id);
}

// Reads what is stored in the bank at the index, through a copy of the record, leaving the
// selected preset and the live values out of it. The index must exist, or the check on copyPreset
// fails.
float presetValue(Talvoren& tv, int index, int id)
{
    PresetRecord record(Talvoren::numPresetParameters);
    EXPECT_TRUE(tv.copyPreset(index, record));
    return record.getValue(id);
}

// Gives the name of the parameter a controller moves, or "-" when it has none, so that free
// controllers can be compared as text too.
juce::String controlled(Talvoren& tv, int controller)
{
    auto* p = tv.midiControl->getParameterForController(controller);
    return p != nullptr ? p->getName() : juce::String("-");
}

// "name:size" for every group of the bank.
juce::String groups(Talvoren& tv)
{
    // The order of the groups is part of the text, so an expected string such as "All presets:3,
    // Not used:125" checks names, sizes and order at once. In the cases below the sizes add up to
    // 128.
    juce::StringArray text;
    for (int g = 0; g < tv.getNumGroups(); ++g)
        text.add(tv.getGroupName(g) + ":" + juce::String(tv.getGroupSize(g)));
    return text.joinIntoString(", ");
}

// An instance that is already started when a test gets it. Anything that must be set before the
// start cannot be set through this class.
class StartedTalvoren : public TestTalvoren
{
public:
    StartedTalvoren() { start(); }
    ~StartedTalvoren() override
    {
        // The body of this destructor runs before the base class is torn down, so the play head is
        // detached and waiting messages are delivered while the instance is still whole.
        setPlayHead(nullptr);
        testsupport::pumpMessages();
    }
};

// Selects both the reader under test and the wrapping of the document: the first two go through a
// binary chunk, the last two through a temporary file.
enum Route
{
    stateChunk,
    programChunk,
    // The slot is fixed at index 5, so cases on this route must look for their result there.
    presetFileAt5,
    bankFile
};

// Delivers the document where the product reads it; answers whether it was taken.
bool deliver(Talvoren& tv, Route route, const juce::String& document)
{
    // Both chunk routes differ only in the program flag. The document must be well-formed XML
    // here, since chunkOf fails the test otherwise; broken text can only be delivered by the file
    // routes.
    if (route == stateChunk || route == programChunk)
        return restore(tv, chunkOf(document), route == programChunk);
    // The temporary file is deleted when this object goes out of scope, which is after the load in
    // the return expression has finished. The extension follows the route, ".tpb" for a bank and
    // ".tpp" for a preset.
    const juce::TemporaryFile file(route == bankFile ? ".tpb" : ".tpp");
    file.getFile().replaceWithText(document);
    return route == bankFile ? tv.loadPresetBankFile(file.getFile()) : tv.loadPresetFile(file.getFile(), 5);
}
} // namespace

// Every row the names table must hold, written out by suffix as older
// documents name them, and the ids of the current parameters they stand for.
TEST(LegacyParameterNames, OneRowForEachTrackParameterAndOneForTheHiHatFilter)
{
    Talvoren tv;
    const auto& names = tv.legacyParameterNames;
    // One row covers a suffix: the short names are split at spaces and paired by position with the
    // ids. For "Tone", the first pair is "BD" with 18, so "BD Tone" must translate to the current
    // name of parameter 18.
    struct Row
    {
        const char* suffix;
        const char* shortNames;
        std::vector<int> ids;
    } rows[] = {
        { "Level",
          "BD SD LC MC HC LT MT HT CL RS MA CP CB LG CY OH CH AC",
          { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 } },
        { "Tone", "BD SD MA CP CY OH CH", { 18, 21, 43, 44, 51, 53, 55 } },
        { "Decay",
          "BD SD LC MC HC LT MT HT CL RS CB LG CY OH CH",
          { 19, 22, 25, 27, 29, 31, 34, 37, 40, 42, 47, 49, 52, 54, 56 } },
        { "Sweep", "BD LG", { 20, 50 } },
        { "Snappy", "SD LT MT HT", { 23, 32, 35, 38 } },
        { "Tunning", "LC MC HC LT MT HT CL RS CB", { 24, 26, 28, 30, 33, 36, 39, 41, 46 } },
        { "Reverb", "CP", { 45 } },
        { "Depth", "LG", { 48 } },
        { "Mute",
          "BD SD LC MC HC LT MT HT CL RS MA CP CB LG CY OH CH",
          { 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 } },
        { "Solo",
          "BD SD LC MC HC LT MT HT CL RS MA CP CB LG CY OH CH",
          { 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92 } },
        { "Rand Threshold",
          "BD SD LC MC HC LT MT HT CL RS MA CP CB LG CY OH CH AC",
          { 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 } },
    };
    int rowsChecked = 0;
    for (const auto& row : rows)
    {
        const auto shortNames = juce::StringArray::fromTokens(row.shortNames, " ", "");
        // Fatal on purpose: the loop below indexes the ids by the position of the short name, and
        // a shorter list would be read past its end.
        ASSERT_EQ(shortNames.size(), static_cast<int>(row.ids.size())) << row.suffix;
        for (int k = 0; k < shortNames.size(); ++k, ++rowsChecked)
            EXPECT_EQ(names.translate(shortNames[k] + " " + row.suffix),
                      tv.parameterManager.getNameOf(row.ids[static_cast<size_t>(k)]))
                << shortNames[k] << " " << row.suffix;
    }
    // The one name that does not follow the pattern of short name plus suffix, so it is checked
    // apart from the rows.
    EXPECT_EQ(names.translate("HH Filters Freq"), "Hi Hat Filters Freq");
    EXPECT_EQ(tv.parameterManager.getNameOf(57), "Hi Hat Filters Freq");
    // The rows add up to 18 + 7 + 15 + 2 + 4 + 9 + 1 + 1 + 17 + 17 + 18 = 109, and the hi-hat
    // filter makes 110. Ids 0 to 110 are 111 parameters; the missing one is 58, the main volume.
    // Together with the size check below, this shows that the table holds no further rows.
    EXPECT_EQ(rowsChecked + 1, 110);
    EXPECT_EQ(names.size(), 110);

    // Names compare exactly; current names and the main volume have no row.
    for (const char* name : { "Main Volume", "MV Level", "Bass Drum Level", "bd Level", "BD level", "BD  Level",
                              "HH Filters freq", "BD", "" })
        EXPECT_EQ(names.translate(name), "") << name;
    // Counted again after the failed lookups, to show that asking for an unknown name does not add
    // a row.
    EXPECT_EQ(names.size(), 110);
}

// The behaviours of the older readers, each on a fresh instance.
TEST(OlderDocuments, EdgeCases)
{
    using Check = std::function<void(Talvoren&)>;
    // The set-up runs before the document is delivered and may be left empty; the check runs
    // afterwards and must be given, since it is called without a test. Every document in this
    // table is expected to be taken, even when parts of it are ignored.
    struct Case
    {
        const char* what;
        Route route;
        const char* document;
        Check setUp;
        Check check;
    };
    // Where a reader should ignore something, the document often pairs it with an entry that must
    // arrive, or the set-up plants a different value first. Otherwise a reader that did nothing at
    // all could pass.
    const Case cases[] = {
        { "older root in any case, older name in the older list",
          stateChunk,
          R"(<talvorenBANK><NotPresetParams><param name="BD Mute" value="1"/></NotPresetParams></talvorenBANK>)",
          {},
          [](Talvoren& tv) { EXPECT_EQ(value(tv, 59), 1.0f); } },
        { "current name in the older list: the second pass",
          stateChunk,
          R"(<TalvorenBank><notpresetparams><PARAM NAME="Bass Drum Mute" Value="1"/></notpresetparams></TalvorenBank>)",
          {},
          [](Talvoren& tv) { EXPECT_EQ(value(tv, 59), 1.0f); } },
        { "a name in other letter case sets nothing",
          stateChunk,
          R"(<TalvorenBank><NotPresetParams><param name="Bass Drum mute" value="1"/></NotPresetParams></TalvorenBank>)",
          {},
          [](Talvoren& tv) { EXPECT_EQ(value(tv, 59), 0.0f); } },
        { "the current list takes current names only; the main volume arrives by its own name",
          stateChunk,
          R"(<TalvorenBank><NotPresetableParams><param name="BD Mute" value="1"/>
             <param name="Main Volume" value="0.25"/></NotPresetableParams></TalvorenBank>)",
          {},
          [](Talvoren& tv) {
              // The older name is ignored in this list, though the first case shows it working in
              // the older one. The main volume beside it proves that the list itself was read.
              EXPECT_EQ(value(tv, 59), 0.0f);
              EXPECT_FLOAT_EQ(value(tv, 58), 0.25f);
          } },
        { "list values are held to their range", stateChunk,
          R"(<TalvorenBank><NotPresetParams>
             <param name="BD Rand Threshold" value="nan"/><param name="SD Rand Threshold" value="inf"/>
             <param name="LC Rand Threshold" value="1e999"/><param name="MC Rand Threshold" value="1.5"/>
             <param name="HC Rand Threshold" value="-2"/><param name="LT Rand Threshold" value="0.25"/>
             <param name="MT Rand Threshold"/></NotPresetParams></TalvorenBank>)",
          [](Talvoren& tv) {
              // Starts all seven at 0.5, a value no entry produces, so a result of 0 shows that
              // the entry was written and not skipped.
              for (int id = 93; id <= 99; ++id)
                  tv.parameterManager.setNormalisedValueOf(id, 0.5f);
          },
          [](Talvoren& tv) {
              // In document order: nan, inf and 1e999 all become 0 and not 1, 1.5 is cut to 1, -2
              // is raised to 0, 0.25 passes unchanged, and an entry without a value counts as 0.
              const float expected[] = { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.25f, 0.0f };
              for (int i = 0; i < 7; ++i)
                  EXPECT_FLOAT_EQ(value(tv, 93 + i), expected[i]) << "id " << 93 + i;
          } },
        { "an older program chunk: unnamed, older names only, sound values only", programChunk,
          R"(<TalvorenPreset><param name="BD Level" value="0.8"/><param name="BD Mute" value="1"/>
             <param name="Bass Drum Level" value="0.1"/><param name="HH Filters Freq" value="0.9"/></TalvorenPreset>)",
          [](Talvoren& tv) {
              // Stored in the preset before the restore, because the document does not mention the
              // snare level. Finding 0.3 afterwards shows that an older program changes only the
              // values it names.
              tv.parameterManager.setNormalisedValueOf(paramids::snareDrumLevel, 0.3f);
              tv.storePreset(tv.getCurrentPresetIndex());
          },
          [](Talvoren& tv) {
              const int current = tv.getCurrentPresetIndex();
              EXPECT_EQ(tv.getPresetName(current), "unnamed");
              // The document also sets the same parameter to 0.1 under its current name, later in
              // the text. Keeping 0.8 shows that the later entry was ignored.
              EXPECT_FLOAT_EQ(presetValue(tv, current, 0), 0.8f);
              EXPECT_FLOAT_EQ(presetValue(tv, current, 1), 0.3f);
              EXPECT_FLOAT_EQ(presetValue(tv, current, 57), 0.9f);
              EXPECT_FLOAT_EQ(value(tv, 0), 0.8f);
              // Mute is not part of a preset, so "BD Mute" in a program chunk leaves the live
              // switch off.
              EXPECT_EQ(value(tv, 59), 0.0f);
          } },
        { "an older preset file: values held to their range, others kept", presetFileAt5,
          R"(<TalvorenPreset name="Old"><param name="BD Level" value="nan"/><param name="SD Level" value="1e999"/>
             <param name="LC Level" value="1.5"/><param name="MC Level" value="-2"/></TalvorenPreset>)",
          [](Talvoren& tv) { tv.getPreset(5)->setValue(4, 0.42f); },
          [](Talvoren& tv) {
              EXPECT_EQ(tv.getPresetName(5), "Old");
              // Here too a value that is not finite ends at 0, while a finite one goes to the
              // nearer end of the range: 1.5 to 1 and -2 to 0.
              const float expected[] = { 0.0f, 0.0f, 1.0f, 0.0f };
              for (int id = 0; id < 4; ++id)
                  EXPECT_FLOAT_EQ(presetValue(tv, 5, id), expected[id]) << "id " << id;
              // Parameter 4 is absent from the file and keeps the value planted in the slot, so
              // loading into a slot does not reset it first.
              EXPECT_FLOAT_EQ(presetValue(tv, 5, 4), 0.42f);
          } },
        { "an older bank file: one group of its presets, then the unused ones",
          bankFile,
          R"(<TalvorenPresetBank name="Old"><TalvorenPreset name="A"/><TalvorenPreset name="B"/>
             <TalvorenPreset/></TalvorenPresetBank>)",
          {},
          [](Talvoren& tv) {
              EXPECT_EQ(tv.getBankName(), "Old");
              // Three presets are read and the other 125 slots form the second group. A preset
              // without a name becomes "unnamed", whereas an unused slot is called after its
              // index, as in "Preset 3".
              EXPECT_EQ(groups(tv), "All presets:3, Not used:125");
              EXPECT_EQ(tv.getPresetName(0), "A");
              EXPECT_EQ(tv.getPresetName(2), "unnamed");
              EXPECT_EQ(tv.getPresetName(3), "Preset 3");
          } },
        { "older and current presets side by side; another product's is skipped",
          bankFile,
          R"(<talvorenpresetbank name="Mixed">
             <TalvorenPreset name="A"><param name="BD Level" value="0.1"/></TalvorenPreset>
             <Preset application="Other" name="X"/>
             <Preset application="TALVOREN" name="B"><param name="Bass Drum Level" value="0.2"/>
               <param name="BD Level" value="0.9"/></Preset>
             <TalvorenPreset name="C"/><PresetGroup name="Inner"><TalvorenPreset name="D"/></PresetGroup>
             </talvorenpresetbank>)",
          {},
          [](Talvoren& tv) {
              // Three of the five presets count: A, B and C. The one of another application is
              // skipped without leaving a gap, so B lands at index 1, and D is not taken out of
              // the nested group.
              EXPECT_EQ(groups(tv), "All presets:3, Not used:125");
              EXPECT_EQ(tv.getPresetName(0), "A");
              EXPECT_EQ(tv.getPresetName(1), "B");
              EXPECT_EQ(tv.getPresetName(2), "C");
              EXPECT_FLOAT_EQ(presetValue(tv, 0, 0), 0.1f);
              // A current preset takes current names only, so the later "BD Level" of 0.9 does not
              // replace 0.2. Its application was also matched despite the capitals.
              EXPECT_FLOAT_EQ(presetValue(tv, 1, 0), 0.2f);
          } },
        { "an older bank in the current presets state",
          stateChunk,
          R"(<PluginState application="Talvoren"><PresetsState currentPreset="2">
             <TalvorenPresetBank name="Kept"><TalvorenPreset name="P0"/></TalvorenPresetBank>
             </PresetsState></PluginState>)",
          {},
          [](Talvoren& tv) {
              EXPECT_EQ(tv.getBankName(), "Kept");
              EXPECT_EQ(groups(tv), "All presets:1, Not used:127");
              EXPECT_EQ(tv.getPresetName(0), "P0");
              // The index comes from the enclosing state and is kept even though the bank holds
              // one preset, which leaves an unused slot selected.
              EXPECT_EQ(tv.getCurrentPresetIndex(), 2);
          } },
        { "an empty older map clears every assignment and keeps learning on", stateChunk,
          R"(<TalvorenBank><MidiCCMap/></TalvorenBank>)",
          [](Talvoren& tv) {
              // An assignment has to exist beforehand, or a count of 0 afterwards would prove
              // nothing.
              tv.midiControl->assignController(3, tv.parameterManager.getParameterById(paramids::lowTomLevel), false);
              tv.midiControl->setLearnMode(true);
          },
          [](Talvoren& tv) {
              EXPECT_EQ(tv.midiControl->getNumAssignments(), 0);
              EXPECT_TRUE(tv.midiControl->isLearning());
          } },
        { "older map: older names only, controllers 0 to 127, a missing CC is 0",
          stateChunk,
          R"(<TalvorenBank><MIDICCMAP name="Talvoren"><assign param="SD Level" CC="7"/>
             <assign param="BD Level" CC="200"/><assign param="OH Level" CC="-1"/><assign param="CY Level"/>
             <assign param="Snare Drum Level" CC="8"/><assign param="MV Level" CC="9"/></MIDICCMAP></TalvorenBank>)",
          {},
          [](Talvoren& tv) {
              EXPECT_EQ(controlled(tv, 7), "Snare Drum Level");
              EXPECT_EQ(controlled(tv, 0), "Cymbal Level");
              EXPECT_EQ(controlled(tv, 8), "-");
              EXPECT_EQ(controlled(tv, 9), "-");
              // Of six entries two survive. Controllers 200 and -1 are out of range, "Snare Drum
              // Level" is a current name and "MV Level" has no row in the names table. The cymbal
              // entry has no CC and so lands on controller 0.
              EXPECT_EQ(tv.midiControl->getNumAssignments(), 2);
          } },
        { "older map: a later assign of the same parameter moves it",
          stateChunk,
          R"(<TalvorenBank><MidiCCMap><assign param="SD Level" CC="7"/><assign param="BD Level" CC="7"/>
             <assign param="SD Level" CC="9"/></MidiCCMap></TalvorenBank>)",
          {},
          [](Talvoren& tv) {
              // Traced in order: the snare takes 7, the bass drum then takes 7 from it, and the
              // snare goes to 9. A controller holds one parameter, so two assignments remain from
              // three entries.
              EXPECT_EQ(controlled(tv, 7), "Bass Drum Level");
              EXPECT_EQ(controlled(tv, 9), "Snare Drum Level");
              EXPECT_EQ(tv.midiControl->getNumAssignments(), 2);
          } },
        { "a map with an application is a current one", stateChunk,
          R"(<TalvorenBank><MidiCCMap application="Talvoren"><assign param="Snare Drum Level" CC="7"/>
             <assign param="SD Level" CC="8"/></MidiCCMap></TalvorenBank>)",
          [](Talvoren& tv) { tv.midiControl->setLearnMode(true); },
          [](Talvoren& tv) {
              EXPECT_EQ(controlled(tv, 7), "Snare Drum Level");
              EXPECT_EQ(controlled(tv, 8), "-");
              // The opposite of the empty older map above: a current map switches learning off.
              // The application attribute is what decides between the two readers.
              EXPECT_FALSE(tv.midiControl->isLearning());
          } },
        { "older pattern banks of both kinds replace both; a preset under the root is ignored",
          stateChunk,
          R"(<TalvorenBank><Preset application="Talvoren" name="Direct"/>
             <TalvorenSimplePatternBank><TalvorenSimplePattern name="Old host" length="5"><BD>o.O</BD>
             </TalvorenSimplePattern></TalvorenSimplePatternBank>
             <talvorennativepatternbank><TalvorenNativePattern name="Old native"/></talvorennativepatternbank>
             </TalvorenBank>)",
          {},
          [](Talvoren& tv) {
              // The cast is unchecked and relies on the sequencer of this product being a
              // TalvorenSeq. The reference belongs to the instance and must not outlive it.
              auto& seq = static_cast<TalvorenSeq&>(*tv.getSequencer());
              EXPECT_EQ(seq.hostPatterns[0].name, "Old host");
              // Steps are counted from 0, so in "o.O" the capital at index 2 is the accented one.
              EXPECT_EQ(seq.hostPatterns[0].getStep(BassDrum, 2), stepstate::onWithAccent);
              EXPECT_EQ(seq.nativePatterns[0].name, "Old native");
              EXPECT_NE(tv.getPresetName(0), "Direct");
          } },
        { "a bank without a type is read as host patterns",
          stateChunk,
          R"(<TalvorenBank><PatternBank><Pattern application="Talvoren" name="Untyped"/></PatternBank></TalvorenBank>)",
          {},
          [](Talvoren& tv) {
              auto& seq = static_cast<TalvorenSeq&>(*tv.getSequencer());
              EXPECT_EQ(seq.hostPatterns[0].name, "Untyped");
              // Checks the other bank as well, because a reader that filled both would pass the
              // first check alone.
              EXPECT_NE(seq.nativePatterns[0].name, "Untyped");
          } },
        { "a current native bank is read as one",
          stateChunk,
          R"(<TalvorenBank><PatternBank type="nativePattern"><Pattern application="Talvoren" name="Typed"/>
             </PatternBank></TalvorenBank>)",
          {},
          [](Talvoren& tv) {
              auto& seq = static_cast<TalvorenSeq&>(*tv.getSequencer());
              EXPECT_EQ(seq.nativePatterns[0].name, "Typed");
              EXPECT_NE(seq.hostPatterns[0].name, "Typed");
          } },
        { "the current preset is applied afterwards, its index unchanged", stateChunk,
          R"(<TalvorenBank><MidiCCMap/></TalvorenBank>)",
          [](Talvoren& tv) {
              // Selecting comes first, so that 0.123 is an edit on top of preset 3 that was never
              // stored. Were the order reversed, selecting could overwrite the edit before the
              // restore had a chance to.
              tv.selectPreset(3);
              tv.parameterManager.setNormalisedValueOf(paramids::bassDrumLevel, 0.123f);
          },
          [](Talvoren& tv) {
              EXPECT_EQ(tv.getCurrentPresetIndex(), 3);
              EXPECT_FLOAT_EQ(value(tv, 0), presetValue(tv, 3, 0));
              // The document brings no presets, yet the unstored edit is gone: a restored state
              // ends by applying the stored preset at the current index.
              EXPECT_NE(value(tv, 0), 0.123f);
          } },
        { "a new bank's preset at the kept index is applied", stateChunk,
          R"(<TalvorenBank><TalvorenPresetBank><TalvorenPreset/><TalvorenPreset/>
             <TalvorenPreset name="Third"><param name="BD Level" value="0.7"/></TalvorenPreset>
             </TalvorenPresetBank></TalvorenBank>)",
          [](Talvoren& tv) { tv.selectPreset(2); },
          [](Talvoren& tv) {
              EXPECT_EQ(tv.getCurrentPresetIndex(), 2);
              EXPECT_EQ(tv.getPresetName(2), "Third");
              // The bank element has no name, so it gets this default instead of keeping the
              // previous one.
              EXPECT_EQ(tv.getBankName(), "Preset Bank");
              EXPECT_FLOAT_EQ(value(tv, 0), 0.7f);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made anew in each pass, so no case depends on the one before it and rows can be added or
        // reordered freely.
        StartedTalvoren tv;
        if (c.setUp)
            c.setUp(tv);
        EXPECT_TRUE(deliver(tv, c.route, c.document));
        c.check(tv);
    }
}

// An older state restored into one instance, saved, and that chunk restored
// into another: the same parameters, presets, assignments and patterns, all
// in the current form.
TEST(OlderDocuments, AnOlderStateComesBackCurrentAndRestoresIntoAFreshInstance)
{
    // Mixes older and current presets, and values that need limiting, in one state. The pattern,
    // map and list sections use older element names, so all of these readers run within a single
    // restore.
    const auto older = chunkOf(R"(
        <TalvorenBank>
          <TalvorenPresetBank name="Old Bank">
            <TalvorenPreset name="Old Kick">
              <param name="BD Level" value="0.8"/><param name="BD Tone" value="0.25"/>
              <param name="HH Filters Freq" value="0.75"/>
            </TalvorenPreset>
            <Preset application="Talvoren" name="Current Snare"><param name="Snare Drum Level" value="0.3"/></Preset>
            <TalvorenPreset name="Loud"><param name="CY Level" value="1e999"/><param name="OH Level" value="1.5"/>
            </TalvorenPreset>
          </TalvorenPresetBank>
          <MidiCCMap>
            <assign param="SD Level" CC="7"/><assign param="AC Rand Threshold" CC="20"/>
            <assign param="LG Depth" CC="127"/>
          </MidiCCMap>
          <NotPresetParams>
            <param name="BD Mute" value="1"/><param name="CP Solo" value="1"/>
            <param name="Main Volume" value="0.7"/><param name="LT Rand Threshold" value="0.35"/>
          </NotPresetParams>
          <TalvorenSimplePatternBank>
            <TalvorenSimplePattern name="Old Host" length="5"><BD>o.O</BD></TalvorenSimplePattern>
          </TalvorenSimplePatternBank>
          <TalvorenExtendedPatternBank>
            <TalvorenExtendedPattern name="Old Native">
              <VariationA shuffle="0.2" tempo="100"><Part1 length="8" scale="4"><SD>..o.O</SD></Part1></VariationA>
            </TalvorenExtendedPattern>
          </TalvorenExtendedPatternBank>
        </TalvorenBank>)");

    // Run on both instances, so the import and the later reading of the saved form are held to the
    // same expectations. It takes the test class and not the plugin class because it needs seq().
    const auto expectImported = [](TestTalvoren& tv) {
        EXPECT_EQ(tv.getBankName(), "Old Bank");
        EXPECT_EQ(groups(tv), "All presets:3, Not used:125");
        EXPECT_EQ(tv.getPresetName(0), "Old Kick");
        EXPECT_EQ(tv.getPresetName(1), "Current Snare");
        EXPECT_EQ(tv.getPresetName(2), "Loud");
        EXPECT_FLOAT_EQ(presetValue(tv, 1, 1), 0.3f);
        // The overflowing cymbal level of 1e999 is stored as 0 and the open hi-hat level of 1.5 as
        // 1. The limited values are what gets saved, so the second instance must show them too.
        EXPECT_FLOAT_EQ(presetValue(tv, 2, 14), 0.0f);
        EXPECT_FLOAT_EQ(presetValue(tv, 2, 15), 1.0f);
        // The older state names no current preset, so the fresh instance stays at index 0 and the
        // live values below are those of "Old Kick".
        EXPECT_EQ(tv.getCurrentPresetIndex(), 0);
        EXPECT_FLOAT_EQ(value(tv, 0), 0.8f);
        EXPECT_FLOAT_EQ(value(tv, 18), 0.25f);
        EXPECT_FLOAT_EQ(value(tv, 57), 0.75f);

        EXPECT_EQ(controlled(tv, 7), "Snare Drum Level");
        EXPECT_EQ(controlled(tv, 20), "Accent Rand Threshold");
        EXPECT_EQ(controlled(tv, 127), "Laser Gun Depth");
        EXPECT_EQ(tv.midiControl->getNumAssignments(), 3);

        EXPECT_EQ(value(tv, 59), 1.0f);
        EXPECT_EQ(value(tv, 87), 1.0f);
        EXPECT_FLOAT_EQ(value(tv, 58), 0.7f);
        EXPECT_FLOAT_EQ(value(tv, 98), 0.35f);

        auto& seq = tv.seq();
        EXPECT_EQ(seq.hostPatterns[0].name, "Old Host");
        EXPECT_EQ(seq.hostPatterns[0].length.get(), 5);
        EXPECT_EQ(seq.hostPatterns[0].getStep(BassDrum, 2), stepstate::onWithAccent);
        EXPECT_EQ(seq.nativePatterns[0].name, "Old Native");
        // In "..o.O" the plain step is at index 2 and the accented one at index 4.
        EXPECT_EQ(seq.nativePatterns[0].variationA.part1.getStep(SnareDrum, 2), stepstate::on);
        EXPECT_EQ(seq.nativePatterns[0].variationA.part1.getStep(SnareDrum, 4), stepstate::onWithAccent);
    };

    // Both listeners are declared outside the block of the first instance, so they outlive it.
    // They are removed again before it is destroyed.
    struct AssignmentsHeard : MidiControl::Listener
    {
        void assignmentsChanged(MidiControl*) override { ++count; }
        int count = 0;
    } heard;

    // The host re-reads the key names, which the host patterns give in host mode.
    struct HostDisplay : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++count; }
        int count = 0;
    } hostDisplay;

    juce::MemoryBlock saved;
    {
        StartedTalvoren first;
        // Delivers what the start left waiting, before the listeners are added, so that it is not
        // counted as an effect of the restore.
        testsupport::pumpMessages();
        first.midiControl->addListener(&heard);
        first.addListener(&hostDisplay);
        ASSERT_TRUE(restore(first, older));
        // Notifications may still be queued when the restore returns. They have to be delivered
        // while the listeners are attached, or the counts would miss them.
        testsupport::pumpMessages();
        first.removeListener(&hostDisplay);
        first.midiControl->removeListener(&heard);
        // Three assignments, one notice: the map is announced as a whole. The host display is only
        // held to a minimum, since other changes may refresh it as well.
        EXPECT_EQ(heard.count, 1);
        EXPECT_GE(hostDisplay.count, 1);
        expectImported(first);
        first.getStateInformation(saved);
    }

    const auto savedText = textOfChunk(saved);
    // Fatal, because an empty or foreign text would contain none of the older names and pass the
    // search below for the wrong reason.
    ASSERT_TRUE(savedText.startsWith("<PluginState application=\"Talvoren\">")) << savedText.substring(0, 80);
    // Some entries are beginnings that cover several elements: "TalvorenPreset" also finds the
    // older bank. "NotPresetParams" does not match the current "NotPresetableParams", and the
    // quotes limit the last two to complete attribute values.
    for (const char* olderText : { "TalvorenBank", "TalvorenPreset", "MidiCCMap", "NotPresetParams", "TalvorenSimple",
                                   "TalvorenExtended", "\"BD Level\"", "\"SD Level\"" })
        EXPECT_FALSE(savedText.contains(olderText)) << olderText;

    StartedTalvoren second;
    ASSERT_TRUE(restore(second, saved));
    expectImported(second);
    juce::MemoryBlock again;
    second.getStateInformation(again);
    // Saving the second instance must give the same text, which also covers parts of the state
    // that expectImported does not look at.
    EXPECT_EQ(textOfChunk(again), savedText);
}

// Chunks and files that are not older documents of this product, or that do
// not parse, are refused and change nothing, unstored edits included.
TEST(OlderDocuments, BrokenOlderDocumentsAreRefusedAndChangeNothing)
{
    const auto whole = chunkOf(R"(<TalvorenBank><TalvorenPresetBank name="Old"><TalvorenPreset name="A"/>
        </TalvorenPresetBank><MidiCCMap><assign param="SD Level" CC="7"/></MidiCCMap></TalvorenBank>)");
    // Half of the bytes cuts the XML text in the middle, so what is left cannot parse.
    const juce::MemoryBlock truncated(whole.getData(), whole.getSize() / 2);
    const auto olderProgram = chunkOf(R"(<TalvorenPreset name="X"><param name="BD Level" value="1"/>
        </TalvorenPreset>)");
    const char junk[] = "not a chunk at all";
    // The size includes the terminating zero of the literal, giving 19 bytes.
    const juce::MemoryBlock garbage(junk, sizeof(junk));

    // A row fills either the chunk or the document, and a null document means that the chunk is
    // used. Ready-made chunks are needed because damaged bytes cannot be written as XML text for
    // chunkOf.
    struct Case
    {
        const char* what;
        Route route;
        juce::MemoryBlock chunk;
        const char* document;
    };
    const Case cases[] = {
        { "a truncated older state", stateChunk, truncated, nullptr },
        { "bytes that are no chunk", stateChunk, garbage, nullptr },
        { "an older state without children", stateChunk, chunkOf("<TalvorenBank/>"), nullptr },
        { "an older state with nothing this product reads", stateChunk,
          chunkOf(R"(<TalvorenBank><Preset application="Talvoren" name="X"/><Junk/></TalvorenBank>)"), nullptr },
        { "an older preset as a state", stateChunk, chunkOf("<TalvorenPreset name=\"X\"/>"), nullptr },
        { "an older state as a program", programChunk, whole, nullptr },
        { "an older bank as a program", programChunk, chunkOf("<TalvorenPresetBank name=\"X\"/>"), nullptr },
        { "a truncated older program", programChunk, juce::MemoryBlock(olderProgram.getData(), 20), nullptr },
        { "an older preset file that does not parse",
          presetFileAt5,
          {},
          R"(<TalvorenPreset name="X"><param name="BD Level" value="1")" },
        { "an older bank as a preset file", presetFileAt5, {}, R"(<TalvorenPresetBank name="X"/>)" },
        { "an older bank file that does not parse",
          bankFile,
          {},
          R"(<TalvorenPresetBank name="X"><TalvorenPreset name="A">)" },
        { "an older preset as a bank file", bankFile, {}, R"(<TalvorenPreset name="X"/>)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartedTalvoren tv;
        // Slot 5 is also the target of the preset file route, so a refused file that was partly
        // applied would show in the selected preset. The edit follows the selection and stays
        // unstored.
        tv.selectPreset(5);
        tv.parameterManager.setNormalisedValueOf(paramids::bassDrumLevel, 0.123f);
        tv.midiControl->assignController(3, tv.parameterManager.getParameterById(paramids::snareDrumLevel), false);
        // Taken after the edit and the assignment, so the comparison covers them together with
        // everything else the state holds.
        const auto before = stateText(tv);

        bool taken;
        // Chunk rows bypass deliver and go straight to restore, with the program flag worked out
        // from the route in the same way.
        if (c.document != nullptr)
            taken = deliver(tv, c.route, c.document);
        else
            taken = restore(tv, c.chunk, c.route == programChunk);
        EXPECT_FALSE(taken);
        EXPECT_EQ(stateText(tv), before);
        // Looks at the live value directly: a refused document must not cause the current preset
        // to be applied again, which would drop the edit.
        EXPECT_FLOAT_EQ(value(tv, 0), 0.123f);
    }
}

// A restore hands the whole older map over at once: a block running at the
// same time finds its controller assigned before and after, never between.
TEST(OlderDocuments, AnOlderMapIsHandedOverWholeWhileBlocksRun)
{
    StartedTalvoren tv;
    // Both maps keep the snare level on controller 7 and differ in what controller 1 moves.
    // Controller 7 is therefore never legitimately free, and a swap that cleared the old map
    // before filling the new one could be caught by the reader.
    const auto first = chunkOf(R"(<TalvorenBank><MidiCCMap><assign param="SD Level" CC="7"/>
        <assign param="BD Level" CC="1"/></MidiCCMap></TalvorenBank>)");
    const auto second = chunkOf(R"(<TalvorenBank><MidiCCMap><assign param="BD Tone" CC="1"/>
        <assign param="SD Level" CC="7"/></MidiCCMap></TalvorenBank>)");
    ASSERT_TRUE(restore(tv, first));

    std::atomic<bool> done { false };
    std::atomic<int> running { 0 }, seenFree { 0 };
    // Polls without a pause to hit the moment of a swap as often as possible. It only counts, and
    // the result is checked once the threads have ended.
    std::thread reader([&] {
        ++running;
        while (!done.load())
            if (tv.midiControl->getParameterForController(7) == nullptr)
                ++seenFree;
    });
    std::thread audio([&] {
        ++running;
        juce::MidiBuffer midi;
        for (int v = 0; !done.load(); ++v)
        {
            // The buffer is reused, so the event of the previous block has to go first. The
            // controller value runs through 0 to 127 and starts again, as 128 & 127 is 0.
            midi.clear();
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, v & 127), 0);
            tv.process(64, midi);
        }
    });
    // Waits until both threads have begun, so that the restores do not finish before there is
    // anything to overlap with.
    while (running.load() < 2)
        std::this_thread::yield();
    // Starts with the second map, as the first is already in place, so each pass really changes
    // controller 1. The check inside is non-fatal because leaving the test early would destroy
    // threads that are still joinable, which ends the program.
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(restore(tv, i % 2 == 0 ? second : first));
    // Must come before the joins, since both loops run until they see it.
    done = true;
    reader.join();
    audio.join();

    EXPECT_EQ(seenFree.load(), 0);
    EXPECT_EQ(controlled(tv, 7), "Snare Drum Level");
    // The last pass is i = 999, which is odd and restores the first map, so controller 1 ends on
    // the bass drum level and not on its tone.
    EXPECT_EQ(controlled(tv, 1), "Bass Drum Level");
}
