#include "framework/BasePluginOldStyle.h"

#include "framework/BuiltInEvents.h"
#include "framework/DocumentFiles.h"
#include "framework/HandOver.h"
#include "framework/IntParameter.h"
#include "framework/NumberText.h"
#include "framework/Resources.h"
#include "framework/StateElements.h"
#include "framework/StringParameter.h"
#include "framework/XmlHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Stored values keep six decimals: scaled in single precision, rounded to the
// nearest integer (ties to even, the default rounding mode), scaled back in
// double precision.
juce::String formatPresetValue(float value)
{
    const float scaled = value * 1000000.0f;
    return numbertext::formatG9(static_cast<double>(std::nearbyint(scaled)) * 0.000001);
}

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

// Settings carry full paths; anything else names no file (and a relative
// path would make juce::File assert).
juce::File fileFromPath(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}
} // namespace

struct BasePluginOldStyle::StagedBank
{
    juce::String name;
    std::vector<PresetRecord> presets;
    std::vector<PresetGroupRecord> groups;
};

//==============================================================================
BasePluginOldStyle::BasePluginOldStyle(int presetParameters, int otherHostParameters)
    : defaultPreset(juce::jmax(0, presetParameters)),
      clipboardPreset(juce::jmax(0, presetParameters)),
      numPresetParameters(juce::jmax(0, presetParameters)),
      numOtherHostParameters(juce::jmax(0, otherHostParameters))
{
    presets.reserve(numPresets);
    for (int i = 0; i < numPresets; ++i)
        presets.push_back(std::make_unique<PresetRecord>(numPresetParameters));

    for (int id = 0; id < numPresetParameters; ++id)
        defaultPreset.setValue(id, parameterManager.getNormalisedValueOf(id));

    auto* number = new IntParameter(currentPresetNumberId, "Current Preset Number", 0, numPresets - 1, 0);
    number->setAutomatable(false);
    parameterManager.addParameter(number);
    auto* name = new StringParameter(currentPresetNameId, "Current Preset Name", {});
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
    {
        const HandOver sl(presetsLock);
        currentPresetIndex = index;
        ++currentPresetGeneration;
    }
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
        {
            const HandOver sl(presetsLock);
            index = currentPresetIndex;
            name = presets[static_cast<size_t>(index)]->getName();
            generation = currentPresetGeneration.load();
        }
        if (auto* number = parameterManager.getParameterById(currentPresetNumberId))
            number->setIntValue(index, notify);
        if (auto* nameParameter = parameterManager.getParameterById(currentPresetNameId))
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
    {
        const HandOver sl(presetsLock);
        currentPresetIndex = index;
        ++currentPresetGeneration;
    }
    applyPreset();
}

void BasePluginOldStyle::applyPreset()
{
    // The values are copied under the lock and set after it, so no parameter
    // listener runs while the lock is held.
    std::array<float, maxHostParameters> values {};
    const int count = juce::jmin(numPresetParameters, maxHostParameters);
    {
        const HandOver sl(presetsLock);
        const int index = currentPresetIndex;
        if (!isPresetIndex(index))
            return;
        const auto& record = *presets[static_cast<size_t>(index)];
        for (int id = 0; id < count; ++id)
            values[static_cast<size_t>(id)] = record.getValue(id);
    }
    {
        const PublishingPreset publishing;
        for (int id = 0; id < count; ++id)
            parameterManager.setNormalisedValueOf(id, values[static_cast<size_t>(id)]);
    }
    publishCurrentPreset(true);
}

//==============================================================================
// Names and records

juce::String BasePluginOldStyle::getPresetName(int index) const
{
    const HandOver sl(presetsLock);
    return isPresetIndex(index) ? presets[static_cast<size_t>(index)]->getName() : juce::String();
}

void BasePluginOldStyle::renamePreset(int index, const juce::String& name)
{
    const HandOver sl(presetsLock);
    if (isPresetIndex(index) && presets[static_cast<size_t>(index)]->getName() != name)
    {
        presets[static_cast<size_t>(index)]->setName(name);
        ++currentPresetGeneration;
    }
}

void BasePluginOldStyle::setPresetName(int index, const juce::String& name)
{
    if (!isPresetIndex(index))
        return;
    // The name parameter is written from the records and renames nothing
    // itself, so a program change in between cannot carry this name onto
    // another preset.
    const juce::ScopedLock state(getStateLock());
    renamePreset(index, name);
    if (index == currentPresetIndex)
        publishCurrentPreset(true);
}

PresetRecord* BasePluginOldStyle::getPreset(int index) const
{
    const HandOver sl(presetsLock);
    return isPresetIndex(index) ? presets[static_cast<size_t>(index)].get() : nullptr;
}

bool BasePluginOldStyle::copyPreset(int index, PresetRecord& destination) const
{
    const HandOver sl(presetsLock);
    if (!isPresetIndex(index))
        return false;
    destination = *presets[static_cast<size_t>(index)];
    return true;
}

juce::String BasePluginOldStyle::getBankName() const
{
    const juce::ScopedLock sl(presetGroupsLock);
    return bankName;
}

//==============================================================================
// Groups

int BasePluginOldStyle::getNumGroups() const
{
    const juce::ScopedLock sl(presetGroupsLock);
    return static_cast<int>(presetGroups.size());
}

juce::String BasePluginOldStyle::getGroupName(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group < 0 || group >= static_cast<int>(presetGroups.size()))
        return {};
    return presetGroups[static_cast<size_t>(group)]->name;
}

void BasePluginOldStyle::setGroupName(int group, const juce::String& name)
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group >= 0 && group < static_cast<int>(presetGroups.size()))
        presetGroups[static_cast<size_t>(group)]->name = name;
}

int BasePluginOldStyle::getGroupSize(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group < 0 || group >= static_cast<int>(presetGroups.size()))
        return 0;
    return presetGroups[static_cast<size_t>(group)]->numPresets;
}

int BasePluginOldStyle::getGroupStart(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (group < 0 || group >= static_cast<int>(presetGroups.size()))
        return -1;
    int start = 0;
    for (int g = 0; g < group; ++g)
        start += presetGroups[static_cast<size_t>(g)]->numPresets;
    return start;
}

int BasePluginOldStyle::getGroupEnd(int group) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    const int start = getGroupStart(group);
    return start < 0 ? -1 : start + getGroupSize(group) - 1;
}

int BasePluginOldStyle::getGroupOfPreset(int index) const
{
    if (!isPresetIndex(index))
        return -1;
    const juce::ScopedLock sl(presetGroupsLock);
    int end = 0;
    for (size_t g = 0; g < presetGroups.size(); ++g)
    {
        end += presetGroups[g]->numPresets;
        if (index < end)
            return static_cast<int>(g);
    }
    return -1;
}

int BasePluginOldStyle::getPresetIndex(int group, int indexInGroup) const
{
    const juce::ScopedLock sl(presetGroupsLock);
    const int start = getGroupStart(group);
    if (start < 0 || indexInGroup < 0 || indexInGroup >= getGroupSize(group) || start + indexInGroup >= numPresets)
        return -1;
    return start + indexInGroup;
}

juce::String BasePluginOldStyle::getPresetNameInGroup(int group, int indexInGroup) const
{
    const int start = getGroupStart(group);
    return start < 0 ? juce::String() : getPresetName(start + indexInGroup);
}

void BasePluginOldStyle::insertGroup(int position)
{
    const juce::ScopedLock sl(presetGroupsLock);
    if (position >= 0 && position < static_cast<int>(presetGroups.size()))
        presetGroups.insert(presetGroups.begin() + position, std::make_unique<PresetGroupRecord>("New Group", 0));
}

int BasePluginOldStyle::totalGroupSize() const
{
    const juce::ScopedLock sl(presetGroupsLock);
    int total = 0;
    for (const auto& g : presetGroups)
        total += g->numPresets;
    return total;
}

//==============================================================================
// Reordering

void BasePluginOldStyle::moveRecord(int from, int to)
{
    const HandOver sl(presetsLock);
    auto begin = presets.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (from > to)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

int BasePluginOldStyle::positionOfRecord(const PresetRecord* record) const
{
    const HandOver sl(presetsLock);
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].get() == record)
            return static_cast<int>(i);
    return -1;
}

void BasePluginOldStyle::movePreset(int fromIndex, int toIndex, int fromGroup, int toGroup)
{
    // Across a group border the preset may stay at its index and change only
    // its group (the last of a group becoming the first of the next).
    if (!isPresetIndex(fromIndex) || !isPresetIndex(toIndex) || (fromIndex == toIndex && fromGroup == toGroup))
        return;
    const juce::ScopedLock state(getStateLock());
    const int numGroups = getNumGroups();
    if (fromGroup < 0 || fromGroup >= numGroups || toGroup < 0 || toGroup >= numGroups
        || totalGroupSize() != numPresets)
        return;

    // The preset must come from its group and land inside the target group as
    // it will stand after the move; anything else would leave a group
    // holding presets that the move gave to another.
    const int fromStart = getGroupStart(fromGroup);
    const int fromEnd = getGroupEnd(fromGroup);
    const int toStart = getGroupStart(toGroup);
    const int toEnd = getGroupEnd(toGroup);
    if (fromIndex < fromStart || fromIndex > fromEnd)
        return;
    int lowest = toStart, highest = toEnd;
    if (fromGroup < toGroup)
        lowest = toStart - 1;
    else if (fromGroup > toGroup)
        highest = toEnd + 1;
    if (toIndex < lowest || toIndex > highest)
        return;

    {
        const HandOver sl(presetsLock);
        const auto* current = presets[static_cast<size_t>(currentPresetIndex.load())].get();
        if (fromGroup != toGroup)
        {
            const juce::ScopedLock groups(presetGroupsLock);
            presetGroups[static_cast<size_t>(fromGroup)]->numPresets -= 1;
            presetGroups[static_cast<size_t>(toGroup)]->numPresets += 1;
        }
        moveRecord(fromIndex, toIndex);
        currentPresetIndex = positionOfRecord(current);
        ++currentPresetGeneration;
    }
    publishCurrentPreset(false);
}

void BasePluginOldStyle::movePresetsToGroup(int toGroup, int fromGroup, juce::SparseSet<int> selection)
{
    const juce::ScopedLock state(getStateLock());
    const int numGroups = getNumGroups();
    if (toGroup < 0 || toGroup >= numGroups || fromGroup < 0 || fromGroup >= numGroups || toGroup == fromGroup
        || selection.isEmpty() || totalGroupSize() != numPresets)
        return;
    const auto range = selection.getTotalRange();
    if (range.getStart() < 0 || range.getEnd() > getGroupSize(fromGroup))
        return;

    const int s = getGroupStart(fromGroup);
    int e = getGroupStart(toGroup) + getGroupSize(toGroup);
    const int n = selection.size();
    {
        const HandOver sl(presetsLock);
        const auto* current = presets[static_cast<size_t>(currentPresetIndex.load())].get();
        // Each walk moves only records that no later step still has to find.
        if (fromGroup < toGroup)
        {
            for (int k = n - 1; k >= 0; --k)
                moveRecord(s + selection[k], --e);
        }
        else
        {
            for (int k = 0; k < n; ++k)
                moveRecord(s + selection[k], e++);
        }
        {
            const juce::ScopedLock groups(presetGroupsLock);
            presetGroups[static_cast<size_t>(fromGroup)]->numPresets -= n;
            presetGroups[static_cast<size_t>(toGroup)]->numPresets += n;
        }
        currentPresetIndex = positionOfRecord(current);
        ++currentPresetGeneration;
    }
    publishCurrentPreset(false);
}

void BasePluginOldStyle::moveGroup(int from, int to)
{
    const juce::ScopedLock state(getStateLock());
    const int numGroups = getNumGroups();
    if (from < 0 || from >= numGroups || to < 0 || to >= numGroups || from == to || totalGroupSize() != numPresets)
        return;

    const int b = getGroupStart(from);
    const int c = getGroupSize(from);
    int d = getGroupStart(to);
    if (from < to)
        d += getGroupSize(to) - c;
    {
        const HandOver sl(presetsLock);
        const auto* current = presets[static_cast<size_t>(currentPresetIndex.load())].get();
        auto begin = presets.begin();
        if (d > b)
            std::rotate(begin + b, begin + b + c, begin + d + c);
        else if (d < b)
            std::rotate(begin + d, begin + b, begin + b + c);
        {
            const juce::ScopedLock groups(presetGroupsLock);
            auto group = std::move(presetGroups[static_cast<size_t>(from)]);
            presetGroups.erase(presetGroups.begin() + from);
            presetGroups.insert(presetGroups.begin() + to, std::move(group));
        }
        currentPresetIndex = positionOfRecord(current);
        ++currentPresetGeneration;
    }
    publishCurrentPreset(false);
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
    {
        const juce::ScopedLock sl(presetGroupsLock);
        cleared.name = bankName;
    }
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
    if (id == currentPresetNameId)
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

//==============================================================================
// Preset and bank documents

bool BasePluginOldStyle::isPresetElement(const juce::XmlElement& element) const
{
    return isPluginDocument(element, "Preset");
}

void BasePluginOldStyle::readPreset(const juce::XmlElement& element, PresetRecord& record)
{
    if (!isPresetElement(element))
        return;
    record.setName(xml::getAttribute(element, "name", "unnamed"));
    for (auto* param : xml::getChildren(element, "param"))
    {
        auto* p = parameterManager.getParameterByName(xml::getAttribute(*param, "name"));
        if (p != nullptr && p->getId() >= 0 && p->getId() < record.getNumValues())
            record.setValue(p->getId(), readNormalisedValue(*param));
    }
}

void BasePluginOldStyle::readPresetAt(const juce::XmlElement& element, int index)
{
    if (!isPresetElement(element))
        return;
    const juce::ScopedLock state(getStateLock());
    PresetRecord staged(numPresetParameters);
    if (!copyPreset(index, staged))
        return;
    readPreset(element, staged);
    // The old name goes after the lock is released.
    juce::String oldName;
    const HandOver sl(presetsLock);
    auto& record = *presets[static_cast<size_t>(index)];
    oldName = record.getName();
    record = staged;
    ++currentPresetGeneration;
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetXml(const PresetRecord& record)
{
    auto element = createPluginDocument("Preset");
    element->setAttribute("name", record.getName());
    for (int id = 0; id < record.getNumValues(); ++id)
    {
        auto* param = element->createNewChildElement("param");
        param->setAttribute("name", parameterManager.getNameOf(id));
        param->setAttribute("value", formatPresetValue(record.getValue(id)));
    }
    return element;
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetXmlAt(int index)
{
    PresetRecord copy(numPresetParameters);
    if (!copyPreset(index, copy))
        return nullptr;
    return createPresetXml(copy);
}

bool BasePluginOldStyle::isPresetGroupElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "PresetGroup");
}

bool BasePluginOldStyle::isPresetBankElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "PresetBank");
}

std::unique_ptr<BasePluginOldStyle::StagedBank> BasePluginOldStyle::stagePresetBank(const juce::XmlElement& element)
{
    auto staged = std::make_unique<StagedBank>();
    staged->name = xml::getAttribute(element, "name", "Preset Bank");
    staged->presets.reserve(numPresets);
    for (int i = 0; i < numPresets; ++i)
    {
        staged->presets.push_back(defaultPreset);
        staged->presets.back().setName("Preset " + juce::String(i));
    }

    int next = 0;
    for (auto* groupElement : element.getChildIterator())
    {
        if (!isPresetGroupElement(*groupElement))
            continue;
        PresetGroupRecord group(
            xml::getAttribute(*groupElement, "name", "group " + juce::String(staged->groups.size() + 1)), 0);
        for (auto* presetElement : groupElement->getChildIterator())
        {
            if (next >= numPresets)
                break;
            if (!isPresetElement(*presetElement))
                continue;
            readPreset(*presetElement, staged->presets[static_cast<size_t>(next)]);
            ++group.numPresets;
            ++next;
        }
        staged->groups.push_back(group);
    }
    if (next < numPresets)
        staged->groups.emplace_back("Not used", numPresets - next);
    return staged;
}

void BasePluginOldStyle::commitPresetBank(StagedBank& staged)
{
    std::vector<std::unique_ptr<PresetGroupRecord>> groups;
    groups.reserve(staged.groups.size());
    for (const auto& g : staged.groups)
        groups.push_back(std::make_unique<PresetGroupRecord>(g));

    // The staged records take the old names, and free them outside the lock.
    {
        const HandOver sl(presetsLock);
        for (size_t i = 0; i < presets.size() && i < staged.presets.size(); ++i)
            presets[i]->takeFrom(staged.presets[i]);
        ++currentPresetGeneration;
    }
    const juce::ScopedLock sl(presetGroupsLock);
    presetGroups.swap(groups);
    bankName = staged.name;
    // the old groups go with `groups`, after the locks are released
}

void BasePluginOldStyle::readPresetBank(const juce::XmlElement& element)
{
    if (!isPresetBankElement(element))
        return;
    const juce::ScopedLock state(getStateLock());
    std::unique_ptr<StagedBank> staged;
    {
        const juce::ScopedLock sl(preparedBanksLock);
        for (auto& prepared : preparedBanks)
            if (prepared.first == &element && prepared.second != nullptr)
                staged = std::move(prepared.second);
    }
    if (staged == nullptr)
        staged = stagePresetBank(element);
    commitPresetBank(*staged);
}

void BasePluginOldStyle::applyChunkElement(const juce::XmlElement& element,
                                           void (BasePlugin::*apply)(const juce::XmlElement&))
{
    // Converting a bank means a name lookup for every value of every preset;
    // done here, the callback lock is held only to copy the results in.
    std::vector<std::pair<const juce::XmlElement*, std::unique_ptr<StagedBank>>> banks;
    if (apply == &BasePlugin::readPluginState && isPluginStateDocument(element))
        for (auto* child : element.getChildIterator())
            if (isPresetsStateElement(*child))
                for (auto* bank : child->getChildIterator())
                    if (isPresetBankElement(*bank))
                        banks.emplace_back(bank, stagePresetBank(*bank));
    {
        const juce::ScopedLock sl(preparedBanksLock);
        preparedBanks = std::move(banks);
    }
    BasePlugin::applyChunkElement(element, apply);
    // The elements die with the chunk, so nothing prepared may outlive it.
    const juce::ScopedLock sl(preparedBanksLock);
    preparedBanks.clear();
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetBankXml()
{
    // One consistent picture of the bank, copied while no move can run; the
    // room for it is made before, so nothing allocates under the lock.
    juce::String name;
    std::vector<PresetGroupRecord> groups;
    std::vector<juce::String> names(static_cast<size_t>(numPresets));
    std::vector<float> values(static_cast<size_t>(numPresets * numPresetParameters));
    const auto valueAt = [this](int preset, int id) {
        return static_cast<size_t>(preset * numPresetParameters + id);
    };
    {
        const juce::ScopedLock sl(presetGroupsLock);
        groups.reserve(presetGroups.size() + 1);
    }
    {
        const juce::ScopedLock state(getStateLock());
        {
            const HandOver sl(presetsLock);
            for (int i = 0; i < numPresets; ++i)
            {
                const auto& record = *presets[static_cast<size_t>(i)];
                names[static_cast<size_t>(i)] = record.getName();
                for (int id = 0; id < numPresetParameters; ++id)
                    values[valueAt(i, id)] = record.getValue(id);
            }
        }
        const juce::ScopedLock sl(presetGroupsLock);
        name = bankName;
        for (const auto& g : presetGroups)
            groups.push_back(*g);
    }

    auto bank = std::make_unique<juce::XmlElement>("PresetBank");
    bank->setAttribute("name", name);
    PresetRecord record(numPresetParameters);
    int start = 0;
    for (const auto& g : groups)
    {
        auto* groupElement = bank->createNewChildElement("PresetGroup");
        groupElement->setAttribute("name", g.name);
        for (int i = start; i < start + g.numPresets && i < numPresets; ++i)
        {
            record.setName(names[static_cast<size_t>(i)]);
            for (int id = 0; id < numPresetParameters; ++id)
                record.setValue(id, values[valueAt(i, id)]);
            groupElement->addChildElement(createPresetXml(record).release());
        }
        start += g.numPresets;
    }
    return bank;
}

bool BasePluginOldStyle::isNotPresetableParamsElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "NotPresetableParams") || xml::tagIs(element, "NotPresetParams");
}

void BasePluginOldStyle::readNotPresetableParams(const juce::XmlElement& element)
{
    if (!isNotPresetableParamsElement(element))
        return;
    for (auto* param : xml::getChildren(element, "param"))
        if (auto* p = parameterManager.getParameterByName(xml::getAttribute(*param, "name")))
            parameterManager.setNormalisedValueOf(p->getId(), readNormalisedValue(*param));
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createNotPresetableParams()
{
    auto element = std::make_unique<juce::XmlElement>("NotPresetableParams");
    for (int id = numPresetParameters; id < numPresetParameters + numOtherHostParameters; ++id)
    {
        auto* param = element->createNewChildElement("param");
        param->setAttribute("name", parameterManager.getNameOf(id));
        param->setAttribute("value", numbertext::formatG9(static_cast<double>(parameterManager.getValueOf(id))));
    }
    return element;
}

//==============================================================================
// Files and resources

juce::String BasePluginOldStyle::getPresetFileExtension() const
{
    return "." + (getProductPrefix() + "prs").toLowerCase();
}

juce::String BasePluginOldStyle::getPresetFileWildcard() const
{
    return wildcardForExtension(getPresetFileExtension());
}

juce::String BasePluginOldStyle::getPresetFileWildcards() const
{
    auto wildcards = getPresetFileWildcard();
    for (int i = 0; i < getNumLegacyPresetExtensions(); ++i)
        wildcards << "; " << wildcardForExtension(getLegacyPresetExtension(i));
    return wildcards;
}

juce::String BasePluginOldStyle::getPresetBankFileExtension() const
{
    return "." + (getProductPrefix() + "prsb").toLowerCase();
}

juce::String BasePluginOldStyle::getPresetBankFileWildcard() const
{
    return wildcardForExtension(getPresetBankFileExtension());
}

juce::String BasePluginOldStyle::getPresetBankFileWildcards() const
{
    auto wildcards = getPresetBankFileWildcard();
    for (int i = 0; i < getNumLegacyPresetBankExtensions(); ++i)
        wildcards << "; " << wildcardForExtension(getLegacyPresetBankExtension(i));
    return wildcards;
}

bool BasePluginOldStyle::loadPresetFile(const juce::File& file, int index)
{
    if (!isPresetIndex(index))
        return false;
    auto root = documentfiles::readXmlFile(file);
    if (root == nullptr || !isPresetElement(*root))
        return false;
    readPresetAt(*root, index);
    if (index == currentPresetIndex)
        applyPreset();
    return true;
}

bool BasePluginOldStyle::savePresetFile(const juce::File& file, int index)
{
    auto element = createPresetXmlAt(index);
    return element != nullptr && documentfiles::writeXmlFile(*element, file);
}

bool BasePluginOldStyle::loadPresetBankFile(const juce::File& file)
{
    auto root = documentfiles::readXmlFile(file);
    const bool accepted = root != nullptr && isPresetBankElement(*root);
    if (!accepted)
        return false; // a folder the bank could not be read from is no place to return to
    readPresetBank(*root);
    if (currentPresetIndex < numPresets)
        applyPreset();
    setRecentlyUsedDirectory(file.getParentDirectory());
    return true;
}

bool BasePluginOldStyle::savePresetBankFile(const juce::File& file)
{
    auto bank = createPresetBankXml();
    const bool written = documentfiles::writeXmlFile(*bank, file);
    setRecentlyUsedDirectory(file.getParentDirectory());
    return written;
}

bool BasePluginOldStyle::loadDefaultPresetResource(const juce::String& name)
{
    auto root = xml::parse(loadResourceAsString(name));
    if (root == nullptr || !isPresetElement(*root))
        return false;
    PresetRecord staged(defaultPreset);
    readPreset(*root, staged);
    defaultPreset = staged;
    return true;
}

bool BasePluginOldStyle::loadPresetBankResource(const juce::String& name)
{
    auto root = xml::parse(loadResourceAsString(name));
    if (root == nullptr || !isPresetBankElement(*root))
        return false;
    readPresetBank(*root);
    if (currentPresetIndex < numPresets)
        applyPreset();
    return true;
}

//==============================================================================
// Start-up

void BasePluginOldStyle::initialise()
{
    buildHostParameterTable();
    recentlyUsedDirectory = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    parameterManager.addListenerToAll(this);
    loadUserSettings();
    if (midiControl->isUsingMapFile())
        midiControl->loadMapFile(midiControl->getMapFilePath());
    afterInitialise();

    loadDefaultPresetResource("default" + getPresetFileExtension());

    if (defaultPresetsMode == clearPresets)
    {
        clearPresetBank();
    }
    else
    {
        // A user bank that cannot be read is treated as a missing one: the
        // factory bank, and if even that fails, a cleared bank of default
        // presets, never the silent bank of a fresh instance.
        bool loaded = false;
        if (defaultPresetsMode == userDefinedPresets && userDefinedPresetsFile.existsAsFile())
            loaded = loadPresetBankFile(userDefinedPresetsFile);
        if (!loaded)
            loaded = loadPresetBankResource("default" + getPresetBankFileExtension());
        if (!loaded)
            clearPresetBank();
    }

    if (currentPresetIndex < numPresets)
        applyPreset();
}

//==============================================================================
// Host chunks

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPluginState()
{
    auto state = createPluginDocument("PluginState");
    state->addChildElement(createParametersState().release());
    state->addChildElement(createPresetsState().release());
    if (auto map = midiControl->createMapXml())
        state->addChildElement(map.release());
    return state;
}

void BasePluginOldStyle::readPluginState(const juce::XmlElement& element)
{
    if (!isPluginStateDocument(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (isParametersStateElement(*child))
            readParametersState(*child);
        else if (isPresetsStateElement(*child))
            readPresetsState(*child);
        else if (midiControl->isMapTag(*child))
            midiControl->loadMap(*child);
    }
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createProgramState()
{
    return createPresetXmlAt(currentPresetIndex);
}

void BasePluginOldStyle::readProgramState(const juce::XmlElement& element)
{
    // Another document is refused whole: re-applying the stored preset would
    // throw away the unstored edits the current sound is made of.
    if (!isPresetElement(element))
        return;
    const juce::ScopedLock state(getStateLock());
    readPresetAt(element, currentPresetIndex);
    if (currentPresetIndex < numPresets)
        applyPreset();
}

bool BasePluginOldStyle::isParametersStateElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "ParametersState");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createParametersState()
{
    auto element = std::make_unique<juce::XmlElement>("ParametersState");
    const int count = juce::jmin(getNumHostParameters(), maxHostParameters);
    for (int id = 0; id < count; ++id)
    {
        auto* param = element->createNewChildElement("param");
        param->setAttribute("name", parameterManager.getNameOf(id));
        param->setAttribute("value", numbertext::formatG9(static_cast<double>(parameterManager.getValueOf(id))));
    }
    return element;
}

void BasePluginOldStyle::readParametersState(const juce::XmlElement& element)
{
    if (!isParametersStateElement(element))
        return;
    for (auto* param : xml::getChildren(element, "param"))
        if (auto* p = parameterManager.getParameterByName(xml::getAttribute(*param, "name")))
            parameterManager.setNormalisedValueOf(p->getId(), readNormalisedValue(*param));
}

bool BasePluginOldStyle::isPresetsStateElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "PresetsState");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetsState()
{
    auto element = std::make_unique<juce::XmlElement>("PresetsState");
    element->setAttribute("currentPreset", juce::String(currentPresetIndex.load()));
    element->addChildElement(createPresetBankXml().release());
    return element;
}

void BasePluginOldStyle::readPresetsState(const juce::XmlElement& element)
{
    if (!isPresetsStateElement(element))
        return;
    for (auto* child : element.getChildIterator())
        if (isPresetBankElement(*child))
            readPresetBank(*child);
    setCurrentPresetIndex(xml::getIntAttribute(element, "currentPreset", 0), true);
}

//==============================================================================
// User settings

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createUserSettings()
{
    auto settings = createPluginDocument("UserSettings");
    settings->addChildElement(createPluginDirectories().release());
    settings->addChildElement(createResourcesSettings().release());
    settings->addChildElement(createPresetSettings().release());
    return settings;
}

void BasePluginOldStyle::readUserSettings(const juce::XmlElement& element)
{
    if (!isUserSettingsDocument(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (isPluginDirectoriesElement(*child))
            readPluginDirectories(*child);
        else if (isResourcesSettingsElement(*child))
            readResourcesSettings(*child);
        else if (isPresetSettingsElement(*child))
            readPresetSettings(*child);
    }
}

bool BasePluginOldStyle::isPluginDirectoriesElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "PluginDirectories");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPluginDirectories()
{
    auto element = std::make_unique<juce::XmlElement>("PluginDirectories");
    element->createNewChildElement("RecentlyUsed")->setAttribute("dir", recentlyUsedDirectory.getFullPathName());
    return element;
}

void BasePluginOldStyle::readPluginDirectories(const juce::XmlElement& element)
{
    if (!isPluginDirectoriesElement(element))
        return;
    for (auto* child : xml::getChildren(element, "RecentlyUsed"))
        setRecentlyUsedDirectory(fileFromPath(xml::getAttribute(*child, "dir")));
}

bool BasePluginOldStyle::isResourcesSettingsElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "ResourcesSettings");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createResourcesSettings()
{
    auto element = std::make_unique<juce::XmlElement>("ResourcesSettings");
    element->addChildElement(createPresetsResource().release());
    element->addChildElement(createMidiCCMapResource().release());
    return element;
}

void BasePluginOldStyle::readResourcesSettings(const juce::XmlElement& element)
{
    if (!isResourcesSettingsElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (isPresetsResourceElement(*child))
            readPresetsResource(*child);
        else if (isMidiCCMapResourceElement(*child))
            readMidiCCMapResource(*child);
    }
}

bool BasePluginOldStyle::isPresetsResourceElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "Presets");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetsResource()
{
    auto element = std::make_unique<juce::XmlElement>("Presets");
    static const char* const modes[] = { "factoryPresets", "clearPresets", "userDefinedPresets" };
    element->setAttribute("default", modes[juce::jlimit(0, 2, defaultPresetsMode)]);
    if (defaultPresetsMode == userDefinedPresets)
        element->setAttribute("file", userDefinedPresetsFile.getFullPathName());
    return element;
}

void BasePluginOldStyle::readPresetsResource(const juce::XmlElement& element)
{
    if (!isPresetsResourceElement(element))
        return;
    const auto mode = xml::getAttribute(element, "default");
    if (mode.equalsIgnoreCase("factoryPresets"))
        defaultPresetsMode = factoryPresets;
    else if (mode.equalsIgnoreCase("clearPresets"))
        defaultPresetsMode = clearPresets;
    else if (mode.equalsIgnoreCase("userDefinedPresets"))
    {
        defaultPresetsMode = userDefinedPresets;
        setUserDefinedPresetsFile(fileFromPath(xml::getAttribute(element, "file")));
    }
}

bool BasePluginOldStyle::isMidiCCMapResourceElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "MidiCCMap");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createMidiCCMapResource()
{
    auto element = std::make_unique<juce::XmlElement>("MidiCCMap");
    if (midiControl->isUsingMapFile())
    {
        element->setAttribute("default", "userDefinedMidiCCMap");
        element->setAttribute("file", midiControl->getMapFilePath());
    }
    else
    {
        element->setAttribute("default", "noMapping");
    }
    return element;
}

void BasePluginOldStyle::readMidiCCMapResource(const juce::XmlElement& element)
{
    if (!isMidiCCMapResourceElement(element))
        return;
    const auto mode = xml::getAttribute(element, "default");
    if (mode == "noMapping")
    {
        midiControl->setUseMapFile(false);
    }
    else if (mode == "userDefinedMidiCCMap")
    {
        midiControl->setUseMapFile(true);
        midiControl->setMapFilePath(xml::getAttribute(element, "file"));
    }
}

bool BasePluginOldStyle::isPresetSettingsElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "PresetSettings");
}

std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetSettings()
{
    auto element = std::make_unique<juce::XmlElement>("PresetSettings");
    if (hasPresetStoringSetting())
        element->setAttribute("storing", presetStoringOnDemand == 1 ? "onDemand" : "automatic");
    if (hasPresetChangingSetting())
        element->setAttribute("changing", silentPresetChange != 0 ? "silent" : "normal");
    return element;
}

void BasePluginOldStyle::readPresetSettings(const juce::XmlElement& element)
{
    if (!isPresetSettingsElement(element))
        return;
    if (hasPresetStoringSetting())
    {
        const auto storing = xml::getAttribute(element, "storing");
        if (storing.equalsIgnoreCase("onDemand"))
        {
            presetStoringOnDemand = 1;
        }
        else if (storing.equalsIgnoreCase("automatic"))
        {
            presetStoringOnDemand = 0;
            storePreset(currentPresetIndex);
        }
    }
    if (hasPresetChangingSetting())
    {
        const auto changing = xml::getAttribute(element, "changing");
        if (changing.equalsIgnoreCase("normal"))
            silentPresetChange = 0;
        else if (changing.equalsIgnoreCase("silent"))
            silentPresetChange = 1;
    }
}

//==============================================================================
// Folders and extensions

void BasePluginOldStyle::setRecentlyUsedDirectory(const juce::File& folder)
{
    if (folder != juce::File() && folder.isDirectory())
        recentlyUsedDirectory = folder;
}

void BasePluginOldStyle::setUserDefinedPresetsFile(const juce::File& file)
{
    userDefinedPresetsFile = file;
}

juce::String BasePluginOldStyle::getMidiMapFileExtension() const
{
    return "." + (getProductPrefix() + "ccmap").toLowerCase();
}

juce::String BasePluginOldStyle::getMidiMapFileWildcards() const
{
    auto wildcards = wildcardForExtension(getMidiMapFileExtension());
    for (int i = 0; i < getNumLegacyMidiMapExtensions(); ++i)
        wildcards << "; " << wildcardForExtension(getLegacyMidiMapExtension(i));
    return wildcards;
}
