// The open path of a MIDI file (read, preparation, analysis, first refresh and
// the player's hand-over) gives the same song, analysis and play lists as it
// always did: a digest of all of them on a generated song stays the same.

#include "fileio/MidiFileWriter.h"
#include "model/SongBuilder.h"
#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MidiTrack.h"
#include "model/NoteOnMessage.h"
#include "model/StaffPosition.h"
#include "model/TrackPlayList.h"
#include "tests/support/GeneratedSong.h"
#include "tests/support/Bytes.h"
#include "tests/support/OpenPath.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// FNV-1a over every number and text fed to it.
class CDigest {
public:
    template <typename Integer>
        requires std::is_integral_v<Integer>
    void Add(Integer value) {
        const auto wide = static_cast<std::int64_t>(value);
        for (int i = 0; i < 8; ++i)
            AddByte(static_cast<std::uint8_t>(wide >> (8 * i)));
    }
    // Floats to a thousandth, so that the digest does not hang on the last bit.
    void Add(float value) { Add(std::lround(value * 1000.0f)); }
    void Add(const QString& text) {
        Add(static_cast<std::int64_t>(text.size()));
        for (const QChar c : text)
            Add(static_cast<std::int64_t>(c.unicode()));
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
        return text;
    }

private:
    void AddByte(std::uint8_t byte) {
        m_hash ^= byte;
        m_hash *= 0x100000001b3ull;
    }

    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

void AddMessage(CDigest& digest, const midi::CMidiEvent& event) {
    digest.Add(event.GetTick());
    digest.Add(event.GetMessage()->GetStatus());
    digest.Add(event.GetMessage()->GetSymbol());
    if (const midi::CChannelMessage* channel = event.AsChannelMessage())
        digest.Add(channel->GetDataWord());
    if (const midi::CMetaMessage* meta = event.AsMetaMessage()) {
        digest.Add(meta->GetType());
        for (std::uint8_t byte : meta->GetData())
            digest.Add(byte);
    }
}

void AddNote(CDigest& digest, const midi::CNoteOnMessage& note) {
    for (int value : {note.GetNoteLength(), note.GetStep(), note.GetOctave(), note.GetAccidental(),
                      note.GetAccidentalDisplay(), note.GetEntryKey(), note.GetKeyShift(), note.GetDisplayKey(),
                      note.GetOctaveCorrection(), note.GetShowNote(), note.GetLink()})
        digest.Add(value);
    for (std::int32_t value : note.GetValues())
        digest.Add(value);
}

void AddAnalysis(CDigest& digest, const midi::NotationStructure& structure) {
    for (const midi::AnalysisMeasure& measure : structure) {
        digest.Add(measure.key);
        digest.Add(measure.TopExtent);
        digest.Add(measure.BottomExtent);
        for (const midi::AnalysisBeat& beat : measure.beats) {
            digest.Add(static_cast<std::int64_t>(beat.entries.size()));
            for (const midi::AnalysisNote& entry : beat.entries) {
                for (std::int64_t value : std::initializer_list<std::int64_t>{
                         entry.StartSplit, entry.DurSplit, entry.EvIndex, entry.reserved, entry.X, entry.nY1hStf,
                         entry.bTwoStf, entry.StemUp, entry.BeamAlone, entry.TripletAlone})
                    digest.Add(value);
                for (int value : {entry.DurX, entry.Lines, entry.DrawCode, entry.DrawLines, entry.DotShift})
                    digest.Add(value);
                digest.Add(entry.StemEnd);
                for (const midi::AnalysisChordNote& member : entry.members) {
                    for (std::int64_t value : std::initializer_list<std::int64_t>{
                             member.UpLayer, member.DurSplit, member.EvIndex, member.nY1hStf, member.bTwoStf})
                        digest.Add(value);
                    for (int value : {member.DurX, member.DrawCode, member.Lines, member.DotShift})
                        digest.Add(value);
                }
            }
        }
    }
}

void AddTrack(CDigest& digest, const midi::CMidiTrack& track) {
    digest.Add(track.GetEventCount());
    for (const midi::CMidiEvent& event : track.GetEvents()) {
        AddMessage(digest, event);
        digest.Add(event.GetDelta());
        if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
            AddNote(digest, *note);
    }
    digest.Add(track.Analysis().GetMaxChordSize());
    AddAnalysis(digest, track.GetNotationStructure());
}

void AddGrid(CDigest& digest, const CMeasureInfo& grid) {
    digest.Add(grid.GetMeasureCount());
    for (int m = 0; m < grid.GetMeasureCount(); ++m) {
        const MeasureStepInfo& record = grid.GetMeasure(m);
        for (std::int64_t value : {std::int64_t{record.key}, std::int64_t{record.numerator},
                                   std::int64_t{record.denominator}, std::int64_t{record.nSplitsPerBeat},
                                   std::int64_t{record.nTicks}, std::int64_t{record.firstSplit},
                                   std::int64_t{record.x}})
            digest.Add(value);
        for (std::int32_t width : record.beatWidths)
            digest.Add(width);
        for (std::int32_t width : record.splitWidths)
            digest.Add(width);
        digest.Add(record.scale);
    }
}

// What the open left: the tracks with their analysis, the bar grid, the title,
// the markers, the play ranges, the undo history and the play lists the player
// was handed.
std::string DigestOf(CSongDocument& document, const midi::CSongSnapshot& snapshot) {
    CDigest digest;
    const CMusicScore& song = document.Song();
    digest.Add(song.GetTrackCount());
    for (int t = 0; t < song.GetTrackCount(); ++t)
        AddTrack(digest, *song.GetTrack(t));
    AddGrid(digest, song.GetMeasureInfo());
    for (int item = 0; item < CTitleTexts::kItemCount; ++item)
        digest.Add(song.GetTitle().GetText(static_cast<CTitleTexts::Item>(item)));
    for (const MarkerRef& marker : song.GetMarkers().GetMarkers()) {
        digest.Add(marker.track);
        digest.Add(marker.event);
        digest.Add(marker.text);
    }
    for (int track : song.GetVisibleTracks())
        digest.Add(track);
    digest.Add(song.GetCurrentTrack());
    for (const PlayRange& range : document.PlayRanges().Get())
        digest.Add(range.endTick);
    digest.Add(document.Undo().GetLast());
    digest.Add(snapshot.endTick);
    for (const auto& list : snapshot.playLists) {
        digest.Add(static_cast<std::int64_t>(list->List().size()));
        for (const midi::CMidiEvent* event : list->List())
            AddMessage(digest, *event);
    }
    return digest.Hex();
}

// A generated song with what the plain one lacks: markers, lyrics, a chord of
// three with two notes of one key, sharps and a tempo change; a key signature
// when asked. Without one the open chooses the key.
std::filesystem::path WriteSong(bool keySignature) {
    CMusicScore song;
    nvtest::BuildGeneratedSong(song, 5, 24);
    midi::CMidiTrack& melody = *CSongBuilder(song).Track(1);
    const auto meta = [](int type, const QString& text, int tick) {
        return midi::CMidiEvent(midi::CMetaMessage::CreateText(type, text), 0, tick);
    };
    CSongBuilder(song).Track(0)->InsertEvent(384, meta(midi::CMetaMessage::kMarker, QStringLiteral("Verse"), 384), 0);
    melody.InsertEvent(1536, meta(midi::CMetaMessage::kMarker, QStringLiteral("Chorus"), 1536), 0);
    for (int bar = 0; bar < 4; ++bar)
        melody.InsertEvent(bar * 384, meta(midi::CMetaMessage::kLyric, QStringLiteral("la"), bar * 384), 1);
    // Sharps of D major enough to make the key chosen D, so that the open writes
    // the tempo track's key events anew.
    for (int bar = 0; bar < 24; ++bar)
        melody.InsertNote(bar * 384 + 12, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(
                                                               0x90, 0, bar % 2 == 0 ? 66 : 73, 80, 24),
                                                           0, bar * 384 + 12));
    for (int key : {64, 64, 55})
        melody.InsertNote(2304 + 24, midi::CMidiEvent(std::make_unique<midi::CNoteOnMessage>(0x90, 0, key, 90, 72),
                                                      0, 2304 + 24));
    melody.Events().Normalize();
    const std::uint8_t twoFlats[2] = {0xFE, 0};
    if (keySignature)
        CSongBuilder(song).Track(0)->InsertEvent(
            0, midi::CMidiEvent(std::make_unique<midi::CMetaMessage>(midi::CMetaMessage::kKeySignature, twoFlats, 2), 0, 0),
            1);
    const std::uint8_t slower[3] = {0x09, 0x27, 0xC0};
    CSongBuilder(song).Track(0)->InsertEvent(
        3072, midi::CMidiEvent(std::make_unique<midi::CMetaMessage>(midi::CMetaMessage::kTempo, slower, 3), 0, 3072),
        1);
    const std::filesystem::path path = nvtest::TestFilePath(".mid");
    return midi::CMidiFileWriter(song).WriteSong(path, QString()).value ? path : std::filesystem::path();
}

TEST(OpenPath, GivesTheSongAnalysisAndPlayListsItAlwaysGave) {
    struct Case {
        bool keySignature;
        const char* digest;
    };
    // The song's tracks have no names: the open names them before analysing.
    // The notes are written in the file's key; a key chosen moves the pitches
    // before the analysis, which lays out the notes as they sound.
    for (const Case& c : {Case{true, "bc5b86a0665ab294"}, Case{false, "f3c3320dd71e5d13"}}) {
        SCOPED_TRACE(c.keySignature ? "with a key signature" : "with the key chosen");
        CSongDocument document;
        const auto snapshot = nvtest::OpenMidiFile(WriteSong(c.keySignature), document);
        ASSERT_NE(snapshot, nullptr);
        ASSERT_EQ(document.Song().GetMarkers().GetMarkers().size(), 2u);
        EXPECT_EQ(DigestOf(document, *snapshot), c.digest);
    }
}

// A note as the rows write it: its degree, its accidental and the staff's.
struct Written {
    int step, accidental, staff;
    friend bool operator==(const Written&, const Written&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Written& w) {
        return os << "{" << w.step << ", " << w.accidental << ", " << w.staff << "}";
    }
};

// A file of one track in G major (FF 59 02 01 00) of four quarter notes: G,
// F sharp, F and C sharp. Opened, each note is written in G: its degree and
// accidental, and the accidental the staff gives it under the key signature.
TEST(OpenPath, NotesAreWrittenInTheKeyOfTheFile) {
    const std::filesystem::path path = nvtest::SaveTestFile(
        nvtest::Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60"
                    "4D 54 72 6B 00 00 00 32"
                    "00 FF 58 04 04 02 18 08  00 FF 59 02 01 00"
                    "00 90 43 64  5F 90 43 00  01 90 42 64  5F 90 42 00"
                    "01 90 41 64  5F 90 41 00  01 90 3D 64  5F 90 3D 00  00 FF 2F 00"),
        ".mid");
    CSongDocument document;
    ASSERT_NE(nvtest::OpenMidiFile(path, document), nullptr);
    const CMusicScore& song = document.Song();
    ASSERT_EQ(song.GetMeasureInfo().GetKey(0), 1);
    std::vector<Written> written;
    for (int t = 0; t < song.GetTrackCount(); ++t) {
        for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents())
            if (const midi::CNoteOnMessage* note = midi::NoteOnOf(event))
                written.push_back({note->GetStep(), note->GetAccidental(), StaffAccidental(*note)});
    }
    using N = midi::CNoteOnMessage;
    EXPECT_EQ(written, (std::vector<Written>{{1, N::kNatural, -1},
                                             {7, N::kNatural, -1},
                                             {7, N::kFlat, N::kNatural},
                                             {4, N::kSharp, N::kSharp}}));
}

// A file of one track at 96 ticks per quarter holding the events: opened,
// every event stays where the file put it (the tempo track first, then the
// track), and the bar, beat and tick the grid gives each event add back up to
// its tick, however far past the grid it lies.
TEST(OpenPath, LateSignaturesAndFarEventsOpenWhole) {
    struct Case {
        const char* what;
        std::string events;
        std::vector<std::string> tracks;
    };
    // 4/4 at 96 ticks: bar 600 starts at tick 230400, bar 650 at 249600, both past the measure limit.
    const Case cases[] = {
        {"a time signature at bar 600", "00 90 3C 40 60 80 3C 00  8E 87 20 FF 58 04 03 02 18 08  00 FF 2F 00",
         {"230400:meter 0:eot", "0:name 0:on60 96:off60 96:eot"}},
        {"a key signature at bar 650", "00 90 3C 40 60 80 3C 00  8F 9D 20 FF 59 02 02 00  00 FF 2F 00",
         {"249600:key 0:eot", "0:name 0:on60 96:off60 96:eot"}},
        {"two program changes far apart", "00 C0 00  FF FF FF 7F C0 01  00 FF 2F 00",
         {"0:eot", "0:name 0:pc0 268435455:pc1 268435455:eot"}},
        {"a note at the last tick a file holds", "FF FF FF 7E 90 3C 40  01 80 3C 00  00 FF 2F 00",
         {"0:eot", "0:name 268435454:on60 268435455:off60 268435455:eot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const nvtest::ByteVector events = nvtest::Hex(c.events);
        nvtest::ByteVector file = nvtest::Hex("4D 54 68 64 00 00 00 06 00 00 00 01 00 60 4D 54 72 6B");
        for (int shift : {24, 16, 8, 0})
            file.push_back(static_cast<std::uint8_t>(events.size() >> shift));
        file.insert(file.end(), events.begin(), events.end());
        CSongDocument document;
        ASSERT_NE(nvtest::OpenMidiFile(nvtest::SaveTestFile(file, ".mid"), document), nullptr);
        const CMusicScore& song = document.Song();
        const CMeasureInfo& grid = song.GetMeasureInfo();
        std::vector<std::string> tracks;
        for (int t = 0; t < song.GetTrackCount(); ++t) {
            tracks.push_back(nvtest::Describe(*song.GetTrack(t)));
            for (const midi::CMidiEvent& event : song.GetTrack(t)->GetEvents()) {
                int measure = 0, beat = 0, tickInBeat = 0;
                grid.TickToMeasureBeatTick(event.GetTick(), measure, beat, tickInBeat);
                const MeasureStepInfo& record = grid.GetMeasure(measure);
                EXPECT_EQ(std::int64_t{record.nTicks} + std::int64_t{beat} * song.GetPPQ() * record.nSplitsPerBeat / 8 +
                              tickInBeat,
                          event.GetTick());
            }
        }
        EXPECT_EQ(tracks, c.tracks);
    }
}

} // namespace
