#pragma once

#include "engine/ParameterIds.h"

// The ids the drum machine names in code: parameters of the definitions,
// the state parameters it adds for the front panel, and its named events.
// Each is declared here once.
namespace drumids
{
// Parameters of the definitions: the first of each run of seventeen (one per
// instrument in the tracks' order), and the accent level.
constexpr int accentLevelId = paramids::accentLevel;
constexpr int firstMuteId = paramids::bassDrumMute;
constexpr int firstSoloId = paramids::bassDrumSolo;
constexpr int firstRandThresholdId = paramids::bassDrumRandThreshold;
constexpr int firstOutputNumberId = paramids::bassDrumOutputNumber;

// The code walks each run by track: a run the document breaks fails here.
static_assert(paramids::closedHiHatLevel - paramids::bassDrumLevel == 16
              && accentLevelId == paramids::closedHiHatLevel + 1);
static_assert(paramids::closedHiHatMute - firstMuteId == 16 && paramids::closedHiHatSolo - firstSoloId == 16);
static_assert(paramids::accentRandThreshold - firstRandThresholdId == 17);
static_assert(paramids::closedHiHatOutputNumber - firstOutputNumberId == 16);
static_assert(paramids::accentRandState - paramids::bassDrumRandState == 17);
static_assert(paramids::accentSelection - paramids::bassDrumSelection == 17);
static_assert(paramids::accentRandSelection - paramids::bassDrumRandSelection == 17);

// State parameters: not for the host, they tell the editor what the
// sequencer does.
enum StateParameterId
{
    internalSequencerStateId = 3000,
    internalSyncStateId = 3001,
    hostModeStateId = 3002,
    noteOffStateId = 3003,
    playStateId = 3004,
    writeModeStateId = 3005,
    writeModeActivityId = 3006,
    autoFollowStateId = 3007,
    randomizerStateId = 3008,
    randomizerFilledId = 3009,
    randomizerNotFilledId = 3010,
    lengthModeStateId = 3011,
    tapModeStateId = 3012,
    flamModeStateId = 3013,
    nativeModeReadyStateId = 3014,
    instrumentSelectionId = 3015,
    instrumentSelectionAccentFirstId = 3016,
    clipboardTracksStateId = 3017,
    clipboardPatternStateId = 3018,
    scale6StateId = 3019,
    scale3StateId = 3020,
    scale8StateId = 3021,
    scale4StateId = 3022,
    patternNumberId = 3023,
    patternNameId = 3024,
    patternNameEditionStateId = 3025,
    patternTempoStateId = 3026,
    patternTempoId = 3027,
    patternShuffleId = 3028,
    patternFlamId = 3029,
    firstStepLengthStateId = 3030,
    firstStepStateId = 3046,
    firstStepBlinkingId = 3078,
    firstRandStateId = paramids::bassDrumRandState,
    firstSelectionId = paramids::bassDrumSelection,
    firstRandSelectionId = paramids::bassDrumRandSelection
};

// Named events of the front panel: per instrument (seventeen each, the
// selections eighteen with the accent track), offsets from 0.
enum InstrumentEvent
{
    firstToggleMute = 0,
    firstInverseMute = 17,
    firstToggleSolo = 34,
    firstInverseSolo = 51,
    firstSelect = 68,
    firstToggleSelection = 86,
    lastInstrumentEvent = 103
};

enum SequencerEvent
{
    evToggleInternalSequencer = 3000,
    evToggleInternalSync,
    evToggleHostMode,
    evToggleNoteOffMode,
    evTogglePatternWriteMode,
    evToggleAutoFollowMode,
    evToggleRandomizer,
    evToggleLengthMode,
    evToggleTapMode,
    evToggleFlamMode,
    evStartStop,
    evStart,
    evStop,
    evTapEvent,
    evTapAccentedEvent,
    evShiftLeft,
    evShiftRight,
    evShiftLeftAllTracks,
    evShiftRightAllTracks,
    evPrev,
    evNext,
    evAccept,
    evUndo,
    evCopyTracks,
    evCopyPattern,
    evPaste,
    evClear,
    evClearAllInstruments,
    evLoadPatterns,
    evSavePatterns,
    evFirstPressStep = 3030,
    evFirstPressStepWithCtrl = 3046,
    evSelectScale6 = 3062,
    evSelectScale3,
    evSelectScale8,
    evSelectScale4,
    evLastSequencerEvent = evSelectScale4
};
} // namespace drumids
