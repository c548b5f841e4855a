/*
 * Checks the matrix on a single thread: how entries are sorted into lists by source and
 * destination, what listeners are told, and how scale values are limited. The fixture registers a
 * listener that writes each callback as a line of text, so tests compare a whole sequence of
 * notifications, including those that must not occur.
 */
#include "gui/skin/ParameterModulationMatrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace
{
using Entry = ParameterModulationMatrix::Entry;
} // namespace

// Readable failures.
static void PrintTo(const ParameterModulationMatrix::Entry& e, std::ostream* os)
{
    *os << "{" << e.sourceType << ", " << e.destinationIndex << ", " << e.amount << "}";
}

namespace
{

struct MatrixLog : ParameterModulationMatrix::Listener
{
    void matrixEntryAdded(ParameterModulationMatrix*, const Entry& e) override { log.push_back("added " + text(e)); }
    void matrixEntryRemoved(ParameterModulationMatrix*, const Entry& e) override
    {
        log.push_back("removed " + text(e));
    }
    void matrixEntryChanged(ParameterModulationMatrix*, const Entry& before, const Entry& after) override
    {
        log.push_back("changed " + text(before) + " " + text(after));
    }
    void scaleValueChanged(ParameterModulationMatrix*, int note) override
    {
        log.push_back("scale " + juce::String(note));
    }
    void matrixChanged(ParameterModulationMatrix*) override { log.push_back("matrix"); }

    // The amount is written in rounded thousandths, so logs compare as whole numbers: -0.5 on
    // route 1 to 2 reads 1/2/-500.
    static juce::String text(const Entry& e)
    {
        return juce::String(e.sourceType) + "/" + juce::String(e.destinationIndex) + "/"
               + juce::String(juce::roundToInt(e.amount * 1000.0f));
    }
    std::vector<juce::String> log;
};

std::vector<juce::String> list(std::initializer_list<const char*> items)
{
    return { items.begin(), items.end() };
}

class MatrixTest : public ::testing::Test
{
protected:
    void SetUp() override { matrix.addListener(&listener); }
    // The listener is declared after the matrix and so destroyed before it; removing it here keeps
    // the matrix from holding a dead pointer.
    void TearDown() override { matrix.removeListener(&listener); }

    ParameterModulationMatrix matrix;
    MatrixLog listener;
};
} // namespace

TEST_F(MatrixTest, RoutesEntriesBySourceTypeAndDestination)
{
    matrix.addEntry({ 2, 7, 0.5f });
    matrix.addEntry({ -1, -1, 0.0f }); // unrouted until it has a source and a destination
    matrix.addEntry({ 3, 5, 0.25f });
    matrix.addEntry({ 2, 7, -1.0f });
    matrix.addEntry({ 4, 5, 1.0f });
    matrix.addEntry({ 0, 5, 0.75f });
    matrix.addEntry({ 9, 1, 0.1f }); // no such source type
    // Entries that cannot be routed are still stored and counted; they are only absent from the
    // lists.
    ASSERT_EQ(matrix.getNumEntries(), 7);

    EXPECT_EQ(matrix.getEntriesOfSource(2), (std::vector<Entry> { { 2, 7, 0.5f }, { 2, 7, -1.0f } }));
    // Two entries share this route and both are listed above, but the destination appears once.
    EXPECT_EQ(matrix.getDestinationsOfSource(2), juce::Array<int>({ 7 }));
    EXPECT_EQ(matrix.getEntriesOfDestination(false, 7), (std::vector<Entry> { { 2, 7, 0.5f }, { 2, 7, -1.0f } }));
    // Types 3 and 4 have their own map and list; type 0 goes to the other.
    EXPECT_EQ(matrix.getEntriesOfDestination(true, 5), (std::vector<Entry> { { 3, 5, 0.25f }, { 4, 5, 1.0f } }));
    EXPECT_EQ(matrix.getEntriesOfDestination(false, 5), (std::vector<Entry> { { 0, 5, 0.75f } }));
    EXPECT_EQ(matrix.getDestinations(true), juce::Array<int>({ 5 }));
    // Destinations come in the order of the first entry that uses them: 7 from entry 0, then 5
    // from entry 5.
    EXPECT_EQ(matrix.getDestinations(false), juce::Array<int>({ 7, 5 }));
    for (int type : { -1, 1, 9 })
        EXPECT_TRUE(matrix.getEntriesOfSource(type).empty()) << type;
    EXPECT_TRUE(matrix.getEntriesOfDestination(false, -1).empty());

    // A source and a destination route the unrouted entry.
    matrix.replaceEntry(1, { 1, 2, 0.0f });
    EXPECT_EQ(matrix.getEntriesOfSource(1), (std::vector<Entry> { { 1, 2, 0.0f } }));
    // The entry was changed in place at index 1, so its destination 2 comes between 7 and 5.
    EXPECT_EQ(matrix.getDestinations(false), juce::Array<int>({ 7, 2, 5 }));

    // A new amount is seen through the lists, which point at the stored entry.
    matrix.replaceEntry(0, { 2, 7, 0.125f });
    EXPECT_EQ(matrix.getEntriesOfDestination(false, 7), (std::vector<Entry> { { 2, 7, 0.125f }, { 2, 7, -1.0f } }));

    // Removing drops the entry from every list.
    matrix.removeEntry(0);
    // Indices close up after a removal. The second entry to destination 7 was at index 3 and is
    // now at 2, so this removes the last one on that route.
    matrix.removeEntry(2);
    EXPECT_EQ(matrix.getEntriesOfSource(2), (std::vector<Entry> {}));
    EXPECT_EQ(matrix.getEntriesOfSource(3), (std::vector<Entry> { { 3, 5, 0.25f } }));
    EXPECT_EQ(matrix.getDestinations(false), juce::Array<int>({ 2, 5 }));
    EXPECT_EQ(matrix.getEntriesOfDestination(false, 7), (std::vector<Entry> {}));
}

TEST_F(MatrixTest, TellsListenersOfEveryChangeAndIgnoresBadIndices)
{
    matrix.addEntry({ 1, 2, 0.5f });
    matrix.addEntry({ 3, 4, 0.0f });
    matrix.replaceEntry(0, { 1, 2, 0.5f }); // equal: nobody is told
    matrix.replaceEntry(0, { 1, 2, -0.5f });
    // With two entries stored, 2 is the first index past the end, and the largest int would expose
    // an overflow in the range check.
    for (int bad : { -1, 2, std::numeric_limits<int>::max() })
    {
        matrix.replaceEntry(bad, { 0, 0, 0.0f });
        matrix.removeEntry(bad);
        matrix.moveEntry(bad, 0);
        matrix.moveEntry(0, bad);
    }
    // Reading past the end gives a default entry.
    EXPECT_EQ(matrix.getEntry(5), Entry());
    matrix.moveEntry(1, 0); // neither rebuilds nor notifies
    EXPECT_EQ(matrix.getEntry(0), Entry({ 3, 4, 0.0f }));
    matrix.removeEntry(1);
    // Four lines for all the calls above: the equal replacement, the bad indices and the move left
    // no trace.
    EXPECT_EQ(listener.log, list({ "added 1/2/500", "added 3/4/0", "changed 1/2/500 1/2/-500", "removed 1/2/-500" }));
    EXPECT_EQ(matrix.getNumEntries(), 1);

    // Later listeners are told first; one may remove itself while told.
    struct Leaving : MatrixLog
    {
        void scaleValueChanged(ParameterModulationMatrix* m, int note) override
        {
            // Logs before leaving, so the log proves it was told exactly once.
            MatrixLog::scaleValueChanged(m, note);
            m->removeListener(this);
        }
    } leaving;
    std::vector<juce::String> order;
    struct Recorder : MatrixLog
    {
        Recorder(std::vector<juce::String>& o, const char* n) : order(o), name(n) {}
        void scaleValueChanged(ParameterModulationMatrix*, int) override { order.push_back(name); }
        std::vector<juce::String>& order;
        juce::String name;
    } first(order, "first"), last(order, "last");
    matrix.addListener(&first);
    matrix.addListener(&leaving);
    matrix.addListener(&last);
    matrix.setScaleValue(3, 0.5f);
    // The same value again is still announced, unlike an equal entry. Only the two that stayed
    // hear it, which gives the order last, first twice.
    matrix.setScaleValue(3, 0.5f);
    EXPECT_EQ(order, list({ "last", "first", "last", "first" }));
    EXPECT_EQ(leaving.log, list({ "scale 3" }));
    // Both are locals, so they must be taken off before they go out of scope; the leaving one has
    // already removed itself.
    matrix.removeListener(&first);
    matrix.removeListener(&last);
}

TEST_F(MatrixTest, ScaleValuesAreClampedToTheirRangeForNotesOfTheMidiRange)
{
    EXPECT_EQ(matrix.getScaleValue(0), 1.0f) << "full modulation at first";
    struct Case
    {
        int note;
        float value, stored;
    };
    // Besides values just outside 0 to 1, infinity becomes 1 and NaN becomes 0. Notes 0 and 127
    // are the ends of the valid range.
    const Case cases[] = {
        { 10, 1.7f, 1.0f },
        { 11, -0.3f, 0.0f },
        { 12, 0.25f, 0.25f },
        { 127, std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { 0, std::numeric_limits<float>::infinity(), 1.0f },
    };
    for (const auto& c : cases)
    {
        matrix.setScaleValue(c.note, c.value);
        EXPECT_EQ(matrix.getScaleValue(c.note), c.stored) << c.note;
    }
    listener.log.clear();
    matrix.setScaleValue(200, 0.5f);
    matrix.setScaleValue(-1, 0.5f);
    EXPECT_TRUE(listener.log.empty());
    // A note outside the range reads as 0, not as the initial 1 of a valid note.
    EXPECT_EQ(matrix.getScaleValue(200), 0.0f);
}
