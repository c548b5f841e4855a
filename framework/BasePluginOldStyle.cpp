#include "framework/BasePluginOldStyle.h"

#include "framework/BuiltInEvents.h"
#include "framework/HandOver.h"
#include "framework/IntParameter.h"
#include "framework/StringParameter.h"

#include <array>

namespace
{
// Set while this thread writes the current preset's number and name, or
// applies a preset: those writes come from the records and go back to none.
thread_local int publishingPreset = 0;

struct PublishingPreset
{
    PublishingPreset() { ++publishingPreset; }
    ~PublishingPreset() { --publishingPreset; }
    PublishingPreset(const PublishingPreset&) = delete;
    PublishingPreset& operator=(const PublishingPreset&) = delete;
};
} // namespace

//==============================================================================
BasePluginOldStyle::BasePluginOldStyle(int presetParameters, int otherHostParameters)
    : defaultPreset(juce::jmax(0, presetParameters)), clipboardPreset(juce::jmax(0, presetParameters)),
      numPresetParameters(juce::jmax(0, presetParameters)), numOtherHostParameters(juce::jmax(0, otherHostParameters)),
      bank(numPresets, juce::jmax(0, presetParameters))
{
    for (int id = 0; id < numPresetParameters; ++id)
        defaultPreset.setValue(id, parameterManager.getNormalisedValueOf(id));

    auto* number = new IntParameter(frameworkids::currentPresetNumberId, "Current Preset Number", 0, numPresets - 1, 0);
    number->setAutomatable(false);
    parameterManager.addParameter(number);
    auto* name = new StringParameter(frameworkids::currentPresetNameId, "Current Preset Name", {});
    name->setAutomatable(false);
    parameterManager.addParameter(name);
}

BasePluginOldStyle::~BasePluginOldStyle() = default;

//==============================================================================
// Selection

// The current index changes under the presets' lock, which the audio thread
// takes for a program change and every other holder keeps for microseconds.
// The parameters that show it are written after, outside every lock.
void BasePluginOldStyle::setCurrentPresetIndex(int index, bool notify)
{
    if (!isPresetIndex(index))
        return;
    bank.withRecordsLocked([&] {
        currentPresetIndex = index;
        ++currentPresetGeneration;
    });
    publishCurrentPreset(notify);
}

// Threads that publish at once may finish out of order; each writes again
// until no change to the current preset came while it wrote, so the last
// write always shows the current preset.
void BasePluginOldStyle::publishCurrentPreset(bool notify)
{
    const PublishingPreset publishing;
    for (;;)
    {
        juce::String name;
        int index;
        unsigned generation;
        bank.withRecordsLocked([&] {
            index = currentPresetIndex;
            name = bank.getPresetName(index);
            generation = currentPresetGeneration.load();
        });
        if (auto* number = parameterManager.getParameterById(frameworkids::currentPresetNumberId))
            number->setIntValue(index, notify);
        if (auto* nameParameter = parameterManager.getParameterById(frameworkids::currentPresetNameId))
            nameParameter->setText(name, notify);
        if (currentPresetGeneration.load() == generation)
            return;
    }
}

void BasePluginOldStyle::selectNextPreset()
{
    selectPreset(currentPresetIndex + 1);
}

void BasePluginOldStyle::selectPreviousPreset()
{
    selectPreset(currentPresetIndex - 1);
}

// Any thread, the audio thread for a program change.
void BasePluginOldStyle::selectPreset(int index)
{
    if (!isPresetIndex(index))
        return;
    bank.withRecordsLocked([&] {
        currentPresetIndex = index;
        ++currentPresetGeneration;
    });
    applyPreset();
}

void BasePluginOldStyle::applyPreset()
{
    // The values are copied under the lock and set after it, so no parameter
    // listener runs while the lock is held.
    std::array<float, maxHostParameters> values {};
    const int count = juce::jmin(numPresetParameters, maxHostParameters);
    bool found = false;
    bank.withRecordsLocked([&] {
        bank.readRecord(currentPresetIndex, [&](const PresetRecord& record) {
            found = true;
            for (int id = 0; id < count; ++id)
                values[static_cast<size_t>(id)] = record.getValue(id);
        });
    });
    if (!found)
        return;
    {
        const PublishingPreset publishing;
        for (int id = 0; id < count; ++id)
            parameterManager.setNormalisedValueOf(id, values[static_cast<size_t>(id)]);
    }
    publishCurrentPreset(true);
}

//==============================================================================
// Copy, paste, storing

void BasePluginOldStyle::copyCurrentPreset()
{
    clipboardPreset.setName(getPresetName(currentPresetIndex) + "_copy");
    captureParameters(clipboardPreset);
    clipboardValid = true;
}

void BasePluginOldStyle::pasteCopiedPreset()
{
    if (!clipboardValid)
        return;
    const juce::ScopedLock state(getStateLock());
    for (int id = 0; id < numPresetParameters; ++id)
        parameterManager.setNormalisedValueOf(id, clipboardPreset.getValue(id));
    renamePreset(currentPresetIndex, clipboardPreset.getName());
    storePreset(currentPresetIndex);
    applyPreset();
}

void BasePluginOldStyle::storePreset(int index)
{
    const juce::ScopedLock state(getStateLock());
    if (auto* record = getPreset(index))
        captureParameters(*record);
}

void BasePluginOldStyle::captureParameters(PresetRecord& record) const
{
    for (int id = 0; id < numPresetParameters; ++id)
        record.setValue(id, parameterManager.getNormalisedValueOf(id));
}

void BasePluginOldStyle::clearPresetBank()
{
    StagedBank cleared;
    cleared.name = bank.getBankName();
    cleared.presets.reserve(numPresets);
    for (int i = 0; i < numPresets; ++i)
    {
        cleared.presets.push_back(defaultPreset);
        cleared.presets.back().setName("Preset " + juce::String(i));
    }
    cleared.groups.emplace_back("Not used", numPresets);
    commitPresetBank(cleared);
}

//==============================================================================
// Listener and events

void BasePluginOldStyle::parameterChanged(Parameter* p)
{
    const int id = p->getId();
    if (id == frameworkids::currentPresetNameId)
    {
        if (publishingPreset == 0)
            renamePreset(currentPresetIndex, p->getText());
        return;
    }
    if (publishingPreset == 0 && presetStoringOnDemand == 0 && id >= 0 && id < numPresetParameters)
        if (auto* record = getPreset(currentPresetIndex))
            record->setValue(id, p->getNormalisedValue());
    BasePlugin::parameterChanged(p);
}

void BasePluginOldStyle::handleEvent(int eventId)
{
    switch (eventId)
    {
        case builtinevents::selectNextPreset: selectNextPreset(); break;
        case builtinevents::selectPreviousPreset: selectPreviousPreset(); break;
        case builtinevents::copyCurrentPreset: copyCurrentPreset(); break;
        case builtinevents::pasteCopiedPreset: pasteCopiedPreset(); break;
        case builtinevents::storeCurrentPreset: storePreset(currentPresetIndex); break;
        default: BasePlugin::handleEvent(eventId); break;
    }
}
