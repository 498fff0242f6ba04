// Tall chords of numbered notation with octave dots between and over their
// digits, under another track: the printed page, read back from its recorded
// drawing, keeps every glyph of the chords out of the row above, and a click at
// a digit finds that digit's layer.
#include "app/MainFrame.h"
#include "model/SongBuilder.h"
#include "layout/PagesManager.h"
#include "model/ChordLayerSpacing.h"
#include "model/MidiTrack.h"
#include "model/MusicScore.h"
#include "render/NotationPainter.h"
#include "shell/Global.h"
#include "shell/PageLayout.h"

#include "tests/app/FrameTestBench.h"
#include "tests/support/NotationReadback.h"
#include "tests/support/SmfWriter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/SharedPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kChordSongPpq = 480;
constexpr int kChordSongHalf = 2 * kChordSongPpq;

// A melody of low notes over two bars of 4/4, and under it a track of half-note
// chords: 5 with a low dot, 3, 1 with a high dot; four notes in the octaves of
// two and three high dots; four in the octave of two low dots; four in the
// octaves of one and two high dots.
nvtest::SmfSong TallChords() {
    nvtest::SmfSong song;
    song.ticksPerQuarter = kChordSongPpq;
    song.meters = {{0, 4, 4}};
    song.keys = {{0, 0}};
    nvtest::SmfTrack melody{"Melody", {}};
    int tick = 0;
    for (const int key : {43, 48, 45, 41}) {
        melody.notes.push_back({tick, kChordSongHalf, key, {}});
        tick += kChordSongHalf;
    }
    nvtest::SmfTrack chords{"Chords", {}};
    tick = 0;
    for (const std::vector<int>& chord :
         std::vector<std::vector<int>>{{55, 64, 72}, {84, 88, 91, 96}, {36, 40, 43, 47}, {72, 76, 79, 84}}) {
        for (const int key : chord)
            chords.notes.push_back({tick, kChordSongHalf, key, {}});
        tick += kChordSongHalf;
    }
    song.tracks = {melody, chords};
    return song;
}

class ChordRoomPrint : public nvtest::CFrameTest {
protected:
    void SetUp() override {
        const std::filesystem::path path = nvtest::SaveTestFile(nvtest::SmfBytes(TallChords()), ".mid");
        ASSERT_EQ(Frame().Files().OpenFile(QString::fromStdString(path.string())), 1);
    }

    static CPagesManager& Layout() { return Global::Instance().Pages().GetPagesManager(); }
    midi::CMidiTrack& ChordTrack() { return *CSongBuilder(Frame().Document().Song()).Track(Frame().Document().Song().GetVisibleTracks().at(1)); }

    // The chord track's chords in order, each by the entry that starts it (a
    // half note goes on in an entry of its second beat).
    std::vector<const midi::AnalysisNote*> Chords() {
        std::vector<const midi::AnalysisNote*> chords;
        for (const midi::AnalysisMeasure& bar : ChordTrack().GetNotationStructure())
            for (const midi::AnalysisBeat& beat : bar.beats)
                for (const midi::AnalysisNote& entry : beat.entries)
                    if (!entry.members.empty() && (chords.empty() || chords.back()->EvIndex != entry.EvIndex))
                        chords.push_back(&entry);
        return chords;
    }

    // The page drawn in the layout's page units, as the rows are placed.
    static nvtest::ReadPage ReadPage(int page) {
        gdi::CDcState dc;
        Layout().DrawPage(page, dc);
        return nvtest::ReadBackPage(dc.Commands());
    }
};

// The read rows of the chord track's numbered notation with the layout's
// track row they stand in.
struct ChordRow {
    const nvtest::ReadRow* read;
    CMonoRow* layout;
};

std::vector<ChordRow> ChordRows(const std::vector<nvtest::ReadPage>& pages) {
    std::vector<ChordRow> rows;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        CSinglePage& page = Global::Instance().Pages().GetPagesManager().GetPages().at(p);
        for (const nvtest::ReadRow& row : pages[p].rows) {
            // Staff and numbered rows of the melody, then of the chords.
            if (row.index != 3)
                continue;
            CMultiRow& system = page.GetSystems().at(static_cast<std::size_t>(row.system));
            rows.push_back({&row, &system.GetTrackRow(1)});
        }
    }
    return rows;
}

TEST_F(ChordRoomPrint, NoGlyphOfAChordReachesIntoTheRowAbove) {
    std::vector<nvtest::ReadPage> pages;
    for (int page = 0; page < Layout().GetPageCount(); ++page)
        pages.push_back(ReadPage(page));
    const std::vector<ChordRow> rows = ChordRows(pages);
    ASSERT_FALSE(rows.empty()) << "the chords' numbered rows are printed";
    std::size_t digits = 0;
    for (const ChordRow& row : rows) {
        digits += row.read->digits.size();
        const platform::Rect above = row.layout->GetStaffRow().GetPageRect();
        const platform::Rect own = row.layout->GetNumberedRow().GetPageRect();
        ASSERT_LE(above.bottom, own.top) << "the staff row stands over the numbered row";
        for (const QRectF& box : row.read->noteBoxes) {
            // Anti-aliased ink may share an edge pixel.
            EXPECT_GE(box.top(), above.bottom - 1) << "a glyph at " << box.left() << "," << box.top()
                                                   << " inside the row above, which ends at " << above.bottom;
        }
    }
    EXPECT_EQ(digits, 15u) << "every digit of the four chords is read back";
}

TEST_F(ChordRoomPrint, AClickAtEachDrawnDigitFindsItsLayer) {
    const std::vector<const midi::AnalysisNote*> chords = Chords();
    ASSERT_EQ(chords.size(), 4u);
    const midi::NumberedGlyphInk ink = nvtest::SharedPainter().NumberedInk(ChordTrack().GetNotation().noteFont);
    struct Case {
        std::size_t chord;
        int layer;
        // The digit and its octave dots as read back.
        int digit;
        int octave;
    };
    const Case cases[] = {
        {0, 0, 5, -1}, {0, 1, 3, 0}, {0, 2, 1, 1},
        {1, 0, 1, 2},  {1, 1, 3, 2}, {1, 2, 5, 2}, {1, 3, 1, 3},
        {2, 0, 1, -2}, {2, 1, 3, -2}, {2, 2, 5, -2}, {2, 3, 7, -2},
        {3, 0, 1, 1},  {3, 1, 3, 1}, {3, 2, 5, 1}, {3, 3, 1, 2},
    };
    std::vector<nvtest::ReadPage> pages;
    for (int page = 0; page < Layout().GetPageCount(); ++page)
        pages.push_back(ReadPage(page));
    // The read chords in order, each with the row it stands in.
    std::vector<std::vector<const nvtest::ReadDigit*>> read;
    std::vector<const CJpuRow*> readRows;
    for (const ChordRow& row : ChordRows(pages)) {
        for (const nvtest::ReadDigit& digit : row.read->digits) {
            if (digit.chordIndex == 0) {
                read.emplace_back();
                readRows.push_back(&row.layout->GetNumberedRow());
            }
            read.back().push_back(&digit);
        }
    }
    ASSERT_EQ(read.size(), chords.size());
    for (const Case& c : cases) {
        SCOPED_TRACE("chord " + std::to_string(c.chord) + " layer " + std::to_string(c.layer));
        const std::vector<const nvtest::ReadDigit*>& chord = read.at(c.chord);
        ASSERT_LT(static_cast<std::size_t>(c.layer), chord.size());
        const nvtest::ReadDigit& digit = *chord[static_cast<std::size_t>(c.layer)];
        EXPECT_EQ(digit.digit, c.digit);
        EXPECT_EQ(digit.octave, c.octave);
        const int y = static_cast<int>(std::lround(digit.ink.center().y()));
        EXPECT_EQ(readRows[c.chord]->GetLayerAtY(y, *chords[c.chord], ink), c.layer) << "at y " << y;
    }
}

} // namespace
