/*
 * Stresses the matrix with one thread reading its lists while the test's thread edits them. The
 * reader only counts passes and misplaced entries in atomics; the checks wait until it has been
 * joined.
 */
#include "gui/skin/ParameterModulationMatrix.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A reader on another thread takes the routing while entries are added,
// changed and removed: every entry it sees is one that was written, never a
// deleted one (the sanitizer builds catch a read of freed memory).
TEST(ParameterModulationMatrix, RoutingIsReadSafelyWhileEntriesComeAndGo)
{
    using Entry = ParameterModulationMatrix::Entry;
    ParameterModulationMatrix matrix;
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> wrongEntries { 0 };
    auto valid = [](const Entry& e, int sourceType) {
        return e.sourceType == sourceType && e.destinationIndex >= 0 && e.destinationIndex < 8 && e.amount >= -1.0f
               && e.amount <= 1.0f;
    };

    std::thread reader([&] {
        while (!stop.load())
        {
            for (int type = 0; type < ParameterModulationMatrix::numSourceTypes; ++type)
                for (const auto& e : matrix.getEntriesOfSource(type))
                    if (!valid(e, type))
                        ++wrongEntries;
            for (int destination = 0; destination < 8; ++destination)
                for (bool threeAndFour : { false, true })
                    for (const auto& e : matrix.getEntriesOfDestination(threeAndFour, destination))
                        if (e.destinationIndex != destination
                            || ParameterModulationMatrix::isThreeOrFour(e.sourceType) != threeAndFour)
                            ++wrongEntries;
            ++reads;
        }
    });

    // Runs at least 3000 rounds and goes on until the reader has made 100 passes, so a reader that
    // starts late still overlaps the edits.
    for (int i = 0; i < 3000 || reads.load() < 100; ++i)
    {
        matrix.addEntry({ i % 9, i % 8, 0.5f });
        // The first replacement can move entry 0 to another route, the second changes only its
        // amount, so both kinds of change are exercised.
        matrix.replaceEntry(0, { (i + 1) % 9, (i + 3) % 8, -0.25f });
        matrix.replaceEntry(0, { (i + 1) % 9, (i + 3) % 8, 0.75f });
        // Each round adds one entry, so the thirteenth triggers a removal and the matrix stays at
        // twelve.
        if (matrix.getNumEntries() > 12)
            matrix.removeEntry(i % matrix.getNumEntries());
        matrix.moveEntry(0, matrix.getNumEntries() - 1);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrongEntries.load(), 0);
    EXPECT_GE(reads.load(), 100);
}
