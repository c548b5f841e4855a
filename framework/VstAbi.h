#pragma once

// The VST 2.4 plug-in interface as it meets a 64-bit Linux process: the
// descriptor, the call types, the opcodes, the records passed through the
// dispatcher and the host callback, and their numbers.
//
// Written by us from the interface's published numbers and layouts; no part of
// Steinberg's SDK is used. Names follow the interface so that code and
// documentation read alike. tests/framework/VstAbiTest.cpp checks every number
// and layout that Debian's independent fst header also knows.
//
// Everything lives in namespace vst: JUCE declares a global `struct AEffect`.
// No macros are defined here, so the header can sit beside any other VST header.

#include <cstdint>

namespace vst
{
using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstInt64 = std::int64_t;
using VstIntPtr = std::intptr_t; // pointer-sized: 64 bits here

// A four-character code with the first character in the most significant byte,
// as the interface packs 'VstP' and unique identifiers.
constexpr VstInt32 fourCharCode(char a, char b, char c, char d) noexcept
{
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24)
                                 | (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16)
                                 | (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8)
                                 | static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

constexpr VstInt32 kEffectMagic = fourCharCode('V', 's', 't', 'P'); // 0x56737450
constexpr VstInt32 kVstVersion = 2400;

// ---------------------------------------------------------------------------
// Descriptor and call types

struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// The exported entry: `extern "C" AEffect* VSTPluginMain(audioMasterCallback)`.
using PluginEntryProc = AEffect* (*) (audioMasterCallback audioMaster);
constexpr const char* kPluginEntryName = "VSTPluginMain";

struct AEffect
{
    VstInt32 magic; // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating; deprecated in 2.4
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;   // VstAEffectFlags
    VstIntPtr resvd1; // host's; zero
    VstIntPtr resvd2;
    VstInt32 initialDelay;  // latency in samples
    VstInt32 realQualities; // deprecated
    VstInt32 offQualities;  // deprecated
    float ioRatio;          // deprecated
    void* object;           // the plug-in's own instance
    void* user;             // free for the host
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstAEffectFlags : VstInt32
{
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1, // deprecated
    effFlagsHasVu = 1 << 2,   // deprecated
    effFlagsCanMono = 1 << 3, // deprecated
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,   // deprecated
    effFlagsExtHasBuffer = 1 << 11, // deprecated
    effFlagsCanDoubleReplacing = 1 << 12,
};

// ---------------------------------------------------------------------------
// Opcodes the host sends to the plug-in (dispatcher). "(dep.)": deprecated in
// 2.4, listed because they hold their number.

enum AEffectOpcodes : VstInt32
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2, // value: program
    effGetProgram = 3,
    effSetProgramName = 4,  // ptr: char[kVstMaxProgNameLen + 1]
    effGetProgramName = 5,  // ptr: char[kVstMaxProgNameLen + 1]
    effGetParamLabel = 6,   // index, ptr: char[kVstMaxParamStrLen + 1]
    effGetParamDisplay = 7, // index, ptr: char[kVstMaxParamStrLen + 1]
    effGetParamName = 8,    // index, ptr: char[kVstMaxParamStrLen + 1]
    effGetVu = 9,           // (dep.)
    effSetSampleRate = 10,  // opt: rate
    effSetBlockSize = 11,   // value: block size
    effMainsChanged = 12,   // value: 0 suspend, 1 resume
    effEditGetRect = 13,    // ptr: ERect**
    effEditOpen = 14,       // ptr: parent window
    effEditClose = 15,
    effEditDraw = 16,  // (dep.)
    effEditMouse = 17, // (dep.)
    effEditKey = 18,   // (dep.)
    effEditIdle = 19,
    effEditTop = 20,                 // (dep.)
    effEditSleep = 21,               // (dep.)
    effIdentify = 22,                // (dep.)
    effGetChunk = 23,                // index: 0 bank, 1 program; ptr: void**; returns size
    effSetChunk = 24,                // index: 0 bank, 1 program; value: size; ptr: data
    effProcessEvents = 25,           // ptr: VstEvents*
    effCanBeAutomated = 26,          // index
    effString2Parameter = 27,        // index, ptr: text
    effGetNumProgramCategories = 28, // (dep.)
    effGetProgramNameIndexed = 29,   // index, ptr: char[kVstMaxProgNameLen + 1]
    effCopyProgram = 30,             // (dep.)
    effConnectInput = 31,            // (dep.)
    effConnectOutput = 32,           // (dep.)
    effGetInputProperties = 33,      // index, ptr: VstPinProperties*
    effGetOutputProperties = 34,     // index, ptr: VstPinProperties*
    effGetPlugCategory = 35,         // returns VstPlugCategory
    effGetCurrentPosition = 36,      // (dep.)
    effGetDestinationBuffer = 37,    // (dep.)
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,     // value: VstSpeakerArrangement* in, ptr: out
    effSetBlockSizeAndSampleRate = 43, // (dep.)
    effSetBypass = 44,                 // value: on/off
    effGetEffectName = 45,             // ptr: char[kVstMaxEffectNameLen + 1]
    effGetErrorText = 46,              // (dep.)
    effGetVendorString = 47,           // ptr: char[kVstMaxVendorStrLen + 1]
    effGetProductString = 48,          // ptr: char[kVstMaxProductStrLen + 1]
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51, // ptr: capability text; returns 1 yes, -1 no, 0 don't know
    effGetTailSize = 52,
    effIdle = 53,                   // (dep.)
    effGetIcon = 54,                // (dep.)
    effSetViewPosition = 55,        // (dep.)
    effGetParameterProperties = 56, // index, ptr: VstParameterProperties*
    effKeysRequired = 57,           // (dep.)
    effGetVstVersion = 58,
    effEditKeyDown = 59, // index: character, value: virtual key, opt: modifiers
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66, // index: MIDI channel, ptr: MidiKeyName*
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69, // value: VstSpeakerArrangement** in, ptr: out
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77, // value: VstProcessPrecision
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// ---------------------------------------------------------------------------
// Opcodes the plug-in sends to the host (audioMasterCallback)

enum AudioMasterOpcodes : VstInt32
{
    audioMasterAutomate = 0, // index: parameter, opt: value
    audioMasterVersion = 1,  // returns the host's VST version (2400)
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,                 // (dep.)
    audioMasterWantMidi = 6,                     // (dep.)
    audioMasterGetTime = 7,                      // value: wanted VstTimeInfoFlags; returns VstTimeInfo*
    audioMasterProcessEvents = 8,                // ptr: VstEvents*
    audioMasterSetTime = 9,                      // (dep.)
    audioMasterTempoAt = 10,                     // (dep.)
    audioMasterGetNumAutomatableParameters = 11, // (dep.)
    audioMasterGetParameterQuantization = 12,    // (dep.)
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,   // (dep.)
    audioMasterSizeWindow = 15, // index: width, value: height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,         // (dep.)
    audioMasterGetNextPlug = 21,             // (dep.)
    audioMasterWillReplaceOrAccumulate = 22, // (dep.)
    audioMasterGetCurrentProcessLevel = 23,  // returns VstProcessLevels
    audioMasterGetAutomationState = 24,      // returns VstAutomationStates
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,         // (dep.)
    audioMasterGetOutputSpeakerArrangement = 31, // (dep.)
    audioMasterGetVendorString = 32,             // ptr: char[kVstMaxVendorStrLen + 1]
    audioMasterGetProductString = 33,            // ptr: char[kVstMaxProductStrLen + 1]
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,     // (dep.)
    audioMasterCanDo = 37,       // ptr: capability text
    audioMasterGetLanguage = 38, // returns VstHostLanguage
    audioMasterOpenWindow = 39,  // (dep.)
    audioMasterCloseWindow = 40, // (dep.)
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43, // index: parameter
    audioMasterEndEdit = 44,   // index: parameter
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,                   // (dep.)
    audioMasterGetChunkFile = 48,               // (dep.)
    audioMasterGetInputSpeakerArrangement = 49, // (dep.)
};

// ---------------------------------------------------------------------------
// Text lengths (buffers hold one more byte for the terminating zero)

enum VstStringConstants : VstInt32
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100,
};

// ---------------------------------------------------------------------------
// Categories, precision, process levels, automation states, languages

enum VstPlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
    kPlugCategMaxCount = 12,
};

enum VstProcessPrecision : VstInt32
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1,
};

enum VstProcessLevels : VstInt32
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

enum VstAutomationStates : VstInt32
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff = 1,
    kVstAutomationRead = 2,
    kVstAutomationWrite = 3,
    kVstAutomationReadWrite = 4,
};

enum VstHostLanguage : VstInt32
{
    kVstLangEnglish = 1,
    kVstLangGerman = 2,
    kVstLangFrench = 3,
    kVstLangItalian = 4,
    kVstLangSpanish = 5,
    kVstLangJapanese = 6,
};

// ---------------------------------------------------------------------------
// Events (effProcessEvents, audioMasterProcessEvents)

enum VstEventTypes : VstInt32
{
    kVstMidiType = 1,
    kVstSysExType = 6,
};

struct VstEvent
{
    VstInt32 type;        // VstEventTypes
    VstInt32 byteSize;    // of the whole event less the first two fields
    VstInt32 deltaFrames; // sample offset in the block
    VstInt32 flags;
    char data[16];
};

enum VstMidiEventFlags : VstInt32
{
    kVstMidiEventIsRealtime = 1 << 0,
};

struct VstMidiEvent
{
    VstInt32 type;     // kVstMidiType
    VstInt32 byteSize; // sizeof (VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;      // VstMidiEventFlags
    VstInt32 noteLength; // in samples, 0 when unknown
    VstInt32 noteOffset;
    char midiData[4]; // 1 to 3 bytes of the message, the rest zero
    char detune;      // cents, -64 to 63
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type; // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    char* sysexDump;
    VstIntPtr resvd2;
};

// A list of events; the sender allocates room for numEvents pointers beyond
// the two that are declared.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

// ---------------------------------------------------------------------------
// Time information (audioMasterGetTime)

enum VstTimeInfoFlags : VstInt32
{
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

enum VstSmpteFrameRate : VstInt32
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

struct VstTimeInfo
{
    double samplePos;     // always valid
    double sampleRate;    // always valid
    double nanoSeconds;   // system time, kVstNanosValid
    double ppqPos;        // in quarter notes, kVstPpqPosValid
    double tempo;         // BPM, kVstTempoValid
    double barStartPos;   // quarter notes of the last bar start, kVstBarsValid
    double cycleStartPos; // kVstCyclePosValid
    double cycleEndPos;
    VstInt32 timeSigNumerator; // kVstTimeSigValid
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;        // kVstSmpteValid
    VstInt32 smpteFrameRate;     // VstSmpteFrameRate
    VstInt32 samplesToNextClock; // kVstClockValid
    VstInt32 flags;              // VstTimeInfoFlags
};

// ---------------------------------------------------------------------------
// Pins, speakers and parameter properties

enum VstPinPropertiesFlags : VstInt32
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,   // first of a stereo pair
    kVstPinUseSpeaker = 1 << 2, // arrangementType is valid
};

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;           // VstPinPropertiesFlags
    VstInt32 arrangementType; // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstSpeakerArrangementType : VstInt32
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    kSpeakerArr102 = 28,
    kNumSpeakerArr = 29,
};

enum VstSpeakerType : VstInt32
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL = 1,
    kSpeakerR = 2,
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerCs = kSpeakerS,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19,
};

struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type; // VstSpeakerType
    char future[28];
};

// The interface declares eight speakers; a larger arrangement is allocated by
// its sender with room for more.
struct VstSpeakerArrangement
{
    VstInt32 type; // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

enum VstParameterFlags : VstInt32
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags; // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    VstInt16 displayIndex;
    VstInt16 category;
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

// ---------------------------------------------------------------------------
// MIDI key names (effGetMidiKeyName) and the editor rectangle

struct MidiKeyName
{
    VstInt32 thisProgramIndex;
    VstInt32 thisKeyNumber;       // 0 to 127
    char keyName[kVstMaxNameLen]; // zero-terminated, at most 63 bytes of text
    VstInt32 reserved;
    VstInt32 flags;
};

struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// ---------------------------------------------------------------------------
// The 64-bit layout; the test compares these with fst where fst knows them.

static_assert(sizeof(void*) == 8, "this header states the 64-bit layout");
static_assert(sizeof(AEffect) == 192, "AEffect: 64-bit layout");
static_assert(sizeof(VstEvent) == 32, "VstEvent");
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent");
static_assert(sizeof(VstMidiSysexEvent) == 48, "VstMidiSysexEvent");
static_assert(sizeof(VstEvents) == 32, "VstEvents");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties");
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement");
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties");
static_assert(sizeof(MidiKeyName) == 80, "MidiKeyName");
static_assert(sizeof(ERect) == 8, "ERect");
} // namespace vst
