#include "tests/framework/PresetTestPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Program changes select presets inside the block on the audio thread while
// the editor renames presets on the message thread. A rename must never land
// on another preset, names must never be torn, and the name parameter must
// end up naming the current preset.
TEST(PresetConcurrency, ProgramChangesRaceEditorRenames)
{
    PresetTestPlugin plugin;
    plugin.parameterManager.addListenerToAll(&plugin);
    constexpr int numRenamed = 8;
    for (int k = 0; k < numRenamed; ++k)
        plugin.setPresetName(k, juce::String(k) + ":start");

    std::atomic<bool> stop { false };
    std::thread audio([&] {
        int program = 0;
        while (!stop.load())
        {
            const juce::ScopedLock block(plugin.getCallbackLock());
            plugin.selectPreset(program);
            program = (program + 1) % numRenamed;
        }
    });

    for (int round = 0; round < 20000; ++round)
    {
        // the current preset is the one whose rename reaches the name parameter
        const int k = plugin.getCurrentPresetIndex();
        plugin.setPresetName(k, juce::String(k) + ":" + juce::String(round));
        const auto seen = plugin.getPresetName((k + 3) % numRenamed);
        ASSERT_TRUE(seen.startsWith(juce::String((k + 3) % numRenamed) + ":")) << seen;
    }
    stop = true;
    audio.join();

    for (int k = 0; k < numRenamed; ++k)
        EXPECT_TRUE(plugin.getPresetName(k).startsWith(juce::String(k) + ":")) << plugin.getPresetName(k);
    EXPECT_EQ(plugin.currentName(), plugin.getPresetName(plugin.getCurrentPresetIndex()));
}
