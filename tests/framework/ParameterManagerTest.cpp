/*
 * Checks how a ParameterManager builds, owns, finds and notifies parameters by id and by name. The
 * first test loads a definitions resource and compares it, id by id, with a table computed
 * separately in the anonymous namespace. The others give a fresh manager inline XML or hand-made
 * parameters, observed through a listener that logs ids in call order and a parameter that flags
 * its own deletion. Asynchronous listeners hear nothing until the message queue is pumped, so the
 * tests pump before looking at them. The last test puts a setter and a registering writer on
 * separate threads to catch a lock deadlock.
 */
#include "engine/InstrumentNames.h"
#include "framework/BoolParameter.h"
#include "framework/EnumParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NoteParameter.h"
#include "framework/ParameterManager.h"
#include "framework/StringParameter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// One row of the table. A row's index in the vector is the parameter id it is compared with, so it
// carries no id of its own.
struct Expected
{
    juce::String name;
    bool isInt;
    float value;
    bool automatable;
};

// The definitions as the product's table states them, built from its rules.
std::vector<Expected> expectedDefinitions()
{
    // The first numInstruments tracks are the voices. A track beyond them gets no Level, Mute,
    // Solo or Output Number row from the calls below.
    std::vector<juce::String> voices17, tracks18;
    for (int i = 0; i < numTracks; ++i)
    {
        tracks18.push_back(instrumentNames[i]);
        if (i < numInstruments)
            voices17.push_back(instrumentNames[i]);
    }
    std::vector<Expected> table;
    // Appends one row per name, so a block gets consecutive ids. The order of the calls below
    // therefore fixes the ids: inserting or moving one shifts the rows after it.
    auto perTrack = [&](const std::vector<juce::String>& names, const char* word, bool isInt, float value, bool a) {
        for (const auto& n : names)
            table.push_back({ n + " " + word, isInt, value, a });
    };
    auto single = [&](const char* name, float value, bool a) { table.push_back({ name, false, value, a }); };

    perTrack(voices17, "Level", false, 0.5f, true);
    single("Accent Level", 0.5f, true);
    // These 39 rows take ids 18 to 56, since 17 Level rows and Accent Level come first.
    const char* voiceParameters[] = {
        "Bass Drum Tone",    "Bass Drum Decay",   "Bass Drum Sweep",    "Snare Drum Tone",     "Snare Drum Decay",
        "Snare Drum Snappy", "Low Conga Tunning", "Low Conga Decay",    "Mid Conga Tunning",   "Mid Conga Decay",
        "Hi Conga Tunning",  "Hi Conga Decay",    "Low Tom Tunning",    "Low Tom Decay",       "Low Tom Snappy",
        "Mid Tom Tunning",   "Mid Tom Decay",     "Mid Tom Snappy",     "Hi Tom Tunning",      "Hi Tom Decay",
        "Hi Tom Snappy",     "Claves Tunning",    "Claves Decay",       "Rim Shot Tunning",    "Rim Shot Decay",
        "Maracas Tone",      "Hand Clap Tone",    "Hand Clap Reverb",   "Cow Bell Tunning",    "Cow Bell Decay",
        "Laser Gun Depth",   "Laser Gun Decay",   "Laser Gun Sweep",    "Cymbal Tone",         "Cymbal Decay",
        "Open Hi Hat Tone",  "Open Hi Hat Decay", "Closed Hi Hat Tone", "Closed Hi Hat Decay",
    };
    // Keyed by parameter id, not by position in the list above: 32 is 18 + 14, which is Low Tom
    // Snappy. Adding a row earlier in the table means shifting these keys too. Voice parameters
    // not listed here default to 0.5.
    const std::map<int, float> voiceExceptions = { { 32, 1.0f }, { 35, 1.0f }, { 38, 1.0f }, { 45, 1.0f },
                                                   { 47, 1.0f }, { 48, 1.0f }, { 49, 0.0f }, { 50, 0.0f } };
    for (const char* name : voiceParameters)
    {
        // The size before the append is the id the new row will have, so it has to be read before
        // single() runs.
        const int id = static_cast<int>(table.size());
        const auto exception = voiceExceptions.find(id);
        single(name, exception != voiceExceptions.end() ? exception->second : 0.5f, true);
    }
    single("Hi Hat Filters Freq", 0.5f, true);
    single("Main Volume", 0.5f, true);
    perTrack(voices17, "Mute", false, 0.0f, true);
    perTrack(voices17, "Solo", false, 0.0f, true);
    perTrack(tracks18, "Rand Threshold", false, 0.2f, true);
    perTrack(voices17, "Output Number", true, 1.0f, false);
    for (const char* word : { "Activity", "Rand State", "Selection", "Rand Selection" })
        perTrack(tracks18, word, false, 0.0f, false);
    for (const char* name :
         { "Length Mode State Without Clear", "Length Mode State With Clear", "Variation A Edition State",
           "Variation B Edition State", "Part 1 Edition State", "Part 2 Edition State", "Variation A Playing State",
           "Variation B Playing State", "Part 1 Playing State", "Part 2 Playing State", "Auto Fill In",
           "Basic Variation Mode", "Intro/Fill In Variation Mode" })
        single(name, 0.0f, false);
    return table;
}

// parseXML gives a null pointer for text that does not parse, and the callers dereference the
// result at once, so the text must be well formed. The temporary lives until the end of the
// calling statement, which covers the whole loadDefinitions call.
std::unique_ptr<juce::XmlElement> document(const char* text)
{
    return juce::parseXML(juce::String(text));
}

// Logs the id before running onChange, so an id logged by a nested change comes after the id of
// the change that caused it.
struct CountingListener : Parameter::Listener
{
    std::vector<int> ids;
    std::function<void(Parameter*)> onChange;
    void parameterChanged(Parameter* p) override
    {
        ids.push_back(p->getId());
        if (onChange)
            onChange(p);
    }
};

// Reports its own destruction.
struct ProbeParameter : IntParameter
{
    ProbeParameter(int id, const juce::String& name, bool& deletedFlag)
        : IntParameter(id, name, 0, 1, 0), deleted(deletedFlag)
    {
    }
    ~ProbeParameter() override { deleted = true; }
    // A reference to a flag owned by the test, written by the destructor, so the flag must still
    // exist when the parameter is deleted.
    bool& deleted;
};
} // namespace

TEST(ParameterManager, ResourceHoldsTheProductsDefinitions)
{
    ParameterManager manager;
    manager.loadDefinitionsFromResource("parameters.xml");

    const auto expected = expectedDefinitions();
    // 17 + 1 + 39 + 2 + 17 + 17 + 18 + 17 + 4 * 18 + 13 = 213. This is an ASSERT because the loop
    // below indexes the table up to 212.
    ASSERT_EQ(expected.size(), 213u);
    ASSERT_EQ(manager.getNumParameters(), 213);
    for (int id = 0; id < 213; ++id)
    {
        const auto& e = expected[static_cast<size_t>(id)];
        auto* p = manager.getParameter(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getId(), id);
        EXPECT_EQ(p->getName(), e.name) << id;
        EXPECT_EQ(manager.getParameterByName(e.name), p) << e.name;
        EXPECT_EQ(p->isAutomatable(), e.automatable) << e.name;
        // An exact comparison: the value read from the XML must become the same float as the
        // literal in the table, 0.2f included.
        EXPECT_EQ(p->getValue(), e.value) << e.name;
        if (e.isInt)
        {
            auto* i = dynamic_cast<IntParameter*>(p);
            ASSERT_NE(i, nullptr) << e.name;
            // The cast above would also accept a class derived from IntParameter; typeid demands
            // exactly that type.
            EXPECT_EQ(typeid(*p), typeid(IntParameter));
            EXPECT_EQ(i->getMin(), 1);
            EXPECT_EQ(i->getMax(), 12);
        }
        else
        {
            auto* f = dynamic_cast<FloatParameter*>(p);
            ASSERT_NE(f, nullptr) << e.name;
            EXPECT_EQ(f->getMin(), 0.0f);
            EXPECT_EQ(f->getMax(), 1.0f);
        }
    }
    // Main Volume is 58. Mute, Solo and Rand Threshold fill 59 to 110 (17 + 17 + 18 rows), so the
    // Output Number block starts at 111.
    EXPECT_EQ(manager.getTextOf(58), "0.500000000");
    EXPECT_EQ(manager.getNameOf(111), "Bass Drum Output Number");
    // Name lookup is case-sensitive: the registered name is "Main Volume".
    EXPECT_EQ(manager.getParameterByName("Main volume"), nullptr);
}

TEST(ParameterManager, DefinitionsAreReadByType)
{
    ParameterManager manager;
    // Registered before loading to show that loading replaces what the manager held instead of
    // adding to it.
    manager.addParameter(new IntParameter(900, "left over", 0, 1, 0));
    // Entries 1 to 12 try the readers: tag and attribute names match in any case, but a type name
    // does not, so "Float" drops entry 3. Numbers are read from the start of the text, making
    // "0.25 x" 0.25, and clamped to the range, making 12 the maximum 8.5. The later entries are
    // dropped for a missing or negative index, a missing or empty name, a repeated id or name, an
    // unknown type or a foreign tag. The last one survives.
    manager.loadDefinitions(*document(R"(<pluginparameters>
        <param name="f" index="1" value="0.25 x" auto="true"/>
        <PARAM NAME="plain" INDEX="2" AUTO=" yes"/>
        <param name="capital" index="3" type="Float" value="0.5"/>
        <param name="ranged" index="4" min="-2" max="8.5" value="12" auto="false"/>
        <param name="i" index="5" type="int" min="-3" max="3" value="-9" auto="1"/>
        <param name="s" index="6" type="string" value=" Some text " auto="Y"/>
        <param name="b1" index="7" type="bool" value="on" auto="t"/>
        <param name="b2" index="8" type="bool" value="0.2" auto="T"/>
        <param name="st" index="9" type="state" value="yes" auto="0"/>
        <param name="e" index="10" type="enum" enum="Lo;Mid;Hi" value="Hi" auto="no"/>
        <param name="n1" index="11" type="note" value="C-5"/>
        <param name="n2" index="12" type="note" value="60"/>
        <param name="no index"/>
        <param name="minus one" index="-1"/>
        <param index="13"/>
        <param name="" index="14"/>
        <param name="f" index="15"/>
        <param name="dup id" index="1"/>
        <param name="bad type" index="16" type="list"/>
        <other name="other" index="17"/>
        <param name="no number" index="x7"/>
      </pluginparameters>)"));

    EXPECT_EQ(manager.getParameterById(900), nullptr);
    // Ids 1 to 12 without 3 make eleven, and "no number" at id 0 is the twelfth.
    EXPECT_EQ(manager.getNumParameters(), 12);

    // The texts show the type chosen as well as the value: a "state" prints on where a "bool"
    // prints true. Note 12 got the plain number 60, which is not a note name, and ends at note 0,
    // "C-0". An absent auto attribute, as for 11, 12 and 0, means not automatable.
    const struct
    {
        int id;
        const char* text;
        bool automatable;
    } cases[] = { { 1, "0.250000000", true }, { 2, "0.000000000", true }, { 4, "8.500000000", false },
                  { 5, "-3", true },          { 6, " Some text ", true }, { 7, "true", true },
                  { 8, "false", true },       { 9, "on", false },         { 10, "Hi", false },
                  { 11, "C-5", false },       { 12, "C-0", false },       { 0, "0.000000000", false } };
    for (const auto& c : cases)
    {
        auto* p = manager.getParameterById(c.id);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(p->getText(), c.text) << c.id;
        EXPECT_EQ(p->isAutomatable(), c.automatable) << c.id;
    }
    EXPECT_EQ(manager.getNameOf(0), "no number"); // "x7" reads as 0
    // The first definition wins: neither the later "dup id" nor the second "f" displaced this one.
    EXPECT_EQ(manager.getNameOf(1), "f");
    EXPECT_EQ(manager.getParameterById(3), nullptr);
    EXPECT_EQ(manager.getParameterById(16), nullptr);
    EXPECT_NE(dynamic_cast<StringParameter*>(manager.getParameterById(6)), nullptr);
    EXPECT_NE(dynamic_cast<EnumParameter*>(manager.getParameterById(10)), nullptr);
    EXPECT_NE(dynamic_cast<NoteParameter*>(manager.getParameterById(11)), nullptr);
    EXPECT_EQ(manager.getValueOf(11), 60.0f);
    auto* ranged = dynamic_cast<FloatParameter*>(manager.getParameterById(4));
    ASSERT_NE(ranged, nullptr);
    EXPECT_EQ(ranged->getMin(), -2.0f);

    // another root empties the manager; a missing resource changes nothing
    manager.loadDefinitionsFromResource("no such.xml");
    EXPECT_EQ(manager.getNumParameters(), 12);
    manager.loadDefinitions(*document(R"(<Parameters><param name="a" index="1"/></Parameters>)"));
    EXPECT_EQ(manager.getNumParameters(), 0);
    testsupport::pumpMessages();
}

TEST(ParameterManager, RegistrationKeepsIdsAndNamesUnique)
{
    ParameterManager manager;
    auto* first = new IntParameter(5, "five", 0, 9, 3);
    EXPECT_TRUE(manager.addParameter(first));

    bool deleted = false;
    // The id is taken though the name is free; the next attempt has a free id and a taken name.
    // Either clash is enough to refuse. The manager owns what it is handed, so it deletes a
    // refused parameter and the caller must not use the pointer again.
    EXPECT_FALSE(manager.addParameter(new ProbeParameter(5, "other", deleted)));
    EXPECT_TRUE(deleted);
    deleted = false;
    EXPECT_FALSE(manager.addParameter(new ProbeParameter(6, "five", deleted)));
    EXPECT_TRUE(deleted);
    // Refused as a duplicate, but not deleted: this object is the registered one, and deleting it
    // would leave a dangling entry.
    EXPECT_FALSE(manager.addParameter(first)); // already there: kept
    EXPECT_FALSE(manager.addParameter(nullptr));
    EXPECT_EQ(manager.getNumParameters(), 1);
    EXPECT_EQ(manager.getParameterById(5), first);

    bool probeDeleted = false;
    EXPECT_TRUE(manager.addParameter(new ProbeParameter(7, "seven", probeDeleted)));
    // Must run before the end of the test: probeDeleted is declared after the manager and dies
    // first, so a probe still registered then would write to a dead flag.
    manager.removeAllParameters();
    EXPECT_TRUE(probeDeleted);
    EXPECT_EQ(manager.getParameterById(5), nullptr);
    EXPECT_EQ(manager.getParameterByName("five"), nullptr);
}

TEST(ParameterManager, ByIdAccessNotifiesAndIgnoresAbsentIds)
{
    ParameterManager manager;
    manager.addParameter(new FloatParameter(1, "f", 0.0f, 10.0f, 0.0f));
    manager.addParameter(new BoolParameter(2, "b", BoolParameter::onOff));
    manager.addParameter(new StringParameter(3, "s", "x"));
    CountingListener sync, async;
    manager.addListenerToAll(&sync);
    // A null listener is ignored, as is the unknown id 99 two lines below.
    manager.addListenerToAll(nullptr);
    manager.addAsyncListenerTo(3, &async);
    manager.addAsyncListenerTo(99, &async);

    manager.setValueOf(1, 4.0f);
    // Half of the range 0 to 10 is 5, so the integer 5 that follows changes nothing and adds no
    // call.
    manager.setNormalisedValueOf(1, 0.5f); // 5
    manager.setIntValueOf(1, 5);           // unchanged
    manager.setBoolValueOf(2, true);
    manager.setTextOf(3, "y");
    EXPECT_EQ(sync.ids, (std::vector<int> { 1, 1, 2, 3 }));
    EXPECT_EQ(manager.getValueOf(1), 5.0f);
    EXPECT_EQ(manager.getNormalisedValueOf(1), 0.5f);
    EXPECT_TRUE(manager.getBoolValueOf(2));
    EXPECT_EQ(manager.getTextOf(2), "on");
    testsupport::pumpMessages();
    // One call, for the text change: this listener was attached to parameter 3 alone.
    EXPECT_EQ(async.ids, (std::vector<int> { 3 }));

    // absent ids: neutral answers, setters do nothing
    manager.setBoolValueOf(99, true);
    manager.setTextOf(99, "z");
    manager.addListenerTo(99, &sync);
    manager.removeAsyncListenerFrom(99, &async);
    EXPECT_EQ(manager.getTextOf(99), "");
    EXPECT_EQ(manager.getNameOf(99), "");
    EXPECT_EQ(manager.getValueOf(99), 0.0f);
    EXPECT_EQ(manager.getNormalisedValueOf(99), 0.0f);
    EXPECT_FALSE(manager.getBoolValueOf(99));
    EXPECT_EQ(sync.ids.size(), 4u);

    // refreshing tells everyone about everything, changed or not
    sync.ids.clear();
    async.ids.clear();
    // Already attached to 3, yet the refresh below calls it three times and not four, so attaching
    // twice has no effect.
    manager.addAsyncListenerToAll(&async);
    manager.refreshAll();
    EXPECT_EQ(sync.ids, (std::vector<int> { 1, 2, 3 }));
    testsupport::pumpMessages();
    EXPECT_EQ(async.ids.size(), 3u);

    manager.removeAsyncListenerFromAll(&async);
    async.ids.clear();
    // A real change, 5 to 1, so the silence that follows comes from the removal.
    manager.setValueOf(1, 1.0f);
    testsupport::pumpMessages();
    EXPECT_TRUE(async.ids.empty());
}

TEST(ParameterManager, ListenersCallBackIntoTheManagerWhileAWriterWaits)
{
    // Held by shared_ptr, like the flag below, because the writer thread is detached and must own
    // what it uses for as long as it runs.
    auto manager = std::make_shared<ParameterManager>();
    manager->addParameter(new FloatParameter(1, "source", 0.0f, 1.0f, 0.0f));
    manager->addParameter(new StringParameter(2, "shown", ""));
    auto added = std::make_shared<std::atomic<bool>>(false);

    CountingListener listener;
    listener.onChange = [&](Parameter* p) {
        // The nested write to parameter 2 calls this listener again; returning here keeps that
        // call from starting a second writer.
        if (p->getId() != 1)
            return;
        // a writer queues up behind this thread's read lock
        std::thread([manager, added] {
            added->store(manager->addParameter(new IntParameter(3, "late", 0, 1, 0)));
        }).detach();
        // Gives the writer time to reach the lock. If nested calls had to queue behind it, they
        // would wait for the writer while the writer waited for the outer call to let go.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        manager->setTextOf(2, manager->getTextOf(1));
    };
    manager->addListenerTo(1, &listener);
    manager->addListenerTo(2, &listener);

    struct Done
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool finished = false;
    };
    // Shared with the setter thread, which is detached on a timeout and may still need the mutex
    // after the test has returned.
    auto done = std::make_shared<Done>();
    std::thread setter([manager, done] {
        manager->setValueOf(1, 0.25f);
        std::lock_guard<std::mutex> lock(done->mutex);
        done->finished = true;
        done->cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(done->mutex);
    // The predicate covers a setter that finished before the wait began as well as spurious
    // wake-ups. The time limit turns a deadlock into a failure instead of a hang.
    const bool finished = done->cv.wait_for(lock, std::chrono::seconds(5), [&] { return done->finished; });
    lock.unlock();
    if (!finished)
    {
        // Joining would block for good on a deadlocked thread, and destroying a joinable
        // std::thread ends the program.
        setter.detach();
        FAIL() << "the listener's nested calls deadlocked behind the waiting writer";
    }
    setter.join();
    // Read after the join, so the setter's writes to the log are visible here. The 2 comes from
    // the nested setTextOf, made during the call for 1.
    EXPECT_EQ(listener.ids, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(manager->getTextOf(2), "0.250000000");
    // The writer cannot be joined, so its result is polled. It can register "late" once the setter
    // has released the manager.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return added->load(); }));
    EXPECT_NE(manager->getParameterByName("late"), nullptr);
}
