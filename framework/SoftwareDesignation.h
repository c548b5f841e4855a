/*
 * Abstract source of the texts that describe a product build. An implementation must supply all of
 * them, the year and build number too as strings, and may be deleted through this base.
 */
#pragma once

#include <juce_core/juce_core.h>

// The product's designation texts, shown by the about window.
class SoftwareDesignation
{
public:
    virtual ~SoftwareDesignation() = default;
    virtual juce::String getSoftwareName() = 0;
    virtual juce::String getInternalName() = 0;
    virtual juce::String getVersionString() = 0;
    virtual juce::String getHomepageUrl() = 0;
    virtual juce::String getFirstReleaseYear() = 0;
    virtual juce::String getPluginFilePath() = 0;
    virtual juce::String getBuildDate() = 0;
    virtual juce::String getBuildNumber() = 0;
    virtual juce::String getPluginFormat() = 0;
    virtual juce::String getArchitecture() = 0;
};
