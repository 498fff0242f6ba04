/*
 * Tests how a track ties lyric syllables to its notes, takes over lyrics and slur marks from an
 * import, and collects a selection of events. The fixture inserts four notes and then analyses the
 * track, because syllables are placed by measure, beat and step of the analysed notes. Verse
 * texts, lyric events and imported notes all end up in the same verses, which Syllables prints for
 * comparison. ImportedNotes and Selection build on the same melody, so the ticks 0, 96, 192 and
 * 432 recur throughout.
 */
#include "model/MidiTrack.h"

#include "model/MeasureAnalyzer.h"
#include "model/MeasureInfo.h"
#include "model/MetaMessage.h"
#include "model/MusicScore.h"
#include "model/NoteOnMessage.h"
#include "model/SongBuilder.h"
#include "tests/support/TrackBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nvtest::Describe;

// A 4/4 melody at PPQ 96: quarter notes at beats 0 and 1, a half note from beat 2
// (held into beat 3), and an eighth note at the second half of measure 1's beat 0.
class LyricVerses : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::AddTrack(m_song);
        // The melody is the second track, so its index is 1 in the analysis calls and in the note
        // references below.
        m_track = &nvtest::AddTrack(m_song);
        m_track->AssignChannel(0);
        m_track->Lyrics().Reset();
        for (auto [tick, length] : {std::pair{0, 96}, {96, 96}, {192, 192}, {432, 48}})
            m_track->InsertNote(tick, nvtest::NoteOnEvent(0, 60, 100, length));
        // The grid must have its measures before the analysis can lay notes into them; the last
        // note starts at 432, in the second measure.
        CSongBuilder(m_song).MeasureInfo().UpdateMeasureCount(1, 2);
        CMeasureAnalyzer analyzer(m_song);
        analyzer.AnalyzeTrack(1);
    }

    // "text@measure:beat:step" per syllable.
    std::string Syllables(int verse) const {
        std::string text;
        // A step is an eighth of a beat, 12 ticks at PPQ 96. Tick 432 is 48 past the bar line at
        // 384, so its syllable prints as 1:0:4.
        for (const midi::LyricSyllable& s : m_track->Lyrics().GetVerses().at(static_cast<std::size_t>(verse)).syllables) {
            text += (text.empty() ? "" : " ") + s.text.toStdString() + "@" + std::to_string(s.measure) + ":" +
                    std::to_string(s.beat) + ":" + std::to_string(s.step);
        }
        return text;
    }

    CMusicScore m_song;
    midi::CMidiTrack* m_track = nullptr;
};

TEST_F(LyricVerses, TextsSplitAtSlashesAndPlaceOnTheNotes) {
    struct Case {
        const char* text;
        const char* syllables;
    };
    // Pieces go to the notes in order, one each, and the held half note takes only one, so nothing
    // lands on 0:3. An empty piece still uses up a note, a closing slash adds no further piece,
    // and pieces left over after the fourth note get -1 for all three places.
    for (const Case& c : {Case{"a/b//d", "a@0:0:0 b@0:1:0 @0:2:0 d@1:0:4"},
                          Case{"la/", "la@0:0:0"},
                          Case{"one", "one@0:0:0"},
                          Case{"/", "@0:0:0"},
                          Case{"1/2/3/4/5/6", "1@0:0:0 2@0:1:0 3@0:2:0 4@1:0:4 5@-1:-1:-1 6@-1:-1:-1"}}) {
        m_track->Lyrics().SetVerseText(QString::fromUtf8(c.text), 2);
        EXPECT_EQ(Syllables(2), c.syllables) << c.text;
    }
}

TEST_F(LyricVerses, TextOfAVerseRoundTrips) {
    m_track->Lyrics().SetVerseText(QString::fromUtf8("你/好"), 1);
    // The text read back ends every syllable with a slash, also the last one, which had none when
    // it was set. Setting that text again must not add an empty syllable.
    EXPECT_EQ(m_track->Lyrics().GetVerseText(1), QString::fromUtf8("你/好/"));
    EXPECT_EQ(m_track->Lyrics().GetVerseTextPart(1, 1), QString::fromUtf8("你/"));
    m_track->Lyrics().SetVerseText(m_track->Lyrics().GetVerseText(1), 1);
    EXPECT_EQ(Syllables(1), "你@0:0:0 好@0:1:0");
    // A verse index of 25 is out of range and throws instead of giving an empty text.
    EXPECT_THROW(m_track->Lyrics().GetVerseText(25), std::out_of_range);
}

TEST_F(LyricVerses, LyricEventsToVerseZeroAndBack) {
    m_track->InsertEvent(96, midi::CMidiEvent(midi::CMetaMessage::CreateText(midi::CMetaMessage::kLyric, "old"), 0, 96), 1);
    m_track->Lyrics().ImportLyricEvents();
    EXPECT_EQ(Syllables(0), "old@0:1:0");

    m_track->Lyrics().SetVerseText(QString::fromUtf8("甲/乙/丙/丁/戊"), 0);
    m_track->Lyrics().WriteVerseToLyricEvents();
    const std::string events = Describe(*m_track);
    // Equal first and last matches mean that no second lyric stands at tick 96. The import below
    // shows that the one there is the new syllable.
    EXPECT_EQ(events.find("96:lyric"), events.rfind("96:lyric")) << "the old lyric is replaced: " << events;

    m_track->Lyrics().ImportLyricEvents();
    // Five syllables meet four notes. The fifth has no tick, so no event is written for it and the
    // import cannot bring it back.
    EXPECT_EQ(Syllables(0), "甲@0:0:0 乙@0:1:0 丙@0:2:0 丁@1:0:4") << "the unplaced syllable is left out";
}

TEST_F(LyricVerses, RealignGivesOneSyllablePerNote) {
    // The fields are measure, beat, step and text. Where y and z share a place the later one wins,
    // "lost" goes because measure 3 has no note, and notes without a syllable receive an empty
    // one.
    m_track->Lyrics().GetVerses()[0].syllables = {{0, 1, 0, "x"}, {1, 0, 4, "y"}, {1, 0, 4, "z"}, {3, 0, 0, "lost"}};
    m_track->Lyrics().GetVerses()[3].syllables = {{0, 0, 0, "w"}};
    m_track->Lyrics().RealignVerses();
    EXPECT_EQ(Syllables(0), "@0:0:0 x@0:1:0 @0:2:0 z@1:0:4");
    EXPECT_EQ(Syllables(3), "w@0:0:0 @0:1:0 @0:2:0 @1:0:4");
    EXPECT_EQ(Syllables(1), "") << "verses without syllables stay empty";
}

TEST_F(LyricVerses, SyllableAtTheCursor) {
    EXPECT_EQ(m_track->Lyrics().GetSyllableAtCursor(0, 0), 0);
    m_track->Lyrics().SetVerseText("a/b/c/d/e", 0);
    struct Case {
        int cursor, index;
    };
    // The result is the first syllable at or after the cursor: 100 lies past b at 96, so c at 192
    // is found. Beyond the placed syllables it is the last index, here the unplaced e.
    for (const Case& c : {Case{0, 0}, Case{96, 1}, Case{100, 2}, Case{432, 3}, Case{2000, 4}}) {
        EXPECT_EQ(m_track->Lyrics().GetSyllableAtCursor(0, c.cursor), c.index) << "cursor " << c.cursor;
    }
}

TEST_F(LyricVerses, UsedVerses) {
    EXPECT_EQ(m_track->Lyrics().CountUsedVerses(), 0);
    m_track->Lyrics().SetVerseText("a", 1);
    m_track->Lyrics().SetVerseText("b", 4);
    EXPECT_EQ(m_track->Lyrics().CountUsedVerses(), 2);
    // This is the highest used verse index plus one, 4 + 1, and so counts the empty verses in
    // between. CountUsedVerses leaves those out.
    EXPECT_EQ(m_track->Lyrics().VersesInUse(), 5);
}

// The melody's notes take the lyrics and marks of a MusicXML import.
class ImportedNotes : public LyricVerses {
protected:
    // Joins the two notes by an arc over their ticks, as the symbols' slur does.
    class CArcBuilder : public midi::CSlurBuilder {
    public:
        // A note reference holds an event index and no time, so both ticks are looked up in the
        // track's events. The resulting arc then shows by its ticks which notes were paired.
        std::unique_ptr<CSymbolBase> BuildSlur(const midi::CMidiTrack& track, const midi::NotePair& notes) override {
            const auto tick = [&track](const midi::NoteRef& note) {
                return track.GetEvents().at(static_cast<std::size_t>(note.eventIndex)).GetTick();
            };
            return nvtest::Symbol(++m_built, tick(notes.first), kSymbolArc, tick(notes.second));
        }

    private:
        int m_built = 0;
    };

    // Returns the index of the first note-on at the tick, or -1 where no note starts.
    int NoteAt(int tick) const {
        for (int i = 0; i < m_track->GetEventCount(); ++i) {
            const midi::CMidiEvent& event = m_track->GetEvents()[static_cast<std::size_t>(i)];
            if (event.IsNoteOn() && event.GetTick() == tick)
                return i;
        }
        return -1;
    }
    // The marks all carry the number "1", so only their order and the presence of a note decide
    // the pairing. The 7 comes back as the mark's value.
    void Mark(int tick, const char* kind) { m_track->Import().AddImportedNote(tick, 7, {}, {{kind, "1", 0}}); }

    CArcBuilder m_slurs;
};

TEST_F(ImportedNotes, LyricsGoToTheVerseOfTheirNumber) {
    // Verse numbers count from 1, so "2" goes to index 1. Text that is no number falls back to
    // verse 0, and "26" lies beyond the last verse and is dropped.
    m_track->Import().AddImportedNote(96, 0, {{"2", "la"}, {"x", "da"}, {"26", "lost"}}, {});
    EXPECT_EQ(Syllables(1), "la@0:1:0");
    EXPECT_EQ(Syllables(0), "da@0:1:0");
}

TEST_F(ImportedNotes, StartAndStopMarksPairIntoSlurs) {
    Mark(0, "start");
    Mark(48, "stop");   // no note there: not paired
    Mark(192, "stop");
    Mark(96, "start");  // no later stop with a note
    Mark(432, "start");
    ASSERT_EQ(m_track->Import().GetImportMarks().size(), 5u);
    EXPECT_EQ(m_track->Import().GetImportMarks()[2].value, 7);
    EXPECT_EQ(m_track->Import().FindEventIndexAtMark(m_track->Import().GetImportMarks()[1]), -1);
    EXPECT_EQ(m_track->Import().FindEventIndexAtMark({0, 9, 0, 0, 0, "start", "1", 0}), -1) << "beyond the notation";

    // Pairing follows the order in which the marks were added. The start at 0 skips the stop at
    // 48, which has no note, and takes the one at 192; the start at 96 was added after that stop,
    // so it finds none.
    m_track->Import().BuildImportMarkSymbols(1, m_slurs);
    ASSERT_EQ(m_track->Import().GetMarkPairs().size(), 1u);
    EXPECT_EQ(m_track->Import().GetMarkPairs()[0], (midi::NotePair{{1, NoteAt(0)}, {1, NoteAt(192)}}));
    ASSERT_EQ(m_track->GetSymbols().size(), 1u);
    const CSymbolBase& slur = *m_track->GetSymbols()[0];
    EXPECT_EQ(slur.GetKind(), kSymbolArc);
    EXPECT_EQ(slur.GetTick(), 0);
    EXPECT_EQ(slur.GetEndTick(), 192);
    EXPECT_EQ(m_track->Import().GetImportMarks()[1].paired, 0);
    EXPECT_EQ(m_track->Import().GetImportMarks()[3].paired, 1) << "a start on a note is marked even without a stop";
}

// A selection of the melody with a pitch bend, a controller and two symbols.
class Selection : public LyricVerses {
protected:
    class CAboveMiddleC : public midi::CPitchRangeFilter {
    public:
        // The melody's notes all have key 60 and fail this test; the added note with key 67
        // passes.
        bool IsInPitchRange(const midi::CChannelMessage& message) const override { return message.GetData1() > 60; }
    };
};

TEST_F(Selection, CollectsNotesPitchBendsAndSymbols) {
    m_track->InsertNote(200, nvtest::NoteOnEvent(0, 67, 100, 400));
    m_track->InsertEvent(250, midi::CMidiEvent(std::make_unique<midi::CChannelMessage>(0xE0, 0, 0, 64), 0, 250), 1);
    m_track->InsertEvent(260, nvtest::ControllerEvent(0, 7, 90, 260), 1);
    m_track->InsertSymbol(nvtest::Symbol(1, 100));
    m_track->InsertSymbol(nvtest::Symbol(2, 500));

    std::vector<int> events;
    std::vector<int> symbols;
    const midi::FileContext context;
    // An empty range selects nothing, even though a note starts exactly at 96.
    EXPECT_EQ(m_track->CollectSelection(96, 96, events, symbols, context), 0);
    EXPECT_TRUE(events.empty());

    const int bytes = m_track->CollectSelection(150, 300, events, symbols, context);
    std::vector<int> ticks;
    for (int index : events)
        ticks.push_back(m_track->GetEvents()[static_cast<std::size_t>(index)].GetTick());
    // Each note-off follows its own note-on, so the ticks are not in ascending order. The note at
    // 96 still sounds at 150 but started before the range, and the controller at 260 is not a kind
    // that gets collected.
    EXPECT_EQ(ticks, (std::vector<int>{192, 384, 200, 600, 250})) << "note offs outside the range come along";
    EXPECT_TRUE(symbols.empty());
    const int noteBytes =
        midi::NoteOnOf(m_track->GetEvents()[static_cast<std::size_t>(events[0])])->GetBufferSize(context);
    // Two note-ons and two note-offs each count the size of a note-on, and the pitch bend adds 4.
    EXPECT_EQ(bytes, 4 * noteBytes + 4);

    CAboveMiddleC filter;
    m_track->CollectSelection(150, 300, events, symbols, context, &filter);
    // What remains is the 67 with its note-off, and the pitch bend, which the filter does not
    // remove. The count also shows that each call replaces the lists rather than adding to them.
    EXPECT_EQ(events.size(), 3u) << "the filtered note is left out";
    m_track->CollectSelection(0, 700, events, symbols, context);
    EXPECT_EQ(symbols, (std::vector<int>{0, 1}));
}

} // namespace
