/*
 * Turns presets and banks into XML documents and back, and moves them between the bank, files and
 * resources. Reading goes in two stages: a document is first converted into staged records, then
 * the finished records are exchanged with those in the bank under its records lock. Where the
 * state lock is needed too, it is taken first. Each exchange raises currentPresetGeneration.
 * Reading a preset or bank changes stored records only, so the load methods call applyPreset
 * afterwards. Writing works from copies, so the XML is built after the locks are released.
 */
#include "framework/BasePluginOldStyle.h"

#include "framework/DocumentFiles.h"
#include "framework/HandOver.h"
#include "framework/NumberText.h"
#include "framework/Resources.h"
#include "framework/StateElements.h"
#include "framework/XmlHelpers.h"

#include <cmath>

// Preset and bank documents, their files and resources, and the presets
// layer's parts of the host chunks.

namespace
{
// Stored values keep six decimals: scaled in single precision, rounded to the
// nearest integer (ties to even, the default rounding mode), scaled back in
// double precision.
juce::String formatPresetValue(float value)
{
    // For example 0.1234567 is scaled to about 123456.7, rounded to 123457 and written as
    // 0.123457.
    const float scaled = value * 1000000.0f;
    return numbertext::formatG9(static_cast<double>(std::nearbyint(scaled)) * 0.000001);
}
} // namespace

//==============================================================================
// Preset and bank documents

bool BasePluginOldStyle::isPresetElement(const juce::XmlElement& element) const
{
    return isPluginDocument(element, "Preset");
}

// Overlays the document on whatever the record already holds: a parameter the document does not
// mention keeps its value, so the caller chooses the starting point. stagePresetBank passes a
// default preset, readPresetAt a copy of the stored one. The name is different: without a name
// attribute it becomes "unnamed". An element of another kind leaves the record untouched.
void BasePluginOldStyle::readPreset(const juce::XmlElement& element, PresetRecord& record)
{
    if (!isPresetElement(element))
        return;
    record.setName(xml::getAttribute(element, "name", "unnamed"));
    for (auto* param : xml::getChildren(element, "param"))
    {
        // Parameters are matched by name, so their order in the document does not matter, and of
        // two entries with the same name the later one stands. Unknown names are skipped, and so
        // are parameters whose id lies outside the record, such as host parameters that are not
        // part of a preset.
        auto* p = parameterManager.getParameterByName(xml::getAttribute(*param, "name"));
        if (p != nullptr && p->getId() >= 0 && p->getId() < record.getNumValues())
            record.setValue(p->getId(), readNormalisedValue(*param));
    }
}

void BasePluginOldStyle::readPresetAt(const juce::XmlElement& element, int index)
{
    if (!isPresetElement(element))
        return;
    // Held from the copy to the exchange, so a change made by another holder of this lock cannot
    // fall in between and be overwritten by the older copy.
    const juce::ScopedLock state(getStateLock());
    PresetRecord staged(numPresetParameters);
    if (!copyPreset(index, staged))
        return;
    readPreset(element, staged);
    // The old name goes with `staged`, after the lock is released.
    bank.withRecordsLocked([&] {
        // The generation goes up under the same lock as the exchange, and not at all when
        // takeRecord refuses the index.
        if (bank.takeRecord(index, staged))
            ++currentPresetGeneration;
    });
}

// Writes one param element per value in id order, but identified by name, since readPreset looks
// the id up again from the name.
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

// Works from a copy, so the record may change while the XML is being built. Returns null when
// copyPreset refuses the index, which callers have to check.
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

// Counts the direct PresetGroup children and stops at the first one over the limit. Exactly
// maximumGroups still fits, and so does a bank with no groups.
bool BasePluginOldStyle::presetBankFits(const juce::XmlElement& element) const
{
    int groups = 0;
    for (auto* child : element.getChildIterator())
        if (isPresetGroupElement(*child) && ++groups > PresetBank::maximumGroups)
            return false;
    return true;
}

// Converts a bank document without touching the live bank. Returns null when it has too many
// groups, otherwise numPresets records and groups whose sizes add up to numPresets.
std::unique_ptr<BasePluginOldStyle::StagedBank> BasePluginOldStyle::stagePresetBank(const juce::XmlElement& element)
{
    if (!presetBankFits(element))
        return nullptr;
    auto staged = std::make_unique<StagedBank>();
    staged->name = xml::getAttribute(element, "name", "Preset Bank");
    staged->presets.reserve(numPresets);
    for (int i = 0; i < numPresets; ++i)
    {
        // Each slot starts as a named default preset. Slots the document does not reach stay that
        // way, and parameters missing from a preset take the default value.
        staged->presets.push_back(defaultPreset);
        staged->presets.back().setName("Preset " + juce::String(i));
    }

    int next = 0;
    for (auto* groupElement : element.getChildIterator())
    {
        if (!isPresetGroupElement(*groupElement))
            continue;
        // Unnamed groups are numbered from 1 by position: with two groups already staged, the next
        // is "group 3". The size starts at 0 and counts the presets really read.
        PresetGroupRecord group(
            xml::getAttribute(*groupElement, "name", "group " + juce::String(staged->groups.size() + 1)), 0);
        for (auto* presetElement : groupElement->getChildIterator())
        {
            // Presets beyond the last slot are dropped. The outer loop goes on, so later groups
            // are still kept, with size 0.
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
    // Covers the unread slots so that the group sizes still add up. With 128 slots and 100 presets
    // read, a "Not used" group of 28 is added.
    if (next < numPresets)
    {
        // With no room for one more group, the last one takes the rest.
        if (staged->groups.size() < static_cast<size_t>(PresetBank::maximumGroups))
            staged->groups.emplace_back("Not used", numPresets - next);
        else
            staged->groups.back().numPresets += numPresets - next;
    }
    return staged;
}

// Puts a staged bank in place. Its caller readPresetBank holds the state lock, which keeps the
// records, exchanged first, and the groups, set afterwards, together for others that take that
// lock. The group objects are allocated before the records lock is taken.
void BasePluginOldStyle::commitPresetBank(StagedBank& staged)
{
    std::vector<std::unique_ptr<PresetGroupRecord>> groups;
    groups.reserve(staged.groups.size());
    for (const auto& g : staged.groups)
        groups.push_back(std::make_unique<PresetGroupRecord>(g));

    // The staged records take the old names, and free them outside the lock.
    bank.withRecordsLocked([&] {
        bank.takeRecords(staged.presets);
        ++currentPresetGeneration;
    });
    bank.setGroups(groups, staged.name);
    // the old groups go with `groups`, after the locks are released
}

// Replaces the whole bank, or leaves it as it was when the element is of another kind or has too
// many groups. It gives no result, so callers that must report success check those conditions
// first.
void BasePluginOldStyle::readPresetBank(const juce::XmlElement& element)
{
    if (!isPresetBankElement(element))
        return;
    const juce::ScopedLock state(getStateLock());
    std::unique_ptr<StagedBank> staged;
    {
        const juce::ScopedLock sl(preparedBanksLock);
        // A prepared bank is recognised by the address of its element, so it serves just the
        // document object it was made from. It is moved out and therefore used once.
        for (auto& prepared : preparedBanks)
            if (prepared.first == &element && prepared.second != nullptr)
                staged = std::move(prepared.second);
    }
    // Nothing is prepared when the bank comes from a file or a resource, so it is converted here,
    // under the state lock.
    if (staged == nullptr)
        staged = stagePresetBank(element);
    if (staged != nullptr)
        commitPresetBank(*staged);
}

void BasePluginOldStyle::applyChunkElement(const juce::XmlElement& element,
                                           void (BasePlugin::*apply)(const juce::XmlElement&))
{
    // Converting a bank means a name lookup for every value of every preset;
    // done here, before any lock, so the locks are held only to copy the
    // results in.
    // Only the bank that stands at the end is read (readPluginState), so only
    // it is converted: a state of a million banks costs one.
    std::vector<std::pair<const juce::XmlElement*, std::unique_ptr<StagedBank>>> banks;
    // For any other reader nothing is prepared, and a bank it came across would be converted by
    // readPresetBank itself.
    if (apply == &BasePlugin::readPluginState && isPluginStateDocument(element))
    {
        // This must pick the same element as readPluginState does: the last fitting bank over all
        // presets states. If the two choices differed, the address lookup would fail and the
        // conversion would run again under the state lock.
        const juce::XmlElement* inEffect = nullptr;
        for (auto* child : element.getChildIterator())
            if (isPresetsStateElement(*child))
                if (auto* bank = findBankInEffect(*child))
                    inEffect = bank;
        if (inEffect != nullptr)
            banks.emplace_back(inEffect, stagePresetBank(*inEffect));
    }
    {
        const juce::ScopedLock sl(preparedBanksLock);
        preparedBanks = std::move(banks);
    }
    BasePlugin::applyChunkElement(element, apply);
    // The elements die with the chunk, so nothing prepared may outlive it.
    const juce::ScopedLock sl(preparedBanksLock);
    preparedBanks.clear();
}

// Works in two steps: copy names, values and groups under the locks, then build the XML from the
// copies alone.
std::unique_ptr<juce::XmlElement> BasePluginOldStyle::createPresetBankXml()
{
    // One consistent picture of the bank, copied while no move can run; the
    // room for it is made before, so nothing allocates under the lock.
    juce::String name;
    std::vector<PresetGroupRecord> groups;
    std::vector<juce::String> names(static_cast<size_t>(numPresets));
    std::vector<float> values(static_cast<size_t>(numPresets * numPresetParameters));
    // The values lie in one flat array, preset after preset: with 10 parameters per preset,
    // parameter 4 of preset 3 is at 3 * 10 + 4 = 34.
    const auto valueAt = [this](int preset, int id) { return static_cast<size_t>(preset * numPresetParameters + id); };
    {
        const juce::ScopedLock state(getStateLock());
        bank.withRecordsLocked([&] {
            for (int i = 0; i < numPresets; ++i)
                bank.readRecord(i, [&](const PresetRecord& record) {
                    names[static_cast<size_t>(i)] = record.getName();
                    for (int id = 0; id < numPresetParameters; ++id)
                        values[valueAt(i, id)] = record.getValue(id);
                });
        });
        // Read after the records lock is released but still under the state lock, which
        // readPresetBank holds for its whole exchange, so the name and groups belong to the
        // records just copied.
        name = bank.getBankName();
        groups = bank.getGroups();
    }

    // JUCE appends a child by walking the list of its siblings: the lists are
    // built from their ends by prepending, so the document takes linear time.
    std::vector<int> starts(groups.size() + 1, 0);
    // Running sums give the first slot of each group: sizes 3 and 5 give starts 0, 3 and 8, so the
    // second group holds slots 3 to 7.
    for (size_t g = 0; g < groups.size(); ++g)
        starts[g + 1] = starts[g] + groups[g].numPresets;
    // From here on `bank` is the XML element and hides the member of that name, which is why
    // everything needed from the member has been copied above.
    auto bank = std::make_unique<juce::XmlElement>("PresetBank");
    bank->setAttribute("name", name);
    // One record serves for all presets. The name and each value are overwritten on every pass, so
    // nothing carries over from the preset before.
    PresetRecord record(numPresetParameters);
    for (size_t g = groups.size(); g-- > 0;)
    {
        auto groupElement = std::make_unique<juce::XmlElement>("PresetGroup");
        groupElement->setAttribute("name", groups[g].name);
        // Runs from the last slot of the group down to its first, here 7 down to 3 for starts 3
        // and 8, and not at all for an empty group. The limit keeps the index inside the copied
        // arrays should the group sizes add up to more than numPresets.
        for (int i = juce::jmin(starts[g + 1], numPresets); i-- > starts[g];)
        {
            record.setName(names[static_cast<size_t>(i)]);
            for (int id = 0; id < numPresetParameters; ++id)
                record.setValue(id, values[valueAt(i, id)]);
            groupElement->prependChildElement(createPresetXml(record).release());
        }
        // The parent takes ownership of the released child, as it does for each preset element.
        bank->prependChildElement(groupElement.release());
    }
    return bank;
}

// Two spellings of the tag are accepted, while createNotPresetableParams writes the first.
bool BasePluginOldStyle::isNotPresetableParamsElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "NotPresetableParams") || xml::tagIs(element, "NotPresetParams");
}

// These values go straight to the live parameters, not into a preset record. Names the manager
// does not know are skipped.
void BasePluginOldStyle::readNotPresetableParams(const juce::XmlElement& element)
{
    if (!isNotPresetableParamsElement(element))
        return;
    for (auto* param : xml::getChildren(element, "param"))
        if (auto* p = parameterManager.getParameterByName(xml::getAttribute(*param, "name")))
            parameterManager.setNormalisedValueOf(p->getId(), readNormalisedValue(*param));
}

// The ids follow directly after the preset parameters: with 10 of those and 4 others, ids 10 to 13
// are written. The values do not go through the six-decimal rounding used for presets.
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
    // The whole extension is lower-cased: a prefix "Ab" gives ".abprs".
    return "." + (getProductPrefix() + "prs").toLowerCase();
}

juce::String BasePluginOldStyle::getPresetFileWildcard() const
{
    return wildcardForExtension(getPresetFileExtension());
}

// The current extension comes first, then the legacy ones, separated by "; ".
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

// Returns false before anything is changed when the index, the file or the kind of document is
// wrong.
bool BasePluginOldStyle::loadPresetFile(const juce::File& file, int index)
{
    if (!isPresetIndex(index))
        return false;
    auto root = documentfiles::readXmlFile(file, documentfiles::maxPresetFileBytes);
    if (root == nullptr || !isPresetElement(*root))
        return false;
    readPresetAt(*root, index);
    // A preset loaded into another slot changes the stored bank alone; the current sound has to
    // follow when the slot is the current one.
    if (index == currentPresetIndex)
        applyPreset();
    return true;
}

// With a refused index there is no element, so the write is not attempted.
bool BasePluginOldStyle::savePresetFile(const juce::File& file, int index)
{
    auto element = createPresetXmlAt(index);
    return element != nullptr && documentfiles::writeXmlFile(*element, file);
}

bool BasePluginOldStyle::loadPresetBankFile(const juce::File& file)
{
    auto root = documentfiles::readXmlFile(file, documentfiles::maxPresetBankFileBytes);
    // Everything that would make readPresetBank do nothing is tested here, because that method
    // cannot report it.
    const bool accepted = root != nullptr && isPresetBankElement(*root) && presetBankFits(*root);
    if (!accepted)
        return false; // a folder the bank could not be read from is no place to return to
    readPresetBank(*root);
    // The slot being played has new contents, so it is applied again, provided the current index
    // lies inside the bank.
    if (currentPresetIndex < numPresets)
        applyPreset();
    setRecentlyUsedDirectory(file.getParentDirectory());
    return true;
}

bool BasePluginOldStyle::savePresetBankFile(const juce::File& file)
{
    auto bank = createPresetBankXml();
    const bool written = documentfiles::writeXmlFile(*bank, file);
    // Done whether or not the write succeeded; setRecentlyUsedDirectory itself ignores a folder
    // that does not exist.
    setRecentlyUsedDirectory(file.getParentDirectory());
    return written;
}

// Changes the template that stagePresetBank copies into each slot, not the bank itself, so it has
// an effect on banks staged afterwards. Reading goes into a copy of the present default, and
// parameters missing from the resource keep their value.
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

// Follows loadPresetBankFile, but there is no folder to remember.
bool BasePluginOldStyle::loadPresetBankResource(const juce::String& name)
{
    auto root = xml::parse(loadResourceAsString(name));
    if (root == nullptr || !isPresetBankElement(*root) || !presetBankFits(*root))
        return false;
    readPresetBank(*root);
    if (currentPresetIndex < numPresets)
        applyPreset();
    return true;
}
