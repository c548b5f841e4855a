/*
 * Checks how embedded resources are looked up by file name and how NameIdMap pairs event ids with
 * names. A lookup that fails reports it by a null pointer, an empty string or false, and leaves
 * the caller's image or map untouched. The map keeps both directions unique, whether its pairs
 * come from add, from a parsed document or from the events resource, whose full numbering is
 * spelled out here.
 */
#include "framework/NameIdMap.h"
#include "framework/Resources.h"

#include <gtest/gtest.h>

TEST(Resources, NameAndTypeAreSplitAtTheLastDotAndMatchedIgnoringCase)
{
    const auto text = loadResourceAsString("events.xml");
    ASSERT_TRUE(text.startsWith("<?xml"));
    // The text found under the plain name is the reference, so a match in other letter case must
    // return the same content and not just something.
    EXPECT_EQ(loadResourceAsString("EVENTS.XML"), text);
    EXPECT_EQ(loadResourceAsString("Events.Xml"), text);

    // no dot: an empty resource name finds nothing
    EXPECT_EQ(loadResource("events"), nullptr);
    EXPECT_TRUE(loadResourceAsString("events").isEmpty());
    // the part before the last dot is the name: "my.events" of type "xml"
    EXPECT_EQ(loadResource("my.events.xml"), nullptr);
    // The name exists, but only under another type, so both parts must match.
    EXPECT_EQ(loadResource("events.png"), nullptr);
    EXPECT_EQ(loadResource(".xml"), nullptr);
}

// The image is passed in by reference, so a failed load must not clear or replace it.
TEST(Resources, MissingImageLeavesTheImageAlone)
{
    // The odd size of 3 by 2 is a marker: a width of 3 afterwards shows that the same image is
    // still there.
    juce::Image image(juce::Image::ARGB, 3, 2, true);
    EXPECT_FALSE(loadResourceImage("NoSuchImage.png", image));
    EXPECT_EQ(image.getWidth(), 3);

    // nor does a resource that is no image
    EXPECT_FALSE(loadResourceImage("events.xml", image));
    EXPECT_EQ(image.getWidth(), 3);
}

// Both directions must stay unambiguous, so a pair is refused when either its id or its name is
// already taken.
TEST(NameIdMap, FirstPairWinsForRepeatedIdsAndNames)
{
    NameIdMap map;
    EXPECT_TRUE(map.add(5, "A"));
    EXPECT_FALSE(map.add(5, "B"));
    EXPECT_FALSE(map.add(6, "A"));
    EXPECT_EQ(map.getNameOf(5), "A");
    EXPECT_EQ(map.getIdOf("A"), 5);
    EXPECT_EQ(map.getIdOf("B"), -1);
    EXPECT_EQ(map.getIdOf("a"), -1);
    // The pair 6 and A was refused as a whole: id 6 did not get in without its name.
    EXPECT_TRUE(map.getNameOf(6).isEmpty());
}

TEST(NameIdMap, EventsDocumentIsReadInOrderAndRepeatsAreDropped)
{
    NameIdMap map;
    // An entry from before the load, which must be gone afterwards; the size of 3 below leaves no
    // room for it.
    map.add(99, "left over");
    // Tags and attributes are in mixed case on purpose. The second event repeats uid 7, and the
    // last element is not an event.
    auto doc = juce::parseXML("<eventsmap><EVENT NAME='one' UID='7'/><event name='two' uid='7'/>"
                              "<event name='three'/><event uid='8'/><other name='x' uid='9'/></eventsmap>");
    map.loadEventsXml(*doc);
    // Three of the five elements remain: 7 with one, 0 with three, and 8 with an empty name.
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(map.getNameOf(7), "one");
    EXPECT_EQ(map.getIdOf("two"), -1);
    EXPECT_EQ(map.getIdOf("three"), 0); // a missing uid reads as 0
    EXPECT_EQ(map.getNameOf(8), "");    // an empty name is a name too
    EXPECT_EQ(map.getIdOf(""), 8);
    EXPECT_EQ(map.getIdOf("x"), -1);

    // A root other than eventsmap: the old entries are cleared, but the event inside is not read.
    auto other = juce::parseXML("<Events><event name='one' uid='1'/></Events>");
    map.loadEventsXml(*other);
    EXPECT_EQ(map.size(), 0);
}

TEST(NameIdMap, EventsResourceHoldsTheProductEvents)
{
    NameIdMap map;
    map.loadEventsResource("events.xml");
    // 111 is the sum of the blocks checked below: 4 times 17 mutes and solos, 2 times 18
    // selections, and 7 single events.
    ASSERT_EQ(map.size(), 111);

    const char* instruments[] = { "Bass Drum", "Snare Drum", "Low Conga", "Mid Conga",   "Hi Conga",      "Low Tom",
                                  "Mid Tom",   "Hi Tom",     "Claves",    "Rim Shot",    "Maracas",       "Hand Clap",
                                  "Cow Bell",  "Laser Gun",  "Cymbal",    "Open Hi Hat", "Closed Hi Hat", "Accent" };
    // Stops before Accent, the last of the 18 names, which has no mute or solo events. Each block
    // therefore starts 17 after the previous one.
    for (int i = 0; i < 17; ++i)
    {
        const juce::String name(instruments[i]);
        EXPECT_EQ(map.getNameOf(i), "Toggle " + name + " Mute");
        EXPECT_EQ(map.getNameOf(17 + i), "Inverse " + name + " Mute");
        EXPECT_EQ(map.getNameOf(34 + i), "Toggle " + name + " Solo");
        EXPECT_EQ(map.getNameOf(51 + i), "Inverse " + name + " Solo");
    }
    // Here Accent is included, so the blocks are 18 long: 68 to 85 and 86 to 103.
    for (int i = 0; i < 18; ++i)
    {
        const juce::String name(instruments[i]);
        EXPECT_EQ(map.getNameOf(68 + i), "Select " + name);
        EXPECT_EQ(map.getNameOf(86 + i), "Toggle " + name + " Selection");
    }
    const char* last[] = { "Select Variation A",
                           "Select Variation B",
                           "Select Part 1",
                           "Select Part 2",
                           "Tap/IntroSet/FillInTrigger/Accept",
                           "IntroSet",
                           "FillInTrigger" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(map.getNameOf(104 + i), last[i]);

    // Event 85 is 68 + 17, stored as Select Accent; the display form puts the later word in lower
    // case. An unknown id gives an empty text.
    EXPECT_EQ(map.getEventDisplayName(85), "Select accent");
    EXPECT_EQ(map.getEventDisplayName(500), "");

    // a missing resource leaves the map as it was
    map.loadEventsResource("nothing.xml");
    EXPECT_EQ(map.size(), 111);
}
