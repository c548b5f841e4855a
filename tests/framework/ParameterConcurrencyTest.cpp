#include "framework/StringParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{
// Holds the setting thread inside its notification, and so inside the
// text's write lock, until it is let go.
struct BlockingListener : Parameter::Listener
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released { release.get_future().share() };
    void parameterChanged(Parameter*) override
    {
        entered.set_value();
        released.wait();
    }
};
} // namespace

// A program change republishes the preset name on the audio thread: when the
// name is unchanged it must not wait for another thread's notification.
TEST(StringParameterConcurrency, AnUnchangedTextDoesNotWaitForAWriterInItsNotification)
{
    StringParameter name(1, "name", "old");
    BlockingListener listener;
    name.addListener(&listener);
    std::thread writer([&] { name.setText("Bright Crisp Kit", true); });
    listener.entered.get_future().wait();

    auto unchanged = std::async(std::launch::async, [&] { name.setText("Bright Crisp Kit", true); });
    const bool returned = unchanged.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    listener.release.set_value();
    writer.join();
    unchanged.wait();
    EXPECT_TRUE(returned);
    EXPECT_EQ(name.getText(), "Bright Crisp Kit");
    name.removeListener(&listener);
}

// Texts set from several threads at once, short ones and ones longer than
// the lock-free copy holds: each set of a new text is stored, none is lost
// as "unchanged", and the text read is always one that was set.
TEST(StringParameterConcurrency, SettersRacingOnShortAndLongTextsLoseNoChange)
{
    const juce::String longText = juce::String::repeatedString("x", 200);
    const std::vector<juce::String> texts { "A", "B", "Bright Crisp Kit", longText, longText + "y", "" };
    StringParameter p(1, "p", "");
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i)
                p.setText(texts[static_cast<size_t>((i + t) % static_cast<int>(texts.size()))], false);
        });
    for (int round = 0; round < 20000; ++round)
    {
        const auto seen = p.getText();
        ASSERT_TRUE(std::find(texts.begin(), texts.end(), seen) != texts.end()) << seen;
    }
    stop = true;
    for (auto& t : threads)
        t.join();
    for (const auto& t : texts)
    {
        p.setText(t, false);
        ASSERT_EQ(p.getText(), t);
    }
}
