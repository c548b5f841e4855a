/*
 * Builds the drum machine's processor, starts it up and reacts to its parameters. Construction
 * fills in plain state; the voices and the sequencer are made by the start-up call, which has to
 * come after construction because it picks them through virtual factories. A changed parameter
 * goes to the voices first and then, by its id, to the mute, solo, routing or threshold state, or
 * into the pattern being edited. Groups of ids are tested as ranges, so their members have to stay
 * contiguous and in order.
 */
#include "drummachine/DrumMachine.h"

#include "framework/BoolParameter.h"
#include "framework/FloatParameter.h"
#include "framework/IntParameter.h"
#include "framework/NumberText.h"
#include "framework/StringParameter.h"
#include "framework/MidiBufferAppend.h"

using namespace drumids;

const juce::String DrumMachine::hostClockName = "hostClock";
const juce::String DrumMachine::nativeClockName = "nativeClock";

namespace
{
// Shared among 4096 echo notes, 65536 bytes leave 16 for each three-byte message with its
// bookkeeping. Raising the number of echo notes means raising this too.
constexpr int reservedMidiOutputBytes = 64 * 1024;
static_assert(DrumMachine::maxEchoEvents * midibuffer::bytesPerEvent(3) <= reservedMidiOutputBytes,
              "the echo notes fit the reserved room");
} // namespace

// The core and the sequencer stay null until initialise(): a virtual factory called from here
// would not reach the derived class.
DrumMachine::DrumMachine(int numPresetParameters, int numOtherHostParameters)
    : BasePluginOldStyle(numPresetParameters, numOtherHostParameters)
{
    // Output numbers count from 1, so the arrays' initial zeros would name no output.
    for (auto& n : outputNumbers)
        n = 1;
    for (auto& n : defaultOutputNumbers)
        n = 1;
    for (auto& e : enabled)
        e = 1;
    for (auto& flag : activityFlags)
        flag.store(0);
    midiOutput.ensureSize(static_cast<size_t>(reservedMidiOutputBytes));
    resetDrumMap();
}

// The pending panel update goes first, since its handler works on this object. The sequencer and
// the core are then released by hand: left to member order, the clocks and the MIDI queue,
// declared after them, would be destroyed before them.
DrumMachine::~DrumMachine()
{
    frontPanelUpdater.cancelPendingUpdate();
    sequencer.reset();
    core.reset();
}

//==============================================================================
void DrumMachine::addStateParameters()
{
    // These parameters mirror modes and the shown pattern for the front panel, so they are kept
    // out of host automation.
    auto add = [this](Parameter* p) {
        p->setAutomatable(false);
        parameterManager.addParameter(p);
    };
    auto addBool = [&add](int id, const juce::String& name) {
        add(new BoolParameter(id, name, BoolParameter::trueFalse));
    };
    // Steps count from 0 in the code and from 1 in the names: s = 0 gives "Step 01 State", s = 9
    // gives "Step 10 State".
    auto stepName = [](int s, const char* suffix) { return "Step " + juce::String(s + 1).paddedLeft('0', 2) + suffix; };

    addBool(internalSequencerStateId, "Internal Sequencer State");
    addBool(internalSyncStateId, "Internal Sync State");
    addBool(hostModeStateId, "Host Mode State");
    addBool(noteOffStateId, "Note Off State");
    addBool(playStateId, "Play State");
    addBool(writeModeStateId, "Write Mode State");
    addBool(writeModeActivityId, "Write Mode Activity");
    addBool(autoFollowStateId, "Auto Follow State");
    addBool(randomizerStateId, "Randomizer State");
    addBool(randomizerFilledId, "Randomizer Active And Filled");
    addBool(randomizerNotFilledId, "Randomizer Active But Not Filled");
    addBool(lengthModeStateId, "Length Mode State");
    addBool(tapModeStateId, "Tap Mode State");
    addBool(flamModeStateId, "Flam Mode State");
    addBool(nativeModeReadyStateId, "Native Mode Ready State");
    // Both selections hold one value more than there are instruments, which makes room for the
    // accent track; they differ in where it stands.
    add(new IntParameter(instrumentSelectionId, "Instrument Selection", 0, numInstruments, 0));
    add(new IntParameter(instrumentSelectionAccentFirstId, "Instrument Selection With Accent First", 0, numInstruments,
                         0));
    addBool(clipboardTracksStateId, "Clipboard Tracks State");
    addBool(clipboardPatternStateId, "Clipboard Pattern State");
    addBool(scale6StateId, "Pattern Scale 6 SPB State");
    addBool(scale3StateId, "Pattern Scale 3 SPB State");
    addBool(scale8StateId, "Pattern Scale 8 SPB State");
    addBool(scale4StateId, "Pattern Scale 4 SPB State");
    add(new IntParameter(patternNumberId, "Pattern Number", 0, 127, 0));
    add(new StringParameter(patternNameId, "Pattern Name", {}));
    addBool(patternNameEditionStateId, "Pattern Name Edition State");
    addBool(patternTempoStateId, "Pattern Tempo State");
    add(new FloatParameter(patternTempoId, "Pattern Tempo", 30.0f, 300.0f, 120.0f));
    add(new FloatParameter(patternShuffleId, "Pattern Shuffle", 0.0f, 0.8f, 0.0f));
    add(new FloatParameter(patternFlamId, "Pattern Flam", 0.121f, 0.383f, 0.121f));
    // A step's id is the group's first id plus the step, so each of these groups needs 16
    // consecutive ids.
    for (int s = 0; s < 16; ++s)
        addBool(firstStepLengthStateId + s, stepName(s, " Length State"));
    for (int s = 0; s < 16; ++s)
        add(new FloatParameter(firstStepStateId + s, stepName(s, " State"), 0.0f, 1.0f, 0.0f));
    for (int s = 0; s < 16; ++s)
        addBool(firstStepBlinkingId + s, stepName(s, " Blinking"));
}

// The order matters: the state parameters have to exist before the updaters publish into them, and
// the core and sequencer before anything that selects, loads or shows a pattern.
void DrumMachine::initialise()
{
    addStateParameters();
    addFrontPanelEvents();

    // The base factory returns null, which means the general core; the pointer returned is owned
    // from here on.
    core.reset(createCore());
    if (core == nullptr)
        core = std::make_unique<DrumMachineCore>(this);
    sequencer.reset(createSequencer());
    if (sequencer == nullptr)
        sequencer = std::make_unique<DrumMachineSeq>(*this);

    resetOutputAssignments();
    resetDefaultOutputAssignments();
    selectInstrument(BassDrum);
    updatePatternNumberState();

    BasePluginOldStyle::initialise();

    // The defaults are read after the base class's start-up, so that values it has put there
    // count. The two switch methods publish their own state, while sync and note-off are bare
    // stores that need their updaters called.
    setInternalSequencerOn(defaultInternalSequencerOn.get());
    internalSyncOn = defaultInternalSyncOn.get();
    updateInternalSyncState();
    setHostMode(defaultHostModeOn.get());
    noteOffModeOn = defaultNoteOffModeOn.get();
    updateNoteOffState();

    outputsMono = defaultOutputsMono.get();
    applyDefaultOutputAssignments();

    // A user map that cannot be read leaves the factory map in its place, as
    // presets do: an empty map would make every note silent.
    const int mapMode = defaultDrumMapMode.get();
    // The tests run left to right, so the file is opened only in user mode and with an absolute
    // path; juce::File expects one. An empty path therefore ends in the factory map.
    const bool userMapRead = mapMode == userDefinedDrumMap && juce::File::isAbsolutePath(userDefinedDrumMapFile)
                             && loadDrumMapFile(juce::File(userDefinedDrumMapFile));
    if (mapMode == factoryMapping || (mapMode == userDefinedDrumMap && !userMapRead))
        loadDrumMapResource("default" + getDrumMapFileExtension());

    // The patterns are filled before they are published, and the derived class's hook comes last,
    // when everything is in place.
    sequencer->initialisePatterns();
    updatePatternStates();
    afterInitialise();
}

namespace
{
// A pattern value parameter that already shows what the pattern holds was set
// by the processor's own refresh (or to that value): writing it back would
// store the float's rounding in the pattern.
bool showsValue(const Parameter& p, double value)
{
    // The pattern's double is narrowed and limited just as the parameter would show it. A pattern
    // tempo of 320 is compared as 300, the parameter's top, so a parameter standing at 300 does
    // not overwrite the 320.
    if (const auto* f = dynamic_cast<const FloatParameter*>(&p))
        return f->getValue() == juce::jlimit(f->getMin(), f->getMax(), static_cast<float>(value));
    return false;
}
} // namespace

// May run on the message thread, on a host thread or inside the block through MIDI learn. Panel
// and pattern parameters return early and do not reach the base class; the others fall through to
// it.
void DrumMachine::parameterChanged(Parameter* p)
{
    const int id = p->getId();
    // A parameter can change before initialise() has made the core.
    if (core != nullptr)
        core->setParameter(id, p->getNormalisedValue());

    if (id == accentLevelId)
        accentLevel = static_cast<double>(p->getNormalisedValue());
    else if (id >= firstMuteId && id < firstMuteId + numInstruments)
    {
        // The offset from the group's first id is the instrument's index. What sounds depends on
        // mute and solo together, so either change recomputes the enabled set.
        muted[static_cast<size_t>(id - firstMuteId)] = p->getBoolValue() ? 1 : 0;
        updateEnabledInstruments();
    }
    else if (id >= firstSoloId && id < firstSoloId + numInstruments)
    {
        soloed[static_cast<size_t>(id - firstSoloId)] = p->getBoolValue() ? 1 : 0;
        updateEnabledInstruments();
    }
    else if (id >= firstRandThresholdId && id < firstRandThresholdId + numTracks)
    {
        // Thresholds run over tracks, not instruments, so the accent has one as well.
        if (sequencer != nullptr)
            sequencer->setRandomThreshold(id - firstRandThresholdId, p->getNormalisedValue());
        // MIDI learn sets thresholds inside the block, the host on its own threads.
        if (mayPublishNow())
            updateStepStates();
        else
            requestStepStates();
    }
    else if (id >= firstOutputNumberId && id < firstOutputNumberId + numInstruments)
        outputNumbers[static_cast<size_t>(id - firstOutputNumberId)] = p->getIntValue();
    else if (id == instrumentSelectionId || id == instrumentSelectionAccentFirstId)
    {
        int track = p->getIntValue();
        // With the accent first, 0 means the accent and the instruments move up by one: 1 is track
        // 0, 5 is track 4.
        if (id == instrumentSelectionAccentFirstId)
            track = track == 0 ? Accent : track - 1;
        if (track >= 0 && track < numTracks)
            selectTrackFromPanel(track);
        return;
    }
    else if (id == patternNameId)
    {
        if (isEditMode())
        {
            sequencer->setEditedPatternName(p->getText());
            updatePatternNameState();
            requestHostDisplayUpdate();
        }
        return;
    }
    else if (id == patternTempoId)
    {
        // The pattern's tempo can be edited only while internal sync is on; otherwise the change
        // is dropped.
        if (isEditMode() && internalSyncOn.get() && !showsValue(*p, sequencer->getEditedPatternTempo()))
        {
            sequencer->setEditedPatternTempo(static_cast<double>(p->getValue()));
            updateTempoState();
        }
        return;
    }
    else if (id == patternShuffleId)
    {
        if (isEditMode() && !showsValue(*p, sequencer->getEditedPatternShuffle()))
        {
            sequencer->setEditedPatternShuffle(static_cast<double>(p->getValue()));
            // The parameter takes back what the sequencer now holds, in case it stored another
            // value. Should this call lead back here, showsValue() finds the two equal and ends
            // the round.
            parameterManager.setValueOf(patternShuffleId, static_cast<float>(sequencer->getEditedPatternShuffle()));
        }
        return;
    }
    else if (id == patternFlamId)
    {
        if (isEditMode() && !showsValue(*p, sequencer->getEditedPatternFlam()))
        {
            sequencer->setEditedPatternFlam(static_cast<double>(p->getValue()));
            parameterManager.setValueOf(patternFlamId, static_cast<float>(sequencer->getEditedPatternFlam()));
        }
        return;
    }

    BasePluginOldStyle::parameterChanged(p);
}

juce::String DrumMachine::getParameterTextById(int id)
{
    // The percentage is of the parameter's range, not of its value: a shuffle of 0.8, its maximum,
    // reads 100%, and a flam of 0.121, its minimum, reads 0%.
    const auto percent = [this](int parameterId) {
        const double value = static_cast<double>(parameterManager.getNormalisedValueOf(parameterId)) * 100.0;
        return juce::String(static_cast<long long>(std::round(value))) + "%";
    };
    if (id >= paramids::bassDrumLevel && id <= paramids::mainVolume)
        return numbertext::formatFixed(static_cast<double>(parameterManager.getNormalisedValueOf(id)), 3);
    // One range covers mutes and solos, which relies on the solo ids following the mute ids.
    if (id >= firstMuteId && id <= paramids::closedHiHatSolo)
        return parameterManager.getBoolValueOf(id) ? "On" : "Off";
    if ((id >= firstRandThresholdId && id <= paramids::accentRandThreshold) || id == patternShuffleId
        || id == patternFlamId)
        return percent(id);
    if (id >= firstOutputNumberId && id <= paramids::closedHiHatOutputNumber)
        return BasePluginOldStyle::getParameterTextById(id);
    // The tempo is shown as its real value, not normalised, since it is in beats per minute.
    if (id == patternTempoId)
        return numbertext::formatFixed(static_cast<double>(parameterManager.getValueOf(id)), 1);
    return {};
}

bool DrumMachine::setParameterTextById(int id, const juce::String& text)
{
    const auto trimmed = text.trim();
    // Other texts for a mute or solo go on to the base class.
    if (id >= firstMuteId && id <= paramids::closedHiHatSolo
        && (trimmed.equalsIgnoreCase("On") || trimmed.equalsIgnoreCase("Off")))
    {
        parameterManager.setNormalisedValueOf(id, trimmed.equalsIgnoreCase("On") ? 1.0f : 0.0f);
        return true;
    }
    // Has to name the same ids as the percent case in getParameterTextById(), or a shown text
    // would not read back.
    const bool percent = (id >= firstRandThresholdId && id <= paramids::accentRandThreshold) || id == patternShuffleId
                         || id == patternFlamId;
    // "20%" becomes 20 / 100 = 0.2 of the range. Without the sign the text is left to the base
    // class, and a sign after something that is no number is refused with the parameter unchanged.
    if (percent && trimmed.endsWithChar('%'))
    {
        const auto number = trimmed.dropLastCharacters(1);
        if (!numbertext::isNumber(number))
            return false;
        parameterManager.setNormalisedValueOf(id, static_cast<float>(numbertext::parseDouble(number.trim()) / 100.0));
        return true;
    }
    return BasePluginOldStyle::setParameterTextById(id, text);
}
