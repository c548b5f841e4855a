/*
 * Adds a native mode to the drum machine, with basic and intro or fill-in patterns, variations A
 * and B and two parts. Parameter changes, panel events and the TVState section of the state
 * document all end up in the fields of TalvorenSeq. The update methods then work out the panel's
 * state parameters from those fields and from the modes of the base class. So a change to the
 * sequencer comes first and the matching update call after it, and what is not native is passed on
 * to DrumMachine.
 */
#include "drummachine/Talvoren.h"

#include "engine/TalvorenCore.h"
#include "framework/XmlHelpers.h"
#include "sequencer/TalvorenSeq.h"

#include <atomic>
#include <cmath>

using namespace drumids;

namespace
{
// Registered once by the GUI, read by every instance that builds its editor.
std::atomic<EditorComponentFactory> editorFactory { nullptr };

constexpr int numPanelSteps = 16;

// Passes between fill-ins for each fill-in mode; 0 is manual.
constexpr int fillInBars[] = { 0, 16, 12, 8, 4, 2 };
// Must equal the number of entries in fillInBars, which is indexed by mode.
constexpr int numFillInModes = 6;

// The front panel's numbering of the basic variation modes, in the sequencer's.
constexpr int basicVariationModes[] = { TalvorenSeq::basicVariationA, TalvorenSeq::basicVariationAB,
                                        TalvorenSeq::basicVariationB };

const char* const tvStateTag = "TVState";

juce::String valueOf(const juce::XmlElement& element)
{
    return xml::getAttribute(element, "value");
}

void addValueChild(juce::XmlElement& parent, const char* tag, const juce::String& value)
{
    parent.createNewChildElement(tag)->setAttribute("value", value);
}

// Off is dark, a plain step half lit and an accented one fully lit. The accent bit counts only
// together with the on bit.
float stepLightOf(StepState state)
{
    if ((state & stepstate::on) == 0)
        return 0.0f;
    return (state & stepstate::accentBit) != 0 ? 1.0f : 0.5f;
}
} // namespace

Talvoren::Talvoren() : DrumMachine(numPresetParameters, numOtherHostParameters)
{
    // Ids start at 0, so the last host parameter is the sum of both counts minus one.
    legacyParameterNames.build(parameterManager, numPresetParameters + numOtherHostParameters - 1);
}

Talvoren::~Talvoren()
{
    // Before the drum machine part goes: the settings name its sequencer's banks.
    saveUserSettings();
}

void Talvoren::setEditorFactory(EditorComponentFactory factory)
{
    editorFactory.store(factory);
}

EditorComponentFactory Talvoren::getEditorFactory()
{
    return editorFactory.load();
}

void Talvoren::initialise()
{
    DrumMachine::initialise();
}

EditorComponent* Talvoren::createEditorComponent()
{
    // Loaded once into a local, so the pointer tested is the pointer called. With no factory
    // registered, the base class makes the editor.
    if (auto factory = getEditorFactory())
        return factory(*this);
    return DrumMachine::createEditorComponent();
}

DrumMachineCore* Talvoren::createCore()
{
    return new TalvorenCore(this);
}

DrumMachineSeq* Talvoren::createSequencer()
{
    return new TalvorenSeq(*this);
}

juce::String Talvoren::getBuildNumber()
{
    return juce::String(1304) + "." + juce::String(442);
}

//==============================================================================
TalvorenSeq& Talvoren::nativeSeq() const
{
    // createSequencer makes every sequencer of this class.
    return static_cast<TalvorenSeq&>(*sequencer);
}

bool Talvoren::isNativeEditMode() const
{
    return isEditMode() && !isHostModeOn();
}

bool Talvoren::isEditingPart2() const
{
    return nativeSeq().editedPart.get() == TalvorenSeq::part2;
}

void Talvoren::parameterChanged(Parameter* p)
{
    const int id = p->getId();
    const float v = p->getNormalisedValue();
    if (id == paramids::autoFillIn)
    {
        // Rounds the 0 to 1 value to one of six modes: 0.4 gives floor(2.5) = 2, which is 12 bars.
        setAutoFillInMode(static_cast<int>(std::floor(v * 5.0f + 0.5f)));
    }
    else if (id == paramids::basicVariationMode)
    {
        // Rounds to three modes: 0.5 gives floor(1.5) = 1, which is AB.
        setBasicVariationMode(static_cast<int>(std::floor(v * 2.0f + 0.5f)));
    }
    else if (id == paramids::introFillInVariationMode)
    {
        // Below 0.5 this is variation A, from 0.5 on variation B.
        const int f = static_cast<int>(std::floor(v + 0.5f));
        if (f == 0)
            nativeSeq().introFillInVariation = TalvorenSeq::variationA;
        else if (f == 1)
            nativeSeq().introFillInVariation = TalvorenSeq::variationB;
        // Snaps the control to its step; the nested call writes the same value and stops.
        parameterManager.setNormalisedValueOf(paramids::introFillInVariationMode, static_cast<float>(f));
    }
    else
    {
        DrumMachine::parameterChanged(p);
    }
}

void Talvoren::setAutoFillInMode(int mode)
{
    if (mode >= 0 && mode < numFillInModes)
        nativeSeq().autoFillInBars = fillInBars[mode];
    // Writes the exact step back so the control snaps to it. Mode 3 writes 0.6, which
    // parameterChanged rounds to 3 again, so the value settles at once.
    parameterManager.setNormalisedValueOf(paramids::autoFillIn, static_cast<float>(mode) * 0.2f);
}

void Talvoren::setBasicVariationMode(int mode)
{
    if (mode >= 0 && mode < 3)
        nativeSeq().basicVariationMode = basicVariationModes[mode];
    // The three modes lie at 0, 0.5 and 1, the inverse of the rounding in parameterChanged.
    parameterManager.setNormalisedValueOf(paramids::basicVariationMode, static_cast<float>(mode) * 0.5f);
}

void Talvoren::selectIntroFillInPattern(int pattern)
{
    auto& seq = nativeSeq();
    // A basic pattern or a number past the last native one changes nothing in the sequencer; the
    // panel is refreshed all the same.
    if (pattern >= TalvorenSeq::firstIntroFillInPattern && pattern < TalvorenSeq::numNativePatterns)
    {
        seq.introFillInPattern = pattern;
        seq.applyStartPattern();
    }
    updatePatternStates();
}

bool Talvoren::canSelectEditPart() const
{
    // The edited variation and part can change only while writing patterns natively. Auto follow
    // blocks the choice unless length mode is on, and so does a pattern the randomizer has already
    // changed.
    return isInternalSequencerOn() && isPatternWriteModeOn() && !isHostModeOn()
           && (!isAutoFollowOn() || isLengthModeOn()) && !(isRandomizerOn() && sequencer->isRandomized());
}

//==============================================================================
void Talvoren::handleEvent(int eventId)
{
    auto& seq = nativeSeq();

    // In native play mode the sixteen step buttons choose patterns, so these presses must be
    // caught before the base class takes them as steps.
    if (eventId >= evFirstPressStep && eventId < evFirstPressStep + numPanelSteps && isNativePlayMode())
    {
        const int k = eventId - evFirstPressStep;
        // The low buttons choose the basic pattern, the rest the intro or fill-in pattern. The
        // other choice stays as it was.
        if (k < TalvorenSeq::numBasicPatterns)
            seq.basicPattern = k;
        else
            seq.introFillInPattern = k;
        // The start pattern is applied before the refresh, because the lights also show the
        // sequencer's native pattern index.
        seq.applyStartPattern();
        updatePatternStates();
        return;
    }

    switch (eventId)
    {
        case selectVariationAEvent:
        case selectVariationBEvent:
            // When the choice is not allowed, the event is still used up and does not reach the
            // base class.
            if (canSelectEditPart())
            {
                seq.editedVariation =
                    eventId == selectVariationAEvent ? TalvorenSeq::variationA : TalvorenSeq::variationB;
                updatePatternStates();
            }
            return;
        case selectPart1Event:
        case selectPart2Event:
            if (canSelectEditPart())
            {
                seq.editedPart = eventId == selectPart1Event ? TalvorenSeq::part1 : TalvorenSeq::part2;
                updatePatternStates();
            }
            return;
        case tapIntroSetFillInAcceptEvent:
            if (!isInternalSequencerOn())
                return;
            // One button with three uses: while editing it accepts a filled randomizer or else
            // taps, while running it asks for a fill-in, and while stopped it switches the start
            // pattern type.
            if (isEditMode())
                DrumMachine::handleEvent(isRandomizerFilled() ? evAccept : evTapEvent);
            else if (getNativeClock().isRunning())
                seq.fillInRequested = true;
            else
                toggleStartPatternType();
            return;
        case evClear:
            // In length mode, clearing part 2 sets its length to 0. In the other cases clear goes
            // on to the base class below.
            if (isNativeEditMode() && isLengthModeActive() && isEditingPart2())
            {
                seq.setEditedPatternLength(0);
                updateStepLengthStates();
                return;
            }
            break;
        default: break;
    }
    DrumMachine::handleEvent(eventId);
}

void Talvoren::toggleStartPatternType()
{
    auto& seq = nativeSeq();
    // Anything other than a fill-in start becomes one, so two presses return to the basic start.
    seq.startPatternType =
        seq.startPatternType.get() == TalvorenSeq::fillInStart ? TalvorenSeq::basicStart : TalvorenSeq::fillInStart;
    seq.applyStartPattern();
    updatePatternStates();
}

//==============================================================================
void Talvoren::updateInternalSequencerState()
{
    // The base class publishes its own states first, then the native lights that depend on the
    // same mode follow.
    DrumMachine::updateInternalSequencerState();
    updatePlayingStates();
}

void Talvoren::updateHostModeState()
{
    DrumMachine::updateHostModeState();
    updatePlayingStates();
    // Host mode also decides which of the two length mode lights is shown.
    updateLengthModeClearStates();
}

void Talvoren::updateWriteModeState()
{
    DrumMachine::updateWriteModeState();
    updateEditStates();
}

void Talvoren::updateLengthModeState()
{
    DrumMachine::updateLengthModeState();
    updateLengthModeClearStates();
}

void Talvoren::updatePatternStates()
{
    // Off the message thread the drum machine only asks for a later refresh,
    // which comes back here on the message thread.
    if (mayPublishNow())
    {
        // Edit and playing states are both refreshed, since a pattern change can affect either.
        updateEditStates();
        updatePlayingStates();
    }
    DrumMachine::updatePatternStates();
}

void Talvoren::updateStepStates()
{
    // Lights are written here only when publishing is allowed now; otherwise the base call alone
    // runs.
    if (mayPublishNow())
        updateStepLights();
    DrumMachine::updateStepStates();
}

void Talvoren::updateLengthModeClearStates()
{
    const bool lengthMode = isLengthModeActive();
    const bool host = isHostModeOn();
    // While length mode is active exactly one of these two is on: the one with clear for part 2
    // outside host mode, the other in the remaining cases. Outside length mode both are off.
    parameterManager.setBoolValueOf(paramids::lengthModeStateWithoutClear, lengthMode && (host || !isEditingPart2()));
    parameterManager.setBoolValueOf(paramids::lengthModeStateWithClear, lengthMode && !host && isEditingPart2());
}

void Talvoren::updateEditStates()
{
    // Outside native editing this turns all four edition lights off, whatever variation and part
    // the sequencer remembers.
    const bool nativeEdit = isNativeEditMode();
    const int variation = nativeSeq().editedVariation.get();
    const int part = nativeSeq().editedPart.get();
    parameterManager.setBoolValueOf(paramids::variationAEditionState,
                                    nativeEdit && variation == TalvorenSeq::variationA);
    parameterManager.setBoolValueOf(paramids::variationBEditionState,
                                    nativeEdit && variation == TalvorenSeq::variationB);
    parameterManager.setBoolValueOf(paramids::part1EditionState, nativeEdit && part == TalvorenSeq::part1);
    parameterManager.setBoolValueOf(paramids::part2EditionState, nativeEdit && part == TalvorenSeq::part2);
    // The clear light depends on the edited part, so it has to follow a change of part.
    updateLengthModeClearStates();
}

void Talvoren::updatePlayingStates()
{
    const auto& seq = nativeSeq();
    // The playing lights need the internal sequencer on, host mode off and a native pattern
    // playing.
    const bool shown = isInternalSequencerOn() && !isHostModeOn() && seq.nativePlaying.get();
    // Intro and fill-in passes light neither variation.
    const bool basic =
        shown && seq.playingNativePattern.get() >= 0 && seq.playingNativePattern.get() < TalvorenSeq::numBasicPatterns;
    const int variation = seq.playingVariation.get();
    const int part = seq.playingPart.get();
    parameterManager.setBoolValueOf(paramids::variationAPlayingState, basic && variation == TalvorenSeq::variationA);
    parameterManager.setBoolValueOf(paramids::variationBPlayingState, basic && variation == TalvorenSeq::variationB);
    // The part lights use shown and not basic, so they also work during intro and fill-in passes.
    parameterManager.setBoolValueOf(paramids::part1PlayingState, shown && part == TalvorenSeq::part1);
    parameterManager.setBoolValueOf(paramids::part2PlayingState, shown && part == TalvorenSeq::part2);
}

void Talvoren::updateStepLights()
{
    auto& seq = nativeSeq();
    // Starts all dark, so each branch sets only the steps it lights. The order of the branches is
    // their priority, with length mode first.
    float lights[numPanelSteps] {};

    if (isLengthModeActive())
    {
        for (auto& light : lights)
            light = 1.0f;
    }
    else if (isRandomizerFilled())
    {
        const int track = getRandomizerTrack();
        // Steps past the pattern's length stay dark: a length of 12 leaves the last four unlit.
        const int length = seq.getEditedPatternLength();
        if (track >= 0)
            for (int s = 0; s < numPanelSteps && s < length; ++s)
                lights[s] = stepLightOf(seq.getDisplayedStepState(track, s));
    }
    else if (!isInternalSequencerOn())
    {
        // All off.
    }
    else if (isNativePlayMode())
    {
        // Up to three lights: the chosen basic pattern, the chosen intro or fill-in pattern and
        // the sequencer's current one. Equal numbers share a light, and an index outside the panel
        // is skipped.
        for (const int pattern : { seq.basicPattern.get(), seq.introFillInPattern.get(), seq.getNativePatternIndex() })
            if (pattern >= 0 && pattern < numPanelSteps)
                lights[pattern] = 1.0f;
    }
    else if (isEditMode() && seq.getEditedPattern() != nullptr)
    {
        const int length = seq.getEditedPatternLength();
        for (int s = 0; s < numPanelSteps && s < length; ++s)
        {
            // The common state of the selected tracks: off where they differ.
            bool first = true;
            StepState common = stepstate::off;
            for (int t = 0; t < numTracks; ++t)
            {
                // With no track selected, the common state stays off and the step is dark.
                if (!selectedTracks[static_cast<size_t>(t)])
                    continue;
                const StepState state = seq.getEditedStep(t, s);
                if (first)
                    common = state;
                else if (state != common)
                {
                    // One differing track is enough: an accented step on one track and a plain one
                    // on another show as dark.
                    common = stepstate::off;
                    break;
                }
                first = false;
            }
            lights[s] = stepLightOf(common);
        }
    }

    // Writes every light, dark ones included, so nothing is left over from the mode shown before.
    for (int s = 0; s < numPanelSteps; ++s)
        parameterManager.setValueOf(firstStepStateId + s, lights[s]);
}

//==============================================================================
void Talvoren::readPluginState(const juce::XmlElement& element)
{
    // The older bank document has a reader of its own and does not go through the current format.
    if (xml::tagIs(element, "TalvorenBank"))
    {
        readOlderPluginState(element);
        return;
    }
    // The base class reads its sections first, wherever TVState stands in the document, because
    // the start patterns are applied on top of what it restored.
    DrumMachine::readPluginState(element);
    if (!isPluginStateDocument(element))
        return;
    for (auto* child : element.getChildIterator())
        if (xml::tagIs(*child, tvStateTag))
            readTVState(*child);
}

std::unique_ptr<juce::XmlElement> Talvoren::createPluginState()
{
    auto root = DrumMachine::createPluginState();
    // TVState goes in as the first child; the root takes ownership of it.
    root->insertChildElement(createTVState().release(), 0);
    return root;
}

// The start patterns become the playing pattern while the sequence is
// stopped, but the edit position stays what the InternalSequencer section
// restored before.
void Talvoren::readTVState(const juce::XmlElement& element)
{
    if (!xml::tagIs(element, tvStateTag))
        return;
    auto& seq = nativeSeq();
    for (auto* child : element.getChildIterator())
    {
        // Text between the tags has no tag or attributes to read.
        if (child->isTextElement())
            continue;
        const auto text = valueOf(*child);
        if (xml::tagIs(*child, "AutoFillIn"))
        {
            // Anything but a known period, "manual" included, means manual fill-ins.
            const int bars = xml::getIntAttribute(*child, "value", 0);
            int mode = 0;
            // Finds the mode from its period: 8 bars matches entry 3, while 10 matches none and
            // leaves mode 0.
            for (int m = 1; m < numFillInModes; ++m)
                if (fillInBars[m] == bars)
                    mode = m;
            setAutoFillInMode(mode);
        }
        else if (xml::tagIs(*child, "BasicVariation"))
        {
            // Letter case is ignored, and any other text leaves the current mode.
            if (text.equalsIgnoreCase("A"))
                setBasicVariationMode(0);
            else if (text.equalsIgnoreCase("AB"))
                setBasicVariationMode(1);
            else if (text.equalsIgnoreCase("B"))
                setBasicVariationMode(2);
        }
        else if (xml::tagIs(*child, "IntroFillInVariation"))
        {
            if (text.equalsIgnoreCase("A") || text.equalsIgnoreCase("B"))
            {
                const bool b = text.equalsIgnoreCase("B");
                seq.introFillInVariation = b ? TalvorenSeq::variationB : TalvorenSeq::variationA;
                // The parameter is set along with the field, so the panel's control shows the
                // restored variation.
                parameterManager.setNormalisedValueOf(paramids::introFillInVariationMode, b ? 1.0f : 0.0f);
            }
        }
        else if (xml::tagIs(*child, "BasicPattern"))
        {
            const int pattern = xml::getIntAttribute(*child, "value", 0);
            // A number out of range keeps the present pattern. A missing value reads as 0, the
            // first basic pattern.
            if (pattern >= 0 && pattern < TalvorenSeq::numBasicPatterns)
            {
                seq.basicPattern = pattern;
                seq.applyStartPatternToPlayback();
            }
            updatePatternStates();
        }
        else if (xml::tagIs(*child, "IntroFillInPattern"))
        {
            const int pattern = xml::getIntAttribute(*child, "value", 0);
            if (pattern >= TalvorenSeq::firstIntroFillInPattern && pattern < TalvorenSeq::numNativePatterns)
            {
                seq.introFillInPattern = pattern;
                // Each of the three start pattern children applies the result again, so the last
                // one read works with all the restored values, whatever their order.
                seq.applyStartPatternToPlayback();
            }
            updatePatternStates();
        }
        else if (xml::tagIs(*child, "StartPatternType"))
        {
            // Unknown text is ignored here, as otherwise it would count as a basic start.
            if (text.equalsIgnoreCase("basic") || text.equalsIgnoreCase("fillIn"))
            {
                seq.startPatternType =
                    text.equalsIgnoreCase("fillIn") ? TalvorenSeq::fillInStart : TalvorenSeq::basicStart;
                seq.applyStartPatternToPlayback();
            }
        }
    }
}

std::unique_ptr<juce::XmlElement> Talvoren::createTVState() const
{
    const auto& seq = nativeSeq();
    auto element = std::make_unique<juce::XmlElement>(tvStateTag);
    const int bars = seq.autoFillInBars.get();
    // The period itself is written, not the mode number, and 0 becomes "manual", which readTVState
    // takes back to mode 0.
    addValueChild(*element, "AutoFillIn", bars == 0 ? juce::String("manual") : juce::String(bars));
    const int mode = seq.basicVariationMode.get();
    // A is the fallback, so the document always holds a text readTVState knows.
    addValueChild(*element, "BasicVariation",
                  mode == TalvorenSeq::basicVariationB    ? "B"
                  : mode == TalvorenSeq::basicVariationAB ? "AB"
                                                          : "A");
    addValueChild(*element, "IntroFillInVariation",
                  seq.introFillInVariation.get() == TalvorenSeq::variationB ? "B" : "A");
    addValueChild(*element, "BasicPattern", juce::String(seq.basicPattern.get()));
    addValueChild(*element, "IntroFillInPattern", juce::String(seq.introFillInPattern.get()));
    addValueChild(*element, "StartPatternType",
                  seq.startPatternType.get() == TalvorenSeq::fillInStart ? "fillIn" : "basic");
    return element;
}
