#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The test thread is the message thread, as the host's loading thread is for the plug-in.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No test reads or writes the user's own settings: an instance whose
    // module folder holds no settings looks in the user's configuration
    // folder, which the tests that need one point elsewhere themselves.
    // (a path under a device, where no folder can be made, not even by root).
    ::setenv("XDG_CONFIG_HOME", "/dev/null/talvoren-tests", 1);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
