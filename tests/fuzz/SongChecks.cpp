/*
 * Reads score files and standard MIDI files into songs, and aborts the run when a song breaks a
 * rule or changes on its way through a file. Each round trip saves the song to a scratch file,
 * reads that file into new content, checks the new song by itself and then compares it with the
 * first, event by event. Score files go through two further saves whose bytes are compared, while
 * MIDI files stop at the comparison of the songs.
 */
#include "tests/fuzz/SongChecks.h"

#include "fileio/JpFileReader.h"
#include "fileio/JpFileWriter.h"
#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileWriter.h"
#include "model/MeasureInfo.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "shell/SongDocument.h"
#include "tests/fuzz/FuzzSupport.h"

#include <array>
#include <sstream>
#include <string>

namespace nvfuzz {

namespace {

const QString kCaption = QStringLiteral("Notavera");

// The message as a standard MIDI file record, without running status.
std::string MidiBytes(const midi::CMidiMessage& message) {
    std::ostringstream os;
    midi::MidiWriteState state;
    message.WriteMidi(os, state);
    return os.str();
}

// Walks the events once, holding each tick against the one before and counting the open notes of
// each key. Equal ticks pass; only a step back aborts.
void CheckTrack(const midi::CMidiTrack& track) {
    const midi::EventList& events = track.GetEvents();
    // The tempo track ends at tick 0 whatever it holds.
    const bool tempoTrackEnd = track.Properties().GetTempoTrackFlag() == 1 && !events.empty() && events.back().IsEndOfTrack();
    // With events at ticks 0 and 480 and the end at 0, the size of 3 gives 2 ordered events, so
    // the end is not held against 480.
    const std::size_t ordered = tempoTrackEnd ? events.size() - 1 : events.size();
    // Pending note-ons by key: a note-off claims the first one of its key, whatever its channel.
    std::array<int, 128> sounding{};
    // Starting from 0 makes a negative first tick fail as well.
    int previous = 0;
    for (std::size_t i = 0; i < ordered; ++i) {
        const midi::CMidiEvent& event = events[i];
        Require(event.GetTick() >= previous, "a track's events are out of tick order");
        previous = event.GetTick();
        const midi::CChannelMessage* note = event.AsChannelMessage();
        // Symbols carried as channel messages stay out of the pairing, though their ticks were
        // checked above.
        if (note == nullptr || note->GetSymbol() != 0)
            continue;
        if (!event.IsNote())
            continue;
        // The key indexes the 128 counters below, so it is checked first; -1 or 128 would reach
        // outside the array.
        Require(note->GetData1() >= 0 && note->GetData1() < 128, "a note's key is no MIDI key");
        int& pending = sounding[static_cast<std::size_t>(note->GetData1())];
        // Two note-ons of key 60 need two note-offs: the count goes 1, 2, 1, 0. A note-off with
        // nothing pending is passed over, because a count of -1 would hide a later note-on left
        // open.
        if (event.IsNoteOn())
            ++pending;
        else if (event.IsNoteOff() && pending > 0)
            --pending;
    }
    for (int pending : sounding)
        Require(pending == 0, "a note-on has no note-off");
}

// Returns the bytes of the file written, so that two saves can be compared. A failed write aborts
// before the read, which could otherwise pick up an older file of that name.
std::string SaveScoreFile(CMusicScore& song, const ScoreFileParts& parts, const ScoreFileAppState& appState,
                          const char* name) {
    const std::filesystem::path path = ScratchPath(name);
    midi::CJpFileWriter writer(song, parts, appState);
    Require(writer.WriteFile(path, kCaption).value, "a song read cannot be saved");
    return ReadBytes(path);
}

} // namespace

ScoreFileRead ReadScoreFile(const std::filesystem::path& path, SongContent& content, CPluginHost* pluginHost) {
    CSongBuilder(*content.song).MeasureInfo().ResetWidths(0);
    midi::CJpFileReader reader(*content.song, content.Parts(pluginHost), ScoreFileAppState());
    reader.SetPath(path);
    // Items in braces are evaluated left to right, so the file is read before the app state is
    // taken from the reader.
    ScoreFileRead read{reader.ReadFile(), reader.GetAppState()};
    if (read.result.Usable()) {
        CSongBuilder(*content.song).PrepareLoadedSong(1);
        CSongBuilder(*content.song).ApplyLoadedVerseTexts();
    }
    return read;
}

namespace {

// Leaves the song unprepared, because the two callers prepare it differently: ReadMidiFile through
// the song builder, OpenMidiFile through the document once the content has moved there.
fileio::ReadResult ReadMidiBytes(const std::filesystem::path& path, SongContent& content) {
    CSongBuilder(*content.song).MeasureInfo().ResetWidths(0);
    midi::CMidiFileReader reader(*content.song);
    reader.SetPath(path);
    reader.SetStyleChunkReader(&content.casm);
    return reader.ReadFile();
}

// Reads a standard MIDI file into the fresh content, prepared as a song read.
fileio::ReadResult ReadMidiFile(const std::filesystem::path& path, SongContent& content) {
    fileio::ReadResult result = ReadMidiBytes(path, content);
    if (result.Usable())
        CSongBuilder(*content.song).PrepareLoadedSong(0);
    return result;
}

} // namespace

fileio::ReadResult OpenMidiFile(const std::filesystem::path& path, CSongDocument& document) {
    SongContent content;
    fileio::ReadResult result = ReadMidiBytes(path, content);
    if (!result.Usable())
        return result;
    // An unusable read has returned by now with the document untouched. From here on the song is
    // reached through the document, as the local content has been moved from.
    document.Replace(std::move(content));
    document.PrepareReadMidiSong();
    // An opened MIDI file lays its measures out by splits.
    CMeasureInfo& grid = CSongBuilder(document.Song()).MeasureInfo();
    grid.SetLayoutMode(1);
    grid.AnalyzeAndPlace();
    document.FinishReadMidiSong(true);
    document.StartHistory();
    return result;
}

void CheckSong(const CMusicScore& song) {
    for (int i = 0; i < song.GetTrackCount(); ++i)
        CheckTrack(*song.GetTrack(i));
}

// The counts are compared before the loops that rely on them, since indexes running to the first
// song's counts are used on the second song too. Symbols are compared by number alone.
void RequireSameSong(const CMusicScore& first, const CMusicScore& second) {
    Require(first.GetTrackCount() == second.GetTrackCount(), "the track count changed");
    Require(first.GetPPQ() == second.GetPPQ(), "the ticks per quarter changed");
    for (int i = 0; i < first.GetTrackCount(); ++i) {
        const midi::CMidiTrack& a = *first.GetTrack(i);
        const midi::CMidiTrack& b = *second.GetTrack(i);
        Require(a.GetEventCount() == b.GetEventCount(), "a track's event count changed");
        Require(a.GetSymbols().size() == b.GetSymbols().size(), "a track's symbol count changed");
        for (int e = 0; e < a.GetEventCount(); ++e) {
            const midi::CMidiEvent& x = a.GetEvents()[static_cast<std::size_t>(e)];
            const midi::CMidiEvent& y = b.GetEvents()[static_cast<std::size_t>(e)];
            // A tempo track ends at tick 0 after the changes it holds, so its
            // end moves with whether the track was taken for one (a file's
            // first track with no channel event is; a format-0 file's split
            // meta events need not be).
            const bool tempoTrackEnd = x.IsEndOfTrack() && y.IsEndOfTrack() &&
                                       (a.Properties().GetTempoTrackFlag() == 1 || b.Properties().GetTempoTrackFlag() == 1);
            // Both events must be ends of track and at least one track flagged: an end at 1920
            // against one at 0 then passes, but a note moved from 1920 to 0 does not.
            if (x.GetTick() != y.GetTick() && !tempoTrackEnd)
                Fail("an event moved: track " + std::to_string(i) + ", event " + std::to_string(e) + ", tick " +
                     std::to_string(x.GetTick()) + " became " + std::to_string(y.GetTick()));
            Require(MidiBytes(*x.GetMessage()) == MidiBytes(*y.GetMessage()), "an event changed");
        }
    }
}

// The given song is compared with the one read from its first save; the bytes are compared between
// the second and third saves. Each read gets the same host, so a difference cannot come from other
// plug-in lists.
void RequireScoreFileRoundTrip(CMusicScore& song, const ScoreFileParts& parts, const ScoreFileAppState& appState) {
    SaveScoreFile(song, parts, appState, "saved.jp");
    SongContent again;
    const ScoreFileRead read = ReadScoreFile(ScratchPath("saved.jp"), again, parts.pluginHost);
    Require(read.result.status == fileio::ReadStatus::kRead, "a saved score file does not read back whole");
    CheckSong(*again.song);
    RequireSameSong(song, *again.song);
    // The first save may settle what a reader leaves unset (an unset track clef
    // reads back as treble); from then on a save reads back to the same bytes.
    const std::string saved =
        SaveScoreFile(*again.song, again.Parts(parts.pluginHost), read.appState, "saved-again.jp");
    SongContent third;
    const ScoreFileRead thirdRead = ReadScoreFile(ScratchPath("saved-again.jp"), third, parts.pluginHost);
    Require(thirdRead.result.status == fileio::ReadStatus::kRead, "a saved score file does not read back whole");
    Require(SaveScoreFile(*third.song, third.Parts(parts.pluginHost), thirdRead.appState, "saved-third.jp") == saved,
            "a score file read back saves to other bytes");
}

void RequireMidiFileRoundTrip(CMusicScore& song) {
    const std::filesystem::path path = ScratchPath("exported.mid");
    Require(midi::CMidiFileWriter(song).WriteSong(path, kCaption).value, "a song read cannot be exported");
    SongContent again;
    const fileio::ReadResult read = ReadMidiFile(path, again);
    // The message list may be empty, and front() on an empty list is undefined, hence the fallback
    // text.
    if (read.status != fileio::ReadStatus::kRead)
        Fail("an exported MIDI file does not read back whole: " +
             (read.messages.empty() ? std::string("no message") : read.messages.front().text.toStdString()));
    CheckSong(*again.song);
    RequireSameSong(song, *again.song);
}

} // namespace nvfuzz
