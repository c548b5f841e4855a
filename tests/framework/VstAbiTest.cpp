// Our VST 2.4 header (framework/VstAbi.h) against Debian's fst header, which
// was written independently of ours: every number and layout that fst knows
// must agree. Where fst is known to be wrong or does not know a value, the
// difference is stated as an explicit expectation, so that a change on either
// side shows up here.
//
// fst's values that it has not discovered are placeholders of 100000 + its line
// number, or 0 for unknown flags; both are recognised below.

#include "framework/VstAbi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <tuple>
#include <type_traits>

// fst marks what it does not know with deprecation attributes, which it drops
// on request, and with #warning lines for GCC and clang alone. GCC 12 ignores
// `#pragma GCC diagnostic ignored "-Wcpp"` for #warning, so fst is read with
// __GNUC__ hidden for its length (it tests __GNUC__ only for those two
// purposes) and the root build's flags stay as they are.
#define FST_DONT_DEPRECATE_UNKNOWN 1
#pragma push_macro("__GNUC__")
#pragma push_macro("__clang__")
#undef __GNUC__
#undef __clang__
#include <pluginterfaces/fst/fst.h>
#pragma pop_macro("__clang__")
#pragma pop_macro("__GNUC__")
#if !defined(__GNUC__)
#error "__GNUC__ must be back after fst"
#endif

// fst defines kVstVersion as a macro, which would rewrite vst::kVstVersion.
namespace
{
// Stores the macro's value in a constant while the macro still exists. After the #undef that
// follows, the name can be used with the vst namespace again, and this constant is what remains of
// fst's number.
constexpr long fstVstVersion = kVstVersion;
}
#undef kVstVersion

namespace
{
// Recognises only the large placeholders. An unknown flag of 0 cannot be told from a real 0, so
// those are compared by explicit expectations in the tests. The test suits small numbers only: a
// packed four-character code would also count as a placeholder.
bool isFstPlaceholder(long long value)
{
    return value >= 100000;
}

// A function pointer type's result and parameters after the first (the
// descriptor pointer, whose type differs by design).
template <typename>
struct CallShape;

// Matches a function pointer with at least one parameter, drops the first and keeps the result and
// the rest in a tuple. Any other type finds only the undefined primary template, so a wrong use
// stops the build instead of comparing as different.
template <typename R, typename First, typename... Rest>
struct CallShape<R (*)(First, Rest...)>
{
    using type = std::tuple<R, Rest...>;
};

// True when result, number, order and types of the remaining parameters are identical. A
// conversion between similar types is not enough, because the two sides call each other through
// raw pointers.
template <typename Ours, typename Theirs>
constexpr bool sameCallShape = std::is_same_v<typename CallShape<Ours>::type, typename CallShape<Theirs>::type>;
} // namespace

// Both sides are widened to long long, because the constants belong to different enumerations,
// which could not be compared cleanly as they are. The message carries the source text of both
// names, since a bare pair of numbers would not tell which constant differs.
#define EXPECT_SAME_NUMBER(ours, theirs)                                                                               \
    EXPECT_EQ(static_cast<long long>(ours), static_cast<long long>(theirs)) << #ours " against fst's " #theirs
// Looks up one name in both headers. It cannot be used for a name that fst defines as a macro,
// because the preprocessor would replace it on both sides; this is why the version number goes
// through fstVstVersion.
#define EXPECT_SAME(name) EXPECT_SAME_NUMBER(vst::name, ::name)
#define EXPECT_FST_PLACEHOLDER(ours, theirs)                                                                           \
    EXPECT_TRUE(isFstPlaceholder(theirs)) << "fst now knows " #theirs ": compare it with " #ours;                      \
    EXPECT_FALSE(isFstPlaceholder(ours))

// Compares the position only. It is used where the width differs on purpose, or where a field is
// an array without a declared length, whose size cannot be taken.
#define EXPECT_SAME_OFFSET(ours, theirs, field)                                                                        \
    EXPECT_EQ(offsetof(vst::ours, field), offsetof(theirs, field)) << #ours "::" #field
// Compares position and width, but not the type: an int and a float of 4 bytes at the same place
// would pass. It needs the same field name in both headers; renamed fields are compared by hand in
// the tests.
#define EXPECT_SAME_FIELD(ours, theirs, field)                                                                         \
    EXPECT_SAME_OFFSET(ours, theirs, field);                                                                           \
    EXPECT_EQ(sizeof(vst::ours::field), sizeof(theirs::field)) << #ours "::" #field " width"

// The integer types come first, because every record and call below is built from them.
TEST(VstAbi, BasicTypesAndMagicMatchFst)
{
    // Checked while compiling, so a mismatch stops the build before any test runs.
    static_assert(std::is_same_v<vst::VstIntPtr, ::VstIntPtr>);
    static_assert(std::is_same_v<vst::VstInt32, ::VstInt32>);
    // Pointers travel through this integer type in the dispatcher's arguments, so it has to be as
    // wide as a pointer.
    EXPECT_EQ(sizeof(vst::VstIntPtr), sizeof(void*));

    EXPECT_SAME(kEffectMagic);
    // The letters VstP as bytes 56 73 74 50, with the first letter in the highest byte.
    EXPECT_EQ(vst::kEffectMagic, 0x56737450);
    EXPECT_SAME_NUMBER(vst::kEffectMagic, CCONST('V', 's', 't', 'P'));
    // Uses the constant saved before the macro was removed, as the plain name now means only ours.
    EXPECT_SAME_NUMBER(vst::kVstVersion, fstVstVersion);
    // The same packing traced for other letters: T is 54, L is 4C, V is 56 and 2 is 32, which
    // gives 544C5632. The next line checks that fst packs in the same order.
    EXPECT_EQ(vst::fourCharCode('T', 'L', 'V', '2'), 0x544C5632);
    EXPECT_SAME_NUMBER(vst::fourCharCode('T', 'L', 'V', '2'), CCONST('T', 'L', 'V', '2'));
}

// A wrong parameter type would still compile in each header by itself, but host and plug-in would
// then read each other's arguments wrongly.
TEST(VstAbi, CallTypesMatchFst)
{
    static_assert(sameCallShape<vst::AEffectDispatcherProc, ::AEffectDispatcherProc>);
    static_assert(sameCallShape<vst::audioMasterCallback, ::audioMasterCallback>);
    static_assert(sameCallShape<vst::AEffectProcessProc, ::AEffectProcessProc>);
    static_assert(sameCallShape<vst::AEffectProcessDoubleProc, ::AEffectProcessDoubleProc>);
    static_assert(sameCallShape<vst::AEffectSetParameterProc, ::AEffectSetParameterProc>);
    static_assert(sameCallShape<vst::AEffectGetParameterProc, ::AEffectGetParameterProc>);
    // Stated against our own types only: the entry point takes the host callback and returns the
    // descriptor, so dropping its first parameter would leave nothing but the result to compare.
    static_assert(std::is_same_v<vst::PluginEntryProc, vst::AEffect* (*) (vst::audioMasterCallback)>);
    // The checks above are done by the compiler; this only gives the test something to report at
    // run time.
    SUCCEED();
}

// Only the bare number passes between host and plug-in. An entry inserted or moved in our
// enumeration would shift those after it and still compile, so each opcode is compared on its own.
TEST(VstAbi, PluginOpcodesMatchFst)
{
    EXPECT_SAME(effOpen);
    EXPECT_SAME(effClose);
    EXPECT_SAME(effSetProgram);
    EXPECT_SAME(effGetProgram);
    EXPECT_SAME(effSetProgramName);
    EXPECT_SAME(effGetProgramName);
    EXPECT_SAME(effGetParamLabel);
    EXPECT_SAME(effGetParamDisplay);
    EXPECT_SAME(effGetParamName);
    EXPECT_SAME(effSetSampleRate);
    EXPECT_SAME(effSetBlockSize);
    EXPECT_SAME(effMainsChanged);
    EXPECT_SAME(effEditGetRect);
    EXPECT_SAME(effEditOpen);
    EXPECT_SAME(effEditClose);
    EXPECT_SAME(effEditIdle);
    EXPECT_SAME(effIdentify);
    EXPECT_SAME(effGetChunk);
    EXPECT_SAME(effSetChunk);
    EXPECT_SAME(effProcessEvents);
    EXPECT_SAME(effCanBeAutomated);
    EXPECT_SAME(effString2Parameter);
    EXPECT_SAME(effGetProgramNameIndexed);
    EXPECT_SAME(effGetInputProperties);
    EXPECT_SAME(effGetOutputProperties);
    EXPECT_SAME(effGetPlugCategory);
    EXPECT_SAME(effSetSpeakerArrangement);
    EXPECT_SAME(effGetEffectName);
    EXPECT_SAME(effGetVendorString);
    EXPECT_SAME(effGetProductString);
    EXPECT_SAME(effGetVendorVersion);
    EXPECT_SAME(effVendorSpecific);
    EXPECT_SAME(effCanDo);
    EXPECT_SAME(effGetVstVersion);
    EXPECT_SAME(effGetCurrentMidiProgram);
    EXPECT_SAME(effGetSpeakerArrangement);
    EXPECT_SAME(effShellGetNextPlugin);
    EXPECT_SAME(effStartProcess);
    EXPECT_SAME(effStopProcess);
    EXPECT_SAME(effSetTotalSampleToProcess);
    EXPECT_SAME(effSetProcessPrecision);

    // fst knows the key-name opcode's number under a name of its own
    EXPECT_SAME_NUMBER(vst::effGetMidiKeyName, ::fst_effGetMidiNoteName);
}

// Done in two steps: first that fst really has no number for an opcode, then the literal number
// that ours must have.
TEST(VstAbi, PluginOpcodesThatFstDoesNotKnow)
{
    // Also a reminder: when fst learns one of these, the expectation fails and the line can move
    // to the test above as an ordinary comparison.
    EXPECT_FST_PLACEHOLDER(vst::effKeysRequired, ::effKeysRequired);
    EXPECT_FST_PLACEHOLDER(vst::effEditDraw, ::effEditDraw);
    EXPECT_FST_PLACEHOLDER(vst::effEditMouse, ::effEditMouse);
    EXPECT_FST_PLACEHOLDER(vst::effEditSleep, ::effEditSleep);
    EXPECT_FST_PLACEHOLDER(vst::effEditTop, ::effEditTop);
    EXPECT_FST_PLACEHOLDER(vst::effGetNumMidiInputChannels, ::effGetNumMidiInputChannels);
    EXPECT_FST_PLACEHOLDER(vst::effGetNumMidiOutputChannels, ::effGetNumMidiOutputChannels);
    EXPECT_FST_PLACEHOLDER(vst::effSetBypass, ::effSetBypass);
    EXPECT_FST_PLACEHOLDER(vst::effGetTailSize, ::effGetTailSize);
    EXPECT_FST_PLACEHOLDER(vst::effConnectInput, ::effConnectInput);
    EXPECT_FST_PLACEHOLDER(vst::effConnectOutput, ::effConnectOutput);
    EXPECT_FST_PLACEHOLDER(vst::effIdle, ::effIdle);
    EXPECT_FST_PLACEHOLDER(vst::effBeginSetProgram, ::effBeginSetProgram);
    EXPECT_FST_PLACEHOLDER(vst::effEndSetProgram, ::effEndSetProgram);

    // These fst lacks altogether (and the placeholders above): the interface's numbers.
    EXPECT_EQ(vst::effGetVu, 9);
    // From here some names appear a second time. The placeholder check only showed that fst gives
    // no answer, so the literal is what pins our value.
    EXPECT_EQ(vst::effEditDraw, 16);
    EXPECT_EQ(vst::effEditMouse, 17);
    EXPECT_EQ(vst::effEditKey, 18);
    EXPECT_EQ(vst::effEditTop, 20);
    EXPECT_EQ(vst::effEditSleep, 21);
    // The numbers are not continuous. A gap stands for an opcode that is compared with fst in the
    // previous test.
    EXPECT_EQ(vst::effGetNumProgramCategories, 28);
    EXPECT_EQ(vst::effCopyProgram, 30);
    EXPECT_EQ(vst::effConnectInput, 31);
    EXPECT_EQ(vst::effConnectOutput, 32);
    EXPECT_EQ(vst::effGetCurrentPosition, 36);
    EXPECT_EQ(vst::effGetDestinationBuffer, 37);
    EXPECT_EQ(vst::effOfflineNotify, 38);
    EXPECT_EQ(vst::effOfflinePrepare, 39);
    EXPECT_EQ(vst::effOfflineRun, 40);
    EXPECT_EQ(vst::effProcessVarIo, 41);
    EXPECT_EQ(vst::effSetBlockSizeAndSampleRate, 43);
    EXPECT_EQ(vst::effSetBypass, 44);
    EXPECT_EQ(vst::effGetErrorText, 46);
    EXPECT_EQ(vst::effGetTailSize, 52);
    EXPECT_EQ(vst::effIdle, 53);
    EXPECT_EQ(vst::effGetIcon, 54);
    EXPECT_EQ(vst::effSetViewPosition, 55);
    EXPECT_EQ(vst::effGetParameterProperties, 56);
    EXPECT_EQ(vst::effKeysRequired, 57);
    EXPECT_EQ(vst::effEditKeyDown, 59);
    EXPECT_EQ(vst::effEditKeyUp, 60);
    EXPECT_EQ(vst::effSetEditKnobMode, 61);
    EXPECT_EQ(vst::effGetMidiProgramName, 62);
    EXPECT_EQ(vst::effGetMidiProgramCategory, 64);
    EXPECT_EQ(vst::effHasMidiProgramsChanged, 65);
    // 66 is left out between 65 and 67: it is the key-name opcode, which was compared under fst's
    // own name for it.
    EXPECT_EQ(vst::effBeginSetProgram, 67);
    EXPECT_EQ(vst::effEndSetProgram, 68);
    EXPECT_EQ(vst::effSetPanLaw, 74);
    EXPECT_EQ(vst::effBeginLoadBank, 75);
    EXPECT_EQ(vst::effBeginLoadProgram, 76);
    EXPECT_EQ(vst::effGetNumMidiInputChannels, 78);
    EXPECT_EQ(vst::effGetNumMidiOutputChannels, 79);
}

// These numbers run the other way, from plug-in to host, and are counted separately from the
// plug-in's opcodes, so the same number means something else in each direction.
TEST(VstAbi, HostOpcodesMatchFst)
{
    EXPECT_SAME(audioMasterAutomate);
    EXPECT_SAME(audioMasterVersion);
    EXPECT_SAME(audioMasterCurrentId);
    EXPECT_SAME(audioMasterWantMidi);
    EXPECT_SAME(audioMasterGetTime);
    EXPECT_SAME(audioMasterProcessEvents);
    EXPECT_SAME(audioMasterTempoAt);
    EXPECT_SAME(audioMasterSizeWindow);
    EXPECT_SAME(audioMasterGetSampleRate);
    EXPECT_SAME(audioMasterGetBlockSize);
    EXPECT_SAME(audioMasterGetCurrentProcessLevel);
    EXPECT_SAME(audioMasterGetVendorString);
    EXPECT_SAME(audioMasterGetProductString);
    EXPECT_SAME(audioMasterGetVendorVersion);
    EXPECT_SAME(audioMasterCanDo);
    EXPECT_SAME(audioMasterBeginEdit);
    EXPECT_SAME(audioMasterEndEdit);
}

// Same two steps as for the plug-in's opcodes. All names in the first list return in the second
// with their literal number.
TEST(VstAbi, HostOpcodesThatFstDoesNotKnow)
{
    EXPECT_FST_PLACEHOLDER(vst::audioMasterIdle, ::audioMasterIdle);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterPinConnected, ::audioMasterPinConnected);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterSetTime, ::audioMasterSetTime);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetNumAutomatableParameters, ::audioMasterGetNumAutomatableParameters);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetParameterQuantization, ::audioMasterGetParameterQuantization);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterIOChanged, ::audioMasterIOChanged);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterNeedIdle, ::audioMasterNeedIdle);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetInputLatency, ::audioMasterGetInputLatency);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetOutputLatency, ::audioMasterGetOutputLatency);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetPreviousPlug, ::audioMasterGetPreviousPlug);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetNextPlug, ::audioMasterGetNextPlug);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterWillReplaceOrAccumulate, ::audioMasterWillReplaceOrAccumulate);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetAutomationState, ::audioMasterGetAutomationState);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOfflineStart, ::audioMasterOfflineStart);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOfflineRead, ::audioMasterOfflineRead);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOfflineWrite, ::audioMasterOfflineWrite);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOfflineGetCurrentPass, ::audioMasterOfflineGetCurrentPass);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOfflineGetCurrentMetaPass, ::audioMasterOfflineGetCurrentMetaPass);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterSetOutputSampleRate, ::audioMasterSetOutputSampleRate);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetOutputSpeakerArrangement, ::audioMasterGetOutputSpeakerArrangement);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterVendorSpecific, ::audioMasterVendorSpecific);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterSetIcon, ::audioMasterSetIcon);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetLanguage, ::audioMasterGetLanguage);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOpenWindow, ::audioMasterOpenWindow);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterCloseWindow, ::audioMasterCloseWindow);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetDirectory, ::audioMasterGetDirectory);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterUpdateDisplay, ::audioMasterUpdateDisplay);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterOpenFileSelector, ::audioMasterOpenFileSelector);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterCloseFileSelector, ::audioMasterCloseFileSelector);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterEditFile, ::audioMasterEditFile);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetChunkFile, ::audioMasterGetChunkFile);
    EXPECT_FST_PLACEHOLDER(vst::audioMasterGetInputSpeakerArrangement, ::audioMasterGetInputSpeakerArrangement);

    // the interface's numbers
    EXPECT_EQ(vst::audioMasterIdle, 3);
    // Literals and not a comparison between our own constants, so that a shift of the whole
    // enumeration cannot go unnoticed.
    EXPECT_EQ(vst::audioMasterPinConnected, 4);
    EXPECT_EQ(vst::audioMasterSetTime, 9);
    EXPECT_EQ(vst::audioMasterGetNumAutomatableParameters, 11);
    EXPECT_EQ(vst::audioMasterGetParameterQuantization, 12);
    EXPECT_EQ(vst::audioMasterIOChanged, 13);
    EXPECT_EQ(vst::audioMasterNeedIdle, 14);
    EXPECT_EQ(vst::audioMasterGetInputLatency, 18);
    EXPECT_EQ(vst::audioMasterGetOutputLatency, 19);
    EXPECT_EQ(vst::audioMasterGetPreviousPlug, 20);
    EXPECT_EQ(vst::audioMasterGetNextPlug, 21);
    EXPECT_EQ(vst::audioMasterWillReplaceOrAccumulate, 22);
    EXPECT_EQ(vst::audioMasterGetAutomationState, 24);
    EXPECT_EQ(vst::audioMasterOfflineStart, 25);
    EXPECT_EQ(vst::audioMasterOfflineRead, 26);
    EXPECT_EQ(vst::audioMasterOfflineWrite, 27);
    EXPECT_EQ(vst::audioMasterOfflineGetCurrentPass, 28);
    EXPECT_EQ(vst::audioMasterOfflineGetCurrentMetaPass, 29);
    EXPECT_EQ(vst::audioMasterSetOutputSampleRate, 30);
    EXPECT_EQ(vst::audioMasterGetOutputSpeakerArrangement, 31);
    // The sequence jumps from 31 to 35 and again after 36, so the enumeration needs explicit
    // values at these places; simple counting would give wrong numbers.
    EXPECT_EQ(vst::audioMasterVendorSpecific, 35);
    EXPECT_EQ(vst::audioMasterSetIcon, 36);
    EXPECT_EQ(vst::audioMasterGetLanguage, 38);
    EXPECT_EQ(vst::audioMasterOpenWindow, 39);
    EXPECT_EQ(vst::audioMasterCloseWindow, 40);
    EXPECT_EQ(vst::audioMasterGetDirectory, 41);
    EXPECT_EQ(vst::audioMasterUpdateDisplay, 42);
    EXPECT_EQ(vst::audioMasterOpenFileSelector, 45);
    EXPECT_EQ(vst::audioMasterCloseFileSelector, 46);
    EXPECT_EQ(vst::audioMasterEditFile, 47);
    EXPECT_EQ(vst::audioMasterGetChunkFile, 48);
    EXPECT_EQ(vst::audioMasterGetInputSpeakerArrangement, 49);
}

// Flags are single bits that get combined, whereas categories are plain numbers of which a plug-in
// reports one.
TEST(VstAbi, EffectFlagsAndCategoriesMatchFst)
{
    EXPECT_SAME(effFlagsHasEditor);
    EXPECT_SAME(effFlagsCanReplacing);
    EXPECT_SAME(effFlagsProgramChunks);
    EXPECT_SAME(effFlagsIsSynth);
    EXPECT_SAME(effFlagsNoSoundInStop);
    EXPECT_SAME(effFlagsCanDoubleReplacing);
    // the four flags the descriptor carries
    EXPECT_EQ(vst::effFlagsHasEditor, 1);
    // The bits need not be neighbours: 16 is bit 4, 32 is bit 5, 256 is bit 8. An effect with
    // editor, replacing, chunks and synth set carries 1 + 16 + 32 + 256 = 305.
    EXPECT_EQ(vst::effFlagsCanReplacing, 16);
    EXPECT_EQ(vst::effFlagsProgramChunks, 32);
    EXPECT_EQ(vst::effFlagsIsSynth, 256);
    EXPECT_EQ(vst::effFlagsNoSoundInStop, 512);

    EXPECT_SAME(kPlugCategUnknown);
    EXPECT_SAME(kPlugCategEffect);
    EXPECT_SAME(kPlugCategSynth);
    EXPECT_SAME(kPlugCategAnalysis);
    EXPECT_SAME(kPlugCategMastering);
    EXPECT_SAME(kPlugCategSpacializer);
    EXPECT_SAME(kPlugCategRoomFx);
    // The name lacks the Categ part that its neighbours have; both headers spell it this way.
    EXPECT_SAME(kPlugSurroundFx);
    EXPECT_SAME(kPlugCategRestoration);
    EXPECT_SAME(kPlugCategOfflineProcess);
    EXPECT_SAME(kPlugCategShell);
    EXPECT_SAME(kPlugCategGenerator);
    // The count closes the enumeration, so a category added or lost on one side fails here even if
    // nobody added a line for it.
    EXPECT_SAME(kPlugCategMaxCount);
    EXPECT_EQ(vst::kPlugCategSynth, 2);
}

// Some of the values fst knows and some it does not, so both kinds of check appear side by side.
TEST(VstAbi, SpeakerArrangementsAndSpeakersMatchFstWhereKnown)
{
    EXPECT_SAME(kSpeakerArrUserDefined);
    EXPECT_SAME(kSpeakerArrEmpty);
    EXPECT_SAME(kSpeakerArrMono);
    EXPECT_SAME(kSpeakerArrStereo);
    EXPECT_SAME(kSpeakerArr102);
    EXPECT_SAME(kSpeakerM);
    EXPECT_SAME(kSpeakerL);
    EXPECT_SAME(kSpeakerR);

    // A selection of the unknown values, not all of them. The literals further down fix points
    // along each enumeration, so a missing entry before one of them would show.
    EXPECT_FST_PLACEHOLDER(vst::kSpeakerArrStereoSurround, ::kSpeakerArrStereoSurround);
    EXPECT_FST_PLACEHOLDER(vst::kSpeakerArr51, ::kSpeakerArr51);
    EXPECT_FST_PLACEHOLDER(vst::kSpeakerArr81Music, ::kSpeakerArr81Music);
    EXPECT_FST_PLACEHOLDER(vst::kSpeakerC, ::kSpeakerC);
    EXPECT_FST_PLACEHOLDER(vst::kSpeakerLfe2, ::kSpeakerLfe2);
    // Only fst's side is tested. Our value, 0x7fffffff, is itself above the limit of 100000, so
    // the usual macro would take it for a placeholder and fail.
    EXPECT_TRUE(isFstPlaceholder(::kSpeakerUndefined));

    EXPECT_EQ(vst::kSpeakerArrStereoSurround, 2);
    EXPECT_EQ(vst::kSpeakerArr51, 15);
    EXPECT_EQ(vst::kSpeakerArr81Music, 27);
    // A count and not an arrangement: it has to lie above the largest arrangement number, and 27
    // is among those checked.
    EXPECT_EQ(vst::kNumSpeakerArr, 29);
    EXPECT_EQ(vst::kSpeakerC, 3);
    EXPECT_EQ(vst::kSpeakerLfe2, 19);
    // The largest positive 32-bit number, so it cannot collide with a speaker counted up from the
    // start.
    EXPECT_EQ(vst::kSpeakerUndefined, 0x7fffffff);
}

// The flags are bits of one field in the time record. The SMPTE rates further down are plain
// numbers for a field of their own.
TEST(VstAbi, TimeInfoFlagsMatchFstExceptTheAutomationFlags)
{
    EXPECT_SAME(kVstTransportChanged);
    EXPECT_SAME(kVstTransportPlaying);
    EXPECT_SAME(kVstTransportCycleActive);
    EXPECT_SAME(kVstTransportRecording);
    EXPECT_SAME(kVstNanosValid);
    EXPECT_SAME(kVstPpqPosValid);
    EXPECT_SAME(kVstTempoValid);
    EXPECT_SAME(kVstBarsValid);
    EXPECT_SAME(kVstCyclePosValid);
    EXPECT_SAME(kVstTimeSigValid);
    EXPECT_SAME(kVstSmpteValid);
    EXPECT_SAME(kVstClockValid);
    EXPECT_EQ(vst::kVstTransportChanged, 1);
    EXPECT_EQ(vst::kVstTransportPlaying, 2);
    // The bits that say which fields are valid start at bit 8, that is 256; the last one checked,
    // bit 15, is 32768. The transport states lie in the low bits.
    EXPECT_EQ(vst::kVstNanosValid, 1 << 8);
    EXPECT_EQ(vst::kVstClockValid, 1 << 15);

    // fst's unknown flags are 0
    EXPECT_EQ(::kVstAutomationWriting, 0);
    // Expected to be 0 so that a later fst with the real bits fails here. The placeholder macro
    // would not do, as 0 is below its limit.
    EXPECT_EQ(::kVstAutomationReading, 0);
    // Bits 6 and 7, that is 64 and 128, which lie between the transport states and the validity
    // flags.
    EXPECT_EQ(vst::kVstAutomationWriting, 1 << 6);
    EXPECT_EQ(vst::kVstAutomationReading, 1 << 7);

    EXPECT_FST_PLACEHOLDER(vst::kVstSmpte24fps, ::kVstSmpte24fps);
    EXPECT_FST_PLACEHOLDER(vst::kVstSmpte30dfps, ::kVstSmpte30dfps);
    EXPECT_FST_PLACEHOLDER(vst::kVstSmpte60fps, ::kVstSmpte60fps);
    // The first rate is 0, so a zeroed field already names a frame rate and cannot mean that none
    // is given.
    EXPECT_EQ(vst::kVstSmpte24fps, 0);
    // These literals are spread over the enumeration, up to 13, so an entry missing anywhere
    // before one of them shifts it.
    EXPECT_EQ(vst::kVstSmpte30fps, 3);
    EXPECT_EQ(vst::kVstSmpteFilm35mm, 7);
    EXPECT_EQ(vst::kVstSmpte239fps, 10);
    EXPECT_EQ(vst::kVstSmpte60fps, 13);
}

// Constants of several unrelated groups: those where fst is right are compared, the others get one
// expectation for each side.
TEST(VstAbi, OtherConstantsMatchFstWhereFstIsRight)
{
    EXPECT_SAME(kVstMaxLabelLen);
    EXPECT_SAME(kVstMaxShortLabelLen);
    EXPECT_SAME(kVstMaxParamStrLen);
    EXPECT_SAME(kVstProcessPrecision32);
    EXPECT_SAME(kVstProcessPrecision64);
    EXPECT_SAME(kVstMidiType);
    EXPECT_SAME(kVstSysExType);
    EXPECT_SAME(kVstProcessLevelUnknown);
    EXPECT_SAME(kVstProcessLevelRealtime);
    EXPECT_SAME(kVstProcessLevelOffline);
    // fst's 0 for an unknown flag happens to be this state's value
    EXPECT_SAME(kVstAutomationUnsupported);

    // fst's guesses for the text lengths are larger than the interface's
    EXPECT_EQ(::kVstMaxProductStrLen, 128);
    // fst's lengths are written down too, so the difference stays visible and a correction in fst
    // is noticed.
    EXPECT_EQ(::kVstMaxVendorStrLen, 128);
    EXPECT_EQ(::kVstMaxProgNameLen, 25);
    // Half of fst's number. Text written up to a length of 128 would run past the end of a buffer
    // made for 64, so our header has to keep the smaller one.
    EXPECT_EQ(vst::kVstMaxProductStrLen, 64);
    EXPECT_EQ(vst::kVstMaxVendorStrLen, 64);
    // One less than fst's 25.
    EXPECT_EQ(vst::kVstMaxProgNameLen, 24);
    EXPECT_EQ(vst::kVstMaxEffectNameLen, 32);
    EXPECT_EQ(vst::kVstMaxNameLen, 64);
    // Already equal to fst's above; the literal guards against both changing together.
    EXPECT_EQ(vst::kVstMaxParamStrLen, 8);

    // fst's pin flags are 0, which makes every stereo pair look mono
    EXPECT_EQ(::kVstPinIsActive, 0);
    EXPECT_EQ(::kVstPinIsStereo, 0);
    EXPECT_EQ(::kVstPinUseSpeaker, 0);
    // Three separate bits, so an active stereo pin is 1 + 2 = 3. With fst's zeros, a test for any
    // of these flags would give false for every pin.
    EXPECT_EQ(vst::kVstPinIsActive, 1);
    EXPECT_EQ(vst::kVstPinIsStereo, 2);
    EXPECT_EQ(vst::kVstPinUseSpeaker, 4);

    EXPECT_FST_PLACEHOLDER(vst::kVstProcessLevelUser, ::kVstProcessLevelUser);
    EXPECT_FST_PLACEHOLDER(vst::kVstLangEnglish, ::kVstLangEnglish);
    EXPECT_EQ(vst::kVstProcessLevelUser, 1);
    // 2 is not listed between 1 and 3; the remaining levels are compared with fst above.
    EXPECT_EQ(vst::kVstProcessLevelPrefetch, 3);
    EXPECT_EQ(vst::kVstLangEnglish, 1);
    EXPECT_EQ(vst::kVstMidiEventIsRealtime, 1);
}

// The descriptor is shared memory: the plug-in fills it and the host reads it at fixed positions,
// so one field of the wrong width would move everything after it. The absolute numbers below hold
// for a build with 8-byte pointers.
TEST(VstAbi, EffectLayoutMatchesFstExceptTheFlagsWidthAndTheTail)
{
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, magic);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, dispatcher);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, process);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, setParameter);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, getParameter);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, numPrograms);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, numParams);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, numInputs);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, numOutputs);
    // Position only, because the two headers disagree on the width, as shown further down.
    EXPECT_SAME_OFFSET(AEffect, t_fstEffect, flags);
    // The first field after flags. Its agreement proves that the narrower flags in our header do
    // not move the rest.
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, resvd1);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, resvd2);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, initialDelay);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, object);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, user);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, uniqueID);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, version);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, processReplacing);
    EXPECT_SAME_FIELD(AEffect, t_fstEffect, processDoubleReplacing);
    // fst's float1 and _pad2 are the interface's ioRatio and the two quality fields
    EXPECT_EQ(offsetof(vst::AEffect, ioRatio), offsetof(t_fstEffect, float1));
    // fst has one padding field where the interface has two 4-byte fields, so the second must
    // start 4 bytes into it.
    EXPECT_EQ(offsetof(vst::AEffect, realQualities), offsetof(t_fstEffect, _pad2));
    EXPECT_EQ(offsetof(vst::AEffect, offQualities), offsetof(t_fstEffect, _pad2) + 4);

    // The interface's flags are 32 bits, followed by 4 bytes of alignment before resvd1;
    // fst's are 64 bits over both.
    EXPECT_EQ(sizeof(vst::AEffect::flags), 4u);
    EXPECT_EQ(sizeof(t_fstEffect::flags), 8u);
    // The flags take 4 bytes and the pointer-sized resvd1 needs an address divisible by 8, so the
    // compiler leaves 4 bytes between them. fst reaches the same place with a field of 8.
    EXPECT_EQ(offsetof(vst::AEffect, resvd1), offsetof(vst::AEffect, flags) + 8);

    // fst ends after processDoubleReplacing; the interface has 56 reserved bytes more.
    EXPECT_EQ(sizeof(t_fstEffect), 136u);
    // The reserved tail starts exactly where fst ends: 136 + 56 gives the full 192 bytes. A
    // descriptor allocated at fst's size would be too short for code that touches the tail.
    EXPECT_EQ(offsetof(vst::AEffect, future), 136u);
    EXPECT_EQ(sizeof(vst::AEffect::future), 56u);
    EXPECT_EQ(sizeof(vst::AEffect), 192u);

    // The absolute position, as a check on the sum: from 112, two 4-byte fields and two 8-byte
    // pointers lead to 136, where the tail starts.
    EXPECT_EQ(offsetof(vst::AEffect, uniqueID), 112u);
}

// Events of different kinds are passed through one pointer type and told apart by type, so these
// records must agree in their first fields.
TEST(VstAbi, EventLayoutsMatchFstWhereFstIsRight)
{
    // The common head: four fields of 4 bytes each, 16 bytes in all.
    EXPECT_SAME_FIELD(VstEvent, t_fstEvent, type);
    EXPECT_SAME_FIELD(VstEvent, t_fstEvent, byteSize);
    EXPECT_SAME_FIELD(VstEvent, t_fstEvent, deltaFrames);
    EXPECT_SAME_FIELD(VstEvent, t_fstEvent, flags);
    // fst's generic event stops before the 16 data bytes
    EXPECT_EQ(sizeof(t_fstEvent), 16u);
    // The data starts where fst's record ends, and 16 + 16 gives the 32 bytes of the full event.
    EXPECT_EQ(offsetof(vst::VstEvent, data), 16u);
    EXPECT_EQ(sizeof(vst::VstEvent), 32u);

    // The total size is equal although the fields inside differ, so this line alone would not
    // reveal the differences listed below.
    EXPECT_EQ(sizeof(vst::VstMidiEvent), sizeof(t_fstMidiEvent));
    EXPECT_SAME_FIELD(VstMidiEvent, t_fstMidiEvent, type);
    EXPECT_SAME_FIELD(VstMidiEvent, t_fstMidiEvent, byteSize);
    EXPECT_SAME_FIELD(VstMidiEvent, t_fstMidiEvent, deltaFrames);
    EXPECT_SAME_FIELD(VstMidiEvent, t_fstMidiEvent, flags);
    EXPECT_SAME_FIELD(VstMidiEvent, t_fstMidiEvent, midiData);
    // Position only: fst has 2 bytes here and the interface has 4.
    EXPECT_SAME_OFFSET(VstMidiEvent, t_fstMidiEvent, noteLength);
    // fst guesses shorts for the fields around midiData; the interface has two
    // 32-bit fields before it and four single bytes after it.
    EXPECT_EQ(sizeof(t_fstMidiEvent::noteLength), 2u);
    EXPECT_EQ(sizeof(vst::VstMidiEvent::noteLength), 4u);
    // Traced from the start: noteLength covers 16 to 19, noteOffset 20 to 23, midiData 24 to 27,
    // and the single bytes begin at 28.
    EXPECT_EQ(offsetof(vst::VstMidiEvent, noteOffset), 20u);
    EXPECT_EQ(offsetof(vst::VstMidiEvent, detune), 28u);
    EXPECT_EQ(offsetof(vst::VstMidiEvent, noteOffVelocity), 29u);
    // fst's noteOffset at 18 lies inside our noteLength, and its detune at 20 is where our
    // noteOffset starts. Code that mixed the two headers would read the wrong fields without any
    // error.
    EXPECT_EQ(offsetof(t_fstMidiEvent, noteOffset), 18u);
    EXPECT_EQ(offsetof(t_fstMidiEvent, detune), 20u);

    EXPECT_EQ(sizeof(vst::VstMidiSysexEvent), sizeof(t_fstSysexEvent));
    EXPECT_SAME_FIELD(VstMidiSysexEvent, t_fstSysexEvent, type);
    // Position only, since the widths differ. The next field still agrees, because 4 bytes of
    // alignment follow our narrower count.
    EXPECT_SAME_OFFSET(VstMidiSysexEvent, t_fstSysexEvent, dumpBytes);
    EXPECT_SAME_FIELD(VstMidiSysexEvent, t_fstSysexEvent, resvd1);
    EXPECT_SAME_FIELD(VstMidiSysexEvent, t_fstSysexEvent, sysexDump);
    EXPECT_SAME_FIELD(VstMidiSysexEvent, t_fstSysexEvent, resvd2);
    EXPECT_EQ(sizeof(vst::VstMidiSysexEvent::dumpBytes), 4u); // fst: pointer-sized
    // Stated for fst as well, so a correction there fails here and the pair can become an ordinary
    // comparison.
    EXPECT_EQ(sizeof(t_fstSysexEvent::dumpBytes), 8u);

    EXPECT_SAME_FIELD(VstEvents, t_fstEvents, numEvents);
    // The same field under two names, which the field macro cannot express.
    EXPECT_EQ(offsetof(vst::VstEvents, reserved), offsetof(t_fstEvents, _pad));
    // Position only: fst's array has no declared length, so sizeof cannot be applied to it.
    EXPECT_SAME_OFFSET(VstEvents, t_fstEvents, events);
    // fst's list is a flexible array; the interface declares two entries
    EXPECT_EQ(sizeof(t_fstEvents), 16u);
    // 16 bytes before the list plus two pointers of 8. The two entries are only the declared
    // minimum: a list of five events needs 16 + 5 * 8 = 56 bytes, so the size of the type must not
    // be used for allocating longer ones.
    EXPECT_EQ(sizeof(vst::VstEvents), 32u);
}

// The host hands out this record by pointer, so a field read at the wrong place would give a
// plausible but wrong number.
TEST(VstAbi, TimeInfoLayoutMatchesFstExceptTheSmpteFields)
{
    // Eight doubles open the record and fill its first 64 bytes; the 4-byte fields follow.
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, samplePos);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, sampleRate);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, nanoSeconds);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, ppqPos);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, tempo);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, barStartPos);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, cycleStartPos);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, cycleEndPos);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, timeSigNumerator);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, timeSigDenominator);
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, samplesToNextClock);
    // In our header this is the last field, at 84, which together with its 4 bytes makes the total
    // of 88.
    EXPECT_SAME_FIELD(VstTimeInfo, t_fstTimeInfo, flags);

    // fst's made-up currentBar and magic sit where the interface has the SMPTE
    // fields; fst puts its SMPTE fields after flags and so is 8 bytes longer.
    EXPECT_EQ(offsetof(vst::VstTimeInfo, smpteOffset), offsetof(t_fstTimeInfo, currentBar));
    // The two SMPTE fields fill 72 to 79, between the time signature and samplesToNextClock. fst's
    // two fields there have the same width, which is why the fields after them still agree.
    EXPECT_EQ(offsetof(vst::VstTimeInfo, smpteFrameRate), offsetof(t_fstTimeInfo, magic));
    // Already past the end of our record, which is 88 bytes long. Reading the frame rate through
    // fst's layout would go beyond the memory that a host using ours provides.
    EXPECT_EQ(offsetof(t_fstTimeInfo, smpteFrameRate), 88u);
    EXPECT_EQ(sizeof(t_fstTimeInfo), 96u);
    EXPECT_EQ(sizeof(vst::VstTimeInfo), 88u);
}

// What fst knows agrees field by field; the differences lie in reserved space and in arrays at the
// end.
TEST(VstAbi, PinAndSpeakerLayoutsMatchFstExceptTheirLengths)
{
    // The known part adds up to 64 + 4 + 4 + 8 = 80 bytes.
    EXPECT_SAME_FIELD(VstPinProperties, t_fstPinProperties, label);
    EXPECT_SAME_FIELD(VstPinProperties, t_fstPinProperties, flags);
    EXPECT_SAME_FIELD(VstPinProperties, t_fstPinProperties, arrangementType);
    EXPECT_SAME_FIELD(VstPinProperties, t_fstPinProperties, shortLabel);
    // fst lacks the 48 reserved bytes at the end
    EXPECT_EQ(sizeof(t_fstPinProperties), 80u);
    // The reserved part follows directly: 80 + 48 = 128. Whoever fills in the record writes up to
    // this size, so a buffer of fst's 80 bytes would be too small.
    EXPECT_EQ(offsetof(vst::VstPinProperties, future), 80u);
    EXPECT_EQ(sizeof(vst::VstPinProperties), 128u);

    EXPECT_EQ(sizeof(vst::VstSpeakerProperties), sizeof(t_fstSpeakerProperties));
    EXPECT_SAME_FIELD(VstSpeakerProperties, t_fstSpeakerProperties, azimuth);
    EXPECT_SAME_FIELD(VstSpeakerProperties, t_fstSpeakerProperties, elevation);
    EXPECT_SAME_FIELD(VstSpeakerProperties, t_fstSpeakerProperties, radius);
    EXPECT_SAME_FIELD(VstSpeakerProperties, t_fstSpeakerProperties, reserved);
    EXPECT_SAME_FIELD(VstSpeakerProperties, t_fstSpeakerProperties, name);
    EXPECT_SAME_FIELD(VstSpeakerProperties, t_fstSpeakerProperties, type);
    // The unused end of the record has another name in fst, so only its start is compared, by
    // hand.
    EXPECT_EQ(offsetof(vst::VstSpeakerProperties, future), offsetof(t_fstSpeakerProperties, _padding2));

    EXPECT_SAME_FIELD(VstSpeakerArrangement, t_fstSpeakerArrangement, type);
    EXPECT_SAME_FIELD(VstSpeakerArrangement, t_fstSpeakerArrangement, numChannels);
    // Position only, again because of an array without a declared length.
    EXPECT_SAME_OFFSET(VstSpeakerArrangement, t_fstSpeakerArrangement, speakers);
    // fst's speakers are a flexible array; the interface declares eight (JUCE uses eight)
    EXPECT_EQ(sizeof(t_fstSpeakerArrangement), 8u);
    // A head of 8 bytes and eight speakers of 112 bytes each: 8 + 896 = 904.
    EXPECT_EQ(sizeof(vst::VstSpeakerArrangement), 8u + 8u * 112u);

    // The editor's size is returned as a pointer to this record, so the order top, left, bottom,
    // right matters as much as the width of each field.
    EXPECT_EQ(sizeof(vst::ERect), sizeof(t_fstRectangle));
    EXPECT_SAME_FIELD(ERect, t_fstRectangle, top);
    EXPECT_SAME_FIELD(ERect, t_fstRectangle, left);
    EXPECT_SAME_FIELD(ERect, t_fstRectangle, bottom);
    EXPECT_SAME_FIELD(ERect, t_fstRectangle, right);
}

// With nothing to compare against, each position is a literal. Together they show that no
// unexpected padding has crept in.
TEST(VstAbi, LayoutsThatFstDoesNotKnow)
{
    // fst documents opcode 66's record only in a comment: two ints and the name
    EXPECT_EQ(offsetof(vst::MidiKeyName, thisProgramIndex), 0u);
    // The layout adds up without gaps: two ints take 8 bytes, the name 64, and two more ints lead
    // to 80.
    EXPECT_EQ(offsetof(vst::MidiKeyName, thisKeyNumber), 4u);
    EXPECT_EQ(offsetof(vst::MidiKeyName, keyName), 8u);
    EXPECT_EQ(sizeof(vst::MidiKeyName::keyName), 64u);
    EXPECT_EQ(offsetof(vst::MidiKeyName, reserved), 72u);
    EXPECT_EQ(offsetof(vst::MidiKeyName, flags), 76u);
    EXPECT_EQ(sizeof(vst::MidiKeyName), 80u);

    // Three 4-byte fields come before the label, and 12 + 64 leads to flags at 76.
    EXPECT_EQ(offsetof(vst::VstParameterProperties, label), 12u);
    EXPECT_EQ(offsetof(vst::VstParameterProperties, flags), 76u);
    // The short label takes 8 bytes, so displayIndex follows at 104.
    EXPECT_EQ(offsetof(vst::VstParameterProperties, shortLabel), 96u);
    EXPECT_EQ(offsetof(vst::VstParameterProperties, displayIndex), 104u);
    EXPECT_EQ(offsetof(vst::VstParameterProperties, categoryLabel), 112u);
    // The total also covers what comes after categoryLabel, so a change at the end of the record
    // is caught although those fields are not listed.
    EXPECT_EQ(sizeof(vst::VstParameterProperties), 152u);
}
