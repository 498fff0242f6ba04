/*
 * Turns a song into standard MIDI bytes: both export calls pass a callback to the song-file
 * writer, which emits the header first and then length-prefixed track chunks, all following one
 * stored play order.
 */
#include "fileio/MidiFileWriter.h"

#include "fileio/SafeFileWrite.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/TrackMidiExport.h"

#include <sstream>
#include <vector>

namespace midi {

// The play order is worked out once, here, so later changes to the ranges do not reach it.
CMidiFileWriter::CMidiFileWriter(CMusicScore& song, const CPlayRanges* ranges)
    : m_song(song), m_order(ranges != nullptr ? PlayOrder(ranges->Get(), song) : std::vector<PlayRange>{}) {}

platform::Reported<bool> CMidiFileWriter::WriteSong(const std::filesystem::path& path, const QString& caption) {
    return fileio::WriteSongFile(path, caption, [this](std::ostream& os) {
        WriteHeader(os, true);
        for (int i = 0; i < m_song.GetTrackCount(); ++i)
            WriteTrackChunk(os, *m_song.GetTrack(i));
    });
}

platform::Reported<bool> CMidiFileWriter::WriteSingleTrack(const std::filesystem::path& path, const QString& caption) {
    return fileio::WriteSongFile(path, caption, [this](std::ostream& os) {
        WriteHeader(os, false);
        m_song.BuildMergedTrack();
        WriteTrackChunk(os, *m_song.GetMergedTrack());
    });
}

void CMidiFileWriter::WriteHeader(std::ostream& os, bool multiTrack) const {
    WriteBytes(os, "MThd", 4);
    // The header's length covers the three 16-bit fields below: 3 * 2 = 6.
    WriteBigEndian32(os, 6);
    WriteBigEndian16(os, multiTrack ? static_cast<std::uint16_t>(m_song.GetFormat()) : 0);
    // Must equal the number of track chunks that follow.
    WriteBigEndian16(os, multiTrack ? static_cast<std::uint16_t>(m_song.GetTrackCount()) : 1);
    WriteBigEndian16(os, static_cast<std::uint16_t>(m_song.GetPPQ()));
}

void CMidiFileWriter::WriteTrackChunk(std::ostream& os, const CMidiTrack& track) {
    // The length stands before the events but is known only once they are written, hence the
    // buffer; it leaves out the chunk's own 8 leading bytes.
    std::ostringstream events;
    CTrackMidiExport(track).Write(events, m_order);
    const std::string bytes = events.str();
    WriteBytes(os, "MTrk", 4);
    WriteBigEndian32(os, static_cast<std::uint32_t>(bytes.size()));
    WriteBytes(os, bytes.data(), bytes.size());
}

} // namespace midi
