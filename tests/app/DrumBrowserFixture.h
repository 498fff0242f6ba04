#pragma once

// What the drum browser's tests share: a song of one time signature written
// and opened in a frame, the drum part track added as the tracks window adds
// it, the browser opened by its command, and the note ons of a track.
#include "app/FrameWindows.h"
#include "model/SongBuilder.h"
#include "app/MainFrame.h"
#include "app/patterns/DrumSelectDlg.h"
#include "app/toolwindows/ToolWindows.h"
#include "commands/CommandIds.h"
#include "dialogs/TracksManagerDlg.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"

#include "tests/support/AddTrackAnswer.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/TrackBuilder.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace nvtest {

// Writes a MIDI file in the time signature with a piano track on channel 0 that
// holds a note at the start of every bar, the last in the bar count's bar, and
// queues it for the frame's next Open.
inline void QueueMeterSong(const std::filesystem::path& path, int numerator, int bars, CScriptedFileChooser& files) {
    CMusicScore song;
    CSongBuilder(song).NewSong();
    const int ppq = song.GetPPQ();
    const char* const meter = numerator == 3 ? "03021808" : "04021808";
    CSongBuilder(song).Track(0)->InsertEvent(0, MetaEvent(0x58, meter), 1);
    midi::CMidiTrack& piano = *CSongBuilder(song).Track(1);
    piano.AssignChannel(0);
    for (int bar = 0; bar < bars; ++bar)
        piano.InsertNote(bar * numerator * ppq, NoteOnEvent(0, 60 + bar % 12, 90, ppq / 2));
    midi::CMidiFileWriter writer(song);
    ASSERT_TRUE(writer.WriteSong(path, QStringLiteral("test")).value);
    files.Queue(QString::fromStdString(path.string()));
}

// Adds an automatic part track through the tracks window (the add-track
// dialog's choice 2858 for the drums, 2857 for chords); its index, -1 when none came.
inline int AddAutoPartTrack(CMainFrame& frame, bool drums) {
    CMusicScore& song = frame.Document().Song();
    const int before = song.GetTrackCount();
    AnswerAddTrack(drums ? 2858 : 2857);
    frame.Windows().TracksManager().findChild<QAbstractButton*>(QString::number(CTracksManagerDlg::kAddId))->click();
    return song.GetTrackCount() == before + 1 ? before : -1;
}

// The drum browser shown by its command at the cursor.
inline CDrumSelectDlg* OpenDrumBrowser(CMainFrame& frame) {
    frame.OnCommand(commands::kAccompDrumSelect);
    return dynamic_cast<CDrumSelectDlg*>(frame.ToolWindows().Get(ToolWindowId::kDrumSelect));
}

// The track's note ons on the channel (any with -1) as (tick, key), in order.
inline std::vector<std::pair<int, int>> NoteOns(const midi::CMidiTrack& track, int channel = -1) {
    std::vector<std::pair<int, int>> notes;
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        if (event.IsNoteOn() && (channel < 0 || event.GetChannel() == channel))
            notes.emplace_back(event.GetTick(), event.AsChannelMessage()->GetData1());
    }
    return notes;
}

// Exports the song to the path and reads it back: the note ons of every track
// on the channel as (tick, key), track after track; the file keeps the song's
// ticks per quarter.
inline std::vector<std::pair<int, int>> ExportedNoteOns(CMainFrame& frame, CScriptedFileChooser& files,
                                                        const std::filesystem::path& path, int channel) {
    files.Queue(QString::fromStdString(path.string()));
    frame.OnCommand(commands::kFileExportMidi);
    CMusicScore back;
    midi::CMidiFileReader reader(back);
    reader.SetPath(path);
    EXPECT_EQ(reader.ReadFile().status, fileio::ReadStatus::kRead);
    EXPECT_EQ(back.GetPPQ(), frame.Document().Song().GetPPQ());
    std::vector<std::pair<int, int>> read;
    for (int track = 0; track < back.GetTrackCount(); ++track) {
        const std::vector<std::pair<int, int>> notes = NoteOns(*back.GetTrack(track), channel);
        read.insert(read.end(), notes.begin(), notes.end());
    }
    return read;
}

} // namespace nvtest
