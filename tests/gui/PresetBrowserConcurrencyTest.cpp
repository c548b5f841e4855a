// The preset browser reorders the bank on the message thread while program
// changes select presets inside the block on the audio thread and read the
// records there. No move may lose or duplicate a preset or leave a group out
// of step with the bank, whatever the audio thread did in between, and the
// browser ends on the current preset.
#include "tests/gui/PresetBrowserTestSupport.h"

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>

using namespace presetbrowsertest;

class PresetBrowserConcurrency : public PresetBrowserFixture
{
};

TEST_F(PresetBrowserConcurrency, DragsRaceProgramChangesInTheBlock)
{
    std::vector<GroupSpec> bank;
    int n = 0;
    for (int g = 0; g < 6; ++g)
    {
        bank.push_back({ "G" + juce::String(g), {} });
        for (int i = 0; i < 4 + g; ++i)
            bank.back().presets.push_back("P" + juce::String(n++));
    }
    start(bank, 0);
    std::multiset<juce::String> before;
    for (int i = 0; i < BasePluginOldStyle::numPresets; ++i)
        before.insert(plugin->getPresetName(i));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio([&] {
        std::mt19937 random(7);
        PresetRecord record(plugin->getNumPresetParameters());
        while (!stop.load())
        {
            {
                const juce::ScopedLock block(plugin->getCallbackLock());
                plugin->selectPreset((int) (random() % 40u));
                plugin->copyPreset((int) (random() % 128u), record);
                ++blocks;
            }
            // About one block of a small buffer, so the message thread's
            // pumps find an end.
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
    });

    std::mt19937 random(99);
    const auto pick = [&random](int count) { return count > 0 ? (int) (random() % (unsigned) count) : 0; };
    for (int step = 0; step < 200; ++step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        const int numGroups = plugin->getNumGroups();
        const int kind = pick(5);
        click(groups(), pick(numGroups));
        if (browser().getNumColumns() < 2)
            continue;
        if (kind == 0)
        {
            const auto drag = beginDrag(groups());
            dropAt(drag, groups(), at(groups(), pick(numGroups), pick(2) == 0 ? 3 : 16));
        }
        else if (kind == 1 || kind == 2)
        {
            auto& source = presets();
            const int rows = source.getList().getNumRows();
            if (rows == 0)
                continue;
            click(source, pick(rows));
            if (kind == 2)
                ctrlClick(presets(), pick(rows));
            auto drag = beginDrag(presets());
            if (pick(2) == 0)
            {
                dropAt(drag, groups(), at(groups(), pick(numGroups), 10));
            }
            else
            {
                hoverGroup(drag, pick(numGroups));
                auto& target = presets();
                const int targetRows = juce::jmin(12, target.getList().getNumRows());
                dropAt(drag, target, at(target, pick(targetRows + 1), pick(20)));
            }
        }
        else if (kind == 3)
        {
            window->getAddGroupButton().triggerClick();
            testsupport::pumpMessages();
        }
        else
        {
            window->getRemoveGroupButton().triggerClick();
            testsupport::pumpMessages();
        }

        int total = 0;
        for (int g = 0; g < plugin->getNumGroups(); ++g)
            total += plugin->getGroupSize(g);
        ASSERT_EQ(total, BasePluginOldStyle::numPresets);
    }
    stop = true;
    audio.join();
    testsupport::pumpMessages();
    EXPECT_GT(blocks.load(), 0);

    std::multiset<juce::String> after;
    for (int i = 0; i < BasePluginOldStyle::numPresets; ++i)
        after.insert(plugin->getPresetName(i));
    EXPECT_EQ(after, before) << "no preset lost or duplicated";
    EXPECT_EQ(plugin->currentNumber(), plugin->getCurrentPresetIndex());
    EXPECT_EQ(plugin->currentName(), currentName());
    // Told of the current preset again (the user may have browsed away since
    // the last change), the browser shows it.
    plugin->parameterManager.refreshAll();
    testsupport::pumpMessages();
    const int current = plugin->getCurrentPresetIndex();
    const int group = plugin->getGroupOfPreset(current);
    EXPECT_EQ(browser().getSelectedGroup(), group);
    EXPECT_EQ(presets().getGroup(), group);
    EXPECT_TRUE(presets().getList().isRowSelected(current - plugin->getGroupStart(group)));
}
