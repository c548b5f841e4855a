/*
 * Checks the bundled preset bank in two stages. The first test reads the bank as plain XML,
 * compares its layout with the plugin's parameter list, and then loads the same resource through
 * the plugin. The second takes the loaded values, feeds them to a synthesis core by parameter id
 * and measures each voice's output.
 */
#include "tests/framework/PresetTestPlugin.h"

#include "engine/TalvorenCore.h"
#include "framework/Resources.h"
#include "framework/XmlHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(FactoryPresets, SixteenNamedPresetsWithEveryValue)
{
    auto bank = xml::parse(loadResourceAsString("default.tvprsb"));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getStringAttribute("name"), "Talvoren Factory Presets");
    ASSERT_EQ(bank->getNumChildElements(), 1);
    const auto* group = bank->getChildElement(0);
    EXPECT_EQ(group->getStringAttribute("name"), "All presets");
    ASSERT_EQ(group->getNumChildElements(), 16);

    PresetTestPlugin plugin;
    std::set<juce::String> names;
    for (const auto* preset : group->getChildIterator())
    {
        names.insert(preset->getStringAttribute("name"));
        ASSERT_EQ(preset->getNumChildElements(), 58);
        // An element's position is its parameter id, so a bank with all 58 names in another order
        // still fails here.
        for (int id = 0; id < 58; ++id)
            EXPECT_EQ(preset->getChildElement(id)->getStringAttribute("name"), plugin.parameterManager.getNameOf(id));
    }
    // The set drops duplicates, so it reaches 16 only when no two presets share a name.
    EXPECT_EQ(names.size(), 16u);

    ASSERT_TRUE(plugin.loadPresetBankResource("default.tvprsb"));
    EXPECT_EQ(plugin.getGroupSize(0), 16);
    EXPECT_EQ(plugin.getGroupName(1), "Not used");
}

// Every voice of every factory preset, hit at full velocity with the main
// volume fully up, must stay below clipping, and must be clearly audible.
TEST(FactoryPresets, EveryVoiceIsAudibleAndBelowClipping)
{
    PresetTestPlugin plugin;
    ASSERT_TRUE(plugin.loadPresetBankResource("default.tvprsb"));
    constexpr double rate = 44100.0;
    for (int p = 0; p < 16; ++p)
    {
        const auto presetName = plugin.getPresetName(p);
        TalvorenCore core(nullptr);
        for (int id = 0; id < 58; ++id)
            core.setParameter(id, plugin.getPreset(p)->getValue(id));
        // Presets hold ids 0 to 57, so id 58 has to be set separately.
        core.setParameter(58, 1.0f);
        core.setSampleRate(static_cast<float>(rate));

        double frame[numInstruments];
        for (int s = 0; s < static_cast<int>(rate / 10); ++s) // main volume and levels settle
            core.renderNextSample(frame);

        for (int voice = 0; voice < numInstruments; ++voice)
        {
            core.trigger(voice, 1.0f);
            double peak = 0.0, sumSquares = 0.0;
            bool finite = true;
            for (int s = 0; s < static_cast<int>(rate); ++s)
            {
                core.renderNextSample(frame);
                // Only the voice's own slot is measured, so the tails of voices hit earlier do not
                // count.
                const double v = frame[voice];
                // std::max keeps the old peak when v is NaN, so the peak alone would not show one.
                finite = finite && std::isfinite(v);
                peak = std::max(peak, std::abs(v));
                sumSquares += v * v;
            }
            const double rms = std::sqrt(sumSquares / rate);
            EXPECT_TRUE(finite) << presetName << " voice " << voice;
            EXPECT_LT(peak, 1.0) << presetName << " voice " << voice;
            EXPECT_GT(peak, 0.05) << presetName << " voice " << voice;
            // The mean covers the whole second, so a lone click fails: one sample of 0.2 passes
            // the peak check but gives 0.2 / 210, about 0.00095.
            EXPECT_GT(rms, 0.001) << presetName << " voice " << voice;
        }
    }
}
