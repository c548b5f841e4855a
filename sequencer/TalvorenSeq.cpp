/*
 * Plays and edits host and native patterns through two sets of cursors, one for what sounds and
 * one for what is edited. A start call sets up a playing cursor, a play call sounds the step under
 * it and an advance call moves it on; at the end of a native pass the advance also picks the next
 * pattern and variation. Edits go to the host pattern or native part that the owner's mode
 * selects, and the follow functions bring the edit cursor to the playing one. The state lock
 * guards names and whole patterns, EditSection the changes of many steps.
 */
#include "sequencer/TalvorenSeq.h"

#include "framework/XmlHelpers.h"
#include "framework/XmlReader.h"

TalvorenSeq::TalvorenSeq(SequencerOwner& ownerToUse) : DrumMachineSeq(ownerToUse)
{
    playingNativePattern = 0;
    // A call made in a constructor reaches no override of a derived class; naming the class makes
    // that plain.
    TalvorenSeq::selectStartPatternForEditing();
}

TalvorenSeq::~TalvorenSeq() = default;

//==============================================================================
SimplePattern& TalvorenSeq::partOf(PatternVariation& variation, int part) noexcept
{
    // A number other than part2 means the first part, so a stray value still gives a valid
    // reference. variationOf treats variations the same way.
    return part == part2 ? variation.part2 : variation.part1;
}

PatternVariation& TalvorenSeq::variationOf(ExtendedPattern& pattern, int variation) noexcept
{
    return variation == variationB ? pattern.variationB : pattern.variationA;
}

SimplePattern& TalvorenSeq::playingHost() noexcept
{
    // The index is clamped at each use, because the function returns a reference and has no way to
    // report a bad number.
    return hostPatterns[juce::jlimit(0, numHostPatterns - 1, playingHostPattern.get())];
}

PatternVariation& TalvorenSeq::playingNativeVariation() noexcept
{
    return variationOf(nativePatterns[juce::jlimit(0, numNativePatterns - 1, playingNativePattern.get())],
                       playingVariation);
}

SimplePattern& TalvorenSeq::playingNativePart() noexcept
{
    return partOf(playingNativeVariation(), playingPart);
}

// The number is returned as stored. Callers that index with it or store it as a cursor clamp it
// first.
int TalvorenSeq::getStartPattern() const
{
    return startPatternType.get() == fillInStart ? introFillInPattern.get() : basicPattern.get();
}

//==============================================================================
namespace
{
bool tagIsOneOf(const juce::XmlElement& element, const char* first, const char* second)
{
    return xml::tagIs(element, first) || xml::tagIs(element, second);
}

// An integer "value" held to 0..maxValue; missing or not a number gives 0.
int readLimitedValue(const juce::XmlElement& element, int maxValue)
{
    return juce::jlimit(0, maxValue, xml::getIntAttribute(element, "value", 0));
}

void addValueChild(juce::XmlElement& parent, const char* tag, const juce::String& value)
{
    parent.createNewChildElement(tag)->setAttribute("value", value);
}
} // namespace

// The generic type has no extension and gives an empty string.
juce::String TalvorenSeq::getExtraPatternFileExtension(int, PatternType type)
{
    return type == patterntype::host ? ".tsp" : type == patterntype::native ? ".tep" : "";
}

juce::String TalvorenSeq::getPatternFileExtension()
{
    return getPatternFileExtensionForType(getCurrentPatternType());
}

juce::String TalvorenSeq::getPatternFileWildcards()
{
    return getPatternFileWildcardsForType(getCurrentPatternType());
}

juce::String TalvorenSeq::getExtraPatternBankFileExtension(int, PatternType type)
{
    return type == patterntype::host ? ".tsb" : type == patterntype::native ? ".teb" : "";
}

juce::String TalvorenSeq::getPatternBankFileExtension()
{
    return getPatternBankFileExtensionForType(getCurrentPatternType());
}

juce::String TalvorenSeq::getPatternBankFileWildcards()
{
    return getPatternBankFileWildcardsForType(getCurrentPatternType());
}

// The base class is asked first. A document it accepts is then refused only if its "type" names
// the other kind; one it does not accept can still pass by its tag name alone.
bool TalvorenSeq::isPatternDocument(const juce::XmlElement& element, PatternType type)
{
    if (DrumMachineSeq::isPatternDocument(element, type))
    {
        // A pattern of the other kind would clear the one it is read into;
        // one without a "type" is taken as either kind.
        const char* const otherKind = type == patterntype::host     ? "nativePattern"
                                      : type == patterntype::native ? "hostPattern"
                                                                    : nullptr;
        return otherKind == nullptr || !xml::getAttribute(element, "type").equalsIgnoreCase(otherKind);
    }
    // Older documents carry no "application" attribute.
    if (type == patterntype::host)
        return tagIsOneOf(element, "TalvorenHostPattern", "TalvorenSimplePattern");
    if (type == patterntype::native)
        return tagIsOneOf(element, "TalvorenNativePattern", "TalvorenExtendedPattern");
    // Reached for the generic type, which has no older tag names.
    return false;
}

bool TalvorenSeq::isPatternBankDocument(const juce::XmlElement& element, PatternType type)
{
    if (DrumMachineSeq::isPatternBankDocument(element, type))
        return true;
    // A bank without a "type" holds either kind.
    if (xml::tagIs(element, "PatternBank"))
        return !xml::hasAttribute(element, "type");
    // A "PatternBank" has already returned above, with or without a "type", so just the older tag
    // names are left to test.
    if (type == patterntype::host)
        return tagIsOneOf(element, "TalvorenHostPatternBank", "TalvorenSimplePatternBank");
    if (type == patterntype::native)
        return tagIsOneOf(element, "TalvorenNativePatternBank", "TalvorenExtendedPatternBank");
    return false;
}

// Each child is optional and sets one part of the edit cursor; what is missing keeps its present
// value. Numbers are clamped, so a pattern number beyond the last one selects the last.
void TalvorenSeq::readEditionState(const juce::XmlElement& element)
{
    if (!isDMSeqEditionStateElement(element))
        return;
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        if (xml::tagIs(*child, "HostPatternNumber"))
        {
            editedHostPattern = readLimitedValue(*child, numHostPatterns - 1);
        }
        else if (xml::tagIs(*child, "NativePatternNumber"))
        {
            editedNativePattern = readLimitedValue(*child, numNativePatterns - 1);
        }
        else if (xml::tagIs(*child, "NativePatternVariation"))
        {
            const auto value = xml::getAttribute(*child, "value");
            // The match is exact: "a" or another text leaves the variation as it is, where a bad
            // pattern number would give 0.
            if (value == "A")
                editedVariation = variationA;
            else if (value == "B")
                editedVariation = variationB;
        }
        else if (xml::tagIs(*child, "NativePatternPart"))
        {
            const auto value = xml::getAttribute(*child, "value");
            if (value == "1")
                editedPart = part1;
            else if (value == "2")
                editedPart = part2;
        }
    }
}

// Adds to the base class's element the four children that readEditionState looks for. Pattern
// numbers are written as stored, counted from 0, while parts are written as 1 and 2.
std::unique_ptr<juce::XmlElement> TalvorenSeq::createEditionState()
{
    auto element = DrumMachineSeq::createEditionState();
    addValueChild(*element, "HostPatternNumber", juce::String(editedHostPattern.get()));
    addValueChild(*element, "NativePatternNumber", juce::String(editedNativePattern.get()));
    addValueChild(*element, "NativePatternVariation", editedVariation.get() == variationB ? "B" : "A");
    addValueChild(*element, "NativePatternPart", editedPart.get() == part2 ? "2" : "1");
    return element;
}

void TalvorenSeq::readPattern(const juce::XmlElement& element, int index, PatternType type)
{
    // Tested before the lock is taken, so a document of the wrong kind or a bad index changes
    // nothing.
    if (!isPatternDocument(element, type) || index < 0 || index >= getNumPatterns(type))
        return;
    // Parsed into a copy, then handed over whole; the copy keeps the old name
    // alive, so the hand-over frees nothing.
    const juce::ScopedLock state(owner->getStateLock());
    if (type == patterntype::host)
    {
        // Starts as a copy of the present pattern, so that what readXml does not set, such as
        // mayBeEmpty, is kept.
        SimplePattern staged(hostPatterns[index]);
        staged.readXml(element);
        const SimplePattern old(hostPatterns[index]);
        // Covers just the assignment, since the parsing is done. It is declared after old and so
        // ends before it: the last hold on the old name is let go once the edit section is over.
        const EditSection edit(*owner);
        hostPatterns[index] = staged;
    }
    else
    {
        auto staged = std::make_unique<ExtendedPattern>(nativePatterns[index]);
        staged->readXml(element);
        const ExtendedPattern old(nativePatterns[index]);
        const EditSection edit(*owner);
        nativePatterns[index] = *staged;
    }
}

// An index out of range gives a null pointer, which the caller must test for. The lock is held
// while the pattern writes itself, so that a load cannot replace it halfway.
std::unique_ptr<juce::XmlElement> TalvorenSeq::createPatternXml(int index, PatternType type)
{
    if (index < 0 || index >= getNumPatterns(type))
        return nullptr;
    auto element = DrumMachineSeq::createPatternXml(index, type);
    const juce::ScopedLock sl(owner->getStateLock());
    if (type == patterntype::host)
        hostPatterns[index].writeXml(*element);
    else
        nativePatterns[index].writeXml(*element);
    return element;
}

// A type other than host counts as native here, the generic one included; the range checks of the
// other methods rest on this.
int TalvorenSeq::getNumPatterns(PatternType type)
{
    return type == patterntype::host ? numHostPatterns : numNativePatterns;
}

juce::String TalvorenSeq::getPatternName(int index, PatternType type)
{
    if (index < 0 || index >= getNumPatterns(type))
        return {};
    // The host asks for key names on its own thread while a bank may be loading.
    const juce::ScopedLock sl(owner->getStateLock());
    // The copy to return is made before the lock is released, so the caller never holds a
    // reference to a name that a load may replace.
    return type == patterntype::host ? hostPatterns[index].name : nativePatterns[index].name;
}

void TalvorenSeq::setPatternName(int index, const juce::String& name, PatternType type)
{
    if (index < 0 || index >= getNumPatterns(type))
        return;
    const juce::ScopedLock sl(owner->getStateLock());
    // Cut to what a document may hold, so that a saved state always loads.
    (type == patterntype::host ? hostPatterns[index].name : nativePatterns[index].name) =
        name.substring(0, xmlreader::maximumNameLength);
}

juce::String TalvorenSeq::getHostPatternName()
{
    return getPatternName(playingHostPattern, patterntype::host);
}

juce::String TalvorenSeq::getNativePatternName()
{
    return getPatternName(playingNativePattern, patterntype::native);
}

//==============================================================================
void TalvorenSeq::startHostPattern(int pattern)
{
    // Set even when the number is out of range: playback then goes on with the present pattern at
    // the present step.
    hostPlaying = true;
    if (pattern >= 0 && pattern < numHostPatterns)
    {
        playingHostPattern = pattern;
        hostStep = 0;
    }
}

void TalvorenSeq::advanceHostStep()
{
    const int pattern = playingHostPattern;
    if (pattern < 0 || pattern >= numHostPatterns)
        return;
    // At or beyond the length: a pattern shortened under the step wraps too.
    const int next = hostStep + 1;
    // With a length of 12, step 11 gives 12 and wraps to 0. If the length drops from 16 to 8 while
    // step 10 plays, 11 wraps as well.
    hostStep = next >= hostPatterns[pattern].length ? 0 : next;
}

void TalvorenSeq::playHostStep(bool flamPass)
{
    playStep(playingHost(), hostStep, patterntype::host, flamPass);
}

void TalvorenSeq::startNativeSequence()
{
    // The pattern number is not set here. applyStartPatternToPlayback sets it, and that call
    // refuses once this flag is true.
    nativePlaying = true;
    nativeStep = 0;
    playingPart = part1;
    // The alternating mode begins with A, as it is not basicVariationB.
    basicVariation = basicVariationMode.get() == basicVariationB ? variationB : variationA;
    if (startPatternType.get() == fillInStart)
    {
        // Marks the first pass as the intro, so that advanceNativeStep leaves the basic variation
        // alone at its end and the first basic pass still plays the one chosen above.
        barCounter = introMark;
        playingVariation = introFillInVariation.get();
    }
    else
    {
        barCounter = 0;
        playingVariation = basicVariation.get();
    }
}

// Returns true only when a pass, that is part 1 and a part 2 that is not empty, has ended and the
// next pattern is chosen. A move to the next step or to part 2 gives false.
bool TalvorenSeq::advanceNativeStep()
{
    const int next = nativeStep + 1;
    if (next < playingNativePart().length)
    {
        nativeStep = next;
        return false;
    }

    nativeStep = 0;
    // A second part of length 0 is skipped, so the pass ends after part 1.
    if (playingPart.get() == part1 && playingNativeVariation().part2.length > 0)
    {
        playingPart = part2;
        return false;
    }

    // The pass has ended; every pass but the intro refreshes the basic variation.
    const int counter = barCounter;
    if (counter != introMark)
    {
        // Done before the choice below, which reads basicVariation. Fill-in passes count in the
        // alternation too: with a fill-in each 4 bars the order is A, B, A, fill-in, and then A
        // again.
        const int mode = basicVariationMode;
        if (mode == basicVariationA)
            basicVariation = variationA;
        else if (mode == basicVariationB)
            basicVariation = variationB;
        else
            basicVariation = basicVariation.get() == variationA ? variationB : variationA;
    }
    playingPart = part1;

    bool fillIn = false;
    const int bars = autoFillInBars;
    // Without automatic fill-ins a fill-in plays on request. The request is taken at the end of
    // the pass and cleared, so it lasts for one pass.
    if (bars == 0)
    {
        if (counter == introMark)
            barCounter = 0;
        fillIn = fillInRequested.get();
        fillInRequested = false;
    }
    else
    {
        // With 4 bars, counters 0 and 1 grow to 1 and 2 and stay basic, 2 grows to 3 and starts
        // the fill-in, and 3 grows to 4 and returns to 0. The test for at or beyond bars also
        // wraps a counter left too high when the setting is lowered.
        const int grown = counter + 1;
        fillIn = grown == bars - 1;
        barCounter = grown >= bars ? 0 : grown;
    }

    if (fillIn)
    {
        // The number is read at the end of the pass, so a pattern selected during playback is
        // heard from the next pass on.
        playingNativePattern = juce::jlimit(0, numNativePatterns - 1, introFillInPattern.get());
        playingVariation = introFillInVariation.get();
    }
    else
    {
        playingNativePattern = juce::jlimit(0, numNativePatterns - 1, basicPattern.get());
        playingVariation = basicVariation.get();
    }
    return true;
}

void TalvorenSeq::playNativeStep(bool flamPass)
{
    playStep(playingNativePart(), nativeStep, patterntype::native, flamPass);
}

void TalvorenSeq::playStep(const SimplePattern& pattern, int step, PatternType type, bool flamPass)
{
    // Taps deferred to this step are written first, so that they sound in it.
    flushRecordedSteps(type);

    // Read after the flush, so that an accent just tapped counts. A step hidden by the randomizer
    // counts as off, both here and for the voices below.
    const bool accentOn =
        (pattern.getStep(accentTrack, step) & stepstate::on) != 0 && !isHiddenByRandomizer(&pattern, accentTrack, step);
    if (accentOn)
    {
        // The accent track's own level is scaled by the accent level, then the base and the step
        // accent level are added.
        const double level = owner->getBaseTriggerLevel() + owner->getAccentTrackLevel() * owner->getAccentLevel()
                             + owner->getStepAccentLevel();
        owner->triggerInstrument(accentTrack, static_cast<float>(level));
    }

    // The second pass only repeats the accent track: every voice sounds once per step.
    if (flamPass)
        return;

    // The loop stops before the accent track, which was triggered above. Voices are told of the
    // track's accent through accentOn, as well as of their own accent bit.
    for (int i = 0; i < accentTrack; ++i)
    {
        const StepState state = pattern.getStep(i, step);
        if ((state & stepstate::on) == 0 || isHiddenByRandomizer(&pattern, i, step))
            continue;
        owner->triggerAccented(i, (state & stepstate::accentBit) != 0, accentOn);
    }
}

//==============================================================================
void TalvorenSeq::saveNativePlayPosition()
{
    // The snapshot that hasNativePlayPositionChanged compares with. That method does not renew it,
    // so it goes on reporting a change until this one is called again.
    savedPlayPosition = { playingNativePattern, playingVariation, playingPart, nativePlaying };
}

bool TalvorenSeq::hasNativePlayPositionChanged()
{
    return savedPlayPosition.pattern != playingNativePattern.get()
           || savedPlayPosition.variation != playingVariation.get() || savedPlayPosition.part != playingPart.get()
           || savedPlayPosition.playing != nativePlaying.get();
}

// The step stands for a pattern number here. If pattern 3 is the basic one and a fill-in plays
// pattern 9, step 3 blinks until pattern 3 sounds again; when stopped, the start pattern blinks.
bool TalvorenSeq::isStepBlinking(int step)
{
    if (nativePlaying.get())
        return step == basicPattern.get() && playingNativePattern.get() != basicPattern.get();
    return step == getStartPattern();
}

// While a native pattern plays nothing happens, not even to the edit cursor, because the playback
// half returns false.
void TalvorenSeq::applyStartPattern()
{
    if (applyStartPatternToPlayback())
        selectStartPatternForEditing();
}

bool TalvorenSeq::applyStartPatternToPlayback()
{
    if (nativePlaying.get())
        return false;
    playingNativePattern = juce::jlimit(0, numNativePatterns - 1, getStartPattern());
    return true;
}

//==============================================================================
bool TalvorenSeq::isEditingPlayingHostPattern()
{
    return editedHostPattern.get() == playingHostPattern.get();
}

bool TalvorenSeq::isEditingPlayingNativePart()
{
    return editedNativePattern.get() == playingNativePattern.get() && editedVariation.get() == playingVariation.get()
           && editedPart.get() == playingPart.get();
}

// Returns true only when the edit cursor has moved, so a caller can tell whether there is
// something new to show.
bool TalvorenSeq::followPlayingHostPattern()
{
    if (isEditingPlayingHostPattern())
        return false;
    editedHostPattern = juce::jlimit(0, numHostPatterns - 1, playingHostPattern.get());
    return true;
}

// Pattern, variation and part must all match to count as followed; if one differs, the three are
// set together.
bool TalvorenSeq::followPlayingNativePart()
{
    if (isEditingPlayingNativePart())
        return false;
    editedNativePattern = juce::jlimit(0, numNativePatterns - 1, playingNativePattern.get());
    editedVariation = juce::jlimit(0, 1, playingVariation.get());
    editedPart = juce::jlimit(0, 1, playingPart.get());
    return true;
}

bool TalvorenSeq::selectStartPatternForEditing()
{
    const int pattern = juce::jlimit(0, numNativePatterns - 1, getStartPattern());
    // Chosen as in startNativeSequence: the alternating mode selects A.
    const int variation = basicVariationMode.get() == basicVariationB ? variationB : variationA;
    if (editedNativePattern.get() == pattern && editedVariation.get() == variation && editedPart.get() == part1)
        return false;
    editedNativePattern = pattern;
    editedVariation = variation;
    editedPart = part1;
    return true;
}

// Records into the playing pattern at its current step, not into the edited one. A type that is
// neither host nor native leaves the pointer null, and nothing is written.
void TalvorenSeq::recordStep(int track, StepState state, PatternType type)
{
    SimplePattern* pattern = nullptr;
    int step = 0;
    if (type == patterntype::host)
    {
        pattern = &playingHost();
        step = hostStep;
    }
    else if (type == patterntype::native)
    {
        pattern = &playingNativePart();
        step = nativeStep;
    }
    if (pattern == nullptr || !SimplePattern::isTrack(track) || !SimplePattern::isStep(step))
        return;

    // The tapped state as it is: no accent-track rule here.
    writeStep(*pattern, track, step, state);
}

//==============================================================================
SimplePattern& TalvorenSeq::editedHost() noexcept
{
    return hostPatterns[juce::jlimit(0, numHostPatterns - 1, editedHostPattern.get())];
}

ExtendedPattern& TalvorenSeq::editedNative() noexcept
{
    return nativePatterns[juce::jlimit(0, numNativePatterns - 1, editedNativePattern.get())];
}

PatternVariation& TalvorenSeq::editedNativeVariation() noexcept
{
    return variationOf(editedNative(), editedVariation);
}

// The owner's mode is asked at each call, so the target changes as soon as the mode does. Callers
// should fetch the reference once and use it throughout an edit.
SimplePattern& TalvorenSeq::editedPattern() noexcept
{
    return editsHostPattern() ? editedHost() : partOf(editedNativeVariation(), editedPart);
}

bool TalvorenSeq::editsHostPattern() const
{
    return owner->isHostModeOn();
}

// Stores both bits as given, unlike SimplePattern::setStep: a plain on stays plain even on the
// accent track, and an accent without on is kept.
void TalvorenSeq::writeStep(SimplePattern& pattern, int track, int step, StepState state) noexcept
{
    if (!SimplePattern::isTrack(track) || !SimplePattern::isStep(step))
        return;
    auto& s = pattern.steps[track][step];
    s.on = static_cast<std::uint8_t>(state & stepstate::on);
    s.accent = static_cast<std::uint8_t>((state & stepstate::accentBit) != 0 ? 1 : 0);
}

int TalvorenSeq::getEditedPatternIndex()
{
    return editsHostPattern() ? editedHostPattern.get() : editedNativePattern.get();
}

// Stops at the last pattern instead of wrapping, as selectPreviousEditedPattern stops at 0.
void TalvorenSeq::selectNextEditedPattern()
{
    if (editsHostPattern())
        editedHostPattern = juce::jlimit(0, numHostPatterns - 1, editedHostPattern.get() + 1);
    else
        editedNativePattern = juce::jlimit(0, numNativePatterns - 1, editedNativePattern.get() + 1);
}

void TalvorenSeq::selectPreviousEditedPattern()
{
    if (editsHostPattern())
        editedHostPattern = juce::jlimit(0, numHostPatterns - 1, editedHostPattern.get() - 1);
    else
        editedNativePattern = juce::jlimit(0, numNativePatterns - 1, editedNativePattern.get() - 1);
}

juce::String TalvorenSeq::getEditedPatternName()
{
    return getPatternName(getEditedPatternIndex(), editsHostPattern() ? patterntype::host : patterntype::native);
}

void TalvorenSeq::setEditedPatternName(const juce::String& name)
{
    setPatternName(getEditedPatternIndex(), name, editsHostPattern() ? patterntype::host : patterntype::native);
}

void TalvorenSeq::setEditedPatternLength(int length)
{
    auto& pattern = editedPattern();
    // The limit depends on the pattern: 20 becomes 16, and 0 stays 0 only where the pattern may be
    // empty, otherwise it becomes 1.
    pattern.length = pattern.clampLength(length);
}

// For native patterns shuffle and tempo belong to the variation and hold for both parts, while
// length and steps per beat belong to the edited part alone.
double TalvorenSeq::getEditedPatternShuffle()
{
    return editsHostPattern() ? editedHost().shuffle.get() : editedNativeVariation().shuffle.get();
}

void TalvorenSeq::setEditedPatternShuffle(double shuffle)
{
    // Clamped here because the field takes what it is given; the tempo goes through setTempo
    // instead.
    const double value = SimplePattern::clampShuffle(shuffle);
    if (editsHostPattern())
        editedHost().shuffle = value;
    else
        editedNativeVariation().shuffle = value;
}

double TalvorenSeq::getEditedPatternTempo()
{
    return editsHostPattern() ? editedHost().tempo.get() : editedNativeVariation().tempo.get();
}

void TalvorenSeq::setEditedPatternTempo(double tempo)
{
    if (editsHostPattern())
        editedHost().setTempo(tempo);
    else
        editedNativeVariation().setTempo(tempo);
}

void TalvorenSeq::setEditedPatternStepsPerBeat(int stepsPerBeat)
{
    editedPattern().stepsPerBeat = SimplePattern::validStepsPerBeat(stepsPerBeat);
}

// A count above 0 shifts right, one below 0 left. Track -1 means all tracks, and other numbers
// outside the tracks are ignored.
void TalvorenSeq::shiftTrack(int track, int count)
{
    // The front panel always shifts by one step, whatever count it passes.
    if (track != -1 && !SimplePattern::isTrack(track))
        return;
    auto& pattern = editedPattern();
    // A rotation writes its steps one after another, so the edit section spans the whole change,
    // for all tracks at once when -1 is given.
    const EditSection edit(*owner);
    if (track == -1)
    {
        // The accent track is the last one, so it is included and the accents keep their place
        // against the voices.
        for (int t = 0; t < accentTrack + 1; ++t)
            pattern.rotateTrack(count, t);
    }
    else
    {
        pattern.rotateTrack(count, track);
    }
}

void TalvorenSeq::shiftTrackLeft(int track, int)
{
    shiftTrack(track, -1);
}

void TalvorenSeq::shiftTrackRight(int track, int)
{
    shiftTrack(track, 1);
}

// Changes a single step and takes no edit section, unlike the edits of whole tracks.
void TalvorenSeq::cycleEditedStep(int track, int step, bool)
{
    editedPattern().cycleStep(track, step);
}

// Knows nothing of the track, so it names plain on even for the accent track. An accent without on
// goes to off.
StepState TalvorenSeq::getNextStepState(StepState state, bool)
{
    if (state == stepstate::off)
        return stepstate::on;
    if (state == stepstate::on)
        return stepstate::onWithAccent;
    return stepstate::off;
}

// Unlike shiftTrack, this does not refuse a number outside the tracks: SimplePattern::clearTrack
// then clears them all, which clearAllTracks uses with -1.
void TalvorenSeq::clearTrack(int track)
{
    auto& pattern = editedPattern();
    const EditSection edit(*owner);
    pattern.clearTrack(track);
}

void TalvorenSeq::clearAllTracks()
{
    clearTrack(-1);
}

// Each track has its own row in the clipboard, so copying track 2 and then track 5 keeps both for
// pasting. All 16 steps are taken, whatever the length.
void TalvorenSeq::copyTrack(int track)
{
    if (!SimplePattern::isTrack(track))
        return;
    const auto& pattern = editedPattern();
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        trackClipboard.setStep(track, s, pattern.getStep(track, s));
}

// The steps go through setStep, so a plain on pasted onto the accent track becomes on with accent.
// The length of the target is not changed.
void TalvorenSeq::pasteTrack(int sourceTrack, int destinationTrack)
{
    if (!SimplePattern::isTrack(destinationTrack))
        return;
    auto& pattern = editedPattern();
    const EditSection edit(*owner);
    // A source outside the tracks reads off steps.
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        pattern.setStep(destinationTrack, s, trackClipboard.getStep(sourceTrack, s));
}

void TalvorenSeq::copyPattern()
{
    // Names are strings that a loading thread may replace.
    const EditSection edit(*owner);
    // Host and native patterns have separate clipboards, so a copy made in one mode is still there
    // after working in the other.
    if (editsHostPattern())
        patternClipboard.copyFrom(editedHost());
    else
        extendedPatternClipboard.copyFrom(editedNative());
}

// A host pattern keeps its own tempo, since SimplePattern::copyFrom leaves it out, but takes the
// name, length, scale and shuffle of the copy.
void TalvorenSeq::pastePattern()
{
    const EditSection edit(*owner);
    if (editsHostPattern())
        editedHost().copyFrom(patternClipboard);
    else
        editedNative().copyFrom(extendedPatternClipboard);
}

//==============================================================================
void TalvorenSeq::backupPattern(SimplePattern* pattern)
{
    if (pattern == nullptr)
        return;
    const EditSection edit(*owner);
    randomizerBackup.copyFrom(*pattern);
}

// Brings back the steps of one track from the last backupPattern call; length, name and the other
// tracks stay as they are.
void TalvorenSeq::restoreTrackFromBackup(SimplePattern* pattern, int track)
{
    if (pattern == nullptr || !SimplePattern::isTrack(track))
        return;
    const EditSection edit(*owner);
    for (int s = 0; s < SimplePattern::numSteps; ++s)
        pattern->setStep(track, s, randomizerBackup.getStep(track, s));
}

void TalvorenSeq::clearPatternStep(SimplePattern* pattern, int track, int step)
{
    // Track and step need no test here, as writeStep ignores those out of range.
    if (pattern != nullptr)
        writeStep(*pattern, track, step, stepstate::off);
}

void TalvorenSeq::setPatternStep(SimplePattern* pattern, int track, int step)
{
    if (pattern != nullptr)
        writeStep(*pattern, track, step, stepstate::on);
}

void TalvorenSeq::setPatternStepAccented(SimplePattern* pattern, int track, int step)
{
    if (pattern != nullptr)
        writeStep(*pattern, track, step, stepstate::onWithAccent);
}

StepState TalvorenSeq::getDisplayedStepState(int track, int step)
{
    const auto& pattern = editedPattern();
    if (!SimplePattern::isTrack(track) || !SimplePattern::isStep(step) || track >= numTracks)
        return pattern.getStep(track, step);
    // The addresses are compared, so the randomizer's view is shown just for the very pattern it
    // works on; an equal copy shows its stored steps.
    if (&pattern != getRandomizerTarget() || !isTrackRandomized(track))
        return pattern.getStep(track, step);
    if (isRankHidden(track, step))
        return stepstate::off;
    // A step whose rank is not hidden shows as on, whatever its on flag holds. Of the stored state
    // only the accent is used.
    return pattern.steps[track][step].accent.get() != 0 ? stepstate::onWithAccent : stepstate::on;
}
