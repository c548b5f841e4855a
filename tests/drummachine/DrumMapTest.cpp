/*
 * Checks that a map from MIDI keys to instrument numbers is read from XML, queried and written
 * back correctly, and that instrument short codes are looked up in both directions. The tests
 * parse a document, hand its root element to read and then ask for single keys; the writer test
 * goes the other way and feeds the written element to a second map. Each test builds its own maps,
 * so their order does not matter.
 */
#include "drummachine/DrumMap.h"
#include "engine/InstrumentNames.h"
#include "framework/Resources.h"
#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

TEST(DrumMap, FactoryResourceIsTheGeneralMidiMap)
{
    auto root = xml::parse(loadResourceAsString("default.tvdrmap"));
    // read takes the element itself, so the test has to stop here on null, before the dereference.
    ASSERT_NE(root, nullptr);
    DrumMap map;
    ASSERT_TRUE(map.read(*root));
    EXPECT_EQ(map.getName(), "General Midi");

    const std::pair<int, int> expected[] = {
        { 35, BassDrum },  { 36, BassDrum },    { 38, SnareDrum },   { 40, SnareDrum }, { 61, LowConga },
        { 64, LowConga },  { 63, MidConga },    { 60, HiConga },     { 62, HiConga },   { 41, LowTom },
        { 45, LowTom },    { 47, MidTom },      { 48, MidTom },      { 43, HiTom },     { 50, HiTom },
        { 75, Claves },    { 37, RimShot },     { 70, Maracas },     { 39, HandClap },  { 56, CowBell },
        { 58, LaserGun },  { 49, Cymbal },      { 51, Cymbal },      { 52, Cymbal },    { 59, Cymbal },
        { 46, OpenHiHat }, { 42, ClosedHiHat }, { 44, ClosedHiHat },
    };
    // The 28 pairs above only show that those keys are right; counting the mapped keys over the
    // whole range also catches an extra key that should have stayed unmapped.
    int mapped = 0;
    for (int key = 0; key < DrumMap::numKeys; ++key)
        if (map.getInstrument(key) != DrumMap::none)
            ++mapped;
    EXPECT_EQ(mapped, 28);
    for (auto [key, instrument] : expected)
        EXPECT_EQ(map.getInstrument(key), instrument) << key;
}

TEST(DrumMap, VersionsAttributesAndBadAssignments)
{
    struct Case
    {
        const char* document;
        int key;
        int instrument;
        const char* name;
    };
    const Case cases[] = {
        // 1.0 is the default version: "note", codes ignore case, no name
        { "<drummap name='x'><ASSIGN note='38' instrument='sd'/></drummap>", 38, SnareDrum, "" },
        { "<DrumMap ver='1.1' name='Mine' application='Other'><assign midiKey='36' instrument='CH'/></DrumMap>", 36,
          ClosedHiHat, "Mine" },
        // a later assign of the same key wins
        { "<DrumMap ver='1.1'><assign midiKey='36' instrument='BD'/><assign midiKey='36' instrument='SD'/></DrumMap>",
          36, SnareDrum, "" },
        // an unknown version empties the map
        { "<DrumMap ver='2.0'><assign midiKey='36' instrument='BD'/></DrumMap>", 36, DrumMap::none, "" },
        // the accent code, unknown codes, out-of-range and missing keys are skipped
        { "<DrumMap ver='1.1'><assign midiKey='36' instrument='AC'/><assign midiKey='36' instrument='ZZ'/>"
          "<assign midiKey='128' instrument='BD'/><assign instrument='BD'/></DrumMap>",
          36, DrumMap::none, "" },
        // a key that is not a number counts as key 0
        { "<DrumMap ver='1.1'><assign midiKey='abc' instrument='CY'/></DrumMap>", 0, Cymbal, "" },
    };
    for (const auto& c : cases)
    {
        DrumMap map;
        // No document above assigns key 100, so finding it unmapped afterwards proves that read
        // drops the old content instead of adding to it, even for the unknown version, where it
        // still returns true.
        map.setInstrument(100, BassDrum);
        ASSERT_TRUE(map.read(*juce::parseXML(c.document))) << c.document;
        EXPECT_EQ(map.getInstrument(c.key), c.instrument) << c.document;
        EXPECT_EQ(map.getInstrument(100), DrumMap::none) << c.document;
        EXPECT_EQ(map.getName(), c.name) << c.document;
    }

    // A root element with another tag is refused: read returns false and, unlike with an unknown
    // version, leaves the earlier assignment in place.
    DrumMap kept;
    kept.setInstrument(5, Claves);
    EXPECT_FALSE(kept.read(*juce::parseXML("<Map ver='1.1'/>")));
    EXPECT_EQ(kept.getInstrument(5), Claves);
}

TEST(DrumMap, WriterListsByInstrumentThenKeyAndReadsBack)
{
    DrumMap map;
    map.setName("Kit");
    // Assigned as 38, 36, 35 but expected as 35, 36, 38, so the output order cannot come from the
    // order of these calls.
    map.setInstrument(38, SnareDrum);
    map.setInstrument(36, BassDrum);
    map.setInstrument(35, BassDrum);
    juce::XmlElement root("DrumMap");
    map.writeInto(root);
    EXPECT_EQ(root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<DrumMap ver=\"1.1\" name=\"Kit\"><assign midiKey=\"35\" instrument=\"BD\"/>"
              "<assign midiKey=\"36\" instrument=\"BD\"/><assign midiKey=\"38\" instrument=\"SD\"/></DrumMap>");

    DrumMap copy;
    ASSERT_TRUE(copy.read(root));
    EXPECT_EQ(copy, map);
}

TEST(InstrumentNames, ShortCodeLookupsIgnoreCaseAndStayInRange)
{
    EXPECT_EQ(findInstrumentByShortName("cp"), HandClap);
    EXPECT_EQ(findInstrumentByShortName("AC"), Accent);
    EXPECT_EQ(findInstrumentByShortName("XX"), -1);
    EXPECT_EQ(getInstrumentShortName(13), "LG");
    // Numbers on either side of the table give an empty string, whereas an unknown code gives -1.
    EXPECT_EQ(getInstrumentShortName(18), "");
    EXPECT_EQ(getInstrumentShortName(-1), "");
}
