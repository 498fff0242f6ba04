#pragma once

// The binary interface between a VST 2 host and a plug-in library, as far as this
// host uses it: the plug-in's structure, the calls both sides make, the events,
// the time information and the editor's rectangle. Laid out as the compiled
// plug-ins on this platform expect them (LP64: pointers and pointer-sized
// integers take eight bytes, and the compiler pads before them).

#include <cstddef>
#include <cstdint>

namespace vst2 {

struct AEffect;

using PtrInt = std::intptr_t;

// The host's callback, which a plug-in calls with an audioMaster... opcode.
using HostCallback = PtrInt (*)(AEffect* effect, std::int32_t opcode, std::int32_t index, PtrInt value, void* ptr,
                                float opt);
using DispatcherProc = PtrInt (*)(AEffect* effect, std::int32_t opcode, std::int32_t index, PtrInt value, void* ptr,
                                  float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, std::int32_t frames);
using SetParameterProc = void (*)(AEffect* effect, std::int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, std::int32_t index);
// What a plug-in library exports: it makes one plug-in and returns its structure.
using EntryProc = AEffect* (*)(HostCallback host);

// The exported names of the entry, the current one first.
inline constexpr const char* kEntryNames[] = {"VSTPluginMain", "main"};

// "VstP", read as a big-endian four-character code.
inline constexpr std::int32_t kEffectMagic = 0x56737450;

// The version of the interface this host answers.
inline constexpr PtrInt kHostVersion = 2400;

struct AEffect {
    std::int32_t magic;
    DispatcherProc dispatcher;
    // Adds into the outputs; superseded by processReplacing.
    ProcessProc process;
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    // The host may keep a value of its own here.
    PtrInt hostReserved;
    PtrInt reserved2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    // Writes the outputs.
    ProcessProc processReplacing;
    void* processDoubleReplacing;
    char future[56];
};

static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, hostReserved) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(sizeof(AEffect) == 192);

// AEffect::flags.
enum EffectFlags : std::int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// The host's calls into the plug-in (AEffect::dispatcher).
enum EffectOpcode : std::int32_t {
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effGetProgramNameIndexed = 29,
    effGetPlugCategory = 35,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effCanDo = 51,
    effIdle = 53,
    effGetVstVersion = 58,
    effGetMidiKeyName = 66,
    effShellGetNextPlugin = 70,
};

// The plug-in's calls into the host (HostCallback).
enum HostOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterGetChunkFile = 48,
};

// effGetPlugCategory's answers.
enum PlugCategory : std::int32_t {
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
};

// audioMasterGetAutomationState's answers.
enum AutomationState : std::int32_t {
    kVstAutomationOff = 1,
    kVstAutomationRead = 2,
    kVstAutomationWrite = 3,
    kVstAutomationReadWrite = 4,
};

enum EventType : std::int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// Every event begins with these fields; byteSize counts what follows them.
struct VstEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    char data[16];
};

enum MidiEventFlags : std::int32_t { kVstMidiEventIsRealtime = 1 };

struct VstMidiEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    std::uint8_t midiData[4];
    char detune;
    std::uint8_t noteOffVelocity;
    char reserved1;
    char reserved2;
};

static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);

struct VstMidiSysexEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t dumpBytes;
    PtrInt reserved1;
    const std::uint8_t* sysexDump;
    PtrInt reserved2;
};

// Twelve bytes more than a MIDI event with eight-byte pointers.
static_assert(sizeof(VstMidiSysexEvent) == 48);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);

// A list of events for effProcessEvents and audioMasterProcessEvents: the count,
// then as many pointers (the array is declared with two, as it is passed).
struct VstEvents {
    std::int32_t numEvents;
    PtrInt reserved;
    VstEvent* events[2];
};

static_assert(offsetof(VstEvents, events) == 16);

// The list's event pointers: two are declared, the list's memory holds as many
// as it was made for (EventListBytes), so they are reached through a pointer
// rather than by indexing the declared array past its end.
inline VstEvent** EventSlots(VstEvents& list) { return list.events; }
inline VstEvent* const* EventSlots(const VstEvents& list) { return list.events; }

// The bytes a list of `count` event pointers takes.
constexpr std::size_t EventListBytes(std::size_t count) {
    return offsetof(VstEvents, events) + (count < 2 ? 2 : count) * sizeof(VstEvent*);
}

enum TimeInfoFlags : std::int32_t {
    kVstTransportChanged = 1,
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

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // In quarter notes.
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};

static_assert(sizeof(VstTimeInfo) == 88);

// effEditGetRect's answer, in pixels.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// effGetMidiKeyName's record: the host names the program and the key, the
// plug-in fills the name.
struct MidiKeyName {
    std::int32_t thisProgramIndex;
    std::int32_t thisKeyNumber;
    char keyName[64];
    std::int32_t reserved;
    std::int32_t flags;
};

// audioMasterOpenFileSelector's and audioMasterCloseFileSelector's record.
struct VstFileSelect {
    std::int32_t command;
    std::int32_t type;
    std::int32_t macCreator;
    std::int32_t nbFileTypes;
    void* fileTypes;
    char title[1024];
    char* initialPath;
    char* returnPath;
    std::int32_t sizeReturnPath;
    char** returnMultiplePaths;
    std::int32_t nbReturnPath;
    // 1 when the host allocated returnPath.
    PtrInt reserved;
    char future[116];
};

static_assert(offsetof(VstFileSelect, returnPath) == 1056);
static_assert(offsetof(VstFileSelect, reserved) == 1088);

} // namespace vst2
