#pragma once

#include "audio/capture/Receiver.h"
#include "audio/soundfiles/WriteSoundFile.h"

// Hands every captured buffer to a WAV writer, which keeps it while it records
// (on the recorder's thread; the writer locks for itself).
class CSoundFileReceiver : public IReceiver {
public:
    explicit CSoundFileReceiver(audio::CWriteSoundFile& file) : m_file(file) {}
    void Receive(const std::uint8_t* bytes, std::size_t count) override { m_file.Write(count, bytes); }

private:
    audio::CWriteSoundFile& m_file;
};
