#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The test thread is the message thread, as the host's loading thread is for the plug-in.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
