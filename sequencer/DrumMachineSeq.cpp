/*
 * Reads and writes drum patterns and pattern banks as XML, picks the banks a new sequencer starts
 * with, and runs a randomizer that can be undone on one target pattern. Banks are either generic,
 * or host and native when supportsHostMode() says so, and that choice steers file extensions, bank
 * attributes and settings alike. A load first checks its document, then undoes a running
 * randomization, reads under the owner's state lock, and finally backs up the randomizer's target
 * again. The randomizer writes full tracks into the pattern and hides steps by comparing ranks
 * with a threshold, until the result is accepted or undone.
 */
#include "sequencer/DrumMachineSeq.h"

#include "framework/BasePlugin.h"
#include "framework/DocumentFiles.h"
#include "framework/Resources.h"
#include "framework/XmlHelpers.h"

#include <ctime>

namespace
{
const char* const patternTag = "Pattern";
const char* const patternBankTag = "PatternBank";
const char* const patternsStateTag = "PatternsState";
const char* const dmSeqResTag = "DMSeqRes";
const char* const editionStateTag = "DMSeqEditionState";

// These values are both written to and matched in saved banks, so changing one makes banks saved
// earlier unreadable in host mode.
const char* const hostPatternType = "hostPattern";
const char* const nativePatternType = "nativePattern";

// Indexed by the mode constants, so the order here must follow their values.
const char* const modeNames[] = { "factoryPatterns", "clearPatterns", "userDefinedPatterns" };

// Other types, generic among them, get no suffix.
juce::String typeSuffix(PatternType type)
{
    return type == patterntype::native ? "N" : type == patterntype::host ? "H" : "";
}

// A settings file may name a relative path; juce::File wants absolute ones.
juce::File fileFromPath(const juce::String& path)
{
    // A relative or empty path ends as an empty juce::File, which names no file, so
    // loadDefaultBank() then falls back to the factory bank.
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}
} // namespace

// The owner is kept as a plain pointer and must outlive the sequencer. A negative track count is
// taken as 0, which leaves the per-track arrays empty.
DrumMachineSeq::DrumMachineSeq(SequencerOwner& ownerToUse)
    : owner(&ownerToUse), numTracks(juce::jmax(0, ownerToUse.getNumTracks())),
      random(static_cast<std::uint32_t>(std::time(nullptr)))
{
    // Later loops index these arrays by track up to numTracks without a check of their own, so all
    // of them need exactly this size.
    const auto n = static_cast<size_t>(numTracks);
    randomizeTrack.resize(n);
    randomThreshold.resize(n);
    stepRank.resize(n);
    recordedSteps.resize(n);
    // Room for a full order up front keeps the inserts in randomize() from reallocating.
    stepOrder.reserve(SimplePattern::numSteps);
    resetRandomizer();
}

DrumMachineSeq::~DrumMachineSeq() = default;

//==============================================================================
juce::String DrumMachineSeq::getPatternFileExtension()
{
    return getPatternFileExtensionForType(patterntype::generic);
}

juce::String DrumMachineSeq::getPatternFileWildcards()
{
    return getPatternFileWildcardsForType(patterntype::generic);
}

juce::String DrumMachineSeq::getPatternBankFileExtension()
{
    return getPatternBankFileExtensionForType(patterntype::generic);
}

juce::String DrumMachineSeq::getPatternBankFileWildcards()
{
    return getPatternBankFileWildcardsForType(patterntype::generic);
}

// The type is ignored here, so one and the same pattern document passes as host, native or
// generic.
bool DrumMachineSeq::isPatternDocument(const juce::XmlElement& element, PatternType)
{
    return owner->getPlugin().isPluginDocument(element, patternTag);
}

void DrumMachineSeq::readPattern(const juce::XmlElement& element, int, PatternType type)
{
    // A plain sequencer has no patterns to read into.
    juce::ignoreUnused(isPatternDocument(element, type));
}

std::unique_ptr<juce::XmlElement> DrumMachineSeq::createPatternXml(int, PatternType)
{
    return owner->getPlugin().createPluginDocument(patternTag);
}

bool DrumMachineSeq::isPatternBankDocument(const juce::XmlElement& element, PatternType type)
{
    if (!xml::tagIs(element, patternBankTag))
        return false;
    if (type == patterntype::generic)
        return true;
    // Without this test an unknown type would be compared as if it were native.
    if (type != patterntype::native && type != patterntype::host)
        return false;
    // The value is compared exactly: "hostpattern" is no host bank.
    return xml::getAttribute(element, "type") == (type == patterntype::host ? hostPatternType : nativePatternType);
}

void DrumMachineSeq::startHostPattern(int)
{
    // Only the flag changes here, and the pattern index is not used. Host and native playing are
    // independent flags, so starting one does not stop the other.
    hostPlaying = true;
}

void DrumMachineSeq::startNativeSequence()
{
    nativePlaying = true;
}

void DrumMachineSeq::stopHostPattern()
{
    hostPlaying = false;
}

void DrumMachineSeq::stopNativeSequence()
{
    nativePlaying = false;
}

std::unique_ptr<juce::XmlElement> DrumMachineSeq::createEditionState()
{
    return std::make_unique<juce::XmlElement>(editionStateTag);
}

//==============================================================================
PatternType DrumMachineSeq::getCurrentPatternType()
{
    // In host mode the answer follows the owner's switch at the moment of the call. Code that
    // needs one type for several steps reads it once into a local, as the file loaders do.
    if (!supportsHostMode())
        return patterntype::generic;
    return owner->isHostModeOn() ? patterntype::host : patterntype::native;
}

juce::String DrumMachineSeq::getPatternFileExtensionForType(PatternType type) const
{
    // Lower case is applied before the suffix is added, so the suffix keeps its capital: a prefix
    // of "Abc" gives ".abcptr" for generic and ".abcptrH" for host.
    return ("." + owner->getPlugin().getProductPrefix() + "ptr").toLowerCase() + typeSuffix(type);
}

juce::String DrumMachineSeq::getPatternBankFileExtensionForType(PatternType type) const
{
    return ("." + owner->getPlugin().getProductPrefix() + "ptrb").toLowerCase() + typeSuffix(type);
}

juce::String DrumMachineSeq::getPatternFileWildcardsForType(PatternType type)
{
    // The sequencer's own extension comes first and the extra ones follow after "; ". They are
    // appended as given, so each must bring its own dot.
    auto wildcards = "*" + getPatternFileExtensionForType(type);
    const int extra = getNumExtraPatternFileExtensions(type);
    for (int i = 0; i < extra; ++i)
        wildcards << "; *" << getExtraPatternFileExtension(i, type);
    return wildcards;
}

juce::String DrumMachineSeq::getPatternBankFileWildcardsForType(PatternType type)
{
    auto wildcards = "*" + getPatternBankFileExtensionForType(type);
    const int extra = getNumExtraPatternBankFileExtensions(type);
    for (int i = 0; i < extra; ++i)
        wildcards << "; *" << getExtraPatternBankFileExtension(i, type);
    return wildcards;
}

juce::String DrumMachineSeq::getPatternFileWildcard()
{
    // Covers the one main extension; the extra ones are left to the plural form.
    return "*" + getPatternFileExtension();
}

juce::String DrumMachineSeq::getPatternBankFileWildcard()
{
    return "*" + getPatternBankFileExtension();
}

//==============================================================================
bool DrumMachineSeq::endRandomizationBeforeLoad()
{
    // The result tells the caller whether a randomization was ended, and must be handed to
    // backUpAfterLoad().
    if (!randomized.get())
        return false;
    // This has to come before the load: the undo copies the backup into the target and would
    // otherwise overwrite freshly loaded steps with old ones.
    undoRandomization();
    return true;
}

void DrumMachineSeq::backUpAfterLoad(bool randomizationEnded)
{
    // The randomizer's backup must be of what the load left in its target.
    if (auto* target = randomizerTarget.get())
        backupPattern(target);
    // The owner hears of it last, when the new patterns and their backup are in place and the
    // loaders here have released the state lock.
    if (randomizationEnded)
        owner->randomizationEnded();
}

bool DrumMachineSeq::readPatternBank(const juce::XmlElement& element, PatternType type)
{
    // Checked first, so a document of the wrong kind leaves a running randomization as it is.
    if (!isPatternBankDocument(element, type))
        return false;

    const bool ended = endRandomizationBeforeLoad();
    readPatternBankEntries(element, type);
    backUpAfterLoad(ended);
    return true;
}

// Expects a bank that the caller has checked, with any randomization already ended.
void DrumMachineSeq::readPatternBankEntries(const juce::XmlElement& element, PatternType type)
{
    // Each pattern is parsed aside and handed over on its own.
    const juce::ScopedLock sl(owner->getStateLock());
    const int numPatterns = getNumPatterns(type);
    int index = 0;
    // Matching children fill the slots in order and others use up none: pattern, foreign element,
    // pattern fills slots 0 and 1. Surplus patterns are dropped, and slots the bank does not reach
    // keep their content.
    for (auto* child : element.getChildIterator())
    {
        if (index >= numPatterns)
            break;
        if (child->isTextElement() || !isPatternDocument(*child, type))
            continue;
        readPattern(*child, index, type);
        ++index;
    }
}

void DrumMachineSeq::readPatternBankOfCurrentType(const juce::XmlElement& element)
{
    // The result is dropped, so a bank of another type is silently ignored.
    readPatternBank(element, getCurrentPatternType());
}

std::unique_ptr<juce::XmlElement> DrumMachineSeq::createPatternBankXml(PatternType type)
{
    auto bank = std::make_unique<juce::XmlElement>(patternBankTag);
    // A plain sequencer writes no type, since its reader does not look at one.
    if (supportsHostMode())
    {
        if (type == patterntype::host)
            bank->setAttribute("type", hostPatternType);
        else if (type == patterntype::native)
            bank->setAttribute("type", nativePatternType);
    }
    const int numPatterns = getNumPatterns(type);
    // addChildElement() takes ownership, hence the release(). A null pattern is skipped and leaves
    // no gap in the bank.
    for (int i = 0; i < numPatterns; ++i)
        if (auto pattern = createPatternXml(i, type))
            bank->addChildElement(pattern.release());
    return bank;
}

//==============================================================================
bool DrumMachineSeq::isPatternsStateElement(const juce::XmlElement& element)
{
    return xml::tagIs(element, patternsStateTag);
}

void DrumMachineSeq::readPatternsState(const juce::XmlElement& element)
{
    if (!isPatternsStateElement(element))
        return;

    const bool ended = endRandomizationBeforeLoad();
    {
        // One section for all banks, so no save or edit sees half of the set.
        const juce::ScopedLock sl(owner->getStateLock());
        // readPatternBankEntries() takes the same lock again inside this section, which works
        // because juce::CriticalSection is re-entrant.
        const bool hostMode = supportsHostMode();
        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            if (hostMode)
            {
                // The bank's own type attribute decides where it goes, so the order of the banks
                // does not matter. In host mode a bank without a type matches neither test and is
                // passed over.
                if (isPatternBankDocument(*child, patterntype::host))
                    readPatternBankEntries(*child, patterntype::host);
                else if (isPatternBankDocument(*child, patterntype::native))
                    readPatternBankEntries(*child, patterntype::native);
            }
            else if (isPatternBankDocument(*child, patterntype::generic))
            {
                readPatternBankEntries(*child, patterntype::generic);
            }
        }
    }
    backUpAfterLoad(ended);
}

std::unique_ptr<juce::XmlElement> DrumMachineSeq::createPatternsState()
{
    auto state = std::make_unique<juce::XmlElement>(patternsStateTag);
    if (supportsHostMode())
    {
        state->addChildElement(createPatternBankXml(patterntype::host).release());
        state->addChildElement(createPatternBankXml(patterntype::native).release());
    }
    else
    {
        state->addChildElement(createPatternBankXml(patterntype::generic).release());
    }
    return state;
}

//==============================================================================
bool DrumMachineSeq::isDMSeqResElement(const juce::XmlElement& element)
{
    return xml::tagIs(element, dmSeqResTag);
}

// This only stores the settings. initialisePatterns() acts on them, so they must be read before it
// runs.
void DrumMachineSeq::readDMSeqRes(const juce::XmlElement& element)
{
    if (!isDMSeqResElement(element))
        return;

    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;

        // The tag selects both the mode field and the setter for the file, so the value handling
        // below is written once for all three kinds.
        int* mode = nullptr;
        void (DrumMachineSeq::*setFile)(const juce::File&) = nullptr;
        if (xml::tagIs(*child, "HostPatterns"))
        {
            mode = &defaultHostPatterns;
            setFile = &DrumMachineSeq::setUserDefinedHostPatternsFile;
        }
        else if (xml::tagIs(*child, "NativePatterns"))
        {
            mode = &defaultNativePatterns;
            setFile = &DrumMachineSeq::setUserDefinedNativePatternsFile;
        }
        else if (xml::tagIs(*child, "Patterns"))
        {
            mode = &defaultPatterns;
            setFile = &DrumMachineSeq::setUserDefinedPatternsFile;
        }
        else
        {
            continue;
        }

        // The value is compared exactly; anything else keeps the mode.
        const auto value = xml::getAttribute(*child, "default");
        // The first two values write the mode directly. The user-defined one goes through the
        // setter, which stores path and mode together.
        if (value == modeNames[factoryPatterns])
            *mode = factoryPatterns;
        else if (value == modeNames[clearPatterns])
            *mode = clearPatterns;
        else if (value == modeNames[userDefinedPatterns])
            // A relative path lies beside the settings file.
            (this->*setFile)(owner->getPlugin().resolveSettingsPath(xml::getAttribute(*child, "file")));
    }
}

std::unique_ptr<juce::XmlElement> DrumMachineSeq::createDMSeqRes()
{
    auto res = std::make_unique<juce::XmlElement>(dmSeqResTag);
    auto addChild = [&res](const char* tag, int mode, const juce::String& file) {
        auto* child = res->createNewChildElement(tag);
        // A mode outside the known range is written without a "default" attribute, which leaves
        // the mode unchanged when the element is read back.
        if (mode >= factoryPatterns && mode <= userDefinedPatterns)
            child->setAttribute("default", modeNames[mode]);
        if (mode == userDefinedPatterns)
            child->setAttribute("file", file);
    };
    if (supportsHostMode())
    {
        addChild("HostPatterns", defaultHostPatterns, userDefinedHostPatternsFile);
        addChild("NativePatterns", defaultNativePatterns, userDefinedNativePatternsFile);
    }
    else
    {
        addChild("Patterns", defaultPatterns, userDefinedPatternsFile);
    }
    return res;
}

// Path and mode change together, so choosing a file also switches that kind of pattern to
// user-defined.
void DrumMachineSeq::setUserDefinedFile(juce::String& path, int& mode, const juce::File& file)
{
    path = file.getFullPathName();
    mode = userDefinedPatterns;
}

void DrumMachineSeq::setUserDefinedHostPatternsFile(const juce::File& file)
{
    setUserDefinedFile(userDefinedHostPatternsFile, defaultHostPatterns, file);
}

void DrumMachineSeq::setUserDefinedNativePatternsFile(const juce::File& file)
{
    setUserDefinedFile(userDefinedNativePatternsFile, defaultNativePatterns, file);
}

void DrumMachineSeq::setUserDefinedPatternsFile(const juce::File& file)
{
    setUserDefinedFile(userDefinedPatternsFile, defaultPatterns, file);
}

bool DrumMachineSeq::isDMSeqEditionStateElement(const juce::XmlElement& element)
{
    return xml::tagIs(element, editionStateTag);
}

//==============================================================================
bool DrumMachineSeq::loadPatternFile(const juce::File& file)
{
    auto root = documentfiles::readXmlFile(file, documentfiles::maxPatternFileBytes);
    const auto type = getCurrentPatternType();
    const int index = getEditedPatternIndex();
    // Every reason to refuse is tested before the randomization is ended, so a failed load changes
    // nothing. The index must name an existing pattern of the current type.
    if (root == nullptr || !isPatternDocument(*root, type) || index < 0 || index >= getNumPatterns(type))
        return false;
    const bool ended = endRandomizationBeforeLoad();
    {
        const juce::ScopedLock sl(owner->getStateLock());
        readPattern(*root, index, type);
    }
    backUpAfterLoad(ended);
    return true;
}

bool DrumMachineSeq::savePatternFile(const juce::File& file)
{
    auto pattern = createPatternXml(getEditedPatternIndex(), getCurrentPatternType());
    // A null pattern makes the save fail before the file is written.
    return pattern != nullptr && documentfiles::writeXmlFile(*pattern, file);
}

bool DrumMachineSeq::loadPatternBankFile(const juce::File& file)
{
    auto root = documentfiles::readXmlFile(file, documentfiles::maxPatternBankFileBytes);
    const auto type = getCurrentPatternType();
    if (root == nullptr || !isPatternBankDocument(*root, type))
        return false;
    // A bank without a "type" may still hold no pattern of this kind.
    int numOfThisKind = 0;
    // The conditional applies to the whole && expression, so each child adds 1 or 0.
    for (auto* child : root->getChildIterator())
        numOfThisKind += !child->isTextElement() && isPatternDocument(*child, type) ? 1 : 0;
    // Refusing here keeps a bank with nothing to offer from ending a running randomization.
    if (numOfThisKind == 0)
        return false;
    readPatternBank(*root, type);
    return true;
}

bool DrumMachineSeq::savePatternBankFile(const juce::File& file)
{
    return documentfiles::writeXmlFile(*createPatternBankXml(getCurrentPatternType()), file);
}

// Here the caller chooses the type, and unlike loadPatternBankFile() a bank without a fitting
// pattern still counts as read.
bool DrumMachineSeq::loadPatternBankFromFile(const juce::File& file, PatternType type)
{
    auto root = documentfiles::readXmlFile(file, documentfiles::maxPatternBankFileBytes);
    return root != nullptr && readPatternBank(*root, type);
}

bool DrumMachineSeq::loadPatternBankResource(const juce::String& name, PatternType type)
{
    auto root = xml::parse(loadResourceAsString(name));
    return root != nullptr && readPatternBank(*root, type);
}

//==============================================================================
void DrumMachineSeq::namePatterns(PatternType type)
{
    const juce::ScopedLock sl(owner->getStateLock());
    const int numPatterns = getNumPatterns(type);
    // Names count from 1, so index 0 becomes "Pattern 1".
    for (int i = 0; i < numPatterns; ++i)
        setPatternName(i, "Pattern " + juce::String(i + 1), type);
}

// The clear mode loads nothing and leaves the patterns as they are. The factory bank's resource is
// named after the extension, for example "default.abcptrbH" for a prefix of "Abc" and host
// patterns.
void DrumMachineSeq::loadDefaultBank(int mode, const juce::String& userFile, PatternType type)
{
    // A user bank that cannot be read leaves the factory bank in its place, as
    // presets do: empty patterns would make the sequencer play nothing.
    if (mode == factoryPatterns
        || (mode == userDefinedPatterns && !loadPatternBankFromFile(fileFromPath(userFile), type)))
        loadPatternBankResource("default" + getPatternBankFileExtensionForType(type), type);
}

void DrumMachineSeq::initialisePatterns()
{
    if (supportsHostMode())
    {
        // Naming comes before loading, so slots that the bank does not reach still have a name.
        namePatterns(patterntype::host);
        namePatterns(patterntype::native);
        loadDefaultBank(defaultHostPatterns, userDefinedHostPatternsFile, patterntype::host);
        loadDefaultBank(defaultNativePatterns, userDefinedNativePatternsFile, patterntype::native);
    }
    else
    {
        namePatterns(patterntype::generic);
        loadDefaultBank(defaultPatterns, userDefinedPatternsFile, patterntype::generic);
    }
}

//==============================================================================
void DrumMachineSeq::flushRecordedSteps(PatternType type)
{
    // Steps held back for another type stay pending until a flush for that type.
    if (!recordDeferred.get() || type != deferredRecordType.get())
        return;

    bool recorded = false;
    for (int t = 0; t < numTracks; ++t)
    {
        // Each track holds at most one pending step, and 0 means none.
        const StepState state = recordedSteps[static_cast<size_t>(t)];
        if (state != 0)
        {
            recordStep(t, state, type);
            recorded = true;
        }
    }
    // One request after the loop covers all tracks, and none is made when nothing was recorded.
    if (recorded)
        owner->requestStepStates();

    // Left filled, these entries would be recorded a second time by a later flush.
    for (auto& state : recordedSteps)
        state = 0;
    recordDeferred = false;
}

//==============================================================================
bool DrumMachineSeq::isRankHidden(int track, int step) const noexcept
{
    const auto t = static_cast<size_t>(track);
    // A step shows only while the threshold is above its rank. With ranks 0 to 0.9375 in steps of
    // 0.0625, a threshold of 0.5 shows the 8 ranks up to 0.4375, 0 hides all 16 and 1 shows all.
    // The indices are not checked, so callers must pass valid ones.
    return randomizeTrack[t].get() && !(randomThreshold[t].get() > stepRank[t][static_cast<size_t>(step)].get());
}

bool DrumMachineSeq::isHiddenByRandomizer(const SimplePattern* pattern, int track, int step) const noexcept
{
    // Hiding applies to the target pattern alone, matched by pointer. Null, other patterns and
    // indices out of range count as not hidden.
    if (pattern == nullptr || pattern != randomizerTarget.get() || track < 0 || track >= numTracks
        || !SimplePattern::isStep(step))
        return false;
    return isRankHidden(track, step);
}

// Forgets the marks without touching the pattern, the thresholds or the seeds. A rank of -1 lies
// below any threshold from 0 up, so it hides nothing.
void DrumMachineSeq::resetRandomizer()
{
    randomized = false;
    for (auto& flag : randomizeTrack)
        flag = false;
    for (auto& ranks : stepRank)
        for (auto& rank : ranks)
            rank = -1.0f;
}

void DrumMachineSeq::acceptRandomization()
{
    if (!randomized.get())
        return;

    // Makes what is heard permanent: hidden steps are cleared from the pattern and visible ones
    // stay. The marks must last until the loop is done, because isRankHidden() reads them.
    SimplePattern* target = randomizerTarget;
    for (int t = 0; t < numTracks; ++t)
        for (int s = 0; s < SimplePattern::numSteps; ++s)
            if (isRankHidden(t, s))
                clearPatternStep(target, t, s);
    resetRandomizer();
}

void DrumMachineSeq::undoRandomization()
{
    if (!randomized.get())
        return;

    SimplePattern* target = randomizerTarget;
    // Only the randomized tracks return to the backup, so edits made to other tracks meanwhile
    // survive.
    for (int t = 0; t < numTracks; ++t)
        if (randomizeTrack[static_cast<size_t>(t)].get())
            restoreTrackFromBackup(target, t);
    resetRandomizer();
}

void DrumMachineSeq::nextRandomization(const bool* selectedTracks, bool flamMode)
{
    // 0 means that no seed has been used yet, so the first call adds nothing to the history.
    if (currentSeed != 0)
        seedHistory.push_back(currentSeed);

    // Draws from 4294000000 up are repeated. That limit is 4294 times 1000000, so every remainder
    // is equally frequent.
    std::uint32_t v;
    do
        v = random.nextInt();
    while (!(v < 4294000000u));
    // Seeds run from 1 to 1000000, which keeps 0 free as the mark for none: a draw of 4293999999
    // leaves 999999 and gives 1000000.
    currentSeed = static_cast<int>(v % 1000000u) + 1;

    // Seeding again with the stored value makes the result depend on that seed and the arguments
    // alone, so previousRandomization() can replay it.
    random.setSeed(static_cast<std::uint32_t>(currentSeed));
    randomize(selectedTracks, flamMode);
}

void DrumMachineSeq::previousRandomization(const bool* selectedTracks, bool flamMode)
{
    // With no earlier seed the current randomization stays as it is.
    if (seedHistory.empty())
        return;

    // The seed being left is not kept. The generator now continues from the older one, so a
    // following nextRandomization() reaches the same later seed again if the same tracks are
    // selected.
    currentSeed = seedHistory.back();
    seedHistory.pop_back();
    random.setSeed(static_cast<std::uint32_t>(currentSeed));
    randomize(selectedTracks, flamMode);
}

// A null selection counts as no track selected. The generator must be seeded before the call if
// the result is to be repeatable.
void DrumMachineSeq::randomize(const bool* selectedTracks, bool flamMode)
{
    // What was visible of the previous randomization becomes part of the pattern first, so tracks
    // not selected this time keep it.
    acceptRandomization();

    SimplePattern* target = randomizerTarget;
    for (int t = 0; t < numTracks; ++t)
    {
        const auto tr = static_cast<size_t>(t);
        const bool selected = selectedTracks != nullptr && selectedTracks[t];
        randomizeTrack[tr] = selected;
        if (!selected)
            continue;

        // Inserting each step at a random place gives a random order of 0..15.
        stepOrder.clear();
        for (int k = 0; k < SimplePattern::numSteps; ++k)
        {
            // The range includes the current size, which means appending. With draws 0, 0 and 1
            // the order grows from [0] to [1, 0] to [1, 2, 0].
            const auto r = random.nextBelow(static_cast<std::uint32_t>(stepOrder.size() + 1));
            stepOrder.insert(stepOrder.begin() + static_cast<std::ptrdiff_t>(r), k);
        }

        for (int s = 0; s < SimplePattern::numSteps; ++s)
        {
            // The 16 places become distinct ranks, place 4 giving 0.25, so raising the threshold
            // by 0.0625 brings in one more step.
            stepRank[tr][static_cast<size_t>(s)] = static_cast<float>(stepOrder[static_cast<size_t>(s)]) * 0.0625f;
            // Drawn in flam mode too, where it is not used, so both modes take the same numbers
            // and a seed gives the same ranks in either.
            const auto bit = random.nextBelow(2);
            if (flamMode)
                setPatternStepFlam(target, t, s);
            else if (bit == 1)
                setPatternStepAccented(target, t, s);
            else
                setPatternStep(target, t, s);
        }
    }
    // Raised even if no track was selected. From here on accept and undo have an effect; before,
    // both return at once.
    randomized = true;
}
