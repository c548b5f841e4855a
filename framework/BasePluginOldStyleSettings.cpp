/*
 * Starts the plug-in and converts its state and settings to and from XML. Each kind of element has
 * a test for its tag, a creator and a reader; the creators nest their children, and the readers
 * hand each child to the reader whose test accepts it. Readers ignore elements of another kind. At
 * start-up the settings are loaded first, since they decide which controller map and which bank
 * are loaded next. Host chunks carry either the whole plug-in state or the current preset alone.
 */
#include "framework/BasePluginOldStyle.h"

#include "framework/NumberText.h"
#include "framework/StateElements.h"
#include "framework/XmlHelpers.h"

// Start-up and the presets layer's parts of the user settings file: storing
// and changing modes, the default bank, the folders.

//==============================================================================
// Start-up

void BasePluginOldStyle::initialise()
{
    buildHostParameterTable();
    // A starting value, which the settings can replace with another existing folder.
    recentlyUsedDirectory = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    parameterManager.addListenerToAll(this);
    // Has to come before the map and the bank: the settings readers below set the map path,
    // defaultPresetsMode and userDefinedPresetsFile, all of which are used further down.
    loadUserSettings();
    if (midiControl->isUsingMapFile())
        midiControl->loadMapFile(midiControl->getMapFilePath());
    afterInitialise();

    // Loaded before any bank, because a bank being staged fills its unread slots with copies of
    // the default preset. The result is not needed: on failure the existing default stays.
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
        // A successful load also makes the folder of this file the recently used one.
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
    // The children are written in the order readPluginState will meet them: parameters, presets,
    // then the controller map, which is left out when createMapXml returns none.
    auto state = createPluginDocument("PluginState");
    state->addChildElement(createParametersState().release());
    state->addChildElement(createPresetsState().release());
    if (auto map = midiControl->createMapXml())
        state->addChildElement(map.release());
    return state;
}

// Goes through the children twice: first to find what will stand at the end, then to apply the
// parts in document order.
void BasePluginOldStyle::readPluginState(const juce::XmlElement& element)
{
    if (!isPluginStateDocument(element))
        return;
    // Each presets state replaces the bank (when it holds one that fits) and
    // the current index: only the last of each stands at the end, so only
    // they are read, at the place of the last presets state.
    const juce::XmlElement* lastPresetsState = nullptr;
    // The bank may come from an earlier presets state than the index does. If the first state
    // holds a fitting bank and the second just an index, that bank is read together with the
    // second index.
    const juce::XmlElement* bank = nullptr;
    for (auto* child : element.getChildIterator())
        if (isPresetsStateElement(*child))
        {
            lastPresetsState = child;
            if (auto* last = findBankInEffect(*child))
                bank = last;
        }
    for (auto* child : element.getChildIterator())
    {
        if (isParametersStateElement(*child))
            readParametersState(*child);
        else if (child == lastPresetsState)
        {
            // This is the element applyChunkElement chose too, so readPresetBank finds the
            // converted bank by its address.
            if (bank != nullptr)
                readPresetBank(*bank);
            // Set after the bank is replaced, so that the index refers to the new presets. A
            // missing attribute counts as 0.
            setCurrentPresetIndex(xml::getIntAttribute(*child, "currentPreset", 0), true);
        }
        else if (midiControl->isMapTag(*child))
            midiControl->loadMap(*child);
    }
}

// Holds the stored record of the current preset, not the live parameter values, and is null when
// copyPreset refuses the index.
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
    // Keeps storing and applying together for others that take this lock. readPresetAt takes it
    // again, which works because a JUCE critical section can be re-entered by the thread that
    // holds it.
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
    // Covers preset and other host parameters alike, from id 0, but no more than
    // maxHostParameters.
    const int count = juce::jmin(getNumHostParameters(), maxHostParameters);
    for (int id = 0; id < count; ++id)
    {
        auto* param = element->createNewChildElement("param");
        param->setAttribute("name", parameterManager.getNameOf(id));
        param->setAttribute("value", numbertext::formatG9(static_cast<double>(parameterManager.getValueOf(id))));
    }
    return element;
}

// Sets the live parameters by name. A parameter the element does not mention keeps its current
// value, and unknown names are skipped.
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
    // The index is atomic, so it is loaded into a plain integer for the String constructor.
    element->setAttribute("currentPreset", juce::String(currentPresetIndex.load()));
    element->addChildElement(createPresetBankXml().release());
    return element;
}

// Reads one presets state by itself, in the same order as readPluginState: bank first, then index.
// Without a fitting bank the present one stays and just the index changes.
void BasePluginOldStyle::readPresetsState(const juce::XmlElement& element)
{
    if (!isPresetsStateElement(element))
        return;
    if (auto* bank = findBankInEffect(element))
        readPresetBank(*bank);
    setCurrentPresetIndex(xml::getIntAttribute(element, "currentPreset", 0), true);
}

// Given two fitting banks followed by one with too many groups, this returns the second. It
// returns null when none fits. The result points into the given element and lives no longer than
// that.
const juce::XmlElement* BasePluginOldStyle::findBankInEffect(const juce::XmlElement& presetsState) const
{
    // Reading the banks in turn would leave the last one that fits.
    const juce::XmlElement* bank = nullptr;
    for (auto* child : presetsState.getChildIterator())
        if (isPresetBankElement(*child) && presetBankFits(*child))
            bank = child;
    return bank;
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

// The children are read in document order and unknown tags are skipped. A section that is missing
// leaves its settings as they are.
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
    // With several entries the last one that names an existing folder stands, since
    // setRecentlyUsedDirectory ignores the others.
    for (auto* child : xml::getChildren(element, "RecentlyUsed"))
        setRecentlyUsedDirectory(resolveSettingsPath(xml::getAttribute(*child, "dir")));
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
    // Indexed by the value of the mode, so the order here has to match the values of the mode
    // constants. A value out of range is moved to the nearest end: 5 would be written as the third
    // name, -1 as the first.
    static const char* const modes[] = { "factoryPresets", "clearPresets", "userDefinedPresets" };
    element->setAttribute("default", modes[juce::jlimit(0, 2, defaultPresetsMode)]);
    // The path is written just for the mode that uses it.
    if (defaultPresetsMode == userDefinedPresets)
        element->setAttribute("file", userDefinedPresetsFile.getFullPathName());
    return element;
}

// Records which bank is wanted without loading it; initialise does that later. Upper and lower
// case are treated alike, and an unknown mode leaves the present one in place.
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
        setUserDefinedPresetsFile(resolveSettingsPath(xml::getAttribute(element, "file")));
    }
}

bool BasePluginOldStyle::isMidiCCMapResourceElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "MidiCCMap");
}

// The file path is written along with the mode when a map file is in use; otherwise the element
// holds the mode alone.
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

// Sets whether a map file is used and its path. The file itself is loaded by initialise once the
// settings have been read.
void BasePluginOldStyle::readMidiCCMapResource(const juce::XmlElement& element)
{
    if (!isMidiCCMapResourceElement(element))
        return;
    const auto mode = xml::getAttribute(element, "default");
    // Compared exactly, upper and lower case included, unlike the modes in readPresetsResource.
    // Any other text changes nothing.
    if (mode == "noMapping")
    {
        midiControl->setUseMapFile(false);
    }
    else if (mode == "userDefinedMidiCCMap")
    {
        midiControl->setUseMapFile(true);
        const auto path = xml::getAttribute(element, "file");
        const auto file = resolveSettingsPath(path);
        // When the path does not resolve to a file object, the text from the settings is passed on
        // as it stands instead of an empty path.
        midiControl->setMapFilePath(file != juce::File() ? file.getFullPathName() : path);
    }
}

bool BasePluginOldStyle::isPresetSettingsElement(const juce::XmlElement& element) const
{
    return xml::tagIs(element, "PresetSettings");
}

// An attribute appears just for a setting this plug-in offers, so the element can be empty.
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
    // A setting the plug-in does not offer is ignored even when the file contains it. A missing or
    // unknown value leaves the mode as it was.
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
            // Reading "automatic" also stores the current preset at once, even if the mode was
            // automatic already.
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
    // An empty or missing folder is ignored, so the last usable one stays.
    if (folder != juce::File() && folder.isDirectory())
        recentlyUsedDirectory = folder;
}

// Taken without a check that the file exists; initialise tests that before loading and otherwise
// turns to the factory bank.
void BasePluginOldStyle::setUserDefinedPresetsFile(const juce::File& file)
{
    userDefinedPresetsFile = file;
}

juce::String BasePluginOldStyle::getMidiMapFileExtension() const
{
    // A prefix "Ab" gives ".abccmap".
    return "." + (getProductPrefix() + "ccmap").toLowerCase();
}

// Lists the current extension first and then the legacy ones, like the preset wildcards.
juce::String BasePluginOldStyle::getMidiMapFileWildcards() const
{
    auto wildcards = wildcardForExtension(getMidiMapFileExtension());
    for (int i = 0; i < getNumLegacyMidiMapExtensions(); ++i)
        wildcards << "; " << wildcardForExtension(getLegacyMidiMapExtension(i));
    return wildcards;
}
