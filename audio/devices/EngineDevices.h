#pragma once

#include "audio/devices/EngineDSoundDevices.h"
#include "audio/devices/EngineMidiDevices.h"
#include "audio/devices/EngineWaveDevices.h"

#include <memory>

namespace midi {
class CMidiOutputDeviceList;
}
namespace mmsys {
class CWaveSystem;
}

// The audio engine's devices, one of each, owned by the engine that holds
// this (not objects of the whole process, built before anything else): the
// wave output it renders into, the wave input it captures from when a
// plug-in takes input, and the MIDI output plug-ins' MIDI events go to. The
// engine opens and closes them on the user-interface thread; the PulseAudio
// output and capture ("DS: ") fail every open without a library; each device's
// header says which thread touches what else.
class CEngineDevices {
public:
    CEngineDevices(std::shared_ptr<mmsys::CWaveSystem> waves, std::shared_ptr<midi::CMidiOutputDeviceList> midiOutputs,
                   std::shared_ptr<CDSoundDll> dsound = {})
        : m_waveOut(waves), m_waveIn(waves), m_midiOut(std::move(midiOutputs)), m_dsoundOut(dsound),
          m_dsoundIn(dsound) {}
    CEngineDevices(const CEngineDevices&) = delete;
    CEngineDevices& operator=(const CEngineDevices&) = delete;

    CSpecWaveOutDevice& WaveOut() { return m_waveOut; }
    CSpecWaveInDevice& WaveIn() { return m_waveIn; }
    CSpecMidiOutDevice& MidiOut() { return m_midiOut; }
    CSpecDSoundOutDevice& DSoundOut() { return m_dsoundOut; }
    CSpecDSoundInDevice& DSoundIn() { return m_dsoundIn; }

private:
    CSpecWaveOutDevice m_waveOut;
    CSpecWaveInDevice m_waveIn;
    CSpecMidiOutDevice m_midiOut;
    CSpecDSoundOutDevice m_dsoundOut;
    CSpecDSoundInDevice m_dsoundIn;
};
