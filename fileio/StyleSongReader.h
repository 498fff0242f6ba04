#pragma once

#include "accomp/CasmManager.h"

namespace fileio {

// Reads a standard style file as a song: the MIDI file reader on its worker
// thread with the style-data reader installed, while the calling thread waits
// for it to end. The reader always ends; a read that throws ends the wait with
// the reader's failure message. Only a whole read counts: a damaged file, or
// style data that could not be read, is refused with its first message.
class CMidiStyleSongReader final : public midi::CStyleSongReader {
public:
    platform::Reported<int> ReadStyleSong(const std::filesystem::path& path, CMusicScore& song,
                                          midi::CCasmFile& casm) override;
};

} // namespace fileio
